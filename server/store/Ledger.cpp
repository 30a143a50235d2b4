// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// ZuMs: transfers, their acknowledgement, bonuses and the ledger.
#include "server/store/StoreMachinery.h"

namespace vexil::club {

ClubStore::TransferResult ClubStore::Transfer(const std::string &from, const std::string &to, long long amount,
                                              const std::string &tokenHash, long long now, long long repeatSince)
{
    WriteTransaction tx(*this);
    soci::session &sql = tx.Sql();
    backend_->Serialize(sql, TransferLock(from));
    // The same transfer from the same game, while its debit is still awaited: the request came
    // twice (a connection lost after the first was carried out), not a second transfer. A request
    // sent again is always the game's latest, so only the session's latest note is compared.
    std::string lastRecipient;
    long long lastAmount = 0, lastCreated = 0;
    sql << "SELECT recipient, amount, created FROM pending_debits WHERE token_hash = :t AND nick_key = :k"
           " ORDER BY id DESC LIMIT 1",
        into(lastRecipient), into(lastAmount), into(lastCreated), use(tokenHash), use(from);
    if (sql.got_data() && lastRecipient == to && lastAmount == amount && lastCreated >= repeatSince)
        return TransferResult::Repeated;
    long long recipientBalance = 0;
    sql << "SELECT balance FROM members WHERE nick_key = :k", into(recipientBalance), use(to);
    if (!sql.got_data())
        return TransferResult::NoRecipient;
    // The conditions are the guards: two transfers at once cannot both spend the same ZuMs, nor
    // carry a balance past what the game can read.
    const long long creditLimit = BalanceLimit - amount;
    const auto debit = [&] {
        soci::statement update = (sql.prepare <<
            "UPDATE members SET balance = balance - :a WHERE nick_key = :k AND balance >= :a2",
            use(amount), use(from), use(amount));
        update.execute(true);
        return AffectedRows(update) == 1;
    };
    const auto credit = [&] {
        soci::statement update = (sql.prepare <<
            "UPDATE members SET balance = balance + :a WHERE nick_key = :k AND balance <= :limit",
            use(amount), use(to), use(creditLimit));
        update.execute(true);
        return AffectedRows(update) == 1;
    };
    // Both rows are taken in the order of their keys, whichever way the ZuMs go: two members
    // paying each other at once then queue on the first row instead of each holding the row the
    // other waits for (PostgreSQL would end one of them as a deadlock). A refusal rolls back the
    // half already done.
    if (from < to) {
        if (!debit())
            return TransferResult::Short;
        if (!credit())
            return TransferResult::Overflow;
    } else {
        if (!credit())
            return TransferResult::Overflow;
        if (!debit())
            return TransferResult::Short;
    }
    long long fromBalance = 0, toBalance = 0;
    sql << "SELECT balance FROM members WHERE nick_key = :k", into(fromBalance), use(from);
    sql << "SELECT balance FROM members WHERE nick_key = :k", into(toBalance), use(to);
    const long long debitDelta = -amount;
    sql << "INSERT INTO ledger (at, nick_key, delta, balance_after, reason, other) VALUES (:t, :k, :d, :b, 'sent', :o)",
        use(now), use(from), use(debitDelta), use(fromBalance), use(to);
    sql << "INSERT INTO ledger (at, nick_key, delta, balance_after, reason, other)"
           " VALUES (:t, :k, :d, :b, 'received', :o)",
        use(now), use(to), use(amount), use(toBalance), use(from);
    sql << "INSERT INTO pending_debits (token_hash, nick_key, recipient, amount, created) VALUES (:t, :k, :r, :a, :c)",
        use(tokenHash), use(from), use(to), use(amount), use(now);
    tx.Commit();
    return TransferResult::Done;
}

bool ClubStore::AcknowledgeDebit(const std::string &tokenHash, const std::string &nickKey, long long amount,
                                 long long since)
{
    // The game announces its debit right after its credit: the latest note of that amount is the
    // transfer it means (an older one whose debit was lost must not be taken for it).
    WriteTransaction tx(*this);
    soci::statement take = (tx.Sql().prepare <<
        "DELETE FROM pending_debits WHERE id = (SELECT MAX(id) FROM pending_debits"
        " WHERE token_hash = :t AND nick_key = :k AND amount = :a AND created >= :s)",
        use(tokenHash), use(nickKey), use(amount), use(since));
    take.execute(true);
    const bool taken = AffectedRows(take) == 1;
    tx.Sql() << "DELETE FROM pending_debits WHERE created < :s", use(since);
    tx.Commit();
    return taken;
}

bool ClubStore::ClaimBonus(const std::string &nickKey, long long amount, long long now)
{
    WriteTransaction tx(*this);
    soci::session &sql = tx.Sql();
    soci::statement claim = (sql.prepare <<
        "UPDATE members SET balance = balance + bonus_due, bonus_due = 0"
        " WHERE nick_key = :k AND bonus_due = :a AND bonus_due > 0 AND balance <= :limit",
        use(nickKey), use(amount), use(BalanceLimit - amount));
    claim.execute(true);
    if (AffectedRows(claim) != 1)
        return false;
    long long balance = 0;
    sql << "SELECT balance FROM members WHERE nick_key = :k", into(balance), use(nickKey);
    sql << "INSERT INTO ledger (at, nick_key, delta, balance_after, reason, other) VALUES (:t, :k, :d, :b, 'bonus', '')",
        use(now), use(nickKey), use(amount), use(balance);
    tx.Commit();
    return true;
}

std::vector<LedgerLine> ClubStore::Ledger(const std::string &nickKey)
{
    Lease lease(*this);
    std::vector<LedgerLine> lines;
    LedgerLine l;
    soci::statement select = (lease.Sql().prepare <<
        "SELECT at, nick_key, delta, balance_after, reason, other FROM ledger WHERE nick_key = :k ORDER BY id",
        into(l.At), into(l.NickKey), into(l.Delta), into(l.BalanceAfter), into(l.Reason), into(l.Other),
        use(nickKey));
    select.execute();
    while (select.fetch())
        lines.push_back(l);
    return lines;
}

} // namespace vexil::club
