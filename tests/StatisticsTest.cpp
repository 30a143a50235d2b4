// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window: the grid, the likes, the nick asked for and the counters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "core/AnsiText.h"
#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "core/GameState.h"
#include "media/Fonts.h"
#include "media/FormAbout.h"
#include "media/FormLink.h"
#include "media/GifAnimator.h"
#include "media/Help.h"
#include "media/ImageControl.h"
#include "media/MakerLinks.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "online/ClubStartup.h"
#include "online/FormAdv.h"
#include "online/FormServerInfo.h"
#include "online/HttpClient.h"
#include "online/InfoPage.h"
#include "play/FormCount.h"
#include "players/FormStat.h"
#include "players/FormTopTen.h"
#include "players/PlayersFile.h"
#include "players/SettingsFile.h"
#include "shell/MainWindow.h"
#include "tests/TestClubServer.h"
#include "tests/DialogTestSupport.h"
#include "tests/TestSupport.h"
#include "tests/WindowFixture.h"

#include <functional>

using namespace vexil;
using vexil::test::UrlRecorder;
using vexil::test::WithModal;

// --- The statistics window ---------------------------------------------------------------------

struct StatServer {
    // Window() hands out references into this struct, and the window writes back into nick and
    // state, so a StatServer has to outlive the windows made from it. The tests declare it first
    // for that reason.
    test::TestClubServer server;
    HttpClient http;
    GameState state;
    // Not "Incognito", so a like goes out under this nick without a question; the nick tests
    // overwrite it before they call Window().
    QString nick = QStringLiteral("Bob1");
    int saves = 0;

    // Captions such as "Last Like:" and "Nick" are compared word for word, so the language index
    // is pinned here.
    StatServer() { state.LangIndex = 0; }
    // Replaces the earlier answer for the path, which lets a test open the window on a grid answer
    // and then switch to the reply for a like.
    void Answer(const std::string &body) { server.Answer("/stats", body); }
    std::unique_ptr<TFStat> Window()
    {
        auto window = std::make_unique<TFStat>(state, http, server.Address("/stats"), nick, QImage());
        // Counts the request to save instead of writing a file, so a test can tell whether a like
        // asked for it.
        window->SaveSettings = [this] { ++saves; };
        return window;
    }
};

// Cell takes the column first: column 0 holds the captions, column 1 the values. Row 2 is the
// number of likes and row 3 the nick of the last one who liked.
QStringList ValueColumn(const TFStat &window)
{
    QStringList values;
    for (int row = 0; row < TFStat::GridRows; ++row)
        values << window.Cell(1, row);
    return values;
}

