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
// The connections are served by one event loop per core (epoll, a timer for the open loop's
// schedule), so the load's own threads never outnumber the cores: a thousand connections cost
// the machine no more wake-ups than a few, and the load's lateness stays apart from the club's.
// An answer is read by its Content-Length (or chunks); a kept-alive connection the club closed
// while it stood idle is opened again, and a request it took down with it is sent once more.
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

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>
#include <cerrno>
#include <memory>
#include <queue>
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

// One request as it goes on the wire.
struct Request {
    bool Get = false;
    std::string Path, Body;
};

// One player: its member, its session and what it knows of its game record. The connection is
// the event loop's (Connection, below).
class Player {
public:
    Player(int member, std::uint32_t seed, Shared &shared)
        : member_(member), nick_("p" + std::to_string(member)), random_(seed), shared_(shared)
    {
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

    // The request for a step, with the game's one cookie jar on every POST (GETs go without).
    std::string Wire(Step s, const std::string &host)
    {
        const Operation &o = Operations[s.Operation];
        std::string path = o.Path;
        if (s.Operation == FetchPhoto)
            path += (s.About == Who::Chairman ? chairman_ : s.About == Who::Own ? nick_ : AnyNick()) + ".jpg";
        std::string wire = std::string(o.Get ? "GET " : "POST ") + path + " HTTP/1.1\r\nHost: " + host
                         + "\r\nConnection: keep-alive\r\nAccept: */*\r\n";
        if (o.Get)
            return wire + "\r\n";
        const std::string body = Body(s);
        if (!cookie_.empty())
            wire += "Cookie: " + cookie_ + "\r\n";
        return wire + "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
             + std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    // The answer to a step (status -1: none came); true when it is the one the game wants.
    bool Answered(Step s, int status, const std::string &body, const std::string &setCookie, bool debug, bool timed)
    {
        const bool good = Good(s, status, body);
        if (good)
            Learn(s, body, setCookie);
        if (!good && debug)
            std::fprintf(stderr, "%s%s: %d %s (%s)\n", timed ? "" : "warm-up: ", Operations[s.Operation].Name, status,
                         body.c_str(), nick_.c_str());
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
    bool Good(Step s, int status, const std::string &body) const
    {
        if (status < 0)
            return false;
        if (shared_.Bare)
            return status == 200 || status == 404;
        if (s.Operation == FetchPhoto) // a member without a photo has none: the game then shows the empty frame
            return status == 200 || status == 404;
        if (status != 200)
            return false;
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

    void Learn(Step s, const std::string &body, const std::string &setCookie)
    {
        if (shared_.Bare)
            return;
        if (s.Operation == SignIn) {
            // The session the game's cookie jar keeps; ZuMs move only with it.
            if (!setCookie.empty())
                cookie_ = setCookie.substr(0, setCookie.find(';'));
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

// An answer read off a connection as its bytes come.
struct AnswerReader {
    std::string In;
    int Status = -1;
    std::size_t BodyAt = std::string::npos;
    long long Length = -1;
    bool Chunked = false, Close = false;
    std::string SetCookie, Body;

    void Reset() { *this = AnswerReader(); }

    static bool Named(const std::string &line, const char *name, std::string &value)
    {
        const std::size_t n = std::strlen(name);
        if (line.size() <= n || line[n] != ':')
            return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(line[i])) != name[i])
                return false;
        value = line.substr(n + 1);
        value.erase(0, value.find_first_not_of(' '));
        return true;
    }

    // True once the whole answer is in (or, at the end of the stream, as much as it had).
    bool Complete(bool ended)
    {
        if (BodyAt == std::string::npos) {
            const std::size_t end = In.find("\r\n\r\n");
            if (end == std::string::npos)
                return false;
            std::istringstream head(In.substr(0, end));
            std::string line;
            std::getline(head, line);
            if (line.size() < 12 || line.compare(0, 5, "HTTP/") != 0)
                return ended;
            Status = std::atoi(line.c_str() + 9);
            while (std::getline(head, line)) {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                std::string value;
                if (Named(line, "content-length", value))
                    Length = std::atoll(value.c_str());
                else if (Named(line, "transfer-encoding", value))
                    Chunked = value.find("chunked") != std::string::npos;
                else if (Named(line, "connection", value))
                    Close = value.find("close") != std::string::npos;
                else if (Named(line, "set-cookie", value))
                    SetCookie = value;
            }
            BodyAt = end + 4;
        }
        if (Length >= 0) {
            if (In.size() < BodyAt + std::size_t(Length))
                return false;
            Body = In.substr(BodyAt, std::size_t(Length));
            return true;
        }
        if (Chunked) {
            std::string body;
            std::size_t at = BodyAt;
            for (;;) {
                const std::size_t line = In.find("\r\n", at);
                if (line == std::string::npos)
                    return false;
                const std::size_t size = std::strtoul(In.c_str() + at, nullptr, 16);
                if (size == 0) {
                    if (In.find("\r\n", line + 2) == std::string::npos)
                        return false;
                    Body = std::move(body);
                    return true;
                }
                if (In.size() < line + 2 + size + 2)
                    return false;
                body.append(In, line + 2, size);
                at = line + 2 + size + 2;
            }
        }
        if (ended)
            Body = In.substr(BodyAt);
        return ended;
    }
};

// A player's connection in an event loop: its socket, the request on its way and the answer
// coming back. The loop sends a request when it is due and times it from then.
struct Connection {
    int Index = 0;
    Player *Who = nullptr;
    Tally *Counts = nullptr;
    sockaddr_in Address{};
    std::string Host;
    int Fd = -1;
    bool Connecting = false, Reused = false, Retried = false;
    std::string Out;
    std::size_t OutAt = 0;
    AnswerReader Reader;
    bool Busy = false, Done = false;
    Step Current{};
    bool Timed = false;
    Clock::time_point From, Sent, Deadline, Free;
    long long Next = 0; // the open loop's count of requests made
    int Begun = 0;      // of the two untimed requests at the start
};

// What every loop shares.
struct Run {
    bool OpenLoop = false, Sessions = false, Debug = false, Tracing = false;
    double Rate = 0;
    int Connections = 0;
    Clock::time_point StartedAt, TimedFrom, Until;
    std::atomic<int> Ready{0};
    std::mutex Lock;
    std::condition_variable Started;
    bool Go = false;
};

class Loop {
public:
    Loop(Run &run, std::vector<Connection *> connections) : run_(run), connections_(std::move(connections))
    {
        epoll_ = epoll_create1(EPOLL_CLOEXEC);
        timer_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.ptr = nullptr;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, timer_, &e);
    }
    ~Loop()
    {
        for (Connection *c : connections_)
            Drop(*c);
        ::close(timer_);
        ::close(epoll_);
    }

    void operator()()
    {
        // Signed in once and the game record read, as a player's game does at its start; not
        // timed. A crowd signing in at once queues for the club's password checks.
        for (Connection *c : connections_)
            Start(*c, {SignIn}, Clock::now(), false, std::chrono::seconds(600));
        Serve([&] { return std::all_of(connections_.begin(), connections_.end(), [](Connection *c) { return c->Begun == 2; }); });
        run_.Ready += int(connections_.size());
        {
            std::unique_lock<std::mutex> lock(run_.Lock);
            run_.Started.wait(lock, [&] { return run_.Go; });
        }
        for (Connection *c : connections_) {
            c->Free = run_.StartedAt;
            Enqueue(*c, false);
        }
        Serve([&] { return std::all_of(connections_.begin(), connections_.end(), [](Connection *c) { return c->Done; }); });
    }

private:
    using Due = std::pair<Clock::time_point, Connection *>;

    // The open loop: request k of connection c is due at (c + k·N) / R seconds from the start.
    Clock::time_point DueAt(const Connection &c) const
    {
        return run_.StartedAt + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                                    double(c.Index + c.Next * run_.Connections) / run_.Rate));
    }

    // The connection's next request: at once after an answer that is already due (or, in the
    // closed loop, at once after an answer), otherwise by the timer. A failure always goes by the
    // timer, so a club that refuses every connection does not make a chain of calls.
    void Enqueue(Connection &c, bool answered)
    {
        const Clock::time_point now = Clock::now();
        const Clock::time_point due = run_.OpenLoop ? DueAt(c) : now;
        if (due >= run_.Until) {
            c.Done = true;
            return;
        }
        if (answered && due <= now)
            return Send(c, due, now);
        waiting_.push(Due{due, &c});
        Arm();
    }

    void Send(Connection &c, Clock::time_point due, Clock::time_point now)
    {
        if (run_.OpenLoop)
            SendDue(c, due);
        else
            SendNext(c, now);
    }

    void SendDue(Connection &c, Clock::time_point due)
    {
        ++c.Next;
        Start(c, c.Who->Next(), due, due >= run_.TimedFrom, std::chrono::seconds(10));
    }

    void SendNext(Connection &c, Clock::time_point now)
    {
        if (now >= run_.Until) {
            c.Done = true;
            return;
        }
        Start(c, run_.Sessions ? c.Who->Next() : c.Who->Drawn(), now, now >= run_.TimedFrom, std::chrono::seconds(10));
    }

    void Arm()
    {
        if (waiting_.empty())
            return;
        itimerspec at{};
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(waiting_.top().first.time_since_epoch()).count();
        at.it_value.tv_sec = ns / 1000000000;
        at.it_value.tv_nsec = ns % 1000000000;
        timerfd_settime(timer_, TFD_TIMER_ABSTIME, &at, nullptr);
    }

    void Start(Connection &c, Step step, Clock::time_point from, bool timed, std::chrono::seconds bound)
    {
        c.Current = step;
        c.From = from;
        c.Timed = timed;
        c.Busy = true;
        c.Retried = false;
        c.Sent = Clock::now();
        c.Deadline = c.Sent + bound;
        c.Out = c.Who->Wire(step, c.Host);
        Transmit(c);
    }

    void Transmit(Connection &c)
    {
        c.OutAt = 0;
        c.Reader.Reset();
        if (c.Fd < 0 && !Open(c))
            return Finish(c, false);
        if (!c.Connecting)
            Write(c);
    }

    bool Open(Connection &c)
    {
        c.Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (c.Fd < 0)
            return false;
        const int one = 1;
        setsockopt(c.Fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        c.Reused = false;
        c.Connecting = ::connect(c.Fd, reinterpret_cast<const sockaddr *>(&c.Address), sizeof c.Address) != 0;
        if (c.Connecting && errno != EINPROGRESS) {
            Drop(c);
            return false;
        }
        epoll_event e{};
        e.events = EPOLLIN | EPOLLRDHUP | (c.Connecting ? EPOLLOUT : 0u);
        e.data.ptr = &c;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, c.Fd, &e);
        return true;
    }

    void Drop(Connection &c)
    {
        if (c.Fd >= 0) {
            epoll_ctl(epoll_, EPOLL_CTL_DEL, c.Fd, nullptr);
            ::close(c.Fd);
        }
        c.Fd = -1;
        c.Connecting = false;
    }

    void Watch(Connection &c, bool writing)
    {
        epoll_event e{};
        e.events = EPOLLIN | EPOLLRDHUP | (writing ? EPOLLOUT : 0u);
        e.data.ptr = &c;
        epoll_ctl(epoll_, EPOLL_CTL_MOD, c.Fd, &e);
    }

    void Write(Connection &c)
    {
        while (c.OutAt < c.Out.size()) {
            const ssize_t n = ::send(c.Fd, c.Out.data() + c.OutAt, c.Out.size() - c.OutAt, MSG_NOSIGNAL);
            if (n > 0) {
                c.OutAt += std::size_t(n);
                continue;
            }
            if (n < 0 && errno == EAGAIN)
                return Watch(c, true);
            return Broken(c);
        }
        Watch(c, false);
    }

    void Read(Connection &c)
    {
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::recv(c.Fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                c.Reader.In.append(buffer, std::size_t(n));
                if (c.Busy && c.Reader.Complete(false))
                    return Answered(c);
                continue;
            }
            if (n < 0 && errno == EAGAIN)
                return;
            // The other end closed (or reset) the connection.
            if (c.Busy && c.Reader.BodyAt != std::string::npos && c.Reader.Complete(true))
                return Answered(c);
            return Broken(c);
        }
    }

    // A kept-alive connection the club closed while it stood idle: sent again once on a new
    // one, as a browser or libcurl does; anything else fails the request.
    void Broken(Connection &c)
    {
        const bool again = c.Busy && c.Reused && !c.Retried && c.Reader.In.empty();
        Drop(c);
        if (!c.Busy)
            return;
        if (again) {
            c.Retried = true;
            return Transmit(c);
        }
        Finish(c, false);
    }

    void Answered(Connection &c)
    {
        if (c.Reader.Close)
            Drop(c);
        else
            c.Reused = true;
        Finish(c, true);
    }

    void Finish(Connection &c, bool answered)
    {
        c.Busy = false;
        const Clock::time_point now = Clock::now();
        const bool good = c.Who->Answered(c.Current, answered ? c.Reader.Status : -1, c.Reader.Body, c.Reader.SetCookie,
                                          run_.Debug, c.Timed);
        if (c.Begun < 2) {
            // The start: the sign-in, then the game record.
            if (++c.Begun == 1)
                Start(c, {ReadGame}, now, false, std::chrono::seconds(10));
            return;
        }
        Record(c, now, good);
        c.Free = now;
        Enqueue(c, answered);
    }

    void Record(Connection &c, Clock::time_point now, bool good)
    {
        Tally &tally = *c.Counts;
        const auto micros = [](Clock::duration d) {
            return std::uint32_t(std::clamp<long long>(std::chrono::duration_cast<std::chrono::microseconds>(d).count(), 0,
                                                       0xffffffffLL));
        };
        if (!c.Timed) {
            tally.WarmupErrors += good ? 0 : 1;
            return;
        }
        const std::uint32_t took = micros(now - c.From);
        tally.Micros[c.Current.Operation].push_back(took);
        if (run_.Tracing)
            tally.Trace.push_back({micros(c.From - run_.TimedFrom), took, c.Current.Operation});
        if (!good)
            ++tally.Errors[c.Current.Operation];
        if (run_.OpenLoop && !Operations[c.Current.Operation].Argon) {
            tally.Answered.push_back(micros(now - c.Sent));
            tally.SentLate.push_back(micros(c.Sent - std::max(c.From, c.Free)));
        }
    }

    template <typename Finished>
    void Serve(Finished finished)
    {
        epoll_event events[256];
        auto lastLook = Clock::now();
        while (!finished()) {
            const int n = epoll_wait(epoll_, events, 256, 100);
            for (int i = 0; i < n; ++i) {
                auto *c = static_cast<Connection *>(events[i].data.ptr);
                if (!c) {
                    std::uint64_t expirations;
                    [[maybe_unused]] const ssize_t got = ::read(timer_, &expirations, sizeof expirations);
                    const Clock::time_point now = Clock::now();
                    while (!waiting_.empty() && waiting_.top().first <= now) {
                        const Due due = waiting_.top();
                        waiting_.pop();
                        Send(*due.second, due.first, now);
                    }
                    Arm();
                    continue;
                }
                if (c->Fd < 0)
                    continue;
                if (c->Connecting && (events[i].events & (EPOLLOUT | EPOLLERR | EPOLLHUP))) {
                    int error = 0;
                    socklen_t size = sizeof error;
                    getsockopt(c->Fd, SOL_SOCKET, SO_ERROR, &error, &size);
                    c->Connecting = false;
                    if (error != 0) {
                        Broken(*c);
                        continue;
                    }
                    Write(*c);
                    continue;
                }
                if (events[i].events & EPOLLOUT)
                    Write(*c);
                if (c->Fd >= 0 && (events[i].events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)))
                    Read(*c);
            }
            // Answers that stay away past their bound fail.
            const Clock::time_point now = Clock::now();
            if (now - lastLook > std::chrono::milliseconds(100)) {
                lastLook = now;
                for (Connection *c : connections_)
                    if (c->Busy && now > c->Deadline) {
                        Drop(*c);
                        Finish(*c, false);
                    }
            }
        }
    }

