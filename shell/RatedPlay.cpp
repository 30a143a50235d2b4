// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The club member's rated game: its start from the menu, its progress kept on the club server
// at every "Exit", and the end of a rated cycle posted to the club's world rating.
#include "shell/MainWindow.h"

#include "core/AnsiText.h"
#include "core/TextTable.h"
#include "media/FormLink.h"
#include "media/MessageBoxes.h"
#include "media/QuizButton.h"
#include "online/ClubSession.h"
#include "online/FormAcc1.h"
#include "play/FormEndGame.h"
#include "play/RatedCycle.h"
#include "play/RatedGame.h"

namespace vexil {

void TForm1::ExecAccountDialog()
{
    WaitForClubStartup(); // the account script's address and the sign-in at start
    if (closed_)
        return;
    TFAcc1 account(TAccountEnv{state_, *IdHTTP1, Config, Account}, state_.ClubUserFile, this);
    if (closed_)
        return; // its reads were given up as the window closed: nothing opens now
    if (ShowAccountDialog)
        ShowAccountDialog(account);
    else
        account.exec();
}

ClubSession TForm1::Club()
{
    return ClubSession(TAccountEnv{state_, *IdHTTP1, Config, Account}, state_.ClubUserFile);
}

void TForm1::RatedStart()
{
    GameState &s = state_;
    s.RatedStartSaved = false;
    s.RatedProgressKept = false;
    s.AccountFromClubButton = true;
    s.RatedGameRunning = false;
    const int stateBefore = s.ClubState;
    const QByteArray nickBefore = Account.User.Nick;
    ExecAccountDialog();
    if (closed_)
        return;

    if (s.ClubState == ClubRatedGame)
        s.RatedStartSaved = RatedCycle(Club()).Begin();
    if (s.ClubState == ClubRatedGame && !s.RatedStartSaved) {
        ShowNotice(this, Text(TextId::CouldNotConnectToServer, s));
        s.ClubState = ClubLocal;
        ShowAccountIcon(s.ClubState);
        BuildMenu();
        return;
    }
    if (s.ClubState == ClubRatedGame) {
        s.RatedGameRunning = true;
        s.ChosenSlot = ClubMemberSlot;
        s.MenuActive = false;
        s.GameActive = true;
        StartPuzzle(true);
        return;
    }
    if (s.ClubState != stateBefore || Account.User.Nick != nickBefore) {
        ShowAccountIcon(s.ClubState);
        BuildMenu();
    }
}

void TForm1::LoadClubProgress()
{
    RatedCycle(Club()).LoadProgress();
}

void TForm1::PostRatedProgress(qint32 score)
{
    GameState &s = state_;
    if (s.ClubState == ClubRatedGame) {
        RatedCycle cycle(Club());
        while (!cycle.SaveProgress(score)) {
            if (!MessageBoxes().ConfirmRetry(this, Text(TextId::CouldNotConnectToServer, s) + QStringLiteral("\n\r")
                                                       + Text(TextId::Repeat, s))) {
                if (cycle.KeepProgress(score))
                    MessageBoxes().Information(this, Text(TextId::TheProgressIsKeptOnThisComputer, s));
                break;
            }
        }
        s.RatedStartSaved = false;
    }
    s.RatedGameRunning = false;
}

void TForm1::FinishRatedCycle()
{
    GameState &s = state_;
    if (s.ClubState != ClubRatedGame || s.KonNo != KonCount)
        return;
    if (s.RatedProgressKept)
        return; // the club has not seen the cycle end yet: the result goes with it
    s.ResultRating = Account.Game.Rating;
    if (s.Score < WorldTopMinScore) {
        // Below the world rating's least score: the end scroll shows the score and the rating.
        s.ResultScore = s.Score;
        s.ResultPlace = 0;
        s.ClubBonus = 0;
        FormEndGame->ShowOutcome();
        FormEndGame->exec();
        return;
    }
    RatedCycle cycle(Club());
    for (;;) {
        if (cycle.PostResult(s.Score)) {
            FormEndGame->ShowOutcome();
            FormEndGame->exec();
            return;
        }
        if (!MessageBoxes().ConfirmRetry(this, Text(TextId::UnableToWriteTheResultOfTheGame, s) + QLatin1Char(' ')
                                                   + Text(TextId::Repeat, s)))
            return;
    }
}

bool TForm1::ShowClubMemberLine()
{
    const GameState &s = state_;
    if (s.ClubState <= ClubLocal || !RatedCycle(Club()).ReadRecord())
        return false; // not signed in, or no contact
    const TZuMGame &game = Account.Game;
    Button5->SetColorSB(TColorSB::DBlue);
    Button5->SetFontColor(QColor(0, 0, 128));
    Button5->SetColorMouse(Qt::white);
    Button5->setText(FromAnsi(ClubMemberLine(Account.User.Nick, game.KonL, game.Score)));
    return true;
}

} // namespace vexil
