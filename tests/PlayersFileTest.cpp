// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <csignal>

#include "core/AnsiText.h"
#include "players/PlayersFile.h"
#include "tests/TestSupport.h"

using namespace vexil;

namespace {

// Tests the text file that keeps five player slots and ten champion rows. The helpers turn
// readable values into slot and champion lines, and those into a sealed list of 17 lines. Some
// tests work on such lists in memory: they join them to text and ask CheckPlayersText for a
// verdict, or let TakeSlot and StoreResult edit them and compare the lines before and after.
// Others drive a PlayersFile in a temporary directory, where WriteNew creates the file that later
// calls rewrite, with Check and Read used to look at the outcome.
QByteArray Name(const char *utf8)
{
    return ToAnsi(QString::fromUtf8(utf8)).leftJustified(20, ' ');
}

// Text goes through ToAnsi before it is padded or encoded, because the record's columns are
// counted in bytes. A name over 20 bytes would not be cut and would push the later columns out of
// place.
QByteArray Slot(const char *name, int score, int kon, const char *password = "pw")
{
    return ComposeSlotRecord(Name(name), score, kon, EncodePassword(ToAnsi(QString::fromUtf8(password))));
}

// 20 bytes of name and 8 of right-aligned score make the 28-byte champion row, which, unlike a
// slot, has no '#' between the two.
QByteArray Row(const char *name, int score)
{
    return Name(name) + QByteArray::number(score).rightJustified(8, ' ');
}

// A valid file with the given slotLines and champion scores (missing ones empty).
PlayersLines Lines(const QList<QByteArray> &slotLines, const QList<int> &champions = {})
{
    // Starting from a fresh file leaves the unnamed slots and champion rows in their valid empty
    // form. There is no bounds check: a sixth slot line would land in the first champion row.
    PlayersLines lines = NewPlayersLines("042");
    for (int i = 0; i < slotLines.size(); ++i)
        lines[i] = slotLines[i];
    for (int i = 0; i < champions.size(); ++i)
        lines[SlotCount + i] = Row("Champion", champions[i]);
    // Sealing comes last because the seal covers the lines filled in above; a line changed after
    // it makes the check answer Incorrect.
    SealPlayersFile(lines);
    return lines;
}

} // namespace

TEST(PlayersFile, FreshFileIsValidAndEmpty)
{
    const PlayersLines lines = NewPlayersLines("042");
    PlayersLines read;
    ASSERT_EQ(CheckPlayersText(JoinPlayersLines(lines), &read), PlayersFileVerdict::Valid);
    ASSERT_EQ(read.size(), 17);
    for (int i = 0; i < SlotCount; ++i)
        EXPECT_TRUE(SlotIsEmpty(read[i]));
    EXPECT_EQ(read[4], QByteArray("################################# #####################"));
    EXPECT_EQ(read[16].mid(6, 3), QByteArray("042"));
    // Plain char may be signed, and 148 would then compare as a negative number, so the byte is
    // cast first.
    EXPECT_EQ(static_cast<unsigned char>(read[15][0]), 148);
    EXPECT_EQ(static_cast<unsigned char>(read[15][1]), 116);
}

TEST(PlayersFile, SlotRecordHasItsFixedLayout)
{
    // The widths checked below add up to the whole record: 20 name, 1 '#', 8 score, 1 '#', 3 kon,
    // 7 for the space and six '#', and 15 of password code, 55 in all.
    const QByteArray record = ComposeSlotRecord(Name("Вася"), 8, 10, EncodePassword("abc"));
    ASSERT_EQ(record.size(), 55);
    EXPECT_EQ(record.mid(20, 1), "#");
    EXPECT_EQ(record.mid(21, 8), "       8");
    EXPECT_EQ(record.mid(29, 1), "#");
    EXPECT_EQ(record.mid(30, 3), " 10");
    EXPECT_EQ(record.mid(33, 7), " ######");
    EXPECT_EQ(record.mid(40), EncodePassword("abc"));
    EXPECT_EQ(SlotScore(record), 8);
    EXPECT_EQ(SlotKon(record), 10);
    EXPECT_FALSE(SlotIsEmpty(record));
}

