// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The store's machinery, shared by its files and by nothing else: the statements kept prepared
// on every connection, the connection pool, a call's lease of a connection and the batched
// write transaction, with the helpers and queries the operations use.

#include "server/ClubMetrics.h"
#include "server/ClubStore.h"
#include "server/RequestWorkers.h"
#include "server/store/StoreBackend.h"

#include "core/ClubTables.h"

#include <soci/soci.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <typeindex>
#include <unordered_map>

using soci::into;
using soci::use;
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace vexil::club {

// The SQL below names the chat table (100) and the rated games' table (348) by number.
static_assert(ChatTableId == 100 && RatedTopTableId == 348, "the store's SQL names the club's tables by number");

namespace store_detail {

// The number of entries of a table with a better score than `score`: a sum over the per-score
// counts, a hundred rows at most, where counting the entries themselves would walk thousands.
// Among equal scores the earlier entry goes first; each entry keeps how many of its score were
// there before it (`tie_rank`), so its place is this plus its tie rank plus one.
inline std::string BetterThan(const std::string &gid, const std::string &score)
{
    return "(SELECT CAST(COALESCE(SUM(n), 0) AS BIGINT) FROM record_scores WHERE gid = " + gid + " AND score > "
        + score + ")";
}

constexpr int SchemaVersion = 9;
// Advisory lock numbers, one per purpose.
constexpr long long MigrationLock = 0x766578696c0001;
constexpr long long ChatNumberingLock = 0x766578696c0064;
// One of 2^24 locks for a member's game records, chosen by the member's key: a rating leaves its
// band and enters another only after the last change of that record is committed.
constexpr long long GameRecordLocks = 0x7665786967000000;

// The same for the transfers a member sends: a transfer sent again while the first is still
// being carried out finds the first one's note once it may go on.
constexpr long long TransferLocks = 0x766578697a000000;

inline std::uint32_t KeyHash(const std::string &nickKey)
{
    std::uint32_t hash = 2166136261u; // FNV-1a: the same number in every process
    for (const char c : nickKey)
        hash = (hash ^ std::uint8_t(c)) * 16777619u;
    return hash;
}

inline long long GameRecordLock(const std::string &nickKey)
{
    return GameRecordLocks | (KeyHash(nickKey) & 0xffffff);
}

inline long long TransferLock(const std::string &nickKey)
{
    return TransferLocks | (KeyHash(nickKey) & 0xffffff);
}

// Game records are counted per band of ratings (the whole part of a rating, the extremes gathered
// in two bands), so that the place of a rating is a sum over the bands above it plus a count of
// the records within its own band: the range counted no longer grows with the club.
constexpr double RatingBandLimit = 1e15;

inline long long RatingBand(double rating)
{
    if (!(rating > -RatingBandLimit))
        return -static_cast<long long>(RatingBandLimit);
    if (rating >= RatingBandLimit)
        return static_cast<long long>(RatingBandLimit);
    return static_cast<long long>(std::floor(rating));
}

// The highest rating in a band.
inline double RatingBandTop(long long band)
{
    if (band >= static_cast<long long>(RatingBandLimit))
        return std::numeric_limits<double>::max();
    return std::nextafter(double(band + 1), -std::numeric_limits<double>::infinity());
}

// Moves counts between bands, lowest band first, so that two changes never wait for each other
// in a circle.
inline void AddToBands(soci::session &sql, const std::string &game, const std::map<long long, long long> &deltas)
{
    for (const auto &[band, delta] : deltas) {
        if (delta == 0)
            continue;
        long long b = band, d = delta;
        sql << "INSERT INTO rating_bands (game, band, n) VALUES (:g, :b, :d)"
               " ON CONFLICT (game, band) DO UPDATE SET n = rating_bands.n + excluded.n",
            use(game), use(b), use(d);
    }
}

// Adds `each` to the band of every game record of a member, or of every member with no key.
inline void AddRecordsToBands(soci::session &sql, const std::string &nickKey, long long each)
{
    std::map<std::string, std::map<long long, long long>> bands;
    std::string game;
    double rating = 0;
    soci::statement records = nickKey.empty()
        ? (sql.prepare << "SELECT game, rating FROM game_records", into(game), into(rating))
        : (sql.prepare << "SELECT game, rating FROM game_records WHERE nick_key = :k", into(game), into(rating),
           use(nickKey));
    records.execute();
    while (records.fetch())
        bands[game][RatingBand(rating)] += each;
    for (const auto &[g, counts] : bands)
        AddToBands(sql, g, counts);
}

constexpr long long BalanceLimit = std::numeric_limits<int>::max();

const char *const ProfileColumns[ProfileFieldCount] = {
    "name1", "name2", "about", "telephone", "emailo", "website", "skype",
    "ok", "vk", "telegram", "facebook", "twitter", "instagramm", "youtube"};

inline long long AffectedRows(soci::statement &statement)
{
    return statement.get_affected_rows();
}

// The reads behind every game's requests, each kept prepared on its connection (Lease::Use).
struct MemberQuery {
    std::string Key;
    Member Row;
    soci::indicator Found = soci::i_null;
    soci::statement Prepare(soci::session &sql)
    {
        return (sql.prepare << "SELECT nick_key, nick, pw_hash, city, country1, country2, sex, email, dater, r01, r02,"
                               " r03, balance, r05, r06, registered FROM members WHERE nick_key = :k",
            into(Row.NickKey, Found), into(Row.Nick), into(Row.PwHash), into(Row.City), into(Row.Country1),
            into(Row.Country2), into(Row.Sex), into(Row.EMail), into(Row.DateR), into(Row.R01), into(Row.R02),
            into(Row.R03), into(Row.Balance), into(Row.R05), into(Row.R06), into(Row.Registered), use(Key));
    }
};

// The failed sign-ins under two keys, the member and (when a game is named) the member's record
// of it, in one go: every request that carries a password asks the first two, the game's own
// requests ask the record too, and on a database server each statement is a round trip.
struct SignInCheckQuery {
    std::string Key, NickFailures, AddressFailures, Game;
    long long Since = 0;
    long long ByNick = 0, ByAddress = 0, Found = 0, GameFound = 0;
    Member Row;
    GameRecord Record;
    soci::statement Prepare(soci::session &sql)
    {
        GameRecord &r = Record;
        return (sql.prepare <<
            "SELECT (SELECT COUNT(*) FROM signin_failures WHERE key = :fn AND at > :s1),"
            " (SELECT COUNT(*) FROM signin_failures WHERE key = :fa AND at > :s2),"
            " CASE WHEN m.nick_key IS NULL THEN 0 ELSE 1 END, COALESCE(m.nick_key, ''), COALESCE(m.nick, ''),"
            " COALESCE(m.pw_hash, ''), COALESCE(m.city, ''), COALESCE(m.country1, ''), COALESCE(m.country2, ''),"
            " COALESCE(m.sex, ''), COALESCE(m.email, ''), COALESCE(m.dater, ''), COALESCE(m.r01, ''),"
            " COALESCE(m.r02, ''), COALESCE(m.r03, ''), COALESCE(m.balance, 0), COALESCE(m.r05, 0),"
            " COALESCE(m.r06, 0), COALESCE(m.registered, 0),"
            " CASE WHEN g.nick_key IS NULL THEN 0 ELSE 1 END, COALESCE(g.kon, 0), COALESCE(g.best, 0),"
            " COALESCE(g.rating, 0), COALESCE(g.sessions, 0), COALESCE(g.konl, 0), COALESCE(g.score, 0),"
            " COALESCE(g.r1, 0), COALESCE(g.r2, '')"
            " FROM (SELECT 1 AS one) AS o LEFT JOIN members m ON m.nick_key = :k"
            " LEFT JOIN game_records g ON g.nick_key = m.nick_key AND g.game = :g",
            into(ByNick), into(ByAddress), into(Found), into(Row.NickKey), into(Row.Nick), into(Row.PwHash),
            into(Row.City), into(Row.Country1), into(Row.Country2), into(Row.Sex), into(Row.EMail), into(Row.DateR),
            into(Row.R01), into(Row.R02), into(Row.R03), into(Row.Balance), into(Row.R05), into(Row.R06),
            into(Row.Registered), into(GameFound), into(r.Kon), into(r.Best), into(r.Rating), into(r.Sessions),
            into(r.KonL), into(r.Score), into(r.R1), into(r.R2), use(NickFailures), use(Since),
            use(AddressFailures), use(Since), use(Key), use(Game));
    }
};

struct BalanceQuery {
    std::string Key;
    long long Balance = 0;
    soci::statement Prepare(soci::session &sql)
    {
        return (sql.prepare << "SELECT balance FROM members WHERE nick_key = :k", into(Balance), use(Key));
    }
};

struct MemberCountQuery {
    long long Count = 0;
    soci::statement Prepare(soci::session &sql)
    {
        return (sql.prepare << "SELECT n FROM club_counts WHERE name = 'members'", into(Count));
    }
};

struct SessionQuery {
    std::string Token, Key;
    long long Expires = 0;
    soci::statement Prepare(soci::session &sql)
    {
        return (sql.prepare << "SELECT nick_key, expires FROM sessions WHERE token_hash = :t", into(Key),
            into(Expires), use(Token));
    }
};

// A member's profile, empty when the member has written none; no row when there is no member.
struct ProfileQuery {
    std::string Key;
    Profile Row;
    soci::statement Prepare(soci::session &sql)
    {
        std::string query = "SELECT ";
        for (int i = 0; i < ProfileFieldCount; ++i)
            query += std::string(i ? ", " : "") + "COALESCE(p." + ProfileColumns[i] + ", '')";
        query += " FROM members m LEFT JOIN profiles p ON p.nick_key = m.nick_key WHERE m.nick_key = :k";
        Profile &p = Row;
        return (sql.prepare << query, into(p[0]), into(p[1]), into(p[2]), into(p[3]), into(p[4]), into(p[5]),
            into(p[6]), into(p[7]), into(p[8]), into(p[9]), into(p[10]), into(p[11]), into(p[12]), into(p[13]),
            use(Key));
    }
};

struct ClubTopQuery {
    std::string Game;
    int Count = 0, Skip = 0;
    TopMember Row;
    soci::statement Prepare(soci::session &sql)
    {
        TopMember &t = Row;
        // Only the records as good as the n-th best are joined and sorted (read from the rating
        // index), not every record of the game.
        return (sql.prepare << "SELECT m.nick, m.city, m.country1, m.country2, m.sex, g.rating FROM game_records g"
                               " JOIN members m ON m.nick_key = g.nick_key WHERE g.game = :g AND g.rating >= COALESCE("
                               "(SELECT rating FROM game_records WHERE game = :g2 ORDER BY rating DESC LIMIT 1 OFFSET :s),"
                               " -1e300)"
                               " ORDER BY g.rating DESC, m.registered, m.nick_key LIMIT :n",
            into(t.Nick), into(t.City), into(t.Country1), into(t.Country2), into(t.Sex), into(t.Rating), use(Game),
            use(Game), use(Skip), use(Count));
    }
};

struct RatingPlaceQuery {
    std::string Game;
    long long Band = 0;
    double Rating = 0, BandTop = 0;
    long long Higher = 0;
    soci::statement Prepare(soci::session &sql)
    {
        return (sql.prepare << "SELECT (SELECT CAST(COALESCE(SUM(n), 0) AS BIGINT) FROM rating_bands"
                               " WHERE game = :g AND band > :b) + (SELECT COUNT(*) FROM game_records"
                               " WHERE game = :g2 AND rating > :r AND rating <= :t)",
            into(Higher), use(Game), use(Band), use(Game), use(Rating), use(BandTop));
    }
};

struct RecordCountQuery {
    long long Gid = 0, Count = 0;
    soci::statement Prepare(soci::session &sql)
    {
        return (sql.prepare << "SELECT CAST(COALESCE(SUM(n), 0) AS BIGINT) FROM record_scores WHERE gid = :g",
            into(Count), use(Gid));
    }
};

struct TopRecordsQuery {
    long long Gid = 0;
    int Count = 0;
    RecordEntry Row;
    soci::statement Prepare(soci::session &sql)
    {
        RecordEntry &e = Row;
        return (sql.prepare << "SELECT rid, gid, score, nick, country, city, r07, r08, r09, r10, posted FROM records"
                               " WHERE gid = :g ORDER BY score DESC, rid LIMIT :n",
            into(e.Rid), into(e.Gid), into(e.Score), into(e.Nick), into(e.Country), into(e.City), into(e.R07),
            into(e.R08), into(e.R09), into(e.R10), into(e.Posted), use(Gid), use(Count));
    }
};

struct OwnRecordsQuery {
    long long Gid = 0;
    std::string Nick, City;
    int Count = 0;
    RecordEntry Row;
    soci::statement Prepare(soci::session &sql)
    {
        RecordEntry &e = Row;
        // The player's entries first, by the player index, and only then in order: asked in one
        // go, the planner walks the whole table in the order of the top index to spare a sort.
        return (sql.prepare <<
            "WITH mine AS MATERIALIZED (SELECT rid, gid, score, nick, country, city, r07, r08, r09, r10, posted,"
            "  tie_rank"
            "  FROM records WHERE gid = :g AND nick = :n AND city = :c),"
            " best AS MATERIALIZED (SELECT * FROM mine ORDER BY score DESC, rid LIMIT :l)"
            " SELECT b.rid, b.gid, b.score, b.nick, b.country, b.city, b.r07, b.r08, b.r09, b.r10, b.posted, "
            + BetterThan("b.gid", "b.score") + " + b.tie_rank + 1"
            " FROM best b ORDER BY b.score DESC, b.rid",
            into(e.Rid), into(e.Gid), into(e.Score), into(e.Nick), into(e.Country), into(e.City), into(e.R07),
            into(e.R08), into(e.R09), into(e.R10), into(e.Posted), into(e.Place), use(Gid), use(Nick), use(City),
            use(Count));
    }
};

struct StatisticsQuery {
    long long Gid = 0;
    Statistics Row;
    soci::statement Prepare(soci::session &sql)
    {
        Statistics &s = Row;
        auto &x = s.X;
        return (sql.prepare <<
            "SELECT stat1, stat2, stat3, stat4, x1, x2, x3, x4, x5, x6, x7, x8, x9, x10, x11, x12, staty, statz"
            " FROM statistics WHERE gid = :g",
            into(s.Stat1), into(s.Stat2), into(s.Stat3), into(s.Stat4), into(x[0]), into(x[1]), into(x[2]),
            into(x[3]), into(x[4]), into(x[5]), into(x[6]), into(x[7]), into(x[8]), into(x[9]), into(x[10]),
            into(x[11]), into(s.StatY), into(s.StatZ), use(Gid));
    }
};


// The steps of one write inside a batch of the single writer.
struct SavepointStep {
    soci::statement Prepare(soci::session &sql) { return (sql.prepare << "SAVEPOINT write_step"); }
};

struct ReleaseStep {
    soci::statement Prepare(soci::session &sql) { return (sql.prepare << "RELEASE SAVEPOINT write_step"); }
};

// A post to a table: the chat's own checks, the row, and its place.
struct ChatRecentQuery {
    long long Since = 0, Recent = 0;
    std::string Key, Address;
    soci::statement Prepare(soci::session &sql)
    {
        return (sql.prepare << "SELECT COUNT(*) FROM records WHERE gid = 100 AND posted > :s"
                               " AND (sender_key = :k OR address = :a)",
            into(Recent), use(Since), use(Key), use(Address));
    }
};

struct ChatLastQuery {
    long long Last = 0;
    soci::indicator Any = soci::i_null;
    soci::statement Prepare(soci::session &sql)
    {
        return (sql.prepare << "SELECT MAX(score) FROM records WHERE gid = 100", into(Last, Any));
    }
};

struct InsertRecordQuery {
    RecordEntry Row;
    std::string Key, Address;
    long long TieRank = 0, Rid = 0;
    soci::statement Prepare(soci::session &sql)
    {
        RecordEntry &e = Row;
        return (sql.prepare <<
            "INSERT INTO records (gid, score, nick, country, city, r07, r08, r09, r10, posted, sender_key, address,"
            " tie_rank) VALUES (:g, :s, :n, :c, :ci, :r7, :r8, :r9, :r10, :p, :k, :a, :t) RETURNING rid",
            use(e.Gid), use(e.Score), use(e.Nick), use(e.Country), use(e.City), use(e.R07), use(e.R08), use(e.R09),
            use(e.R10), use(e.Posted), use(Key), use(Address), use(TieRank), into(Rid));
    }
};

struct BetterScoresQuery {
    long long Gid = 0, Score = 0, Better = 0;
    soci::statement Prepare(soci::session &sql)
    {
        return (sql.prepare << "SELECT " + BetterThan(":g", ":s"), into(Better), use(Gid), use(Score));
    }
};

struct CountScoreQuery {
    long long Gid = 0, Score = 0, Count = 0;
    soci::statement Prepare(soci::session &sql)
    {
        // Counted before the entry goes in: the count before it is the new entry's tie rank,
        // and a post of the same score by another club process waits here for this one.
        return (sql.prepare << "INSERT INTO record_scores (gid, score, n) VALUES (:g, :s, 1)"
                               " ON CONFLICT (gid, score) DO UPDATE SET n = record_scores.n + 1 RETURNING n",
            use(Gid), use(Score), into(Count));
    }
};

struct AddSessionQuery {
    std::string TokenHash, NickKey;
    long long Expires = 0;
    soci::statement Prepare(soci::session &sql)
    {
        return (sql.prepare << "INSERT INTO sessions (token_hash, nick_key, expires) VALUES (:t, :k, :e)",
            use(TokenHash), use(NickKey), use(Expires));
    }
};

struct ForgetSessionsQuery {
    long long Now = 0;
    soci::statement Prepare(soci::session &sql)
    {
        return (sql.prepare << "DELETE FROM sessions WHERE expires < :n", use(Now));
    }
};

// A game's statistics start at nought the first time it counts anything: each count is one
// upsert, so the row's first count and every later one take one statement.
struct AddStartsQuery {
    long long Gid = 0, Starts = 0, Unique = 0;
    soci::statement Prepare(soci::session &sql)
    {
        return (sql.prepare << "INSERT INTO statistics (gid, stat1, stat2) VALUES (:g, :a, :b) ON CONFLICT (gid)"
                               " DO UPDATE SET stat1 = statistics.stat1 + excluded.stat1,"
                               " stat2 = statistics.stat2 + excluded.stat2",
            use(Gid), use(Starts), use(Unique));
    }
};

struct AddLikeQuery {
    long long Gid = 0, Likes = 0;
    std::string Nick;
    soci::statement Prepare(soci::session &sql)
    {
        return (sql.prepare << "INSERT INTO statistics (gid, stat3, stat4) VALUES (:g, :a, :n) ON CONFLICT (gid)"
                               " DO UPDATE SET stat3 = statistics.stat3 + excluded.stat3, stat4 = excluded.stat4",
            use(Gid), use(Likes), use(Nick));
    }
};

struct AddRoundsQuery {
    long long Gid = 0;
    std::array<long long, 12> C{};
    soci::statement Prepare(soci::session &sql)
    {
        return (sql.prepare <<
            "INSERT INTO statistics (gid, x1, x2, x3, x4, x5, x6, x7, x8, x9, x10, x11, x12)"
            " VALUES (:g, :a1, :a2, :a3, :a4, :a5, :a6, :a7, :a8, :a9, :a10, :a11, :a12) ON CONFLICT (gid) DO UPDATE SET"
            " x1 = statistics.x1 + excluded.x1, x2 = statistics.x2 + excluded.x2, x3 = statistics.x3 + excluded.x3,"
            " x4 = statistics.x4 + excluded.x4, x5 = statistics.x5 + excluded.x5, x6 = statistics.x6 + excluded.x6,"
            " x7 = statistics.x7 + excluded.x7, x8 = statistics.x8 + excluded.x8, x9 = statistics.x9 + excluded.x9,"
            " x10 = statistics.x10 + excluded.x10, x11 = statistics.x11 + excluded.x11,"
            " x12 = statistics.x12 + excluded.x12",
            use(Gid), use(C[0]), use(C[1]), use(C[2]), use(C[3]), use(C[4]), use(C[5]), use(C[6]), use(C[7]),
            use(C[8]), use(C[9]), use(C[10]), use(C[11]));
    }
};

struct SettingsQuery {
    std::string Name, Value;
    soci::statement Prepare(soci::session &sql)
    {
        return (sql.prepare << "SELECT name, value FROM club_settings", into(Name), into(Value));
    }
};

struct OffersQuery {
    Offer Row;
    soci::statement Prepare(soci::session &sql)
    {
        return (sql.prepare << "SELECT position, picture, name, link FROM offers ORDER BY position",
            into(Row.Position), into(Row.Picture), into(Row.Name), into(Row.Link));
    }
};

} // namespace store_detail

using namespace store_detail;

// A statement that the request threads run again and again, prepared once per connection and
// kept with the values it reads and writes: parsing and planning cost more than the lookups.
struct PreparedBase {
    virtual ~PreparedBase() = default;
};

template <typename Query>
struct Prepared final : PreparedBase {
    explicit Prepared(soci::session &sql) : Run(Values.Prepare(sql)) {}
    Query Values; // before Run: the statement is bound to these
    soci::statement Run;
};

// The prepared statements of one connection.
struct ClubStore::PreparedSet {
    std::unordered_map<std::type_index, std::unique_ptr<PreparedBase>> Statements;

    template <typename Query>
    Prepared<Query> &Get(soci::session &sql)
    {
        std::unique_ptr<PreparedBase> &slot = Statements[std::type_index(typeid(Query))];
        if (!slot)
            slot = std::make_unique<Prepared<Query>>(sql);
        return static_cast<Prepared<Query> &>(*slot);
    }
};

// The database connections that the request threads share. Strictly first come, first served:
// a connection given back goes straight to the longest waiting thread, so under a burst no
// request waits behind later ones again and again (a plain mutex and condition variable let a
// running thread barge ahead, and a few requests then waited for seconds).
class ClubStore::SessionPool {
public:
    explicit SessionPool(std::size_t size) : connections_(size)
    {
        for (std::size_t i = size; i-- > 0;)
            free_.push_back(i);
    }
    std::size_t Size() const { return connections_.size(); }
    soci::session &At(std::size_t position) { return connections_[position].Sql; }
    PreparedSet &PreparedOf(std::size_t position) { return connections_[position].Prepared; }
    // A connection found dead (the database restarted, or ended it) is opened anew before its
    // next use; only the thread that holds it reads or sets this.
    bool &BrokenOf(std::size_t position) { return connections_[position].Broken; }

    std::size_t Lease()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (waiting_.empty() && !free_.empty()) {
            const std::size_t position = free_.back();
            free_.pop_back();
            return position;
        }
        // Only a wait is measured: the quick way above costs nothing more.
        ClubMetrics &metrics = ClubMetrics::Get();
        const auto since = std::chrono::steady_clock::now();
        metrics.PoolWaiting.Add(1);
        Waiter self;
        waiting_.push_back(&self);
        self.Handed.wait(lock, [&] { return self.Given; });
        metrics.PoolWaiting.Add(-1);
        metrics.PoolWait.Observe(std::chrono::steady_clock::now() - since);
        return self.Position;
    }
    void GiveBack(std::size_t position)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (waiting_.empty()) {
            // The last one used goes out first: its pages are the warmest.
            free_.push_back(position);
            return;
        }
        Waiter *next = waiting_.front();
        waiting_.pop_front();
        next->Position = position;
        next->Given = true;
        // Under the lock: the waiter may leave (and its condition go) the moment it is free to.
        next->Handed.notify_one();
    }

