// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// A crowd of players against a club: every connection is one player who signs in once and then
// sends what the game sends, in the proportions of its request sequences (start-up, the account
// dialog, menus, the world Top Ten view, the chat, the statistics). Each operation's answers are
// timed and checked on their own, so the report gives the throughput and p50/p99 per operation.
//
//   vexil_club_load --url http://127.0.0.1:8048 [--url …] --connections 64 --seconds 30
//                   --members 10000 [--warmup 2] [--trace FILE] [--bare]
//
// Members p0 … p<N-1> with the password "pw12" must exist (bench/club-load.sh seeds them). With
// several --url the connections are dealt out among them in turn (several processes, one club).
// --bare: the other end answers everything with a constant; only the transport is checked.
// --warmup: seconds of the same traffic before the timed run, not counted: the players begin all
// at once, and a kept-alive connection that sat idle while the others signed in may have been
// closed by the club just as it is used again (its errors are told apart on stderr).
// --trace: every timed request as a line "start-µs time-µs connection operation", for a look
// at when the slow answers came.

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Operation {
    const char *Name;
    double Weight;
    bool Get;
    const char *Path;
};

// The game's operations, weighted by how often its request sequences send them.
const Operation Operations[] = {
    {"G1 information page", 3, true, "/info.txt"},
    {"A1 RegisterMember", 0.05, false, "/account"},
    {"A2 SignIn", 2, false, "/account"},
    {"A3 ReadMemberCount", 6, false, "/account"},
    {"A4 ReadClubTop", 6, false, "/account"},
    {"A5 PostRating", 6, false, "/account"},
    {"A6 ReadGameRecord", 20, false, "/account"},
    {"A8 ReadBalance", 6, false, "/account"},
    {"A10 ReadProfile", 10, false, "/account"},
    {"G2 FetchPhoto", 6, true, "/photos/"},
    {"R1 ReadRecordCount", 5, false, "/records"},
    {"R2 ReadTopRecords 48", 8, false, "/records"},
    {"R2 ReadTopRecords chat", 12, false, "/records"},
    {"R3 ReadOwnRecords", 5, false, "/records"},
    {"R4 PostRecord 48", 2, false, "/records"},
    {"R4 PostRecord chat", 1, false, "/records"},
    {"S1 ReadStats", 2, false, "/stats"},
    {"S2 PostStartStats", 2, false, "/stats"},
    {"S4 PostGameStats", 4, false, "/stats"},
};
constexpr std::size_t OperationCount = sizeof Operations / sizeof Operations[0];

struct Tally {
    std::vector<std::uint32_t> Micros[OperationCount];
    long long Errors[OperationCount] = {};
    long long WarmupErrors = 0;
    struct Timed {
        std::uint32_t Start, Micros;
        std::uint8_t Op;
    };
    std::vector<Timed> Trace;
};

std::string Base36(std::uint64_t n)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36]);
        n /= 36;
    } while (n);
    return digits;
}

std::string Body(std::size_t op, int member, std::mt19937 &random, std::atomic<long long> &fresh)
{
    const std::string nick = "p" + std::to_string(member);
    switch (op) {
    case 1: {
        // Unique across runs on one club: the run's own mark, then a count.
        static const std::string run = Base36(std::uint64_t(std::time(nullptr)) % 46656);
        const std::string newNick = "n" + run + "x" + Base36(std::uint64_t(fresh++));
        return "nick=" + newNick + "&pw=pw12&city=Kazan&country1=Russia&country2=1-001&sex=W&email=" + newNick
            + "@example.org&dater=15.12.2026&R01=xxx&R02=xxx&R03=xxx&R04=0&R05=0&R06=0";
    }
    case 2: return "nick=" + nick + "&pw=pw12&label0=0";
    case 3: return "label1=0";
    case 4: return "vexumkon=0";
    case 5: return "vexumrating=" + std::to_string(50 + random() % 50) + ".5";
    case 6: return "nick=" + nick + "&pw=pw12&vexumbest=0";
    case 7: return "nick=" + nick + "&labelzumread=0";
    case 8: return "nick=" + nick + "&labelinforead=0";
    case 10: return "rgid=48";
    case 11: return "gid=48";
    case 12: return "gid=100";
    case 13: return "gid=48&nick=" + nick + "&city=Kazan";
    case 14:
        return "gid=48&nick=" + nick + "&city=Kazan&country=1-001&score=" + std::to_string(90 + random() % 11)
            + "&R7=W&R8=4.2&R9=#&R10=#*";
    case 15:
        return "gid=100&nick=" + nick + "&city=Kazan&country=1-001&score=1&R7=W&R8=4.2"
               "&R9=14:03:11_15.12.2026_Vexil&R10=Hello,_club!*";
    case 16: return "gid=48";
    case 17: return "gid=48&stat1=0&stat2=0";
    case 18: return "gid=48&R1=5&R2=0&R3=0&R4=0&R5=0&R6=0&R7=0&R8=0&R9=0&R10=0&R11=0&R12=0";
    default: return {};
    }
}

