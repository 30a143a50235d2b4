// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "play/WordEntry.h"

#include <QImage>
#include <QWidget>

#include <array>

class QKeyEvent;

namespace vexil {

struct GameState;
class ImageControl;
class TZuMQuizButton;

// The game screen: the puzzle's picture in its frame, the word spelled so far with its lamp,
// the score and the puzzle count, "Exit" and "Дальше", and the 32 letter buttons. It lies over
// the whole main window, which paints the backdrop beneath it, and shows only while a game runs.
// It draws and forwards: what a letter does is decided by EnterLetter, what "Exit" and the next
// puzzle mean by the main window.
class TPuzzleScreen : public QWidget {
    Q_OBJECT
public:
    // background: the main window's backdrop, on which the screen's pictures lie.
    TPuzzleScreen(GameState &state, const QImage &background, QWidget *parent);

    // Lays the screen out for the state's window size and shows it.
    void Place();
    // The state's puzzle as it starts: its picture, an empty word, the score and the letters.
    void ShowPuzzle();
    void ShowScoreBoxes(int score, int kon);
    // A letter or DeleteCode, from a button or a key.
    void PressLetter(QChar code);
    // A key of the keyboard during a game: true when it was the screen's.
    bool TakeKey(QKeyEvent *event);
    // The game is over: the screen goes, and the letters' pictures with it.
    void Leave();

    ImageControl *ImageRamka = nullptr, *ImageWord = nullptr, *ImGeld = nullptr, *ImTick = nullptr,
                 *ImageBase = nullptr;
    TZuMQuizButton *Button8 = nullptr, *ButtonN = nullptr;
    std::array<TZuMQuizButton *, LetterCount + 1> BLetters{}; // 1 .. 32

signals:
    // "Дальше" between checkpoints: the next puzzle, please.
    void NextPuzzleAsked();
    // "Exit" at a checkpoint.
    void ExitAsked();

private:
    void NextClick();
    void DressLetters();
    void DrawLetterTile(QChar code, const QRect &rect);
    QRect IndicatorSquare() const;

    GameState &state_;
    const QImage &background_;
};

} // namespace vexil
