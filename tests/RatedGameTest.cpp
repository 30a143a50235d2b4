// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/AnsiText.h"
#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "core/TextTable.h"
#include "media/MessageBoxes.h"
#include "media/QuizButton.h"
#include "online/AccountPage.h"
#include "online/ClubUser.h"
#include "online/FormAcc1.h"
#include "play/FormEndGame.h"
#include "play/PuzzleScreen.h"
#include "play/RatedGame.h"
#include "tests/TestClubServer.h"
#include "tests/WindowFixture.h"

using namespace vexil;
using vexil::test::Boxes;

TEST(RatedGame, TheRatingIsTheMeanScorePlusTheCyclesStarted)
{
    TZuMGame game;
    StartOfCycleUpdate(game);
    EXPECT_EQ(game.Kon, 1);
    EXPECT_DOUBLE_EQ(game.Rating, 1.0);
    EndOfCycleUpdate(game, 80);
    EXPECT_DOUBLE_EQ(game.Rating, 81.0);
    StartOfCycleUpdate(game);
    EXPECT_EQ(game.Kon, 2);
    EXPECT_DOUBLE_EQ(game.Rating, 42.0);
    EndOfCycleUpdate(game, 90);
    EXPECT_DOUBLE_EQ(game.Rating, 87.0) << "mean 85 plus 2 cycles";

    TZuMGame never;
    EndOfCycleUpdate(never, 50);
    EXPECT_DOUBLE_EQ(never.Rating, 0.0) << "no cycle started: nothing to end, no division by zero";

    const std::pair<qint32, qint32> bonuses[] = {{1, 25}, {2, 10}, {7, 10}, {10, 10}, {11, 0}, {0, 0}, {-1, 0}};
    for (const auto &[place, bonus] : bonuses)
        EXPECT_EQ(ClubBonusForPlace(place), bonus) << place;
    // The nick filled to 20, four spaces, the puzzle in 3, four spaces, the score in 8.
    EXPECT_EQ(ClubMemberLine("Ann", 15, 9), "Ann" + QByteArray(17, ' ') + "    " + " 15" + "    " + "       9");
}

namespace {

// A signed-in member on the menu, with a club whose account script keeps his game record.
struct RatedFixture : test::WindowFixture {
    test::TestClubServer server;

    explicit RatedFixture(const char *record)
    {
        server.AnswerWhenBodyHas("/account", "vexumkonl=", "ok");          // the record written
        server.AnswerWhenBodyHas("/account", "vexumrating=", "$7");        // the rating's place
        server.AnswerWhenBodyHas("/account", "vexumkon=", "$Ann Kazan 1-001 W 150,5$");
        server.AnswerWhenBodyHas("/account", "vexumbest=", record);        // the record read
        server.Answer("/account", "ok$Kazan Russia 1-001 W ann@example.org 01.02.2020 a b c 70 0 0$");
    }
    bool SignedInOnTheMenu()
    {
        if (!ReachMenu())
            return false;
        form->Config.AccountPath = EncodeText(server.Address("/account").toUtf8(), AccountKey);
        form->Account.User.Nick = "Ann";
        form->Account.User.Pw = "pw12";
        form->Account.User.City = "Kazan";
        form->Account.User.Country1 = "Russia";
        form->Account.User.Sex = 'W';
        state.ClubState = ClubSignedIn;
        form->BuildMenu();
        return true;
    }
    // The account dialog answered by ticking "Play global rating".
    void ChooseRatedPlay()
    {
        form->ShowAccountDialog = [](TFAcc1 &account) {
            account.show();
            account.CheckBox2->setChecked(true);
            account.accept();
        };
    }
    std::string WrittenRecord() const
    {
        std::string last;
        for (const test::RecordedRequest &r : server.Requests())
            if (r.Body.find("vexumkonl=") != std::string::npos)
                last = r.Body;
        return last;
    }
    void Type(const QString &text)
    {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, form.get(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // Answers every puzzle from the current one up to `last` (a checkpoint), right each time.
    void PlayTo(int last)
    {
        for (int kon = state.KonNo; kon <= last; ++kon) {
            Type(FromAnsi(state.CurAnswer));
            if (kon < last)
                QTest::mouseClick(form->PuzzleScreen->ButtonN, Qt::LeftButton);
        }
    }
    // "Exit" at the end of a cycle; the lines of the end scroll, which is closed (none: not shown).
    QStringList ExitThroughTheEndScroll()
    {
        QStringList shown;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (form->FormEndGame->isVisible()) {
                shown = form->FormEndGame->Lines();
                form->FormEndGame->accept();
            }
        });
        answer.start(5);
        QTest::mouseClick(form->PuzzleScreen->Button8, Qt::LeftButton);
        return shown;
    }
};

} // namespace

