// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Members, their sign-in checks, sessions and profiles.
#include "server/store/StoreMachinery.h"

namespace vexil::club {

// Returns false when the nick key is already taken; the member who holds it is then left as they
// were.
bool ClubStore::AddMember(const Member &m)
{
    WriteTransaction tx(*this);
    soci::statement insert = (tx.Sql().prepare <<
        "INSERT INTO members (nick_key, nick, pw_hash, city, country1, country2, sex, email, dater,"
        " r01, r02, r03, balance, r05, r06, registered)"
        " VALUES (:k, :n, :h, :c, :c1, :c2, :s, :e, :d, :r1, :r2, :r3, :b, :r5, :r6, :t)"
        " ON CONFLICT (nick_key) DO NOTHING",
        use(m.NickKey), use(m.Nick), use(m.PwHash), use(m.City), use(m.Country1), use(m.Country2),
        use(m.Sex), use(m.EMail), use(m.DateR), use(m.R01), use(m.R02), use(m.R03), use(m.Balance),
        use(m.R05), use(m.R06), use(m.Registered));
    insert.execute(true);
    // A conflict on nick_key inserts nothing and affects no row. Only a real insert may raise the
    // count kept in club_counts, and it does so in the same transaction; RemoveMember takes the
    // one off again.
    const bool added = AffectedRows(insert) == 1;
    if (added)
        tx.Sql() << "UPDATE club_counts SET n = n + 1 WHERE name = 'members'";
    tx.Commit();
    return added;
}

std::optional<Member> ClubStore::FindMember(const std::string &nickKey)
{
    Lease lease(*this);
    auto &q = lease.Use<MemberQuery>();
    q.Values.Key = nickKey;
    // Set to null before the run, so that the member counts as found only if this run fetched one.
    q.Values.Found = soci::i_null;
    if (!q.Run.execute(true) || q.Values.Found != soci::i_ok)
        return std::nullopt;
    return q.Values.Row;
}

// Gathers what a sign-in needs in one query: the member, their record in the given game, and the
// recent failures by nick and by address.
ClubStore::SignInCheck ClubStore::CheckSignIn(const std::string &nickKey, const std::string &nickFailureKey,
                                              const std::string &addressFailureKey, long long since,
                                              const std::string &game)
{
    Lease lease(*this);
    auto &q = lease.Use<SignInCheckQuery>();
    q.Values.Key = nickKey;
    q.Values.NickFailures = nickFailureKey;
    q.Values.AddressFailures = addressFailureKey;
    q.Values.Since = since;
    q.Values.Game = game;
    // The result of execute is not looked at below, so these two flags alone tell whether the rows
    // were there. They must be cleared before the run.
    q.Values.Found = 0;
    q.Values.GameFound = 0;
    q.Run.execute(true);
    SignInCheck check;
    // The larger of the two counts, not their sum: 3 failures by nick and 5 by address give 5.
    // NoteAttempt writes a line under each key it is given, so a sum could count one attempt
    // twice.
    check.RecentFailures = std::max(q.Values.ByNick, q.Values.ByAddress);
    if (q.Values.Found == 1)
        check.Found = q.Values.Row;
    if (q.Values.GameFound == 1)
        check.Game = q.Values.Record;
    return check;
}

// No value means no such member, which keeps that case apart from a balance of 0.
std::optional<long long> ClubStore::Balance(const std::string &nickKey)
{
    Lease lease(*this);
    auto &q = lease.Use<BalanceQuery>();
    q.Values.Key = nickKey;
    if (!q.Run.execute(true))
        return std::nullopt;
    return q.Values.Balance;
}

long long ClubStore::MemberCount()
{
    Lease lease(*this);
    auto &q = lease.Use<MemberCountQuery>();
    q.Values.Count = 0;
    q.Run.execute(true);
    return q.Values.Count;
}

// Reads the whole members table and keeps those whose key, nick, city or e-mail contains the text.
// The comparison is exact, so upper and lower case differ.
std::vector<Member> ClubStore::FindMembers(const std::string &text)
{
    Lease lease(*this);
    std::vector<Member> members;
    // One row buffer for the whole loop: each fetch overwrites it and push_back copies it. The
    // password hash and R01 to R06 are not selected, so they stay at their defaults in the
    // results.
    Member m;
    // Matched here rather than with LIKE, whose "%" and "_" would be the operator's wildcards.
    soci::statement select = (lease.Sql().prepare <<
        "SELECT nick_key, nick, city, country1, country2, sex, email, dater, balance, registered"
        " FROM members ORDER BY nick_key",
        into(m.NickKey), into(m.Nick), into(m.City), into(m.Country1), into(m.Country2), into(m.Sex),
        into(m.EMail), into(m.DateR), into(m.Balance), into(m.Registered));
    select.execute();
    while (select.fetch()) {
        // An empty text matches everyone.
        if (text.empty() || m.NickKey.find(text) != std::string::npos || m.Nick.find(text) != std::string::npos
            || m.City.find(text) != std::string::npos || m.EMail.find(text) != std::string::npos)
            members.push_back(m);
    }
    return members;
}

// Removes the member and what hangs on them in one transaction. The result tells whether there was
// a member row to delete, but the clearing of the other tables runs either way.
bool ClubStore::RemoveMember(const std::string &nickKey, long long now)
{
    WriteTransaction tx(*this);
    soci::session &sql = tx.Sql();
    long long balance = 0;
    // Read before the row is deleted, since the closing ledger line needs the amount.
    sql << "SELECT balance FROM members WHERE nick_key = :k", into(balance), use(nickKey);
    const bool member = sql.got_data();
    soci::statement remove = (sql.prepare << "DELETE FROM members WHERE nick_key = :k", use(nickKey));
    remove.execute(true);
    const bool removed = member && AffectedRows(remove) == 1;
    if (removed) {
        sql << "UPDATE club_counts SET n = n - 1 WHERE name = 'members'";
        // The ZuMs go with the member, written in the books like every other change; then the
        // member's lines are kept under a key no nick can have, so that a new member with the
        // same nick starts with books of their own.
        if (balance != 0) {
            // A balance of 250 is written off as a change of -250 that leaves 0.
            const long long delta = -balance;
            sql << "INSERT INTO ledger (at, nick_key, delta, balance_after, reason, other)"
                   " VALUES (:t, :k, :d, 0, 'removed', '')",
                use(now), use(nickKey), use(delta);
        }
        // Nick "ann" removed at 1000 becomes "#removed:1000:ann". The time keeps the books of two
        // members apart who had the same nick one after the other. The write-off line above has to
        // be in already, or it would stay behind under the plain nick.
        const std::string closed = "#removed:" + std::to_string(now) + ":" + nickKey;
        sql << "UPDATE ledger SET nick_key = :c WHERE nick_key = :k", use(closed), use(nickKey);
        // Other members' lines that name this one as the other side follow to the closed key, so
        // they do not point at a later member with the same nick.
        sql << "UPDATE ledger SET other = :c WHERE other = :k", use(closed), use(nickKey);
    }
    sql << "DELETE FROM profiles WHERE nick_key = :k", use(nickKey);
    // The lock SaveGame takes: no record of this member can be saved between the correction of the
    // bands and the deletion of the records.
    backend_->Serialize(sql, GameRecordLock(nickKey));
    // Takes the member's records out of the band counts, and so comes while the rows are still
    // there.
    AddRecordsToBands(sql, nickKey, -1);
    sql << "DELETE FROM game_records WHERE nick_key = :k", use(nickKey);
    sql << "DELETE FROM sessions WHERE nick_key = :k", use(nickKey);
    sql << "DELETE FROM pending_debits WHERE nick_key = :k", use(nickKey);
    sql << "DELETE FROM photos WHERE nick_key = :k", use(nickKey);
    // The rated results were the member's own (only their session could post them); the other
    // tables hold what any player posted under a passport nick, and stay.
    std::vector<std::pair<long long, long long>> rated; // rid, score
    {
        // The list is read to its end, and the statement closed, before the loop below changes the
        // same table.
        long long rid = 0, score = 0;
        soci::statement select = (sql.prepare <<
            "SELECT rid, score FROM records WHERE gid = 348 AND sender_key = :k ORDER BY rid DESC",
            into(rid), into(score), use(nickKey));
        select.execute();
        while (select.fetch())
            rated.emplace_back(rid, score);
    }
    // Suppose rids 5, 7, 9 and 10 share a score with tie ranks 1 to 4, and 5 and 9 are the
    // member's. Deleting 9 moves 10 to rank 3; deleting 5 then moves 7 to 1 and 10 to 2, so the
    // ranks stay without gaps.
    for (const auto &[rid, score] : rated) {
        sql << "DELETE FROM records WHERE rid = :r", use(rid);
        // Those after it among equal scores move up one.
        sql << "UPDATE records SET tie_rank = tie_rank - 1 WHERE gid = 348 AND score = :s AND rid > :r",
            use(score), use(rid);
        sql << "UPDATE record_scores SET n = n - 1 WHERE gid = 348 AND score = :s", use(score);
    }
    tx.Commit();
    return removed;
}

// Returns whether there was such a member. The hash and the end of the sessions are committed
// together, so no old session outlives the change.
bool ClubStore::SetPasswordHash(const std::string &nickKey, const std::string &hash)
{
    WriteTransaction tx(*this);
    soci::statement update =
        (tx.Sql().prepare << "UPDATE members SET pw_hash = :h WHERE nick_key = :k", use(hash), use(nickKey));
    update.execute(true);
    const bool changed = AffectedRows(update) == 1;
    // A new password ends every session of the old one.
    tx.Sql() << "DELETE FROM sessions WHERE nick_key = :k", use(nickKey);
    tx.Commit();
    return changed;
}

void ClubStore::AddSession(const std::string &tokenHash, const std::string &nickKey, long long expires, long long now)
{
    // Dead sessions are cleared by the first sign-in of a minute (a dead one is refused anyway):
    // the other sign-ins write one statement.
    constexpr long long SweepEveryMs = 60 * 1000;
    long long swept = sessionsSwept_.load();
    // With the last sweep at 100000, a sign-in at 159999 does not sweep and one at 160000 does. If
    // several arrive at once, the exchange succeeds for one of them; the others find the value
    // changed and skip the sweep.
    const bool sweep = now - swept >= SweepEveryMs && sessionsSwept_.compare_exchange_strong(swept, now);
    // The mode has to match what follows: a sweep adds a second statement to the transaction.
    WriteTransaction tx(*this, sweep ? WriteTransaction::Statements : WriteTransaction::OneStatement);
    auto &add = tx.Use<AddSessionQuery>();
    add.Values = {tokenHash, nickKey, expires};
    add.Run.execute(true);
    if (sweep) {
        auto &forget = tx.Use<ForgetSessionsQuery>();
        forget.Values.Now = now;
        forget.Run.execute(true);
    }
    tx.Commit();
}

// Notes an attempt under each key and returns the counts in the order of the keys. The lines are
// written before they are counted, so each count includes the present attempt as long as since is
// before now.
std::vector<long long> ClubStore::NoteAttempt(const std::vector<std::string> &keys, long long now, long long since)
{
    WriteTransaction tx(*this);
    soci::session &sql = tx.Sql();
    for (const std::string &key : keys)
        sql << "INSERT INTO signin_failures (key, at) VALUES (:k, :a)", use(key), use(now);
    const long long minuteAgo = now - 60 * 1000, hourAgo = now - 3600 * 1000;
    // Lines are dropped after a minute, except those whose key begins with "r:", which are kept
    // for an hour. A since further back than that finds only what this has left.
    sql << "DELETE FROM signin_failures WHERE at <= :m AND (key NOT LIKE 'r:%' OR at <= :h)", use(minuteAgo),
        use(hourAgo);
    std::vector<long long> counts;
    for (const std::string &key : keys) {
        long long count = 0;
        sql << "SELECT COUNT(*) FROM signin_failures WHERE key = :k AND at > :s", into(count), use(key), use(since);
        counts.push_back(count);
    }
    tx.Commit();
    return counts;
}

// Takes back what NoteAttempt wrote. The time is matched exactly, so at must be the same value
// that was passed there as now.
void ClubStore::ForgetSignInAttempt(const std::vector<std::string> &keys, long long at)
{
    WriteTransaction tx(*this);
    for (const std::string &key : keys)
        tx.Sql() << "DELETE FROM signin_failures WHERE key = :k AND at = :a", use(key), use(at);
    tx.Commit();
}

// Gives the nick key a session belongs to, and none if the session is unknown or over. One that
// ends exactly at now still counts.
std::optional<std::string> ClubStore::SessionMember(const std::string &tokenHash, long long now, long long newExpiry)
{
    std::string nickKey;
    long long expires = 0;
    {
        Lease lease(*this);
        auto &q = lease.Use<SessionQuery>();
        q.Values.Token = tokenHash;
        if (!q.Run.execute(true) || q.Values.Expires < now)
            return std::nullopt;
        // Copied out of the query so that the lease can end before a write transaction is opened.
        nickKey = q.Values.Key;
        expires = q.Values.Expires;
    }
    // Writing the new end on every request would make every read a write; a minute is plenty.
    if (newExpiry - expires > 60 * 1000) {
        // An end at 500000 is left alone for a new end of 560000 and moved for 560001. This is an
        // UPDATE and not an insert, so a session deleted since the read does not come back.
        WriteTransaction tx(*this);
        tx.Sql() << "UPDATE sessions SET expires = :e WHERE token_hash = :t", use(newExpiry), use(tokenHash);
        tx.Commit();
    }
    return nickKey;
}

std::optional<Profile> ClubStore::MemberProfile(const std::string &nickKey)
{
    Lease lease(*this);
    auto &q = lease.Use<ProfileQuery>();
    q.Values.Key = nickKey;
    if (!q.Run.execute(true))
        return std::nullopt;
    return q.Values.Row;
}

// Writes all the profile fields at once, over any profile the member already has.
void ClubStore::SaveProfile(const std::string &nickKey, const Profile &p)
{
    std::string columns = "nick_key", values = ":k", updates;
    // Builds three lists in step: column names, placeholders :v0, :v1 and so on, and the updates
    // for an existing row. Only names from ProfileColumns go into the SQL text; the members' own
    // words are bound as values.
    for (int i = 0; i < ProfileFieldCount; ++i) {
        columns += std::string(", ") + ProfileColumns[i];
        values += ", :v" + std::to_string(i);
        updates += std::string(i ? ", " : "") + ProfileColumns[i] + " = excluded." + ProfileColumns[i];
    }
    WriteTransaction tx(*this);
    // The values are bound by position, so p[0] to p[13] must follow the order of ProfileColumns
    // and match ProfileFieldCount. A new field needs its own use here too.
    tx.Sql() << "INSERT INTO profiles (" + columns + ") VALUES (" + values + ") ON CONFLICT (nick_key) DO UPDATE SET "
                    + updates,
        use(nickKey), use(p[0]), use(p[1]), use(p[2]), use(p[3]), use(p[4]), use(p[5]), use(p[6]), use(p[7]),
        use(p[8]), use(p[9]), use(p[10]), use(p[11]), use(p[12]), use(p[13]);
    tx.Commit();
}

} // namespace vexil::club
