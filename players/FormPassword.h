// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/QuizDialog.h"
#include "players/PlayersFile.h"

class QLabel;
class QLineEdit;

namespace vexil {

struct GameState;
class TZuMQuizButton;

// The password dialog: opens a saved slot, creates a new player, or renames the running one.
class TFormPassword : public TQuizDialog {
    Q_OBJECT
public:
    TFormPassword(GameState &state, QWidget *parent = nullptr);

    // The slot lines the menu read, for checking a slot's password.
    void SetSlotLines(const PlayersLines &lines) { slotLines_ = lines; }
    // New player and rename: every box open; a saved slot: only the password box.
    void PrepareNewPlayer(const QString &name);
    void PrepareSlot(const QString &name);

    void ConfirmPassword();
    void ApplyFonts(const QString &gameFont);

    QLabel *Label1, *Label2, *Label3, *Label4;
    QLineEdit *Edit1, *Edit2, *Edit3;
    TZuMQuizButton *Button1, *Button2;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowError(const QString &text, QLineEdit *focus);

    GameState &state_;
    PlayersLines slotLines_;
};

} // namespace vexil
