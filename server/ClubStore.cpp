#include "server/ClubStore.h"

#include "server/StoreBackend.h"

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

namespace vexil::club {

// The SQL below names the chat table (100) and the rated games' table (348) by number.
static_assert(ChatTableId == 100 && RatedTopTableId == 348, "the store's SQL names the club's tables by number");

namespace {

// The number of entries of a table with a better score than `score`: a sum over the per-score
// counts, a hundred rows at most, where counting the entries themselves would walk thousands.
// Among equal scores the earlier entry goes first; each entry keeps how many of its score were
// there before it (`tie_rank`), so its place is this plus its tie rank plus one.
std::string BetterThan(const std::string &gid, const std::string &score)
{
    return "(SELECT CAST(COALESCE(SUM(n), 0) AS BIGINT) FROM record_scores WHERE gid = " + gid + " AND score > "
        + score + ")";
}

constexpr int SchemaVersion = 8;
// Advisory lock numbers, one per purpose.
constexpr long long MigrationLock = 0x766578696c0001;
constexpr long long ChatNumberingLock = 0x766578696c0064;
// One of 2^24 locks for a member's game records, chosen by the member's key: a rating leaves its
// band and enters another only after the last change of that record is committed.
constexpr long long GameRecordLocks = 0x7665786967000000;

// The same for the transfers a member sends: a transfer sent again while the first is still
// being carried out finds the first one's note once it may go on.
constexpr long long TransferLocks = 0x766578697a000000;

std::uint32_t KeyHash(const std::string &nickKey)
{
    std::uint32_t hash = 2166136261u; // FNV-1a: the same number in every process
    for (const char c : nickKey)
        hash = (hash ^ std::uint8_t(c)) * 16777619u;
    return hash;
}

long long GameRecordLock(const std::string &nickKey)
{
    return GameRecordLocks | (KeyHash(nickKey) & 0xffffff);
}

long long TransferLock(const std::string &nickKey)
{
    return TransferLocks | (KeyHash(nickKey) & 0xffffff);
}

// Game records are counted per band of ratings (the whole part of a rating, the extremes gathered
// in two bands), so that the place of a rating is a sum over the bands above it plus a count of
// the records within its own band: the range counted no longer grows with the club.
constexpr double RatingBandLimit = 1e15;

long long RatingBand(double rating)
{
    if (!(rating > -RatingBandLimit))
        return -static_cast<long long>(RatingBandLimit);
    if (rating >= RatingBandLimit)
        return static_cast<long long>(RatingBandLimit);
    return static_cast<long long>(std::floor(rating));
}

// The highest rating in a band.
double RatingBandTop(long long band)
{
    if (band >= static_cast<long long>(RatingBandLimit))
        return std::numeric_limits<double>::max();
    return std::nextafter(double(band + 1), -std::numeric_limits<double>::infinity());
}

// Moves counts between bands, lowest band first, so that two changes never wait for each other
// in a circle.
void AddToBands(soci::session &sql, const std::string &game, const std::map<long long, long long> &deltas)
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
void AddRecordsToBands(soci::session &sql, const std::string &nickKey, long long each)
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

long long AffectedRows(soci::statement &statement)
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

} // namespace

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
        Waiter self;
        waiting_.push_back(&self);
        self.Handed.wait(lock, [&] { return self.Given; });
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

namespace {
thread_local ClubStore::RequestScope *currentScope = nullptr;
thread_local bool connectionLost = false; // a connection of this thread's request was found dead
}

bool ClubStore::TakeConnectionLost()
{
    const bool lost = connectionLost;
    connectionLost = false;
    return lost;
}

ClubStore::RequestScope::RequestScope(ClubStore &store) : store_(store), outer_(currentScope)
{
    currentScope = this;
}

ClubStore::RequestScope::~RequestScope()
{
    if (position_)
        store_.pool_->GiveBack(*position_);
    currentScope = outer_;
}

void ClubStore::RequestScope::Pause()
{
    for (RequestScope *scope = currentScope; scope; scope = scope->outer_) {
        if (scope->position_ && !scope->inUse_) {
            scope->store_.pool_->GiveBack(*scope->position_);
            scope->position_.reset();
        }
    }
}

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
            // The request's read connection is not held while it queues for the writer.
            RequestScope::Pause();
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
    std::unique_lock<std::mutex> lock_;
    soci::session *sql_ = nullptr;
    bool done_ = false;
};