private:
    struct Connection {
        soci::session Sql;
        PreparedSet Prepared; // destroyed before the session it runs on
        bool Broken = false;
    };
    struct Waiter {
        std::condition_variable Handed;
        std::size_t Position = 0;
        bool Given = false;
    };
    std::vector<Connection> connections_;
    std::vector<std::size_t> free_;
    std::deque<Waiter *> waiting_;
    std::mutex mutex_;
};

namespace store_detail {
inline thread_local ClubStore::RequestScope *currentScope = nullptr;
inline thread_local bool connectionLost = false; // a connection of this thread's request was found dead
} // namespace store_detail

// A connection of the pool for the length of one call: the request's own connection when the
// call runs inside a request scope of this store, else one leased for the call alone. (A call
// made while another holds the request's connection takes one of its own, as without a scope.)
class ClubStore::Lease {
public:
    explicit Lease(ClubStore &store)
        : pool_(*store.pool_), backend_(*store.backend_), scope_(ScopeFor(store)), position_(Take()),
          exceptions_(std::uncaught_exceptions())
    {
    }
    ~Lease()
    {
        if (std::uncaught_exceptions() > exceptions_) {
            // A statement that failed half-way is not trusted again: prepared anew next time.
            pool_.PreparedOf(position_).Statements.clear();
            if (!Sql().is_connected()) {
                pool_.BrokenOf(position_) = true;
                connectionLost = true;
            }
        } else {
            for (soci::statement *statement : used_)
                backend_.Finish(*statement);
        }
        if (scope_)
            scope_->inUse_ = false;
        else
            pool_.GiveBack(position_);
    }
    Lease(const Lease &) = delete;
    Lease &operator=(const Lease &) = delete;
    soci::session &Sql() { return pool_.At(position_); }

