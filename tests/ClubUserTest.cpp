// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "media/ImageControl.h"
#include "online/ClubRecords.h"
#include "online/ClubUser.h"
#include "online/HttpClient.h"
#include "online/InfoPage.h"
#include "players/PlayersFile.h"
#include "shell/MainWindow.h"
#include "tests/TestClubServer.h"
#include "tests/TestSupport.h"

using namespace vexil;

namespace {

// Follows a saved club sign-in from its bytes on disk up to the window that uses it. The first
// tests write, read and damage the user file and the kept progress file directly in temporary
// folders. The start tests first put a user file in place, then call SignInAtStart or show the
// whole main window against a test server whose answers are set beforehand. The server's list of
// requests shows whether anything was posted at all. The constant below is the answer of an
// accepted account; its first word after "ok$" ends up as the user's city.
constexpr char MemberAnswer[] = "ok$Kazan Russia 1-001 W ann@example.org 01.02.2020 a b c 70 0 0$";

// A file that can't be opened reads as empty bytes, so a missing file shows up as a failed
// comparison in the calling test.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The file goes into the parent of the program's folder, with or without a closing slash: both
// "/games/vexil/" and "/games/vexil" give "/games/ZuMUser.zum". The root has no parent, so there
// the file stays in the root itself.
TEST(ClubUserFile, LiesBesideTheProgramsFolder)
{
    EXPECT_EQ(ClubUserFilePath(QStringLiteral("/games/vexil/")), QStringLiteral("/games/ZuMUser.zum"));
    EXPECT_EQ(ClubUserFilePath(QStringLiteral("/games/vexil")), QStringLiteral("/games/ZuMUser.zum"));
    EXPECT_EQ(ClubUserFilePath(QStringLiteral("/vexil/")), QStringLiteral("/ZuMUser.zum"));
    EXPECT_EQ(ClubUserFilePath(QStringLiteral("/")), QStringLiteral("/ZuMUser.zum")) << "a program in the root";
}

TEST(ClubUserFile, IsWrittenAsThreeLinesForItsOwnerAndReadBackOnlyWithItsHeader)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZuMUser.zum"));
    EXPECT_FALSE(ReadUserFile(path).has_value()) << "no file";

    const QByteArray pwC = EncipherPassword("secret1");
    ASSERT_TRUE(WriteUserFile(path, "Ann", pwC));
    // Comparing the raw bytes fixes the CRLF line ends, the order of header, nick and enciphered
    // password, and that nothing follows the last line.
    EXPECT_EQ(ReadAll(path), "ZuM User File\r\nAnn\r\n" + pwC + "\r\n");
    // Masking with the two read bits gives 0 only when neither the group nor others may read the
    // file; the owner's bits don't enter the result.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    const std::optional<TSavedSignIn> saved = ReadUserFile(path);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->Nick, "Ann");
    EXPECT_EQ(DecipherSavedPassword(saved->PwC), "secret1");

    // WriteOnly alone empties the file, so none of the earlier sign-in is left behind the new
    // bytes.
    QFile other(path);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("ZuM User File \r\nAnn\r\nx\r\n");
    other.close();
    EXPECT_FALSE(ReadUserFile(path).has_value()) << "the header must be exact";

    DeleteUserFile(path);
    EXPECT_FALSE(QFile::exists(path));
    DeleteUserFile(path); // nothing to delete: nothing happens
    // Missing folders are not created on the way: the write reports false instead.
    EXPECT_FALSE(WriteUserFile(dir.filePath(QStringLiteral("no/such/folder/ZuMUser.zum")), "Ann", pwC));

    // Characters that would break a request come back as "-".
    EXPECT_EQ(DecipherSavedPassword(EncipherPassword("a b#c$d")), "a-b-c-d");
}

