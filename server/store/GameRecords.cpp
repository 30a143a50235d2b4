// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Game records and ratings: the club top and a rating's place.
#include "server/store/StoreMachinery.h"

namespace vexil::club {

// Replaces a member's whole record for one game, provided accept agrees. It is given the stored
// record and its rated cycle, or default ones for a first game. A refusal returns before Commit,
// so nothing is written. An empty accept lets every record through.
bool ClubStore::SaveGame(const std::string &nickKey, const std::string &game, const GameRecord &r, long long now,
                         const GameWriteCheck &accept)
{
    WriteTransaction tx(*this);
    soci::session &sql = tx.Sql();
    // The lock is on the nick, not on the game, and RemoveMember takes the same one. Without it,
    // two saves could both read the same old rating and take it out of its band twice.
    backend_->Serialize(sql, GameRecordLock(nickKey));
    GameRecord stored;
    RatedCycle cycle;
    sql << "SELECT kon, best, rating, sessions, konl, score, r1, r2, cycle_kon, cycle_started, cycle_konl,"
           " cycle_score, post_score FROM game_records WHERE nick_key = :k AND game = :g",
        into(stored.Kon), into(stored.Best), into(stored.Rating), into(stored.Sessions), into(stored.KonL),
        into(stored.Score), into(stored.R1), into(stored.R2), into(cycle.Kon), into(cycle.Started),
        into(cycle.KonL), into(cycle.Score), into(cycle.PostScore), use(nickKey), use(game);
    const bool found = sql.got_data();
    if (!found) {
        stored = GameRecord{};
        cycle = RatedCycle{};
    }
    if (accept && !accept(stored, cycle))
        return false;
    // Holds the change per rating band. A rating that moves from band 12 to band 13 gives -1 and
    // +1, one that stays in its band adds up to 0, and a first record has only the +1.
    std::map<long long, long long> bands;
    if (found)
        --bands[RatingBand(stored.Rating)];
    ++bands[RatingBand(r.Rating)];
    sql << "INSERT INTO game_records (nick_key, game, kon, best, rating, sessions, konl, score, r1, r2, updated,"
                " cycle_kon, cycle_started, cycle_konl, cycle_score, post_score)"
                " VALUES (:k, :g, :kon, :best, :rating, :ses, :konl, :score, :r1, :r2, :u, :ck, :cs, :cl, :cc, :ps)"
                " ON CONFLICT (nick_key, game) DO UPDATE SET kon = excluded.kon, best = excluded.best,"
                " rating = excluded.rating, sessions = excluded.sessions, konl = excluded.konl,"
                " score = excluded.score, r1 = excluded.r1, r2 = excluded.r2, updated = excluded.updated,"
                " cycle_kon = excluded.cycle_kon, cycle_started = excluded.cycle_started,"
                " cycle_konl = excluded.cycle_konl, cycle_score = excluded.cycle_score,"
                " post_score = excluded.post_score",
        use(nickKey), use(game), use(r.Kon), use(r.Best), use(r.Rating), use(r.Sessions), use(r.KonL), use(r.Score),
        use(r.R1), use(r.R2), use(now), use(cycle.Kon), use(cycle.Started), use(cycle.KonL), use(cycle.Score),
        use(cycle.PostScore);
    // Done before the commit, so that the band counts and the record change together or not at
    // all.
    AddToBands(sql, game, bands);
    tx.Commit();
    return true;
}

std::vector<TopMember> ClubStore::ClubTop(const std::string &game, int count)
{
    Lease lease(*this);
    auto &q = lease.Use<ClubTopQuery>();
    q.Values.Game = game;
    q.Values.Count = count;
    // A count of 10 gives 9; a count of 0 is held at 0 instead of going to -1.
    q.Values.Skip = std::max(0, count - 1);
    std::vector<TopMember> top;
    q.Run.execute();
    while (q.Run.fetch())
        top.push_back(q.Values.Row);
    return top;
}

// The place is one more than Higher: with 0 the rating is first, with 4 it is fifth. The band is
// set before its top, which is worked out from it.
long long ClubStore::RatingPlace(const std::string &game, double rating)
{
    Lease lease(*this);
    auto &q = lease.Use<RatingPlaceQuery>();
    q.Values.Game = game;
    q.Values.Rating = rating;
    q.Values.Band = RatingBand(rating);
    q.Values.BandTop = RatingBandTop(q.Values.Band);
    q.Values.Higher = 0;
    q.Run.execute(true);
    return q.Values.Higher + 1;
}

} // namespace vexil::club
