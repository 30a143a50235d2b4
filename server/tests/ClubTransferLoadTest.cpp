// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Many members moving ZuMs to each other at once, from many games in parallel: every ZuM is
// still there, no balance went below zero, and the ledger explains each balance line by line.

#include "server/tests/ClubAudit.h"
#include "server/tests/ClubProcess.h"

#include "server/ClubRules.h"
#include "server/ClubStore.h"

#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <thread>

using namespace vexil;
using namespace vexil::test;

namespace {

constexpr int MemberCount = 50;
constexpr int Games = 20;              // parallel clients, each playing for a few members
constexpr int AttemptsPerGame = 200;   // transfers each client asks for
constexpr auto TimeBound = std::chrono::seconds(60);

struct Tally {
    std::atomic<long long> Done{0}, Refused{0}, DebitNotesRefused{0};
};

} // namespace

TEST(ClubTransferLoad, FiftyMembersTransferringFromTwentyGamesConserveEveryZuM)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();

    std::vector<std::unique_ptr<Player>> members;
    for (int i = 0; i < MemberCount; ++i) {
        // Nicks of letters only, as most players choose them.
        const QByteArray nick = QByteArray("Member") + char('a' + i / 26) + char('a' + i % 26);
        members.push_back(std::make_unique<Player>(nick, "pw12"));
    }
    // Members made in the club's books with one password hash for all (a hash costs a tenth of a
    // second by design); each then signs in through its own game.
    {
        club::ClubStore store(club.StoreUrl());
        const std::string hash = club::ClubRules::HashPassword(QStringLiteral("pw12"));
        for (const auto &p : members) {
            club::Member m;
            m.Nick = p->User.Nick.toStdString();
            m.NickKey = p->User.Nick.toLower().toStdString();
            m.PwHash = hash;
            m.City = "Kazan";
            m.Country1 = "Russia";
            m.Country2 = "1-001";
            m.Sex = "W";
            m.EMail = p->User.EMail.toStdString();
            m.DateR = "15.12.2026";
            m.R01 = m.R02 = m.R03 = "#";
            ASSERT_TRUE(store.AddMember(m));
        }
    }
    {
        std::atomic<int> signedIn{0};
        std::vector<std::thread> arrivals;
        for (int g = 0; g < 4; ++g)
            arrivals.emplace_back([&, g] {
                for (int i = g; i < MemberCount; i += 4)
                    signedIn += members[i]->SignIn(club) ? 1 : 0;
            });
        for (std::thread &t : arrivals)
            t.join();
        ASSERT_EQ(signedIn, MemberCount) << club.Log().constData();
    }
    // Starting money: the 25 of a place 1, made due in the books (50 played cycles would take a
    // minute) and claimed by each game.
    for (int i = 0; i < MemberCount; ++i) {
        Player &p = *members[i];
        ASSERT_TRUE(MakeBonusDue(club, p.User.Nick, 25));
        ASSERT_TRUE(AddToBalance(p.Http, club.Account(), p.User.Nick, 25));
    }
    const long long total = 25LL * MemberCount;

    Tally tally;
    const auto until = std::chrono::steady_clock::now() + TimeBound;
    std::vector<std::thread> games;
    for (int g = 0; g < Games; ++g)
        games.emplace_back([&, g] {
            std::mt19937 random(std::random_device{}() + g);
            for (int attempt = 0; attempt < AttemptsPerGame && std::chrono::steady_clock::now() < until; ++attempt) {
                // This game's members take turns; a member is only ever played by one game, as
                // one player's game sends one request at a time.
                const int self = g + Games * (attempt % ((MemberCount - g + Games - 1) / Games));
                int to = int(random() % (MemberCount - 1));
                if (to >= self)
                    ++to;
                const qint32 amount = 1 + qint32(random() % 8);
                Player &p = *members[self];
                if (AddToBalance(p.Http, club.Account(), members[to]->User.Nick, amount)) {
                    ++tally.Done;
                    if (!AddToBalance(p.Http, club.Account(), p.User.Nick, -amount))
                        ++tally.DebitNotesRefused;
                } else {
                    ++tally.Refused;
                }
            }
        });
    for (std::thread &t : games)
        t.join();

    const ClubBooks books = ClubBooks::Read(club.StoreUrl());
    EXPECT_EQ(books.Problem(), "");
    EXPECT_EQ(books.TotalBalance(), total) << "ZuMs were minted or lost";
    long long completed = 0;
    for (const auto &[transfer, count] : books.Transfers())
        completed += count;
    EXPECT_EQ(completed, tally.Done.load()) << "every transfer answered ok, and only those, is in the ledger";
    EXPECT_EQ(tally.DebitNotesRefused.load(), 0) << "the game's debit note of a transfer is always taken";
    for (int i = 0; i < MemberCount; ++i)
        EXPECT_EQ(members[i]->Balance(club), books.Balances.at(members[i]->User.Nick.toLower().toStdString()));
    // A refusal the club could not explain (a deadlock, a failed statement) shows in its log.
    EXPECT_FALSE(club.Log().contains("failed")) << club.Log().right(2000).constData();
    // Thousands of transfers, most of them done: the load was real.
    EXPECT_GE(tally.Done + tally.Refused, 1000);
    EXPECT_GT(tally.Done, tally.Refused);
    std::cout << "[ figures  ] " << (OnPostgres() ? "postgresql" : "sqlite") << ": " << tally.Done
              << " transfers done, "
              << tally.Refused << " refused as short, " << MemberCount << " members, " << Games << " games; "
              << books.TotalBalance() << " ZuMs before and after" << std::endl;
}
