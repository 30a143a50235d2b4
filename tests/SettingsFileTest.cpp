// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

#include "core/AnsiText.h"
#include "core/GameState.h"
#include "online/ServerConfig.h"
#include "players/SettingsFile.h"
#include "tests/TestSupport.h"

namespace vexil {
namespace {

// A server path and a statistics path of another club, enciphered as the file keeps them.
const QByteArray OtherServerCode = "0k8eGK3zdtUlrxUA/BokmWD7vuzoQadzHxWy"; // the built-in statistics address
const QByteArray OtherStatCode = "0k8eGK3zdtUlrxUA/BokmWD7vuzoQedTDbj9xbG"; // the built-in records address

// The 16 lines of a complete file whose every value differs from its default.
QList<QByteArray> FullLines()
{
    return {SettingsComments[0], "\xEB\xEB\xEB\xEB" "4#L", // "лллл4#L"
            SettingsComments[1], OtherServerCode,
            SettingsComments[2], "Wanderer",
            SettingsComments[3], "3-017",
            SettingsComments[4], "Kazan",
            SettingsComments[5], "W",
            SettingsComments[6], ToAnsi(QStringLiteral("Фёдор")),
            SettingsComments[7], OtherStatCode};
}

// The end is put after each line, the last one included. Passing "\n" instead lets a case show
// that files without carriage returns load the same way.
QByteArray Join(const QList<QByteArray> &lines, const QByteArray &end = "\r\n")
{
    QByteArray content;
    for (const QByteArray &line : lines)
        content += line + end;
    return content;
}

// The number counts from 1 as in the file, hence the subtraction. Values sit on even lines: 2
// flags, 4 server path, 6 nick, 8 country, 10 city, 12 sex, 14 player name, 16 statistics path. It
// must lie between 1 and 16, since QList does not grow on index access.
QByteArray WithLine(int number, const QByteArray &value)
{
    QList<QByteArray> lines = FullLines();
    lines[number - 1] = value;
    return Join(lines);
}

// The values of FullLines() that a load has taken when it stops at each step.
void TakeFlags(GameState &s)
{
    // The third and fourth flags are stored the other way round from sound and music: the "off"
    // letter makes NoOwnFont and DontAskFont true.
    s.SoundOn = s.MusicOn = false;
    s.NoOwnFont = s.DontAskFont = true;
    s.WindowSizeMode = 4;
    s.StartCounted = false;
    s.LikeGiven = true;
}
// Each of these helpers first calls the one for the earlier lines, so together they follow the
// file's line order. A value inserted between two lines has to enter the chain at the same place.
void TakeServerPath(GameState &s)
{
    TakeFlags(s);
    s.ServerPathCode = OtherServerCode;
}
// The state of a load that stops at the city line: nick and country have been taken, nothing after
// them.
void TakeThroughCountry(GameState &s)
{
    TakeServerPath(s);
    s.PassportNick = "Wanderer";
    s.PassportCountry = "3-017";
}
// The player name is included because an empty one is accepted and does not stop the load. The
// next line that can stop it is the statistics path, and this is the state at that point.
void TakeThroughSex(GameState &s)
{
    TakeThroughCountry(s);
    s.PassportCity = "Kazan";
    s.PassportSex = 'W';
    s.LastPlayerName = QStringLiteral("Фёдор");
}
void TakeAll(GameState &s)
{
    TakeThroughSex(s);
    s.StatPathCode = OtherStatCode;
}

struct LoadCase {
    const char *Name;
    QByteArray Content;
    // The step at which LoadSettings must stop, or Complete. It fixes which values may have
    // changed: those of earlier lines stay taken, those of later lines must be defaults.
    SettingsStep Reached;
    std::function<void(GameState &)> Change; // the defaults changed into what the load must give
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// place of the raw bytes of the struct.
void PrintTo(const LoadCase &c, std::ostream *os)
{
    *os << c.Name;
}

std::vector<LoadCase> LoadCases()
{
    QList<QByteArray> fifteen = FullLines();
    // Removes the statistics path, the last line. Too few lines stop the load before anything is
    // taken, so even the good flag line has no effect.
    fifteen.removeLast();
    QList<QByteArray> seventeen = FullLines();
    seventeen.append("a line nobody reads");
    QByteArray withoutLastEnd = Join(FullLines());
    // Two bytes, the final "\r\n", so the statistics path ends at the end of the file.
    withoutLastEnd.chop(2);

    // An empty value line stops the load, except for the player name, and the values before it
    // stay. A value that is present but refused only keeps its own default and the load goes on to
    // Complete. The country has both outcomes: a wrong length stops, while wrong content of the
    // right length is refused.
    return {
        {"EmptyFile", "", SettingsStep::ShortFile, [](GameState &) {}},
        // Every default stands, the two reports included, though the flag line says otherwise.
        {"FifteenLines", Join(fifteen), SettingsStep::ShortFile, [](GameState &) {}},
        {"CompleteFile", Join(FullLines()), SettingsStep::Complete, TakeAll},
        {"LineFeedsOnly", Join(FullLines(), "\n"), SettingsStep::Complete, TakeAll},
        {"LastLineWithoutItsEnd", withoutLastEnd, SettingsStep::Complete, TakeAll},
        {"SeventeenthLineIgnored", Join(seventeen), SettingsStep::Complete, TakeAll},
        {"FlagLineSoundMusicFontOffQuestionOnMode3Counted", WithLine(2, "\xEB\xEB\xEB\xE8" "3R#"),
         SettingsStep::Complete,
         [](GameState &s) {
             TakeAll(s);
             s.SoundOn = s.MusicOn = false;
             s.NoOwnFont = true;
             s.DontAskFont = false;
             s.WindowSizeMode = 3;
             // An "R" at position 6 marks the start as counted, and the "#" at position 7 means no
             // like was given.
             s.StartCounted = true;
             s.LikeGiven = false;
         }},
        {"FlagLineAllOnMode5", WithLine(2, "\xE8\xE8\xE8\xE8" "5RL"), SettingsStep::Complete,
         [](GameState &s) {
             TakeAll(s);
             s.SoundOn = s.MusicOn = true;
             s.NoOwnFont = s.DontAskFont = false;
             s.WindowSizeMode = 5;
             s.StartCounted = s.LikeGiven = true;
         }},
        // Other characters leave positions 1-5 at their defaults; 6 and 7 become false.
        {"FlagLineOtherCharacters", WithLine(2, "xyzw9rl"), SettingsStep::Complete,
         [](GameState &s) {
             // Position 5 holds "9", which is not taken as a window mode, so mode 1 stands. The
             // lower-case "r" and "l" do not count as "R" and "L", so positions 6 and 7 give
             // false.
             TakeAll(s);
             s.SoundOn = s.MusicOn = true;
             s.NoOwnFont = s.DontAskFont = false;
             s.WindowSizeMode = 1;
             s.StartCounted = s.LikeGiven = false;
         }},
        {"FlagLineTooShort", WithLine(2, "\xEB\xEB\xEB\xEB" "4#"), SettingsStep::FlagLine, [](GameState &) {}},
        {"FlagLineUtf8IsAnotherCodePage", WithLine(2, QStringLiteral("лллл4#L").toUtf8()), SettingsStep::Complete,
         [](GameState &s) {
             // Eleven bytes: "л" is two UTF-8 bytes, none of them the Windows-1251 letter.
             TakeAll(s);
             // The bytes are D0 BB four times and then "4#L". Position 5 is therefore D0 rather
             // than "4", which leaves mode 1, and positions 6 and 7 are BB and D0, neither "R" nor
             // "L".
             s.SoundOn = s.MusicOn = true;
             s.NoOwnFont = s.DontAskFont = false;
             s.WindowSizeMode = 1;
             s.StartCounted = s.LikeGiven = false;
         }},
        {"EmptyServerPath", WithLine(4, ""), SettingsStep::ServerPath, TakeFlags},
        // The nick missing: country, city, sex, player name and statistics path keep their defaults.
        {"EmptyNick", WithLine(6, ""), SettingsStep::Nick, TakeServerPath},
        {"LongNickCut", WithLine(6, "ABCDEFGHIJKLMNOP"), SettingsStep::Complete,
         [](GameState &s) {
             TakeAll(s);
             // Sixteen letters go in and the first twelve remain. A nick that is too long is
             // shortened, not refused.
             s.PassportNick = "ABCDEFGHIJKL";
         }},
        // A nick or city the passport rule refuses keeps its default, as an unknown country does.
        {"NickOfBinaryBytesKeepsIncognito", WithLine(6, "\x01\x02\x1B[2J\x7F"), SettingsStep::Complete,
         [](GameState &s) {
             TakeAll(s);
             // The default is read from a fresh GameState, so these cases hold even if the default
             // nick changes.
             s.PassportNick = GameState().PassportNick;
         }},
        {"NickWithASpaceKeepsIncognito", WithLine(6, "Big Boss"), SettingsStep::Complete,
         [](GameState &s) {
             TakeAll(s);
             s.PassportNick = GameState().PassportNick;
         }},
        {"OneLetterNickKeepsIncognito", WithLine(6, "X"), SettingsStep::Complete,
         [](GameState &s) {
             // A single letter is too short for a nick. It is refused like a forbidden character,
             // and the later lines are still taken.
             TakeAll(s);
             s.PassportNick = GameState().PassportNick;
         }},
        {"CyrillicNickTaken", WithLine(6, ToAnsi(QStringLiteral("Вася"))), SettingsStep::Complete,
         [](GameState &s) {
             TakeAll(s);
             // Letters above 0x7F are allowed in a nick, and it is kept as the Windows-1251 bytes
             // the file holds.
             s.PassportNick = ToAnsi(QStringLiteral("Вася"));
         }},
        {"CityOfBinaryBytesKeepsTheDefault", WithLine(10, "\x01Kazan\x02"), SettingsStep::Complete,
         [](GameState &s) {
             TakeAll(s);
             s.PassportCity = GameState().PassportCity;
         }},
        {"CityWithASpaceKeepsTheDefault", WithLine(10, "New York"), SettingsStep::Complete,
         [](GameState &s) {
             TakeAll(s);
             // The space gets the whole city refused; it is not cut down to "New".
             s.PassportCity = GameState().PassportCity;
         }},
        {"Country2_052Refused", WithLine(8, "2-052"), SettingsStep::Complete,
         [](GameState &s) {
             TakeAll(s);
             // The country number has an upper limit for its continent: on continent 2, 051 is the
             // last one accepted and 052 falls back to the default.
             s.PassportCountry = "1-001";
         }},
        {"Country2_051Accepted", WithLine(8, "2-051"), SettingsStep::Complete,
         [](GameState &s) {
             TakeAll(s);
             s.PassportCountry = "2-051";
         }},
        {"Country6_054Accepted", WithLine(8, "6-054"), SettingsStep::Complete,
         [](GameState &s) {
             TakeAll(s);
             // The limit differs between continents: 054 passes on continent 6, though 052 is
             // already too high on continent 2.
             s.PassportCountry = "6-054";
         }},
        {"Country1_049Refused", WithLine(8, "1-049"), SettingsStep::Complete,
         [](GameState &s) {
             TakeAll(s);
             s.PassportCountry = "1-001";
         }},
        {"Country4_000Accepted", WithLine(8, "4-000"), SettingsStep::Complete,
         [](GameState &s) {
             TakeAll(s);
             // Numbering starts at zero, so 000 is a valid country and not a sign of a missing
             // value.
             s.PassportCountry = "4-000";
         }},
        {"Continent7Refused", WithLine(8, "7-001"), SettingsStep::Complete,
         [](GameState &s) {
             TakeAll(s);
             // The part before the dash is checked as well: continent 7 is refused although 001
             // would be an ordinary number.
             s.PassportCountry = "1-001";
         }},
        {"CountryWithoutDashRefused", WithLine(8, "3_017"), SettingsStep::Complete,
         [](GameState &s) {
             TakeAll(s);
             s.PassportCountry = "1-001";
         }},
        {"CountryNotANumberRefused", WithLine(8, "3-0x7"), SettingsStep::Complete,
         [](GameState &s) {
             TakeAll(s);
             // The three characters after the dash must be decimal digits; "0x7" is not read as a
             // hexadecimal number.
             s.PassportCountry = "1-001";
         }},
        {"CountryOfFourCharactersStops", WithLine(8, "3-17"), SettingsStep::Country,
         [](GameState &s) {
             // "3-17" has four characters where five are needed, so the load stops here instead of
             // skipping the value. The nick, one line earlier, has already been taken.
             TakeServerPath(s);
             s.PassportNick = "Wanderer";
         }},
        {"EmptyCity", WithLine(10, ""), SettingsStep::City, TakeThroughCountry},
        {"LongCityCut", WithLine(10, "Petropavlovsk-Kamchatsky"), SettingsStep::Complete,
         [](GameState &s) {
             TakeAll(s);
             // The 24 characters are cut to 15, three more than a nick may have. The dash is
             // allowed in a city.
             s.PassportCity = "Petropavlovsk-K";
         }},
        {"EmptySex", WithLine(12, ""), SettingsStep::Sex,
         [](GameState &s) {
             // The city line comes before the sex line, so it has been taken; the player name and
             // the statistics path after it keep their defaults.
             TakeThroughCountry(s);
             s.PassportCity = "Kazan";
         }},
        {"OtherSexBecomesM", WithLine(12, "X"), SettingsStep::Complete,
         [](GameState &s) {
             TakeAll(s);
             // The first character decides: "W" is kept, as "Woman" shows in the next case, and
             // "X" becomes "M" without stopping the load.
             s.PassportSex = 'M';
         }},
        {"SexFirstCharacterOnly", WithLine(12, "Woman"), SettingsStep::Complete, TakeAll},
        {"EmptyPlayerNameTaken", WithLine(14, ""), SettingsStep::Complete,
         [](GameState &s) {
             TakeAll(s);
             // An empty player name is a valid value, so it replaces the default, and the
             // statistics path after it is still read.
             s.LastPlayerName.clear();
         }},
        {"EmptyStatPath", WithLine(16, ""), SettingsStep::StatPath, TakeThroughSex},
    };
}

class SettingsLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SettingsLoad, TakesTheValuesUpToTheFirstFailingStep)
{
    const LoadCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(SettingsFilePath(dir.path()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.Content);
    // The file must be closed before the load, so that the buffered bytes are on disk when
    // LoadSettings opens it.
    file.close();

    // Start from a state that differs from every default, to see the defaults come back.
    GameState loaded;
    TakeAll(loaded);
    // Neither this nick nor the window mode on the next line occurs in the files under test, so
    // either one showing up after the load means the state was not reset first.
    loaded.PassportNick = "Leftover";
    loaded.WindowSizeMode = 2;
    int serverConfigRuns = 0;
    GameState seenByServerConfig;
    // The callback runs inside LoadSettings and gets the state being loaded. A copy is kept, since
    // what matters is how the state looked at that moment and not after the load returned.
    const SettingsStep reached = LoadSettings(dir.path(), loaded, [&](GameState &s) {
        ++serverConfigRuns;
        seenByServerConfig = s;
    });

    GameState expected;
    // The expectation starts from the defaults, not from the state that was loaded into, so
    // leftovers cannot slip into both sides.
    c.Change(expected);
    EXPECT_EQ(reached, c.Reached);
    EXPECT_EQ(loaded.SoundOn, expected.SoundOn);
    EXPECT_EQ(loaded.MusicOn, expected.MusicOn);
    EXPECT_EQ(loaded.NoOwnFont, expected.NoOwnFont);
    EXPECT_EQ(loaded.DontAskFont, expected.DontAskFont);
    EXPECT_EQ(loaded.WindowSizeMode, expected.WindowSizeMode);
    EXPECT_EQ(loaded.StartCounted, expected.StartCounted);
    EXPECT_EQ(loaded.LikeGiven, expected.LikeGiven);
    EXPECT_EQ(loaded.ServerPathCode, expected.ServerPathCode);
    EXPECT_EQ(loaded.PassportNick, expected.PassportNick);
    EXPECT_EQ(loaded.PassportCountry, expected.PassportCountry);
    EXPECT_EQ(loaded.PassportCity, expected.PassportCity);
    EXPECT_EQ(loaded.PassportSex, expected.PassportSex);
    EXPECT_EQ(loaded.LastPlayerName, expected.LastPlayerName);
    EXPECT_EQ(loaded.StatPathCode, expected.StatPathCode);
    // The rest of the server configuration follows only a complete file, and sees all of it.
    EXPECT_EQ(serverConfigRuns, c.Reached == SettingsStep::Complete ? 1 : 0);
    // Without a run the copy is still a default state, and comparing it would say nothing about
    // the load.
    if (serverConfigRuns == 1)
        EXPECT_EQ(seenByServerConfig.StatPathCode, expected.StatPathCode);
}

// Each case is named after its Name field. GoogleTest needs these names to be unique and made of
// letters, digits and underscores, which is why the country cases are written with "_" instead of
// "-".
INSTANTIATE_TEST_SUITE_P(Cases, SettingsLoad, ::testing::ValuesIn(LoadCases()),
                         [](const ::testing::TestParamInfo<LoadCase> &info) { return std::string(info.param.Name); });

TEST(SettingsFile, WithoutAFileEveryDefaultStandsAndThePathsStayEmpty)
{
    QTemporaryDir dir;
    GameState state;
    TakeAll(state);
    // The third argument is left out here, so a caller that needs only the settings may load them
    // without a server callback.
    EXPECT_EQ(LoadSettings(dir.path(), state), SettingsStep::NoFile);
    EXPECT_TRUE(state.SoundOn && state.MusicOn);
    EXPECT_FALSE(state.StartCounted) << "a first start is a unique start to report";
    EXPECT_FALSE(state.LikeGiven) << "and the player may like the game";
    EXPECT_EQ(state.WindowSizeMode, 1);
    // Without a file both paths come back as the built-in codes, replacing the other club's codes
    // set by TakeAll.
    EXPECT_EQ(state.ServerPathCode, QByteArray(BuiltInServerPathCode));
    EXPECT_EQ(state.StatPathCode, QByteArray(BuiltInStatPathCode));
    EXPECT_EQ(state.PassportNick, QByteArray("Incognito"));
    EXPECT_EQ(state.PassportCountry, QByteArray("1-001"));
    EXPECT_EQ(state.PassportCity, QByteArray("Moscow"));
    EXPECT_EQ(state.PassportSex, 'M');
    EXPECT_EQ(state.LastPlayerName, QStringLiteral("Инкогнито"));
}

// The flag line is built from "лллл1##"; every other line is a comment or a value.
TEST(SettingsFile, SavesTheFlagLineAndTheSixteenLines)
{
    struct SaveCase {
        bool sound, music, noOwnFont, dontAsk;
        int mode;
        bool counted, like;
        QByteArray flags;
    };
    // In the last row sound is on (0xE8), music is off (0xEB), the own font is in use (0xE8) and
    // the question is suppressed (0xEB); then come mode 2, "#" for a start not counted and "L" for
    // the like. The third and fourth letters are inverted against their booleans.
    const SaveCase cases[] = {
        {false, false, true, true, 1, false, false, "\xEB\xEB\xEB\xEB" "1##"},
        {true, true, false, false, 5, true, true, "\xE8\xE8\xE8\xE8" "5RL"},
        {false, false, true, false, 3, true, false, "\xEB\xEB\xEB\xE8" "3R#"},
        {true, false, false, true, 2, false, true, "\xE8\xEB\xE8\xEB" "2#L"},
    };
    for (const SaveCase &c : cases) {
        // The flag bytes are not valid UTF-8, so they are percent-encoded to stay readable in a
        // failure message.
        SCOPED_TRACE(c.flags.toPercentEncoding().toStdString());
        GameState state;
        state.SoundOn = c.sound;
        state.MusicOn = c.music;
        state.NoOwnFont = c.noOwnFont;
        state.DontAskFont = c.dontAsk;
        state.WindowSizeMode = c.mode;
        state.StartCounted = c.counted;
        state.LikeGiven = c.like;
        QTemporaryDir dir;
        ASSERT_TRUE(SaveSettings(dir.path(), state));
        QFile file(SettingsFilePath(dir.path()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        ASSERT_TRUE(content.endsWith("\r\n"));
        // Dropping the final "\n" keeps split from adding an empty seventeenth element. Each line
        // still carries its "\r", which the chopped(1) calls below remove.
        const QList<QByteArray> lines = content.chopped(1).split('\n');
        ASSERT_EQ(lines.size(), SettingsLineCount);
        for (int i = 0; i < SettingsLineCount; ++i)
            ASSERT_TRUE(lines[i].endsWith('\r')) << "line " << i + 1;
        // Indexes count from 0 here, so the comments are at even indexes and the values at odd
        // ones, one lower than the line numbers in the file.
        for (int i = 0; i < SettingsLineCount / 2; ++i)
            EXPECT_EQ(lines[2 * i].chopped(1), QByteArray(SettingsComments[i]));
        EXPECT_EQ(lines[1].chopped(1), c.flags);
        EXPECT_EQ(lines[3].chopped(1), QByteArray(BuiltInServerPathCode));
        EXPECT_EQ(lines[5].chopped(1), QByteArray("Incognito"));
        EXPECT_EQ(lines[7].chopped(1), QByteArray("1-001"));
        EXPECT_EQ(lines[9].chopped(1), QByteArray("Moscow"));
        EXPECT_EQ(lines[11].chopped(1), QByteArray("M"));
        EXPECT_EQ(lines[15].chopped(1), QByteArray(BuiltInStatPathCode));

        GameState back;
        EXPECT_EQ(LoadSettings(dir.path(), back), SettingsStep::Complete);
        // Composing the loaded state again and comparing bytes covers the values not checked one
        // by one above, the player name among them.
        EXPECT_EQ(ComposeSettings(back), content) << "what was saved loads back unchanged";
    }
}

// The file speaks Windows-1251 on a host whose locale is UTF-8 as on any other.
TEST(SettingsFile, IsWindows1251WhateverTheLocale)
{
    const QByteArray name1251 = "\xD4\xB8\xE4\xEE\xF0"; // "Фёдор"
    // The locale codec is shared by the whole process, so it is remembered here and set again
    // after the loop.
    QTextCodec *const before = QTextCodec::codecForLocale();
    for (const char *locale : {"UTF-8", "KOI8-R", "ISO-8859-1"}) {
        SCOPED_TRACE(locale);
        QTextCodec::setCodecForLocale(QTextCodec::codecForName(locale));
        GameState state;
        state.LastPlayerName = QStringLiteral("Фёдор");
        QTemporaryDir dir;
        ASSERT_TRUE(SaveSettings(dir.path(), state));
        QFile file(SettingsFilePath(dir.path()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        // The line ends on both sides make this match a whole line, so a longer name or one in
        // another encoding would not pass.
        EXPECT_TRUE(content.contains("\r\n" + name1251 + "\r\n"));
        EXPECT_TRUE(content.startsWith(QByteArray(SettingsComments[0]) + "\r\n\xE8\xE8\xE8\xE8" "1##\r\n"));
        GameState back;
        // Cleared so that the name found after the load can only have come from the file.
        back.LastPlayerName.clear();
        LoadSettings(dir.path(), back);
        EXPECT_EQ(back.LastPlayerName, QStringLiteral("Фёдор"));
    }
    QTextCodec::setCodecForLocale(before);
}

// A file the player may not write: the save fails (the caller says so) and the file keeps
// every byte. The read-only attribute holds for root too.
TEST(SettingsFile, ReadOnlyFileIsNeverTouched)
{
    QTemporaryDir dir;
    const QString path = SettingsFilePath(dir.path());
    // These lines differ from the default state saved below, so the save really has to write and
    // cannot succeed merely because nothing changed.
    const QByteArray original = Join(FullLines());
    {
        // The inner block destroys the QFile, which writes out and closes the file before its
        // permissions are taken away.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup));
    GameState state;
    EXPECT_FALSE(SaveSettings(dir.path(), state));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), original);
    // Hidden files are listed too, so a temporary file left by the failed save would show up
    // whatever its name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QString::fromLatin1(SettingsFileName)})
        << "no new file was left beside it";
}

// A save that would write the very bytes the file holds leaves the file alone; any change
// replaces it.
TEST(SettingsFile, UnchangedSettingsAreNotWrittenAgain)
{
    QTemporaryDir dir;
    const QString path = SettingsFilePath(dir.path());
    // The inode number tells whether the path still leads to the same file: it stays when the save
    // is skipped and changes when a new file takes its place. Comparing contents could not show a
    // needless second write. Zero means that stat failed.
    auto inode = [&] {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    GameState state;
    ASSERT_TRUE(SaveSettings(dir.path(), state));
    const ino_t first = inode();
    // Without this check two failed stat calls would both give 0 and pass as an untouched file.
    ASSERT_NE(first, ino_t(0));
    ASSERT_TRUE(SaveSettings(dir.path(), state));
    EXPECT_EQ(inode(), first) << "the same settings were written again";

    state.SoundOn = !state.SoundOn;
    ASSERT_TRUE(SaveSettings(dir.path(), state));
    EXPECT_NE(inode(), first) << "a change was not written";
    GameState back;
    LoadSettings(dir.path(), back);
    EXPECT_EQ(back.SoundOn, state.SoundOn);

    // A file cut short by something else is written whole again.
    {
        // The file is shortened to ten bytes behind the back of the settings code, and the block
        // closes it before the next save.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(10));
    }
    // The state has not changed since the last save, so this works only if the comparison is made
    // with what the file holds now and not with what was written last.
    ASSERT_TRUE(SaveSettings(dir.path(), state));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), ComposeSettings(state));
}

TEST(SettingsFile, SaveIntoAMissingFolderFails)
{
    QTemporaryDir dir;
    GameState state;
    // Two folder levels are missing. The save does not create them and reports failure through its
    // result.
    EXPECT_FALSE(SaveSettings(dir.filePath(QStringLiteral("gone/deeper")), state));
}

TEST(SettingsFile, FontNamesFollowTheOwnFontOption)
{
    GameState state;
    // Set explicitly, so the test does not depend on the default of the option. ApplyFontNames has
    // to be called after each change, as the font names are separate fields that do not follow the
    // option by themselves.
    state.NoOwnFont = false;
    ApplyFontNames(state);
    EXPECT_EQ(state.GameFont, QStringLiteral("Old Standard TT"));
    EXPECT_EQ(state.ListFont, QStringLiteral("FixedSys"));
    state.NoOwnFont = true;
    ApplyFontNames(state);
    EXPECT_EQ(state.GameFont, QStringLiteral("Times New Roman"));
    // Only the game font depends on the option; the list font is the same in both cases.
    EXPECT_EQ(state.ListFont, QStringLiteral("FixedSys"));
    EXPECT_EQ(GameState().GameFont, QStringLiteral("Old Standard TT")) << "the own face is the default";
}

// The sizes a screen cannot hold leave the list from its end.
TEST(SettingsFile, SizeListOffersWhatTheScreenHolds)
{
    struct Screen {
        int w, h;
        QList<int> modes;
    };
    // Width and height must both suffice. Mode 5 needs 1520 x 1020, mode 4 needs 1290 x 870 and
    // mode 3 needs 990 x 670, and the rows stand on and just below these limits: 1519 x 1200 loses
    // mode 5 by its width, 1600 x 1019 by its height. At 800 x 600 modes 1 and 2 are still
    // offered.
    const Screen screens[] = {
        {1280, 1024, {1, 2, 3}},
        {1920, 1080, {1, 2, 3, 4, 5}},
        {1520, 1020, {1, 2, 3, 4, 5}},
        {1519, 1200, {1, 2, 3, 4}},
        {1600, 1019, {1, 2, 3, 4}},
        {1290, 870, {1, 2, 3, 4}},
        {1289, 900, {1, 2, 3}},
        {1366, 768, {1, 2, 3}},
        {990, 670, {1, 2, 3}},
        {989, 700, {1, 2}},
        {800, 600, {1, 2}},
    };
    for (const Screen &screen : screens)
        EXPECT_EQ(OfferedWindowModes(screen.w, screen.h), screen.modes) << screen.w << " x " << screen.h;
}

} // namespace
} // namespace vexil
