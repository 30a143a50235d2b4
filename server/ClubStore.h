// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <functional>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace soci {
class session;
} // namespace soci

namespace vexil::club {

class StoreBackend;

// The club's data: one schema, created and brought up to date by the store itself, spoken to
// in SQL that SQLite and PostgreSQL both understand (the differences live in StoreBackend).
// Texts are UTF-8. Member keys are the nick in lower case: nicks are unique without regard to
// case. Times are milliseconds since 1970. Safe to call from many threads.

struct Member {
    std::string NickKey;
    std::string Nick;
    std::string PwHash;
    std::string City, Country1, Country2, Sex, EMail, DateR, R01, R02, R03;
    long long Balance = 0;
    long long R05 = 0, R06 = 0;
    long long Registered = 0;
};

inline constexpr int ProfileFieldCount = 14;
// In the order of the game's profile answer: the web site before Skype.
using Profile = std::array<std::string, ProfileFieldCount>;

struct GameRecord {
    long long Kon = 0, Best = 0;
    double Rating = 0;
    long long Sessions = 0, KonL = 0, Score = 0, R1 = 0;
    std::string R2 = "#";
};

// What the club itself keeps of a member's rated cycles, beside the record the game writes: the
// cycle under way (its number in `Kon`, 0 when none), when it began, its last checkpoint (puzzle
// and score; -1 when not known), and the score of a finished cycle still to be posted (-1: none).
struct RatedCycle {
    long long Kon = 0, Started = 0, KonL = -1, Score = 0, PostScore = -1;
};

struct TopMember {
    std::string Nick, City, Country1, Country2, Sex;
    double Rating = 0;
};

struct RecordEntry {
    long long Rid = 0;
    long long Gid = 0;
    long long Score = 0;
    std::string Nick, Country, City, R07, R08, R09, R10;
    long long Posted = 0;
    long long Place = 0;
};

struct Statistics {
    long long Stat1 = 0, Stat2 = 0, Stat3 = 0;
    std::string Stat4;
    std::array<long long, 12> X{};
    long long StatY = 0;
    std::string StatZ = "#";
};

struct Offer {
    long long Position = 0;
    std::string Picture, Name, Link;
};

struct LedgerLine {
    long long At = 0;
    std::string NickKey;
    long long Delta = 0, BalanceAfter = 0;
    std::string Reason, Other;
};

// A chat mute of a nick, or a ban of an address or network. Kept after it ends or is lifted,
// as the member's and the club's history.
struct Restriction {
    enum class Kind { Mute, Ban };
    long long Id = 0;
    std::string Target; // the nick key, or the network's canonical text
    std::string Shown;  // the nick as it was typed; the network again for a ban
    long long Starts = 0, Ends = 0, Lifted = 0; // Ends: Forever for none; Lifted: 0 while in force
    std::string Reason, By;
};

struct ListedWord {
    std::string Typed; // as the host typed it; compared folded
    long long Added = 0;
    std::string By;
};

struct AdminChange {
    long long At = 0;
    std::string By, What, Reason;
};

class ClubStore {
public:
    explicit ClubStore(const std::string &databaseUrl);
    ~ClubStore();
    ClubStore(const ClubStore &) = delete;
    ClubStore &operator=(const ClubStore &) = delete;

    std::string EngineName() const;

    // Members.
    bool AddMember(const Member &member); // false when the nick (any case) is taken
    std::optional<Member> FindMember(const std::string &nickKey);
    std::optional<long long> Balance(const std::string &nickKey);
    long long MemberCount();
    // Members whose nick, city or e-mail holds `text` (all when empty), by nick.
    std::vector<Member> FindMembers(const std::string &text);
    // The member with profile, game records, sessions, pending transfers and rated results. The
    // ZuMs left are written off in the ledger, whose lines stay as history under a closed key; the
    // other tables' records stay.
    bool RemoveMember(const std::string &nickKey, long long now);
    bool SetPasswordHash(const std::string &nickKey, const std::string &hash);

    // Sessions, kept in the database so that several club processes share them.
    void AddSession(const std::string &tokenHash, const std::string &nickKey, long long expires, long long now);
    // The member of a live session; its end moves to `newExpiry`.
    std::optional<std::string> SessionMember(const std::string &tokenHash, long long now, long long newExpiry);

