// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

namespace vexil {

// A picture the size of the control that screens and dialogs draw on; it shows whatever is
// drawn on it, with its transparency, over what lies beneath.
class ImageControl : public QWidget {
    Q_OBJECT
public:
    explicit ImageControl(QWidget *parent = nullptr, const QString &name = QString());

    // The drawing surface; it follows the control's size (cleared when the size changes).
    QImage &Picture();
    void SetPicture(const QImage &picture);
    void Clear();

    // Where the control sits on its window, for drawing the window background behind it.
    QPoint WindowOffset() const;

    // Shows the surface, kept at the size of `design`, magnified by `scale` to the control's
    // size; mouse points are reported in the surface's own coordinates. A scale of 1 makes the
    // surface follow the control's size again.
    void SetDisplayScale(double scale, const QRect &design);
    // The size of the drawing surface: the control's own, or its design size when magnified.
    QSize SurfaceSize() const;
    // Where the control stands on its parent in the coordinates its window was designed in.
    QRect DesignGeometry() const;

signals:
    void Clicked();
    // A mouse button went down, or the pointer moved over the control, at this point of it.
    void Pressed(QPoint at);
    void Moved(QPoint at);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPoint SurfacePoint(QPointF at) const;

    QImage picture_;
    double displayScale_ = 1.0;
    QRect design_;
};

} // namespace vexil
