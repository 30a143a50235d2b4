// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/PuzzleSet.h"

#include "core/AnsiText.h"
#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "core/GameState.h"
#include "media/Resources.h"

#include <QRegularExpression>
#include <QSet>
#include <QtEndian>

#include <algorithm>

namespace vexil {

namespace {

// Windows-1251 puts А ... Я, without Ё, in one run of 32 bytes.
constexpr unsigned char AnsiCapitalA = 0xC0;
// The range includes both ends. Ё is encoded as 0xA8 in Windows-1251, so a plain range check on
// bytes keeps it out.
constexpr unsigned char AnsiCapitalYa = 0xDF;

// A sign or none, then one digit or more: StrToInt's reading, without a regular expression (its
// compiler would be the costliest part of reading the puzzle lines at the start).
bool ReadsAsInteger(const QByteArray &text)
{
    // The index of the first digit: 1 for "+7", 0 for "07" and for an empty text.
    const qsizetype first = !text.isEmpty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    // An empty text and a lone sign both stop here; all_of over no characters would call them
    // integers.
    if (first == text.size())
        return false;
    return std::all_of(text.begin() + first, text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

QString LineProblem(int lineNumber, const QString &problem)
{
    // The problem goes in last, so a "%1" inside a quoted list field is not taken for a
    // placeholder.
    return QStringLiteral("line %1: %2").arg(lineNumber).arg(problem);
}

} // namespace

bool IsPuzzleMarkerLine(const QByteArray &line)
{
    // The length is tested first, so the two index reads stay inside the line.
    if (line.size() < 4 || line[0] != '$' || line[3] != '$')
        return false;
    // "$01$" gives "01". A signed digit such as "+5" also passes as an integer.
    const QByteArray middle = line.mid(1, 2);
    return middle == "XX" || ReadsAsInteger(middle);
}

QList<QByteArray> LoadPuzzleLines(const QByteArray &data)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    // Splits in one pass; start is where the current line begins. A CR on its own ends a line too.
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data[i] != '\r' && data[i] != '\n')
            continue;
        lines.append(data.mid(start, i - start));
        // CR LF counts as one ending. Taken as two, it would put an empty line after each puzzle
        // and shift the numbers of those that follow.
        if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Keeps a last line that has no ending; data that does end with one gets no extra empty line.
    if (start < data.size())
        lines.append(data.mid(start));

    // Only markers go. An empty line stays in the list and takes up a puzzle number.
    lines.removeIf(IsPuzzleMarkerLine);
    return lines;
}

QList<QByteArray> LoadPuzzleLines()
{
    bool ok = false;
    const QByteArray data = ReadResource(QString::fromLatin1(PuzzleDataResource), &ok);
    if (!ok) {
        ReportResourceProblem(QString::fromLatin1(PuzzleDataResource),
                              QStringLiteral("the puzzle data is missing from the program"));
        // With an empty list GetPuzzle returns false for every n.
        return {};
    }
    return LoadPuzzleLines(data);
}

bool GetPuzzle(const QList<QByteArray> &lines, int n, QByteArray &answer, QByteArray &picture)
{
    if (n < 1 || n > lines.size())
        return false;
    // n counts from 1 and was checked above, so n - 1 is a valid index.
    const QByteArray &line = lines[n - 1];
    const QByteArray plain = line.startsWith('$') ? line : DecodeText(line, PuzzleDataKey);

    const qsizetype first = plain.indexOf('#');
    if (first < 0)
        return true;
    // For "AB#PIC1#" first is 2 and second is 7: the answer is the 2 bytes before the first sign,
    // the picture the 4 bytes from index 3.
    answer = plain.left(first);
    const qsizetype second = plain.indexOf('#', first + 1);
    if (second >= 0)
        picture = plain.mid(first + 1, second - first - 1);
    return true;
}

void GetPuzzle(const QList<QByteArray> &lines, int n, GameState &state)
{
    // The state's own fields are the outputs, so a missing line leaves the previous answer and
    // picture in place.
    if (!GetPuzzle(lines, n, state.CurAnswer, state.CurPicture)) {
        ReportResourceProblem(QString::fromLatin1(PuzzleDataResource),
                              QStringLiteral("there is no puzzle %1 among its %2 puzzles").arg(n).arg(lines.size()));
        return;
    }
    const QString picture = QString::fromLatin1(state.CurPicture);
    if (picture.isEmpty())
        ReportResourceProblem(QString::fromLatin1(PuzzleDataResource),
                              QStringLiteral("puzzle %1 names no picture").arg(n));
    else if (!ResourceExists(picture))
        ReportResourceProblem(picture, QStringLiteral("the picture of puzzle %1 is missing from the program").arg(n));
}

bool IsAnswerWord(const QByteArray &answer)
{
    // Windows-1251 uses one byte per letter, so the byte count is the letter count.
    if (answer.isEmpty() || answer.size() > PuzzleAnswerMaxLetters)
        return false;
    for (const char c : answer) {
        // Where char is signed, 0xC0 and above are negative and would fail the comparison below
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < AnsiCapitalA || byte > AnsiCapitalYa)
            return false;
    }
    return true;
}