TEST(RatedGame, AMemberContinuesFromTheClubRecordAndExitSavesTheProgressThere)
{
    RatedFixture f("$3 90 150,5 2 15 9 0 #");
    ASSERT_TRUE(f.SignedInOnTheMenu());
    EXPECT_EQ(f.form->Button5->text(), FromAnsi(ClubMemberLine("Ann", 15, 9)));
    EXPECT_EQ(f.form->Button5->ColorSB(), TColorSB::DBlue);

    f.ChooseRatedPlay();
    QTest::mouseClick(f.form->Button5, Qt::LeftButton);
    ASSERT_TRUE(f.state.GameActive);
    EXPECT_EQ(f.state.ClubState, ClubRatedGame);
    EXPECT_TRUE(f.state.RatedGameRunning);
    EXPECT_EQ(f.state.KonNo, 16) << "puzzle 16 after 15 saved";
    EXPECT_EQ(f.state.Score, 9);
    // The start keeps the cycle (KonL was not 0), and the club keeps its last checkpoint: a
    // game that ends without saving loses only what came after it.
    EXPECT_EQ(f.WrittenRecord(), "") << "the start of a cycle under way writes nothing";

    f.PlayTo(20);
    ASSERT_EQ(f.state.Score, 14);
    QTest::mouseClick(f.form->PuzzleScreen->Button8, Qt::LeftButton);
    EXPECT_NE(f.WrittenRecord().find("vexumkonl=20&vexumscore=14"), std::string::npos) << f.WrittenRecord();
    EXPECT_EQ(f.state.ClubState, ClubSignedIn);
    EXPECT_FALSE(f.state.RatedGameRunning);
    EXPECT_TRUE(f.state.MenuActive);
}

TEST(RatedGame, ANewCycleStartsWithTheRatingRecomputedAndARefusedStartSignsOut)
{
    {
        RatedFixture f("$1 81 81 1 0 0 0 #");
        ASSERT_TRUE(f.SignedInOnTheMenu());
        f.ChooseRatedPlay();
        QTest::mouseClick(f.form->Button5, Qt::LeftButton);
        ASSERT_TRUE(f.state.GameActive);
        EXPECT_EQ(f.state.KonNo, 1);
        EXPECT_EQ(f.state.Score, 0);
        EXPECT_NE(f.WrittenRecord().find("vexumkon=2&vexumbest=81&vexumrating=42"), std::string::npos)
            << f.WrittenRecord();
    }
    {
        RatedFixture f("$1 81 81 1 0 0 0 #");
        ASSERT_TRUE(f.SignedInOnTheMenu());
        // The club cannot be reached when the rated game would start.
        f.form->Config.AccountPath = EncodeText("http://127.0.0.1:9/account", AccountKey);
        f.ChooseRatedPlay();
        bool noticeShown = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                noticeShown = true;
                modal->close();
            }
        });
        poll.start(5);
        QTest::mouseClick(f.form->Button5, Qt::LeftButton);
        poll.stop();
        EXPECT_TRUE(noticeShown) << "\"Could not connect to server!\"";
        EXPECT_EQ(f.state.ClubState, ClubLocal);
        EXPECT_FALSE(f.state.GameActive);
        EXPECT_TRUE(f.state.MenuActive);
    }
}

TEST(RatedGame, AFinishedRatedCycleEntersTheClubWorldRatingAndEarnsItsBonus)
{
    RatedFixture f("$4 90 150,5 3 95 93 0 #");
    f.server.AnswerWhenBodyHas("/account", "labelzumsave=", "ok");
    f.server.AnswerWhenBodyHas("/account", "labelzumread=", "$125");
    f.server.Answer("/records", "$1");
    ASSERT_TRUE(f.SignedInOnTheMenu());
    f.form->Config.ServerPath = f.server.Address("/records");
    f.ChooseRatedPlay();
    QTest::mouseClick(f.form->Button5, Qt::LeftButton);
    ASSERT_EQ(f.state.KonNo, 96);
    f.PlayTo(100);
    ASSERT_EQ(f.state.Score, 98);
    const QStringList shown = f.ExitThroughTheEndScroll();

    // The record: the cycle ended (progress cleared, one more session, a new best).
    EXPECT_NE(f.WrittenRecord().find("vexumbest=98&"), std::string::npos) << f.WrittenRecord();
    EXPECT_NE(f.WrittenRecord().find("vexumses=4&vexumkonl=0&vexumscore=0"), std::string::npos) << f.WrittenRecord();
    // The club's world rating, its first place and 25 ZuMs.
    bool posted = false;
    for (const test::RecordedRequest &r : f.server.Requests())
        posted |= r.Path == "/records" && r.Body.find("gid=348&nick=Ann&city=Kazan&country=Russia&score=98&R7=W") != std::string::npos;
    EXPECT_TRUE(posted);
    EXPECT_EQ(f.state.ResultPlace, 1);
    EXPECT_EQ(f.state.ClubBonus, 25);
    EXPECT_EQ(f.form->Account.User.R04, 125);
    EXPECT_FALSE(shown.isEmpty()) << "the end-of-game scroll";
    EXPECT_EQ(f.state.ClubState, ClubSignedIn);
}

