// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The rules both editions play by, from the case tables under tests/cases/ that the browser
// edition's tests read as well: if either edition changes a rule, one of the two suites fails.
#include "core/GameState.h"
#include "core/AnsiText.h"
#include "core/ClubTables.h"
#include "core/Passport.h"
#include "core/TextTable.h"
#include "online/ClubRequests.h"
#include "online/RequestBodies.h"
#include "play/WordEntry.h"
#include "play/WordKeys.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

namespace vexil {
namespace {

// Reads a case file whole and returns its top-level object; the tests below reach it through
// Table, walk the rows and compare each row's expected values with what the game code gives. A
// file that cannot be opened, or does not parse, records a test failure and yields an empty object
// instead of stopping, so callers need no check of their own.
QJsonObject Cases(const char *name)
{
    QFile file(QStringLiteral(VEXIL_SHARED_CASES "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return {};
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << name << ": " << error.errorString().toStdString();
    return doc.object();
}

// A missing table, or a value that is not an array, comes out of toArray as an empty array. The
// check matters because a loop over no rows would let the calling test pass without comparing
// anything.
QJsonArray Table(const char *file, const char *table)
{
    const QJsonArray rows = Cases(file).value(QLatin1String(table)).toArray();
    EXPECT_FALSE(rows.isEmpty()) << file << " holds no table " << table;
    return rows;
}

// The names must match the words in the "outcomes" arrays letter for letter. An outcome without a
// case here falls through to "?" and so shows up as a mismatch with the table.
const char *OutcomeName(LetterOutcome outcome)
{
    switch (outcome) {
    case LetterOutcome::Ignored: return "Ignored";
    case LetterOutcome::Refused: return "Refused";
    case LetterOutcome::Typed: return "Typed";
    case LetterOutcome::Solved: return "Solved";
    }
    return "?";
}

TEST(SharedCases, KeysTypeTheLettersOfTheTable)
{
    for (const QJsonValue row : Table("word-entry.json", "keys")) {
        const QString typed = row[QLatin1String("typed")].toString();
        // Guards typed[0] below: an empty string has no first character, and a longer one would
        // have only its first tested. ASSERT leaves the whole test, so later rows are not run.
        ASSERT_EQ(typed.size(), 1) << typed.toStdString();
        EXPECT_EQ(WordKeyLetter(typed[0]), row[QLatin1String("letter")].toInt()) << "key " << typed.toStdString();
    }
}

TEST(SharedCases, WordEntryGivesTheOutcomesOfTheTable)
{
    for (const QJsonValue row : Table("word-entry.json", "entry")) {
        const std::string name = row[QLatin1String("name")].toString().toStdString();
        // Each row gets its own state, so nothing typed for one puzzle carries over to the next.
        GameState s;
        s.CurAnswer = ToAnsi(row[QLatin1String("answer")].toString());
        s.AnswerLine.clear();
        s.KonClosed = false;
        s.Score = 0;
        const QString presses = row[QLatin1String("presses")].toString();
        const QJsonArray outcomes = row[QLatin1String("outcomes")].toArray();
        // One outcome per press, which keeps outcomes[i] below within the array.
        ASSERT_EQ(presses.size(), outcomes.size()) << name;
        // The presses go into the same state in order, so each outcome may depend on the ones
        // before it; the line, closed flag and score are compared only after the last press.
        for (int i = 0; i < presses.size(); ++i)
            EXPECT_EQ(OutcomeName(EnterLetter(s, presses[i])), outcomes[i].toString().toStdString())
                << name << ", press " << i + 1;
        EXPECT_EQ(s.AnswerLine, row[QLatin1String("line")].toString()) << name;
        // A key absent from a row reads as false here and as 0 for the score, so a misspelt key
        // quietly becomes an expectation.
        EXPECT_EQ(s.KonClosed, row[QLatin1String("closed")].toBool()) << name;
        EXPECT_EQ(s.Score, row[QLatin1String("score")].toInt()) << name;
    }
}

TEST(SharedCases, CheckpointsFallWhereTheTableSays)
{
    for (const QJsonValue row : Table("word-entry.json", "checkpoints"))
        EXPECT_EQ(IsCheckpoint(row[QLatin1String("konNo")].toInt()), row[QLatin1String("checkpoint")].toBool())
            << "puzzle " << row[QLatin1String("konNo")].toInt();
}

TEST(SharedCases, PassportTextsRateAsTheTableSays)
{
    const std::map<QString, PassportField> fields = {{QStringLiteral("character"), PassportField::Character},
                                                     {QStringLiteral("nick"), PassportField::Nick},
                                                     {QStringLiteral("city"), PassportField::City}};
    for (const QJsonValue row : Table("passport.json", "texts")) {
        const QString text = row[QLatin1String("text")].toString();
        const auto field = fields.find(row[QLatin1String("field")].toString());
        // An unknown field name has to end the test here, since field->second on the end iterator
        // is undefined.
        ASSERT_NE(field, fields.end()) << text.toStdString();
        EXPECT_EQ(CheckPassportText(text, field->second), row[QLatin1String("result")].toInt())
            << '"' << text.toStdString() << "\" as " << row[QLatin1String("field")].toString().toStdString();
    }
}

TEST(SharedCases, TheWorldTopTenRefusesAPassportWithTheRuleOfTheTable)
{
    const std::map<QString, TextId> rules = {
        {QStringLiteral("TheWorldTopTenTakesLatinNicksOnly"), TextId::TheWorldTopTenTakesLatinNicksOnly},
        {QStringLiteral("TheNickIsWrittenInLatinLetters"), TextId::TheNickIsWrittenInLatinLetters},
        {QStringLiteral("FromTwoToTwelveCharacters"), TextId::FromTwoToTwelveCharacters},
        {QStringLiteral("TheCityRule"), TextId::TheCityRule},
    };
    for (const QJsonValue row : Table("passport.json", "worldTop")) {
        const QString nick = row[QLatin1String("nick")].toString(), city = row[QLatin1String("city")].toString();
        const QString rule = row[QLatin1String("rule")].toString();
        // Stays empty when the row names no rule, which means the passport is expected to be
        // accepted.
        QString expected;
        if (!rule.isEmpty()) {
            const auto found = rules.find(rule);
            ASSERT_NE(found, rules.end()) << "no such rule " << rule.toStdString();
            expected = Text(found->second, 1);
        }
        // The texts themselves are compared, so the last argument must be the same 1 that was
        // given to Text above.
        EXPECT_EQ(WorldTopPassportRuleBroken(nick, city, 1), expected) << nick.toStdString() << " / " << city.toStdString();
    }
}

// The browser sends a finished cycle as the desktop would: the same bytes, Windows-1251.
TEST(SharedCases, ARecordPostHasTheBytesOfTheTable)
{
    for (const QJsonValue row : Table("passport.json", "recordPosts")) {
        // Turns a row's text into single-byte text; the expected body goes through it too, so both
        // sides are compared as bytes.
        const auto field = [&](const char *key) { return ToAnsi(row[QLatin1String(key)].toString()); };
        // The nick, city, country, score and sex come from the row, while the other fields are
        // fixed here. The last value is built from two parts and comes to "#*".
        const RequestFields fields = {
            IntField("gid", MobileTopTableId), {"nick", field("nick")}, {"city", field("city")},
            {"country", field("country")}, IntField("score", row[QLatin1String("score")].toInt()),
            {"R7", field("sex")}, {"R8", ProgramVersionField}, {"R9", "#"}, {"R10", QByteArray("#") + '*'}};
        EXPECT_EQ(PlainTextBody(fields), field("body"));
    }
}

} // namespace
} // namespace vexil