QString PuzzlePictureProblem(const QByteArray &png)
{
    // Signature, then the IHDR chunk: length 13, "IHDR", width, height, bit depth, colour type.
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    // 33 bytes are the 8 of the signature and the whole IHDR chunk: 4 length, 4 type, 13 data, 4
    // checksum. The reads below therefore stay within the data.
    if (!png.startsWith(signature) || png.size() < 33 || png.mid(12, 4) != "IHDR")
        return QStringLiteral("not a PNG picture");
    // The header fields start at byte 16, after the signature (8), the chunk length (4) and its
    // type (4).
    const auto *header = reinterpret_cast<const uchar *>(png.constData() + 16);
    // PNG stores its integers with the high byte first, whatever the machine's own order.
    const quint32 width = qFromBigEndian<quint32>(header);
    const quint32 height = qFromBigEndian<quint32>(header + 4);
    const int bitDepth = header[8];
    const int colourType = header[9];
    if (width != PuzzlePictureWidth || height != PuzzlePictureHeight)
        return QStringLiteral("%1 x %2 pixels instead of %3 x %4")
            .arg(width).arg(height).arg(PuzzlePictureWidth).arg(PuzzlePictureHeight);
    // Colour type 6 is truecolour with an alpha channel.
    if (bitDepth != 8 || colourType != 6)
        return QStringLiteral("not 8 bits per channel with alpha (bit depth %1, colour type %2)").arg(bitDepth).arg(colourType);
    return {};
}

namespace {

constexpr int MaxShownBuildProblems = 20;
constexpr qsizetype MaxShownFieldLength = 40; // characters of a field quoted in a message

QString Elided(const QString &field)
{
    return field.size() <= MaxShownFieldLength ? field : field.left(MaxShownFieldLength) + QStringLiteral("...");
}

} // namespace

