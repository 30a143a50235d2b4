// The club member's rated game: its start from the menu, its progress kept on the club server
// at every "Exit", and the end of a rated cycle posted to the club's world rating.
#include "shell/MainWindow.h"

#include "core/AnsiText.h"
#include "core/TextTable.h"
#include "media/FormLink.h"
#include "media/MessageBoxes.h"
#include "media/QuizButton.h"
#include "online/ClubRequests.h"
#include "online/ClubUser.h"
#include "online/FormAcc1.h"
#include "play/FormEndGame.h"
#include "play/RatedGame.h"

namespace vexil {

namespace {

constexpr int ClubWorldTableId = RatedTopTableId;

} // namespace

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

    if (s.ClubState == ClubRatedGame) {
        TZuMGame &game = Account.Game;
        game = TZuMGame();
        // What an earlier game could not save goes first.
        if (SendKeptProgress()
            && ReadGameRecord(*IdHTTP1, Config.AccountAddress(), Account.User.Nick, Account.User.Pw, game)) {
            if (game.KonL == 0) {
                // A new cycle: one more started, the rating recomputed with it.
                const qint32 kon = game.Kon;
                const double rating = game.Rating;
                StartOfCycleUpdate(game);
                s.RatedStartSaved =
                    WriteGameRecord(*IdHTTP1, Config.AccountAddress(), Account.User.Nick, Account.User.Pw, game);
                if (!s.RatedStartSaved) {
                    game.Kon = kon;
                    game.Rating = rating;
                }
            } else {
                // The cycle goes on from its last checkpoint, which the club keeps until the next
                // one is saved: a game that ends without saving loses only what came after it.
                s.RatedStartSaved = true;
            }
        }
    }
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
    GameState &s = state_;
    const TZuMGame &game = Account.Game;
    s.PlayerName = Account.User.Nick.leftJustified(PlayerNameLength, ' ', true);
    s.KonNo = game.KonL;
    s.StartScore = game.KonL == 0 ? 0 : game.Score;
    s.Score = s.StartScore;
}

void TForm1::PostRatedProgress(qint32 score)
{
    GameState &s = state_;
    if (s.ClubState == ClubRatedGame) {
        // The progress belongs to the cycle the game started or took up (Account.Game then).
        const TKeptProgress progress{Account.User.Nick, Account.Game.Kon, Account.Game.Sessions, s.KonNo, score};
        for (;;) {
            TZuMGame game;
            bool saved = false;
            if (ReadGameRecord(*IdHTTP1, Config.AccountAddress(), Account.User.Nick, Account.User.Pw, game)) {
                const std::optional<TZuMGame> next = RecordWithProgress(game, progress);
                saved = !next // the club has it, or has gone on past it: nothing to write
                     || WriteGameRecord(*IdHTTP1, Config.AccountAddress(), Account.User.Nick, Account.User.Pw, *next);
                if (saved)
                    Account.Game = next.value_or(game);
            }
            if (saved)
                break;
            if (!MessageBoxes().ConfirmRetry(this, Text(TextId::CouldNotConnectToServer, s) + QStringLiteral("\n\r")
                                                       + Text(TextId::Repeat, s))) {
                // Kept here, and sent at the next contact; the club's record stays as it was.
                const QString path = KeptProgressPath(s.ClubUserFile, GameId);
                if (WriteKeptProgress(path, progress))
                    MessageBoxes().Information(this, Text(TextId::TheProgressIsKeptOnThisComputer, s));
                s.RatedProgressKept = true;
                break;
            }
        }
        s.RatedStartSaved = false;
    }
    s.RatedGameRunning = false;
}

bool TForm1::SendKeptProgress()
{
    const QString path = KeptProgressPath(state_.ClubUserFile, GameId);
    const std::optional<TKeptProgress> kept = ReadKeptProgress(path);
    if (!kept || kept->Nick != Account.User.Nick)
        return true; // nothing kept, or another member's: left for them
    TZuMGame game;
    if (!ReadGameRecord(*IdHTTP1, Config.AccountAddress(), Account.User.Nick, Account.User.Pw, game))
        return false;
    const std::optional<TZuMGame> next = RecordWithProgress(game, *kept);
    if (next) {
        const ClubWrite written =
            WriteGameRecordOutcome(*IdHTTP1, Config.AccountAddress(), Account.User.Nick, Account.User.Pw, *next);
        if (written == ClubWrite::NoAnswer)
            return false;
        if (written == ClubWrite::Saved) {
            Account.Game = *next;
            if (kept->KonL >= KonCount && kept->Score >= WorldTopMinScore)
                PostRatedResult(kept->Score);
        }
    }
    DeleteKeptProgress(path); // sent, or refused for good
    return true;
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
    for (;;) {
        if (PostRatedResult(s.Score)) {
            FormEndGame->ShowOutcome();
            FormEndGame->exec();
            return;
        }
        if (!MessageBoxes().ConfirmRetry(this, Text(TextId::UnableToWriteTheResultOfTheGame, s) + QLatin1Char(' ')
                                                   + Text(TextId::Repeat, s)))
            return;
    }
}

bool TForm1::PostRatedResult(qint32 score)
{
    GameState &s = state_;
    const TZuMUser &user = Account.User;
    const qint32 place = PostRecord(*IdHTTP1, Config.ServerPath, ClubWorldTableId, user.Nick, user.City, user.Country1,
                                    score, QByteArray(1, user.Sex), "#", "#");
    if (place < 0)
        return false;
    s.ResultPlace = place;
    s.ResultScore = score;
    s.ClubBonus = ClubBonusForPlace(place);
    if (s.ClubBonus > 0 && !AddToBalance(*IdHTTP1, Config.AccountAddress(), user.Nick, s.ClubBonus))
        s.ClubBonus = -1;
    if (s.ClubBonus >= 0) {
        if (const std::optional<qint32> balance = ReadBalance(*IdHTTP1, Config.AccountAddress(), user.Nick))
            Account.User.R04 = *balance;
    }
    return true;
}

bool TForm1::ShowClubMemberLine()
{
    const GameState &s = state_;
    if (s.ClubState <= ClubLocal)
        return false;
    if (!SendKeptProgress())
        return false; // no contact
    TZuMGame game;
    if (!ReadGameRecord(*IdHTTP1, Config.AccountAddress(), Account.User.Nick, Account.User.Pw, game))
        return false;
    Account.Game = game;
    Button5->SetColorSB(TColorSB::DBlue);
    Button5->SetFontColor(QColor(0, 0, 128));
    Button5->SetColorMouse(Qt::white);
    Button5->setText(FromAnsi(ClubMemberLine(Account.User.Nick, game.KonL, game.Score)));
    return true;
}

} // namespace vexil
