// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ClubRules.h"

#include "server/ClubLog.h"
#include "server/ClubMetrics.h"
#include "server/HashScratch.h"
#include "server/RequestWorkers.h"

#include "core/AnsiText.h"
#include "core/ClubTables.h"
#include "core/Countries.h"
#include "core/Passport.h"

#include <sodium.h>

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <limits>
#include <mutex>
#include <thread>

namespace vexil::club {

namespace {

constexpr long long MinuteMs = 60 * 1000;
// Attempts at one nick from everywhere, in times the per-address limit, before each waits.
constexpr long long NickAttemptsBeforeWaiting = 10;
constexpr int ClubTopSize = 10;
constexpr int OwnRecordsShown = 5;
constexpr int TableSize = 10;
constexpr long long WorldTopTable = WorldTopTableId;
constexpr long long MobileTable = MobileTopTableId;
constexpr long long RatedTable = RatedTopTableId;
constexpr long long ChatTable = ChatTableId;
constexpr int ChatTextMaxLength = 80;
constexpr int ShortTextMaxLength = 20;  // registration date, reserved fields, version, game text
constexpr int StampMaxLength = 40;      // a chat message's time stamp
constexpr int MaxPuzzle = 100;          // puzzles of a cycle, and the best score
// How long an answer every game asks for is kept (see SharedAnswers).
constexpr long long SharedAnswerLifeMs = 1000;

// The game's profile editor limits, in the answer's order (the web site before Skype).
constexpr int ProfileLimits[ProfileFieldCount] = {20, 20, 50, 20, 50, 50, 50, 50, 50, 50, 60, 50, 50, 50};
// The keys of a profile save, in the same order (the first name goes as "namei").
const char *const ProfileKeys[ProfileFieldCount] = {"namei", "name2", "about", "telephone", "emailo", "website",
    "skype", "ok", "vk", "telegram", "facebook", "twitter", "instagramm", "youtube"};

Reply Error()
{
    return {QString::fromLatin1(ErrorAnswer), {}};
}

Reply Text(const QString &text)
{
    return {text, {}};
}

QString Q(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

std::string U(const QString &text)
{
    return text.toStdString();
}

QString Token(const std::string &utf8)
{
    return AnswerToken(Q(utf8));
}

QString Int32Text(long long value)
{
    const long long limit = std::numeric_limits<qint32>::max();
    return QString::number(std::clamp(value, -limit, limit));
}

std::string Hex(const unsigned char *bytes, std::size_t size)
{
    std::string out(size * 2, '0');
    sodium_bin2hex(out.data(), out.size() + 1, bytes, size);
    return out;
}

std::string TokenHash(const std::string &token)
{
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char *>(token.data()), token.size(),
                       nullptr, 0);
    return Hex(digest, sizeof digest);
}

bool IsAccountText(const QString &text, AccountField field)
{
    return ValidateAccountText(text, field) == 3 || (field == AccountField::City && ValidateAccountText(text, field) == 2);
}

bool IsPassportText(const QString &text, PassportField field)
{
    return CheckPassportText(text, field) != PassportTextUnusable;
}

// A short free text of the game (a date, a reserved field): a token, at most `limit` characters.
std::optional<QString> ShortToken(const std::optional<QString> &text, int limit)
{
    if (!text || text->size() > limit)
        return std::nullopt;
    return AnswerToken(*text);
}

std::optional<TCountryCode> CountryCode(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return ParseCountryCode(text->toLatin1());
}

// Every password hash or check takes 64 MiB and a core for a few hundredths of a second or more.
// They run on threads of their own, one per core, first come first served: a burst of sign-ins
// queues here instead of taking all the memory at once (256 players signing in together asked
// for 16 GiB). Each thread keeps its 64 MiB from one hash to the next while it is busy
// (HashScratch). Meanwhile the request steps out of the club's line of requests
// (RequestWorkers).
class Hashers {
public:
    static int Run(std::function<int()> job)
    {
        ClubStore::RequestScope::Pause(); // no database connection is held while the queue moves
        RequestWorkers::StepAside aside;  // nor a place: the next request goes on meanwhile
        ClubMetrics &metrics = ClubMetrics::Get();
        const auto queued = std::chrono::steady_clock::now();
        std::packaged_task<int()> task([&metrics, queued, job = std::move(job)] {
            const auto started = std::chrono::steady_clock::now();
            metrics.HashQueue.Add(-1);
            metrics.HashWait.Observe(started - queued);
            const int result = job();
            metrics.HashWork.Observe(std::chrono::steady_clock::now() - started);
            return result;
        });
        metrics.HashQueue.Add(1);
        std::future<int> done = task.get_future();
        Instance().Push(std::move(task));
        return done.get();
    }
    // Started with the club, not by its first sign-in.
    static void Start() { Instance(); }

private:
    Hashers()
    {
        const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 64u);
        ClubMetrics::Get().HashThreads.Set(count);
        for (unsigned i = 0; i < count; ++i)
            std::thread([this] { Work(); }).detach();
    }
    static Hashers &Instance()
    {
        static Hashers *instance = new Hashers; // its threads wait for work until the program ends
        return *instance;
    }
    void Push(std::packaged_task<int()> task)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_.push_back(std::move(task));
        }
        wake_.notify_one();
    }
    void Work()
    {
        HashScratch::ServeThisThread();
        for (;;) {
            std::packaged_task<int()> task;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // A thread idle for a while lets its hashing memory go.
                while (!wake_.wait_for(lock, IdleBeforeRelease, [this] { return !jobs_.empty(); })) {
                    lock.unlock();
                    HashScratch::Release();
                    lock.lock();
                }
                task = std::move(jobs_.front());
                jobs_.pop_front();
            }
            task();
        }
    }

    static constexpr std::chrono::seconds IdleBeforeRelease{10};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<int()>> jobs_;
};