// Works in two passes: the first checks every line and gathers the problems, the second writes the
// data and runs only when there were none. So Data is either complete or empty.
TPuzzleBuild BuildPuzzleData(const QString &list, const std::function<QString(const QString &picture)> &pictureProblem)
{
    // Accepts "fr" and "gb-eng", but neither "FR" nor "fra".
    static const QRegularExpression codeForm(QStringLiteral("^[a-z]{2}(-[a-z0-9]+)?$"));
    static const QRegularExpression pictureForm(QStringLiteral("^[A-Za-z0-9_]+$"));

    TPuzzleBuild build;
    QSet<QString> answers, codes, pictures;
    const QStringList lines = list.split(QLatin1Char('\n'));
    int problems = 0;
    for (int i = 0; i < lines.size(); ++i) {
        // Comment and blank lines count as well, so the number matches the one an editor shows.
        const int lineNumber = i + 1;
        QString line = lines[i];
        if (const qsizetype comment = line.indexOf(QLatin1Char('#')); comment >= 0)
            line.truncate(comment);
        // The pattern also matches a CR, so a list with CR LF endings reads the same; skipping
        // empty parts drops blanks at either end.
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (fields.isEmpty())
            continue;
        auto fail = [&](const QString &problem) {
            // A list gone wrong throughout is told by its first problems, not by a flood.
            if (++problems <= MaxShownBuildProblems)
                build.Errors.append(LineProblem(lineNumber, problem));
        };
        // Such a line adds no entry. If puzzle 7 lacks a field, the next line, numbered 8, is
        // reported too, because 7 is still expected.
        if (fields.size() != 4) {
            fail(QStringLiteral("expected number, answer, ISO code and picture, found %1 fields").arg(fields.size()));
            continue;
        }

        // toInt gives 0 for text that is no number, and that can't equal the expected number,
        // which is at least 1.
        TPuzzleEntry entry{fields[0].toInt(), fields[1], fields[2], fields[3]};
        const int expected = build.Entries.size() + 1;
        if (entry.Number != expected)
            fail(QStringLiteral("puzzle number \"%1\" where %2 comes next").arg(Elided(fields[0])).arg(expected));

        if (entry.Answer.size() > PuzzleAnswerMaxLetters)
            fail(QStringLiteral("answer %1 has %2 letters, at most %3 fit the answer strip")
                     .arg(Elided(entry.Answer)).arg(entry.Answer.size()).arg(PuzzleAnswerMaxLetters));
        for (const QChar c : entry.Answer) {
            // А ... Я is one unbroken run in Unicode too; small letters and Ё lie outside it. Only
            // the first wrong character of an answer is reported.
            if (c.unicode() < u'А' || c.unicode() > u'Я') {
                fail(QStringLiteral("answer %1 has \"%2\", which is not one of the letters А ... Я (Ё excluded) "
                                    "on the letter buttons").arg(Elided(entry.Answer), c));
                break;
            }
        }
        if (answers.contains(entry.Answer))
            fail(QStringLiteral("answer %1 appears twice").arg(Elided(entry.Answer)));

        if (!codeForm.match(entry.Code).hasMatch())
            fail(QStringLiteral("\"%1\" is not a flag code such as fr").arg(Elided(entry.Code)));
        else if (codes.contains(entry.Code))
            fail(QStringLiteral("flag %1 appears twice").arg(Elided(entry.Code)));

        // Names that differ only in case count as the same picture. pictureProblem is asked only
        // about a well-formed name not seen before.
        if (!pictureForm.match(entry.Picture).hasMatch())
            fail(QStringLiteral("\"%1\" is not a picture name").arg(Elided(entry.Picture)));
        else if (pictures.contains(entry.Picture.toLower()))
            fail(QStringLiteral("picture %1 appears twice").arg(Elided(entry.Picture)));
        else if (const QString problem = pictureProblem(entry.Picture); !problem.isEmpty())
            fail(QStringLiteral("picture %1: %2").arg(Elided(entry.Picture), problem));

        // A faulty entry is recorded as well, so the numbering goes on and later repeats of it are
        // still found.
        answers.insert(entry.Answer);
        codes.insert(entry.Code);
        pictures.insert(entry.Picture.toLower());
        build.Entries.append(entry);
    }
    // With 25 problems the list shows 20 and then "5 more problems not shown".
    if (problems > MaxShownBuildProblems)
        build.Errors.append(QStringLiteral("%1 more problems not shown").arg(problems - MaxShownBuildProblems));
    // Added directly and not through fail, so the limit on messages can't hide it.
    if (build.Entries.size() != KonCount)
        build.Errors.append(QStringLiteral("the list holds %1 puzzles, the game plays %2").arg(build.Entries.size()).arg(KonCount));
    if (!build.Errors.isEmpty())
        return build;

    for (int i = 0; i < build.Entries.size(); ++i) {
        // A marker comes before entries 0, 20, 40 and so on: i = 20 gives 20 / 20 + 1 = 2, written
        // "$02$".
        if (i % PuzzleBlockSize == 0)
            build.Data += QByteArray("$") + QByteArray::number(i / PuzzleBlockSize + 1).rightJustified(2, '0') + "$\r\n";
        const TPuzzleEntry &entry = build.Entries[i];
        // The checks above leave only А ... Я in the answer and ASCII in the picture name, so
        // neither conversion loses a character.
        const QByteArray plain = ToAnsi(entry.Answer) + '#' + entry.Picture.toLatin1() + '#';
        // The key must be the one GetPuzzle deciphers with.
        build.Data += EncodeText(plain, PuzzleDataKey) + "\r\n";
    }
    build.Data += "$XX$\r\n";
    return build;
}

} // namespace vexil
