// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLineEdit>
#include <QTest>

#include "core/AnsiText.h"
#include "core/GameState.h"
#include "core/TextTable.h"
#include "media/QuizButton.h"
#include "online/FormChat.h"
#include "online/HttpClient.h"
#include "tests/ClubFixture.h"
#include "tests/TestClubServer.h"
#include "tests/TestSupport.h"

using namespace vexil;

namespace {

// Runs the chat window against a local club server with canned answers and checks what it shows,
// what it posts and what it tells the user. Reading and posting go to the same script, so the
// tests tell a post by the "nick=" in its body. Answers are set before the window is shown,
// because showing it reads the chat. Message boxes are collected in test::Boxes(), which outlives
// a single test and has to be emptied before its contents are checked. The canned answer here has
// the newest message first, the reverse of the order in the window.
constexpr char ThreeMessages[] = "$3 1 12 Ann 1-001 Kazan W 4.2 12:00:01_01.02.2026_Vexil Hello_all*"
                                 "$2 1 11 Bob 6-054 Harare M 4.2 11:00:00_01.02.2026_Vexil Hi*"
                                 "$1 1 10 Cid #### Oslo M 4.2 10:00:00_01.02.2026_Vexil First_one*";

struct ChatClub : test::ClubFixture {
    ChatClub()
    {
        // The expected texts are the Russian ones, so the language must be set before a window is
        // built on this state.
        state.LangIndex = 1;
        test::Boxes().Shown.clear();
    }
};

} // namespace

TEST(Chat, MessagesAreSentAsSingleWordsAndStampedWithoutSpaces)
{
    // An answer is split at spaces, so a message has to travel as one word. Its spaces become
    // underscores, and the window turns them back when it shows a row.
    EXPECT_EQ(TFormChat::MessageToSend(QStringLiteral("Привет, мир!")), ToAnsi(QStringLiteral("Привет,_мир!")));
    EXPECT_EQ(TFormChat::MessageToSend(QStringLiteral("a;b\"c_d")), "a_b_c_d");
    // A character the ANSI code page lacks becomes one underscore, so two characters give two.
    EXPECT_EQ(TFormChat::MessageToSend(QStringLiteral("日本")), "__");
    const QByteArray stamp = TFormChat::TimeStamp(QDateTime(QDate(2026, 12, 15), QTime(9, 5, 7)));
    EXPECT_EQ(stamp, ToAnsi(QStringLiteral("09:05:07_15_дек_2026_Vexil"))) << "Russian, whatever the locale";
}

TEST(Chat, ShowsTheLatestMessagesNewestAtTheBottom)
{
    ChatClub club;
    club.server.Answer("/records", ThreeMessages);
    TFormChat chat(club.state, club.http, club.Records());
    chat.show();
    ASSERT_EQ(chat.Rows.size(), 3);
    // A row is put together from an entry's words 3, 6, 9, 8, 4 and 10: message number, city, time
    // stamp, version, nick and text. For the last canned entry these are 10, Oslo, the stamp, 4.2,
    // Cid and First_one.
    EXPECT_EQ(chat.Rows[0], QStringLiteral("10. Oslo : 10:00:00 01.02.2026 Vexil 4.2 : Cid | First one"));
    EXPECT_EQ(chat.Rows[2], QStringLiteral("12. Kazan : 12:00:01 01.02.2026 Vexil 4.2 : Ann | Hello all"));
    EXPECT_EQ(chat.windowTitle(), QStringLiteral("ZuM Games Chat"));
    EXPECT_EQ(chat.Button1->text(), QStringLiteral("Закрыть"));
    // The chat is read from the records script as the table with id 100.
    EXPECT_NE(club.server.Requests().back().Body.find("gid=100"), std::string::npos);
    // The passport defaults can chat; a one-letter city cannot.
    EXPECT_TRUE(chat.Edit1->isEnabled());
    // The state is changed behind the open window, so the check is run by hand to apply it.
    club.state.PassportCity = "M";
    chat.CheckPassport();
    EXPECT_FALSE(chat.Edit1->isEnabled());
    EXPECT_EQ(chat.Edit1->placeholderText(), QStringLiteral("Чтобы писать в чат, заполните паспорт."));
}

TEST(Chat, AnUnreachableChatSaysNoConnect)
{
    GameState state;
    HttpClient http;
    TFormChat chat(state, http, QStringLiteral("http://127.0.0.1:9/records"));
    chat.show();
    // The failed read takes the place of the message list as a single row; it is not an empty
    // chat, which has no rows.
    EXPECT_EQ(chat.Rows, QStringList{QStringLiteral("No Connect")});
}

