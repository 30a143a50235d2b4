// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/ImageControl.h"

#include <QMouseEvent>
#include <QPainter>

namespace vexil {

// Keeps a premultiplied ARGB image and paints it over the widget, either one to one or stretched
// from a fixed design size. SurfaceSize() decides which size the image should have; Picture(),
// SetDisplayScale() and resizeEvent() compare against it or the control's size to replace an image
// that no longer fits.
ImageControl::ImageControl(QWidget *parent, const QString &name)
    : QWidget(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
}

QImage &ImageControl::Picture()
{
    // A null image has size 0x0, so this also allocates after Clear(). Drawing through the
    // returned reference schedules no repaint; the caller must call update().
    if (picture_.size() != SurfaceSize()) {
        picture_ = QImage(SurfaceSize(), QImage::Format_ARGB32_Premultiplied);
        picture_.fill(Qt::transparent);
    }
    return picture_;
}

void ImageControl::SetPicture(const QImage &picture)
{
    // The size is not checked: a picture that differs from SurfaceSize() is shown, but the next
    // Picture() call swaps it for a blank one.
    picture_ = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    update();
}

void ImageControl::Clear()
{
    // Nothing drawn is what a cleared picture shows; the next drawing makes a fresh one, so a
    // control hidden for good (the intro's) holds no memory.
    picture_ = QImage();
    update();
}

QPoint ImageControl::WindowOffset() const
{
    return window() == this ? QPoint(0, 0) : mapTo(window(), QPoint(0, 0));
}

void ImageControl::SetDisplayScale(double scale, const QRect &design)
{
    // Read before the two fields below change, since the surface size depends on both.
    const QSize before = SurfaceSize();
    displayScale_ = scale > 0 ? scale : 1.0;
    design_ = design;
    if (!picture_.isNull() && SurfaceSize() != before)
        Clear();
    update();
}

QSize ImageControl::SurfaceSize() const
{
    return displayScale_ == 1.0 ? size() : design_.size();
}

QRect ImageControl::DesignGeometry() const
{
    return displayScale_ == 1.0 ? geometry() : design_;
}

QPoint ImageControl::SurfacePoint(QPointF at) const
{
    // At scale 1.5 the widget point (30, 45) becomes the surface point (20, 30).
    return displayScale_ == 1.0 ? at.toPoint() : (at / displayScale_).toPoint();
}

void ImageControl::paintEvent(QPaintEvent *)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    if (displayScale_ == 1.0 || picture_.size() == size()) {
        painter.drawImage(0, 0, picture_);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), picture_);
    }
}

void ImageControl::mousePressEvent(QMouseEvent *event)
{
    emit Pressed(SurfacePoint(event->position()));
}

void ImageControl::mouseMoveEvent(QMouseEvent *event)
{
    emit Moved(SurfacePoint(event->position()));
}

void ImageControl::mouseReleaseEvent(QMouseEvent *event)
{
    // While a button is held the widget keeps the mouse, so the release can arrive from outside;
    // that is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
}

void ImageControl::resizeEvent(QResizeEvent *)
{
    if (!picture_.isNull() && displayScale_ == 1.0 && picture_.size() != size()) {
        QImage resized(size(), QImage::Format_ARGB32_Premultiplied);
        resized.fill(Qt::transparent);
        picture_ = resized;
    }
}

} // namespace vexil