// The grid is read straight after show(), with no wait in between, so the fetch has to be finished
// by the time show() returns.
TEST(Statistics, AnswersFillTheGridOrSayNoConnect)
{
    struct Case {
        const char *Name;
        std::string Answer; // empty: the script is not there
        QStringList Values;
    };
    // Eleven numbers that follow the six shown in the grid; a full answer is those seventeen
    // fields and then "z*".
    const std::string zeros = " 0 0 0 0 0 0 0 0 0 0 0";
    // A damaged field voids the whole answer: with "x" in third place even the 10 and 2 before it
    // are not shown. A doubled space counts as damage too, as it is not skipped. An answer with no
    // dollar is no failure, though: it gives zeros and an empty nick.
    const Case cases[] = {
        {"a full answer", "ok$10 2 3 Bob 4 5" + zeros + " z*", {"10", "2", "3", "Bob", "4", "5"}},
        {"two spaces after the first number", "ok$10  2 3 Bob 4 5" + zeros + " z*", {"No Connect", "", "", "", "", ""}},
        {"no dollar", "ok", {"0", "0", "0", "", "0", "0"}},
        {"a word where a number belongs", "$10 2 x Bob 4 5" + zeros + " z*", {"No Connect", "", "", "", "", ""}},
        {"no script", "", {"No Connect", "", "", "", "", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        StatServer s;
        // With no answer set, the test server replies 404 to the path.
        if (!c.Answer.empty())
            s.Answer(c.Answer);
        auto window = s.Window();
        window->show();
        EXPECT_EQ(ValueColumn(*window), c.Values);
        // The captions stay in place even when the values say "No Connect".
        EXPECT_EQ(window->Cell(0, 3), QStringLiteral("Last Like:"));
    }
}

TEST(Statistics, TheLikeButtonFollowsLikeGiven)
{
    // The server's answer is the same in both rounds, so the button's state can come only from
    // LikeGiven.
    for (bool given : {false, true}) {
        StatServer s;
        s.Answer("$1 1 1 A 1 1 0 0 0 0 0 0 0 0 0 0 0 z*");
        s.state.LikeGiven = given;
        auto window = s.Window();
        window->show();
        EXPECT_EQ(window->Button2->isEnabled(), !given);
    }
}

TEST(Statistics, ALikeSendsTheNickAndDisablesTheButton)
{
    StatServer s;
    s.state.LikeGiven = false;
    s.Answer("$10 2 3 Bob 4 5 0 0 0 0 0 0 0 0 0 0 0 z*");
    auto window = s.Window();
    window->show();
    // Drops what the window asked for while opening, so that the count below covers the like
    // alone.
    s.server.ClearRequests();
    s.Answer("$ ok");
    QTest::mouseClick(window->Button2, Qt::LeftButton);
    const auto requests = s.server.Requests();
    // An assertion that stops the test, because the next line indexes the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Body, "gid=48&stat3=1&stat4=Bob1");
    EXPECT_FALSE(window->Button2->isEnabled());
    // The reply "$ ok" carries no numbers, so the window itself counts up from the 3 it had and
    // puts the player's nick in the row below.
    EXPECT_EQ(window->Cell(1, 2), QStringLiteral("4"));
    EXPECT_EQ(window->Cell(1, 3), QStringLiteral("Bob1"));
    EXPECT_TRUE(s.state.LikeGiven);
    EXPECT_EQ(s.saves, 1);
}

TEST(Statistics, AFailedLikeChangesNothing)
{
    // "$ no" is a refusal in a normal reply; the empty string stands for an HTTP 500, set up
    // below.
    for (const std::string answer : {"$ no", ""}) {
        StatServer s;
        s.state.LikeGiven = false;
        s.Answer("$10 2 3 Bob 4 5 0 0 0 0 0 0 0 0 0 0 0 z*");
        auto window = s.Window();
        window->show();
        if (answer.empty())
            s.server.Answer("/stats", test::CannedAnswer{"gone", "text/plain", 500});
        else
            s.Answer(answer);
        // Called directly rather than by a mouse click, because the return value tells whether the
        // like was taken.
        EXPECT_FALSE(window->Button2Click());
        EXPECT_TRUE(window->Button2->isEnabled());
        EXPECT_EQ(ValueColumn(*window), QStringList({"10", "2", "3", "Bob", "4", "5"}));
        EXPECT_FALSE(s.state.LikeGiven);
        EXPECT_EQ(s.saves, 0);
    }
}

// The nick an incognito player types for a like is his passport nick from then on, also when
// the club refuses the like: it stays for the next like, the world Top Ten and the next start.
TEST(Statistics, TheNickTypedForALikeIsKeptWhenTheLikeFails)
{
    test::TestClubServer server;
    // Body rules are tried before the plain answer, so the like is refused while the window's own
    // fetch still gets the grid.
    server.AnswerWhenBodyHas("/stats", "stat3=", "$ no");
    server.Answer("/stats", "$10 2 3 Bob 4 5 0 0 0 0 0 0 0 0 0 0 0 z*");
    test::WindowFixture f;
    ASSERT_TRUE(f.ReachMenu());
    // Waits up to ten seconds for the club start-up to end, so it is no longer running when the
    // path and the state are changed below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.form->ClubStartupRunning(); }, 10000));
    f.form->Config.StatPath = server.Address("/stats");
    f.state.LikeGiven = false;
    ASSERT_EQ(f.state.PassportNick, "Incognito");

    // The player presses "I like this game!", names himself "Fedor", then closes the window.
    bool liked = false;
    // ImStClick() does not return until the statistics window is closed, so the player's part has
    // to run from a timer that fires inside the modal loops.
    QTimer player;
    QObject::connect(&player, &QTimer::timeout, [&] {
        // While the nick box is open it is the active modal widget, not the statistics window
        // beneath it. Each tick therefore acts on whichever is on top.
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QInputDialog *>(modal)) {
            box->setTextValue(QStringLiteral("Fedor"));
            box->accept();
        } else if (auto *stat = qobject_cast<TFStat *>(modal)) {
            if (!liked) {
                // Set before the click is queued, so the button is pressed once and the next tick
                // that finds the statistics window on top closes it.
                liked = true;
                // Pressed outside this tick: the nick box it opens is answered by a later one.
                QMetaObject::invokeMethod(stat->Button2, &QAbstractButton::click, Qt::QueuedConnection);
            } else {
                stat->close();
            }
        }
    });
    player.start(20);
    f.form->ImStClick();
    player.stop();
    EXPECT_TRUE(liked);
    EXPECT_FALSE(f.state.LikeGiven);
    EXPECT_EQ(f.state.PassportNick, "Fedor");
    f.form->close();
    // A fresh state read from the same folder shows that the nick reached the settings file, not
    // just the memory of the closed window.
    GameState next;
    LoadSettings(f.dir.path(), next);
    EXPECT_EQ(next.PassportNick, "Fedor");
}

TEST(Statistics, AnIncognitoPlayerIsAskedForANickUntilItIsUsable)
{
    struct Case {
        const char *Name;
        QStringList Answers; // what the player types, box after box; the last one repeats
        QString Sent;
        int Asked;
    };
    // "x" is too short and "a b" has a space, so the third box settles it. An answer of
    // "Incognito" or an empty one ends the asking at once, and the like is still sent, as
    // "Incognito".
    const Case cases[] = {
        {"a usable nick at once", {"Ann"}, "Ann", 1},
        {"too short, then a space, then good", {"x", "a b", "Вася"}, "Вася", 3},
        {"cancelled", {"Incognito"}, "Incognito", 1},
        {"cancelled with an empty answer", {""}, "Incognito", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        StatServer s;
        s.nick = QStringLiteral("Incognito");
        s.state.LikeGiven = false;
        s.Answer("$ ok");
        auto window = s.Window();
        int asked = 0;
        window->AskNick = [&](const QString &caption, const QString &current) {
            EXPECT_EQ(caption, QStringLiteral("Nick"));
            // A rejected answer is not offered back: the second and third box still start from
            // "Incognito".
            EXPECT_EQ(current, QStringLiteral("Incognito"));
            // The index stops at the last answer: with three answers, calls give 0, 1, 2 and then
            // 2 again. A window that asks too often fails the count below instead of reading past
            // the list.
            return c.Answers[std::min<int>(asked++, c.Answers.size() - 1)];
        };
        s.server.ClearRequests();
        EXPECT_TRUE(window->Button2Click());
        EXPECT_EQ(asked, c.Asked);
        // The window changes the caller's nick, not a copy of its own.
        EXPECT_EQ(s.nick, c.Sent);
        ASSERT_EQ(s.server.Requests().size(), 1u);
        // The plain body carries the nick as it is, in Windows-1251.
        EXPECT_EQ(QByteArray::fromStdString(s.server.Requests()[0].Body), "gid=48&stat3=1&stat4=" + ToAnsi(c.Sent));
    }
}

TEST(Statistics, NicksFollowThePassportRule)
{
    // One letter is too few, twelve are allowed and thirteen are not. The space and "#" are
    // refused among the signs. "Ё" has its own case because it lies outside the run from "А" to
    // "я" in Unicode.
    const std::pair<const char *, bool> cases[] = {
        {"", false},          {"A", false},           {"Bob", true},         {"Вася", true},
        {"a b", false},       {"abcdefghijkl", true}, {"abcdefghijklm", false}, {"a!(),-.?@_", true},
        {"a#b", false},       {"Ёжик", true},
    };
    for (const auto &[nick, usable] : cases)
        EXPECT_EQ(StatNickUsable(QString::fromUtf8(nick)), usable) << nick;
}

TEST(Statistics, CellsFadeFromTheRowColourToWhiteRoundingHalvesToEven)
{
    // Rows share a colour in pairs: 0 and 1, 2 and 3, 4 and 5.
    EXPECT_EQ(StatRowColour(0), QColor(255, 204, 204));
    EXPECT_EQ(StatRowColour(1), QColor(255, 204, 204));
    EXPECT_EQ(StatRowColour(2), QColor(204, 255, 204));
    EXPECT_EQ(StatRowColour(3), QColor(204, 255, 204));
    EXPECT_EQ(StatRowColour(4), QColor(204, 204, 255));
    EXPECT_EQ(StatRowColour(5), QColor(204, 204, 255));
    const QColor pink(255, 204, 204);
    // The case 1 of 7 tells the rounding rules apart: 204 + 51 / 6 is 212.5, which rounding halves
    // up would make 213. The 229.5 cases give 230 under either rule.
    struct Case {
        int I, Height, Green;
    };
    // 204 + 51 * i / (height - 1): 229.5 rounds to 230, 212.5 to 212.
    const Case cases[] = {{0, 25, 204}, {24, 25, 255}, {12, 25, 230}, {1, 7, 212}, {3, 7, 230}};
    for (const Case &c : cases) {
        const QColor colour = StatGradientColour(pink, c.I, c.Height);
        // Red is already 255 in the pink, so only green and blue move, and they move together.
        EXPECT_EQ(colour, QColor(255, c.Green, c.Green)) << c.I << " of " << c.Height;
    }
}

// The first counter is 5 for both arguments and the second becomes 1 only at KonCount; the other
// ten stay zero.
TEST(Statistics, CheckpointCountersCountFivePuzzlesAndAFinishedGame)
{
    EXPECT_EQ(GameStatCounters(45), (std::array<qint32, 12>{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(GameStatCounters(KonCount), (std::array<qint32, 12>{5, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// The start-up's report, as the game's club start-up sends it: a unique start until one has been
// taken, an ordinary start afterwards, nothing from the "qvx" distribution.
TEST(Statistics, TheStartReportCountsAUniqueStartUntilOneIsTaken)
{
    struct Case {
        const char *Name;
        bool Counted;
        const char *Code;
        std::string Answer;
        const char *Body; // nullptr: nothing sent
        bool CountedAfter;
    };
    // The first case takes its flag from a default GameState, so a changed default would show up
    // here. A refused unique start stays uncounted and is due again, while a refused later start
    // does not undo the count.
    const Case cases[] = {
        {"the very first start: no settings file yet", GameState().StartCounted, "001", "$ ok",
         "gid=48&stat1=1&stat2=1", true},
        {"first start, taken", false, "001", "$ ok", "gid=48&stat1=1&stat2=1", true},
        {"first start, refused", false, "001", "$ no", "gid=48&stat1=1&stat2=1", false},
        {"later start", true, "001", "$ no", "gid=48&stat1=1&stat2=0", true},
        {"the qvx distribution", false, "qvx", "$ ok", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        StatServer s;
        s.Answer(c.Answer);
        s.server.Answer("/info.txt", "");
        TClubStartupInput input;
        // The case's name picks the branch, so renaming the first case without "very first" would
        // change what it tests.
        const bool veryFirst = std::string(c.Name).find("very first") != std::string::npos;
        if (veryFirst) {
            // The club's own page, which names no scripts: they are beside it.
            input.InfoPageAddress = s.server.Address("/info.txt");
        } else {
            // The information page cannot be reached here, so the statistics address has to come
            // from the stored code, encoded with PathKey.
            input.InfoPageAddress = QStringLiteral("http://127.0.0.1:%1/info.txt").arg(test::RefusingPort());
            input.SettingsComplete = true;
            input.StoredPathCode = EncodeText("http://127.0.0.1:1/records", PathKey);
            input.StoredStatCode = EncodeText(s.server.Address("/stats").toUtf8(), PathKey);
        }
        input.ReportStart = ReportsStarts(QString::fromLatin1(c.Code));
        input.StartCounted = c.Counted;
        int reports = 0;
        // Starts from the value before the run, so it stays right when the step is not called at
        // all.
        bool countedAfter = c.Counted;
        TClubStartupSteps steps;
        steps.StartReported = [&](bool counted) {
            ++reports;
            countedAfter = counted;
        };
        RunClubStartup(s.http, input, steps);
        std::vector<test::RecordedRequest> requests;
        // The server also records requests for the information page, so the reports are picked out
        // by path.
        for (const test::RecordedRequest &r : s.server.Requests())
            if (r.Path == "/stats")
                requests.push_back(r);
        if (c.Body) {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].Body, c.Body);
            // The step runs once for a refused report too; its argument then says the start is not
            // counted.
            EXPECT_EQ(reports, 1);
        } else {
            EXPECT_TRUE(requests.empty());
            EXPECT_EQ(reports, 0);
        }
        EXPECT_EQ(countedAfter, c.CountedAfter);
    }
}