void ClubStore::FinishBatchedWrite(std::unique_lock<std::mutex> &lock)
{
    constexpr int MaxBatch = 256;
    // Under a steady stream of writes someone is always queued behind: the batch is then
    // committed once it is this old, or its first writers would wait for the stream to pause.
    constexpr auto MaxBatchAge = std::chrono::milliseconds(4);
    const long long batch = batchId_;
    if (writersWaiting_ > 0 && batchSize_ < MaxBatch && std::chrono::steady_clock::now() - batchOpened_ < MaxBatchAge) {
        // A writer queued behind us joins this batch; the last one of the burst commits it.
        batchDone_.wait(lock, [&] { return committedBatch_ >= batch; });
    } else {
        bool failed = false;
        try {
            *writer_ << "COMMIT";
        } catch (...) {
            failed = true;
            try {
                *writer_ << "ROLLBACK";
            } catch (...) {
            }
        }
        batchOpen_ = false;
        committedBatch_ = batch;
        ++batchId_;
        if (failed)
            failedBatches_.insert(batch);
        while (!failedBatches_.empty() && *failedBatches_.begin() < batch - 1000)
            failedBatches_.erase(failedBatches_.begin());
        batchDone_.notify_all();
    }
    const bool failed = failedBatches_.count(batch) > 0;
    lock.unlock();
    if (failed)
        throw std::runtime_error("the database did not take a write");
}

ClubStore::ClubStore(const std::string &databaseUrl)
    : backend_(StoreBackend::ForUrl(databaseUrl))
{
    pool_ = std::make_unique<SessionPool>(backend_->PoolSize());
    for (std::size_t i = 0; i < pool_->Size(); ++i)
        backend_->Open(pool_->At(i));
    if (backend_->SingleWriter()) {
        writer_ = std::make_unique<soci::session>();
        backend_->Open(*writer_);
        writerPrepared_ = std::make_unique<PreparedSet>();
    }
    Migrate();
}

ClubStore::~ClubStore() = default;

std::string ClubStore::EngineName() const
{
    return backend_->Name();
}

