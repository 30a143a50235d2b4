// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// A crowd of players against a club: every connection is one player who signs in once and then
// sends what the game sends. Each operation's answers are timed and checked on their own, so the
// report gives the throughput and the latency per operation.
//
//   vexil_club_load --url http://127.0.0.1:8048 [--url …] --connections 64 --seconds 30
//                   --members 10000 [--warmup 2] [--sessions] [--rate R] [--trace FILE] [--bare]
//
// Two ways to load the club:
//  - closed loop (the default): each player sends its next request the moment the answer to the
//    last one comes, so the run finds the club's throughput. The requests are drawn one by one in
//    the proportions of the game's request sequences, or, with --sessions, they are those
//    sequences themselves, one after another (the same traffic as the open loop).
//  - open loop (--rate R): R requests a second in all, on a fixed schedule: request k is due at
//    k / R seconds and goes to connection k mod N, so every connection has its own steady beat.
//    What a connection sends is the game's request sequences, one after another (start-up, the
//    menu, the account dialog, the world Top Ten view, the chat, rated play with its checkpoints,
//    ZuM transfers, a registration now and then). A request's time counts from when it was due,
//    not from when it left: an answer that comes late makes the requests behind it on its
//    connection late too, and that wait is counted (no coordinated omission). The run reports
//    the rate it kept beside the rate asked for.
//
// Members p0 … p<N-1> with the password "pw12" must exist (bench/club-load.sh seeds them, with
// ZuMs to give away and no rated cycle under way); connection c plays member p<c mod N>, so no
// two players write one game record. With several --url the connections are dealt out among
// them in turn (several processes, one club).
// The password checks with argon2id (a registration and the sign-in of a member the club has
// not checked before) are slow by design; they have rows of their own and are left out of "all".
// The sign-in of a known member is checked against the club's memory of its last check.
// --bare: the other end answers everything with a constant; only the transport is checked.
// --warmup: seconds of the same traffic before the timed run, not counted: the players begin all
// at once, and a kept-alive connection that sat idle while the others signed in may have been
// closed by the club just as it is used again (its errors are told apart on stderr).
// --trace: every timed request as a line "start-µs time-µs connection operation", for a look
// at when the slow answers came (in the open loop, "start" is when it was due).
// The last line on standard output is for scripts: "summary RATE P50 P99 P99.9 ERRORS ARGON-P99
// ARGON-ERRORS ARGON-RATE", the rate of all requests, then "all" (argon2id apart), then argon2id.

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

enum Op : std::uint8_t {
    InfoPage, Register, SignInNew, SignIn, MemberCount, ClubTop, PostRating, ReadGame, WriteGame, ReadBalance,
    AddToBalance, ReadProfile, FetchPhoto, RecordCount, Top48, TopChat, OwnRecords, Post48, PostChat, ReadStats,
    StartStats, GameStats, OpCount
};

struct Operation {
    const char *Name;
    double Weight; // in the closed loop's request-by-request mix
    bool Get;
    const char *Path;
    bool Argon; // a password check with argon2id
};

// The game's operations; the weights are how often its request sequences send them.
const Operation Operations[OpCount] = {
    {"G1 information page", 3, true, "/info.txt", false},
    {"A1 RegisterMember", 0.05, false, "/account", true},
    {"A2 SignIn, new member", 0, false, "/account", true},
    {"A2 SignIn", 2, false, "/account", false},
    {"A3 ReadMemberCount", 6, false, "/account", false},
    {"A4 ReadClubTop", 6, false, "/account", false},
    {"A5 PostRating", 6, false, "/account", false},
    {"A6 ReadGameRecord", 20, false, "/account", false},
    {"A7 WriteGameRecord", 0, false, "/account", false},
    {"A8 ReadBalance", 6, false, "/account", false},
    {"A9 AddToBalance", 0, false, "/account", false},
    {"A10 ReadProfile", 10, false, "/account", false},
    {"G2 FetchPhoto", 6, true, "/photos/", false},
    {"R1 ReadRecordCount", 5, false, "/records", false},
    {"R2 ReadTopRecords 48", 8, false, "/records", false},
    {"R2 ReadTopRecords chat", 12, false, "/records", false},
    {"R3 ReadOwnRecords", 5, false, "/records", false},
    {"R4 PostRecord 48", 2, false, "/records", false},
    {"R4 PostRecord chat", 1, false, "/records", false},
    {"S1 ReadStats", 2, false, "/stats", false},
    {"S2 PostStartStats", 2, false, "/stats", false},
    {"S4 PostGameStats", 4, false, "/stats", false},
};

