// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "server/ClubModeration.h"
#include "server/ClubStore.h"
#include "server/ClubWire.h"
#include "server/SharedAnswers.h"

#include <QString>

#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace vexil::club {

struct RulesOptions {
    int SignInFailuresPerMinute = 10; // per nick and per address; then every attempt is refused
    long long ChatIntervalMs = 15000;  // one chat message per member or address
    long long SessionLifetimeMs = 12LL * 3600 * 1000;
    long long TransferNoteMs = 10LL * 60 * 1000; // how long the game has to announce its debit
    // A transfer sent again this soon, while its debit is awaited, is the same request twice: a
    // game's request, and libcurl's resend of it, end within 10 s.
    long long TransferRepeatMs = 10LL * 1000;
    // The shortest rated cycle: 100 flags of 670 letters, typed at ten letters a second, each
    // flag recognised and left in half a second, and the 19 checkpoints left and the game taken
    // up again in three seconds each, take about 3 minutes; no person plays a cycle in two.
    long long MinCycleMs = 120LL * 1000;
    bool SecureCookie = false; // the session cookie is marked to travel over https only
    int RegistrationsPerHour = 20; // new members from one address
};

// Who asks: the peer's address and the session cookie the game's jar sent back.
struct RequestContext {
    std::string Address;
    std::string SessionToken;
    long long Now = 0;
};

struct Reply {
    QString Text;
    std::string SetCookie; // a Set-Cookie value when the reply opens a session
};

inline constexpr char SessionCookieName[] = "vexil_session";
inline constexpr char GameKey[] = "vexum"; // this game's fields on the shared account script

// The club's rules: who may do what, transfers, bonuses and places, every text checked again
// with the game's own rules. Each script's post comes in as parsed fields and goes out as the
// answer text the game's scans read.
class ClubRules {
public:
    ClubRules(ClubStore &store, RulesOptions options);

    Reply Account(const WireFields &fields, const RequestContext &context);
    Reply Records(const WireFields &fields, const RequestContext &context);
    Reply Statistics(const WireFields &fields, const RequestContext &context);

    // What a script answers when the club cannot do what was asked (its database is away): each
    // operation's own refusal, so that no game takes the answer for data. A sign-in that reads
    // neither "no" nor a block would pass with placeholder data, and a game record without a
    // number would read as zeros, then be written back over the real one.
    enum class Script { Account, Records, Statistics };
    // Which operation of the account script a request asks for, by the keys it carries (tested
    // in this order: several keys occur in more than one operation).
    enum class AccountOperation {
        SignIn, MemberCount, ReadBalance, AddToBalance, ReadProfile, SaveProfile, WriteGame, ReadGame, ClubTop,
        RatingPlace, Register, Unknown
    };
    static AccountOperation AccountOperationOf(const WireFields &fields);
    static QString FailureAnswer(Script script, const WireFields &fields);

    // Whether a game could have written `next` over `stored`, by the rules of a rated cycle: a
    // cycle starts (one more Kon, the rating's start update), is saved at its checkpoints (every
    // fifth puzzle, in order, at most five points more each time), taken up again (the progress
    // cleared while the game runs), and ends after puzzle 100 (one more finished cycle, the
    // rating's end update with a score that follows the last checkpoint, no sooner than
    // `minCycleMs` after its start). Updates `cycle`; an ended cycle's score awaits its post.
    static bool AcceptGameWrite(const GameRecord &stored, const GameRecord &next, RatedCycle &cycle, long long now,
                                long long minCycleMs);

    // The password check of the sign-in, with its limits, for logins that come another way
    // (the photo upload). The member's key when the nick and password are right.
    std::optional<std::string> CheckLogin(const QString &nick, const QString &pw, const std::string &address,
                                          long long now);

    // The published photo's file name of a member key: the key in lower case is already safe
    // (the nick rule allows no "/"), but it is encoded anyway so no rule change can open a path.
    static std::string PhotoFileName(const std::string &nickKey);
    // The ZuMs a rated result earns by its place: 25 for the first, 10 for the second to tenth.
    static long long RatedBonus(long long place);
    static std::string NickKey(const QString &nick);

    static std::string HashPassword(const QString &pw);

    // The session cookie a request on this thread used, set anew (its lifetime counts from now),
    // and forgotten; empty when the request used none. The reply carries it, so that a game's
    // session lasts as long as it plays.
    std::string TakeRenewedCookie();

private:
    Reply SignIn(const WireFields &f, const RequestContext &c);
    Reply Register(const WireFields &f, const RequestContext &c);
    Reply ReadGame(const WireFields &f, const RequestContext &c);
    Reply WriteGame(const WireFields &f, const RequestContext &c);
    Reply AddToBalance(const WireFields &f, const RequestContext &c);
    Reply ReadProfile(const WireFields &f);
    Reply SaveProfile(const WireFields &f, const RequestContext &c);
    Reply ClubTop(const RequestContext &c);
    Reply PostRecord(const WireFields &f, const RequestContext &c);
    Reply OwnRecords(const WireFields &f);

    // The member whose password this is; with `game`, also the member's record of the game
    // (read with the member). Attempts are counted before the password is checked, per nick and
    // address and per address (`SignInFailuresPerMinute` each, then refused for the minute), and
    // per nick from everywhere (ten times as many, then each further check waits a second): a
    // guesser is held to a few guesses a minute without shutting the member out. A request that
    // carries the member's own session (`ownSession`) is never held by others' guesses.
    std::optional<Member> Authenticate(const QString &nick, const QString &pw, const std::string &address,
                                       long long now, std::optional<GameRecord> *game = nullptr,
                                       bool ownSession = false);
    std::optional<std::string> SessionMember(const RequestContext &c);
    std::string SessionCookie(const std::string &token) const;
    bool OwnSession(const RequestContext &c, const QString &nick);
    // The password keyed for the memory of checked passwords, and whether the member's is there.
    std::string KeyedPassword(const QString &pw) const;
    bool KnownPassword(const Member &member, const std::string &keyed);
    // The slow check of a password keyed as above, remembered when it holds.
    bool VerifyPassword(const Member &member, const QString &pw, const std::string &keyed);

    ClubStore &store_;
    RulesOptions options_;
    std::mutex mutex_;
    // Passwords already checked against a hash: argon2id costs a tenth of a second and 64 MiB,
    // and the game sends the password with every save. Keyed digests only, in memory.
    std::map<std::string, std::pair<std::string, std::string>> verified_;
    unsigned char cacheKey_[32];
    // A hash no password matches, checked for a nick that is no member's: such a sign-in costs
    // what a member's does, so its time does not tell who is a member.
    std::string decoyHash_;
    std::once_flag decoyMade_;
    const std::string &DecoyHash();
    // The top tens, the tables' counts and the club top.
    SharedAnswers answers_;
    // Mutes, bans and the word list as the admin tool last set them.
    Moderation moderation_;
};

} // namespace vexil::club
