// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "core/GameState.h"
#include "core/TextTable.h"
#include "media/ImageControl.h"
#include "media/QuizButton.h"
#include "online/AccountZuMsPage.h"
#include "online/HttpClient.h"
#include "online/ServerConfig.h"
#include "tests/ClubFixture.h"
#include "tests/TestClubServer.h"
#include "tests/TestSupport.h"

#include <climits>
#include <optional>
#include <string>
#include <vector>

using namespace vexil;

namespace {

// The body a balance read posts. The tests use it twice: as the pattern the test server answers
// to, and as the exact text a request must have, so a change to the request's wording has to be
// made here too.
constexpr char ReadAnn[] = "nick=Ann&labelzumread=0";

// A member signed in to a club whose account script is the test server; the page's messages
// are kept instead of shown.
struct ZuMsClub : test::ClubFixture {
    // The message boxes are reached through a function and are not part of the club, so leftovers
    // from an earlier case are cleared here. A test that needs a prepared answer must therefore
    // set it after building the club.
    ZuMsClub()
    {
        state.ClubState = ClubSignedIn;
        data.User.Nick = "Ann";
        // R04 holds the balance: the tests below expect it as the upper limit of the amount box.
        data.User.R04 = 100;
        test::Boxes().Shown.clear();
        test::Boxes().Answers.clear();
    }
};

} // namespace

// The balance shrinks by 4 pixels and moves 2 down with each digit, from 48 at the top 35.
TEST(AccountZuMs, BalanceFontFollowsTheNumberOfDigits)
{
    struct Case {
        qint32 balance;
        TAccountZuMsPage::BalanceLook look;
    };
    // Both sides of each change of length are listed. 12345 has five digits, four more than one,
    // so the height is 48 - 4 * 4 = 32 and the top 35 + 4 * 2 = 43. Zero and negative balances
    // look like a single digit, and from seven digits on the look stays at 24 and 47, even for the
    // ten digits of INT_MAX.
    const std::vector<Case> cases = {
        {INT_MIN, {48, 35}}, {-1, {48, 35}},     {0, {48, 35}},        {9, {48, 35}},
        {10, {44, 37}},      {99, {44, 37}},     {100, {40, 39}},      {999, {40, 39}},
        {1000, {36, 41}},    {9999, {36, 41}},   {10000, {32, 43}},    {12345, {32, 43}},
        {99999, {32, 43}},   {100000, {28, 45}}, {999999, {28, 45}},   {1000000, {24, 47}},
        {INT_MAX, {24, 47}},
    };
    for (const Case &c : cases) {
        const TAccountZuMsPage::BalanceLook look = TAccountZuMsPage::BalanceLookFor(c.balance);
        EXPECT_EQ(look.Height, c.look.Height) << c.balance;
        EXPECT_EQ(look.Top, c.look.Top) << c.balance;
    }
}

TEST(AccountZuMs, TransferControlsFollowTheSignInTheBalanceAndTheRecipient)
{
    struct Case {
        const char *name;
        int clubState;
        qint32 balance;
        qint32 amount;
        const char *recipient;
        bool boxes;
        bool button;
    };
    // The two boxes need a club state other than signed out and a balance to send from. The button
    // needs these too, and also an amount above zero and a recipient who is neither empty nor the
    // member's own nick, compared with regard to case: "Ann" is refused, "ann" is not.
    const std::vector<Case> cases = {
        {"ready", ClubSignedIn, 100, 30, "Bob", true, true},
        {"in a rated game", ClubRatedGame, 100, 30, "Bob", true, true},
        {"signed out", ClubLocal, 100, 30, "Bob", false, false},
        {"nothing to send", ClubSignedIn, 0, 0, "Bob", false, false},
        {"no amount yet", ClubSignedIn, 100, 0, "Bob", true, false},
        {"no recipient", ClubSignedIn, 100, 30, "", true, false},
        {"to oneself", ClubSignedIn, 100, 30, "Ann", true, false},
        {"another case is another member", ClubSignedIn, 100, 30, "ann", true, true},
    };
    for (const Case &c : cases) {
        ZuMsClub club;
        club.state.ClubState = c.clubState;
        club.data.User.R04 = c.balance;
        club.state.TransferAmount = c.amount;
        club.state.TransferNick = QString::fromLatin1(c.recipient);
        TAccountZuMsPage page(club.env, nullptr);
        page.show();
        EXPECT_EQ(page.SpinZuMsAddUs->isEnabled(), c.boxes) << c.name;
        EXPECT_EQ(page.EditZuMsAddUs->isEnabled(), c.boxes) << c.name;
        EXPECT_EQ(page.ButtonZuMsAddUs->isEnabled(), c.button) << c.name;
        // The limit, the amount and the nick are checked in every case, so a page whose boxes are
        // disabled must still show what the state holds.
        EXPECT_EQ(page.SpinZuMsAddUs->maximum(), c.balance) << c.name;
        EXPECT_EQ(page.SpinZuMsAddUs->value(), c.amount) << c.name;
        EXPECT_EQ(page.EditZuMsAddUs->text(), QString::fromLatin1(c.recipient)) << c.name;
        EXPECT_EQ(page.ButtonZuMsAddUs->text(), QStringLiteral("Transfer ZuMs")) << c.name;
    }
}

