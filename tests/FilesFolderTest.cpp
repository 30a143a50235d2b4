// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

#include "core/FilesFolder.h"
#include "media/Help.h"
#include "media/OwnFont.h"
#include "players/PlayersFile.h"
#include "shell/MainWindow.h"
#include "tests/TestSupport.h"

using namespace vexil;

namespace {

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions AnyoneButOwner = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                    | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                    | QFileDevice::WriteOther | QFileDevice::ExeOther;

} // namespace

TEST(FilesFolder, PlayerDataHomeFollowsTheXdgRule)
{
    // The data home and the settings home follow one rule, each from its own variable.
    struct Case {
        const char *xdg, *home, *expectedData, *expectedConfig;
    } cases[] = {
        {"", "/home/ann", "/home/ann/.local/share/", "/home/ann/.config/"},
        {"/data/ann", "/home/ann", "/data/ann/", "/data/ann/"},
        {"/data/ann/", "/home/ann", "/data/ann/", "/data/ann/"},
        {"/data//ann/../bob", "/home/ann", "/data/bob/", "/data/bob/"},
        {"data/ann", "/home/ann", "/home/ann/.local/share/", "/home/ann/.config/"}, // relative: invalid, ignored
        {"", "/home/ann/", "/home/ann/.local/share/", "/home/ann/.config/"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PlayerDataHome(QString::fromUtf8(c.xdg), QString::fromUtf8(c.home)), QString::fromUtf8(c.expectedData))
            << "XDG_DATA_HOME=" << c.xdg << " HOME=" << c.home;
        EXPECT_EQ(PlayerConfigHome(QString::fromUtf8(c.xdg), QString::fromUtf8(c.home)),
                  QString::fromUtf8(c.expectedConfig))
            << "XDG_CONFIG_HOME=" << c.xdg << " HOME=" << c.home;
    }
}

TEST(FilesFolder, AWritableProgramFolderKeepsTheFilesBesideTheProgramOtherwiseThePlayersDataFolder)
{
    struct Case {
        const char *programDir;
        bool writable;
        const char *folder, *settingsFolder, *clubUserFile;
        bool beside;
    } cases[] = {
        // A copy of its own: as it always was, the club user file in the folder above.
        {"/home/ann/games/vexil", true, "/home/ann/games/vexil/", "/home/ann/games/vexil/", "/home/ann/games/ZuMUser.zum",
         true},
        {"/home/ann/games/vexil/", true, "/home/ann/games/vexil/", "/home/ann/games/vexil/",
         "/home/ann/games/ZuMUser.zum", true},
        {"/vexil", true, "/vexil/", "/vexil/", "/ZuMUser.zum", true},
        // Installed: the saves in the player's data folder, the club's sign-in in a folder of its
        // own beside them, the settings in the player's settings folder.
        {"/usr/games", false, "/home/ann/.local/share/vexil/", "/home/ann/.config/vexil/",
         "/home/ann/.local/share/vexil-club/ZuMUser.zum", false},
        {"/opt/vexil/bin/", false, "/home/ann/.local/share/vexil/", "/home/ann/.config/vexil/",
         "/home/ann/.local/share/vexil-club/ZuMUser.zum", false},
    };
    for (const Case &c : cases) {
        const FilesPlace place = ChooseFilesPlace(QString::fromUtf8(c.programDir), c.writable,
                                                  QStringLiteral("/home/ann/.local/share/"),
                                                  QStringLiteral("/home/ann/.config"));
        EXPECT_EQ(place.Folder, QString::fromUtf8(c.folder)) << c.programDir;
        EXPECT_EQ(place.SettingsFolder, QString::fromUtf8(c.settingsFolder)) << c.programDir;
        EXPECT_EQ(place.ClubUserFile, QString::fromUtf8(c.clubUserFile)) << c.programDir;
        EXPECT_EQ(place.BesideProgram, c.beside) << c.programDir;
    }
}