TEST(PlayersFile, PasswordCodeIsThreeDigitsPerPaddedByte)
{
    const QByteArray code = EncodePassword("ab");
    ASSERT_EQ(code.size(), 15);
    // The expected code is the byte plus PasswordOffset written in decimal, so "ab" gives two such
    // groups and then three for the padding spaces.
    EXPECT_EQ(code.left(3), QByteArray::number('a' + PasswordOffset));
    EXPECT_EQ(code.mid(6, 3), QByteArray::number(' ' + PasswordOffset));
    EXPECT_EQ(DecodePassword(code), QByteArray("ab   "));
    // Every byte value survives, Cyrillic included.
    QByteArray all;
    for (int b = 0; b < 256; b += 5)
        all += static_cast<char>(b);
    // Whole groups of five are used because a shorter password comes back padded with spaces and
    // would not equal its input.
    for (int i = 0; i + 5 <= all.size(); i += 5)
        EXPECT_EQ(DecodePassword(EncodePassword(all.mid(i, 5))), all.mid(i, 5));
    const PlayersLines lines = Lines({Slot("Оля", 3, 5, "зима")});
    // Slots are numbered from 1 here, while the line list counts from 0. The password is returned
    // with its padding, hence the space after the fourth letter.
    EXPECT_EQ(ReadSlotPassword(lines, 1), ToAnsi(QStringLiteral("зима ")));
}

// Every damage the start-up check must catch.
struct DamageCase {
    // Serves as the failure message and, through CaseName, as the test's name, so each case needs
    // its own text.
    const char *what;
    std::function<void(PlayersLines &)> damage;
    bool reseal; // seal again after the damage, so only the damage itself is wrong
};

class PlayersFileDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PlayersFileDamage, IsRejectedAsIncorrect)
{
    PlayersLines lines = Lines({Slot("Анна", 12, 15), Slot("Boris", 7, 10)}, {90, 80});
    // Proves the undamaged file passes, so that the Incorrect verdict below can come from the
    // damage alone.
    ASSERT_EQ(CheckPlayersText(JoinPlayersLines(lines)), PlayersFileVerdict::Valid);
    GetParam().damage(lines);
    if (GetParam().reseal)
        SealPlayersFile(lines);
    EXPECT_EQ(CheckPlayersText(JoinPlayersLines(lines)), PlayersFileVerdict::Incorrect) << GetParam().what;
}

// Resealed cases carry a matching seal, so the width and tag checks have to refuse them by
// themselves. The others leave the old seal in place or break the line count. Swapping the first
// two bytes of slot 2 turns "Bo" into "oB" with the same byte sum, so the seal must depend on
// order too.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayersFileDamage,
    ::testing::Values(
        DamageCase{"16 lines", [](PlayersLines &l) { l.removeAt(3); }, false},
        DamageCase{"18 lines", [](PlayersLines &l) { l.append(QByteArray(28, ' ')); }, false},
        DamageCase{"a 54-character slot", [](PlayersLines &l) { l[2].chop(1); }, true},
        DamageCase{"a 29-character row", [](PlayersLines &l) { l[7] += ' '; }, true},
        DamageCase{"a score changed in slot 1", [](PlayersLines &l) { l[0][28] = '3'; }, false},
        DamageCase{"a digit changed in line 16", [](PlayersLines &l) { l[15][20] = '9'; }, false},
        DamageCase{"a champion score changed", [](PlayersLines &l) { l[5][27] = '1'; }, false},
        DamageCase{"two bytes swapped in slot 2", [](PlayersLines &l) { std::swap(l[1][0], l[1][1]); }, false},
        DamageCase{"a wrong tag", [](PlayersLines &l) { l[15][0] = static_cast<char>(149); }, true},
        DamageCase{"a wrong second tag byte", [](PlayersLines &l) { l[15][1] = 'u'; }, true},
        DamageCase{"a seal field not a number", [](PlayersLines &l) { l[16][12] = 'x'; }, false},
        DamageCase{"an empty file", [](PlayersLines &l) { l.clear(); }, false}),
    [](const ::testing::TestParamInfo<DamageCase> &info) { return test::CaseName(info.param.what); });