TEST(RatedGame, ProgressIsWrittenOnlyWhereTheClubHasNotGotItYet)
{
    TZuMGame club;
    club.Kon = 4;
    club.Best = 90;
    club.Rating = 150.5;
    club.Sessions = 3;
    club.KonL = 90;
    club.Score = 88;
    struct Case {
        const char *what;
        TKeptProgress progress;
        std::optional<std::pair<qint32, qint32>> konLAndScore; // nothing: no write
    };
    const Case cases[] = {
        {"the next checkpoint", {"Ann", 4, 3, 95, 93}, std::pair(95, 93)},
        {"a checkpoint the club has", {"Ann", 4, 3, 90, 88}, std::nullopt},
        {"an older checkpoint", {"Ann", 4, 3, 85, 84}, std::nullopt},
        {"a checkpoint of an earlier cycle", {"Ann", 3, 2, 95, 93}, std::nullopt},
        {"a checkpoint before an end the club saw", {"Ann", 4, 2, 95, 93}, std::nullopt},
        {"the cycle's end", {"Ann", 4, 3, 100, 97}, std::pair(0, 0)},
        {"the end of an earlier cycle", {"Ann", 3, 2, 100, 97}, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<TZuMGame> next = RecordWithProgress(club, c.progress);
        ASSERT_EQ(next.has_value(), c.konLAndScore.has_value()) << c.what;
        if (!next)
            continue;
        EXPECT_EQ(std::pair(next->KonL, next->Score), *c.konLAndScore) << c.what;
        EXPECT_EQ(next->Kon, 4) << c.what;
        const bool end = c.progress.KonL == KonCount;
        EXPECT_EQ(next->Sessions, end ? 4 : 3) << c.what;
        EXPECT_EQ(next->Best, end ? 97 : 90) << c.what;
        TZuMGame ended = club;
        EndOfCycleUpdate(ended, 97);
        EXPECT_DOUBLE_EQ(next->Rating, end ? ended.Rating : club.Rating) << c.what;
    }
}

// The club cannot be reached when a rated game saves at a checkpoint or at its end, and the
// player answers "No" to trying again: the progress waits on this computer, the club's record is
// not touched, and the next start sends it before anything else, with the rated result of an
// ended cycle.
TEST(RatedGame, ProgressTheClubCouldNotTakeIsKeptHereAndSentAtTheNextStart)
{
    struct Case {
        const char *what;
        const char *record;
        int from, to, score;
        const char *sent; // what the next start writes first
    };
    const Case cases[] = {
        {"a checkpoint", "$3 90 150,5 2 5 4 0 #", 6, 10, 9, "vexumkon=3&vexumbest=90&vexumrating=150.5&vexumses=2&vexumkonl=10&vexumscore=9"},
        {"the cycle's end", "$4 90 150,5 3 95 93 0 #", 96, 100, 98, "vexumkon=4&vexumbest=98&"},
    };
    for (const Case &c : cases) {
        RatedFixture f(c.record);
        f.server.AnswerWhenBodyHas("/account", "labelzumsave=", "ok");
        f.server.AnswerWhenBodyHas("/account", "labelzumread=", "$125");
        f.server.Answer("/records", "$3");
        ASSERT_TRUE(f.SignedInOnTheMenu()) << c.what;
        f.form->Config.ServerPath = f.server.Address("/records");
        f.state.ClubUserFile = f.dir.filePath(QStringLiteral("ZuMUser.zum"));
        const QString kept = KeptProgressPath(f.state.ClubUserFile, GameId);
        f.ChooseRatedPlay();
        QTest::mouseClick(f.form->Button5, Qt::LeftButton);
        ASSERT_EQ(f.state.KonNo, c.from) << c.what;
        f.PlayTo(c.to);
        ASSERT_EQ(f.state.Score, c.score) << c.what;

        // The club goes away; "Repeat?" (Yes by default) is answered "No".
        const QByteArray club = f.form->Config.AccountPath;
        f.form->Config.AccountPath = EncodeText("http://127.0.0.1:9/account", AccountKey);
        f.form->Config.ServerPath = QStringLiteral("http://127.0.0.1:9/records");
        Boxes().Answers = {false};
        QTest::mouseClick(f.form->PuzzleScreen->Button8, Qt::LeftButton);
        EXPECT_TRUE(Boxes().Shown.join(u'\n').contains(QStringLiteral("question: (yes first) ")))
            << c.what << ": " << Boxes().Shown.join(u'\n').toStdString();
        EXPECT_TRUE(Boxes().Shown.contains(QStringLiteral("info: ") + Text(TextId::TheProgressIsKeptOnThisComputer, 1)))
            << c.what << ": " << Boxes().Shown.join(u'\n').toStdString();
        EXPECT_EQ(ReadKeptProgress(kept), (TKeptProgress{"Ann", c.record[1] - '0', c.record[1] - '1', c.to, c.score}))
            << c.what;
        EXPECT_EQ(f.WrittenRecord(), "") << c.what << ": nothing reached the club";
        EXPECT_TRUE(f.state.MenuActive) << c.what;

        // The club is back: the next rated start sends the kept progress first.
        f.form->Config.AccountPath = club;
        f.form->Config.ServerPath = f.server.Address("/records");
        f.server.ClearRequests();
        f.ChooseRatedPlay();
        QTest::mouseClick(f.form->Button5, Qt::LeftButton);
        std::string first;
        bool rated = false;
        for (const test::RecordedRequest &r : f.server.Requests()) {
            if (first.empty() && r.Body.find("vexumkonl=") != std::string::npos)
                first = r.Body;
            rated |= r.Path == "/records" && r.Body.find("gid=348&") != std::string::npos
                  && r.Body.find("&score=98&") != std::string::npos;
        }
        EXPECT_NE(first.find(c.sent), std::string::npos) << c.what << ": " << first;
        EXPECT_EQ(rated, c.to == KonCount) << c.what << ": the rated result goes with the end";
        EXPECT_FALSE(QFile::exists(kept)) << c.what;
    }
}

// Trying a club write again is the answer that loses nothing, so it is the one a key press gives.
TEST(RatedGame, TheRetryQuestionHasYesAsItsDefault)
{
    SetMessageBoxes(nullptr); // the game's own boxes
    QMessageBox::StandardButton fallback = QMessageBox::NoButton;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            fallback = box->standardButton(box->defaultButton());
            box->defaultButton()->click();
        }
    });
    look.start(5);
    const bool retry = MessageBoxes().ConfirmRetry(nullptr, QStringLiteral("Could not connect to server!\nRepeat?"));
    look.stop();
    SetMessageBoxes(std::shared_ptr<TMessageBoxes>(&Boxes(), [](TMessageBoxes *) {}));
    EXPECT_EQ(fallback, QMessageBox::Yes);
    EXPECT_TRUE(retry);
}