TEST(Chat, EnterSendsOnceAndTheFieldWaitsForTheNextTick)
{
    ChatClub club;
    // A post is answered with a number, which counts as taken; the reads get the empty chat set on
    // the next line.
    club.server.AnswerWhenBodyHas("/records", "nick=", "$5");
    club.server.Answer("/records", ""); // an empty chat
    TFormChat chat(club.state, club.http, club.Records());
    chat.show();
    EXPECT_TRUE(chat.Rows.isEmpty());
    chat.Edit1->setFocus();
    QTest::keyClicks(chat.Edit1, QString(81, QLatin1Char('x')));
    EXPECT_EQ(chat.Edit1->text().size(), 80) << "the 81st character cannot be typed";
    chat.Edit1->setText(QStringLiteral("Привет, мир!"));
    // Drops the read made when the window was shown, so that the post is request 0 below.
    club.server.ClearRequests();
    QTest::keyClick(chat.Edit1, Qt::Key_Return);
    QTest::keyClick(chat.Edit1, Qt::Key_Return);
    const std::vector<test::RecordedRequest> requests = club.server.Requests();
    // The club numbers the messages: the post goes without a read before it, then the chat is
    // read to show it. The second Enter sends nothing.
    ASSERT_EQ(requests.size(), 2u) << "post, read again";
    const std::string post = requests[0].Body;
    // Nick, city and country are the defaults of an untouched state. The comparison stops at R9
    // because the time stamp there depends on the clock; the next check covers only how the stamp
    // ends.
    EXPECT_NE(post.find("gid=100&nick=Incognito&city=Moscow&country=1-001&score=1&R7=M&R8=4.2&R9="), std::string::npos);
    EXPECT_NE(post.find("_Vexil&R10="), std::string::npos);
    EXPECT_TRUE(chat.Edit1->text().isEmpty());
    EXPECT_FALSE(chat.Edit1->isEnabled());
    EXPECT_EQ(chat.Edit1->placeholderText(), QStringLiteral("Следующее сообщение можно отправить через 15 секунд."))
        << "the closed field says when it opens";
    // Restarting the timer with 5 ms spares the test the 15 second wait. QTRY_VERIFY keeps the
    // event loop running until the tick has opened the field.
    chat.Timer1.start(5); // the tick, sooner
    QTRY_VERIFY(chat.Edit1->isEnabled());
    EXPECT_TRUE(chat.Edit1->placeholderText().isEmpty());
    EXPECT_TRUE(test::Boxes().Shown.isEmpty());
}

TEST(Chat, AFailedSendIsToldAndKeepsTheText)
{
    // There is no server here, so the settings ChatClub would make are made by hand, including the
    // emptied list of boxes.
    GameState state;
    state.SoundOn = false;
    state.LangIndex = 1;
    test::Boxes().Shown.clear();
    HttpClient http;
    TFormChat chat(state, http, QStringLiteral("http://127.0.0.1:9/records"));
    chat.show();
    chat.Edit1->setText(QStringLiteral("hello"));
    QTest::mouseClick(chat.Button3, Qt::LeftButton);
    EXPECT_EQ(test::Boxes().Shown, QStringList{QStringLiteral("info: Не удалось отправить сообщение!")});
    EXPECT_EQ(chat.Edit1->text(), QStringLiteral("hello"));
}

// A message the club does not take keeps its text and says why: the club refused it (its pause
// between two messages, its word list or a mute), or the chat cannot carry some characters (then
// nothing is sent at all).
TEST(Chat, AMessageTheClubWillNotTakeKeepsItsTextAndSaysWhy)
{
    struct Case {
        const char *what;
        QString typed;
        const char *postAnswer;
        QString said;
        bool posted;
    };
    // A typed underscore cannot be carried, because the reader's window would show it as a space.
    // The refused characters are listed in the notice, here "_" and "%".
    const Case cases[] = {
        {"refused by the club", QStringLiteral("ещё раз"), "error",
         Text(TextId::TheClubDidNotTakeTheMessage, 1), true},
        {"characters the chat cannot carry", QStringLiteral("snake_case и 100%"), "$5",
         Text(TextId::TheChatCannotCarryTheseCharacters, 1) + QStringLiteral(" _ %"), false},
    };
    for (const Case &c : cases) {
        // A new club for each case, so neither its canned answers nor the state of the field
        // carries over to the next one.
        ChatClub club;
        club.state.LangIndex = 1;
        club.server.AnswerWhenBodyHas("/records", "nick=", c.postAnswer);
        club.server.Answer("/records", "");
        TFormChat chat(club.state, club.http, club.Records());
        chat.show();
        test::Boxes().Shown.clear();
        club.server.ClearRequests();
        chat.Edit1->setText(c.typed);
        QTest::mouseClick(chat.Button3, Qt::LeftButton);
        EXPECT_EQ(test::Boxes().Shown, QStringList{QStringLiteral("info: ") + c.said}) << c.what;
        EXPECT_EQ(chat.Edit1->text(), c.typed) << c.what;
        EXPECT_TRUE(chat.Edit1->isEnabled()) << c.what << ": it may be sent again";
        // Counting requests would not do, since reads go to the same script; a post is recognised
        // by its "nick=" field.
        bool posted = false;
        for (const test::RecordedRequest &r : club.server.Requests())
            posted |= r.Body.find("nick=") != std::string::npos;
        EXPECT_EQ(posted, c.posted) << c.what;
    }
    EXPECT_EQ(TFormChat::UncarriedCharacters(QStringLiteral("Привет, мир! (a-b.c?) @me 42")), QString());
}