// Whom a request is about: the player's own member, the member it has just registered, the
// chairman of the club top (the account dialog shows his profile and photo), or anyone.
enum class Who : std::uint8_t { Own, Fresh, Chairman, Anyone, Credit, Debit };

struct Step {
    Op Operation;
    Who About = Who::Own;
};

enum Sequence : std::uint8_t {
    StartUp, Menu, AccountDialog, WorldTopTen, ChatRead, ChatPost, RatedPlay, LocalExit, Transfer, StatsWindow,
    Registration, SequenceCount
};

struct SequenceKind {
    const char *Name;
    double Weight; // how often a player goes through it, against the others
};

// The game's request sequences (docs/club-hosting.md: what the game sends at each step), and
// how often a player in an evening goes through each: a start, a menu after every game, the
// account dialog now and then, the Top Ten view and the chat while they are open, a rated cycle's
// checkpoint every five puzzles, a game's end, a transfer of ZuMs rarely, a registration rarely.
const SequenceKind Sequences[SequenceCount] = {
    {"start-up", 2},        {"menu", 8},           {"account dialog", 1.5}, {"world Top Ten view", 2.5},
    {"chat read", 6},       {"chat post", 1},      {"rated play", 3},       {"local game's end", 2},
    {"ZuM transfer", 0.5},  {"statistics window", 1}, {"registration", 0.02},
};

// An index drawn at random in proportion to the items' weights; an item of weight 0 never.
template <typename Item, std::size_t N>
std::size_t DrawWeighted(const Item (&items)[N], std::mt19937 &random)
{
    double total = 0;
    for (const Item &item : items)
        total += item.Weight;
    double p = std::uniform_real_distribution<double>(0, total)(random);
    std::size_t k = 0;
    while (k + 1 < N && (items[k].Weight == 0 || p >= items[k].Weight)) {
        p -= items[k].Weight;
        ++k;
    }
    return k;
}

// A member's game record as the club last answered it (A6).
struct GameState {
    long long Kon = 0, Best = 0, Sessions = 0, KonL = 0, Score = 0, R1 = 0;
    double Rating = 0;
    std::string R2 = "#";
    bool Known = false;
};

bool ParseGame(const std::string &body, GameState &g)
{
    if (body.size() < 3 || body[0] != '$' || body.back() != '$')
        return false;
    std::istringstream in(body.substr(1, body.size() - 2));
    GameState n;
    if (!(in >> n.Kon >> n.Best >> n.Rating >> n.Sessions >> n.KonL >> n.Score >> n.R1 >> n.R2))
        return false;
    n.Known = true;
    g = n;
    return true;
}

std::string Real(double x)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", std::fabs(x) < 0.00001 ? 0.0 : x);
    return text;
}

std::string Base36(std::uint64_t n)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36]);
        n /= 36;
    } while (n);
    return digits;
}

struct Tally {
    std::vector<std::uint32_t> Micros[OpCount];
    long long Errors[OpCount] = {};
    long long WarmupErrors = 0;
    // Open loop, for a look at where the time goes: from a request's leaving to its answer, and
    // how late the load itself sent it (its thread woken late, with the connection free).
    std::vector<std::uint32_t> Answered, SentLate;
    struct Timed {
        std::uint32_t Start, Micros;
        std::uint8_t Op;
    };
    std::vector<Timed> Trace;
};

struct Shared {
    int Members = 10000;
    bool Bare = false;
    std::atomic<long long> Fresh{0};
};

