// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vexil {

struct GameState;

// The game's 100 picture puzzles. The resource DATA01 holds marker lines ("$01$" ... "$05$",
// "$XX$") and one enciphered line per puzzle, in playing order; deciphered, a line reads
// ANSWER#PICTURE# in Windows-1251. tools/puzzles builds DATA01 from a plain list.

inline constexpr const char *PuzzleDataResource = "DATA01";
inline constexpr int PuzzleBlockSize = 20;     // puzzles between two marker lines
inline constexpr int PuzzleAnswerMaxLetters = 11; // the answer strip takes no more
inline constexpr int PuzzlePictureWidth = 1000;
inline constexpr int PuzzlePictureHeight = 700;

// "$", two characters that read as an integer or "XX", "$"; what follows the fourth character
// is not looked at.
bool IsPuzzleMarkerLine(const QByteArray &line);

// The lines of the data (CR LF or LF ends a line) with every marker line removed: line n - 1
// belongs to puzzle n.
QList<QByteArray> LoadPuzzleLines(const QByteArray &data);
// The same from the compiled-in DATA01; a missing resource is reported and gives no lines.
QList<QByteArray> LoadPuzzleLines();

// Sets answer and picture from puzzle line n - 1. A line that starts with "$" is plain text, any
// other is deciphered first. Text before the first "#" is the answer, text up to the second "#"
// the picture; without a "#" both stay as they were, with only one just the answer changes.
// Returns false (and changes nothing) when there is no line n.
bool GetPuzzle(const QList<QByteArray> &lines, int n, QByteArray &answer, QByteArray &picture);
// The game's form: sets CurAnswer and CurPicture, and reports a line without a usable picture,
// a picture that is not among the resources, or a missing line, so the player learns why the
// frame stays empty.
void GetPuzzle(const QList<QByteArray> &lines, int n, GameState &state);

// 1 to 11 letters, each a Windows-1251 capital А ... Я (0xC0 ... 0xDF); Ё is not among them.
bool IsAnswerWord(const QByteArray &answer);

// Why the bytes are not a puzzle picture (a PNG of 1000 x 700, 8 bits per channel with alpha),
// read from the PNG header; empty when they are one.
QString PuzzlePictureProblem(const QByteArray &png);

// The maintainers' plain list, one puzzle a line in playing order: number, answer in capitals,
// the flag's ISO code, picture name, separated by blanks; "#" starts a comment.
struct TPuzzleEntry {
    int Number = 0;
    QString Answer;
    QString Code;
    QString Picture;
};

struct TPuzzleBuild {
    QList<TPuzzleEntry> Entries;
    QByteArray Data;    // DATA01, empty when there were errors
    QStringList Errors; // one message per problem, with its line number
};

// Checks the list and enciphers it into DATA01 under the puzzle-data key. The list must hold
// exactly KonCount puzzles numbered 1, 2, ... in order; answers, codes and pictures must not
// repeat. pictureProblem tells why a picture name is unusable (empty when it is fine).
TPuzzleBuild BuildPuzzleData(const QString &list, const std::function<QString(const QString &picture)> &pictureProblem);

} // namespace vexil
