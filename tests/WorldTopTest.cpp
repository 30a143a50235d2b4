// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>

#include <string>
#include <tuple>

#include "core/AnsiText.h"
#include "core/GameState.h"
#include "core/TextTable.h"
#include "media/GifAnimator.h"
#include "media/QuizButton.h"
#include "online/FormServerInfo.h"
#include "online/FormServerRead.h"
#include "online/FormServerWrite.h"
#include "online/HttpClient.h"
#include "shell/MainWindow.h"
#include "tests/ClubFixture.h"
#include "tests/TestClubServer.h"
#include "tests/TestSupport.h"
#include "tests/WindowFixture.h"

using namespace vexil;

namespace {

constexpr char TopAnswer[] = "$1 5 95 Ann 1-001 Moscow M 4.2 # #*"
                             "$2 6 90 Bob 6-054 Harare W 4.2 # #*"
                             "$3 7 85 Cid 9-999 Oslo M 4.2 # #*";

// A club whose records script answers the three reads of the view differently.
struct RecordsClub : test::ClubFixture {
    TZuMUser member;

    RecordsClub()
    {
        server.AnswerWhenBodyHas("/records", "rgid=", "$17");
        server.AnswerWhenBodyHas("/records", "nick=", "$4 9 96 x 1-001 x M 4.2 # #*$12 9 91 x 1-001 x M 4.2 # #*");
        server.Answer("/records", TopAnswer);
        state.LangIndex = 1;
        member.Nick = "Member";
        member.City = "Kazan";
    }
    std::string LastBody() const { return server.Requests().back().Body; }
};

} // namespace

TEST(PassportDialog, ShowsThePassportAndKeepsOnlyUsableTexts)
{
    GameState state;
    state.SoundOn = false;
    state.LangIndex = 1;
    state.PassportCountry = "6-054";
    state.PassportSex = 'W';
    TFormServerInfo passport(state);
    passport.show();
    EXPECT_EQ(passport.Edit1->text(), QStringLiteral("Incognito"));
    EXPECT_EQ(passport.Edit2->text(), QStringLiteral("Moscow"));
    EXPECT_EQ(passport.NickLamp(), 3);
    EXPECT_EQ(passport.CityLamp(), 3);
    EXPECT_TRUE(passport.Button1->isEnabled());
    EXPECT_EQ(passport.ComboBox1->currentIndex(), 5);
    EXPECT_EQ(passport.ComboBox2->count(), 55);
    EXPECT_EQ(passport.ComboBox2->currentText(), QStringLiteral("Zimbabwe"));
    EXPECT_EQ(passport.ComboBox3->currentIndex(), 1);
    EXPECT_EQ(passport.windowTitle(), QStringLiteral("Паспорт"));

    // A space or "#" typed into either field is not taken; a letter is.
    passport.Edit2->setFocus();
    QTest::keyClicks(passport.Edit2, QStringLiteral(" #x"));
    EXPECT_EQ(passport.Edit2->text(), QStringLiteral("Moscowx"));
    EXPECT_EQ(state.PassportCity, "Moscowx");

    // A Cyrillic nick is usable (yellow) and taken over at once.
    passport.Edit1->setText(QStringLiteral("Вася"));
    EXPECT_EQ(passport.NickLamp(), 2);
    EXPECT_EQ(state.PassportNick, ToAnsi(QStringLiteral("Вася")));

    // A one-letter nick is not: red lamp, no Ok, the passport keeps the last usable nick, and
    // the dialog cannot be left.
    passport.Edit1->setText(QStringLiteral("X"));
    EXPECT_EQ(passport.NickLamp(), 1);
    EXPECT_FALSE(passport.Button1->isEnabled());
    EXPECT_FALSE(passport.PassportValid());
    EXPECT_EQ(state.PassportNick, ToAnsi(QStringLiteral("Вася")));
    passport.reject();
    EXPECT_TRUE(passport.isVisible());
    passport.close();
    EXPECT_TRUE(passport.isVisible());
    passport.Edit1->setText(QStringLiteral("Vasya"));
    EXPECT_EQ(state.PassportNick, "Vasya");

    // Another continent starts at its unknown country; a country and the sex are taken over.
    passport.ComboBox1->setCurrentIndex(3);
    EXPECT_EQ(state.PassportCountry, "4-000");
    EXPECT_EQ(passport.ComboBox2->count(), 15);
    EXPECT_EQ(passport.ComboBox2->currentIndex(), 0);
    passport.ComboBox2->setCurrentIndex(14);
    EXPECT_EQ(state.PassportCountry, "4-014");
    passport.ComboBox3->setCurrentIndex(0);
    EXPECT_EQ(state.PassportSex, 'M');

    QTest::mouseClick(passport.Button1, Qt::LeftButton);
    EXPECT_FALSE(passport.isVisible());
}