bool IsSex(const std::optional<QString> &text)
{
    return text && (*text == u"M" || *text == u"W");
}

} // namespace

ClubRules::ClubRules(ClubStore &store, RulesOptions options)
    : store_(store), options_(options), answers_(SharedAnswerLifeMs), moderation_(store)
{
    randombytes_buf(cacheKey_, sizeof cacheKey_);
    Hashers::Start();
}

const std::string &ClubRules::DecoyHash()
{
    // Made at the first sign-in for no member, not at every start of the club or its admin tool.
    std::call_once(decoyMade_, [this] {
        unsigned char secret[32];
        randombytes_buf(secret, sizeof secret);
        decoyHash_ =
            HashPassword(QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(secret), sizeof secret).toHex()));
    });
    return decoyHash_;
}

std::string ClubRules::NickKey(const QString &nick)
{
    return U(nick.toLower());
}

long long ClubRules::RatedBonus(long long place)
{
    return place == 1 ? 25 : place <= 10 ? 10 : 0;
}

std::string ClubRules::PhotoFileName(const std::string &nickKey)
{
    return Q(nickKey).toUtf8().toHex().toStdString() + ".jpg";
}

std::string ClubRules::HashPassword(const QString &pw)
{
    const QByteArray bytes = pw.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (Hashers::Run([&] {
            return crypto_pwhash_str(hash, bytes.constData(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                     crypto_pwhash_MEMLIMIT_INTERACTIVE);
        }) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return hash;
}

std::string ClubRules::KeyedPassword(const QString &pw) const
{
    const QByteArray bytes = pw.toUtf8();
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char *>(bytes.constData()),
                       bytes.size(), cacheKey_, sizeof cacheKey_);
    return Hex(digest, sizeof digest);
}

bool ClubRules::KnownPassword(const Member &member, const std::string &keyed)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto known = verified_.find(member.NickKey);
    return known != verified_.end() && known->second.first == member.PwHash && known->second.second == keyed;
}

bool ClubRules::VerifyPassword(const Member &member, const QString &pw, const std::string &keyed)
{
    const QByteArray bytes = pw.toUtf8();
    // Checked meanwhile by another request of the same member, perhaps.
    if (KnownPassword(member, keyed))
        return true;
    if (Hashers::Run([&] { return crypto_pwhash_str_verify(member.PwHash.c_str(), bytes.constData(), bytes.size()); })
        != 0)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (verified_.size() > 100000)
        verified_.clear();
    verified_[member.NickKey] = {member.PwHash, keyed};
    return true;
}

bool ClubRules::OwnSession(const RequestContext &c, const QString &nick)
{
    const std::optional<std::string> self = SessionMember(c);
    return self && *self == NickKey(nick);
}