TEST(FilesFolder, FindFilesPlaceLooksAtTheProgramFolderAndTheEnvironment)
{
    QTemporaryDir dir;
    const QString dataHome = dir.filePath(QStringLiteral("data"));
    const test::ScopedEnv xdg("XDG_DATA_HOME", dataHome.toUtf8());
    const QString configHome = dir.filePath(QStringLiteral("config"));
    const test::ScopedEnv xdgConfig("XDG_CONFIG_HOME", configHome.toUtf8());

    const QString program = dir.filePath(QStringLiteral("game"));
    ASSERT_TRUE(QDir().mkpath(program));
    const FilesPlace beside = FindFilesPlace(program);
    EXPECT_TRUE(beside.BesideProgram);
    EXPECT_EQ(beside.Folder, program + QLatin1Char('/'));
    EXPECT_EQ(beside.SettingsFolder, program + QLatin1Char('/'));

    // An installation in a prefix the player may write (~/.local) keeps the saves in the data
    // folder all the same: its players file is shipped under share/, none lies beside it.
    const QString prefix = dir.filePath(QStringLiteral("prefix"));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
    ASSERT_TRUE(QDir().mkpath(ShippedDataFolder(prefix + QStringLiteral("/bin"))));
    QFile shipped(ShippedDataFolder(prefix + QStringLiteral("/bin")) + QStringLiteral("Vexil.clb"));
    ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
    shipped.close();
    const FilesPlace installed = FindFilesPlace(prefix + QStringLiteral("/bin"));
    EXPECT_FALSE(installed.BesideProgram);
    EXPECT_EQ(installed.Folder, dataHome + QStringLiteral("/vexil/"));
    EXPECT_EQ(installed.SettingsFolder, configHome + QStringLiteral("/vexil/"));
    // A players file beside it makes it a copy of its own again.
    QFile own(prefix + QStringLiteral("/bin/Vexil.clb"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    EXPECT_TRUE(FindFilesPlace(prefix + QStringLiteral("/bin")).BesideProgram);

    // No one may write into a folder that is not there, not even the superuser.
    const FilesPlace elsewhere = FindFilesPlace(dir.filePath(QStringLiteral("gone/bin")));
    EXPECT_FALSE(elsewhere.BesideProgram);
    EXPECT_EQ(elsewhere.Folder, dataHome + QStringLiteral("/vexil/"));
    EXPECT_EQ(elsewhere.ClubUserFile, dataHome + QStringLiteral("/vexil-club/ZuMUser.zum"));

    // Without HOME the player's home comes from the password database, not "/".
    const test::ScopedEnv noXdg("XDG_DATA_HOME", QByteArray());
    const test::ScopedEnv noXdgConfig("XDG_CONFIG_HOME", QByteArray());
    const test::ScopedEnv noHome("HOME", QByteArray());
    const QString passwdHome = QString::fromLocal8Bit(getpwuid(getuid())->pw_dir);
    const FilesPlace fromPasswd = FindFilesPlace(dir.filePath(QStringLiteral("gone/bin")));
    EXPECT_EQ(fromPasswd.Folder, QDir::cleanPath(passwdHome + QStringLiteral("/.local/share/vexil")) + QLatin1Char('/'));
    EXPECT_EQ(fromPasswd.SettingsFolder, QDir::cleanPath(passwdHome + QStringLiteral("/.config/vexil")) + QLatin1Char('/'));
}

TEST(FilesFolder, TheShippedFilesAreFoundFromTheProgramsFolder)
{
    QTemporaryDir dir;
    const QString prefix = dir.path();
    // Debian's places for a game: the programs in games/, their data in share/games/.
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/games")));
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/share/games/vexil/help")));
    const QString bin = prefix + QStringLiteral("/games");
    const QString share = prefix + QStringLiteral("/share/games/vexil/");
    EXPECT_EQ(ShippedDataFolder(bin), share);
    EXPECT_EQ(ShippedDataFolder(bin + QLatin1Char('/')), share);

    // An installation ships its fresh players file with its data; a copy of the game that keeps
    // one beside the program starts new players from that one.
    EXPECT_EQ(ShippedPlayersFile(bin), share + QStringLiteral("Vexil.clb"));
    ASSERT_TRUE(PlayersFile(bin).WriteNew());
    EXPECT_EQ(ShippedPlayersFile(bin), bin + QStringLiteral("/Vexil.clb"));

    // The help: beside the program when it is there, else among what the installation ships.
    const QString data = prefix + QStringLiteral("/home/.local/share/vexil/");
    struct Case {
        QString exeDir, shipped, expected;
    } cases[] = {
        {data, share, share + QStringLiteral("help")},
        {bin + QLatin1Char('/'), share, share + QStringLiteral("help")},
        {data, prefix + QStringLiteral("/nowhere/"), data + QStringLiteral("help")}, // neither: named beside
    };
    for (const Case &c : cases)
        EXPECT_EQ(QDir::cleanPath(HelpFolderPath(c.exeDir, c.shipped)), QDir::cleanPath(c.expected)) << c.exeDir.toStdString();
    ASSERT_TRUE(QDir().mkpath(bin + QStringLiteral("/help")));
    EXPECT_EQ(QDir::cleanPath(HelpFolderPath(bin, share)), bin + QStringLiteral("/help"));
}

TEST(FilesFolder, TheFirstStartCopiesTheShippedPlayersFileAndLaterStartsKeepTheSaves)
{
    QTemporaryDir dir;
    const QString share = dir.filePath(QStringLiteral("share"));
    ASSERT_TRUE(QDir().mkpath(share));
    const PlayersFile shipped(share);
    ASSERT_TRUE(shipped.WriteNew("007"));
    ASSERT_TRUE(QFile::setPermissions(shipped.Path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                                          | QFileDevice::ReadOther)); // as installed

    const QString dataHome = dir.filePath(QStringLiteral("home/.local/share"));
    const FilesPlace place = ChooseFilesPlace(QStringLiteral("/usr/games"), false, dataHome,
                                               dir.filePath(QStringLiteral("home/.config")));
    ASSERT_TRUE(PrepareFilesPlace(place, shipped.Path()));

    for (const QString &folder : {place.Folder, place.SettingsFolder, QFileInfo(place.ClubUserFile).absolutePath()}) {
        ASSERT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
        EXPECT_EQ(QFile::permissions(folder) & AnyoneButOwner, 0) << folder.toStdString();
        EXPECT_EQ(QFile::permissions(folder) & OwnerOnly, OwnerOnly) << folder.toStdString();
    }
    const PlayersFile copy(place.Folder);
    EXPECT_EQ(ReadAll(copy.Path()), ReadAll(shipped.Path()));
    const PlayersFileCheck check = copy.Check();
    EXPECT_EQ(check.Verdict, PlayersFileVerdict::Valid);
    EXPECT_EQ(check.DistributionCode, "007");
    EXPECT_FALSE(check.ReadOnly) << "the player's copy is the player's to write";
    EXPECT_EQ(QDir(place.Folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Vexil.clb")})
        << "no temporary copy left behind";

    // The player's saves are never replaced by the fresh file again.
    PlayersLines lines = NewPlayersLines("007");
    lines[0] = ComposeSlotRecord(QByteArray("Ann").leftJustified(20, ' '), 5, 5, EncodePassword("pw"));
    ASSERT_EQ(copy.Rewrite(lines, false), PlayersFile::WriteResult::Written);
    const QByteArray saves = ReadAll(copy.Path());
    ASSERT_TRUE(PrepareFilesPlace(place, shipped.Path()));
    EXPECT_EQ(ReadAll(copy.Path()), saves);

    // A players file the player deleted comes back fresh at the next start.
    ASSERT_TRUE(QFile::remove(copy.Path()));
    ASSERT_TRUE(PrepareFilesPlace(place, shipped.Path()));
    EXPECT_EQ(ReadAll(copy.Path()), ReadAll(shipped.Path()));
}

TEST(FilesFolder, WithoutAShippedFileOrAFolderToWriteNothingIsMadeUp)
{
    QTemporaryDir dir;
    const FilesPlace place = ChooseFilesPlace(QStringLiteral("/usr/games"), false, dir.filePath(QStringLiteral("data")),
                                              dir.filePath(QStringLiteral("config")));

    // No shipped file (or an empty or oversized one): the start-up check reports the missing
    // players file, as for a copy of the game without one.
    EXPECT_FALSE(PrepareFilesPlace(place, dir.filePath(QStringLiteral("no/Vexil.clb"))));
    EXPECT_FALSE(QFileInfo::exists(place.Folder + QStringLiteral("Vexil.clb")));
    const QString empty = dir.filePath(QStringLiteral("empty.clb"));
    ASSERT_TRUE(WriteAll(empty, QByteArray()));
    EXPECT_FALSE(PrepareFilesPlace(place, empty));
    const QString huge = dir.filePath(QStringLiteral("huge.clb"));
    ASSERT_TRUE(WriteAll(huge, QByteArray(1 << 20, 'x')));
    EXPECT_FALSE(PrepareFilesPlace(place, huge));
    EXPECT_FALSE(QFileInfo::exists(place.Folder + QStringLiteral("Vexil.clb")));

    // A data home that is a file, not a folder.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    ASSERT_TRUE(WriteAll(blocked, "x"));
    const PlayersFile shipped(dir.path());
    ASSERT_TRUE(shipped.WriteNew());
    EXPECT_FALSE(PrepareFilesPlace(ChooseFilesPlace(QStringLiteral("/usr/games"), false, blocked, dir.path()),
                                   shipped.Path()));
    // A settings home that is a file keeps only the settings from being saved: the players file
    // is there to play with.
    const FilesPlace noSettings = ChooseFilesPlace(QStringLiteral("/usr/games"), false,
                                                   dir.filePath(QStringLiteral("data2")), blocked);
    EXPECT_TRUE(PrepareFilesPlace(noSettings, shipped.Path()));
    EXPECT_TRUE(QFileInfo(noSettings.Folder + QStringLiteral("Vexil.clb")).isFile());

    // Beside the program there is nothing to prepare: a missing players file stays missing.
    const QString program = dir.filePath(QStringLiteral("game"));
    ASSERT_TRUE(QDir().mkpath(program));
    EXPECT_TRUE(PrepareFilesPlace(ChooseFilesPlace(program, true, dir.path(), dir.path()), shipped.Path()));
    EXPECT_TRUE(QDir(program).isEmpty());
}

TEST(FilesFolder, TheGamesTemporaryFilesGoToTheUsersOwnFolder)
{
    // /tmp is every user's: the game's font and tune go to the user's runtime folder instead.
    QTemporaryDir runtime;
    ASSERT_TRUE(QFile::setPermissions(runtime.path(), OwnerOnly));
    const test::ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    QTemporaryDir dir;
    ASSERT_TRUE(PlayersFile(dir.path()).WriteNew());
    GameState state;
    TForm1 form(state, nullptr, dir.path() + QLatin1Char('/'));
    form.FinishOwnFontInstall(); // begun with the window, on a thread of its own
    EXPECT_TRUE(QFileInfo::exists(runtime.filePath(QString::fromLatin1(OwnFontFileName))));
}

// A copy of the game in a folder the player may no longer write: its saves and its settings
// move to the data folder together, once; the player's own settings there are never replaced.
TEST(FilesFolder, ASettingsFileBesideAReadOnlyCopyComesAlongWithTheSaves)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("game"));
    ASSERT_TRUE(QDir().mkpath(program));
    const PlayersFile shipped(program);
    ASSERT_TRUE(shipped.WriteNew("007"));
    QFile settings(program + QStringLiteral("/Vexil.ini"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("the player's settings");
    settings.close();

    const FilesPlace place = ChooseFilesPlace(program, false, dir.filePath(QStringLiteral("home/.local/share")),
                                              dir.filePath(QStringLiteral("home/.config")));
    ASSERT_FALSE(place.BesideProgram);
    ASSERT_TRUE(PrepareFilesPlace(place, ShippedPlayersFile(program)));
    const QString moved = place.SettingsFolder + QStringLiteral("Vexil.ini");
    EXPECT_EQ(ReadAll(moved), "the player's settings");

    QFile changed(moved);
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly));
    changed.write("changed since");
    changed.close();
    ASSERT_TRUE(PrepareFilesPlace(place, ShippedPlayersFile(program)));
    EXPECT_EQ(ReadAll(moved), "changed since") << "carried over once, never again";
}

// Where an earlier start left the settings, and what the first start with a settings folder
// makes of it: the data folder's file (the game's place for it before) moves, the one beside a
// copy the player may no longer write is copied, and a file already in the settings folder is
// the player's own and wins. Files too large to be the game's own stay where they are.
TEST(FilesFolder, SettingsFromAnEarlierPlaceComeToTheSettingsFolderOnce)
{
    const QByteArray huge(128 * 1024, '#');
    struct Case {
        const char *name;
        QByteArray inSettingsFolder, inDataFolder, besideCopy; // empty: no such file
        QByteArray expected; // in the settings folder afterwards; empty: none
        bool dataFolderFileStays;
    } cases[] = {
        {"nothing anywhere", {}, {}, {}, {}, false},
        {"the data folder's", {}, "old place", {}, "old place", false},
        {"beside the read-only copy", {}, {}, "beside", "beside", false},
        {"the data folder's before the copy's", {}, "old place", "beside", "old place", false},
        {"the player's own stays", "own", "old place", "beside", "own", true},
        {"too large to be ours", {}, huge, {}, {}, true},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("game"));
        ASSERT_TRUE(QDir().mkpath(program));
        ASSERT_TRUE(PlayersFile(program).WriteNew());
        const FilesPlace place = ChooseFilesPlace(program, false, dir.filePath(QStringLiteral("data")),
                                                  dir.filePath(QStringLiteral("config")));
        const QString settings = place.SettingsFolder + QStringLiteral("Vexil.ini");
        const QString inData = place.Folder + QStringLiteral("Vexil.ini");
        const QString beside = program + QStringLiteral("/Vexil.ini");
        const std::pair<QString, QByteArray> before[] = {
            {settings, c.inSettingsFolder}, {inData, c.inDataFolder}, {beside, c.besideCopy}};
        for (const auto &[path, content] : before) {
            if (content.isEmpty())
                continue;
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
            ASSERT_TRUE(WriteAll(path, content)) << c.name;
        }

        ASSERT_TRUE(PrepareFilesPlace(place, ShippedPlayersFile(program))) << c.name;
        EXPECT_EQ(QFileInfo::exists(settings), !c.expected.isEmpty()) << c.name;
        EXPECT_EQ(ReadAll(settings), c.expected) << c.name;
        if (!c.inDataFolder.isEmpty())
            EXPECT_EQ(QFileInfo::exists(inData), c.dataFolderFileStays) << c.name;
        if (!c.besideCopy.isEmpty())
            EXPECT_EQ(ReadAll(beside), c.besideCopy) << c.name << ": the copy's own file is never touched";
        EXPECT_TRUE(QFileInfo(place.Folder + QStringLiteral("Vexil.clb")).isFile()) << c.name;
        const QStringList leftovers = QDir(place.SettingsFolder).entryList(QDir::Files | QDir::Hidden);
        EXPECT_LE(leftovers.size(), 1) << c.name << ": " << leftovers.join(QLatin1Char(' ')).toStdString();
    }
}