// What a key could not type, a paste (keys or context menu) does not bring in either.
TEST(PassportDialog, PastedTextMeetsTheRuleOfTypedText)
{
    const std::tuple<bool, const char *, const char *> cases[] = {
        {true, "Big Boss!", "BigBoss!"},
        {true, "Вася#1", "Вася1"},
        {false, "New York\n", "NewYork"},
        {false, "São_Paulo", "So_Paulo"},
    };
    GameState state;
    state.SoundOn = false;
    TFormServerInfo passport(state);
    passport.show();
    QClipboard *clipboard = QGuiApplication::clipboard();
    for (const auto &[nick, pasted, kept] : cases) {
        QLineEdit *edit = nick ? passport.Edit1 : passport.Edit2;
        for (const bool byKeys : {true, false}) {
            SCOPED_TRACE(std::string(byKeys ? "Ctrl+V " : "context menu ") + pasted);
            edit->clear();
            edit->setFocus();
            clipboard->setText(QString::fromUtf8(pasted));
            if (byKeys)
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            else
                edit->paste();
            EXPECT_EQ(edit->text(), QString::fromUtf8(kept));
        }
    }
    EXPECT_EQ(state.PassportCity, "So_Paulo");
}

TEST(WorldTopView, DrawsEachTabFromItsTable)
{
    RecordsClub club;
    TFormServerRead view(club.state, club.http, club.Records(), club.member);
    int passportShown = 0;
    view.EditPassport = [&] { ++passportShown; };
    view.show();

    // Tab 1: three entries of three blocks, with flag and city; the count; the own entries.
    ASSERT_EQ(view.TopRows.size(), 3);
    EXPECT_EQ(view.TopRows[0], QStringLiteral("1.|Ann|Moscow|95"));
    EXPECT_EQ(view.TopRows[2], QStringLiteral("3.|Cid|Oslo|85")) << "an unreadable country draws no flag, nothing else";
    EXPECT_EQ(view.CountLine, QStringLiteral("Всего игр: 17"));
    EXPECT_EQ(view.OwnRows, (QStringList{QStringLiteral("4.|Incognito|Moscow|96"), QStringLiteral("12.|Incognito|Moscow|91")}));
    EXPECT_NE(club.LastBody().find("gid=48&nick=Incognito&city=Moscow"), std::string::npos);

    // The selected tab's icon does nothing; the mobile one asks with the city "Moscow" and
    // draws no city.
    club.state.PassportCity = "Oslo";
    const size_t before = club.server.Requests().size();
    view.TablePressed(QPoint(250, 20));
    EXPECT_EQ(club.server.Requests().size(), before);
    view.TablePressed(QPoint(320, 20));
    EXPECT_EQ(club.state.WorldTopTab, 2);
    EXPECT_NE(club.LastBody().find("gid=148&nick=Incognito&city=Moscow"), std::string::npos);
    EXPECT_EQ(view.TopRows[1], QStringLiteral("2.|Bob||90"));
    EXPECT_EQ(view.OwnRows[0], QStringLiteral("4.|Incognito||96"));

    // The club tab asks for the member's entries and names the window after the first of them.
    view.TablePressed(QPoint(400, 20));
    EXPECT_EQ(club.state.WorldTopTab, 3);
    EXPECT_NE(club.LastBody().find("gid=348&nick=Member&city=Kazan"), std::string::npos);
    EXPECT_EQ(view.TopRows[1], QStringLiteral("2.|Bob|Harare, 6-054|90"));
    EXPECT_EQ(view.windowTitle(), QStringLiteral("x"));

    // Refresh hides its button until the next tick; the passport button redraws afterwards.
    QTest::mouseClick(view.Button2, Qt::LeftButton);
    EXPECT_FALSE(view.Button2->isVisible());
    EXPECT_EQ(view.Timer1.interval(), 10000);
    view.Timer1.start(5); // the tick, sooner
    QTRY_VERIFY(view.Button2->isVisible());
    const size_t beforePassport = club.server.Requests().size();
    QTest::mouseClick(view.Button3, Qt::LeftButton);
    EXPECT_EQ(passportShown, 1);
    EXPECT_EQ(club.server.Requests().size(), beforePassport + 3);
}

TEST(WorldTopView, AFailedReadSaysNoConnect)
{
    GameState state;
    state.SoundOn = false;
    state.LangIndex = 1;
    HttpClient http;
    TZuMUser member;
    // Nothing listens on the discard port.
    TFormServerRead view(state, http, QStringLiteral("http://127.0.0.1:9/records"), member);
    view.show();
    EXPECT_EQ(view.TopRows, QStringList{QStringLiteral("No Connect")});
    EXPECT_EQ(view.OwnRows, QStringList{QStringLiteral("No Connect")});
    EXPECT_TRUE(view.CountLine.isEmpty());
}