std::optional<Member> ClubRules::Authenticate(const QString &nick, const QString &pw, const std::string &address,
                                              long long now, std::optional<GameRecord> *game, bool ownSession)
{
    const std::string key = NickKey(nick);
    const std::string pairKey = "p:" + key + "|" + address, addressKey = "a:" + address, nickKey = "n:" + key;
    const long long since = now - MinuteMs;
    const long long limit = options_.SignInFailuresPerMinute;
    ClubStore::SignInCheck check = store_.CheckSignIn(key, pairKey, addressKey, since, game ? GameKey : "");
    if (game)
        *game = std::move(check.Game);
    // Refusals are counted and logged with the address, never the nick: a nick field sometimes
    // holds a password typed in the wrong box.
    const auto refuse = [&](SignInRefusal reason) {
        ClubMetrics::Get().SignInRefusals[std::size_t(reason)].Add();
        LogEvent("sign_in_refused",
                 {{"reason", reason == SignInRefusal::TooManyFailures ? "too_many_failures" : "wrong_credentials"},
                  {"address", address}},
                 LogLevel::Notice);
        return std::nullopt;
    };
    if (!ownSession && check.RecentFailures >= limit)
        return refuse(SignInRefusal::TooManyFailures);
    const bool wellFormed = IsAccountText(nick, AccountField::Nick) && IsAccountText(pw, AccountField::Password);
    // A member signing in again with the very password this process has checked for him: no
    // guess, so no attempt is noted and forgotten (two writes, each waiting for the disk) and no
    // slow check runs.
    const std::string keyed = wellFormed ? KeyedPassword(pw) : std::string();
    if (wellFormed && check.Found && KnownPassword(*check.Found, keyed))
        return std::move(check.Found);
    const std::vector<std::string> keys = {pairKey, addressKey, nickKey};
    if (!ownSession) {
        // The attempt counts before the slow check: guesses sent all at once are held to the
        // limit like guesses sent one by one, in every process of the club.
        const std::vector<long long> attempts = store_.NoteAttempt(keys, now, since); // pair, address, nick
        if (attempts[0] > limit || attempts[1] > limit)
            return refuse(SignInRefusal::TooManyFailures);
        if (attempts[2] > NickAttemptsBeforeWaiting * limit) {
            // A nick guessed at from many addresses: each check waits, the member still gets in.
            ClubMetrics::Get().SignInWaits.Add();
            ClubStore::RequestScope::Pause();
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
    }
    std::optional<Member> member;
    if (wellFormed)
        member = std::move(check.Found);
    if (wellFormed && !member) {
        const QByteArray bytes = pw.toUtf8();
        const std::string &decoy = DecoyHash();
        Hashers::Run([&] { return crypto_pwhash_str_verify(decoy.c_str(), bytes.constData(), bytes.size()); });
    }
    if (!member || !VerifyPassword(*member, pw, keyed))
        return refuse(SignInRefusal::WrongCredentials);
    if (!ownSession)
        store_.ForgetSignInAttempt(keys, now); // only failures count
    return member;
}

std::optional<std::string> ClubRules::CheckLogin(const QString &nick, const QString &pw, const std::string &address,
                                                 long long now)
{
    if (moderation_.Banned(address, now))
        return std::nullopt;
    const std::optional<Member> member = Authenticate(nick, pw, address, now);
    if (!member)
        return std::nullopt;
    return member->NickKey;
}

namespace {
thread_local std::string usedSessionToken; // of the request this thread works on
}

std::string ClubRules::SessionCookie(const std::string &token) const
{
    return std::string(SessionCookieName) + "=" + token + "; Path=/; HttpOnly; SameSite=Strict; Max-Age="
         + std::to_string(options_.SessionLifetimeMs / 1000) + (options_.SecureCookie ? "; Secure" : "");
}

std::string ClubRules::TakeRenewedCookie()
{
    std::string token;
    token.swap(usedSessionToken);
    return token.empty() ? std::string() : SessionCookie(token);
}

std::optional<std::string> ClubRules::SessionMember(const RequestContext &c)
{
    if (c.SessionToken.empty() || c.SessionToken.size() > 128)
        return std::nullopt;
    std::optional<std::string> member =
        store_.SessionMember(TokenHash(c.SessionToken), c.Now, c.Now + options_.SessionLifetimeMs);
    if (member)
        usedSessionToken = c.SessionToken;
    return member;
}

QString ClubRules::FailureAnswer(Script script, const WireFields &f)
{
    switch (script) {
    case Script::Account:
        switch (AccountOperationOf(f)) {
        case AccountOperation::SignIn:
        case AccountOperation::ReadBalance:
        case AccountOperation::ReadProfile:
            return QStringLiteral("no");
        case AccountOperation::ReadGame:
            return QStringLiteral("$no$"); // no number where the game wants one
        default:
            break;
        }
        break;
    case Script::Records:
        // A table read whose first place is no number fails; an answer without "$" would read as
        // an empty table.
        if (!f.Has("rgid") && !f.Has("score") && f.Has("gid"))
            return QStringLiteral("$no*");
        break;
    case Script::Statistics:
        // Without "$" the counters would read as zeros.
        if (!f.Has("stat1") && !f.Has("stat3") && !f.Has("R1"))
            return QStringLiteral("$no*");
        break;
    }
    return QString::fromLatin1(ErrorAnswer);
}

bool ClubRules::AcceptGameWrite(const GameRecord &stored, const GameRecord &next, RatedCycle &cycle, long long now,
                                long long minCycleMs)
{
    constexpr long long CheckpointEvery = 5;
    // The game works with the rating as the club last answered it, to four decimals.
    const double shown = PlainDecimal(stored.Rating).toDouble();
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 0.0002; };
    const bool progressCleared = next.KonL == 0 && next.Score == 0;
    if (next.Kon == stored.Kon + 1) {
        // A new cycle: only when none was saved half-way, with the rating's start update.
        const double n = double(next.Kon), m = n - 1;
        if (stored.KonL != 0 || !progressCleared || next.Sessions != stored.Sessions || next.Best != stored.Best
            || !near(next.Rating, m * (shown - m) / n + n))
            return false;
        cycle.Kon = next.Kon;
        cycle.Started = now;
        cycle.KonL = 0;
        cycle.Score = 0;
        return true;
    }
    if (next.Kon != stored.Kon)
        return false;
    if (next.Sessions == stored.Sessions + 1) {
        // The end of the cycle under way, after its last checkpoint and no sooner than a person
        // plays it; the score follows from the rating's end update.
        const double n = double(next.Kon);
        if (n <= 0 || cycle.Kon != next.Kon || !progressCleared || now - cycle.Started < minCycleMs)
            return false;
        const double exact = n * (next.Rating - shown);
        const long long score = std::llround(exact);
        if (std::fabs(exact - double(score)) > 0.01 || score < 0 || score > MaxPuzzle)
            return false;
        const bool afterLastCheckpoint = cycle.KonL < 0 // progress unknown (a cycle older than these rules)
            || (cycle.KonL == MaxPuzzle - CheckpointEvery && score >= cycle.Score && score <= cycle.Score + CheckpointEvery);
        if (!afterLastCheckpoint || next.Best != std::max(stored.Best, score))
            return false;
        cycle.Kon = 0;
        cycle.KonL = -1;
        cycle.Score = 0;
        cycle.PostScore = score;
        return true;
    }
    if (next.Sessions != stored.Sessions || next.Best != stored.Best || !near(next.Rating, shown))
        return false;
    if (progressCleared)
        return true; // the cycle taken up again: the game keeps its progress while it runs
    // A checkpoint of the cycle under way: the next fifth puzzle, at most five points more.
    if (cycle.Kon != next.Kon || next.KonL % CheckpointEvery != 0 || next.KonL >= MaxPuzzle)
        return false;
    const bool inOrder = cycle.KonL < 0 ? next.Score <= next.KonL
                                        : next.KonL == cycle.KonL + CheckpointEvery && next.Score >= cycle.Score
                                              && next.Score <= cycle.Score + CheckpointEvery;
    if (!inOrder)
        return false;
    cycle.KonL = next.KonL;
    cycle.Score = next.Score;
    return true;
}

