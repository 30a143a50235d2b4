// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/QuizDialog.h"

namespace vexil {

struct GameState;
class ImageControl;
class TGifAnimator;
class TZuMQuizButton;

// The end of a finished cycle: a scroll with the outcome and the place in the champions table.
class TFormEndGame : public TQuizDialog {
    Q_OBJECT
public:
    TFormEndGame(GameState &state, QWidget *parent = nullptr);

    // Draws the outcome of the state's last result and plays its sound.
    void ShowOutcome();
    // The texts drawn on the scroll, for a look without pixels.
    QStringList Lines() const { return lines_; }

    ImageControl *Image1;
    TGifAnimator *RxGIFAn1;
    TZuMQuizButton *Button1;

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void Button1Click();

    GameState &state_;
    QStringList lines_;
};

} // namespace vexil