// One player: its connection, its member, its session and what it knows of its game record.
class Player {
public:
    Player(const std::string &url, int member, std::uint32_t seed, Shared &shared)
        : client_(url), member_(member), nick_("p" + std::to_string(member)), random_(seed), shared_(shared)
    {
        client_.set_keep_alive(true);
        client_.set_tcp_nodelay(true); // as the game's requests: no wait for an ack between head and body
        client_.set_connection_timeout(5, 0);
        client_.set_read_timeout(10, 0);
    }

    // Signed in once and the game record read, as a player's game does at its start; not timed.
    // A crowd signing in at once queues for the club's password checks, so this one may wait long.
    void Begin()
    {
        client_.set_read_timeout(600, 0);
        Send({SignIn});
        client_.set_read_timeout(10, 0);
        Send({ReadGame});
    }

    // The next request of the closed loop's request-by-request mix.
    Step Drawn()
    {
        return {Op(DrawWeighted(Operations, random_))};
    }

    // The next request of the game's request sequences, one sequence after another.
    Step Next()
    {
        if (queue_.empty())
            Queue(PickSequence());
        const Step s = queue_.front();
        queue_.pop_front();
        return s;
    }

    // Sends one request; true when its answer is the one the game wants.
    bool Send(Step s, bool debug = false, bool timed = true)
    {
        const Operation &o = Operations[s.Operation];
        std::string path = o.Path;
        if (s.Operation == FetchPhoto)
            path += (s.About == Who::Chairman ? chairman_ : s.About == Who::Own ? nick_ : AnyNick()) + ".jpg";
        httplib::Headers headers;
        if (!cookie_.empty()) // the game's one cookie jar goes with every POST (GETs go without)
            headers.emplace("Cookie", cookie_);
        const httplib::Result result =
            o.Get ? client_.Get(path) : client_.Post(path, headers, Body(s), "application/x-www-form-urlencoded");
        const bool good = Good(s, result);
        if (good)
            Learn(s, *result);
        if (!good && debug)
            std::fprintf(stderr, "%s%s: %d %s (%s, %s)\n", timed ? "" : "warm-up: ", o.Name, result ? result->status : -1,
                         result ? result->body.c_str() : "", httplib::to_string(result.error()).c_str(), nick_.c_str());
        return good;
    }

private:
    Sequence PickSequence()
    {
        return Sequence(DrawWeighted(Sequences, random_));
    }

    void Queue(Sequence k)
    {
        switch (k) {
        case StartUp: queue_ = {{InfoPage}, {StartStats}, {SignIn}, {ReadGame}}; break;
        case Menu: queue_ = {{ReadGame}}; break;
        case AccountDialog:
            queue_ = {{ClubTop}, {ReadGame}, {PostRating}, {MemberCount}, {FetchPhoto, Who::Own}, {ReadProfile, Who::Own},
                      {ReadProfile, Who::Chairman}, {FetchPhoto, Who::Chairman}};
            break;
        case WorldTopTen: queue_ = {{Top48}, {RecordCount}, {OwnRecords}}; break;
        case ChatRead: queue_ = {{TopChat}}; break;
        case ChatPost: queue_ = {{TopChat}, {PostChat}, {TopChat}}; break;
        case RatedPlay:
            // At the start of a cycle: the record, its start, the menu again. At an exit along
            // the way: the record, the checkpoint (or the cycle's end), the game's statistics.
            if (game_.KonL == 0)
                queue_ = {{ReadGame}, {WriteGame}, {ReadGame}};
            else
                queue_ = {{ReadGame}, {WriteGame}, {GameStats}};
            break;
        case LocalExit:
            queue_ = {{GameStats}};
            if (random_() % 4 == 0) // a local cycle of 90 or more, sent to the world Top Ten
                queue_.push_back({Post48});
            break;
        case Transfer:
            queue_ = {{ReadBalance}, {AddToBalance, Who::Credit}, {AddToBalance, Who::Debit}, {ReadBalance}};
            break;
        case StatsWindow: queue_ = {{ReadStats}}; break;
        case Registration:
            queue_ = {{Register}, {MemberCount}, {SignInNew, Who::Fresh}, {ReadGame, Who::Fresh}, {PostRating},
                      {ReadProfile, Who::Fresh}};
            break;
        default: queue_ = {{ReadGame}}; break;
        }
    }