// A rated cycle below the world rating's least score ends as a local game does: the end scroll
// with the score, and with the new club rating.
TEST(RatedGame, ARatedCycleBelowNinetyShowsItsScoreAndTheNewRating)
{
    RatedFixture f("$4 90 150,5 3 95 60 0 #");
    f.server.Answer("/records", "$3");
    ASSERT_TRUE(f.SignedInOnTheMenu());
    f.form->Config.ServerPath = f.server.Address("/records");
    f.ChooseRatedPlay();
    QTest::mouseClick(f.form->Button5, Qt::LeftButton);
    ASSERT_EQ(f.state.KonNo, 96);
    f.PlayTo(100);
    ASSERT_EQ(f.state.Score, 65);
    const QStringList shown = f.ExitThroughTheEndScroll();
    TZuMGame ended;
    ended.Kon = 4;
    ended.Rating = 150.5;
    EndOfCycleUpdate(ended, 65);
    ASSERT_FALSE(shown.isEmpty()) << "no end scroll";
    EXPECT_TRUE(shown.join(u'|').contains(QStringLiteral("65"))) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(Text(TextId::Rating, f.state) + QStringLiteral(": ")
                               + QString::number(ShownRating(ended.Rating))))
        << shown.join(u'|').toStdString();
    for (const test::RecordedRequest &r : f.server.Requests())
        EXPECT_EQ(r.Body.find("gid=348&"), std::string::npos) << "below 90: nothing for the world rating";
}
