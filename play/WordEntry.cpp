// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/WordEntry.h"

#include "core/AnsiText.h"
#include "core/GameState.h"

namespace vexil {

namespace {

// Converts between letter numbers 1 to 32 and Cyrillic capitals, and applies one letter or
// deletion to the answer line in the game state.
constexpr char16_t FirstCapital = 0x0410; // А

} // namespace

QChar LetterOf(int i)
{
    return i >= 1 && i <= LetterCount ? QChar(char16_t(FirstCapital + i - 1)) : QLatin1Char(' ');
}

int LetterIndex(QChar code)
{
    // Я, 0x042F, gives 0x042F - 0x0410 + 1 = 32; characters before А come out below 1 and yield 0.
    const int i = code.unicode() - FirstCapital + 1;
    return i >= 1 && i <= LetterCount ? i : 0;
}

bool IsCheckpoint(int konNo)
{
    return konNo % CheckpointEvery == 0;
}

LetterOutcome EnterLetter(GameState &s, QChar code)
{
    if (s.KonClosed)
        return LetterOutcome::Ignored;
    const int n = s.AnswerLine.size();
    const bool deleting = code == DeleteCode;
    if ((!deleting && n >= MaxAnswerLength) || (deleting && n == 0))
        return LetterOutcome::Refused;
    if (deleting)
        s.AnswerLine.chop(1);
    else
        s.AnswerLine += code;
    // Compared after a deletion too, so removing a surplus letter can also solve the puzzle.
    if (s.AnswerLine != FromAnsi(s.CurAnswer))
        return LetterOutcome::Typed;
    s.KonClosed = true;
    s.Score += 1;
    return LetterOutcome::Solved;
}

} // namespace vexil
