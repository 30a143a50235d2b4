// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/QuizDialog.h"

#include <array>

class QLabel;

namespace vexil {

struct GameState;
class ImageControl;
class TZuMQuizButton;

// The score dialog of the context menu's "General score": round, initial, current and general
// score of the game in progress, and whether it counts for the club rating.
class TFormCount : public TQuizDialog {
    Q_OBJECT
public:
    explicit TFormCount(GameState &state, QWidget *parent = nullptr);

    // Draws the pictures and fills the texts from the state, as every showing does.
    void Prepare();

    ImageControl *Image0, *ImAc;
    std::array<QLabel *, 4> LabelA{}; // Label1a .. Label4a
    std::array<QLabel *, 4> LabelB{}; // Label1b .. Label4b
    TZuMQuizButton *Button1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Button1Click();

    GameState &state_;
};

// The context menu's "General score": the dialog, modally.
void ShowGeneralScore(GameState &state, QWidget *parent);

} // namespace vexil
