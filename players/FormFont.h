// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/QuizDialog.h"

class QCheckBox;
class QLabel;

namespace vexil {

struct GameState;
class TZuMQuizButton;

// The start-up question about the game's own font: the title drawn in it, and a way out to the
// standard face when the title shows squares. Shown unless DontAskFont; afterwards the start-up
// applies the font names and lays the window out.
class TFormFont : public TQuizDialog {
    Q_OBJECT
public:
    explicit TFormFont(GameState &state, QWidget *parent = nullptr);

    QLabel *Label1, *Label2;
    QCheckBox *CheckBox1, *CheckBox2;
    TZuMQuizButton *Button1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    GameState &state_;
};

} // namespace vexil