// What is typed on the tab is kept in the game state and shown again by the next page.
TEST(AccountZuMs, TheTransferEnteredIsKeptForTheNextOpening)
{
    ZuMsClub club;
    club.state.LangIndex = 1;
    {
        // The inner block destroys the first page before the state is checked, so what the second
        // page shows can only have come from the game state.
        TAccountZuMsPage page(club.env, nullptr);
        page.show();
        EXPECT_FALSE(page.ButtonZuMsAddUs->isEnabled());
        page.SpinZuMsAddUs->setValue(250); // above the balance: the box stops at 100
        page.EditZuMsAddUs->insert(QStringLiteral("Борис")); // as typed
        EXPECT_TRUE(page.ButtonZuMsAddUs->isEnabled());
        EXPECT_EQ(page.ButtonZuMsAddUs->text(), QStringLiteral("Перевести Зумы"));
        EXPECT_EQ(page.SpinZuMsAddUs->toolTip(), QStringLiteral("Сумма перевода"));
    }
    // The amount kept is the one the box accepted, 100, and not the 250 that was asked for.
    EXPECT_EQ(club.state.TransferAmount, 100);
    EXPECT_EQ(club.state.TransferNick, QStringLiteral("Борис"));
    TAccountZuMsPage again(club.env, nullptr);
    again.show();
    EXPECT_EQ(again.SpinZuMsAddUs->value(), 100);
    EXPECT_EQ(again.EditZuMsAddUs->text(), QStringLiteral("Борис"));
    EXPECT_TRUE(again.ButtonZuMsAddUs->isEnabled());
}

TEST(AccountZuMs, RefreshReadsTheBalanceWhenSignedInAndKeepsItOnFailure)
{
    struct Case {
        const char *name;
        int clubState;
        const char *answer; // null: the script does not answer
        qint32 balance;
        size_t requests;
    };
    // Only an answer with the number between dollar signs changes the balance; "no" leaves it at
    // 100. In the signed out case the server would answer 250, so the unchanged balance and the
    // count of 0 show that nothing was asked.
    const std::vector<Case> cases = {
        {"read", ClubSignedIn, "$250$", 250, 1},
        {"refused", ClubSignedIn, "no", 100, 1},
        {"no answer", ClubSignedIn, nullptr, 100, 1},
        {"signed out", ClubLocal, "$250$", 100, 0},
    };
    for (const Case &c : cases) {
        ZuMsClub club;
        club.state.ClubState = c.clubState;
        if (c.answer)
            club.server.AnswerWhenBodyHas("/account", ReadAnn, c.answer);
        TAccountZuMsPage page(club.env, nullptr);
        page.show();
        // The checks follow the click without waiting, so the read must be finished by the time
        // the click handler returns.
        QTest::mouseClick(page.ButtonRef4, Qt::LeftButton);
        EXPECT_EQ(club.data.User.R04, c.balance) << c.name;
        EXPECT_EQ(page.SpinZuMsAddUs->maximum(), c.balance) << c.name;
        // The count is asserted first because the next check indexes the list.
        ASSERT_EQ(club.Bodies().size(), c.requests) << c.name;
        if (c.requests > 0)
            EXPECT_EQ(club.Bodies()[0], ReadAnn) << c.name;
    }
}

