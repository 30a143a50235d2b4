#include <QApplication>
#include <QMessageBox>
#include <QSet>
#include <QTimer>

#include <cstdio>

#include "media/ImageControl.h"
#include "media/Resources.h"
#include "shell/GameState.h"
#include "shell/MainWindow.h"

namespace {

// Tells the first paint of the intro on the standard output, then ends the program.
class IntroPaintWatch : public QObject {
public:
    IntroPaintWatch(const vexil::GameState &state, QObject *parent) : QObject(parent), state_(state) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && state_.IntroActive && !told_) {
            told_ = true;
            std::fputs("intro painted\n", stdout);
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    const vexil::GameState &state_;
    bool told_ = false;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        fprintf(stderr, "Vexil needs a display. Without one, run it as: xvfb-run -a %s\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Вексилы"));

    // A picture or sound missing from the program is told once, by name.
    vexil::SetResourceProblemHandler([](const QString &name, const QString &problem) {
        static QSet<QString> told;
        if (told.contains(name.toLower()))
            return;
        told.insert(name.toLower());
        QMessageBox::warning(nullptr, QStringLiteral("Вексилы"),
                             QStringLiteral("Resource \"%1\": %2.").arg(name, problem));
    });

    vexil::GameState state;
    vexil::TForm1 form(state);
    form.show();
    // For timing the start: say so on the standard output the moment the intro is first
    // painted, then end.
    if (qEnvironmentVariableIsSet("VEXIL_QUIT_AT_INTRO"))
        form.Image1->installEventFilter(new IntroPaintWatch(state, &form));
    const int code = app.exec();
    // A missing or damaged players file ends the program at once, and not as a success.
    return form.StartupFailed() ? 1 : code;
}
