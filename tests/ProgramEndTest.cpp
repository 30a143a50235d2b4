// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The game as a program: however it ends, by a quit, by Ctrl+C or by the system's termination,
// the own font and the tune it wrote into the temporary folder are gone afterwards.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include "core/GameState.h"
#include "players/PlayersFile.h"
#include "players/SettingsFile.h"
#include "tests/TestClubServer.h"
#include "tests/TestSupport.h"

using namespace vexil;

namespace {

struct EndCase {
    const char *name;
    int signal; // 0: the program quits by itself once the intro is painted
};

class ProgramEnd : public ::testing::TestWithParam<EndCase> {};

// The game's surroundings in these tests: its temporary files in `temp`, no screen or sound
// device, and a club that refuses at once.
QProcessEnvironment GameEnvironment(const QTemporaryDir &temp)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The game writes into the user's own temporary folder, the system's when there is none.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), temp.path());
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.insert(QStringLiteral("VEXIL_INFO_PAGE"),
               QStringLiteral("http://127.0.0.1:%1/info.txt").arg(test::RefusingPort()));
    return env;
}

} // namespace

TEST_P(ProgramEnd, LeavesNothingInTheTemporaryFolder)
{
    const EndCase c = GetParam();
    QTemporaryDir game, temp;
    // A copy of the program in a folder of its own, so its settings and saves are the test's.
    const QString program = game.filePath(QStringLiteral("vexil"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VEXIL_GAME_BINARY), program));
    ASSERT_TRUE(PlayersFile(game.path()).WriteNew());
    test::WriteQuietSettings(game.path());

    QProcess process;
    QProcessEnvironment env = GameEnvironment(temp);
    if (c.signal == 0)
        env.insert(QStringLiteral("VEXIL_QUIT_AT_INTRO"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.start(program, {});
    ASSERT_TRUE(process.waitForStarted(10000));

    if (c.signal != 0) {
        // Both files are written by the start: the font before the window shows, the tune last.
        const QDir tempDir(temp.path());
        const bool written = QTest::qWaitFor(
            [&] { return tempDir.entryList(QDir::Files).size() >= 2 || process.state() == QProcess::NotRunning; },
            30000);
        ASSERT_TRUE(written);
        ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(process.processId()), c.signal);
    }
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "the signal is taken as a request to quit";
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << qPrintable(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).join(' '));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramEnd,
                         ::testing::Values(EndCase{"QuitAtTheIntro", 0}, EndCase{"Terminated", SIGTERM},
                                           EndCase{"Interrupted", SIGINT}, EndCase{"HungUp", SIGHUP}),
                         [](const ::testing::TestParamInfo<EndCase> &info) { return std::string(info.param.name); });

// The sound libraries are loaded when a sound first plays: with the music off, the
// game stands on its menu without them; with the music on, the tune has them loaded there.
TEST(ProgramStart, TheSoundLibrariesAreLoadedOnlyWhenTheMusicPlays)
{
    for (const bool musicOn : {false, true}) {
        SCOPED_TRACE(musicOn ? "music on" : "music off");
        QTemporaryDir game, temp;
        const QString program = game.filePath(QStringLiteral("vexil"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VEXIL_GAME_BINARY), program));
        ASSERT_TRUE(PlayersFile(game.path()).WriteNew());
        GameState settings;
        settings.DontAskFont = true;
        settings.MusicOn = musicOn;
        settings.SoundOn = true;
        ASSERT_TRUE(SaveSettings(game.path(), settings));

        QProcess process;
        QProcessEnvironment env = GameEnvironment(temp);
        // On from the intro to the menu, which stands a moment before the program ends.
        env.insert(QStringLiteral("VEXIL_QUIT_AT_MENU"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.start(program, {});
        ASSERT_TRUE(process.waitForStarted(10000));
        QByteArray said;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                said += process.readAllStandardOutput();
                return said.contains("menu painted") || process.state() == QProcess::NotRunning;
            },
            30000));
        ASSERT_EQ(process.state(), QProcess::Running) << said.toStdString();
        QFile maps(QStringLiteral("/proc/%1/maps").arg(process.processId()));
        ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
        const QByteArray loaded = maps.readAll();
        EXPECT_EQ(loaded.contains("libSDL2-2.0"), musicOn);
    EXPECT_EQ(loaded.contains("libmpg123"), musicOn);
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_TRUE(said.startsWith("intro painted\nmenu painted\n")) << said.toStdString();
    }
}