// Account script ------------------------------------------------------------------------------

ClubRules::AccountOperation ClubRules::AccountOperationOf(const WireFields &f)
{
    const auto game = [](const char *key) { return std::string(GameKey) + key; };
    if (f.Has("label0"))
        return AccountOperation::SignIn;
    if (f.Has("label1"))
        return AccountOperation::MemberCount;
    if (f.Has("labelzumread"))
        return AccountOperation::ReadBalance;
    if (f.Has("labelzumsave"))
        return AccountOperation::AddToBalance;
    if (f.Has("labelinforead"))
        return AccountOperation::ReadProfile;
    if (f.Has("labelinfosave"))
        return AccountOperation::SaveProfile;
    if (f.Has(game("konl").c_str()) || f.Has(game("ses").c_str()))
        return AccountOperation::WriteGame;
    if (f.Has(game("best").c_str()) && f.Has("nick") && f.Has("pw"))
        return AccountOperation::ReadGame;
    if (f.Has(game("kon").c_str()))
        return AccountOperation::ClubTop;
    if (f.Has(game("rating").c_str()))
        return AccountOperation::RatingPlace;
    if (f.Has("country1") || f.Has("email") || f.Has("dater"))
        return AccountOperation::Register;
    return AccountOperation::Unknown;
}

Reply ClubRules::Account(const WireFields &f, const RequestContext &c)
{
    // A banned address gets each operation's own refusal: what the game reads as "it failed".
    if (moderation_.Banned(c.Address, c.Now))
        return Text(FailureAnswer(Script::Account, f));
    switch (AccountOperationOf(f)) {
    case AccountOperation::SignIn:
        return SignIn(f, c);
    case AccountOperation::MemberCount:
        return Text(QStringLiteral("$") + QString::number(store_.MemberCount()));
    case AccountOperation::ReadBalance: {
        // A balance is the member's own business: only their session reads it.
        const std::optional<QString> nick = f.Text("nick", BodyForm::FormList);
        const std::optional<std::string> self = nick ? SessionMember(c) : std::nullopt;
        const std::optional<long long> balance =
            self && *self == NickKey(*nick) ? store_.Balance(*self) : std::nullopt;
        if (!balance)
            return Text(QStringLiteral("no"));
        return Text(QStringLiteral("$") + Int32Text(*balance) + QStringLiteral("$"));
    }
    case AccountOperation::AddToBalance:
        return AddToBalance(f, c);
    case AccountOperation::ReadProfile:
        return ReadProfile(f);
    case AccountOperation::SaveProfile:
        return SaveProfile(f, c);
    case AccountOperation::WriteGame:
        return WriteGame(f, c);
    case AccountOperation::ReadGame:
        return ReadGame(f, c);
    case AccountOperation::ClubTop:
        return ClubTop(c);
    case AccountOperation::RatingPlace: {
        const std::optional<double> rating = f.Real((std::string(GameKey) + "rating").c_str());
        if (!rating)
            return Error();
        return Text(QStringLiteral("$") + QString::number(store_.RatingPlace(GameKey, *rating)));
    }
    case AccountOperation::Register:
        return Register(f, c);
    case AccountOperation::Unknown:
        break;
    }
    return Error();
}

