// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/RatedCycle.h"

#include "core/ClubTables.h"
#include "core/GameState.h"
#include "online/ClubRequests.h"
#include "online/ClubUser.h"
#include "online/ServerConfig.h"
#include "play/RatedGame.h"

namespace vexil {

namespace {

TKeptProgress ProgressOf(const TAccountData &d, const GameState &s, qint32 score)
{
    // The progress belongs to the cycle the game started or took up.
    return TKeptProgress{d.User.Nick, d.Game.Kon, d.Game.Sessions, s.KonNo, score};
}

} // namespace

RatedCycle::RatedCycle(const ClubSession &session)
    : session_(session)
{
}

bool RatedCycle::Begin()
{
    const TAccountEnv &env = session_.Env();
    TAccountData &d = env.Data;
    TZuMGame &game = d.Game;
    game = TZuMGame();
    // What an earlier game could not save goes first.
    if (!SendKeptProgress() || !ReadGameRecord(env.Http, session_.Script(), d.User.Nick, d.User.Pw, game))
        return false;
    if (game.KonL != 0) {
        // The cycle goes on from its last checkpoint, which the club keeps until the next one is
        // saved: a game that ends without saving loses only what came after it.
        return true;
    }
    // A new cycle: one more started, the rating recomputed with it.
    const qint32 kon = game.Kon;
    const double rating = game.Rating;
    StartOfCycleUpdate(game);
    if (WriteGameRecord(env.Http, session_.Script(), d.User.Nick, d.User.Pw, game))
        return true;
    game.Kon = kon;
    game.Rating = rating;
    return false;
}

void RatedCycle::LoadProgress()
{
    const TAccountEnv &env = session_.Env();
    GameState &s = env.State;
    const TZuMGame &game = env.Data.Game;
    s.PlayerName = env.Data.User.Nick.leftJustified(PlayerNameLength, ' ', true);
    s.KonNo = game.KonL;
    s.StartScore = game.KonL == 0 ? 0 : game.Score;
    s.Score = s.StartScore;
}

bool RatedCycle::SaveProgress(qint32 score)
{
    const TAccountEnv &env = session_.Env();
    TAccountData &d = env.Data;
    const TKeptProgress progress = ProgressOf(d, env.State, score);
    TZuMGame game;
    if (!ReadGameRecord(env.Http, session_.Script(), d.User.Nick, d.User.Pw, game))
        return false;
    const std::optional<TZuMGame> next = RecordWithProgress(game, progress);
    const bool saved = !next // the club has it, or has gone on past it: nothing to write
                    || WriteGameRecord(env.Http, session_.Script(), d.User.Nick, d.User.Pw, *next);
    if (saved)
        d.Game = next.value_or(game);
    return saved;
}

bool RatedCycle::KeepProgress(qint32 score)
{
    const TAccountEnv &env = session_.Env();
    // Kept here, and sent at the next contact; the club's record stays as it was.
    env.State.RatedProgressKept = true;
    return WriteKeptProgress(KeptProgressPath(env.State.ClubUserFile, GameId), ProgressOf(env.Data, env.State, score));
}

bool RatedCycle::SendKeptProgress()
{
    const TAccountEnv &env = session_.Env();
    TAccountData &d = env.Data;
    const QString path = KeptProgressPath(env.State.ClubUserFile, GameId);
    const std::optional<TKeptProgress> kept = ReadKeptProgress(path);
    if (!kept || kept->Nick != d.User.Nick)
        return true; // nothing kept, or another member's: left for them
    TZuMGame game;
    if (!ReadGameRecord(env.Http, session_.Script(), d.User.Nick, d.User.Pw, game))
        return false;
    const std::optional<TZuMGame> next = RecordWithProgress(game, *kept);
    if (next) {
        const ClubWrite written = WriteGameRecordOutcome(env.Http, session_.Script(), d.User.Nick, d.User.Pw, *next);
        if (written == ClubWrite::NoAnswer)
            return false;
        if (written == ClubWrite::Saved) {
            d.Game = *next;
            if (kept->KonL >= KonCount && kept->Score >= WorldTopMinScore)
                PostResult(kept->Score);
        }
    }
    DeleteKeptProgress(path); // sent, or refused for good
    return true;
}

bool RatedCycle::PostResult(qint32 score)
{
    const TAccountEnv &env = session_.Env();
    GameState &s = env.State;
    TZuMUser &user = env.Data.User;
    const qint32 place = PostRecord(env.Http, env.Config.ServerPath, RatedTopTableId, user.Nick, user.City,
                                    user.Country1, score, QByteArray(1, user.Sex), "#", "#");
    if (place < 0)
        return false;
    s.ResultPlace = place;
    s.ResultScore = score;
    s.ClubBonus = ClubBonusForPlace(place);
    if (s.ClubBonus > 0 && !AddToBalance(env.Http, session_.Script(), user.Nick, s.ClubBonus))
        s.ClubBonus = -1;
    if (s.ClubBonus >= 0) {
        if (const std::optional<qint32> balance = ReadBalance(env.Http, session_.Script(), user.Nick))
            user.R04 = *balance;
    }
    return true;
}

bool RatedCycle::ReadRecord()
{
    const TAccountEnv &env = session_.Env();
    TAccountData &d = env.Data;
    if (!SendKeptProgress())
        return false; // no contact
    TZuMGame game;
    if (!ReadGameRecord(env.Http, session_.Script(), d.User.Nick, d.User.Pw, game))
        return false;
    d.Game = game;
    return true;
}

} // namespace vexil
