// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// "Exit" at a checkpoint and "Exit to menu": the two ways back from a game to the menu.
#include "shell/MainWindow.h"

#include "core/TextTable.h"
#include "media/MessageBoxes.h"
#include "media/Music.h"
#include "media/SoundEffects.h"
#include "online/FormServerWrite.h"
#include "play/FormEndGame.h"

#include <QAction>

namespace vexil {

// Ends a game with its result kept, where QuitClick drops it. The screen is left first, then the
// result is sent or stored, and the menu is rebuilt last, once ClubState has settled.
void TForm1::FinishGame()
{
    GameState &s = state_;
    PlaySoundResource(QString::fromLatin1(SoundClick), s.SoundOn);
    HideGameScreen();
    const QByteArray record = ComposeSlotRecord(s.PlayerName, s.Score, s.KonNo, s.PlayerPasswordCode);
    if (s.ClubState == ClubRatedGame)
        PostRatedProgress(s.Score);
    PostRoundCounters();
    if (s.ClubState <= ClubSignedIn) {
        // KonNo is the puzzle on the screen, since StartPuzzle raises it before showing one, so
        // equality means the last puzzle was reached.
        s.GameCompleted = s.KonNo == KonCount;
        StoreOutcome outcome;
        const PlayersFile::WriteResult written =
            Players().StoreResult(record, s.GameCompleted, s.PlayersFileReadOnly, &outcome);
        ReportWrite(written);
        if (s.GameCompleted) {
            // The score is the game's own, also when the file could not take it.
            s.ResultScore = s.Score;
            // Unlike the score, the place is known only from what StoreResult put in the outcome.
            s.ResultPlace = outcome.ResultPlace;
        }
        if (s.KonNo == KonCount) {
            FormEndGame->ShowOutcome();
            FormEndGame->exec();
            if (s.Score >= WorldTopMinScore) {
                s.WorldTopScore = s.Score;
                s.WorldTopPlace = -1;
                OfferWorldTopTen();
            }
        }
    }
    // Must stay ahead of the change of ClubState below, so that the cycle is finished while the
    // state still says the game was rated.
    FinishRatedCycle();
    if (s.ClubState == ClubRatedGame)
        s.ClubState = ClubSignedIn;
    ReturnToMenu();
}

// The dialog gets the state and no score of its own, so WorldTopScore and WorldTopPlace are set
// before this is called.
void TForm1::OfferWorldTopTen()
{
    TFormServerWrite offer(state_, *IdHTTP1, Config.ServerPath, this);
    offer.exec();
}

// Shared by both exits, which call HideGameScreen first: that sets the interval with which the
// timer starts here.
void TForm1::ReturnToMenu()
{
    GameState &s = state_;
    BuildMenu();
    Timer1.start();
    Quit->setEnabled(false);
    GenCount->setEnabled(false);
    s.MenuActive = true;
    s.GameActive = false;
    helpContext_ = 1;
    if (s.MusicOn)
        SetMusicPlaying(true, MediaPlayer1());
}

void TForm1::QuitClick()
{
    GameState &s = state_;
    PlaySoundResource(QString::fromLatin1(SoundClick), s.SoundOn);
    // In the intro or the menu there is no game to leave; the click is heard, but no question is
    // asked.
    if (s.IntroActive || s.MenuActive)
        return;
    const bool yes = MessageBoxes().Confirm(this, Text(TextId::YouWantToLeaveInTheMainMenu, s) + QStringLiteral("\n\r")
                                                      + Text(TextId::AllDatasForWantOfItWillBeLost, s));
    PlaySoundResource(QString::fromLatin1(SoundClick), s.SoundOn);
    if (!yes)
        return;
    // Giving up a rated game keeps the player signed in, and clearing both flags below leaves no
    // rated game marked as running or saved.
    if (s.ClubState == ClubRatedGame)
        s.ClubState = ClubSignedIn;
    s.RatedGameRunning = false;
    s.RatedStartSaved = false;
    HideGameScreen();
    // The tune is prepared before ReturnToMenu, which starts it when music is on.
    PrepareMusic(MediaPlayer1(), tempDir_);
    ReturnToMenu();
}

} // namespace vexil
