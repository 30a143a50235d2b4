// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The club's books read straight from its database, for the tests that hammer or kill the
// server: balances, the ledger and the posted records, and the checks every state of the club
// must pass whatever happened to the process that wrote it.

#include "server/store/StoreBackend.h"

#include <soci/soci.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace vexil::test {

struct AuditLedgerRow {
    long long Id = 0, At = 0;
    std::string NickKey;
    long long Delta = 0, BalanceAfter = 0;
    std::string Reason, Other;
};

struct AuditRecord {
    long long Gid = 0, Score = 0;
    std::string Nick, R10;
};

struct ClubBooks {
    std::map<std::string, long long> Balances; // member key: ZuMs
    std::vector<AuditLedgerRow> Ledger;        // in the order written
    std::vector<AuditRecord> Records;

    // Reads the whole club through a connection of its own (the server may be running or dead).
    static ClubBooks Read(const std::string &databaseUrl)
    {
        ClubBooks books;
        soci::session sql;
        club::StoreBackend::ForUrl(databaseUrl)->Open(sql);
        std::string key;
        long long balance = 0;
        {
            soci::statement select =
                (sql.prepare << "SELECT nick_key, balance FROM members", soci::into(key), soci::into(balance));
            select.execute();
            while (select.fetch())
                books.Balances[key] = balance;
        }
        {
            AuditLedgerRow row;
            soci::statement select = (sql.prepare <<
                "SELECT id, at, nick_key, delta, balance_after, reason, other FROM ledger ORDER BY id",
                soci::into(row.Id), soci::into(row.At), soci::into(row.NickKey), soci::into(row.Delta),
                soci::into(row.BalanceAfter), soci::into(row.Reason), soci::into(row.Other));
            select.execute();
            while (select.fetch())
                books.Ledger.push_back(row);
        }
        {
            AuditRecord record;
            soci::statement select = (sql.prepare << "SELECT gid, score, nick, r10 FROM records ORDER BY rid",
                soci::into(record.Gid), soci::into(record.Score), soci::into(record.Nick), soci::into(record.R10));
            select.execute();
            while (select.fetch())
                books.Records.push_back(record);
        }
        return books;
    }

    long long TotalBalance() const
    {
        long long total = 0;
        for (const auto &[member, zums] : Balances)
            total += zums;
        return total;
    }

    // The ledger's changes of one kind, added up.
    long long SumOf(const char *reason) const
    {
        long long total = 0;
        for (const AuditLedgerRow &row : Ledger)
            if (row.Reason == reason)
                total += row.Delta;
        return total;
    }
    long long BonusesGranted() const { return SumOf("bonus"); }
    // What removed members took with them (a negative number).
    long long WrittenOff() const { return SumOf("removed"); }

    // Everything that must hold in any state of the club; the first broken rule, or nothing.
    std::string Problem() const
    {
        if (TotalBalance() != BonusesGranted() + WrittenOff())
            return "the balances add up to " + std::to_string(TotalBalance()) + " ZuMs but the bonuses granted to "
                 + std::to_string(BonusesGranted()) + " and the members removed took "
                 + std::to_string(-WrittenOff());
        // Each member's ledger lines, in order, lead from 0 to the balance, one step per line.
        std::map<std::string, long long> running;
        for (const AuditLedgerRow &row : Ledger) {
            long long &sum = running[row.NickKey];
            sum += row.Delta;
            if (row.BalanceAfter != sum)
                return "ledger line " + std::to_string(row.Id) + " of " + row.NickKey + " says "
                     + std::to_string(row.BalanceAfter) + " after it, its lines add up to " + std::to_string(sum);
            if (row.Reason != "bonus" && row.Reason != "sent" && row.Reason != "received" && row.Reason != "removed")
                return "ledger line " + std::to_string(row.Id) + " has the reason " + row.Reason;
        }
        // A removed member's books are closed: their lines lead back to 0.
        for (const auto &[member, sum] : running)
            if (!Balances.count(member) && sum != 0)
                return "the books of " + member + ", who is no member, end at " + std::to_string(sum);
        for (const auto &[member, zums] : Balances) {
            if (zums < 0)
                return member + " has a negative balance";
            const auto sum = running.find(member);
            if (zums != (sum == running.end() ? 0 : sum->second))
                return "the ledger does not explain the balance of " + member;
        }
        // A transfer is both of its halves: every debit has its credit, same moment and amount.
        std::map<std::tuple<long long, std::string, std::string, long long>, int> halves;
        for (const AuditLedgerRow &row : Ledger) {
            if (row.Reason == "sent")
                ++halves[{row.At, row.NickKey, row.Other, -row.Delta}];
            else if (row.Reason == "received")
                --halves[{row.At, row.Other, row.NickKey, row.Delta}];
        }
        for (const auto &[transfer, unmatched] : halves)
            if (unmatched != 0)
                return "a transfer from " + std::get<1>(transfer) + " to " + std::get<2>(transfer) + " of "
                     + std::to_string(std::get<3>(transfer)) + " ZuMs has only one half";
        // The chat's numbers stay unique whatever ended the process that gave them.
        std::map<long long, int> numbers;
        for (const AuditRecord &r : Records)
            if (r.Gid == 100 && ++numbers[r.Score] > 1)
                return "two chat messages share the number " + std::to_string(r.Score);
        return {};
    }

    // How many completed transfers the ledger shows, by sender, recipient and amount.
    std::map<std::tuple<std::string, std::string, long long>, int> Transfers() const
    {
        std::map<std::tuple<std::string, std::string, long long>, int> found;
        for (const AuditLedgerRow &row : Ledger)
            if (row.Reason == "sent")
                ++found[{row.NickKey, row.Other, -row.Delta}];
        return found;
    }

    std::map<std::pair<std::string, long long>, int> Bonuses() const
    {
        std::map<std::pair<std::string, long long>, int> found;
        for (const AuditLedgerRow &row : Ledger)
            if (row.Reason == "bonus")
                ++found[{row.NickKey, row.Delta}];
        return found;
    }
};

} // namespace vexil::test
