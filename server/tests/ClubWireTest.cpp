// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The club's wire forms against the game's own body writers.

#include "server/ClubWire.h"

#include "core/AnsiText.h"
#include "online/RequestBodies.h"

#include <gtest/gtest.h>

using namespace vexil;
using namespace vexil::club;

namespace {

// Holds the signs a form body uses itself (% & = +), so a value escaped wrongly would be cut short
// or changed, and the $ ~ * # that AnswerToken drops.
const QString Cyrillic = QString::fromUtf8("Привет, мир; 100% & = + $ ~ * #");

} // namespace

// Whatever the game's writers put in either form comes out as the same text.
TEST(ClubWire, ReadsBothBodyFormsOfTheGame)
{
    const QByteArray ansi = ToAnsi(Cyrillic);
    const RequestFields fields = {{"nick", "Ann"}, {"about", ansi}, {"empty", ""}};
    // Parse is not told which form it is given; the caller names the form with each Text call.
    const std::optional<WireFields> formList = WireFields::Parse(FormListBody(fields));
    const std::optional<WireFields> plainText = WireFields::Parse(PlainTextBody(fields));
    ASSERT_TRUE(formList && plainText);
    EXPECT_EQ(formList->Text("about", BodyForm::FormList), Cyrillic);
    EXPECT_EQ(plainText->Text("about", BodyForm::PlainText), Cyrillic);
    // An empty field is still a field: it gives an empty text, where a failed read would give no
    // value at all.
    EXPECT_EQ(plainText->Text("empty", BodyForm::PlainText), QString());
    EXPECT_EQ(plainText->Text("nick", BodyForm::PlainText), QStringLiteral("Ann"));
    EXPECT_FALSE(plainText->Has("pw"));
}

TEST(ClubWire, RefusesBrokenBodiesAndNumbers)
{
    // A name without "=", an empty name, an escape cut short, one that is not hexadecimal, and a
    // bad one after a good pair: a single fault refuses the whole body.
    for (const char *body : {"nick", "=x", "a=%4", "a=%zz", "a=1&%=2"})
        EXPECT_FALSE(WireFields::Parse(body)) << body;
    // Bytes that are not UTF-8 in a form list are not text.
    const std::optional<WireFields> latin = WireFields::Parse("nick=%E9t%E9");
    // The escapes themselves are well formed, so Parse accepts the body and the refusal comes only
    // from Text.
    ASSERT_TRUE(latin);
    EXPECT_FALSE(latin->Text("nick", BodyForm::FormList));

    const std::optional<WireFields> numbers =
        WireFields::Parse("a=12&b=-7&c=2147483648&d=1e3&e=&f=12x&g=87,5&h=5E-5&i=inf");
    ASSERT_TRUE(numbers);
    EXPECT_EQ(numbers->Int("a"), 12);
    EXPECT_EQ(numbers->Int("b"), -7);
    // In turn: one past the largest 32-bit number, an exponent, nothing, a trailing letter, and a
    // key that was not sent.
    for (const char *key : {"c", "d", "e", "f", "zz"})
        EXPECT_FALSE(numbers->Int(key)) << key;
    // A decimal comma is read like a point.
    EXPECT_EQ(numbers->Real("g"), 87.5);
    EXPECT_EQ(numbers->Real("h"), 5E-5);
    EXPECT_FALSE(numbers->Real("i"));
}

TEST(ClubWire, TokensAndRatingsFitTheGamesScans)
{
    struct Case {
        const char *text;
        const char *token;
    };
    // White space becomes an underscore and $ * ~ # vanish. When nothing is left, as with "$*~#",
    // the token is "#", so it is not empty.
    const Case cases[] = {
        {"Ann", "Ann"},
        {"Hello, world", "Hello,_world"},
        {"a$b*c~d#e", "abcde"},
        {"$*~#", "#"},
        {"", "#"},
        {"tab\there\nline", "tab_here_line"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AnswerToken(QString::fromUtf8(c.text)), QString::fromUtf8(c.token)) << c.text;
    EXPECT_EQ(ProfileText(QStringLiteral("a~b$c")), QStringLiteral("a b c"));
    EXPECT_EQ(PlainDecimal(87.5), QStringLiteral("87.5"));
    // Too large for a 64-bit integer, and still written out without an exponent.
    EXPECT_EQ(PlainDecimal(1.5e20), QStringLiteral("150000000000000000000"));
    EXPECT_EQ(PlainDecimal(5e-6), QStringLiteral("0"));
    EXPECT_EQ(PlainDecimal(-3.25), QStringLiteral("-3.25"));
}