    // The connection's prepared statement of this kind, made on first use.
    template <typename Query>
    Prepared<Query> &Use()
    {
        Prepared<Query> &prepared = pool_.PreparedOf(position_).Get<Query>(Sql());
        used_.push_back(&prepared.Run);
        return prepared;
    }

private:
    static RequestScope *ScopeFor(ClubStore &store)
    {
        RequestScope *scope = currentScope;
        while (scope && &scope->store_ != &store)
            scope = scope->outer_;
        return scope && !scope->inUse_ ? scope : nullptr;
    }
    std::size_t Take()
    {
        std::size_t position = 0;
        if (!scope_) {
            position = pool_.Lease();
        } else {
            if (!scope_->position_)
                scope_->position_ = pool_.Lease();
            scope_->inUse_ = true;
            position = *scope_->position_;
        }
        if (pool_.BrokenOf(position)) {
            try {
                pool_.PreparedOf(position).Statements.clear();
                soci::session &sql = pool_.At(position);
                sql.close();
                backend_.Open(sql);
                pool_.BrokenOf(position) = false;
            } catch (...) {
                // Still no database: the connection stays marked, and goes back unused.
                if (scope_)
                    scope_->inUse_ = false;
                else
                    pool_.GiveBack(position);
                throw;
            }
        }
        return position;
    }