TEST(WorldTopSend, SendsOnceAndShowsThePlace)
{
    RecordsClub club;
    test::TestClubServer sendTo;
    sendTo.Answer("/records", "$7");
    club.state.PassportNick = "Vasya";
    club.state.WorldTopScore = 93;
    club.state.WorldTopPlace = -1;
    TFormServerWrite offer(club.state, club.http, sendTo.Address("/records"));
    int passportShown = 0;
    offer.EditPassport = [&] { ++passportShown; };
    offer.show();
    QTest::qWait(20);
    EXPECT_EQ(passportShown, 0) << "only \"Incognito\" is asked for a passport by itself";
    EXPECT_TRUE(offer.Button1->isEnabled());
    EXPECT_EQ(offer.CardLines, (QStringList{QStringLiteral("Ник:"), QStringLiteral("Vasya"),
                                            QStringLiteral("Страна & Город"), QStringLiteral("Moscow"),
                                            QStringLiteral("Ваш счёт:"), QStringLiteral("93")}));

    QTest::mouseClick(offer.Button1, Qt::LeftButton);
    EXPECT_NE(sendTo.Requests().back().Body.find("gid=48&nick=Vasya&city=Moscow&country=1-001&score=93&R7=M&R8=4.2&R9=#&R10=#*"),
              std::string::npos);
    EXPECT_EQ(club.state.WorldTopPlace, 7);
    EXPECT_TRUE(offer.WorldTopSent());
    EXPECT_FALSE(offer.Button1->isEnabled());
    EXPECT_EQ(offer.CardLines.mid(6), (QStringList{QStringLiteral("Ваше место:"), QStringLiteral("7")}));
    // A passport change afterwards does not offer the send again.
    QTest::mouseClick(offer.Button2, Qt::LeftButton);
    EXPECT_EQ(passportShown, 1);
    EXPECT_FALSE(offer.Button1->isEnabled());
    // No key closes the offer.
    QTest::keyClick(&offer, Qt::Key_Escape);
    EXPECT_TRUE(offer.isVisible());
}

TEST(WorldTopSend, IncognitoIsAskedFirstACyrillicNickCannotSendAndAFailureIsTold)
{
    test::Boxes().Shown.clear();
    GameState state;
    state.SoundOn = false;
    state.LangIndex = 1;
    state.WorldTopScore = 91;
    state.WorldTopPlace = -1;
    HttpClient http;
    TFormServerWrite offer(state, http, QStringLiteral("http://127.0.0.1:9/records"));
    int passportShown = 0;
    offer.EditPassport = [&] {
        ++passportShown;
        state.PassportNick = ToAnsi(QStringLiteral("Вася"));
    };
    offer.show();
    QTRY_COMPARE(passportShown, 1);
    EXPECT_EQ(offer.CardLines.value(1), QStringLiteral("Вася"));
    EXPECT_FALSE(offer.Button1->isEnabled()) << "a Cyrillic nick is not sent";
    EXPECT_TRUE(offer.CardLines.contains(Text(TextId::TheWorldTopTenTakesLatinNicksOnly, 1)))
        << "and the card says why: " << offer.CardLines.join(u'|').toStdString();
    EXPECT_EQ(offer.Button1->toolTip(), Text(TextId::TheWorldTopTenTakesLatinNicksOnly, 1));

    state.PassportNick = "Vasya";
    offer.Button1Click();
    EXPECT_EQ(test::Boxes().Shown, QStringList{QStringLiteral("info: Не удалось записать результат игры!")});
    EXPECT_FALSE(offer.WorldTopSent());
    EXPECT_EQ(state.WorldTopPlace, -1);
}

// The world Top Ten of the game's window over a club that sends a byte a second: the main window
// goes on painting while the view asks, Esc gives the asking up, and the view then shows
// "No Connect" at once instead of after three full requests.
TEST(WorldTopView, EscGivesUpASlowClubAndTheViewSaysNoConnect)
{
    test::TricklingServer trickle;
    test::WindowFixture f;
    ASSERT_TRUE(f.ReachMenu());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.form->ClubStartupRunning(); }, 10000));
    f.form->Config.WorldTopAvailable = true;
    f.form->Config.ServerPath = trickle.Address("/records");
    int menuPaints = 0;
    test::EventWatch watch(f.form->RxGIFAnClock, [&](QEvent *event) {
        if (event->type() == QEvent::Paint)
            ++menuPaints;
    });
    QStringList seen;
    int paintsWhileAsking = -1;
    QTimer player;
    QElapsedTimer clock;
    QObject::connect(&player, &QTimer::timeout, [&] {
        auto *view = qobject_cast<TFormServerRead *>(QApplication::activeModalWidget());
        if (view && view->isVisible()) {
            seen = view->TopRows + QStringList{view->CountLine} + view->OwnRows;
            view->close();
        } else if (paintsWhileAsking < 0 && clock.elapsed() > 800) {
            paintsWhileAsking = menuPaints;
            QTest::keyClick(f.form.get(), Qt::Key_Escape);
        }
    });
    clock.start();
    player.start(20);
    f.form->ImWTClick();
    player.stop();
    EXPECT_GE(paintsWhileAsking, 2) << "the menu stood still while the club was asked";
    EXPECT_LT(clock.elapsed(), 5000) << "Esc did not end the asking";
    EXPECT_EQ(seen, (QStringList{QStringLiteral("No Connect"), QString(), QStringLiteral("No Connect")}))
        << "the view shows No Connect and no count";
    EXPECT_TRUE(f.state.MenuActive);
}