void ClubStore::Migrate()
{
    WriteTransaction tx(*this);
    soci::session &sql = tx.Sql();
    const std::string id = backend_->IdColumn();
    // Club processes started together on a new database make its tables once.
    backend_->Serialize(sql, MigrationLock);
    sql << "CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)";
    long long version = 0;
    soci::indicator present = soci::i_null;
    sql << "SELECT MAX(version) FROM schema_version", into(version, present);
    if (present != soci::i_ok)
        version = 0;
    if (version > SchemaVersion)
        throw std::runtime_error("the database was made by a newer vexil-club (schema "
                                 + std::to_string(version) + ")");
    if (version < 1) {
        sql << "CREATE TABLE members ("
               " nick_key TEXT PRIMARY KEY, nick TEXT NOT NULL, pw_hash TEXT NOT NULL,"
               " city TEXT NOT NULL, country1 TEXT NOT NULL, country2 TEXT NOT NULL, sex TEXT NOT NULL,"
               " email TEXT NOT NULL, dater TEXT NOT NULL, r01 TEXT NOT NULL, r02 TEXT NOT NULL,"
               " r03 TEXT NOT NULL, balance BIGINT NOT NULL DEFAULT 0 CHECK (balance >= 0),"
               " r05 BIGINT NOT NULL DEFAULT 0, r06 BIGINT NOT NULL DEFAULT 0,"
               " registered BIGINT NOT NULL, bonus_due BIGINT NOT NULL DEFAULT 0)";
        std::string profile = "CREATE TABLE profiles (nick_key TEXT PRIMARY KEY";
        for (const char *column : ProfileColumns)
            profile += std::string(", ") + column + " TEXT NOT NULL";
        sql << profile + ")";
        sql << "CREATE TABLE game_records (nick_key TEXT NOT NULL, game TEXT NOT NULL,"
               " kon BIGINT NOT NULL, best BIGINT NOT NULL, rating DOUBLE PRECISION NOT NULL,"
               " sessions BIGINT NOT NULL, konl BIGINT NOT NULL, score BIGINT NOT NULL,"
               " r1 BIGINT NOT NULL, r2 TEXT NOT NULL, updated BIGINT NOT NULL,"
               " PRIMARY KEY (nick_key, game))";
        sql << "CREATE INDEX game_records_rating ON game_records (game, rating)";
        sql << "CREATE TABLE records (rid " + id + ", gid BIGINT NOT NULL, score BIGINT NOT NULL,"
               " nick TEXT NOT NULL, country TEXT NOT NULL, city TEXT NOT NULL, r07 TEXT NOT NULL,"
               " r08 TEXT NOT NULL, r09 TEXT NOT NULL, r10 TEXT NOT NULL, posted BIGINT NOT NULL,"
               " sender_key TEXT NOT NULL, address TEXT NOT NULL)";
        sql << "CREATE INDEX records_rank ON records (gid, score, rid)";
        sql << "CREATE INDEX records_player ON records (gid, nick, city)";
        sql << "CREATE INDEX records_sender ON records (gid, sender_key, posted)";
        sql << "CREATE INDEX records_address ON records (gid, address, posted)";
        // Two chat messages never share a number, whichever process numbered them.
        sql << "CREATE UNIQUE INDEX records_chat_number ON records (score) WHERE gid = 100";
        sql << "CREATE TABLE statistics (gid BIGINT PRIMARY KEY, stat1 BIGINT NOT NULL DEFAULT 0,"
               " stat2 BIGINT NOT NULL DEFAULT 0, stat3 BIGINT NOT NULL DEFAULT 0,"
               " stat4 TEXT NOT NULL DEFAULT '', x1 BIGINT NOT NULL DEFAULT 0, x2 BIGINT NOT NULL DEFAULT 0,"
               " x3 BIGINT NOT NULL DEFAULT 0, x4 BIGINT NOT NULL DEFAULT 0, x5 BIGINT NOT NULL DEFAULT 0,"
               " x6 BIGINT NOT NULL DEFAULT 0, x7 BIGINT NOT NULL DEFAULT 0, x8 BIGINT NOT NULL DEFAULT 0,"
               " x9 BIGINT NOT NULL DEFAULT 0, x10 BIGINT NOT NULL DEFAULT 0, x11 BIGINT NOT NULL DEFAULT 0,"
               " x12 BIGINT NOT NULL DEFAULT 0, staty BIGINT NOT NULL DEFAULT 0,"
               " statz TEXT NOT NULL DEFAULT '#')";
        sql << "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, nick_key TEXT NOT NULL,"
               " expires BIGINT NOT NULL)";
        sql << "CREATE INDEX sessions_member ON sessions (nick_key)";
        sql << "CREATE TABLE pending_debits (id " + id + ", token_hash TEXT NOT NULL,"
               " nick_key TEXT NOT NULL, amount BIGINT NOT NULL, created BIGINT NOT NULL)";
        sql << "CREATE TABLE ledger (id " + id + ", at BIGINT NOT NULL, nick_key TEXT NOT NULL,"
               " delta BIGINT NOT NULL, balance_after BIGINT NOT NULL, reason TEXT NOT NULL,"
               " other TEXT NOT NULL)";
        sql << "CREATE INDEX ledger_member ON ledger (nick_key, id)";
        sql << "CREATE TABLE photos (nick_key TEXT PRIMARY KEY, bytes BIGINT NOT NULL,"
               " updated BIGINT NOT NULL)";
        sql << "CREATE TABLE club_settings (name TEXT PRIMARY KEY, value TEXT NOT NULL)";
        sql << "CREATE TABLE offers (position BIGINT PRIMARY KEY, picture TEXT NOT NULL,"
               " name TEXT NOT NULL, link TEXT NOT NULL)";
        sql << "DELETE FROM schema_version";
        sql << "INSERT INTO schema_version (version) VALUES (1)";
    }
    if (version < 2) {
        sql << "CREATE TABLE signin_failures (key TEXT NOT NULL, at BIGINT NOT NULL)";
        sql << "CREATE INDEX signin_failures_key ON signin_failures (key, at)";
        sql << "CREATE INDEX signin_failures_at ON signin_failures (at)";
        sql << "DELETE FROM schema_version";
        sql << "INSERT INTO schema_version (version) VALUES (2)";
    }
    if (version < 3) {
        // How many entries of each table hold each score: a place is then the sum of a hundred
        // counts at most, not a walk through every better entry of a table of thousands.
        sql << "CREATE TABLE record_scores (gid BIGINT NOT NULL, score BIGINT NOT NULL, n BIGINT NOT NULL,"
               " PRIMARY KEY (gid, score))";
        sql << "INSERT INTO record_scores (gid, score, n) SELECT gid, score, COUNT(*) FROM records"
               " GROUP BY gid, score";
        // In the order the tables are shown (best first, earlier first among equals): the top ten
        // are then the index's first ten entries, not a sort of every entry with the best score.
        sql << "CREATE INDEX records_top ON records (gid, score DESC, rid)";
        sql << "DROP INDEX records_rank";
        sql << "DELETE FROM schema_version";
        sql << "INSERT INTO schema_version (version) VALUES (3)";
    }
    if (version < 4) {
        // How many entries of the same score each entry found before it: its place among equals.
        sql << "ALTER TABLE records ADD COLUMN tie_rank BIGINT NOT NULL DEFAULT 0";
        sql << "UPDATE records SET tie_rank = ranked.r FROM (SELECT rid, ROW_NUMBER() OVER"
               " (PARTITION BY gid, score ORDER BY rid) - 1 AS r FROM records) AS ranked"
               " WHERE records.rid = ranked.rid";
        sql << "DELETE FROM schema_version";
        sql << "INSERT INTO schema_version (version) VALUES (4)";
    }
    if (version < 5) {
        // The chat's numbers stay unique through an index on an expression, not a partial one:
        // with a partial index SQLite checks each bound table number against its condition, and
        // so prepared every statement on the records anew each time it ran with a new binding.
        sql << "DROP INDEX records_chat_number";
        sql << "CREATE UNIQUE INDEX records_chat_number ON records ((CASE WHEN gid = 100 THEN score END))";
        // Dead sessions are cleared at every sign-in: found by their end, not by a walk through all.
        sql << "CREATE INDEX sessions_expires ON sessions (expires)";
        // The member count the game shows at every start, kept beside the members: counting a
        // million rows at each request would not do.
        sql << "CREATE TABLE club_counts (name TEXT PRIMARY KEY, n BIGINT NOT NULL)";
        sql << "INSERT INTO club_counts (name, n) SELECT 'members', COUNT(*) FROM members";
        sql << "DELETE FROM schema_version";
        sql << "INSERT INTO schema_version (version) VALUES (5)";
    }
    if (version < 6) {
        // How many game records have a rating in each band (RatingBand).
        sql << "CREATE TABLE rating_bands (game TEXT NOT NULL, band BIGINT NOT NULL, n BIGINT NOT NULL,"
               " PRIMARY KEY (game, band))";
        AddRecordsToBands(sql, {}, 1);
        sql << "DELETE FROM schema_version";
        sql << "INSERT INTO schema_version (version) VALUES (6)";
    }
    if (version < 7) {
        // A transfer's note names its recipient, so that the same transfer sent again is known.
        sql << "ALTER TABLE pending_debits ADD COLUMN recipient TEXT NOT NULL DEFAULT ''";
        sql << "DELETE FROM schema_version";
        sql << "INSERT INTO schema_version (version) VALUES (7)";
    }
    if (version < 8) {
        // The rated cycles the club saw begin, checkpoint and end. A cycle under way in an older
        // club counts from now, its progress unknown.
        for (const char *column : {"cycle_kon BIGINT NOT NULL DEFAULT 0", "cycle_started BIGINT NOT NULL DEFAULT 0",
                                   "cycle_konl BIGINT NOT NULL DEFAULT -1", "cycle_score BIGINT NOT NULL DEFAULT 0",
                                   "post_score BIGINT NOT NULL DEFAULT -1"})
            sql << "ALTER TABLE game_records ADD COLUMN " + std::string(column);
        const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch()).count();
        sql << "UPDATE game_records SET cycle_kon = kon, cycle_started = :n WHERE kon > sessions", use(now);
        sql << "DELETE FROM schema_version";
        sql << "INSERT INTO schema_version (version) VALUES (8)";
    }
    tx.Commit();
}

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
    q.Values.Found = soci::i_null;
    if (!q.Run.execute(true) || q.Values.Found != soci::i_ok)
        return std::nullopt;
    return q.Values.Row;
}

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
    q.Values.Found = 0;
    q.Values.GameFound = 0;
    q.Run.execute(true);
    SignInCheck check;
    check.RecentFailures = std::max(q.Values.ByNick, q.Values.ByAddress);
    if (q.Values.Found == 1)
        check.Found = q.Values.Row;
    if (q.Values.GameFound == 1)
        check.Game = q.Values.Record;
    return check;
}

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

