#include "media/ImageControl.h"

#include <QMouseEvent>
#include <QPainter>

namespace vexil {

ImageControl::ImageControl(QWidget *parent, const QString &name)
    : QWidget(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
}

QImage &ImageControl::Picture()
{
    if (picture_.size() != size()) {
        picture_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        picture_.fill(Qt::transparent);
    }
    return picture_;
}

void ImageControl::SetPicture(const QImage &picture)
{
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

void ImageControl::paintEvent(QPaintEvent *)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void ImageControl::mousePressEvent(QMouseEvent *event)
{
    emit Pressed(event->position().toPoint());
}

void ImageControl::mouseMoveEvent(QMouseEvent *event)
{
    emit Moved(event->position().toPoint());
}

void ImageControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
}

void ImageControl::resizeEvent(QResizeEvent *)
{
    if (!picture_.isNull() && picture_.size() != size()) {
        QImage resized(size(), QImage::Format_ARGB32_Premultiplied);
        resized.fill(Qt::transparent);
        picture_ = resized;
    }
}

} // namespace vexil
