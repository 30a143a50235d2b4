// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "core/GameState.h"
#include "media/Resources.h"
#include "play/PuzzleSet.h"
#include "tests/TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QSet>

#include <vector>

using namespace vexil;

namespace {

// A list the builder accepts: 100 distinct answers, codes and pictures, all pictures fine.
QStringList ValidList()
{
    // These two lines are skipped by the builder but take up places in the list, so puzzle 1
    // stands at index 2 and puzzle n at index n + 1. The refusal cases below count on that offset.
    QStringList lines{QStringLiteral("# a comment line"), QString()};
    for (int i = 0; i < KonCount; ++i) {
        // The tens and units of i pick the first two letters, counted from А, so no two answers
        // are alike: i = 36 gives Г (3) and Ж (6), hence ГЖЯЮ for puzzle 37.
        const QString answer = QString(QChar(0x0410 + i / 10)) + QChar(0x0410 + i % 10) + QStringLiteral("ЯЮ");
        // Base 26 in two letters: i = 0 gives "aa", i = 1 gives "ab", i = 36 gives "bk" and the
        // last, i = 99, gives "dv".
        const QString code = QString(QChar('a' + i / 26)) + QChar('a' + i % 26);
        // The two-argument arg() fills %2 and both places of %3 in one pass, leaving %4 for the
        // padded number. Puzzle 37 becomes "37 ГЖЯЮ bk PIC037  # flag bk".
        lines.append(QStringLiteral("%1 %2 %3 PIC%4  # flag %3").arg(i + 1).arg(answer, code).arg(i + 1, 3, 10, QLatin1Char('0')));
    }
    return lines;
}

// Stands in for the builder's picture check, where an empty string means the picture is fine; the
// made-up PIC names need no real pictures this way.
QString NoProblem(const QString &)
{
    return {};
}

QByteArray Png(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    // A new QImage holds undefined pixels until it is filled.
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// A marker is "$", two characters that read as an integer or "XX", "$"; nothing else is one.
TEST(PuzzleSet, MarkerLinesAreRecognisedByTheirFirstFourCharacters)
{
    struct Case {
        const char *line;
        bool marker;
    };
    // The sign cases follow from reading the two characters as a number: "+1" and "-0" are
    // integers, while "+-", "1-" and "+$" are not. "$1$" fails because its closing "$" comes one
    // place too early.
    const std::vector<Case> cases = {
        {"$01$", true},     {"$05$", true},  {"$XX$", true},  {"$77$", true},    {"$01$ and more", true},
        {"$AB$", false},    {"$xx$", false}, {"$X1$", false}, {"$1$", false},    {"$01", false},
        {"01$$", false},    {"", false},     {"$0 $", false}, {"$01#", false},   {"hJ2YkB", false},
        {"$+1$", true},     {"$-0$", true},  {"$+-$", false}, {"$1-$", false},   {"$+$$", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsPuzzleMarkerLine(c.line), c.marker) << c.line;
}

TEST(PuzzleSet, LoadingRemovesEveryMarkerAndKeepsAllOtherLinesInOrder)
{
    // Two markers in a row are both removed; a "$" line of another form stays.
    const QByteArray data = "$01$\r\nfirst\r\n$02$\r\n$03$\r\nsecond\r\n$AB$\r\n\r\nlast\r\n$XX$\r\n";
    // The empty line is kept as an entry of its own, but the line end after "$XX$" adds none. In
    // the second call "third" is kept although it follows "$XX$", so that marker does not end the
    // reading.
    const QList<QByteArray> expected = {"first", "second", "$AB$", "", "last"};
    EXPECT_EQ(LoadPuzzleLines(data), expected);
    // Bare line feeds and a missing final line end read alike.
    EXPECT_EQ(LoadPuzzleLines("$01$\nfirst\nsecond\n$XX$\nthird"), (QList<QByteArray>{"first", "second", "third"}));
}

TEST(PuzzleSet, ShippedDataHoldsOneHundredLinesAfterItsSixMarkers)
{
    bool ok = false;
    const QByteArray data = ReadResource(QString::fromLatin1(PuzzleDataResource), &ok);
    ASSERT_TRUE(ok);
    // Splitting at the line feed alone leaves the carriage return on each piece, which is why the
    // markers are compared with "\r" at their end.
    const QList<QByteArray> raw = data.split('\n');
    // Guards the access to raw[21]. The first marker is at 0 and puzzles 1 to 20 follow it, so the
    // second marker falls on 21.
    ASSERT_GE(raw.size(), 22);
    EXPECT_EQ(raw.first(), "$01$\r");
    EXPECT_EQ(raw[21], "$02$\r");

    const QList<QByteArray> lines = LoadPuzzleLines();
    ASSERT_EQ(lines.size(), KonCount);
    // Puzzle 1 is the line that followed "$01$"; every line is 16 to 28 cipher characters.
    EXPECT_EQ(lines.first(), raw[1].chopped(1));
    for (const QByteArray &line : lines) {
        EXPECT_GE(line.size(), 16) << line.constData();
        EXPECT_LE(line.size(), 28) << line.constData();
    }
}

// Every puzzle can be solved on the letter buttons and shows its own existing picture.
TEST(PuzzleSet, EveryShippedPuzzleHasAnEnterableUniqueAnswerAndAFullSizePicture)
{
    // The reported problems add up across tests, so only the growth from here on counts.
    const int problemsBefore = test::ReportedResourceProblems().size();
    const QList<QByteArray> lines = LoadPuzzleLines();
    ASSERT_EQ(lines.size(), KonCount);
    QSet<QByteArray> answers, pictures;
    for (int n = 1; n <= KonCount; ++n) {
        // A fresh state for each puzzle: GetPuzzle leaves answer or picture untouched when a line
        // lacks its "#", and a reused state would then show the previous puzzle's values.
        GameState state;
        GetPuzzle(lines, n, state);
        EXPECT_TRUE(IsAnswerWord(state.CurAnswer)) << "puzzle " << n;
        EXPECT_FALSE(answers.contains(state.CurAnswer)) << "puzzle " << n << " repeats an answer";
        // Compared in lower case, so two names that differ only in case count as the same picture.
        EXPECT_FALSE(pictures.contains(state.CurPicture.toLower())) << "puzzle " << n << " repeats a picture";
        answers.insert(state.CurAnswer);
        pictures.insert(state.CurPicture.toLower());

        bool ok = false;
        const QByteArray png = ReadResource(QString::fromLatin1(state.CurPicture), &ok);
        ASSERT_TRUE(ok) << "puzzle " << n << ": no picture " << state.CurPicture.constData();
        EXPECT_EQ(PuzzlePictureProblem(png), QString()) << state.CurPicture.constData();
        // Decoding the whole image checks size and alpha channel through Qt as well, independently
        // of what PuzzlePictureProblem found.
        const QImage image = QImage::fromData(png, "PNG");
        EXPECT_EQ(image.size(), QSize(PuzzlePictureWidth, PuzzlePictureHeight)) << state.CurPicture.constData();
        EXPECT_TRUE(image.hasAlphaChannel()) << state.CurPicture.constData();
    }
    // GetPuzzle with a GameState reports a picture it cannot find, so an unchanged count means
    // that none of the puzzles caused a report.
    EXPECT_EQ(test::ReportedResourceProblems().size(), problemsBefore);
}

TEST(PuzzleSet, AnswerAndPictureComeFromTheTextAroundTheFirstTwoHashes)
{
    struct Case {
        QByteArray plain;
        QByteArray answer;
        QByteArray picture;
    };
    // Answer and picture before each case are "OLD" and "OLDPIC".
    const std::vector<Case> cases = {
        {"\xCC\xC8\xD0#VEXIL007#", "\xCC\xC8\xD0", "VEXIL007"},
        {"\xCC\xC8\xD0#VEXIL007#ignored#too", "\xCC\xC8\xD0", "VEXIL007"},
        {"\xCC\xC8\xD0#VEXIL007", "\xCC\xC8\xD0", "OLDPIC"}, // one "#": only the answer changes
        {"no hash at all", "OLD", "OLDPIC"},
        {"##", "", ""},
    };
    // GetPuzzle returns true even for "no hash at all": the result tells whether the number is in
    // the list, not whether the line had both parts. With "##" both parts are present but empty,
    // and they still replace the old values.
    for (const Case &c : cases) {
        // Enciphered as the data holds it, except that a plain text may not start with "$".
        const QList<QByteArray> lines = {EncodeText(c.plain, PuzzleDataKey)};
        QByteArray answer = "OLD", picture = "OLDPIC";
        ASSERT_TRUE(GetPuzzle(lines, 1, answer, picture));
        EXPECT_EQ(answer, c.answer) << c.plain.constData();
        EXPECT_EQ(picture, c.picture) << c.plain.constData();
    }
}

TEST(PuzzleSet, LineStartingWithDollarIsTakenAsPlainText)
{
    // "$AB#" has "#" where a marker has its closing "$", so loading keeps the line. GetPuzzle then
    // skips deciphering, and the "$" stays part of the answer.
    const QList<QByteArray> lines = LoadPuzzleLines("$01$\r\n$AB#VEXIL001#\r\n$XX$\r\n");
    QByteArray answer, picture;
    ASSERT_TRUE(GetPuzzle(lines, 1, answer, picture));
    EXPECT_EQ(answer, "$AB");
    EXPECT_EQ(picture, "VEXIL001");
}

TEST(PuzzleSet, PuzzleNumberOutsideTheListChangesNothingAndIsReported)
{
    const QList<QByteArray> lines = {EncodeText("\xC0#VEXIL001#", PuzzleDataKey)};
    for (const int n : {0, 2, -1}) {
        QByteArray answer = "OLD", picture = "OLDPIC";
        EXPECT_FALSE(GetPuzzle(lines, n, answer, picture)) << n;
        EXPECT_EQ(answer, "OLD");
        EXPECT_EQ(picture, "OLDPIC");
    }
    const int before = test::ReportedResourceProblems().size();
    GameState state;
    // This overload returns no result to test; a bad number shows as one report that names the
    // puzzle data itself.
    GetPuzzle(lines, 5, state);
    ASSERT_EQ(test::ReportedResourceProblems().size(), before + 1);
    EXPECT_EQ(test::ReportedResourceProblems().last(), QString::fromLatin1(PuzzleDataResource));
}

TEST(PuzzleSet, MissingPictureIsReportedByNameInsteadOfFailing)
{
    const QList<QByteArray> lines = {EncodeText("\xC0\xC1#NoSuchPuzzlePicture#", PuzzleDataKey)};
    const int before = test::ReportedResourceProblems().size();
    GameState state;
    // The number is valid, so answer and picture name are both taken over; the one report names
    // the picture, not the puzzle data.
    GetPuzzle(lines, 1, state);
    EXPECT_EQ(state.CurAnswer, "\xC0\xC1");
    EXPECT_EQ(state.CurPicture, "NoSuchPuzzlePicture");
    ASSERT_EQ(test::ReportedResourceProblems().size(), before + 1);
    EXPECT_EQ(test::ReportedResourceProblems().last(), QStringLiteral("NoSuchPuzzlePicture"));
}

TEST(PuzzleSet, AnswerWordsAreOneToElevenCapitalsWithoutYo)
{
    struct Case {
        QByteArray answer;
        bool word;
    };
    // Letters are single bytes here, with А to Я running from 0xC0 to 0xDF. Ё at 0xA8 lies outside
    // that run, and 0xE0, the small а, is the first byte past it.
    const std::vector<Case> cases = {
        {"\xC0", true},                            // А
        {"\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF", true}, // eleven Я
        {"\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF", false}, // twelve
        {"", false},
        {"\xA8", false},                           // Ё
        {"\xE0", false},                           // а
        {"\xC0 \xC1", false},
        {"ABC", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsAnswerWord(c.answer), c.word) << c.answer.toHex().constData();
}

TEST(PuzzleSet, PicturesMustBeFullSizeRgbaPngs)
{
    struct Case {
        QByteArray png;
        const char *problemStart; // empty: no problem
    };
    const QByteArray good = Png(PuzzlePictureWidth, PuzzlePictureHeight, QImage::Format_ARGB32);
    // Twenty bytes of a PNG hold the signature, the header chunk's length and type, and the width,
    // but end before the height. The grayscale picture has the right size, so only its pixel
    // format can be refused.
    const std::vector<Case> cases = {
        {good, ""},
        {good.left(20), "not a PNG"},
        {"GIF89a plus some more bytes to be long enough", "not a PNG"},
        {Png(500, 350, QImage::Format_ARGB32), "500 x 350 pixels"},
        {Png(PuzzlePictureWidth, PuzzlePictureHeight, QImage::Format_Grayscale8), "not 8 bits per channel with alpha"},
    };
    for (const Case &c : cases) {
        const QString problem = PuzzlePictureProblem(c.png);
        // The empty case needs its own branch, since startsWith("") is true for any text and would
        // let a reported problem pass.
        if (*c.problemStart == '\0')
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        else
            EXPECT_TRUE(problem.startsWith(QLatin1String(c.problemStart))) << c.problemStart << " / " << problem.toStdString();
    }
}

TEST(PuzzleSetBuilder, ValidListBecomesDataThatReadsBackPuzzleByPuzzle)
{
    const TPuzzleBuild build = BuildPuzzleData(ValidList().join(QLatin1Char('\n')), NoProblem);
    ASSERT_TRUE(build.Errors.isEmpty()) << build.Errors.join(QLatin1Char('\n')).toStdString();
    const QList<QByteArray> raw = build.Data.split('\n');
    // The final line end leaves one empty piece after the split: 100 + 6 + 1 = 107.
    ASSERT_EQ(raw.size(), 107); // 100 puzzles, 6 markers, nothing after the last line end
    // A block is one marker and twenty puzzles, 21 lines, so the markers "$01$" to "$05$" stand at
    // 0, 21, 42, 63 and 84. The closing "$XX$" follows at 5 * 21 = 105.
    for (const int block : {0, 1, 2, 3, 4})
        EXPECT_EQ(raw[block * 21], QByteArray("$0") + QByteArray::number(block + 1) + "$\r");
    EXPECT_EQ(raw[105], "$XX$\r");

    const QList<QByteArray> lines = LoadPuzzleLines(build.Data);
    ASSERT_EQ(lines.size(), KonCount);
    QByteArray answer, picture;
    GetPuzzle(lines, 37, answer, picture);
    EXPECT_EQ(answer, "\xC3\xC6\xDF\xDE"); // ГЖЯЮ
    EXPECT_EQ(picture, "PIC037");
}

// The builder refuses what the game could not play, and says where.
TEST(PuzzleSetBuilder, RefusesAnswersPicturesAndRepeatsTheGameCannotUse)
{
    struct Case {
        int index;            // the line of ValidList() replaced (2 is puzzle 1)
        const char *line;     // the replacement
        const char *message;  // part of the expected message
    };
    // Unless the case is about them, the other fields keep the values ValidList() gives that
    // puzzle. The repeats in puzzle 2 borrow ААЯЮ, "aa" or PIC001 from puzzle 1, and ЛИХТЕНШТЕЙНЫ
    // is one letter over the limit of eleven.
    const std::vector<Case> cases = {
        {2, "1 ЁЛКА aa PIC001", "not one of the letters"},
        {2, "1 Франция aa PIC001", "not one of the letters"},
        {2, "1 FRANCE aa PIC001", "not one of the letters"},
        {2, "1 ЛИХТЕНШТЕЙНЫ aa PIC001", "has 12 letters"},
        {2, "1 АААА aa MISSING", "picture MISSING: broken"},
        {3, "2 ААЯЮ ab PIC002", "answer ААЯЮ appears twice"},
        {3, "2 АБЯЮ aa PIC002", "flag aa appears twice"},
        {3, "2 АБЯЮ ab PIC001", "picture PIC001 appears twice"},
        {3, "3 АБЯЮ ab PIC002", "puzzle number \"3\" where 2 comes next"},
        {3, "2 АБЯЮ ab", "found 3 fields"},
        {3, "", "the list holds 99 puzzles"},
    };
    // The text returned here ends up in the builder's message after the picture's name, as
    // "picture MISSING: broken".
    const auto problem = [](const QString &picture) {
        return picture == QLatin1String("MISSING") ? QStringLiteral("broken") : QString();
    };
    for (const Case &c : cases) {
        QStringList list = ValidList();
        list[c.index] = QString::fromUtf8(c.line);
        const TPuzzleBuild build = BuildPuzzleData(list.join(QLatin1Char('\n')), problem);
        // One bad line is enough to leave the data empty. The errors are searched for a part only,
        // since one replacement can cause several: emptying puzzle 2 also puts number 3 where 2 is
        // due.
        EXPECT_TRUE(build.Data.isEmpty()) << c.line;
        EXPECT_TRUE(build.Errors.join(QLatin1Char('\n')).contains(QString::fromUtf8(c.message)))
            << c.line << " gave: " << build.Errors.join(QLatin1Char('\n')).toStdString();
    }
}

// A list that is wrong throughout, or holds absurdly long words, is told in a few short lines.
TEST(PuzzleSetBuilder, ProblemsAreToldBrieflyWhateverTheList)
{
    QStringList list;
    for (int i = 1; i <= 5000; ++i)
        list << QStringLiteral("%1 %2 zz PIC").arg(i).arg(QString(100000 / (i > 1 ? 1000 : 1), QChar(u'Ж')));
    const TPuzzleBuild build = BuildPuzzleData(list.join(QLatin1Char('\n')), [](const QString &) { return QString(); });
    EXPECT_TRUE(build.Data.isEmpty());
    // Indexes 0 to 19 are the problems told in full, 20 is the count of the rest and 21 the puzzle
    // count.
    ASSERT_EQ(build.Errors.size(), 22) << "twenty problems, the count of the rest, the puzzle count";
    EXPECT_TRUE(build.Errors[20].endsWith(QStringLiteral("more problems not shown"))) << build.Errors[20].toStdString();
    // The limit holds for the 100000-letter answer too, so a message cannot quote a word at full
    // length.
    for (const QString &error : build.Errors)
        EXPECT_LT(error.size(), 200) << error.left(80).toStdString();
}
