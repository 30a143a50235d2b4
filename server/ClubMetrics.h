// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The club's numbers for a monitor, in Prometheus's text format.
//
// Debian has no C++ client library for Prometheus, and what the club needs is small: counters,
// gauges and histograms with fixed buckets, written out on a scrape. Each is a few relaxed
// atomics, so a request pays a handful of uncontended increments and no lock; a scrape reads
// them one by one (a histogram's count is the sum of its buckets, so the two always agree).
// Labels come from fixed lists only (the operation, the kind of error): never a nick, an address
// or anything else the players choose.

#include "server/ClubRules.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace vexil::club {

class WireFields;

// What a request asked for. The three scripts' posts by the operation their fields name, the
// rest by address.
enum class Operation : int {
    SignIn, MemberCount, ReadBalance, AddToBalance, ReadProfile, SaveProfile, WriteGame, ReadGame, ClubTop,
    RatingPlace, Register, AccountOther,
    TableCount, PostRecord, OwnRecords, TopRecords, RecordsOther,
    CountStart, Like, Rounds, ReadStats,
    Health, InfoPage, Photo, OfferPicture, OfferPage, WebPage, Download, FtpLogin, PhotoIntake, Other,
    Count
};
const char *OperationName(Operation operation);
Operation ScriptOperation(ClubRules::Script script, const WireFields &fields);
Operation PathOperation(const std::string &path);

// Why an answer was not the one asked for.
enum class ErrorKind : int {
    BadInput,    // a script's post it could not take (its error answer)
    Database,    // the database failed the request (the script's refusal form)
    TooLarge,    // a body over the limit, refused from the head
    NotFound,    // no such photo, picture, page or file
    Forbidden,   // the FTP side's addresses asked without its key
    BadRequest,  // another 4xx: a garbled request, a range outside the file
    Internal,    // a handler failed
    Unavailable, // the health check while the database is away
    Count
};
const char *ErrorKindName(ErrorKind kind);

enum class SignInRefusal : int { WrongCredentials, TooManyFailures, Count };

class MetricCounter {
public:
    void Add(std::uint64_t n = 1) { value_.fetch_add(n, std::memory_order_relaxed); }
    std::uint64_t Value() const { return value_.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint64_t> value_{0};
};

class MetricGauge {
public:
    void Set(std::int64_t v) { value_.store(v, std::memory_order_relaxed); }
    void Add(std::int64_t n) { value_.fetch_add(n, std::memory_order_relaxed); }
    std::int64_t Value() const { return value_.load(std::memory_order_relaxed); }

private:
    std::atomic<std::int64_t> value_{0};
};

// Durations in seconds, in buckets from half a millisecond to ten seconds: a cached read, a
// write's sync, a password check and a request stuck behind an outage all land in a bucket of
// their own.
class MetricHistogram {
public:
    static constexpr std::array<double, 14> Bounds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                      0.1,    0.25,  0.5,    1,     2.5,  5,     10};
    void Observe(std::chrono::nanoseconds took);
    // The cumulative count of each bucket, +Inf last, and the sum in seconds.
    std::array<std::uint64_t, Bounds.size() + 1> Cumulative() const;
    double SumSeconds() const { return double(sumNs_.load(std::memory_order_relaxed)) / 1e9; }

private:
    std::array<std::atomic<std::uint64_t>, Bounds.size() + 1> buckets_{};
    std::atomic<std::uint64_t> sumNs_{0};
};

class ClubMetrics {
public:
    // The process's one set: every part of the club counts into it.
    static ClubMetrics &Get();

    // Each operation's on a cache line of its own: requests of different kinds at once do not
    // take the line from each other.
    struct alignas(64) PerOperation {
        MetricCounter Requests;
        MetricHistogram Latency;
    };
    std::array<PerOperation, std::size_t(Operation::Count)> Operations;
    std::array<MetricCounter, std::size_t(ErrorKind::Count)> Errors;

    // The line of whole requests waiting for a place (RequestWorkers).
    MetricGauge RequestsWaiting;
    // The database connections: how many, how many requests wait for one now, and each wait.
    MetricGauge PoolConnections;
    MetricGauge PoolWaiting;
    MetricHistogram PoolWait;
    // The password hashing threads' queue: how many wait now, each wait, and each hash or check.
    MetricGauge HashThreads;
    MetricGauge HashQueue;
    MetricHistogram HashWait;
    MetricHistogram HashWork;

    std::array<MetricCounter, std::size_t(SignInRefusal::Count)> SignInRefusals;
    MetricCounter SignInWaits; // checks held a second: a nick guessed at from many addresses
    MetricCounter RegistrationRefusals;
    MetricCounter FtpLoginsAccepted, FtpLoginsRefused;
    MetricCounter PhotoUploadsAccepted, PhotoUploadsRefused;

    // The database: reachable at the last check (the health check's or a scrape's), and the
    // requests it failed.
    MetricGauge DatabaseUp;
    MetricCounter DatabaseFailures;
    void SetDatabaseEngine(std::string engine);

    std::string Render() const;

private:
    ClubMetrics();
    mutable std::mutex engineMutex_;
    std::string engine_;
    double startTime_ = 0;
};

// The request this thread works on, from the head read to the answer: its id (for the log and
// X-Request-Id), what it asks for, and whether its answer is an error of some kind.
namespace request_trace {
void Begin(const std::string &path);
void SetOperation(Operation operation);
// The first kind noted is the one counted.
void NoteError(ErrorKind kind);
// Counts the request and its time; returns its id. A request that never began (refused before
// its head was whole) gets an id here.
std::string End();
} // namespace request_trace

// The separate listener that serves /metrics (cpp-httplib, plain http, two threads: a scraper
// asks every few seconds). `render` makes the page.
class MetricsServer {
public:
    explicit MetricsServer(std::function<std::string()> render);
    ~MetricsServer();
    bool Bind(const std::string &host, int port);
    int Port() const { return port_; }
    void Start(); // serves on a thread of its own
    void Stop();

private:
    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    int port_ = -1;
};

} // namespace vexil::club