TEST(PlayersFile, ChangedDigitAnywhereInLinesOneToSixteenBreaksTheSeal)
{
    const PlayersLines lines = Lines({Slot("Анна", 12, 15), Slot("Boris", 7, 10), Slot("C", 3, 5)}, {95, 80, 2});
    int rejected = 0, tried = 0;
    for (int line = 0; line < 16; ++line)
        for (int pos = 0; pos < lines[line].size(); ++pos) {
            const char c = lines[line][pos];
            if (c < '0' || c > '9')
                continue;
            PlayersLines damaged = lines;
            // The digit is replaced by another digit, 9 wrapping to 0, so line widths stay right
            // and the seal is what has to notice.
            damaged[line][pos] = c == '9' ? '0' : c + 1;
            ++tried;
            rejected += CheckPlayersText(JoinPlayersLines(damaged)) == PlayersFileVerdict::Incorrect;
        }
    // Guards against a loop that finds nothing to change. The password codes of the three slots
    // alone give 3 x 15 = 45 digits.
    EXPECT_GT(tried, 40);
    EXPECT_EQ(rejected, tried);
}

TEST(PlayersFile, MissingFileAndAttributes)
{
    QTemporaryDir dir;
    PlayersFile file(dir.path());
    EXPECT_EQ(file.Check().Verdict, PlayersFileVerdict::Missing);
    ASSERT_TRUE(file.WriteNew("007"));
    EXPECT_FALSE(file.WriteNew()) << "an existing file is never overwritten";
    PlayersFileCheck check = file.Check();
    EXPECT_EQ(check.Verdict, PlayersFileVerdict::Valid);
    EXPECT_EQ(check.DistributionCode, QByteArray("007"));
    EXPECT_FALSE(check.ReadOnly);

    // Root can write a file whatever its mode, so trying to open it for writing would not tell
    // whether it is marked read-only.
    QFile::setPermissions(file.Path(), QFile::ReadOwner | QFile::ReadUser);
    check = file.Check();
    EXPECT_TRUE(check.ReadOnly) << "the file's own permission bits decide, for root too";
    // The lambda closes its QFile on return, so no handle is open on the file when TakeSlot runs.
    const QByteArray before = [&] { QFile f(file.Path()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_EQ(file.TakeSlot(1, true), PlayersFile::WriteResult::Skipped);
    QFile after(file.Path());
    after.open(QIODevice::ReadOnly);
    EXPECT_EQ(after.readAll(), before);
}

TEST(PlayersFile, TakeSlotMovesTheSlotsBelowUp)
{
    // Five different records make a lost, doubled or misplaced line show up in the comparisons.
    const QByteArray a = Slot("A", 40, 20), b = Slot("B", 30, 15), c = Slot("C", 20, 10), d = Slot("D", 10, 5),
                     e = Slot("E", 5, 5);
    PlayersLines lines = Lines({a, b, c, d, e});
    TakeSlot(lines, 1);
    EXPECT_EQ(lines.mid(0, 5), PlayersLines({b, c, d, e, TakenSlotLine()}));

    // TakeSlot edits the list in place, so each case starts from a newly built one.
    lines = Lines({a, b, c, d, e});
    TakeSlot(lines, 5);
    EXPECT_EQ(lines.mid(0, 5), PlayersLines({a, b, c, d, TakenSlotLine()}));

    lines = Lines({a, b, c, d, e});
    TakeSlot(lines, 3);
    EXPECT_EQ(lines.mid(0, 5), PlayersLines({a, b, d, e, TakenSlotLine()}));
}

struct StoreCase {
    const char *what;
    QList<int> slotScores; // -1 = empty slot
    int score;
    int expectedLine;      // 1..5
};

class StoreSlotCases : public ::testing::TestWithParam<StoreCase> {};

TEST_P(StoreSlotCases, RecordGoesInByScore)
{
    const StoreCase c = GetParam();
    QList<QByteArray> slotLines;
    for (int i = 0; i < c.slotScores.size(); ++i)
        slotLines.append(c.slotScores[i] < 0 ? TakenSlotLine() : Slot("Old", c.slotScores[i], 5));
    PlayersLines lines = Lines(slotLines);
    const PlayersLines before = lines;
    const QByteArray record = Slot("New", c.score, 10);
    // The false flag marks a cycle that is not completed, so the record goes to the slots and no
    // champion place is given.
    const StoreOutcome outcome = StoreResult(lines, record, false);
    EXPECT_EQ(outcome.ResultPlace, 0);
    EXPECT_EQ(lines.size(), 17);
    EXPECT_EQ(lines[c.expectedLine - 1], record) << c.what;
    // The lines above stay, the ones below move down one place; old line 5 is lost.
    for (int i = 1; i < c.expectedLine; ++i)
        EXPECT_EQ(lines[i - 1], before[i - 1]) << c.what;
    for (int i = c.expectedLine + 1; i <= 5; ++i)
        EXPECT_EQ(lines[i - 1], before[i - 2]) << c.what;
    EXPECT_EQ(lines.mid(5, 10), before.mid(5, 10)) << "the champions stay";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreSlotCases,
    ::testing::Values(StoreCase{"into an empty file", {-1, -1, -1, -1, -1}, 3, 1},
                      StoreCase{"a best score", {20, 10, 5, -1, -1}, 25, 1},
                      StoreCase{"equal to slot 2 goes above it", {20, 10, 5, -1, -1}, 10, 2},
                      StoreCase{"between 2 and 3", {20, 10, 5, -1, -1}, 7, 3},
                      StoreCase{"below all into the first empty", {20, 10, 5, -1, -1}, 1, 4},
                      StoreCase{"below a full list", {20, 10, 5, 4, 3}, 1, 5},
                      StoreCase{"equal to slot 1", {20, 10, 5, 4, 3}, 20, 1}),
    [](const ::testing::TestParamInfo<StoreCase> &info) { return test::CaseName(info.param.what); });

TEST(PlayersFile, CompletedCycleEntersTheChampions)
{
    const QList<int> table = {95, 90, 80, 70, 60, 50, 40, 30, 20, 10};
    struct Case {
        int score;
        int place;
    };
    // The place is that of the first row scoring no more than the new result: 81 passes 95 and 90,
    // stops at 80 and takes place 3. A tie goes above the old row, so 10 still enters at place 10,
    // while 9 finds no row and gets 0.
    for (const Case c : {Case{100, 1}, Case{95, 1}, Case{80, 3}, Case{81, 3}, Case{10, 10}, Case{9, 0}, Case{0, 0}}) {
        PlayersLines lines = Lines({Slot("Keep", 3, 5)}, table);
        const PlayersLines before = lines;
        const QByteArray record = Slot("Winner", c.score, 100);
        const StoreOutcome outcome = StoreResult(lines, record, true);
        EXPECT_EQ(outcome.ResultScore, c.score);
        EXPECT_EQ(outcome.ResultPlace, c.place) << c.score;
        EXPECT_EQ(lines.mid(0, 5), before.mid(0, 5)) << "slotLines are not written back";
        if (c.place == 0) {
            EXPECT_EQ(lines, before);
            continue;
        }
        const int at = SlotCount + c.place - 1;
        // A champion row is the slot record's name and score without the '#' at column 20 that
        // parts them.
        EXPECT_EQ(lines[at], record.left(20) + record.mid(21, 8));
        // For place 3, at is 7, so old rows 7 to 13 are expected at 8 to 14 and the old last row
        // drops out.
        EXPECT_EQ(lines.mid(at + 1, 15 - at - 1), before.mid(at, 15 - at - 1)) << "rows below move down";
    }
}

TEST(PlayersFile, RewriteThroughTheFileKeepsItValid)
{
    QTemporaryDir dir;
    PlayersFile file(dir.path());
    ASSERT_TRUE(file.WriteNew());
    StoreOutcome outcome;
    ASSERT_EQ(file.StoreResult(Slot("Маша", 4, 5), false, false, &outcome), PlayersFile::WriteResult::Written);
    ASSERT_EQ(file.Check().Verdict, PlayersFileVerdict::Valid);
    PlayersLines lines;
    ASSERT_TRUE(file.Read(lines));
    EXPECT_EQ(lines[0], Slot("Маша", 4, 5));
    ASSERT_EQ(file.TakeSlot(1, false), PlayersFile::WriteResult::Written);
    ASSERT_TRUE(file.Read(lines));
    EXPECT_TRUE(SlotIsEmpty(lines[0]));
    EXPECT_EQ(file.Check().Verdict, PlayersFileVerdict::Valid);
}

// A writer stopped between writing the new content and putting it in place leaves the old
// file as it was.
TEST(PlayersFile, AWriterStoppedHalfWayLeavesTheOldFile)
{
    QTemporaryDir dir;
    PlayersFile file(dir.path());
    ASSERT_TRUE(file.WriteNew());
    ASSERT_EQ(file.StoreResult(Slot("Keep", 9, 10), false, false, nullptr), PlayersFile::WriteResult::Written);
    QFile original(file.Path());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    // Closed so that the open at the end looks the path up again. On POSIX a handle kept open
    // would go on reading the old content even after another file had taken its place.
    original.close();

    // The hook is static and so shared by every PlayersFile; it must be cleared again or it would
    // stop later rewrites too.
    PlayersFile::BeforeReplaceHook = [] { return false; };
    EXPECT_EQ(file.TakeSlot(1, false), PlayersFile::WriteResult::Failed);
    PlayersFile::BeforeReplaceHook = nullptr;

    // And a writer killed outright at that moment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PlayersFile::BeforeReplaceHook = [] {
                // SIGKILL cannot be caught, so no destructor or clean-up code runs. The return
                // after it just gives the lambda the bool result the hook needs.
                std::raise(SIGKILL);
                return true;
            };
            file.TakeSlot(1, false);
        },
        ::testing::KilledBySignal(SIGKILL), "");

    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), before);
    EXPECT_EQ(file.Check().Verdict, PlayersFileVerdict::Valid);
}

// Nothing longer than a valid file is read to its end: an endless one is refused at once.
TEST(PlayersFile, AFileLongerThanAnyValidOneIsRefusedUnread)
{
    QTemporaryDir dir;
    PlayersFile file(dir.path());
    // Reading /dev/zero never reaches an end, so a check that loaded the whole file first would
    // hang here instead of failing.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file.Path()));
    EXPECT_EQ(file.Check().Verdict, PlayersFileVerdict::Incorrect);
    PlayersLines lines;
    EXPECT_FALSE(file.Read(lines));

    // The longest valid file still passes: every line at its width, CR LF ended.
    const QByteArray valid = JoinPlayersLines(NewPlayersLines());
    EXPECT_EQ(valid.size(), MaxPlayersFileBytes);
    EXPECT_EQ(CheckPlayersText(valid), PlayersFileVerdict::Valid);
    EXPECT_EQ(CheckPlayersText(valid + QByteArray(1 << 20, ' ')), PlayersFileVerdict::Incorrect);
}
