// The club member's rated game: its start from the menu, its progress kept on the club server
// at every "Exit", and the end of a rated cycle posted to the club's world rating.
#include "shell/MainWindow.h"

#include "media/FormLink.h"
#include "media/MessageBoxes.h"
#include "media/QuizButton.h"
#include "online/ClubRequests.h"
#include "online/ClubUser.h"
#include "online/FormAcc1.h"
#include "play/FormEndGame.h"
#include "play/RatedGame.h"
#include "shell/AnsiText.h"
#include "shell/TextTable.h"

namespace vexil {

namespace {

constexpr int ClubWorldTableId = GameId + 300;

} // namespace

void TForm1::ExecAccountDialog()
{
    WaitForClubStartup(); // the account script's address and the sign-in at start
    TFAcc1 account(TAccountEnv{state_, *IdHTTP1, Config, Account}, state_.ClubUserFile, this);
    // When this hook is set it gets the dialog instead of the modal exec.
    if (ShowAccountDialog)
        ShowAccountDialog(account);
    else
        account.exec();
}

// Runs the account dialog, and if it leaves the state at ClubRatedGame, saves the start on the
// club before the first puzzle is shown. Without that save no rated game begins.
void TForm1::RatedStart()
{
    GameState &s = state_;
    s.RatedStartSaved = false;
    s.AccountFromClubButton = true;
    s.RatedGameRunning = false;
    // Compared at the end, to rebuild the menu only when the dialog changed the state or the
    // member.
    const int stateBefore = s.ClubState;
    const QByteArray nickBefore = Account.User.Nick;
    ExecAccountDialog();

    if (s.ClubState == ClubRatedGame) {
        TZuMGame &game = Account.Game;
        game = TZuMGame();
        if (ReadGameRecord(*IdHTTP1, Config.AccountAddress(), Account.User.Nick, Account.User.Pw, game)) {
            // Kept because the record is altered for the write and partly put back afterwards.
            const qint32 kon = game.Kon, konL = game.KonL, score = game.Score;
            const double rating = game.Rating;
            // KonL 0 means no checkpoint is stored, so this is a new cycle. One taken up again was
            // counted when it began.
            if (game.KonL == 0)
                StartOfCycleUpdate(game);
            // The server keeps no progress while the game runs: leaving it without a checkpoint
            // starts a new cycle next time.
            game.KonL = 0;
            game.Score = 0;
            s.RatedStartSaved =
                WriteGameRecord(*IdHTTP1, Config.AccountAddress(), Account.User.Nick, Account.User.Pw, game);
            // The club did not take the start, so the count and rating in memory go back too.
            if (!s.RatedStartSaved) {
                game.Kon = kon;
                game.Rating = rating;
            }
            // Only the club's copy loses the checkpoint. The one in memory is put back, since
            // LoadClubProgress takes the puzzle and score from it.
            game.KonL = konL;
            game.Score = score;
        }
    }
    // Covers a failed read as well as a failed write: only a successful write sets
    // RatedStartSaved.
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
    // With KonL 40 and Score 5000 the game goes on from 40 with 5000 points; with KonL 0 it starts
    // at 0, whatever Score holds.
    s.StartScore = game.KonL == 0 ? 0 : game.Score;
    s.Score = s.StartScore;
}

// Saves a checkpoint or the end of the cycle, trying again until it succeeds or the player
// declines.
void TForm1::PostRatedProgress(qint32 score)
{
    GameState &s = state_;
    if (s.ClubState == ClubRatedGame) {
        for (;;) {
            // Each try starts from a fresh record read from the club, so what a failed try added
            // to Sessions or the rating is not carried into the next.
            TZuMGame game;
            bool saved = false;
            if (ReadGameRecord(*IdHTTP1, Config.AccountAddress(), Account.User.Nick, Account.User.Pw, game)) {
                if (s.KonNo >= KonCount) {
                    game.Best = std::max(game.Best, score);
                    game.Sessions += 1;
                }
                // Before the last puzzle this is a checkpoint. At KonCount the score goes into the
                // rating instead, and KonL 0 makes the next RatedStart begin a new cycle.
                if (s.KonNo < KonCount) {
                    game.KonL = s.KonNo;
                    game.Score = score;
                } else {
                    EndOfCycleUpdate(game, score);
                    game.KonL = 0;
                    game.Score = 0;
                }
                saved = WriteGameRecord(*IdHTTP1, Config.AccountAddress(), Account.User.Nick, Account.User.Pw, game);
                if (saved)
                    Account.Game = game;
            }
            if (saved)
                break;
            if (!MessageBoxes().Confirm(this, Text(TextId::CouldNotConnectToServer, s) + QStringLiteral("\n\r")
                                                  + Text(TextId::Repeat, s)))
                break; // this game's rated progress is lost
        }
        // Reached after a declined retry as well as after a save.
        s.RatedStartSaved = false;
    }
    s.RatedGameRunning = false;
}

void TForm1::FinishRatedCycle()
{
    GameState &s = state_;
    // Only a rated cycle played to its end with enough points is posted.
    if (s.ClubState != ClubRatedGame || s.KonNo != KonCount || s.Score < WorldTopMinScore)
        return;
    const TZuMUser &user = Account.User;
    for (;;) {
        const qint32 place = PostRecord(*IdHTTP1, s.ServerPath, ClubWorldTableId, user.Nick, user.City, user.Country1,
                                        s.Score, QByteArray(1, user.Sex), "#", "#");
        // A negative place means the score was not posted; the loop then asks whether to try
        // again.
        if (place >= 0) {
            s.ResultPlace = place;
            s.ResultScore = s.Score;
            s.ClubBonus = ClubBonusForPlace(place);
            // -1 marks a bonus that could not be added, and the balance is then not read. A bonus
            // of 0 skips the write but still reads the balance.
            if (s.ClubBonus > 0 && !AddToBalance(*IdHTTP1, Config.AccountAddress(), user.Nick, s.ClubBonus))
                s.ClubBonus = -1;
            if (s.ClubBonus >= 0) {
                // Takes the club's own figure rather than adding the bonus here; if the read
                // fails, the old balance stays.
                if (const std::optional<qint32> balance = ReadBalance(*IdHTTP1, Config.AccountAddress(), user.Nick))
                    Account.User.R04 = *balance;
            }
            FormEndGame->ShowOutcome();
            FormEndGame->exec();
            return;
        }
        if (!MessageBoxes().Confirm(this, Text(TextId::UnableToWriteTheResultOfTheGame, s) + QLatin1Char(' ')
                                              + Text(TextId::Repeat, s)))
            return;
    }
}

bool TForm1::ShowClubMemberLine()
{
    const GameState &s = state_;
    // States up to ClubLocal have no member line, so the club is not contacted.
    if (s.ClubState <= ClubLocal)
        return false;
    // Read into a local record, so a failed read leaves both Account.Game and the button as they
    // were.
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
