#include <QApplication>
#include <QMessageBox>
#include <QSet>
#include <QTimer>

#include "media/Resources.h"
#include "shell/GameState.h"
#include "shell/MainWindow.h"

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
    // For timing the start: end as soon as the intro is on the screen.
    if (qEnvironmentVariableIsSet("VEXIL_QUIT_AT_INTRO")) {
        auto *watch = new QTimer(&form);
        QObject::connect(watch, &QTimer::timeout, &form, [&] {
            if (state.IntroActive) {
                form.repaint();
                QCoreApplication::quit();
            }
        });
        watch->start(0);
    }
    const int code = app.exec();
    // A missing or damaged players file ends the program at once, and not as a success.
    return form.StartupFailed() ? 1 : code;
}
