// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "online/AnswerScans.h"
#include "online/ClubRecords.h"

#include <optional>
#include <vector>

using namespace vexil;

namespace {

// Checks, on literal server answers, how the club's text replies are cut into numbers, words,
// tokens and blocks, and how whole records are then filled from those pieces. The scan tests are
// mostly table driven: a small struct pairs an input with its expected result, and a test loops
// over the table, printing the input when a check fails. The ClubRecords tests feed full answers
// to the readers and check the fields they fill. Several of them reuse one record for two or three
// reads, so the later checks also show what a read clears and what it leaves from before.
struct NumberCase {
    const char *answer;
    std::optional<qint32> number;
};

// The number after the last "$" that has anything after it; an earlier "$" is never tried.
const std::vector<NumberCase> LastDollarNumberCases = {
    {"$12 ok", 12},
    {"$7", 7},
    {"$5 ok $", 5},          // the final "$" starts nothing: the one before it counts
    {"$3 ok $8 $", 8},
    {"$x", std::nullopt},
    {"$4 $x", std::nullopt}, // the last usable "$" has no digit; $4 is not tried
    {"ok", std::nullopt},
    {"$", std::nullopt},
    {"", std::nullopt},
    {"$2147483647", 2147483647},
    {"$2147483648", std::nullopt}, // does not fit 32 bits
    {"place $0042#", 42},
};

// The block starts after the first dollar sign and ends before the next stop character, or at the
// end of the answer if there is none. "$$" gives an empty block, which must stay distinct from
// nullopt, no block at all.
struct BlockCase {
    const char *answer;
    char stop;
    std::optional<QByteArray> block;
};

const std::vector<BlockCase> DollarBlockCases = {
    {"a$one$two$three", '$', QByteArray("one")}, // three dollar signs: between the first two
    {"$10 2 3 Bob*tail$", '*', QByteArray("10 2 3 Bob")},
    {"$no stop at all", '*', QByteArray("no stop at all")},
    {"$$", '$', QByteArray("")},
    {"text$", '$', std::nullopt}, // a "$" that is the last character starts no block
    {"no dollar", '$', std::nullopt},
};

// No usable dollar sign gives an empty word, not a missing one. The space after the sign belongs
// to the word.
struct WordCase {
    const char *answer;
    const char *word;
};

const std::vector<WordCase> LastDollarWordCases = {
    {"$a$ ok#rest", " ok"},
    {"$ ok", " ok"},
    {"$ ok$", " ok$"}, // a final "$" starts nothing, so the word runs on to it
    {"nothing", ""},
};

// Token 0 is an empty placeholder, so the block's first word has index 1. Each single space
// separates: a leading space gives an empty token 1 and moves "lead" to 2.
struct TokenCase {
    const char *block;
    std::vector<QByteArray> tokens;
};

const std::vector<TokenCase> SplitTokensCases = {
    {"one two three", {"", "one", "two", "three"}},
    {"one  two three", {"", "one", "", "two", "three"}}, // two spaces: an empty token 2
    {"", {"", ""}},
    {" lead", {"", "", "lead"}},
};

// Text that is not a finite number gives nullopt, but an empty text gives the caller's default.
// The test passes -7, which no other row expects, so a default returned by mistake is noticed.
struct FloatCase {
    const char *text;
    std::optional<double> value;
};

const std::vector<FloatCase> ParseServerFloatCases = {
    {"12.5", 12.5},
    {"12,5", 12.5},
    {"", -7.0}, // the default
    {"-3", -3.0},
    {" 4.25", 4.25},
    {"1.5E3", 1500.0},
    {"abc", std::nullopt},
    {"1.2.3", std::nullopt},
    {"inf", std::nullopt},
    {"nan", std::nullopt},
};

struct FormatCase {
    double value;
    const char *text;
};

// The limit for "0" lies between 0.000009 and 0.00001, and a small negative value must lose its
// sign too. One third shows 15 significant digits; exponents have neither a plus sign nor leading
// zeros.
const std::vector<FormatCase> FormatServerFloatCases = {
    {0.000001, "0"},
    {-0.000009, "0"},
    {12.5, "12.5"},
    {1500, "1500"},
    {-3.25, "-3.25"},
    {1.0 / 3.0, "0.333333333333333"},
    {0.00001, "1E-5"},
    {1e20, "1E20"},
};

} // namespace

TEST(AnswerScans, LastDollarNumberReadsOnlyTheLastUsableDollar)
{
    for (const NumberCase &c : LastDollarNumberCases)
        EXPECT_EQ(LastDollarNumber(c.answer), c.number) << c.answer;
}

TEST(AnswerScans, DollarBlockRunsFromTheFirstDollarToTheStop)
{
    for (const BlockCase &c : DollarBlockCases)
        EXPECT_EQ(DollarBlock(c.answer, c.stop), c.block) << c.answer;
}

TEST(AnswerScans, LastDollarWordEndsAtTheNextHash)
{
    for (const WordCase &c : LastDollarWordCases)
        EXPECT_EQ(LastDollarWord(c.answer), QByteArray(c.word)) << c.answer;
}