    // Failed sign-ins, shared by every club process so that spreading guesses over them gains
    // nothing. Keys name what is limited (a nick, an address).
    // The member (if any), the most failed sign-ins since then under either key and, when
    // `game` is named, the member's record of that game, read at once.
    struct SignInCheck {
        long long RecentFailures = 0;
        std::optional<Member> Found;
        std::optional<GameRecord> Game;
    };
    SignInCheck CheckSignIn(const std::string &nickKey, const std::string &nickFailureKey,
                            const std::string &addressFailureKey, long long since, const std::string &game = {});
    // Notes one attempt under each key and answers, in the same transaction, how many each key
    // has had since `since`, this one and those of other requests at the same time included.
    // Attempts older than a minute are forgotten, registrations ("r:" keys) older than an hour.
    std::vector<long long> NoteAttempt(const std::vector<std::string> &keys, long long now, long long since);
    // Takes back the attempt noted under each key at `at` (a sign-in that succeeded).
    void ForgetSignInAttempt(const std::vector<std::string> &keys, long long at);

    // The member's profile (empty fields when none was saved); nothing when there is no member.
    std::optional<Profile> MemberProfile(const std::string &nickKey);
    void SaveProfile(const std::string &nickKey, const Profile &profile);

    // Saves the record when `accept` approves it against the stored one (zeros when none), with
    // the record's lock held in the same transaction; `accept` may change the rated cycle kept
    // with it. False when refused.
    using GameWriteCheck = std::function<bool(const GameRecord &stored, RatedCycle &cycle)>;
    bool SaveGame(const std::string &nickKey, const std::string &game, const GameRecord &record, long long now,
                  const GameWriteCheck &accept = {});
    // Members with a record of the game, best rating first, ties by the earlier member.
    std::vector<TopMember> ClubTop(const std::string &game, int count);
    // 1 + the number of records of the game with a higher rating.
    long long RatingPlace(const std::string &game, double rating);

    // ZuMs. Every change is one transaction and leaves a ledger line; no balance goes below 0
    // or past the 32-bit range the game reads.
    // Repeated: the same transfer is already noted and waits for its debit; nothing moved again.
    enum class TransferResult { Done, Repeated, NoRecipient, Short, Overflow };
    // Moves `amount` from `from` to `to` and notes the debit the sender's game will announce;
    // unless the same transfer of this session was noted since `repeatSince` and still waits.
    TransferResult Transfer(const std::string &from, const std::string &to, long long amount,
                            const std::string &tokenHash, long long now, long long repeatSince);
    // Takes the note of a transfer of this session whose debit the game now announces.
    bool AcknowledgeDebit(const std::string &tokenHash, const std::string &nickKey, long long amount,
                          long long since);
    // Credits the bonus the member's last rated post earned, once.
    bool ClaimBonus(const std::string &nickKey, long long amount, long long now);
    std::vector<LedgerLine> Ledger(const std::string &nickKey);

    // Records tables (the world Top Ten tables and the chat, table 100).
    enum class PostOutcome { Posted, TooSoon, NotEarned };
    struct PostResult {
        PostOutcome Outcome = PostOutcome::Posted;
        long long Place = 0;
        long long Score = 0;
    };
    // Appends the entry. For the chat the store numbers the message and refuses a second one
    // from the same sender key or address within `chatIntervalMs` (0: no limit). A rated post
    // (`bonusMemberKey` set) needs the finished cycle of `ratedGame` whose score it carries, takes
    // it (once), and records the bonus `bonusForPlace` gives its place (the club's rule).
    PostResult PostRecord(RecordEntry entry, const std::string &senderKey, const std::string &address,
                          long long now, long long chatIntervalMs, const std::string &bonusMemberKey,
                          const std::string &ratedGame = {}, long long (*bonusForPlace)(long long place) = nullptr);
    long long RecordCount(long long gid);
    std::vector<RecordEntry> TopRecords(long long gid, int count);
    std::vector<RecordEntry> OwnRecords(long long gid, const std::string &nick, const std::string &city, int count);
    bool DeleteChatMessage(long long number);

    // A copy of the whole club in one file, taken while it runs; and the club put back to such
    // a copy (brought up to this server's schema). Throw std::runtime_error with the reason.
    void Backup(const std::string &path);
    void Restore(const std::string &path);

