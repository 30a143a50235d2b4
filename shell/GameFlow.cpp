// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// A game from the main window's side: choosing a slot and its password, starting a game and
// each puzzle on the puzzle screen, and leaving that screen.
#include "shell/MainWindow.h"

#include "core/AnsiText.h"
#include "core/TextTable.h"
#include "media/MessageBoxes.h"
#include "media/Music.h"
#include "media/ImageControl.h"
#include "media/SoundEffects.h"
#include "play/PuzzleScreen.h"
#include "play/PuzzleSet.h"
#include "players/FormPassword.h"

#include <QAction>
#include <QKeyEvent>

namespace vexil {

// With first set, the menu gives way to the puzzle screen and the starting progress is loaded;
// without it, the game simply moves on to the next puzzle with its score untouched.
void TForm1::StartPuzzle(bool first)
{
    GameState &s = state_;
    if (first) {
        if (s.MusicOn)
            SetMusicPlaying(false, MediaPlayer1());
        Quit->setEnabled(true);
        GenCount->setEnabled(true);
        ChangeName->setEnabled(s.ClubState < ClubRatedGame);
        HideMenu();
        PuzzleScreen->Place();

        switch (s.ChosenSlot) {
        case NewPlayerSlot:
            s.StartScore = 0;
            s.KonNo = 0;
            s.Score = 0;
            break;
        case ClubMemberSlot:
            LoadClubProgress();
            break;
        default:
            LoadSlot(s.ChosenSlot);
            break;
        }
    }

    // The loaded number is that of the last puzzle behind the player, so a new game goes from 0 to
    // puzzle 1 and a save holding 7 opens puzzle 8.
    s.KonNo += 1;
    s.GameCompleted = false;
    s.KonClosed = false;
    s.GameActive = true;
    s.AnswerLine.clear();
    helpContext_ = 5;
    GetPuzzle(Memo1, s.KonNo, s);
    PuzzleScreen->ShowPuzzle();
    Image1->hide();
}

bool TForm1::FormKeyPress(QKeyEvent *event)
{
    // The puzzle screen is offered keys only during a game; otherwise the answer is false and the
    // key is left untaken.
    return state_.GameActive && PuzzleScreen->TakeKey(event);
}

void TForm1::HideGameScreen()
{
    Timer1.setInterval(AfterGameInterval);
    PuzzleScreen->Leave();
    helpContext_ = 1;
}

void TForm1::LoadSlot(int slot)
{
    GameState &s = state_;
    PlayersLines lines;
    // Slots count from 1 and lines from 0, so the range is checked before slot - 1 is used as an
    // index.
    if (!Players().Read(lines) || slot < 1 || slot > SlotCount) {
        // The saves cannot be read any more: the game starts afresh rather than not at all.
        MessageBoxes().Error(this, Text(TextId::CanntFindTheFile, s) + QStringLiteral(" \"")
                                       + PlayersFile::FileName() + QStringLiteral("\"!"));
        s.KonNo = s.StartScore = s.Score = 0;
        return;
    }
    const QByteArray &line = lines[slot - 1];
    // The name is kept at exactly PlayerNameLength bytes, cut or filled with spaces; whoever shows
    // it for editing strips the filling.
    s.PlayerName = line.left(PlayerNameLength).leftJustified(PlayerNameLength, ' ');
    s.KonNo = SlotKon(line);
    s.StartScore = SlotScore(line);
    s.Score = s.StartScore;
    // The code takes 15 bytes of the line, at offsets 40 to 54.
    s.PlayerPasswordCode = line.mid(40, 15);
    // A failed write is only reported: the game goes on with the values already loaded.
    ReportWrite(Players().TakeSlot(slot, s.PlayersFileReadOnly));
}

void TForm1::ReportWrite(PlayersFile::WriteResult result)
{
    if (result == PlayersFile::WriteResult::Failed)
        MessageBoxes().Error(this, Text(TextId::ErrorOfDiskWriting, state_));
}

// Nothing of the game changes until the password dialog accepts; a refusal or a closed dialog
// leaves the menu active.
void TForm1::ChooseSlot(int k)
{
    GameState &s = state_;
    if (k == ClubMemberSlotButton && s.ClubState > ClubLocal) {
        RatedStart(); // the fifth line is the club member's while signed in
        return;
    }
    // Cleared before the dialog opens, so that an acceptance left from an earlier one cannot start
    // a game.
    s.PasswordAccepted = false;
    s.LastPlayerName = s.LastPlayerName.trimmed();
    if (k == NewPlayerSlot) {
        FormPassword->PrepareNewPlayer(s.LastPlayerName);
    } else {
        if (k < 1 || k > SlotCount || k > SlotLines.size() || SlotIsEmpty(SlotLines[k - 1]))
            return; // an empty slot does nothing, not even click
        FormPassword->PrepareSlot(FromAnsi(SlotLines[k - 1].left(PlayerNameLength)));
    }
    FormPassword->SetSlotLines(SlotLines);
    PlaySoundResource(QString::fromLatin1(SoundClick), s.SoundOn);
    // Set once the slot has passed its checks; StartPuzzle later picks the progress to load by it.
    s.ChosenSlot = k;
    FormPassword->exec();
    if (!s.PasswordAccepted)
        return;
    // QuitClick does nothing while MenuActive is set, so it is dropped before the game starts.
    s.MenuActive = false;
    s.GameActive = true;
    StartPuzzle(true);
}

void TForm1::ChangePlayerName()
{
    GameState &s = state_;
    PlaySoundResource(QString::fromLatin1(SoundClick), s.SoundOn);
    s.PasswordAccepted = false;
    s.ChosenSlot = NewPlayerSlot;
    // Works on a copy, so the stored name keeps its full width if the dialog is cancelled; only
    // trailing spaces go, and those inside the name stay.
    QByteArray name = s.PlayerName;
    while (name.endsWith(' '))
        name.chop(1);
    FormPassword->PrepareNewPlayer(FromAnsi(name));
    FormPassword->exec();
    if (s.PasswordAccepted)
        MessageBoxes().Information(this, Text(TextId::YourNameAndOrThePasswordWereSuccessfullyChangedNewName, s)
                                             + FromAnsi(s.PlayerName));
}

} // namespace vexil