TEST(AnswerScans, SplitTokensNumbersTheBlocksFirstWordOne)
{
    // Comparing whole lists also fixes the number of tokens, so a dropped or extra empty one
    // fails.
    for (const TokenCase &c : SplitTokensCases)
        EXPECT_EQ(SplitTokens(c.block), QList<QByteArray>(c.tokens.begin(), c.tokens.end())) << c.block;
}

TEST(AnswerScans, HasPairFindsTwoCharactersSideBySide)
{
    EXPECT_TRUE(HasPair("it is ok", 'o', 'k'));
    EXPECT_FALSE(HasPair("o k", 'o', 'k'));
    EXPECT_FALSE(HasPair("ko", 'o', 'k'));
}

TEST(AnswerScans, ParseServerFloatTakesPointAndCommaAlike)
{
    for (const FloatCase &c : ParseServerFloatCases)
        EXPECT_EQ(ParseServerFloat(c.text, -7.0), c.value) << c.text;
}

TEST(AnswerScans, FormatServerFloatWritesTinyValuesAsZeroAndUsesAPoint)
{
    for (const FormatCase &c : FormatServerFloatCases)
        EXPECT_EQ(FormatServerFloat(c.value), QByteArray(c.text)) << c.text;
}

TEST(AnswerScans, ParseServerIntAcceptsOnlyADecimal32BitNumber)
{
    // Stricter than ParseServerFloat: an empty text is an error here and a leading space is not
    // skipped. 2147483648 is one more than a signed 32-bit number can hold.
    EXPECT_EQ(ParseServerInt("-15"), -15);
    EXPECT_EQ(ParseServerInt("+15"), 15);
    for (const char *bad : {"", "-", "+-5", " 5", "5 ", "0x10", "$10", "2147483648", "1e3"})
        EXPECT_EQ(ParseServerInt(bad), std::nullopt) << bad;
}

// The records answer the world Top Ten table reads: one entry per "$", each ended by "*".
TEST(ClubRecords, RecordTableTakesOneEntryPerDollarAndKeepsEntriesBeforeABadNumber)
{
    TZuMRecordTable table;
    // The first entry ends at its first star, so its R10 is "#"; the second star is passed over on
    // the way to the next dollar sign. The 48 is not in the answer: GID comes from the argument.
    ASSERT_TRUE(ReadRecordTableAnswer("$1 77 95 Ann 1-001 Moscow M 4.2 # #**$2 78 90 Bob 2-003 Oslo W 4.2 # #**", 48,
                                      table));
    EXPECT_EQ(table[0].Place, 1);
    EXPECT_EQ(table[0].Score, 95);
    EXPECT_EQ(table[0].Nick, "Ann");
    EXPECT_EQ(table[0].Country, "1-001");
    EXPECT_EQ(table[0].City, "Moscow");
    EXPECT_EQ(table[0].R07, "M");
    EXPECT_EQ(table[0].R08, "4.2");
    EXPECT_EQ(table[0].R10, "#");
    EXPECT_EQ(table[1].Nick, "Bob");
    EXPECT_EQ(table[1].GID, 48);
    // An entry the answer does not reach has its defaults, where R10 is "#*" and not the "#" of an
    // entry that was read.
    EXPECT_TRUE(table[2].IsEmpty());
    EXPECT_EQ(table[2].R10, "#*");

    // "lots" is no number, so the whole read reports failure although Ann's entry stays. Entry 1
    // held Bob after the first read; finding it empty shows that old contents do not survive.
    EXPECT_FALSE(ReadRecordTableAnswer("$1 0 95 Ann*$2 0 lots Bob*", 48, table));
    EXPECT_EQ(table[0].Nick, "Ann");
    EXPECT_TRUE(table[1].IsEmpty());
}

TEST(ClubRecords, StatisticsAnswerFillsTheCountersAndTwoSpacesFailIt)
{
    // After 10, 2, 3, Bob, 4 and 5 these eleven zeros make z the eighteenth word, the one that
    // goes to StatZ.
    const QByteArray eleven = " 0 0 0 0 0 0 0 0 0 0 0";
    TZuMStat stat;
    ASSERT_TRUE(ReadStatAnswer("x$10 2 3 Bob 4 5" + eleven + " z*", 48, stat));
    EXPECT_EQ(stat.GID, 48);
    EXPECT_EQ(stat.Stat1, 10);
    EXPECT_EQ(stat.Stat2, 2);
    EXPECT_EQ(stat.Stat3, 3);
    EXPECT_EQ(stat.Stat4, "Bob");
    EXPECT_EQ(stat.StatX[1], 4);
    EXPECT_EQ(stat.StatX[2], 5);
    EXPECT_EQ(stat.StatY, 0);
    EXPECT_EQ(stat.StatZ, "z");

    // The doubled space makes token 2 empty and moves the later words up by one, so a number is
    // looked for where there is none.
    EXPECT_FALSE(ReadStatAnswer("$10  2 3 Bob 4 5" + eleven + " z*", 48, stat));
    // An answer without a dollar sign is a success with an empty record, and it clears the values
    // of the earlier read.
    ASSERT_TRUE(ReadStatAnswer("no dollar", 48, stat));
    EXPECT_EQ(stat.Stat1, 0);
    EXPECT_EQ(stat.Stat4, "");
}