// Progress kept for the club: read back as written, beside the club user file, one file per
// game; a file that is not one, or is damaged, holds nothing to send.
TEST(ClubUserFile, KeptProgressIsReadBackOnlyWhenWhole)
{
    QTemporaryDir dir;
    const QString user = dir.filePath(QStringLiteral("ZuMUser.zum"));
    const QString path = KeptProgressPath(user, 48);
    EXPECT_EQ(QFileInfo(path).dir(), QFileInfo(user).dir());
    EXPECT_NE(path, KeptProgressPath(user, 49)) << "each game its own";
    EXPECT_FALSE(ReadKeptProgress(path).has_value()) << "no file";
    // These numbers are the whole record that the damaged files below depart from: "3 2 10 9"
    // after the nick.
    const TKeptProgress progress{"Ann", 3, 2, 10, 9};
    ASSERT_TRUE(WriteKeptProgress(path, progress));
    EXPECT_EQ(ReadKeptProgress(path), progress);
    EXPECT_EQ(QFile(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // After the empty file, each entry spoils one part of a good one: the header of the other
    // file, a number missing, a word for a number, a last number above the third (11 over 10),
    // zeros in the first two places, a nick with spaces and an empty nick.
    const QByteArray damaged[] = {
        "",
        "ZuM User File\r\nAnn\r\n3 2 10 9\r\n",
        "ZuM Kept Progress\r\nAnn\r\n3 2 10\r\n",
        "ZuM Kept Progress\r\nAnn\r\n3 2 ten 9\r\n",
        "ZuM Kept Progress\r\nAnn\r\n3 2 10 11\r\n",
        "ZuM Kept Progress\r\nAnn\r\n0 0 10 9\r\n",
        "ZuM Kept Progress\r\nA n n\r\n3 2 10 9\r\n",
        "ZuM Kept Progress\r\n\r\n3 2 10 9\r\n",
    };
    for (const QByteArray &bytes : damaged) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closing flushes the buffered bytes; without it the read below could still see an empty
        // file.
        file.close();
        EXPECT_FALSE(ReadKeptProgress(path).has_value()) << bytes.constData();
    }
    DeleteKeptProgress(path);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ClubUserFile, StartSignsInWithTheSavedNickAndPassword)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZuMUser.zum"));
    test::TestClubServer server;
    server.Answer("/account", MemberAnswer);
    HttpClient http;
    TZuMUser user;
    // Starts as true so that the false expected below must have been set by the call.
    bool saved = true;
    EXPECT_FALSE(SignInAtStart(http, server.Address("/account"), path, user, saved));
    EXPECT_FALSE(saved);
    EXPECT_TRUE(server.Requests().empty()) << "no file, no request";

    // The "#" in the password is turned into "-" when the file is read, so "pw#1" is posted and
    // kept as "pw-1".
    ASSERT_TRUE(WriteUserFile(path, "Ann", EncipherPassword("pw#1")));
    EXPECT_TRUE(SignInAtStart(http, server.Address("/account"), path, user, saved));
    EXPECT_TRUE(saved);
    EXPECT_EQ(user.Nick, "Ann");
    EXPECT_EQ(user.Pw, "pw-1");
    EXPECT_EQ(user.City, "Kazan");
    // The record holds the cleaned password enciphered anew, not the bytes that were in the file.
    EXPECT_EQ(user.PwC, EncipherPassword("pw-1"));
    EXPECT_NE(server.Requests().back().Body.find("nick=Ann&pw=pw-1"), std::string::npos);

    // Refused: the record holds the placeholders with the nick and password.
    server.Answer("/account", "no");
    EXPECT_FALSE(SignInAtStart(http, server.Address("/account"), path, user, saved));
    // The flag tells that a usable file was found, not that the club accepted it, so it stays true
    // after a refusal.
    EXPECT_TRUE(saved);
    EXPECT_EQ(user.Nick, "Ann");
    EXPECT_EQ(user.Pw, "pw-1");
    EXPECT_EQ(user.City, "#");
}

