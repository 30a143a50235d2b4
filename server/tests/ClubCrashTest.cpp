// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The club killed outright (SIGKILL) at random moments while members chat, post results and
// move ZuMs: whatever it answered "ok" or a place to is still there when it comes back, no
// transfer is half done, and no ZuM appeared or vanished.

#include "server/tests/ClubAudit.h"
#include "server/tests/ClubProcess.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

using namespace vexil;
using namespace vexil::test;

namespace {

// A PostgreSQL club takes longer to come back (its connections), so it is killed fewer times;
// the two runs together kill it 150 times.
int Kills()
{
    return OnPostgres() ? 50 : 100;
}
constexpr auto TimeBound = std::chrono::seconds(60); // the kills stop here however many were done

// What the members were told, and what they asked for: a write the club acknowledged must be
// in the books; one it never answered may or may not be, but nothing that was never asked.
struct Journal {
    std::mutex Mutex;
    std::map<std::pair<long long, std::string>, long long> Records; // (table, tag): score
    std::map<std::tuple<std::string, std::string, long long>, int> TransfersAsked, TransfersDone;
    // Acknowledged transfers that came soon after the same one whose debit went unanswered: the
    // club may take such a one for the first sent again, and move nothing.
    std::map<std::tuple<std::string, std::string, long long>, int> TransfersFoldable;
    std::map<std::pair<std::string, long long>, int> BonusesAsked, BonusesDone;
    long long Acknowledged = 0;
};

struct Member {
    std::unique_ptr<Player> Game;
    std::string Key;
};

void Play(int self, std::vector<Member> &members, const ClubProcess &club, Journal &journal,
          const std::atomic<bool> &stop)
{
    Member &me = members[self];
    Player &p = *me.Game;
    std::mt19937 random(std::random_device{}());
    long long sequence = 0;
    std::map<std::tuple<std::string, std::string, long long>, bool> debitUnanswered;
    while (!stop) {
        const int op = int(random() % 100);
        const QByteArray tag = "w" + QByteArray::number(self) + "n" + QByteArray::number(++sequence);
        bool answered = false;
        if (op < 30) {
            const qint32 place = PostRecord(p.Http, club.Records(), 100, p.User.Nick, p.User.City, "1-001", 0, "W",
                                            "12:00:00_15.12.2026_Vexil", "Hello_" + tag);
            answered = place > 0;
            if (answered) {
                std::lock_guard<std::mutex> lock(journal.Mutex);
                journal.Records[{100, ("Hello_" + tag).toStdString()}] = -1; // the club numbers it
                ++journal.Acknowledged;
            }
        } else if (op < 62) {
            const qint32 score = qint32(random() % 101);
            const qint32 place = PostRecord(p.Http, club.Records(), 48, p.User.Nick, p.User.City, "1-001", score,
                                            "W", "#", tag);
            answered = place > 0;
            if (answered) {
                std::lock_guard<std::mutex> lock(journal.Mutex);
                journal.Records[{48, tag.toStdString()}] = score;
                ++journal.Acknowledged;
            }
        } else if (op < 65) {
            // A rated cycle played through (a kill may cut it; the next one takes it up), posted,
            // and its bonus claimed.
            int score = 90 + int(random() % 11);
            const bool played = PlayRatedCycle(p, club, score, &score);
            const qint32 place = played ? PostRecord(p.Http, club.Records(), 348, p.User.Nick, p.User.City, "Russia",
                                                     score, "W", "#", tag)
                                        : -1;
            answered = place > 0;
            if (answered) {
                std::lock_guard<std::mutex> lock(journal.Mutex);
                journal.Records[{348, tag.toStdString()}] = score;
                ++journal.Acknowledged;
            }
            if (answered && place <= 10) {
                const qint32 bonus = place == 1 ? 25 : 10;
                {
                    std::lock_guard<std::mutex> lock(journal.Mutex);
                    ++journal.BonusesAsked[{me.Key, bonus}];
                }
                if (AddToBalance(p.Http, club.Account(), p.User.Nick, bonus)) {
                    std::lock_guard<std::mutex> lock(journal.Mutex);
                    ++journal.BonusesDone[{me.Key, bonus}];
                    ++journal.Acknowledged;
                }
            }
        } else {
            const int to = (self + 1 + int(random() % (members.size() - 1))) % int(members.size());
            const qint32 amount = 1 + qint32(random() % 3);
            const auto transfer = std::make_tuple(me.Key, members[to].Key, (long long)amount);
            {
                std::lock_guard<std::mutex> lock(journal.Mutex);
                ++journal.TransfersAsked[transfer];
            }
            answered = AddToBalance(p.Http, club.Account(), members[to].Game->User.Nick, amount);
            if (answered) {
                {
                    std::lock_guard<std::mutex> lock(journal.Mutex);
                    ++journal.TransfersDone[transfer];
                    if (debitUnanswered[transfer])
                        ++journal.TransfersFoldable[transfer];
                    ++journal.Acknowledged;
                }
                // The game's own debit note; lost or not, the ZuMs moved once.
                debitUnanswered[transfer] = !AddToBalance(p.Http, club.Account(), p.User.Nick, -amount);
            }
        }
        if (!answered)
            std::this_thread::sleep_for(std::chrono::milliseconds(3)); // down, or short of ZuMs
    }
}

long long Acknowledged(Journal &journal)
{
    std::lock_guard<std::mutex> lock(journal.Mutex);
    return journal.Acknowledged;
}

// How often one request of a game may arrive: the game's request layer (libcurl) sends a request
// once more on a fresh connection when a kept-alive one turns out to be dead before any answer
// came, and a kill is just that.
constexpr int ResendsAtMost = 2;

// The first acknowledged write the books lack, or nothing.
std::string Missing(const ClubBooks &books, Journal &journal)
{
    std::map<std::pair<long long, std::string>, std::vector<long long>> found;
    for (const AuditRecord &r : books.Records)
        found[{r.Gid, r.R10}].push_back(r.Score);
    const auto transfers = books.Transfers();
    const auto bonuses = books.Bonuses();
    std::lock_guard<std::mutex> lock(journal.Mutex);
    for (const auto &[record, score] : journal.Records) {
        const auto it = found.find(record);
        if (it == found.end() || it->second.size() > ResendsAtMost || (score >= 0 && it->second.front() != score))
            return "the post " + record.second + " to table " + std::to_string(record.first) + " with "
                 + std::to_string(score) + " points was acknowledged but is there "
                 + std::to_string(it == found.end() ? 0 : it->second.size()) + " times"
                 + (it == found.end() ? "" : ", first with " + std::to_string(it->second.front()) + " points");
    }
    for (const auto &[transfer, done] : journal.TransfersDone) {
        const auto it = transfers.find(transfer);
        if ((it == transfers.end() ? 0 : it->second) < done - journal.TransfersFoldable[transfer])
            return "an acknowledged transfer from " + std::get<0>(transfer) + " to " + std::get<1>(transfer)
                 + " of " + std::to_string(std::get<2>(transfer)) + " is not in the ledger (acknowledged "
                 + std::to_string(done) + " times, " + std::to_string(journal.TransfersFoldable[transfer])
                 + " of them soon after an unanswered debit; the ledger holds "
                 + std::to_string(it == transfers.end() ? 0 : it->second) + ")";
    }
    for (const auto &[transfer, count] : transfers)
        if (count > ResendsAtMost * journal.TransfersAsked[transfer])
            return "the ledger holds a transfer from " + std::get<0>(transfer) + " nobody asked for";
    for (const auto &[bonus, done] : journal.BonusesDone) {
        const auto it = bonuses.find(bonus);
        if (it == bonuses.end() || it->second < done)
            return "an acknowledged bonus of " + bonus.first + " is not in the ledger";
    }
    for (const auto &[bonus, count] : bonuses)
        if (count > ResendsAtMost * journal.BonusesAsked[bonus])
            return "the ledger holds a bonus of " + bonus.first + " nobody claimed";
    return {};
}

} // namespace