Reply ClubRules::Register(const WireFields &f, const RequestContext &c)
{
    const auto text = [&](const char *key) { return f.Text(key, BodyForm::PlainText); };
    const std::optional<QString> nick = text("nick"), pw = text("pw"), city = text("city"), email = text("email");
    const std::optional<TCountryCode> code = CountryCode(text("country2"));
    const std::optional<QString> sex = text("sex");
    const std::optional<QString> dater = ShortToken(text("dater"), ShortTextMaxLength);
    const std::optional<QString> r01 = ShortToken(text("R01"), ShortTextMaxLength);
    const std::optional<QString> r02 = ShortToken(text("R02"), ShortTextMaxLength);
    const std::optional<QString> r03 = ShortToken(text("R03"), ShortTextMaxLength);
    if (!nick || !IsAccountText(*nick, AccountField::Nick) || !pw || !IsAccountText(*pw, AccountField::Password)
        || !city || !IsAccountText(*city, AccountField::City) || !email || !IsAccountText(*email, AccountField::EMail)
        || !code || !IsSex(sex) || !dater || !r01 || !r02 || !r03 || !f.Int("R04") || !f.Int("R05") || !f.Int("R06"))
        return Error();
    if (moderation_.HasListedWord(*nick, c.Now) || moderation_.HasListedWord(*city, c.Now))
        return Error();
    // New members from one address are bounded: a script cannot fill the club with nicks. The
    // attempt counts first, so that registrations sent at once are bounded too.
    const std::string registrationKey = "r:" + c.Address;
    if (store_.NoteAttempt({registrationKey}, c.Now, c.Now - 3600 * 1000)[0] > options_.RegistrationsPerHour) {
        ClubMetrics::Get().RegistrationRefusals.Add();
        LogEvent("registration_refused", {{"reason", "too_many_from_address"}, {"address", c.Address}},
                 LogLevel::Notice);
        return Error();
    }
    Member m;
    m.NickKey = NickKey(*nick);
    m.Nick = U(*nick);
    m.PwHash = HashPassword(*pw);
    m.City = U(*city);
    // The short name always follows the code, so the two can never disagree.
    m.Country1 = U(FromAnsi(CountryRow(code->Continent, code->Number).ShortName));
    m.Country2 = U(QString::fromLatin1(CountryCodeOf(code->Continent, code->Number)));
    m.Sex = U(*sex);
    m.EMail = U(*email);
    m.DateR = U(*dater);
    m.R01 = U(*r01);
    m.R02 = U(*r02);
    m.R03 = U(*r03);
    // A new member starts with no ZuMs whatever the game proposes: they are earned.
    m.Balance = 0;
    m.Registered = c.Now;
    if (!store_.AddMember(m))
        return Text(QStringLiteral("is"));
    return Text(QStringLiteral("ok"));
}

Reply ClubRules::SignIn(const WireFields &f, const RequestContext &c)
{
    const std::optional<QString> nick = f.Text("nick", BodyForm::FormList);
    const std::optional<QString> pw = f.Text("pw", BodyForm::FormList);
    if (!nick || !pw)
        return Text(QStringLiteral("no"));
    const std::optional<Member> m = Authenticate(*nick, *pw, c.Address, c.Now);
    if (!m)
        return Text(QStringLiteral("no"));
    unsigned char raw[32];
    randombytes_buf(raw, sizeof raw);
    const std::string token = Hex(raw, sizeof raw);
    store_.AddSession(TokenHash(token), m->NickKey, c.Now + options_.SessionLifetimeMs, c.Now);
    const QStringList tokens = {Token(m->City), Token(m->Country1), Token(m->Country2), Token(m->Sex),
        Token(m->EMail), Token(m->DateR), Token(m->R01), Token(m->R02), Token(m->R03), Int32Text(m->Balance),
        Int32Text(m->R05), Int32Text(m->R06)};
    Reply reply = Text(QStringLiteral("ok$") + tokens.join(u' ') + QStringLiteral("$"));
    reply.SetCookie = SessionCookie(token);
    return reply;
}