    std::string AnyNick()
    {
        int other = int(random_() % std::uint32_t(shared_.Members));
        if (other == member_)
            other = (other + 1) % shared_.Members;
        return "p" + std::to_string(other);
    }

    // The game's next write of its rated cycle, from the record the club has just answered: a
    // cycle's start (one more cycle and the rating's start update), a checkpoint at the next fifth
    // puzzle with up to five points more, or after puzzle 95 the cycle's end.
    std::string GameWrite()
    {
        GameState n = game_;
        const double shown = game_.Rating;
        if (game_.KonL == 0) {
            n.Kon = game_.Kon + 1;
            const double k = double(n.Kon), m = k - 1;
            n.Rating = m * (shown - m) / k + k;
        } else {
            const long long score = std::min(game_.KonL + 5, game_.Score + static_cast<long long>(random_() % 6));
            if (game_.KonL + 5 < 100) {
                n.KonL = game_.KonL + 5;
                n.Score = score;
            } else {
                n.Sessions = game_.Sessions + 1;
                n.Best = std::max(game_.Best, score);
                n.Rating = shown + double(score) / double(game_.Kon);
                n.KonL = 0;
                n.Score = 0;
            }
        }
        next_ = n;
        return "nick=" + nick_ + "&pw=pw12&vexumkon=" + std::to_string(n.Kon) + "&vexumbest=" + std::to_string(n.Best)
             + "&vexumrating=" + Real(n.Rating) + "&vexumses=" + std::to_string(n.Sessions)
             + "&vexumkonl=" + std::to_string(n.KonL) + "&vexumscore=" + std::to_string(n.Score)
             + "&vexumR1=" + std::to_string(n.R1) + "&vexumR2=" + n.R2;
    }

    std::string Body(Step s)
    {
        const std::string &nick = s.About == Who::Fresh ? fresh_ : s.About == Who::Chairman ? chairman_ : nick_;
        switch (s.Operation) {
        case Register: {
            // Unique across runs on one club: the run's own mark, then a count.
            static const std::string run = Base36(std::uint64_t(std::time(nullptr)) % 46656);
            fresh_ = "n" + run + "x" + Base36(std::uint64_t(shared_.Fresh++));
            return "nick=" + fresh_ + "&pw=pw12&city=Kazan&country1=Russia&country2=1-001&sex=W&email=" + fresh_
                 + "@example.org&dater=15.12.2026&R01=xxx&R02=xxx&R03=xxx&R04=0&R05=0&R06=0";
        }
        case SignIn: case SignInNew: return "nick=" + nick + "&pw=pw12&label0=0";
        case MemberCount: return "label1=0";
        case ClubTop: return "vexumkon=0";
        case PostRating:
            return "vexumrating=" + (game_.Known ? Real(game_.Rating) : std::to_string(50 + random_() % 50) + ".5");
        case ReadGame: return "nick=" + nick + "&pw=pw12&vexumbest=0";
        case WriteGame: return GameWrite();
        case ReadBalance: return "nick=" + nick + "&labelzumread=0";
        case AddToBalance:
            return s.About == Who::Credit ? "nick=" + AnyNick() + "&labelzumsave=0&R04=1"
                                          : "nick=" + nick_ + "&labelzumsave=0&R04=-1";
        case ReadProfile: return "nick=" + nick + "&labelinforead=0";
        case RecordCount: return "rgid=48";
        case Top48: return "gid=48";
        case TopChat: return "gid=100";
        case OwnRecords: return "gid=48&nick=" + nick + "&city=Kazan";
        case Post48:
            return "gid=48&nick=" + nick + "&city=Kazan&country=1-001&score=" + std::to_string(90 + random_() % 11)
                 + "&R7=W&R8=4.2&R9=#&R10=#*";
        case PostChat:
            return "gid=100&nick=" + nick + "&city=Kazan&country=1-001&score=1&R7=W&R8=4.2"
                                            "&R9=14:03:11_15.12.2026_Vexil&R10=Hello,_club!*";
        case ReadStats: return "gid=48";
        case StartStats: return "gid=48&stat1=0&stat2=0";
        case GameStats: return "gid=48&R1=5&R2=0&R3=0&R4=0&R5=0&R6=0&R7=0&R8=0&R9=0&R10=0&R11=0&R12=0";
        default: return {};
        }
    }

