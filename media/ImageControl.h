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
    QImage picture_;
};

} // namespace vexil