    SessionPool &pool_;
    const StoreBackend &backend_;
    RequestScope *scope_;
    std::size_t position_;
    int exceptions_;
    std::vector<soci::statement *> used_;
};

// One write transaction: committed by Commit(), rolled back when left any other way. On a
// single-writer database it is a savepoint inside the current batch of the writer connection.
// A write of one statement (OneStatement) needs no transaction of its own on a database server:
// the statement alone is atomic and durable when it returns, and BEGIN and COMMIT would be two
// more round trips.
class ClubStore::WriteTransaction {
public:
    enum Size { Statements, OneStatement };
    explicit WriteTransaction(ClubStore &store, Size size = Statements)
        : store_(store), batched_(store.writer_ != nullptr), autocommit_(!batched_ && size == OneStatement),
          exceptions_(std::uncaught_exceptions())
    {
        if (batched_) {
            // The request's read connection is not held while it queues for the writer, nor its
            // place in the line of requests: a write waits mostly for the others of its batch
            // and for their commit's sync, and a reader may use the processor meanwhile.
            // (Holding the places, a few writes waiting for a sync kept the processor idle
            // while the line grew.) One writer works at a time, so at most one runs beyond them.
            RequestScope::Pause();
            aside_.emplace();
            ++store.writersWaiting_;
            lock_ = std::unique_lock<std::mutex>(store.writeMutex_);
            --store.writersWaiting_;
            sql_ = store.writer_.get();
            try {
                if (!store.batchOpen_) {
                    store.backend_->BeginWrite(*sql_);
                    store.batchOpen_ = true;
                    store.batchSize_ = 0;
                    store.batchOpened_ = std::chrono::steady_clock::now();
                }
                ++store.batchSize_;
                Use<SavepointStep>().Run.execute(true);
            } catch (...) {
                // Writers of the batch that wait for its commit must not wait for us.
                done_ = true;
                store.FinishBatchedWrite(lock_);
                throw;
            }
        } else {
            lease_.emplace(store);
            sql_ = &lease_->Sql();
            if (!autocommit_)
                store.backend_->BeginWrite(*sql_);
        }
    }
    ~WriteTransaction()
    {
        if (done_ || autocommit_)
            return;
        try {
            if (batched_) {
                if (std::uncaught_exceptions() > exceptions_)
                    store_.writerPrepared_->Statements.clear(); // not trusted after a failure
                else
                    FinishUsed();
                *sql_ << "ROLLBACK TO SAVEPOINT write_step";
                *sql_ << "RELEASE SAVEPOINT write_step";
                store_.FinishBatchedWrite(lock_);
            } else {
                *sql_ << "ROLLBACK";
            }
        } catch (...) {
            // The connection is gone; the database has dropped the transaction itself.
        }
    }
    soci::session &Sql() { return *sql_; }

