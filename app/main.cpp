// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QMessageBox>
#include <QSet>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

#include "core/GameState.h"
#include "media/ImageControl.h"
#include "media/OwnFont.h"
#include "media/Resources.h"
#include "shell/MainWindow.h"

namespace {

// For timing and measuring the start: tells the first paint of the intro on the standard output
// and ends the program; or, asked to go on to the menu, ends the intro as a click would, tells
// the menu's first paint, lets it stand with its music for a moment, and ends then.
class StartPaintWatch : public QObject {
public:
    StartPaintWatch(vexil::TForm1 &form, const vexil::GameState &state, bool onToTheMenu)
        : QObject(&form), form_(form), state_(state), onToTheMenu_(onToTheMenu)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()
            || static_cast<QWidget *>(watched)->window() != &form_)
            return false;
        if (!introTold_ && state_.IntroActive && watched == form_.Image1) {
            introTold_ = true;
            Tell("intro painted");
            if (onToTheMenu_)
                QTimer::singleShot(0, &form_, [this] { form_.EndIntro(); });
            else
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        } else if (onToTheMenu_ && introTold_ && !menuTold_ && state_.MenuActive) {
            menuTold_ = true;
            Tell("menu painted");
            QTimer::singleShot(MenuStandsMs(), qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    // How long the menu stands with its music before the end: 1.5 s, or VEXIL_MENU_STANDS_MS.
    static int MenuStandsMs()
    {
        bool ok = false;
        const int ms = qEnvironmentVariableIntValue("VEXIL_MENU_STANDS_MS", &ok);
        return ok && ms >= 0 ? ms : 1500;
    }

    static void Tell(const char *what)
    {
        std::fputs(what, stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }

    vexil::TForm1 &form_;
    const vexil::GameState &state_;
    const bool onToTheMenu_;
    bool introTold_ = false;
    bool menuTold_ = false;
};

// A termination asked by the system (a logout, Ctrl+C in a terminal, kill) ends the program as a
// close does, without the question: the settings are saved and the temporary font and tune
// taken away. The signal handler only writes a byte; the event loop does the rest.
int terminationPipe[2] = {-1, -1};

void OnTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationPipe[1], &byte, 1);
}

void QuitOnTerminationSignals(QApplication &app, const std::function<void()> &end)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, terminationPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier, end] {
        notifier->setEnabled(false);
        end();
    });
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        fprintf(stderr, "Vexil needs a display. Without one, run it as: xvfb-run -a %s\n", argv[0]);
        return 2;
    }
    // The font system starts beside the window's making when the intro's card must be drawn; the
    // card the build drew needs none, and the font system then starts after the card is shown.
    if (!vexil::HasBuiltIntroCard())
        vexil::StartFontSystemEarly();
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
    QuitOnTerminationSignals(app, [&form] { form.EndAtTermination(); });
    // The program ends with its window, also when the window closed inside a club command that
    // was waiting for its answer (every event loop then returns, that one's too).
    form.ProgramEnds = [] { QCoreApplication::exit(0); };
    form.show();
    // For timing the start and measuring the memory: say so on the standard output the moment
    // the intro (and, asked for, the menu) is first painted, then end.
    const bool quitAtMenu = qEnvironmentVariableIsSet("VEXIL_QUIT_AT_MENU");
    if (quitAtMenu || qEnvironmentVariableIsSet("VEXIL_QUIT_AT_INTRO"))
        app.installEventFilter(new StartPaintWatch(form, state, quitAtMenu));
    const int code = app.exec();
    // A missing or damaged players file ends the program at once, and not as a success.
    const int result = form.StartupFailed() ? 1 : code;
    // What must outlast the program was written when the window closed (the settings, the
    // players file, the club user file), synchronously. Taking down every window, picture and
    // cache one by one and closing the sound device would only keep the player waiting for
    // memory and handles the system takes back at once, so the process ends here.
    form.LeaveNothingBehindAtExit();
    std::fflush(nullptr);
    std::_Exit(result);
}