std::vector<Member> ClubStore::FindMembers(const std::string &text)
{
    Lease lease(*this);
    std::vector<Member> members;
    Member m;
    // Matched here rather than with LIKE, whose "%" and "_" would be the operator's wildcards.
    soci::statement select = (lease.Sql().prepare <<
        "SELECT nick_key, nick, city, country1, country2, sex, email, dater, balance, registered"
        " FROM members ORDER BY nick_key",
        into(m.NickKey), into(m.Nick), into(m.City), into(m.Country1), into(m.Country2), into(m.Sex),
        into(m.EMail), into(m.DateR), into(m.Balance), into(m.Registered));
    select.execute();
    while (select.fetch()) {
        if (text.empty() || m.NickKey.find(text) != std::string::npos || m.Nick.find(text) != std::string::npos
            || m.City.find(text) != std::string::npos || m.EMail.find(text) != std::string::npos)
            members.push_back(m);
    }
    return members;
}

bool ClubStore::RemoveMember(const std::string &nickKey, long long now)
{
    WriteTransaction tx(*this);
    soci::session &sql = tx.Sql();
    long long balance = 0;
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
            const long long delta = -balance;
            sql << "INSERT INTO ledger (at, nick_key, delta, balance_after, reason, other)"
                   " VALUES (:t, :k, :d, 0, 'removed', '')",
                use(now), use(nickKey), use(delta);
        }
        const std::string closed = "#removed:" + std::to_string(now) + ":" + nickKey;
        sql << "UPDATE ledger SET nick_key = :c WHERE nick_key = :k", use(closed), use(nickKey);
        sql << "UPDATE ledger SET other = :c WHERE other = :k", use(closed), use(nickKey);
    }
    sql << "DELETE FROM profiles WHERE nick_key = :k", use(nickKey);
    backend_->Serialize(sql, GameRecordLock(nickKey));
    AddRecordsToBands(sql, nickKey, -1);
    sql << "DELETE FROM game_records WHERE nick_key = :k", use(nickKey);
    sql << "DELETE FROM sessions WHERE nick_key = :k", use(nickKey);
    sql << "DELETE FROM pending_debits WHERE nick_key = :k", use(nickKey);
    sql << "DELETE FROM photos WHERE nick_key = :k", use(nickKey);
    // The rated results were the member's own (only their session could post them); the other
    // tables hold what any player posted under a passport nick, and stay.
    std::vector<std::pair<long long, long long>> rated; // rid, score
    {
        long long rid = 0, score = 0;
        soci::statement select = (sql.prepare <<
            "SELECT rid, score FROM records WHERE gid = 348 AND sender_key = :k ORDER BY rid DESC",
            into(rid), into(score), use(nickKey));
        select.execute();
        while (select.fetch())
            rated.emplace_back(rid, score);
    }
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
    const bool sweep = now - swept >= SweepEveryMs && sessionsSwept_.compare_exchange_strong(swept, now);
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