// What a careless club would answer: a transport failure, an error status, the error text, or
// (where the game reads a value) an answer without one.
bool Good(std::size_t op, const httplib::Result &result, bool bare)
{
    if (!result)
        return false;
    if (bare)
        return result->status == 200 || result->status == 404;
    if (op == 9) // a member without a photo has none: the game then shows the empty frame
        return result->status == 200 || result->status == 404;
    if (result->status != 200)
        return false;
    const std::string &body = result->body;
    if (body == "error")
        return false;
    switch (op) {
    case 0: return !body.empty();
    case 1: return body == "ok";
    case 2: return body.rfind("ok$", 0) == 0;
    case 6: return body.size() > 2 && body[0] == '$' && body.back() == '$';
    case 3: case 5: case 7: case 10: case 14: case 15: case 16: return !body.empty() && body[0] == '$';
    case 17: case 18: return body == "$ ok#";
    default: return true;
    }
}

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
    int connections = 64, seconds = 30, members = 10000, warmup = 2;
    bool bare = false;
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
            members = std::max(1, std::atoi(value().c_str()));
        else if (a == "--warmup")
            warmup = std::max(0, std::atoi(value().c_str()));
        else if (a == "--trace")
            trace = value();
        else if (a == "--bare")
            bare = true;
        else {
            std::fprintf(stderr, "usage: vexil_club_load --url URL [--url URL…] [--connections N] [--seconds S]"
                                 " [--members M] [--warmup S] [--trace FILE] [--bare]\n");
            return 2;
        }
    }
    if (urls.empty()) {
        std::fprintf(stderr, "vexil_club_load: no --url\n");
        return 2;
    }

    double total = 0;
    for (const Operation &o : Operations)
        total += o.Weight;
    std::vector<Tally> tallies{std::size_t(connections)};
    std::atomic<long long> fresh{0};
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    Clock::time_point timedFrom, until;
    std::vector<std::thread> players;
    for (int c = 0; c < connections; ++c) {
        players.emplace_back([&, c] {
            httplib::Client client(urls[std::size_t(c) % urls.size()]);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true); // as the game's requests: no wait for an ack between head and body
            client.set_connection_timeout(5, 0);
            client.set_read_timeout(10, 0);
            std::mt19937 random(std::uint32_t(c) * 7919u + 17u);
            const int member = int(random() % std::uint32_t(members));
            // Signed in once, as a player's game does at its start; not timed. A crowd signing in
            // at once queues for the club's password checks, so this one may wait long.
            client.set_read_timeout(600, 0);
            client.Post("/account", "nick=p" + std::to_string(member) + "&pw=pw12&label0=0",
                        "application/x-www-form-urlencoded");
            client.set_read_timeout(10, 0);
            ++ready;
            while (!go)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::uniform_real_distribution<double> pick(0, total);
            Tally &tally = tallies[std::size_t(c)];
            while (Clock::now() < until) {
                double p = pick(random);
                std::size_t op = 0;
                while (op + 1 < OperationCount && p >= Operations[op].Weight) {
                    p -= Operations[op].Weight;
                    ++op;
                }
                const Operation &o = Operations[op];
                const auto start = Clock::now();
                std::string path = o.Path;
                if (op == 9)
                    path += "p" + std::to_string(random() % std::uint32_t(members)) + ".jpg";
                const httplib::Result result =
                    o.Get ? client.Get(path)
                          : client.Post(path, Body(op, member, random, fresh), "application/x-www-form-urlencoded");
                const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
                const bool timed = start >= timedFrom;
                const bool good = Good(op, result, bare);
                if (!good && std::getenv("CLUB_LOAD_DEBUG"))
                    std::fprintf(stderr, "%s%s: %d %s (%s after %lld ms)\n", timed ? "" : "warm-up: ", o.Name,
                                 result ? result->status : -1, result ? result->body.c_str() : "",
                                 httplib::to_string(result.error()).c_str(), micros / 1000);
                if (!timed) {
                    tally.WarmupErrors += good ? 0 : 1;
                    continue;
                }
                const auto clipped = std::uint32_t(std::min<long long>(micros, 0xffffffffLL));
                tally.Micros[op].push_back(clipped);
                if (!trace.empty())
                    tally.Trace.push_back(
                        {std::uint32_t(std::chrono::duration_cast<std::chrono::microseconds>(start - timedFrom).count()),
                         clipped, std::uint8_t(op)});
                if (!good)
                    ++tally.Errors[op];
            }
        });
    }
    const auto signingIn = Clock::now();
    while (ready < connections)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::fprintf(stderr, "%d players signed in within %.1f s; the timed run begins\n", connections,
                 std::chrono::duration<double>(Clock::now() - signingIn).count());
    timedFrom = Clock::now() + std::chrono::seconds(warmup);
    until = timedFrom + std::chrono::seconds(seconds);
    go = true;
    for (std::thread &t : players)
        t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - timedFrom).count();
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

    std::printf("%-26s %10s %10s %10s %8s\n", "operation", "req/s", "p50 ms", "p99 ms", "errors");
    std::vector<std::uint32_t> all;
    long long allErrors = 0;
    for (std::size_t op = 0; op < OperationCount; ++op) {
        std::vector<std::uint32_t> v;
        long long errors = 0;
        for (Tally &t : tallies) {
            v.insert(v.end(), t.Micros[op].begin(), t.Micros[op].end());
            errors += t.Errors[op];
        }
        all.insert(all.end(), v.begin(), v.end());
        allErrors += errors;
        const double rps = double(v.size()) / elapsed;
        std::printf("%-26s %10.1f %10.2f %10.2f %8lld\n", Operations[op].Name, rps, Percentile(v, 0.5),
                    Percentile(v, 0.99), errors);
    }
    std::printf("%-26s %10.1f %10.2f %10.2f %8lld\n", "all", double(all.size()) / elapsed, Percentile(all, 0.5),
                Percentile(all, 0.99), allErrors);
    // The shape of the whole spread, for a look at where the slow answers come from.
    std::fprintf(stderr, "all, ms: p10 %.1f  p25 %.1f  p50 %.1f  p75 %.1f  p90 %.1f  p99 %.1f  p99.9 %.1f  max %.1f\n",
                 Percentile(all, 0.1), Percentile(all, 0.25), Percentile(all, 0.5), Percentile(all, 0.75),
                 Percentile(all, 0.9), Percentile(all, 0.99), Percentile(all, 0.999), Percentile(all, 1.0));
    return 0;
}