Reply ClubRules::ReadGame(const WireFields &f, const RequestContext &c)
{
    // A wrong password must read as a failure: "$no$" has no number where the game wants one.
    const Reply refused = Text(QStringLiteral("$no$"));
    const std::optional<QString> nick = f.Text("nick", BodyForm::FormList);
    const std::optional<QString> pw = f.Text("pw", BodyForm::FormList);
    if (!nick || !pw)
        return refused;
    std::optional<GameRecord> game;
    const std::optional<Member> m = Authenticate(*nick, *pw, c.Address, c.Now, &game, OwnSession(c, *nick));
    if (!m)
        return refused;
    const GameRecord r = game.value_or(GameRecord{});
    const QStringList tokens = {Int32Text(r.Kon), Int32Text(r.Best), PlainDecimal(r.Rating), Int32Text(r.Sessions),
        Int32Text(r.KonL), Int32Text(r.Score), Int32Text(r.R1), Token(r.R2)};
    return Text(QStringLiteral("$") + tokens.join(u' ') + QStringLiteral("$"));
}

Reply ClubRules::WriteGame(const WireFields &f, const RequestContext &c)
{
    const auto key = [](const char *name) { return std::string(GameKey) + name; };
    const std::optional<QString> nick = f.Text("nick", BodyForm::PlainText);
    const std::optional<QString> pw = f.Text("pw", BodyForm::PlainText);
    const std::optional<qint32> kon = f.Int(key("kon").c_str()), best = f.Int(key("best").c_str()),
                                ses = f.Int(key("ses").c_str()), konl = f.Int(key("konl").c_str()),
                                score = f.Int(key("score").c_str()), r1 = f.Int(key("R1").c_str());
    const std::optional<double> rating = f.Real(key("rating").c_str());
    const std::optional<QString> r2 = ShortToken(f.Text(key("R2").c_str(), BodyForm::PlainText), ShortTextMaxLength);
    if (!nick || !pw || !kon || !best || !ses || !konl || !score || !r1 || !rating || !r2)
        return Error();
    std::optional<GameRecord> game;
    const std::optional<Member> m = Authenticate(*nick, *pw, c.Address, c.Now, &game, OwnSession(c, *nick));
    if (!m)
        return Error();
    const GameRecord old = game.value_or(GameRecord{});
    // The game does the arithmetic; the club only refuses what no game can have played.
    const bool plausible = *kon >= 0 && *kon <= old.Kon + 1 && *best >= 0 && *best <= MaxPuzzle && *ses >= 0
                        && *ses <= *kon && *konl >= 0 && *konl <= MaxPuzzle && *score >= 0 && *score <= *konl
                        && std::fabs(*rating) <= 1000;
    if (!plausible)
        return Error();
    GameRecord r;
    r.Kon = *kon;
    r.Best = *best;
    r.Rating = *rating;
    r.Sessions = *ses;
    r.KonL = *konl;
    r.Score = *score;
    r.R1 = *r1;
    r.R2 = U(*r2);
    const long long minCycleMs = options_.MinCycleMs;
    const bool saved = store_.SaveGame(m->NickKey, GameKey, r, c.Now, [&](const GameRecord &stored, RatedCycle &cycle) {
        return AcceptGameWrite(stored, r, cycle, c.Now, minCycleMs);
    });
    if (!saved)
        return Error();
    answers_.Forget("club-top");
    return Text(QStringLiteral("ok"));
}

Reply ClubRules::AddToBalance(const WireFields &f, const RequestContext &c)
{
    const std::optional<QString> nick = f.Text("nick", BodyForm::PlainText);
    const std::optional<qint32> amount = f.Int("R04");
    if (!nick || !amount || *amount == 0)
        return Error();
    // Every change needs the session of the member whose ZuMs move.
    const std::optional<std::string> self = SessionMember(c);
    if (!self)
        return Error();
    const std::string target = NickKey(*nick);
    const std::string token = TokenHash(c.SessionToken);
    if (target != *self) {
        if (*amount < 0)
            return Error();
        const auto result = store_.Transfer(*self, target, *amount, token, c.Now, c.Now - options_.TransferRepeatMs);
        return result == ClubStore::TransferResult::Done || result == ClubStore::TransferResult::Repeated
                 ? Text(QStringLiteral("ok"))
                 : Error();
    }
    if (*amount < 0)
        return store_.AcknowledgeDebit(token, *self, -qint64(*amount), c.Now - options_.TransferNoteMs)
                 ? Text(QStringLiteral("ok"))
                 : Error();
    return store_.ClaimBonus(*self, *amount, c.Now) ? Text(QStringLiteral("ok")) : Error();
}

Reply ClubRules::ReadProfile(const WireFields &f)
{
    const std::optional<QString> nick = f.Text("nick", BodyForm::FormList);
    if (!nick)
        return Text(QStringLiteral("no"));
    const std::optional<Profile> p = store_.MemberProfile(NickKey(*nick));
    if (!p)
        return Text(QStringLiteral("no"));
    QStringList fields;
    for (const std::string &field : *p)
        fields.append(ProfileText(Q(field)));
    return Text(QStringLiteral("$") + fields.join(u'~') + QStringLiteral("$"));
}