// Read the own balance afresh, credit the recipient, debit the sender, read again: each step
// that fails stops the transfer with its message.
TEST(AccountZuMs, TransferGoesThroughItsStepsAndTellsHowItEnded)
{
    const std::string read = ReadAnn;
    // R04 carries a signed change here, not a new balance: 30 more for the recipient, 30 less for
    // the sender.
    const std::string credit = "nick=Bob&labelzumsave=0&R04=30";
    const std::string debit = "nick=Ann&labelzumsave=0&R04=-30";
    struct Case {
        const char *name;
        bool yes;
        const char *balanceAnswer; // null: no answer
        const char *creditAnswer;
        const char *debitAnswer;
        QStringList notices;
        std::vector<std::string> bodies;
        qint32 balanceAfter;
    };
    // The server gives the same answer to both reads. In the first case 70 covers the 30 to send,
    // and the balance ends at 70, not 40: it is taken from the last read and not worked out
    // locally. A fresh balance of 20 stops the transfer after one request. A refused credit ends
    // it with no debit and no second read, while a refused debit is still followed by that read.
    const std::vector<Case> cases = {
        {"done", true, "$70$", "ok", "ok", {QStringLiteral("Transfer is successful!")}, {read, credit, debit, read}, 70},
        {"not confirmed", false, "$70$", "ok", "ok", {}, {}, 100},
        {"balance fell on the server", true, "$20$", "ok", "ok",
         {QStringLiteral("You do not have enough ZuMs to transfer!")}, {read}, 20},
        {"balance not read", true, nullptr, "ok", "ok", {QStringLiteral("No Connect!")}, {read}, 100},
        {"unknown recipient", true, "$100$", "no such nick", "ok",
         {QStringLiteral("There is no club member with that nick!")}, {read, credit}, 100},
        {"debit failed", true, "$100$", "ok", "error", {QStringLiteral("No Connect!")}, {read, credit, debit, read}, 100},
    };
    for (const Case &c : cases) {
        ZuMsClub club;
        if (c.balanceAnswer)
            club.server.AnswerWhenBodyHas("/account", read, c.balanceAnswer);
        club.server.AnswerWhenBodyHas("/account", credit, c.creditAnswer);
        club.server.AnswerWhenBodyHas("/account", debit, c.debitAnswer);
        // Set after the club is built, since its constructor empties the answers.
        test::Boxes().Answers = {c.yes};
        TAccountZuMsPage page(club.env, nullptr);
        club.Watch(page);
        page.show();
        page.SpinZuMsAddUs->setValue(30);
        page.EditZuMsAddUs->setText(QStringLiteral("Bob"));
        ASSERT_TRUE(page.ButtonZuMsAddUs->isEnabled()) << c.name;
        QTest::mouseClick(page.ButtonZuMsAddUs, Qt::LeftButton);
        // The question appears once in every case, even when a later step fails; the outcome is
        // told through the notices, which are kept apart from it.
        EXPECT_EQ(test::Boxes().Shown,
                  QStringList{QStringLiteral("question: Do you really want to transfer to a club member \"Bob\" 30 ZuMs?")})
            << c.name;
        EXPECT_EQ(club.notices, c.notices) << c.name;
        EXPECT_EQ(club.Bodies(), c.bodies) << c.name;
        EXPECT_EQ(club.data.User.R04, c.balanceAfter) << c.name;
        EXPECT_EQ(page.SpinZuMsAddUs->maximum(), c.balanceAfter) << c.name << ": the tab is drawn again";
    }
}

// Only a direct call can reach a transfer the button does not offer; it is refused before any
// question or request.
TEST(AccountZuMs, AnEmptyTransferIsRefusedWithoutAsking)
{
    ZuMsClub club;
    club.state.LangIndex = 1;
    TAccountZuMsPage page(club.env, nullptr);
    club.Watch(page);
    page.show();
    page.EditZuMsAddUs->setText(QStringLiteral("Bob"));
    // The amount is still zero, so the button is disabled and would ignore a mouse click; the
    // handler is called directly to reach its own check.
    page.ButtonZuMsAddUsClick();
    EXPECT_EQ(club.notices, QStringList{QStringLiteral("Не могу совершить пустой перевод!")});
    EXPECT_TRUE(test::Boxes().Shown.isEmpty());
    EXPECT_TRUE(club.Bodies().empty());
}

// The amount box takes whole amounts within the balance as they are typed; any other key is
// refused with a word, never dropped or rewritten in silence.
TEST(AccountZuMs, TheAmountBoxSaysWhyItRefusesAKey)
{
    struct Case {
        const char *typed;
        qint32 balance;
        const char *shown;
        TextId refusal; // Close: nothing refused
    };
    // Each key is judged by the text it would give. With a balance of 25, "3" is taken, but "30"
    // is too much, so "3" stays. In "1.5" the point is refused and the 5 then makes 15, within
    // 100; the refusal is still there after that accepted key. An amount equal to the balance is
    // allowed.
    const Case cases[] = {
        {"30", 25, "3", TextId::YouDoNotHaveEnoughZuMsToTransfer},
        {"1.5", 100, "15", TextId::TheTransferAmountIsAWholeNumberOfZuMs},
        {"-5", 100, "5", TextId::TheTransferAmountIsAWholeNumberOfZuMs},
        {"25", 25, "25", TextId::Close},
    };
    for (const Case &c : cases) {
        ZuMsClub club;
        club.state.LangIndex = 1;
        club.data.User.R04 = c.balance;
        TAccountZuMsPage page(club.env, nullptr);
        page.show();
        // The text is read from the spin box's inner line edit, which shows exactly which keys got
        // through.
        QLineEdit *edit = page.SpinZuMsAddUs->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        page.SpinZuMsAddUs->setFocus();
        // With everything selected, the first accepted key replaces the number already shown
        // instead of being added to it.
        edit->selectAll();
        QTest::keyClicks(page.SpinZuMsAddUs, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown)) << c.typed;
        // The 1 is the language index set on the state above; both must agree for the texts to
        // match.
        EXPECT_EQ(page.AmountRefusal, c.refusal == TextId::Close ? QString() : Text(c.refusal, 1)) << c.typed;
    }
}