    Run &run_;
    std::vector<Connection *> connections_;
    int epoll_ = -1, timer_ = -1;
    std::priority_queue<Due, std::vector<Due>, std::greater<Due>> waiting_;
};

// "http://HOST:PORT" on the IPv4 loopback or any IPv4 address.
bool ParseUrl(const std::string &url, sockaddr_in &address, std::string &host)
{
    const std::string prefix = "http://";
    if (url.compare(0, prefix.size(), prefix) != 0)
        return false;
    host = url.substr(prefix.size());
    host = host.substr(0, host.find('/'));
    const std::size_t colon = host.rfind(':');
    const std::string name = colon == std::string::npos ? host : host.substr(0, colon);
    const int port = colon == std::string::npos ? 80 : std::atoi(host.c_str() + colon + 1);
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    return inet_pton(AF_INET, name.c_str(), &address.sin_addr) == 1;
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
    Run run;
    run.OpenLoop = openLoop;
    run.Sessions = sessions;
    run.Debug = debug;
    run.Tracing = !trace.empty();
    run.Rate = rate;
    run.Connections = connections;
    // A player per connection, served by one event loop per core: the load's own threads do not
    // outnumber the cores, so a thousand connections wake no more threads than a few.
    std::vector<Player> players;
    std::vector<Connection> wires{std::size_t(connections)};
    players.reserve(std::size_t(connections));
    for (int c = 0; c < connections; ++c) {
        players.emplace_back(c % shared.Members, std::uint32_t(c) * 7919u + 17u, shared);
        Connection &w = wires[std::size_t(c)];
        w.Index = c;
        w.Who = &players.back();
        w.Counts = &tallies[std::size_t(c)];
        if (!ParseUrl(urls[std::size_t(c) % urls.size()], w.Address, w.Host)) {
            std::fprintf(stderr, "vexil_club_load: not an http://IPv4:PORT address: %s\n",
                         urls[std::size_t(c) % urls.size()].c_str());
            return 2;
        }
    }
    const int loopCount = std::max(1, std::min(connections, int(std::thread::hardware_concurrency())));
    std::vector<std::unique_ptr<Loop>> loops;
    for (int l = 0; l < loopCount; ++l) {
        std::vector<Connection *> mine;
        for (int c = l; c < connections; c += loopCount)
            mine.push_back(&wires[std::size_t(c)]);
        loops.push_back(std::make_unique<Loop>(run, std::move(mine)));
    }
    std::vector<std::thread> threads;
    for (auto &loop : loops)
        threads.emplace_back([&loop] { (*loop)(); });
    const auto signingIn = Clock::now();
    while (run.Ready < connections)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::fprintf(stderr, "%d players signed in within %.1f s; the timed run begins\n", connections,
                 std::chrono::duration<double>(Clock::now() - signingIn).count());
    {
        std::lock_guard<std::mutex> lock(run.Lock);
        run.StartedAt = Clock::now() + std::chrono::milliseconds(20);
        run.TimedFrom = run.StartedAt + std::chrono::seconds(warmup);
        run.Until = run.TimedFrom + std::chrono::seconds(seconds);
        run.Go = true;
    }
    run.Started.notify_all();
    for (std::thread &t : threads)
        t.join();
    const Clock::time_point timedFrom = run.TimedFrom;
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