Reply ClubRules::SaveProfile(const WireFields &f, const RequestContext &c)
{
    const std::optional<QString> nick = f.Text("nick", BodyForm::PlainText);
    const std::optional<std::string> self = SessionMember(c);
    if (!nick || !self || NickKey(*nick) != *self)
        return Error();
    Profile p;
    for (int i = 0; i < ProfileFieldCount; ++i) {
        const std::optional<QString> value = f.Text(ProfileKeys[i], BodyForm::PlainText);
        if (!value || value->size() > ProfileLimits[i] || moderation_.HasListedWord(*value, c.Now))
            return Error();
        p[i] = U(ProfileText(*value));
    }
    store_.SaveProfile(*self, p);
    return Text(QStringLiteral("ok"));
}

Reply ClubRules::ClubTop(const RequestContext &c)
{
    return Text(answers_.Get("club-top", c.Now, [this] {
        QString answer;
        int place = 0;
        for (const TopMember &t : store_.ClubTop(GameKey, ClubTopSize)) {
            const QStringList tokens = {QString::number(++place), Token(t.Nick), Token(t.City), Token(t.Country1),
                Token(t.Country2), Token(t.Sex), PlainDecimal(t.Rating)};
            answer += QStringLiteral("$") + tokens.join(u' ') + QStringLiteral("*");
        }
        // No members yet: an answer without "$" gives the game empty rows.
        return answer.isEmpty() ? QStringLiteral("ok") : answer;
    }));
}

// Records script ------------------------------------------------------------------------------

namespace {

QString RecordAnswer(const std::vector<RecordEntry> &entries)
{
    QString answer;
    for (const RecordEntry &e : entries) {
        const QStringList tokens = {Int32Text(e.Place), Int32Text(e.Rid), Int32Text(e.Score), Token(e.Nick),
            Token(e.Country), Token(e.City), Token(e.R07), Token(e.R08), Token(e.R09), Token(e.R10)};
        answer += QStringLiteral("$") + tokens.join(u' ') + QStringLiteral("*");
    }
    return answer;
}

bool IsKnownTable(long long gid)
{
    return gid == WorldTopTable || gid == MobileTable || gid == RatedTable || gid == ChatTable;
}

} // namespace

Reply ClubRules::Records(const WireFields &f, const RequestContext &c)
{
    if (moderation_.Banned(c.Address, c.Now))
        return Text(FailureAnswer(Script::Records, f));
    if (f.Has("rgid")) {
        const std::optional<qint32> gid = f.Int("rgid");
        if (!gid)
            return Error();
        return Text(answers_.Get("count:" + std::to_string(*gid), c.Now,
                                 [&] { return QStringLiteral("$") + Int32Text(store_.RecordCount(*gid)); }));
    }
    if (f.Has("score"))
        return PostRecord(f, c);
    if (f.Has("gid") && f.Has("nick"))
        return OwnRecords(f);
    if (f.Has("gid")) {
        const std::optional<qint32> gid = f.Int("gid");
        if (!gid)
            return Error();
        // An empty table reads as an empty answer: the game then shows empty rows.
        return Text(answers_.Get("top:" + std::to_string(*gid), c.Now,
                                 [&] { return RecordAnswer(store_.TopRecords(*gid, TableSize)); }));
    }
    return Error();
}

Reply ClubRules::OwnRecords(const WireFields &f)
{
    const std::optional<qint32> gid = f.Int("gid");
    const std::optional<QString> nick = f.Text("nick", BodyForm::PlainText);
    const std::optional<QString> city = f.Text("city", BodyForm::PlainText);
    if (!gid || !nick || !city)
        return Error();
    // Stored texts went through the same token rule, so compare in that form.
    return Text(RecordAnswer(store_.OwnRecords(*gid, U(AnswerToken(*nick)), U(AnswerToken(*city)), OwnRecordsShown)));
}