    // What a careless club would answer: a transport failure, an error status, the error text, or
    // (where the game reads a value) an answer without one.
    bool Good(Step s, const httplib::Result &result) const
    {
        if (!result)
            return false;
        if (shared_.Bare)
            return result->status == 200 || result->status == 404;
        if (s.Operation == FetchPhoto) // a member without a photo has none: the game then shows the empty frame
            return result->status == 200 || result->status == 404;
        if (result->status != 200)
            return false;
        const std::string &body = result->body;
        if (body == "error")
            return false;
        switch (s.Operation) {
        case InfoPage: return !body.empty();
        case Register: case WriteGame: case AddToBalance: return body == "ok";
        case SignIn: case SignInNew: return body.rfind("ok$", 0) == 0;
        case ReadGame: {
            GameState g;
            return ParseGame(body, g);
        }
        case ReadBalance: return body.size() > 2 && body[0] == '$' && body.back() == '$';
        case MemberCount: case PostRating: case RecordCount: case Post48: case PostChat: return !body.empty() && body[0] == '$';
        case StartStats: case GameStats: return body == "$ ok#";
        default: return true;
        }
    }

    void Learn(Step s, const httplib::Response &answer)
    {
        if (shared_.Bare)
            return;
        const std::string &body = answer.body;
        if (s.Operation == SignIn) {
            // The session the game's cookie jar keeps (cpp-httplib keeps none); ZuMs move only with it.
            const std::string set = answer.get_header_value("Set-Cookie");
            if (!set.empty())
                cookie_ = set.substr(0, set.find(';'));
        } else if (s.Operation == ReadGame && s.About == Who::Own) {
            ParseGame(body, game_);
        } else if (s.Operation == WriteGame) {
            game_ = next_;
        } else if (s.Operation == ClubTop) {
            // "$1 Nick City …*": the chairman, whose profile and photo the dialog shows next.
            std::istringstream in(body.substr(body.find('$') == std::string::npos ? 0 : body.find('$') + 1));
            std::string place, nick;
            if (in >> place >> nick)
                chairman_ = nick;
        }
    }

    httplib::Client client_;
    int member_;
    std::string nick_, fresh_ = "p0", chairman_ = "p0", cookie_;
    std::mt19937 random_;
    Shared &shared_;
    std::deque<Step> queue_;
    GameState game_, next_;
};

