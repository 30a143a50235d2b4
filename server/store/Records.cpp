// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The record tables (world Top Ten, rated results) and the chat.
#include "server/store/StoreMachinery.h"

namespace vexil::club {

ClubStore::PostResult ClubStore::PostRecord(RecordEntry e, const std::string &senderKey, const std::string &address,
                                            long long now, long long chatIntervalMs,
                                            const std::string &bonusMemberKey, const std::string &ratedGame,
                                            long long (*bonusForPlace)(long long place))
{
    constexpr long long ChatTable = ChatTableId;
    WriteTransaction tx(*this);
    soci::session &sql = tx.Sql();
    PostResult result;
    if (!bonusMemberKey.empty()) {
        // A rated result is the score of a cycle the member finished, posted once.
        backend_->Serialize(sql, GameRecordLock(bonusMemberKey));
        soci::statement take = (sql.prepare <<
            "UPDATE game_records SET post_score = -1 WHERE nick_key = :k AND game = :g AND post_score = :s",
            use(bonusMemberKey), use(ratedGame), use(e.Score));
        take.execute(true);
        if (AffectedRows(take) != 1) {
            result.Outcome = PostOutcome::NotEarned;
            return result;
        }
    }
    if (e.Gid == ChatTable) {
        backend_->Serialize(sql, ChatNumberingLock);
        if (chatIntervalMs > 0) {
            auto &recent = tx.Use<ChatRecentQuery>();
            recent.Values.Since = now - chatIntervalMs;
            recent.Values.Key = senderKey;
            recent.Values.Address = address;
            recent.Values.Recent = 0;
            recent.Run.execute(true);
            if (recent.Values.Recent > 0) {
                result.Outcome = PostOutcome::TooSoon;
                return result;
            }
        }
        auto &last = tx.Use<ChatLastQuery>();
        last.Values.Any = soci::i_null;
        last.Run.execute(true);
        e.Score = (last.Values.Any == soci::i_ok ? last.Values.Last : 0) + 1;
    }
    auto &count = tx.Use<CountScoreQuery>();
    count.Values.Gid = e.Gid;
    count.Values.Score = e.Score;
    count.Values.Count = 0;
    count.Run.execute(true);
    auto &insert = tx.Use<InsertRecordQuery>();
    insert.Values.Row = e;
    insert.Values.Row.Posted = now;
    insert.Values.Key = senderKey;
    insert.Values.Address = address;
    insert.Values.TieRank = count.Values.Count - 1;
    insert.Run.execute(true);
    auto &better = tx.Use<BetterScoresQuery>();
    better.Values.Gid = e.Gid;
    better.Values.Score = e.Score;
    better.Values.Better = 0;
    better.Run.execute(true);
    result.Place = better.Values.Better + insert.Values.TieRank + 1;
    result.Score = e.Score;
    if (!bonusMemberKey.empty()) {
        const long long bonus = bonusForPlace ? bonusForPlace(result.Place) : 0;
        sql << "UPDATE members SET bonus_due = :b WHERE nick_key = :k", use(bonus), use(bonusMemberKey);
    }
    tx.Commit();
    return result;
}

long long ClubStore::RecordCount(long long gid)
{
    Lease lease(*this);
    auto &q = lease.Use<RecordCountQuery>();
    q.Values.Gid = gid;
    q.Values.Count = 0;
    q.Run.execute(true);
    return q.Values.Count;
}

std::vector<RecordEntry> ClubStore::TopRecords(long long gid, int count)
{
    Lease lease(*this);
    auto &q = lease.Use<TopRecordsQuery>();
    q.Values.Gid = gid;
    q.Values.Count = count;
    std::vector<RecordEntry> entries;
    q.Run.execute();
    while (q.Run.fetch()) {
        entries.push_back(q.Values.Row);
        entries.back().Place = static_cast<long long>(entries.size());
    }
    return entries;
}

std::vector<RecordEntry> ClubStore::OwnRecords(long long gid, const std::string &nick, const std::string &city,
                                               int count)
{
    Lease lease(*this);
    auto &q = lease.Use<OwnRecordsQuery>();
    q.Values.Gid = gid;
    q.Values.Nick = nick;
    q.Values.City = city;
    q.Values.Count = count;
    std::vector<RecordEntry> entries;
    q.Run.execute();
    while (q.Run.fetch())
        entries.push_back(q.Values.Row);
    return entries;
}

bool ClubStore::DeleteChatMessage(long long number)
{
    WriteTransaction tx(*this);
    soci::statement remove =
        (tx.Sql().prepare << "DELETE FROM records WHERE gid = 100 AND score = :s", use(number));
    remove.execute(true);
    const bool removed = AffectedRows(remove) == 1;
    if (removed)
        tx.Sql() << "UPDATE record_scores SET n = n - 1 WHERE gid = 100 AND score = :s", use(number);
    tx.Commit();
    return removed;
}

} // namespace vexil::club