    // The connection's prepared statement of this kind (see Lease::Use).
    template <typename Query>
    Prepared<Query> &Use()
    {
        if (lease_)
            return lease_->Use<Query>();
        Prepared<Query> &prepared = store_.writerPrepared_->Get<Query>(*sql_);
        used_.push_back(&prepared.Run);
        return prepared;
    }

    void Commit()
    {
        if (batched_) {
            FinishUsed();
            Use<ReleaseStep>().Run.execute(true);
            FinishUsed();
            done_ = true;
            store_.FinishBatchedWrite(lock_);
            aside_.reset(); // back in the line, before anyone still waiting there
        } else {
            if (!autocommit_)
                *sql_ << "COMMIT";
            done_ = true;
        }
    }

private:
    // A statement still mid-way would keep the step from being released.
    void FinishUsed() noexcept
    {
        for (soci::statement *statement : used_)
            store_.backend_->Finish(*statement);
        used_.clear();
    }

    ClubStore &store_;
    bool batched_;
    bool autocommit_;
    int exceptions_;
    std::vector<soci::statement *> used_;
    std::optional<Lease> lease_;
    std::optional<RequestWorkers::StepAside> aside_; // left after the writer's lock (declared before it)
    std::unique_lock<std::mutex> lock_;
    soci::session *sql_ = nullptr;
    bool done_ = false;
};

} // namespace vexil::club