    Statistics ReadStatistics(long long gid);
    void AddStarts(long long gid, long long starts, long long uniqueStarts);
    void AddLike(long long gid, long long likes, const std::string &nick);
    void AddRounds(long long gid, const std::array<long long, 12> &counters);

    // The club's own settings (news, pauses, moved addresses) and its offers.
    std::optional<std::string> Setting(const std::string &name);
    // True when the database answers a query now (the health check's question).
    bool Reachable();
    // Every setting at once, as of one moment.
    std::map<std::string, std::string> Settings();
    void SetSetting(const std::string &name, const std::string &value);
    void RemoveSetting(const std::string &name);
    std::vector<Offer> Offers();
    long long AddOffer(const Offer &offer); // the new offer's position
    bool RemoveOffer(long long position);
    void ReplaceOffers(const std::vector<Offer> &offers);

    void NotePhoto(const std::string &nickKey, long long bytes, long long now);

    // Moderation. Each process reads what is in force often (ReadModeration); the admin tool
    // writes it, and notes every change it makes.
    void AddRestriction(Restriction::Kind kind, const Restriction &restriction);
    // Lifts every mute (ban) of the target in force at `now`; how many there were.
    int LiftRestrictions(Restriction::Kind kind, const std::string &target, long long now);
    // Those in force at `now`, by end; or, with a target, all of the target's, newest first.
    std::vector<Restriction> Restrictions(Restriction::Kind kind, long long now, const std::string &target = {});
    // False when the folded form is listed already (or, for removal, is not).
    bool AddWord(const std::string &folded, const ListedWord &word);
    bool RemoveWord(const std::string &folded);
    std::vector<ListedWord> Words();
    struct ModerationNow {
        std::vector<Restriction> Mutes, Bans;
        std::vector<std::string> Words; // as typed
    };
    ModerationNow ReadModeration(long long now);
    void NoteAdminChange(const AdminChange &change);
    std::vector<AdminChange> AdminChanges(int limit); // newest first
    struct SessionSummary {
        long long Active = 0, LatestEnd = 0;
    };
    SessionSummary MemberSessions(const std::string &nickKey, long long now);

private:
    class Lease;

public:
    // One request's reads on this thread share one database connection: leased at the first
    // read and given back when the request ends, or earlier when it is about to wait for
    // something else (its turn to write, a password check). Under load every lease is a turn in
    // the connections' queue, and a request of three reads waited three turns.
    // Whether a connection this thread's request used was found dead since the last call (it is
    // opened anew before its next use); the request may then be tried once more.
    static bool TakeConnectionLost();

    class RequestScope {
    public:
        explicit RequestScope(ClubStore &store);
        ~RequestScope();
        RequestScope(const RequestScope &) = delete;
        RequestScope &operator=(const RequestScope &) = delete;

        // Gives the connection back if this thread's request holds one that no read uses now.
        static void Pause();

    private:
        friend class Lease;
        ClubStore &store_;
        RequestScope *outer_;
        std::optional<std::size_t> position_;
        bool inUse_ = false;
    };

private:
    struct PreparedSet;
    class SessionPool;
    class WriteTransaction;
    void Migrate();

    // The end of one write on a single-writer database: the write joins a batch that the last
    // writer of a burst commits with one sync, and is answered only once that commit is done.
    void FinishBatchedWrite(std::unique_lock<std::mutex> &lock);

    std::unique_ptr<StoreBackend> backend_;
    std::unique_ptr<SessionPool> pool_;
    std::mutex writeMutex_;
    // Group commit on a single-writer database (guarded by writeMutex_).
    std::unique_ptr<soci::session> writer_;
    std::unique_ptr<PreparedSet> writerPrepared_; // destroyed before the connection it runs on
    std::atomic<int> writersWaiting_{0};
    std::condition_variable batchDone_;
    bool batchOpen_ = false;
    int batchSize_ = 0;
    std::chrono::steady_clock::time_point batchOpened_;
    long long batchId_ = 0;
    long long committedBatch_ = -1;
    std::set<long long> failedBatches_;
    // When this process last cleared the dead sessions (milliseconds since the epoch).
    std::atomic<long long> sessionsSwept_{0};
};

} // namespace vexil::club