std::vector<long long> ClubStore::NoteAttempt(const std::vector<std::string> &keys, long long now, long long since)
{
    WriteTransaction tx(*this);
    soci::session &sql = tx.Sql();
    for (const std::string &key : keys)
        sql << "INSERT INTO signin_failures (key, at) VALUES (:k, :a)", use(key), use(now);
    const long long minuteAgo = now - 60 * 1000, hourAgo = now - 3600 * 1000;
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

void ClubStore::ForgetSignInAttempt(const std::vector<std::string> &keys, long long at)
{
    WriteTransaction tx(*this);
    for (const std::string &key : keys)
        tx.Sql() << "DELETE FROM signin_failures WHERE key = :k AND at = :a", use(key), use(at);
    tx.Commit();
}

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
        nickKey = q.Values.Key;
        expires = q.Values.Expires;
    }
    // Writing the new end on every request would make every read a write; a minute is plenty.
    if (newExpiry - expires > 60 * 1000) {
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

void ClubStore::SaveProfile(const std::string &nickKey, const Profile &p)
{
    std::string columns = "nick_key", values = ":k", updates;
    for (int i = 0; i < ProfileFieldCount; ++i) {
        columns += std::string(", ") + ProfileColumns[i];
        values += ", :v" + std::to_string(i);
        updates += std::string(i ? ", " : "") + ProfileColumns[i] + " = excluded." + ProfileColumns[i];
    }
    WriteTransaction tx(*this);
    tx.Sql() << "INSERT INTO profiles (" + columns + ") VALUES (" + values + ") ON CONFLICT (nick_key) DO UPDATE SET "
                    + updates,
        use(nickKey), use(p[0]), use(p[1]), use(p[2]), use(p[3]), use(p[4]), use(p[5]), use(p[6]), use(p[7]),
        use(p[8]), use(p[9]), use(p[10]), use(p[11]), use(p[12]), use(p[13]);
    tx.Commit();
}

bool ClubStore::SaveGame(const std::string &nickKey, const std::string &game, const GameRecord &r, long long now,
                         const GameWriteCheck &accept)
{
    WriteTransaction tx(*this);
    soci::session &sql = tx.Sql();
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
    q.Values.Skip = std::max(0, count - 1);
    std::vector<TopMember> top;
    q.Run.execute();
    while (q.Run.fetch())
        top.push_back(q.Values.Row);
    return top;
}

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

ClubStore::PostResult ClubStore::PostRecord(RecordEntry e, const std::string &senderKey, const std::string &address,
                                            long long now, long long chatIntervalMs,
                                            const std::string &bonusMemberKey, const std::string &ratedGame)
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
        const long long bonus = result.Place == 1 ? 25 : result.Place <= 10 ? 10 : 0;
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

void ClubStore::Backup(const std::string &path)
{
    Lease lease(*this);
    backend_->Backup(lease.Sql(), path);
}

void ClubStore::Restore(const std::string &path)
{
    {
        Lease lease(*this);
        backend_->Restore(lease.Sql(), path, SchemaVersion);
    }
    Migrate();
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

Statistics ClubStore::ReadStatistics(long long gid)
{
    Lease lease(*this);
    auto &q = lease.Use<StatisticsQuery>();
    q.Values.Gid = gid;
    if (!q.Run.execute(true))
        return Statistics{};
    return q.Values.Row;
}

void ClubStore::AddStarts(long long gid, long long starts, long long uniqueStarts)
{
    WriteTransaction tx(*this, WriteTransaction::OneStatement);
    auto &add = tx.Use<AddStartsQuery>();
    add.Values = {gid, starts, uniqueStarts};
    add.Run.execute(true);
    tx.Commit();
}

void ClubStore::AddLike(long long gid, long long likes, const std::string &nick)
{
    WriteTransaction tx(*this, WriteTransaction::OneStatement);
    auto &add = tx.Use<AddLikeQuery>();
    add.Values.Gid = gid;
    add.Values.Likes = likes;
    add.Values.Nick = nick;
    add.Run.execute(true);
    tx.Commit();
}

void ClubStore::AddRounds(long long gid, const std::array<long long, 12> &c)
{
    WriteTransaction tx(*this, WriteTransaction::OneStatement);
    auto &add = tx.Use<AddRoundsQuery>();
    add.Values.Gid = gid;
    add.Values.C = c;
    add.Run.execute(true);
    tx.Commit();
}

std::optional<std::string> ClubStore::Setting(const std::string &name)
{
    Lease lease(*this);
    std::string value;
    lease.Sql() << "SELECT value FROM club_settings WHERE name = :n", into(value), use(name);
    if (!lease.Sql().got_data())
        return std::nullopt;
    return value;
}

std::map<std::string, std::string> ClubStore::Settings()
{
    Lease lease(*this);
    std::map<std::string, std::string> settings;
    auto &q = lease.Use<SettingsQuery>();
    q.Run.execute();
    while (q.Run.fetch())
        settings[q.Values.Name] = q.Values.Value;
    return settings;
}

void ClubStore::SetSetting(const std::string &name, const std::string &value)
{
    WriteTransaction tx(*this);
    tx.Sql() << "INSERT INTO club_settings (name, value) VALUES (:n, :v)"
                " ON CONFLICT (name) DO UPDATE SET value = excluded.value",
        use(name), use(value);
    tx.Commit();
}

void ClubStore::RemoveSetting(const std::string &name)
{
    WriteTransaction tx(*this);
    tx.Sql() << "DELETE FROM club_settings WHERE name = :n", use(name);
    tx.Commit();
}

std::vector<Offer> ClubStore::Offers()
{
    Lease lease(*this);
    std::vector<Offer> offers;
    auto &q = lease.Use<OffersQuery>();
    q.Run.execute();
    while (q.Run.fetch())
        offers.push_back(q.Values.Row);
    return offers;
}

long long ClubStore::AddOffer(const Offer &offer)
{
    WriteTransaction tx(*this);
    long long last = 0;
    soci::indicator any = soci::i_null;
    tx.Sql() << "SELECT MAX(position) FROM offers", into(last, any);
    const long long position = (any == soci::i_ok ? last : 0) + 1;
    tx.Sql() << "INSERT INTO offers (position, picture, name, link) VALUES (:p, :i, :n, :l)", use(position),
        use(offer.Picture), use(offer.Name), use(offer.Link);
    tx.Commit();
    return position;
}

bool ClubStore::RemoveOffer(long long position)
{
    WriteTransaction tx(*this);
    soci::statement remove = (tx.Sql().prepare << "DELETE FROM offers WHERE position = :p", use(position));
    remove.execute(true);
    const bool removed = AffectedRows(remove) == 1;
    // The page numbers its offers 1 … N without gaps.
    if (removed)
        tx.Sql() << "UPDATE offers SET position = position - 1 WHERE position > :p", use(position);
    tx.Commit();
    return removed;
}

void ClubStore::ReplaceOffers(const std::vector<Offer> &offers)
{
    WriteTransaction tx(*this);
    tx.Sql() << "DELETE FROM offers";
    for (const Offer &o : offers)
        tx.Sql() << "INSERT INTO offers (position, picture, name, link) VALUES (:p, :i, :n, :l)", use(o.Position),
            use(o.Picture), use(o.Name), use(o.Link);
    tx.Commit();
}

void ClubStore::NotePhoto(const std::string &nickKey, long long bytes, long long now)
{
    WriteTransaction tx(*this);
    tx.Sql() << "INSERT INTO photos (nick_key, bytes, updated) VALUES (:k, :b, :u)"
                " ON CONFLICT (nick_key) DO UPDATE SET bytes = excluded.bytes, updated = excluded.updated",
        use(nickKey), use(bytes), use(now);
    tx.Commit();
}

} // namespace vexil::club