double Percentile(std::vector<std::uint32_t> &v, double p)
{
    if (v.empty())
        return 0;
    const std::size_t k = std::min(v.size() - 1, std::size_t(p * double(v.size())));
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(k), v.end());
    return v[k] / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> urls;
    int connections = 64, seconds = 30, warmup = 2;
    double rate = 0;
    bool sessions = false;
    Shared shared;
    std::string trace;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (a == "--url")
            urls.push_back(value());
        else if (a == "--connections")
            connections = std::max(1, std::atoi(value().c_str()));
        else if (a == "--seconds")
            seconds = std::max(1, std::atoi(value().c_str()));
        else if (a == "--members")
            shared.Members = std::max(1, std::atoi(value().c_str()));
        else if (a == "--warmup")
            warmup = std::max(0, std::atoi(value().c_str()));
        else if (a == "--rate")
            rate = std::max(0.0, std::atof(value().c_str()));
        else if (a == "--sessions")
            sessions = true;
        else if (a == "--trace")
            trace = value();
        else if (a == "--bare")
            shared.Bare = true;
        else {
            std::fprintf(stderr, "usage: vexil_club_load --url URL [--url URL…] [--connections N] [--seconds S]"
                                 " [--members M] [--warmup S] [--sessions] [--rate R] [--trace FILE] [--bare]\n");
            return 2;
        }
    }
    if (urls.empty()) {
        std::fprintf(stderr, "vexil_club_load: no --url\n");
        return 2;
    }
    const bool openLoop = rate > 0;
    sessions = sessions || openLoop;
    const bool debug = std::getenv("CLUB_LOAD_DEBUG") != nullptr;

    std::vector<Tally> tallies{std::size_t(connections)};
    std::atomic<int> ready{0};
    // The players wait for the start without a poll: a thousand threads that look every
    // millisecond take a core from the club while it checks their passwords.
    std::mutex startLock;
    std::condition_variable started;
    bool go = false;
    Clock::time_point startedAt, timedFrom, until;
    std::vector<std::thread> players;
    players.reserve(std::size_t(connections));
    for (int c = 0; c < connections; ++c) {
        players.emplace_back([&, c] {
            Player player(urls[std::size_t(c) % urls.size()], c % shared.Members, std::uint32_t(c) * 7919u + 17u,
                          shared);
            player.Begin();
            ++ready;
            {
                std::unique_lock<std::mutex> lock(startLock);
                started.wait(lock, [&] { return go; });
            }
            Tally &tally = tallies[std::size_t(c)];
            const auto record = [&](Step s, Clock::time_point from, bool good) {
                const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - from).count();
                if (from < timedFrom) {
                    tally.WarmupErrors += good ? 0 : 1;
                    return;
                }
                const auto clipped = std::uint32_t(std::min<long long>(micros, 0xffffffffLL));
                tally.Micros[s.Operation].push_back(clipped);
                if (!trace.empty())
                    tally.Trace.push_back(
                        {std::uint32_t(std::chrono::duration_cast<std::chrono::microseconds>(from - timedFrom).count()),
                         clipped, s.Operation});
                if (!good)
                    ++tally.Errors[s.Operation];
            };
            if (openLoop) {
                // This connection's requests are due at (c + j·N) / R seconds from the start.
                Clock::time_point free = startedAt;
                for (long long j = 0;; ++j) {
                    const auto due = startedAt
                                   + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(double(c + j * connections) / rate));
                    if (due >= until)
                        break;
                    std::this_thread::sleep_until(due);
                    const auto sent = Clock::now();
                    const Step s = player.Next();
                    const bool good = player.Send(s, debug, due >= timedFrom);
                    record(s, due, good);
                    if (due >= timedFrom && !Operations[s.Operation].Argon) {
                        const auto micros = [](Clock::duration d) {
                            return std::uint32_t(std::max<long long>(
                                0, std::chrono::duration_cast<std::chrono::microseconds>(d).count()));
                        };
                        tally.Answered.push_back(micros(Clock::now() - sent));
                        tally.SentLate.push_back(micros(sent - std::max(due, free)));
                    }
                    free = Clock::now();
                }
            } else {
                while (Clock::now() < until) {
                    const Step s = sessions ? player.Next() : player.Drawn();
                    const auto start = Clock::now();
                    const bool good = player.Send(s, debug, start >= timedFrom);
                    record(s, start, good);
                }
            }
        });
    }
    const auto signingIn = Clock::now();
    while (ready < connections)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::fprintf(stderr, "%d players signed in within %.1f s; the timed run begins\n", connections,
                 std::chrono::duration<double>(Clock::now() - signingIn).count());
    startedAt = Clock::now() + std::chrono::milliseconds(20);
    timedFrom = startedAt + std::chrono::seconds(warmup);
    until = timedFrom + std::chrono::seconds(seconds);
    {
        std::lock_guard<std::mutex> lock(startLock);
        go = true;
    }
    started.notify_all();
    for (std::thread &t : players)
        t.join();
    const double elapsed = openLoop ? double(seconds) : std::chrono::duration<double>(Clock::now() - timedFrom).count();
    long long warmupErrors = 0;
    for (const Tally &t : tallies)
        warmupErrors += t.WarmupErrors;
    if (warmup > 0)
        std::fprintf(stderr, "%lld errors in the %d s warm-up\n", warmupErrors, warmup);
    if (!trace.empty()) {
        if (FILE *f = std::fopen(trace.c_str(), "w")) {
            for (std::size_t c = 0; c < tallies.size(); ++c)
                for (const Tally::Timed &t : tallies[c].Trace)
                    std::fprintf(f, "%u %u %zu %s\n", t.Start, t.Micros, c, Operations[t.Op].Name);
            std::fclose(f);
        } else {
            std::fprintf(stderr, "vexil_club_load: cannot write %s\n", trace.c_str());
        }
    }

    if (openLoop)
        std::printf("open loop: %.0f requests a second asked for, %d connections (%.2f a second each), latency from"
                    " each request's due time\n",
                    rate, connections, rate / connections);
    else
        std::printf("closed loop, %s, %d connections\n", sessions ? "the game's request sequences" : "the request mix",
                    connections);
    std::printf("%-26s %10s %9s %9s %9s %9s %8s\n", "operation", "req/s", "p50 ms", "p99 ms", "p99.9 ms", "max ms",
                "errors");
    std::vector<std::uint32_t> all, argon;
    long long allErrors = 0, argonErrors = 0;
    const auto row = [&](const char *name, std::vector<std::uint32_t> &v, long long errors) {
        const double rps = double(v.size()) / elapsed;
        std::printf("%-26s %10.1f %9.2f %9.2f %9.2f %9.1f %8lld\n", name, rps, Percentile(v, 0.5), Percentile(v, 0.99),
                    Percentile(v, 0.999), Percentile(v, 1.0), errors);
    };
    for (std::size_t op = 0; op < OpCount; ++op) {
        std::vector<std::uint32_t> v;
        long long errors = 0;
        for (Tally &t : tallies) {
            v.insert(v.end(), t.Micros[op].begin(), t.Micros[op].end());
            errors += t.Errors[op];
        }
        if (v.empty() && errors == 0)
            continue;
        (Operations[op].Argon ? argon : all).insert((Operations[op].Argon ? argon : all).end(), v.begin(), v.end());
        (Operations[op].Argon ? argonErrors : allErrors) += errors;
        row(Operations[op].Name, v, errors);
    }
    const double allRate = double(all.size()) / elapsed;
    row("all (argon2id apart)", all, allErrors);
    row("argon2id checks", argon, argonErrors);
    // The shape of the whole spread, for a look at where the slow answers come from.
    std::fprintf(stderr, "all, ms: p10 %.1f  p25 %.1f  p50 %.1f  p75 %.1f  p90 %.1f  p99 %.1f  p99.9 %.1f  max %.1f\n",
                 Percentile(all, 0.1), Percentile(all, 0.25), Percentile(all, 0.5), Percentile(all, 0.75),
                 Percentile(all, 0.9), Percentile(all, 0.99), Percentile(all, 0.999), Percentile(all, 1.0));
    if (openLoop) {
        std::vector<std::uint32_t> answered, late;
        for (const Tally &t : tallies) {
            answered.insert(answered.end(), t.Answered.begin(), t.Answered.end());
            late.insert(late.end(), t.SentLate.begin(), t.SentLate.end());
        }
        std::fprintf(stderr, "all, ms, from leaving to the answer: p50 %.1f  p99 %.1f  p99.9 %.1f;"
                             " sent late by the load itself: p50 %.1f  p99 %.1f  p99.9 %.1f\n",
                     Percentile(answered, 0.5), Percentile(answered, 0.99), Percentile(answered, 0.999),
                     Percentile(late, 0.5), Percentile(late, 0.99), Percentile(late, 0.999));
    }
    const double argonRate = double(argon.size()) / elapsed;
    const double argonP99 = Percentile(argon, 0.99);
    std::printf("summary %.1f %.2f %.2f %.2f %lld %.2f %lld %.1f\n", allRate + argonRate, Percentile(all, 0.5),
                Percentile(all, 0.99), Percentile(all, 0.999), allErrors, argonP99, argonErrors, argonRate);
    return 0;
}