// A file whose nick or password no account could have is no saved sign-in: nothing is posted.
TEST(ClubUserFile, ANickOrPasswordBreakingTheAccountRuleIsNoSignIn)
{
    // The passwords mark the shortest length: "pw1" with three characters is refused, while "pw12"
    // with four is good, which leaves the nick as the only fault in the entries that use it.
    const std::pair<const char *, QByteArray> cases[] = {
        {"the header alone", "ZuM User File\r\n"},
        {"an empty nick", "ZuM User File\r\n\r\n" + EncipherPassword("pw12") + "\r\n"},
        {"a nick of binary bytes", "ZuM User File\r\n\x01\x02\xFF\r\n" + EncipherPassword("pw12") + "\r\n"},
        {"a nick with a space", "ZuM User File\r\nAnn Lee\r\n" + EncipherPassword("pw12") + "\r\n"},
        {"a Cyrillic nick", "ZuM User File\r\n\xC0\xED\xFF\r\n" + EncipherPassword("pw12") + "\r\n"},
        {"no password", "ZuM User File\r\nAnn\r\n"},
        {"a password too short", "ZuM User File\r\nAnn\r\n" + EncipherPassword("pw1") + "\r\n"},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZuMUser.zum"));
    test::TestClubServer server;
    // The server would accept a sign-in, so a false result below comes from the file being turned
    // down and not from the club.
    server.Answer("/account", MemberAnswer);
    HttpClient http;
    for (const auto &[name, content] : cases) {
        SCOPED_TRACE(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        EXPECT_FALSE(ReadUserFile(path).has_value());
        TZuMUser user;
        bool saved = true;
        EXPECT_FALSE(SignInAtStart(http, server.Address("/account"), path, user, saved));
        EXPECT_FALSE(saved);
    }
    // Checked once after the loop: a request posted for any of the cases would still be in the
    // list.
    EXPECT_TRUE(server.Requests().empty());
}

TEST(ClubUserFile, TheWindowSignsInAtStartAndSaysSoOnItsIcon)
{
    QTemporaryDir root;
    // The game gets a folder of its own inside the temporary one, because the user file is looked
    // for one level above the program's folder.
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("game")));
    const QString game = root.filePath(QStringLiteral("game"));
    PlayersFile(game).WriteNew();
    test::WriteQuietSettings(game);
    ASSERT_TRUE(WriteUserFile(root.filePath(QStringLiteral("ZuMUser.zum")), "Ann", EncipherPassword("pw12")));

    test::TestClubServer server;
    server.Answer("/account", MemberAnswer);
    // The info page carries the account address enciphered with AccountKey, between "AccPath=" and
    // "#", so the window learns the test server's address only by reading this page.
    server.Answer("/info.txt", "AccPath=" + EncodeText(server.Address("/account").toUtf8(), AccountKey).toStdString() + "#");
    const QByteArray saved = qgetenv(InfoPageOverrideVariable);
    qputenv(InfoPageOverrideVariable, server.Address("/info.txt").toUtf8());

    GameState state;
    TForm1 form(state, nullptr, game + QLatin1Char('/'));
    form.SetTempDir(game);
    form.show();
    const bool introShown = QTest::qWaitFor([&] { return state.IntroActive; }, 5000);
    // Put back before the ASSERT below, which leaves the test at once on failure and would
    // otherwise let the override reach later tests.
    qputenv(InfoPageOverrideVariable, saved);
    ASSERT_TRUE(introShown);
    // The sign-in can still be running while the intro is shown, so its results are read only
    // after it has ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.ClubStartupRunning(); }, 10000));
    EXPECT_EQ(state.ClubState, ClubSignedIn);
    EXPECT_TRUE(state.UserFileSaved);
    EXPECT_EQ(form.Account.User.City, "Kazan");

    form.EndIntro();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.MenuActive; }, 5000));
    // The text says that the user has signed in to the account; it is read once the menu is
    // active.
    EXPECT_EQ(form.ImAc->toolTip(), QStringLiteral("Вы вошли в свой аккаунт!"));
}
