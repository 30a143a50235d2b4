// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPoint>

class QPaintDevice;
class QImage;

namespace vexil {

// A drawing surface with a current pen, brush, font and pen position, as the game's drawing
// routines expect: lines leave out their end point, rectangles leave out their right and
// bottom edges, and text is placed by the top-left corner of its cell.
class Canvas {
public:
    explicit Canvas(QPaintDevice *device);
    ~Canvas();
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    QColor PenColor = Qt::black;
    QColor BrushColor = Qt::white;
    bool BrushClear = false;

    void SetFont(const QFont &font);
    const QFont &Font() const { return font_; }
    void SetFontColor(const QColor &color) { fontColor_ = color; }
    QColor FontColor() const { return fontColor_; }

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    QPoint PenPos() const { return pen_; }

    void FillRect(int x1, int y1, int x2, int y2);   // with the brush, right/bottom exclusive

    void TextOut(int x, int y, const QString &text);
    int TextWidth(const QString &text) const;

    void Draw(int x, int y, const QImage &picture);

private:
    void Span(int x1, int x2, int y); // horizontal run x1..x2 inclusive
    QPainter painter_;
    QFont font_;
    QColor fontColor_ = Qt::black;
    QPoint pen_;
};

} // namespace vexil
