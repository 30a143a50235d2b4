#include <gtest/gtest.h>

#include <QCheckBox>
#include <QTest>

#include "media/QuizButton.h"
#include "online/Cipher.h"
#include "online/CipherKeys.h"
#include "online/FormAcc1.h"
#include "play/FormEndGame.h"
#include "play/RatedGame.h"
#include "shell/AnsiText.h"
#include "tests/TestClubServer.h"
#include "tests/WindowFixture.h"

using namespace vexil;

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
    // The start keeps the cycle (KonL was not 0) and clears the progress on the server.
    EXPECT_NE(f.WrittenRecord().find("vexumkon=3&"), std::string::npos) << f.WrittenRecord();
    EXPECT_NE(f.WrittenRecord().find("vexumkonl=0&vexumscore=0"), std::string::npos) << f.WrittenRecord();

    for (int kon = 16; kon <= 20; ++kon) {
        f.Type(FromAnsi(f.state.CurAnswer));
        if (kon < 20)
            QTest::mouseClick(f.form->ButtonN, Qt::LeftButton);
    }
    ASSERT_EQ(f.state.Score, 14);
    QTest::mouseClick(f.form->Button8, Qt::LeftButton);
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
    f.state.ServerPath = f.server.Address("/records");
    f.ChooseRatedPlay();
    QTest::mouseClick(f.form->Button5, Qt::LeftButton);
    ASSERT_EQ(f.state.KonNo, 96);
    for (int kon = 96; kon <= 100; ++kon) {
        f.Type(FromAnsi(f.state.CurAnswer));
        if (kon < 100)
            QTest::mouseClick(f.form->ButtonN, Qt::LeftButton);
    }
    ASSERT_EQ(f.state.Score, 98);
    QStringList shown;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (f.form->FormEndGame->isVisible()) {
            shown = f.form->FormEndGame->Lines();
            f.form->FormEndGame->accept();
        }
    });
    answer.start(5);
    QTest::mouseClick(f.form->Button8, Qt::LeftButton);
    answer.stop();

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
