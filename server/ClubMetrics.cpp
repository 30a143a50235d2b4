// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ClubMetrics.h"

#include "server/ClubLog.h"
#include "server/ClubWire.h"

#include <httplib.h>

#include <charconv>

namespace vexil::club {

namespace {

// Indexed by the numeric value of Operation, so the words must stand in the enum's own order:
// OperationName casts to an index, and Render uses one index for both the counter and its name.
// The words are published as label values, so changing one ends its old series and starts a new
// one wherever the page is collected.
constexpr const char *OperationNames[] = {
    "sign_in", "member_count", "read_balance", "add_to_balance", "read_profile", "save_profile", "write_game",
    "read_game", "club_top", "rating_place", "register", "account_other",
    "table_count", "post_record", "own_records", "top_records", "records_other",
    "count_start", "like", "rounds", "read_stats",
    "health", "info_page", "photo", "offer_picture", "offer_page", "web_page", "download", "ftp_login",
    "photo_intake", "other"};
// Catches a name too few or too many at compile time, but not two names swapped: the order has to
// be kept by hand.
static_assert(std::size(OperationNames) == std::size_t(Operation::Count));

// In the order of ErrorKind. NoteError stores the kind as a number and End uses that number as the
// index into Errors, which Render pairs with these names.
constexpr const char *ErrorKindNames[] = {"bad_input", "database", "too_large", "not_found", "forbidden",
                                          "bad_request", "internal", "unavailable"};
static_assert(std::size(ErrorKindNames) == std::size_t(ErrorKind::Count));

constexpr const char *SignInRefusalNames[] = {"wrong_credentials", "too_many_failures"};
static_assert(std::size(SignInRefusalNames) == std::size_t(SignInRefusal::Count));

// The bounds in whole nanoseconds, for the comparisons of Observe.
constexpr auto BoundsNs = [] {
    std::array<std::int64_t, MetricHistogram::Bounds.size()> ns{};
    // The cast cuts off the fraction, so half a nanosecond is added first to round to the nearest:
    // a product that lands at 4999999.9999 becomes 5000000, not 4999999.
    for (std::size_t i = 0; i < ns.size(); ++i)
        ns[i] = std::int64_t(MetricHistogram::Bounds[i] * 1e9 + 0.5);
    return ns;
}();

// The shortest text that reads back as the same number.
std::string Number(double value)
{
    // The shortest form of a double takes at most 24 characters, so 32 is enough. to_chars uses a
    // decimal point whatever the locale and writes no closing zero, so the string is built from
    // the range up to `end`.
    char text[32];
    const auto [end, failed] = std::to_chars(text, text + sizeof text, value);
    return failed == std::errc() ? std::string(text, end) : std::string("NaN");
}

// The text format's families, written one after the other.
class Page {
public:
    // Call it once for each name, directly before that family's samples, since the format keeps a
    // family's lines together. The help text goes out as it stands, so it must hold no line break
    // or backslash.
    void Family(const char *name, const char *type, const char *help)
    {
        out_ += "# HELP ";
        out_ += name;
        out_ += ' ';
        out_ += help;
        out_ += "\n# TYPE ";
        out_ += name;
        out_ += ' ';
        out_ += type;
        out_ += '\n';
    }
    // `labels` is empty or `name="value"` pairs joined by commas (our own fixed words: nothing
    // in them needs escaping).
    void Sample(const std::string &name, const std::string &labels, const std::string &value)
    {
        out_ += name;
        if (!labels.empty())
            out_ += '{' + labels + '}';
        out_ += ' ';
        out_ += value;
        out_ += '\n';
    }
    // The whole-number overloads write counts digit for digit instead of through a double. A plain
    // int fits this one and the signed one equally well and does not compile; such a caller has to
    // cast.
    void Sample(const std::string &name, const std::string &labels, std::uint64_t value)
    {
        Sample(name, labels, std::to_string(value));
    }
    void Sample(const std::string &name, const std::string &labels, std::int64_t value)
    {
        Sample(name, labels, std::to_string(value));
    }
    // Writes the buckets, the sum and the count under the name of a family already opened with
    // Family. `name` is the bare family name, and the suffixes are added here.
    void Histogram(const std::string &name, const std::string &labels, const MetricHistogram &h)
    {
        // Taken once, so that the "+Inf" bucket and `_count` agree even while other threads
        // observe. The sum is read later on its own and may already include a newer observation.
        const auto counts = h.Cumulative();
        // The bucket's own label follows the caller's: `operation="like"` becomes
        // `operation="like",le="..."`, while an empty set gets no stray comma.
        const std::string prefix = labels.empty() ? std::string() : labels + ",";
        for (std::size_t i = 0; i < MetricHistogram::Bounds.size(); ++i)
            Sample(name + "_bucket", prefix + "le=\"" + Number(MetricHistogram::Bounds[i]) + "\"", counts[i]);
        Sample(name + "_bucket", prefix + "le=\"+Inf\"", counts.back());
        Sample(name + "_sum", labels, Number(h.SumSeconds()));
        Sample(name + "_count", labels, counts.back());
    }
    // A family of one sample without labels, and one of a single histogram.
    template <typename Value>
    void Single(const char *name, const char *type, const char *help, Value value)
    {
        // The type of `value` picks the Sample overload: text for a number already formatted,
        // signed or unsigned for a count.
        Family(name, type, help);
        Sample(name, "", value);
    }
    void SingleHistogram(const char *name, const char *help, const MetricHistogram &h)
    {
        Family(name, "histogram", help);
        Histogram(name, "", h);
    }
    // Gives the text away, so it has to be the last call on a page.
    std::string Take() { return std::move(out_); }

private:
    std::string out_;
};

// Puts the value between quotes unchanged, so it must hold no quote, backslash or line break.
std::string Label(const char *name, const char *value)
{
    return std::string(name) + "=\"" + value + "\"";
}

} // namespace

const char *OperationName(Operation operation)
{
    return OperationNames[std::size_t(operation)];
}

const char *ErrorKindName(ErrorKind kind)
{
    return ErrorKindNames[std::size_t(kind)];
}

// Goes by which fields are present, and the first match decides: a records request with both
// `score` and `gid` counts as PostRecord, because `score` is asked for first. Reordering the tests
// changes what is counted.
Operation ScriptOperation(ClubRules::Script script, const WireFields &f)
{
    switch (script) {
    case ClubRules::Script::Account:
        switch (ClubRules::AccountOperationOf(f)) {
        case ClubRules::AccountOperation::SignIn: return Operation::SignIn;
        case ClubRules::AccountOperation::MemberCount: return Operation::MemberCount;
        case ClubRules::AccountOperation::ReadBalance: return Operation::ReadBalance;
        case ClubRules::AccountOperation::AddToBalance: return Operation::AddToBalance;
        case ClubRules::AccountOperation::ReadProfile: return Operation::ReadProfile;
        case ClubRules::AccountOperation::SaveProfile: return Operation::SaveProfile;
        case ClubRules::AccountOperation::WriteGame: return Operation::WriteGame;
        case ClubRules::AccountOperation::ReadGame: return Operation::ReadGame;
        case ClubRules::AccountOperation::ClubTop: return Operation::ClubTop;
        case ClubRules::AccountOperation::RatingPlace: return Operation::RatingPlace;
        case ClubRules::AccountOperation::Register: return Operation::Register;
        // Listed by name rather than as a default, so that a compiler that checks switches can
        // point out an operation added to the enum and not handled here.
        case ClubRules::AccountOperation::Unknown: break;
        }
        return Operation::AccountOther;
    case ClubRules::Script::Records:
        // In the order the records script tells them apart.
        if (f.Has("rgid"))
            return Operation::TableCount;
        if (f.Has("score"))
            return Operation::PostRecord;
        if (f.Has("gid"))
            return f.Has("nick") ? Operation::OwnRecords : Operation::TopRecords;
        return Operation::RecordsOther;
    case ClubRules::Script::Statistics:
        if (f.Has("stat1"))
            return Operation::CountStart;
        if (f.Has("stat3"))
            return Operation::Like;
        if (f.Has("R1"))
            return Operation::Rounds;
        return Operation::ReadStats;
    }
    return Operation::Other;
}

// Gives a request its first operation from the path alone, before its fields are known; Begin
// calls it. Paths that match nothing count as Other.
Operation PathOperation(const std::string &path)
{
    // rfind from position 0 looks at the start only and does not search the whole path. The
    // prefixes end in a slash, so "/photos/7.jpg" is a Photo while "/photos" is Other.
    const auto starts = [&](const char *prefix) { return path.rfind(prefix, 0) == 0; };
    if (path == "/account")
        return Operation::AccountOther; // refined once its fields are read
    if (path == "/records")
        return Operation::RecordsOther;
    if (path == "/stats")
        return Operation::ReadStats;
    if (path == "/healthz")
        return Operation::Health;
    if (path == "/info.txt")
        return Operation::InfoPage;
    // Compared whole: as a prefix, "/" would match every path below it.
    if (path == "/")
        return Operation::WebPage;
    if (path == "/club-internal/ftp-login")
        return Operation::FtpLogin;
    if (path == "/club-internal/photo")
        return Operation::PhotoIntake;
    if (starts("/photos/"))
        return Operation::Photo;
    if (starts("/adv/"))
        return Operation::OfferPicture;
    if (starts("/offers/"))
        return Operation::OfferPage;
    if (starts("/files/"))
        return Operation::Download;
    return Operation::Other;
}

// Counts one duration in exactly one bucket; Cumulative adds them up later. That keeps the work
// for a request down to two atomic additions, with no lock.
void MetricHistogram::Observe(std::chrono::nanoseconds took)
{
    // A negative duration counts as zero; cast to unsigned for the sum, it would otherwise become
    // a huge number.
    const std::int64_t ns = std::max<std::int64_t>(0, took.count());
    std::size_t bucket = 0;
    // The comparison is strict, so a duration equal to a bound falls in that bound's bucket, as
    // "le" (less or equal) demands. One above all bounds leaves the loop at Bounds.size(), the
    // "+Inf" bucket.
    while (bucket < BoundsNs.size() && ns > BoundsNs[bucket])
        ++bucket;
    buckets_[bucket].fetch_add(1, std::memory_order_relaxed);
    // Added separately from the bucket and without ordering between the two, so a reader in
    // between can see one and not yet the other.
    sumNs_.fetch_add(std::uint64_t(ns), std::memory_order_relaxed);
}

// Turns the separate buckets into running totals: 2, 0, 3 gives 2, 2, 5. The last entry is
// therefore the number of all observations read.
std::array<std::uint64_t, MetricHistogram::Bounds.size() + 1> MetricHistogram::Cumulative() const
{
    std::array<std::uint64_t, Bounds.size() + 1> counts{};
    std::uint64_t sofar = 0;
    for (std::size_t i = 0; i < counts.size(); ++i)
        counts[i] = sofar += buckets_[i].load(std::memory_order_relaxed);
    return counts;
}

ClubMetrics::ClubMetrics()
    : startTime_(std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count())
{
    // The database counts as up until a check reports otherwise.
    DatabaseUp.Set(1);
}

// The first caller creates the object, and the language makes other threads wait until it is
// built. It is never deleted, so threads still running while the process exits can go on counting.
ClubMetrics &ClubMetrics::Get()
{
    static ClubMetrics *metrics = new ClubMetrics; // counted into until the very end
    return *metrics;
}

// A string cannot be replaced atomically, so this and Render share engineMutex_.
void ClubMetrics::SetDatabaseEngine(std::string engine)
{
    std::lock_guard<std::mutex> lock(engineMutex_);
    engine_ = std::move(engine);
}

// Reads the counters one after another while requests go on, so a page is not a picture of a
// single moment: two related families can differ by the requests that ended in between.
std::string ClubMetrics::Render() const
{
    Page page;
    page.Single("vexil_club_start_time_seconds", "gauge",
                "When this club process started, in seconds since 1970.", Number(startTime_));

    page.Family("vexil_club_requests_total", "counter", "Requests answered, by operation.");
    for (std::size_t i = 0; i < Operations.size(); ++i)
        page.Sample("vexil_club_requests_total", Label("operation", OperationNames[i]), Operations[i].Requests.Value());
    page.Family("vexil_club_request_duration_seconds", "histogram",
                "Time from a request's head to its answer, by operation.");
    for (std::size_t i = 0; i < Operations.size(); ++i)
        page.Histogram("vexil_club_request_duration_seconds", Label("operation", OperationNames[i]),
                       Operations[i].Latency);

    page.Family("vexil_club_error_answers_total", "counter", "Answers that were not what was asked for, by kind.");
    for (std::size_t i = 0; i < Errors.size(); ++i)
        page.Sample("vexil_club_error_answers_total", Label("kind", ErrorKindNames[i]), Errors[i].Value());

    page.Single("vexil_club_requests_waiting", "gauge",
                "Whole requests waiting in line for a place to be worked on.", RequestsWaiting.Value());

    page.Single("vexil_club_db_pool_connections", "gauge",
                "Database connections the request threads share.", PoolConnections.Value());
    page.Single("vexil_club_db_pool_waiting", "gauge",
                "Requests waiting for a database connection now.", PoolWaiting.Value());
    page.SingleHistogram("vexil_club_db_pool_wait_seconds",
                         "Waits for a database connection (only those that had to wait).", PoolWait);

    page.Single("vexil_club_password_hash_threads", "gauge",
                "Threads that hash and check passwords.", HashThreads.Value());
    page.Single("vexil_club_password_hash_queue", "gauge",
                "Password hashes and checks waiting for a thread now.", HashQueue.Value());
    page.SingleHistogram("vexil_club_password_hash_wait_seconds",
                         "Time a password hash or check waited in the queue.", HashWait);
    page.SingleHistogram("vexil_club_password_hash_duration_seconds", "Time a password hash or check took.", HashWork);

    page.Family("vexil_club_sign_in_refusals_total", "counter",
                "Sign-ins refused: a wrong nick or password, or too many failures a minute.");
    for (std::size_t i = 0; i < SignInRefusals.size(); ++i)
        page.Sample("vexil_club_sign_in_refusals_total", Label("reason", SignInRefusalNames[i]),
                    SignInRefusals[i].Value());
    page.Single("vexil_club_sign_in_waits_total", "counter",
                "Password checks held a second because their nick was guessed at from many addresses.",
                SignInWaits.Value());
    page.Single("vexil_club_registration_refusals_total", "counter",
                "Registrations refused because their address registered its most members this hour.",
                RegistrationRefusals.Value());

    page.Family("vexil_club_ftp_logins_total", "counter", "Logins to the photo upload, by result.");
    page.Sample("vexil_club_ftp_logins_total", Label("result", "accepted"), FtpLoginsAccepted.Value());
    page.Sample("vexil_club_ftp_logins_total", Label("result", "refused"), FtpLoginsRefused.Value());
    page.Family("vexil_club_photo_uploads_total", "counter", "Photos uploaded over FTP, by result.");
    page.Sample("vexil_club_photo_uploads_total", Label("result", "accepted"), PhotoUploadsAccepted.Value());
    page.Sample("vexil_club_photo_uploads_total", Label("result", "refused"), PhotoUploadsRefused.Value());

    page.Single("vexil_club_database_up", "gauge",
                "1 when the database answered the last check, else 0.", DatabaseUp.Value());
    page.Single("vexil_club_database_failures_total", "counter",
                "Requests the database failed.", DatabaseFailures.Value());
    std::string engine;
    {
        // Copied under the lock and written afterwards, so SetDatabaseEngine waits only for the
        // copy.
        std::lock_guard<std::mutex> lock(engineMutex_);
        engine = engine_;
    }
    // Until an engine is set the whole family is left out, rather than shown with an empty label.
    if (!engine.empty()) {
        page.Family("vexil_club_database_info", "gauge", "The database engine the club runs on.");
        // The information is in the label; the value is a constant 1. The cast picks one of
        // Sample's two whole-number overloads.
        page.Sample("vexil_club_database_info", Label("engine", engine.c_str()), std::int64_t(1));
    }
    return page.Take();
}

namespace request_trace {
namespace {
// What is known of the request in hand. Error is -1 while none is noted, else the number of an
// ErrorKind.
struct Trace {
    bool Begun = false;
    Operation Op = Operation::Other;
    int Error = -1;
    std::chrono::steady_clock::time_point Start;
};
// One for each thread, so no lock is needed; in return Begin, SetOperation, NoteError and End for
// a request must all run on the same thread.
thread_local Trace trace;
} // namespace

// Replaces the whole trace, so nothing of an earlier request on this thread carries over, and
// gives the thread a new id for its log lines. The steady clock keeps a change of the system time
// out of the latency.
void Begin(const std::string &path)
{
    trace = Trace{true, PathOperation(path), -1, std::chrono::steady_clock::now()};
    SetCurrentRequestId(NewRequestId());
}

// The last call wins, unlike NoteError: a later, better-informed caller may refine what the path
// suggested.
void SetOperation(Operation operation)
{
    trace.Op = operation;
}

// Only the first error is kept, so a request adds at most one to Errors: a Database error followed
// by Internal counts as Database.
void NoteError(ErrorKind kind)
{
    if (trace.Error < 0)
        trace.Error = int(kind);
}

// Counts the finished request, clears the thread's state and returns the id for the answer to
// carry.
std::string End()
{
    ClubMetrics &m = ClubMetrics::Get();
    auto &operation = m.Operations[std::size_t(trace.Op)];
    operation.Requests.Add();
    // Without a Begin there is no start to measure from: the request is counted but not timed, so
    // an operation's request count can exceed its histogram's count.
    if (trace.Begun)
        operation.Latency.Observe(std::chrono::steady_clock::now() - trace.Start);
    if (trace.Error >= 0)
        m.Errors[std::size_t(trace.Error)].Add();
    // A copy, because the thread's id is cleared below. A request that never began gets a fresh id
    // here, so the result is never empty.
    std::string id = CurrentRequestId();
    if (id.empty())
        id = NewRequestId();
    trace = Trace{};
    // Otherwise later log lines of this thread would carry the id of a request already answered.
    SetCurrentRequestId({});
    return id;
}
} // namespace request_trace

MetricsServer::MetricsServer(std::function<std::string()> render) : http_(std::make_unique<httplib::Server>())
{
    // The server takes ownership of the queue it is handed. With just two threads, the short
    // timeouts below matter: they free a thread from a client that sends or takes nothing.
    http_->new_task_queue = [] { return new httplib::ThreadPool(2); };
    http_->set_read_timeout(5, 0);
    http_->set_write_timeout(5, 0);
    http_->set_keep_alive_timeout(5);
    // `render` runs on the server's threads at each request for the page, possibly on both at
    // once, so it must be callable from several threads together.
    http_->Get("/metrics", [render = std::move(render)](const httplib::Request &, httplib::Response &res) {
        res.set_header("Cache-Control", "no-store");
        res.set_content(render(), "text/plain; version=0.0.4; charset=utf-8");
    });
    // Only the page above: everything else is refused with an empty answer.
    http_->set_error_handler([](const httplib::Request &, httplib::Response &res) {
        res.set_content("", "text/plain");
    });
}

// A std::thread destroyed while still joinable ends the process, and the thread uses http_, so it
// has to be joined before the members go.
MetricsServer::~MetricsServer()
{
    Stop();
}

// Call before Start. Port 0 lets the system choose a free port, which port_ then holds; a failure
// leaves port_ negative and returns false.
bool MetricsServer::Bind(const std::string &host, int port)
{
    if (port == 0)
        port_ = http_->bind_to_any_port(host);
    else
        port_ = http_->bind_to_port(host, port) ? port : -1;
    return port_ > 0;
}

// Needs a successful Bind, and no thread already running: assigning over a joinable std::thread
// ends the process. listen_after_bind blocks while the server runs, hence a thread of its own.
void MetricsServer::Start()
{
    thread_ = std::thread([this] { http_->listen_after_bind(); });
}

void MetricsServer::Stop()
{
    // Returns at once when Start was never called or the thread is already joined, so the
    // destructor can call Stop again after an explicit one.
    if (!thread_.joinable())
        return;
    // Must come before the join: the thread sits in listen_after_bind until the server is told to
    // stop.
    http_->stop();
    thread_.join();
}

} // namespace vexil::club