TEST(ClubCrash, KilledAtRandomTheClubKeepsEveryAcknowledgedWriteAndEveryZuM)
{
    ClubProcess club;
    ASSERT_TRUE(club.Ready()) << club.Log().constData();
    std::vector<Member> members;
    for (const char *nick : {"Kira", "Lev", "Mila", "Oleg"}) {
        members.push_back({std::make_unique<Player>(nick, "pw12"), QByteArray(nick).toLower().toStdString()});
        Player &p = *members.back().Game;
        ASSERT_TRUE(p.Join(club)) << nick;
        // A request cut off by a kill fails at once; this only bounds one lost in a restart.
        p.Http.SetTotalBoundForTesting(3000);
    }
    // Starting money: the 25 of a place 1, made due in the books and claimed by each game.
    Journal journal;
    for (std::size_t i = 0; i < members.size(); ++i) {
        Player &p = *members[i].Game;
        ASSERT_TRUE(MakeBonusDue(club, p.User.Nick, 25));
        ASSERT_TRUE(AddToBalance(p.Http, club.Account(), p.User.Nick, 25));
        ++journal.BonusesAsked[{members[i].Key, 25}];
        ++journal.BonusesDone[{members[i].Key, 25}];
    }

    std::atomic<bool> stop{false};
    std::vector<std::thread> players;
    for (std::size_t i = 0; i < members.size(); ++i)
        players.emplace_back(Play, int(i), std::ref(members), std::cref(club), std::ref(journal), std::cref(stop));

    std::mt19937 random(std::random_device{}());
    const auto until = std::chrono::steady_clock::now() + TimeBound;
    int kills = 0;
    std::string problem;
    std::chrono::steady_clock::duration auditing{}, restarting{};
    while (kills < Kills() && std::chrono::steady_clock::now() < until && problem.empty()) {
        // Up until the players are writing again, then for a random while, then gone without a word.
        const long long before = Acknowledged(journal);
        const auto serving = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (Acknowledged(journal) == before && std::chrono::steady_clock::now() < serving)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 40));
        club.Kill();
        ++kills;
        const auto killed = std::chrono::steady_clock::now();
        const ClubBooks books = ClubBooks::Read(club.StoreUrl());
        problem = books.Problem();
        if (problem.empty())
            problem = Missing(books, journal);
        const auto checked = std::chrono::steady_clock::now();
        auditing += checked - killed;
        const bool back = club.Restart();
        restarting += std::chrono::steady_clock::now() - checked;
        if (!back) {
            problem = "the club did not come back after kill " + std::to_string(kills);
            break;
        }
    }
    stop = true;
    for (std::thread &t : players)
        t.join();
    ASSERT_EQ(problem, "") << "after kill " << kills << "\n" << club.Log().right(2000).constData();

    // Once more with everything the players heard, and the restarted club serves the same books.
    club.Kill();
    const ClubBooks books = ClubBooks::Read(club.StoreUrl());
    EXPECT_EQ(books.Problem(), "");
    EXPECT_EQ(Missing(books, journal), "");
    ASSERT_TRUE(club.Restart());
    for (Member &m : members)
        EXPECT_EQ(m.Game->Balance(club), books.Balances.at(m.Key)) << m.Key;

    std::map<std::pair<long long, std::string>, int> copies;
    for (const AuditRecord &r : books.Records)
        ++copies[{r.Gid, r.R10}];
    int twice = 0;
    for (const auto &[record, n] : copies)
        twice += record.second != "#" && n > 1;
    long long transfers = 0, bonuses = 0;
    for (const auto &[t, n] : journal.TransfersDone)
        transfers += n;
    for (const auto &[b, n] : journal.BonusesDone)
        bonuses += n;
    std::cout << "[ figures  ] " << (OnPostgres() ? "postgresql" : "sqlite") << ": " << kills << " kills, "
              << journal.Acknowledged << " acknowledged writes checked after every kill (" << journal.Records.size()
              << " posts, " << transfers << " transfers, " << bonuses << " bonuses), " << books.TotalBalance()
              << " ZuMs = the bonuses granted; " << twice << " posts arrived twice (resent after a kill); a check took "
              << std::chrono::duration_cast<std::chrono::milliseconds>(auditing).count() / kills
              << " ms, a restart " << std::chrono::duration_cast<std::chrono::milliseconds>(restarting).count() / kills
              << " ms" << std::endl;
    // The kills must have landed among writes, not in a quiet club.
    EXPECT_GE(kills, Kills() / 2);
    EXPECT_GT(journal.Acknowledged, kills);
    EXPECT_GT(transfers, 0);
}
