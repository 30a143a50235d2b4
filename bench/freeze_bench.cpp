// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// How long the window stays deaf while the club is slow: the intro at start-up, and the world
// Top Ten view as it opens, each against a club on this machine that accepts and never answers
// (silent) or answers a byte a second (trickle).
//
//   vexil_freeze_watch intro|worldtop silent|trickle|trickle-head   (scripts/freeze-figures runs them all)
//
// trickle sends the head of the answer at once and then the body a byte a second; trickle-head
// trickles from the first byte on.
//
// A 10 ms timer runs beside the window; the longest gap between its ticks is how long the window
// could neither paint nor take input. A second after the start, a key release (the intro) and
// then a close request are posted from another thread, as the window system would deliver them;
// the figures are how long each took to be acted on.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "core/GameState.h"
#include "online/ClubRecords.h"
#include "online/ClubRequests.h"
#include "online/FormServerRead.h"
#include "online/HttpClient.h"
#include "online/InfoPage.h"
#include "online/WaitCursor.h"
#include "players/PlayersFile.h"
#include "players/SettingsFile.h"
#include "shell/MainWindow.h"
#include "tests/TestClubServer.h"

using namespace vexil;

namespace {

constexpr int HeartbeatMs = 10;
constexpr int GiveUpSeconds = 900;

struct Watch {
    QElapsedTimer clock;
    qint64 lastBeat = 0;
    qint64 longestGap = 0;
    std::atomic<qint64> keyPosted{-1}, closePosted{-1};
    qint64 keyActedOn = -1, closeActedOn = -1;

    void Beat()
    {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - lastBeat);
        lastBeat = now;
    }
};

void Print(const char *what, const char *server, const Watch &watch)
{
    std::printf("%s, %s club: longest stall of the window %lld ms", what, server,
                static_cast<long long>(watch.longestGap));
    if (watch.keyActedOn >= 0)
        std::printf("; a key ended the intro after %lld ms", static_cast<long long>(watch.keyActedOn - watch.keyPosted));
    if (watch.closeActedOn >= 0)
        std::printf("; a close request took %lld ms", static_cast<long long>(watch.closeActedOn - watch.closePosted));
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || (args[1] != QLatin1String("intro") && args[1] != QLatin1String("worldtop"))
        || (args[2] != QLatin1String("silent") && args[2] != QLatin1String("trickle")
            && args[2] != QLatin1String("trickle-head"))) {
        std::fprintf(stderr, "usage: vexil_freeze_watch intro|worldtop silent|trickle|trickle-head\n");
        return 2;
    }
    const bool intro = args[1] == QLatin1String("intro");
    const bool silent = args[2] == QLatin1String("silent");
    test::SilentListener silentClub;
    test::TricklingServer tricklingClub(1000, args[2] != QLatin1String("trickle-head"));
    const char *clubName = silent ? "silent" : args[2] == QLatin1String("trickle") ? "body-trickling" : "head-trickling";
    auto address = [&](const char *path) {
        return silent ? silentClub.Address(path) : tricklingClub.Address(path);
    };

    Watch watch;
    watch.clock.start();
    QTimer heartbeat;
    heartbeat.setInterval(HeartbeatMs);
    QTimer::singleShot(GiveUpSeconds * 1000, &app, &QCoreApplication::quit);

    if (intro) {
        // The game in a folder of its own, inside another, so that no club user file of this
        // machine is found; settings complete, so the start asks the club everything it asks.
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/game/");
        QDir().mkpath(folder);
        PlayersFile(folder).WriteNew();
        GameState quiet;
        quiet.DontAskFont = true;
        quiet.MusicOn = false;
        SaveSettings(folder, quiet);
        qputenv(InfoPageOverrideVariable, address("/info.txt").toUtf8());
        GameState state;
        auto form = std::make_unique<TForm1>(state, nullptr, folder);
        form->SetTempDir(dir.path());
        TForm1 *window = form.get();
        QObject::connect(&heartbeat, &QTimer::timeout, &app, [&] {
            watch.Beat();
            if (watch.keyPosted >= 0 && watch.keyActedOn < 0 && state.MenuActive) {
                watch.keyActedOn = watch.clock.elapsed();
                watch.closePosted = watch.clock.elapsed();
                QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
            }
            if (watch.closePosted >= 0 && watch.closeActedOn < 0 && !window->isVisible()) {
                watch.closeActedOn = watch.clock.elapsed();
                app.quit();
            }
        });
        heartbeat.start();
        form->show();
        // The player presses a key a second and a half into the intro; the window system
        // delivers it whatever the program is doing.
        std::thread player([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            watch.keyPosted = watch.clock.elapsed();
            QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
        });
        app.exec();
        player.join();
        form.reset();
        Print("intro", clubName, watch);
        return 0;
    }

    // As the game's window does when it is made.
    InstallWaitCursor();
    GameState state;
    HttpClient http;
    http.SetUserAgent(ClubUserAgent);
    TZuMUser member;
    TFormServerRead view(state, http, address("/records"), member);
    QObject::connect(&heartbeat, &QTimer::timeout, &app, [&] {
        watch.Beat();
        if (watch.closePosted >= 0 && watch.closeActedOn < 0 && !view.isVisible()) {
            watch.closeActedOn = watch.clock.elapsed();
            app.quit();
        }
    });
    heartbeat.start();
    QTimer::singleShot(0, &view, [&] { view.show(); });
    std::thread player([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        watch.closePosted = watch.clock.elapsed();
        QMetaObject::invokeMethod(&view, [&view] { view.close(); }, Qt::QueuedConnection);
    });
    app.exec();
    player.join();
    Print("world Top Ten", clubName, watch);
    return 0;
}