TEST(ClubRecords, SignInWithoutDollarKeepsThePlaceholders)
{
    TZuMUser user;
    ASSERT_TRUE(ReadSignInAnswer("welcome", "Ann", "secret", user));
    EXPECT_EQ(user.Nick, "Ann");
    EXPECT_EQ(user.Pw, "secret");
    EXPECT_EQ(user.City, "#");
    EXPECT_EQ(user.Sex, '#');
    EXPECT_EQ(user.DateR, "00.00.0000");
    EXPECT_EQ(user.R04, 0);

    // The words are taken by position: c is the ninth and goes to R03, 150 the tenth to R04, 2 the
    // twelfth to R06.
    ASSERT_TRUE(ReadSignInAnswer("ok$Moscow Russia 1-001 W ann@no.ru 01.02.2020 a b c 150 1 2$", "Ann", "pw", user));
    EXPECT_EQ(user.City, "Moscow");
    EXPECT_EQ(user.Country1, "Russia");
    EXPECT_EQ(user.Country2, "1-001");
    EXPECT_EQ(user.Sex, 'W');
    EXPECT_EQ(user.EMail, "ann@no.ru");
    EXPECT_EQ(user.DateR, "01.02.2020");
    EXPECT_EQ(user.R03, "c");
    EXPECT_EQ(user.R04, 150);
    EXPECT_EQ(user.R06, 2);
}

// The refusal is looked for only before the member's data: "no" in an e-mail or a city must not
// lock its owner out.
TEST(ClubRecords, RefusalIsOnlyLookedForBeforeTheFirstDollar)
{
    EXPECT_TRUE(IsRefusal("no"));
    EXPECT_TRUE(IsRefusal("error: no such member"));
    EXPECT_TRUE(IsRefusal("no$"));
    EXPECT_FALSE(IsRefusal("ok$Novosibirsk Russia 1-001 M nora@nowhere.no"));
    EXPECT_FALSE(IsRefusal("welcome"));
}

TEST(ClubRecords, ProfileFieldsComeInDisplayOrder)
{
    const TInfo14 info = ReadProfileAnswer("ok$Ann~Lee~About me~123~a@b.c~site.org~skypeid~okid~vkid~tg~fb~tw~ig~yt$");
    EXPECT_EQ(info.Name1, "Ann");
    EXPECT_EQ(info.Telephone, "123");
    EXPECT_EQ(info.WebSite, "site.org"); // the web site comes before Skype on the wire
    EXPECT_EQ(info.Skype, "skypeid");
    EXPECT_EQ(info.YouTube, "yt");
    // No dollar sign gives a default profile, so a caller cannot tell it from a member who filled
    // in nothing.
    EXPECT_EQ(ReadProfileAnswer("nothing"), TInfo14());
}

TEST(ClubRecords, ClubTopTakesTheSecondCountryAndReadsRatingsWithAComma)
{
    TZuMTop10Table top;
    // The two spaces before 1400 are needed: they leave the sixth word, the sex, empty and keep
    // the rating in seventh place.
    ASSERT_TRUE(ReadClubTopAnswer("$1 Ann Moscow Russia Russland W 1520,5*$2 Bob Oslo Norway Norge  1400*", top));
    EXPECT_EQ(top[0].Nick, "Ann");
    EXPECT_EQ(top[0].Country, "Russland");
    EXPECT_EQ(top[0].Sex, 'W');
    EXPECT_DOUBLE_EQ(top[0].Rating, 1520.5);
    EXPECT_EQ(top[1].Sex, 'M'); // an empty sex token leaves the default
    EXPECT_DOUBLE_EQ(top[1].Rating, 1400);
    EXPECT_EQ(top[2].Nick, "");
    EXPECT_FALSE(ReadClubTopAnswer("$1 Ann Moscow Russia Russland W high*", top));
}

TEST(ClubRecords, GameRecordKeepsBestAndKonLWhenTheAnswerHasNoDollar)
{
    TZuMGame game;
    game.Best = 80;
    game.KonL = 7;
    game.Kon = 3;
    // The preset values tell the two groups apart: Best 80 and KonL 7 survive, while Kon goes from
    // 3 to 0.
    ASSERT_TRUE(ReadGameRecordAnswer("empty", game));
    EXPECT_EQ(game.Best, 80);
    EXPECT_EQ(game.KonL, 7);
    EXPECT_EQ(game.Kon, 0);
    EXPECT_EQ(game.R2, "#");
    ASSERT_TRUE(ReadGameRecordAnswer("$4 95 1510.25 3 12 44 9 x$", game));
    EXPECT_EQ(game.Kon, 4);
    EXPECT_EQ(game.Best, 95);
    EXPECT_DOUBLE_EQ(game.Rating, 1510.25);
    EXPECT_EQ(game.Sessions, 3);
    EXPECT_EQ(game.KonL, 12);
    EXPECT_EQ(game.Score, 44);
    EXPECT_EQ(game.R1, 9);
    EXPECT_EQ(game.R2, "x");
}
