// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/Canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <cstdlib>

namespace vexil {

// Turns the pen, brush and font state into QPainter calls, building lines from filled rectangles
// one pixel thick. Colours are read at the moment of drawing, so a change affects only later
// calls, and LineTo() starts where MoveTo() or the last LineTo() left the pen.
Canvas::Canvas(QPaintDevice *device)
    : painter_(device)
{
    font_ = painter_.font();
}

Canvas::~Canvas() = default;

void Canvas::SetFont(const QFont &font)
{
    font_ = font;
    painter_.setFont(font);
}

void Canvas::MoveTo(int x, int y)
{
    pen_ = QPoint(x, y);
}

void Canvas::Span(int x1, int x2, int y)
{
    if (x2 < x1)
        std::swap(x1, x2);
    painter_.fillRect(x1, y, x2 - x1 + 1, 1, PenColor);
}

void Canvas::LineTo(int x, int y)
{
    int x0 = pen_.x(), y0 = pen_.y();
    pen_ = QPoint(x, y);
    if (x0 == x && y0 == y)
        return;
    if (y0 == y) { // the common case: a horizontal run without its last pixel
        // From 2 to 5 the run is 2..4; from 5 to 2 it is 5..3, which Span() puts in order.
        Span(x0, x > x0 ? x - 1 : x + 1, y);
        return;
    }
    if (x0 == x) {
        const int y1 = y > y0 ? y - 1 : y + 1;
        painter_.fillRect(x, std::min(y0, y1), 1, std::abs(y1 - y0) + 1, PenColor);
        return;
    }
    // Bresenham, stopping short of the end point.
    const int dx = std::abs(x - x0), dy = -std::abs(y - y0);
    const int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    // From (0,0) to (2,1) err starts at 1, and the pixels painted are (0,0) and (1,1).
    int err = dx + dy;
    while (!(x0 == x && y0 == y)) {
        painter_.fillRect(x0, y0, 1, 1, PenColor);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::FillRect(int x1, int y1, int x2, int y2)
{
    // QRect counts its bottom-right corner as inside, hence the - 1: x1 = 0 and x2 = 10 fill
    // columns 0 to 9.
    if (!BrushClear)
        painter_.fillRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)), BrushColor);
}

void Canvas::TextOut(int x, int y, const QString &text)
{
    painter_.setFont(font_);
    painter_.setPen(fontColor_);
    const QFontMetrics metrics(font_);
    // drawText() takes the baseline, so the ascent is added to make y the top.
    painter_.drawText(QPoint(x, y + metrics.ascent()), text);
}

int Canvas::TextWidth(const QString &text) const
{
    return QFontMetrics(font_).horizontalAdvance(text);
}

void Canvas::Draw(int x, int y, const QImage &picture)
{
    painter_.drawImage(x, y, picture);
}

} // namespace vexil
