// The yardstick for the game's start-up: a plain Qt program that opens a 760 x 500 window and
// ends as soon as that window has been painted once.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::black);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
};

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    BareWindow window;
    window.setFixedSize(760, 500);
    window.show();
    return app.exec();
}
