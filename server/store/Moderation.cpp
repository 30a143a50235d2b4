// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Moderation: mutes, bans, the word list and the log of admin changes.
#include "server/store/StoreMachinery.h"

namespace vexil::club {

namespace {

// These words are stored in the kind column and searched for there, so changing one would cut off
// the rows already written.
std::string KindName(Restriction::Kind kind)
{
    return kind == Restriction::Kind::Mute ? "mute" : "ban";
}

} // namespace

// A new restriction starts with lifted at 0, which the queries below take as not lifted.
void ClubStore::AddRestriction(Restriction::Kind kind, const Restriction &r)
{
    WriteTransaction tx(*this, WriteTransaction::OneStatement);
    const std::string name = KindName(kind);
    tx.Sql() << "INSERT INTO restrictions (kind, target, shown, starts, ends, lifted, reason, by_whom)"
                " VALUES (:k, :t, :s, :a, :e, 0, :r, :b)",
        use(name), use(r.Target), use(r.Shown), use(r.Starts), use(r.Ends), use(r.Reason), use(r.By);
    tx.Commit();
}

// Lifts every restriction of this kind on the target that is still in force, and returns how many
// there were. Lifted and expired ones keep their state, so a second call returns 0.
int ClubStore::LiftRestrictions(Restriction::Kind kind, const std::string &target, long long now)
{
    WriteTransaction tx(*this, WriteTransaction::OneStatement);
    // A named variable because the statement is only bound here and runs later: SOCI keeps a
    // reference to the value until then.
    const std::string name = KindName(kind);
    // The time of lifting is stored instead of a plain flag. It is bound twice because it is both
    // the new value and the bound for ends.
    soci::statement lift = (tx.Sql().prepare << "UPDATE restrictions SET lifted = :n WHERE kind = :k AND target = :t"
                                                " AND lifted = 0 AND ends > :n2",
        use(now), use(name), use(target), use(now));
    lift.execute(true);
    const long long lifted = AffectedRows(lift);
    tx.Commit();
    return int(lifted);
}

// Answers two questions. Without a target it lists what is in force at now, the soonest to end
// first; with one it gives that target's whole history, lifted and expired ones included, newest
// first, and now plays no part.
std::vector<Restriction> ClubStore::Restrictions(Restriction::Kind kind, long long now, const std::string &target)
{
    Lease lease(*this);
    const std::string name = KindName(kind);
    std::vector<Restriction> found;
    Restriction r;
    const char *columns = "SELECT id, target, shown, starts, ends, lifted, reason, by_whom FROM restrictions";
    // Shared by both selects below. Each must bind its columns to r, which every fetch fills anew
    // and push_back copies.
    const auto read = [&](soci::statement &select) {
        select.execute();
        while (select.fetch())
            found.push_back(r);
    };
    if (target.empty()) {
        soci::statement select = (lease.Sql().prepare << std::string(columns)
                                      + " WHERE kind = :k AND lifted = 0 AND ends > :n ORDER BY ends, id",
            into(r.Id), into(r.Target), into(r.Shown), into(r.Starts), into(r.Ends), into(r.Lifted), into(r.Reason),
            into(r.By), use(name), use(now));
        read(select);
    } else {
        soci::statement select = (lease.Sql().prepare << std::string(columns)
                                      + " WHERE kind = :k AND target = :t ORDER BY id DESC",
            into(r.Id), into(r.Target), into(r.Shown), into(r.Starts), into(r.Ends), into(r.Lifted), into(r.Reason),
            into(r.By), use(name), use(target));
        read(select);
    }
    return found;
}

// The folded form is the key: two spellings that fold alike are one word, and the spelling listed
// first stays. Returns false if the word was already there.
bool ClubStore::AddWord(const std::string &folded, const ListedWord &word)
{
    WriteTransaction tx(*this, WriteTransaction::OneStatement);
    soci::statement insert = (tx.Sql().prepare << "INSERT INTO listed_words (folded, typed, added, by_whom)"
                                                  " VALUES (:f, :t, :a, :b) ON CONFLICT (folded) DO NOTHING",
        use(folded), use(word.Typed), use(word.Added), use(word.By));
    insert.execute(true);
    const bool added = AffectedRows(insert) == 1;
    tx.Commit();
    return added;
}

// Takes the folded form, as AddWord stored it; false means it was not listed.
bool ClubStore::RemoveWord(const std::string &folded)
{
    WriteTransaction tx(*this, WriteTransaction::OneStatement);
    soci::statement remove = (tx.Sql().prepare << "DELETE FROM listed_words WHERE folded = :f", use(folded));
    remove.execute(true);
    const bool removed = AffectedRows(remove) == 1;
    tx.Commit();
    return removed;
}

// The order is that of the folded forms, though only the typed ones are returned.
std::vector<ListedWord> ClubStore::Words()
{
    Lease lease(*this);
    std::vector<ListedWord> words;
    ListedWord w;
    soci::statement select = (lease.Sql().prepare << "SELECT typed, added, by_whom FROM listed_words ORDER BY folded",
        into(w.Typed), into(w.Added), into(w.By));
    select.execute();
    while (select.fetch())
        words.push_back(w);
    return words;
}

// Puts together the mutes and bans in force at now and the words as typed. Each of the three reads
// takes its own lease, so none is held here; they are not one snapshot of the database.
ClubStore::ModerationNow ClubStore::ReadModeration(long long now)
{
    ModerationNow state;
    state.Mutes = Restrictions(Restriction::Kind::Mute, now);
    state.Bans = Restrictions(Restriction::Kind::Ban, now);
    for (const ListedWord &w : Words())
        state.Words.push_back(w.Typed);
    return state;
}

// Writes in a transaction of its own, apart from the change it describes.
void ClubStore::NoteAdminChange(const AdminChange &c)
{
    WriteTransaction tx(*this, WriteTransaction::OneStatement);
    tx.Sql() << "INSERT INTO admin_changes (at, by_whom, what, reason) VALUES (:a, :b, :w, :r)", use(c.At), use(c.By),
        use(c.What), use(c.Reason);
    tx.Commit();
}

// Gives at most limit changes, the newest first by id.
std::vector<AdminChange> ClubStore::AdminChanges(int limit)
{
    Lease lease(*this);
    std::vector<AdminChange> changes;
    AdminChange c;
    soci::statement select = (lease.Sql().prepare << "SELECT at, by_whom, what, reason FROM admin_changes"
                                                     " ORDER BY id DESC LIMIT :l",
        into(c.At), into(c.By), into(c.What), into(c.Reason), use(limit));
    select.execute();
    while (select.fetch())
        changes.push_back(c);
    return changes;
}

// Counts the sessions not yet over and finds the latest end among them. One that ends exactly at
// now is included, as it is in SessionMember.
ClubStore::SessionSummary ClubStore::MemberSessions(const std::string &nickKey, long long now)
{
    Lease lease(*this);
    SessionSummary summary;
    // With no session left COUNT still gives 0, but MAX gives NULL. SOCI throws on a NULL that has
    // no indicator to receive it.
    soci::indicator latest = soci::i_null;
    lease.Sql() << "SELECT COUNT(*), MAX(expires) FROM sessions WHERE nick_key = :k AND expires >= :n",
        into(summary.Active), into(summary.LatestEnd, latest), use(nickKey), use(now);
    // So a member without sessions gets 0 for both values.
    if (latest != soci::i_ok)
        summary.LatestEnd = 0;
    return summary;
}

} // namespace vexil::club