Reply ClubRules::PostRecord(const WireFields &f, const RequestContext &c)
{
    const auto text = [&](const char *key) { return f.Text(key, BodyForm::PlainText); };
    const std::optional<qint32> gid = f.Int("gid");
    const std::optional<qint32> score = f.Int("score");
    const std::optional<QString> nick = text("nick"), city = text("city"), country = text("country");
    const std::optional<QString> r7 = text("R7"), r8 = text("R8"), r9 = text("R9");
    std::optional<QString> r10 = text("R10");
    if (!gid || !IsKnownTable(*gid) || !score || !nick || !city || !country || !r8 || !r9 || !r10)
        return Error();
    // The game closes the last field with "*"; that one is the wire's, not the text's.
    if (r10->endsWith(u'*'))
        r10->chop(1);
    if (!IsPassportText(*nick, PassportField::Nick) || !IsSex(r7) || r8->size() > ShortTextMaxLength)
        return Error();
    // Table 148 is the mobile edition's: no game shows its city, and older phone editions sent
    // "Moscow" whatever the player's was; the rest carry a real city.
    if (*gid != MobileTable && !IsPassportText(*city, PassportField::City))
        return Error();
    if (city->size() > 15 || country->size() > ShortTextMaxLength)
        return Error();
    if ((*gid == WorldTopTable || *gid == ChatTable) && !CountryCode(country))
        return Error();

    RecordEntry e;
    e.Gid = *gid;
    e.Score = *score;
    e.Nick = U(AnswerToken(*nick));
    e.City = U(AnswerToken(*city));
    e.Country = U(AnswerToken(*country));
    e.R07 = U(*r7);
    e.R08 = U(AnswerToken(*r8));
    std::string bonusMember;
    if (*gid == ChatTable) {
        if (r9->size() > StampMaxLength || r10->size() > ChatTextMaxLength || AnswerToken(*r10) == u"#")
            return Error();
        // A muted nick, or a word of the club's list in what the chat shows, is refused as a
        // message sent too soon is: the game says the club did not take it.
        if (moderation_.Muted(NickKey(*nick), c.Now) || moderation_.HasListedWord(*r10, c.Now)
            || moderation_.HasListedWord(*nick, c.Now) || moderation_.HasListedWord(*city, c.Now))
            return Error();
        e.R09 = U(AnswerToken(*r9));
        e.R10 = U(AnswerToken(*r10));
    } else {
        if (*score < 0 || *score > MaxPuzzle || r9->size() > ShortTextMaxLength || r10->size() > ShortTextMaxLength)
            return Error();
        e.R09 = U(AnswerToken(*r9));
        e.R10 = U(AnswerToken(*r10));
        if (*gid == RatedTable) {
            // A rated result earns ZuMs, so only the member's own session may post it.
            const std::optional<std::string> self = SessionMember(c);
            if (!self || *self != NickKey(*nick))
                return Error();
            bonusMember = *self;
        }
    }
    const ClubStore::PostResult result =
        store_.PostRecord(e, NickKey(*nick), c.Address, c.Now, options_.ChatIntervalMs, bonusMember, GameKey, &RatedBonus);
    answers_.Forget("top:" + std::to_string(*gid));
    answers_.Forget("count:" + std::to_string(*gid));
    if (result.Outcome != ClubStore::PostOutcome::Posted)
        return Error();
    return Text(QStringLiteral("$") + Int32Text(result.Place));
}

// Statistics script ---------------------------------------------------------------------------

Reply ClubRules::Statistics(const WireFields &f, const RequestContext &c)
{
    if (moderation_.Banned(c.Address, c.Now))
        return Text(FailureAnswer(Script::Statistics, f));
    const Reply acknowledged = Text(QStringLiteral("$ ok#"));
    const std::optional<qint32> gid = f.Int("gid");
    if (!gid)
        return Error();
    if (f.Has("stat1")) {
        const std::optional<qint32> starts = f.Int("stat1"), unique = f.Int("stat2");
        if (!starts || !unique || *starts < 0 || *starts > 1 || *unique < 0 || *unique > 1)
            return Error();
        store_.AddStarts(*gid, *starts, *unique);
        return acknowledged;
    }
    if (f.Has("stat3")) {
        const std::optional<qint32> likes = f.Int("stat3");
        const std::optional<QString> nick = f.Text("stat4", BodyForm::PlainText);
        if (!likes || *likes != 1 || !nick || !IsPassportText(*nick, PassportField::Nick))
            return Error();
        store_.AddLike(*gid, *likes, U(AnswerToken(*nick)));
        return acknowledged;
    }
    if (f.Has("R1")) {
        std::array<long long, 12> counters{};
        for (int i = 0; i < 12; ++i) {
            const std::string key = "R" + std::to_string(i + 1);
            const std::optional<qint32> value = f.Int(key.c_str());
            if (!value || *value < 0 || *value > MaxPuzzle)
                return Error();
            counters[i] = *value;
        }
        store_.AddRounds(*gid, counters);
        return acknowledged;
    }
    const vexil::club::Statistics s = store_.ReadStatistics(*gid);
    QStringList tokens = {Int32Text(s.Stat1), Int32Text(s.Stat2), Int32Text(s.Stat3),
        s.Stat4.empty() ? QString() : Token(s.Stat4)};
    for (const long long x : s.X)
        tokens.append(Int32Text(x));
    tokens.append(Int32Text(s.StatY));
    tokens.append(Token(s.StatZ));
    return Text(QStringLiteral("$") + tokens.join(u' ') + QStringLiteral("*"));
}

} // namespace vexil::club
