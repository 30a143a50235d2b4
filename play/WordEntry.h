// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>

namespace vexil {

struct GameState;

// Spelling the answer: the game's 32 letters, what a letter or a deletion does to the word typed
// so far, and where the checkpoints fall. The puzzle screen draws what this decides.
inline constexpr int LetterCount = 32;
inline constexpr QChar DeleteCode = QLatin1Char('#'); // Backspace, and the word's own deletion
inline constexpr int CheckpointEvery = 5;
inline constexpr int MaxAnswerLength = 11;

// The letter i (1 = А ... 32 = Я, Ё not among them); a space for any other i.
QChar LetterOf(int i);
// The number of a letter of the game, 0 for any other character.
int LetterIndex(QChar code);
bool IsCheckpoint(int konNo);

enum class LetterOutcome {
    Ignored, // the puzzle is solved already: nothing changes
    Refused, // the word is full, or there is nothing to delete
    Typed,   // the word changed and is not the answer yet
    Solved,  // the word is the answer: the puzzle closes and scores a point
};
// A letter, or DeleteCode, entered into the running puzzle of the state.
LetterOutcome EnterLetter(GameState &state, QChar code);

} // namespace vexil
