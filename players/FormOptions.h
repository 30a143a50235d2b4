// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/QuizDialog.h"

#include <functional>

class QComboBox;
class QListWidget;
class QListWidgetItem;

namespace vexil {

struct GameState;
class TZuMQuizButton;

// What the options dialog asks of the main window when the player changes something. Every
// change applies at once; none of them saves the settings file.
struct TOptionsActions {
    std::function<void()> ApplyWindowMode;      // WindowSizeMode holds the chosen mode
    std::function<void()> LayoutFonts;          // GameFont and ListFont hold the chosen faces
    std::function<void(bool on)> SetMusicPlaying;
};

// The options dialog: sound, music, own font, the start-up font question, and the window size.
// It lives for the whole run and keeps its state between openings.
class TFormOptions : public TQuizDialog {
    Q_OBJECT
public:
    // The check list's items, in order.
    enum CheckItem { SoundItem, MusicItem, OwnFontItem, AskFontItem, CheckItemCount };

    TFormOptions(GameState &state, TOptionsActions actions, QWidget *parent = nullptr);

    // Start-up, after the settings were loaded: the checks from the settings, the captions in
    // the current language, and a size list without the sizes the screen cannot hold.
    void PrepareOptions(int screenW, int screenH);
    void ApplyCaptions();

    // Puts the mode's item in the size list without applying it; false when the list does not
    // offer that mode on this screen (the caller then picks another).
    bool SelectWindowMode(int mode);

    // The handlers, as a click or a choice runs them.
    void CheckListBox1Click();
    void ComboBoxWSizeChange();

    // The dialog's faces: the game face for the dialog, the list and the button, the standard
    // face for the check list.
    void ApplyFonts(const QString &gameFont);

    QListWidget *CheckListBox1;
    QComboBox *ComboBoxWSize;
    TZuMQuizButton *Button1;

private:
    QListWidgetItem *Item(CheckItem item) const;
    bool Checked(CheckItem item) const;

    GameState &state_;
    TOptionsActions actions_;
};

} // namespace vexil
