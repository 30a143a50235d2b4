// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "online/ClubRecords.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace vexil {

class HttpClient;

// Every request the game posts to the club server. Each goes through the one shared client
// (cookies, user agent "ZuMSpecAccess", read timeout carried over), takes the plain script
// address (ServerConfig gives it; an empty one fails like an unreachable server), catches every
// failure of its own and reports it through its result. None shows anything.
//
// Scripts: account = ServerConfig::AccountAddress(), records = ServerPath, statistics = StatPath.

inline constexpr char ClubUserAgent[] = "ZuMSpecAccess";
inline constexpr int RecordsReadTimeoutMs = 3000; // set by the records and statistics reads; it stays
inline constexpr char ProgramVersionField[] = "4.2"; // "R8" of a posted record

// Account script.

// 1 when the nick is taken ("is" in the answer), else 0 when created ("ok"), else 2 (also on failure).
int RegisterMember(HttpClient &http, const QString &script, const TZuMUser &user);
// The member's record, or false when refused or failed.
bool SignIn(HttpClient &http, const QString &script, const QByteArray &nick, const QByteArray &pw, TZuMUser &user);
bool ReadClubTop(HttpClient &http, const QString &script, TZuMTop10Table &top);
// The member's place, -1 on failure.
qint32 PostRating(HttpClient &http, const QString &script, double rating);
// The number of members, -1 on failure.
qint32 ReadMemberCount(HttpClient &http, const QString &script);
std::optional<qint32> ReadBalance(HttpClient &http, const QString &script, const QByteArray &nick);
// The server adds `amount` (which may be negative) to the member's balance.
bool AddToBalance(HttpClient &http, const QString &script, const QByteArray &nick, qint32 amount);
// Empty when refused or failed; the request has no success flag of its own.
TInfo14 ReadProfile(HttpClient &http, const QString &script, const QByteArray &nick);
bool SaveProfile(HttpClient &http, const QString &script, const QByteArray &nick, const TInfo14 &profile);
// Best and KonL keep `game`'s values unless the answer gives them: pass a fresh record.
bool ReadGameRecord(HttpClient &http, const QString &script, const QByteArray &nick, const QByteArray &pw,
                    TZuMGame &game);
bool WriteGameRecord(HttpClient &http, const QString &script, const QByteArray &nick, const QByteArray &pw,
                     const TZuMGame &game);
// The same write, telling a refusal (the club answered, and will not take it) from no answer (no
// contact, or the club's "error" when it cannot reach its own data): only the latter is worth
// sending again.
enum class ClubWrite { Saved, Refused, NoAnswer };
ClubWrite WriteGameRecordOutcome(HttpClient &http, const QString &script, const QByteArray &nick,
                                 const QByteArray &pw, const TZuMGame &game);

// Records script (world Top Ten tables, chat as table 100).

// The number of records of the table, -1 on failure.
qint32 ReadRecordCount(HttpClient &http, const QString &script, qint32 tableId);
bool ReadTopRecords(HttpClient &http, const QString &script, qint32 tableId, TZuMRecordTable &records);
bool ReadOwnRecords(HttpClient &http, const QString &script, qint32 tableId, const QByteArray &nick,
                    const QByteArray &city, TZuMRecordTable &records);
// The new record's place, -1 on failure; `answered`, when given, says whether the club answered
// at all (a refusal) or could not be reached.
qint32 PostRecord(HttpClient &http, const QString &script, qint32 tableId, const QByteArray &nick,
                  const QByteArray &city, const QByteArray &country, qint32 score, const QByteArray &r7,
                  const QByteArray &r9, const QByteArray &r10, bool *answered = nullptr);

// Statistics script.

bool ReadStats(HttpClient &http, const QString &script, qint32 id, TZuMStat &stat);
bool PostStartStats(HttpClient &http, const QString &script, qint32 id, qint32 stat1, qint32 stat2);
bool PostLike(HttpClient &http, const QString &script, qint32 id, qint32 stat3, const QByteArray &nick);
bool PostGameStats(HttpClient &http, const QString &script, qint32 id, const std::array<qint32, 12> &counters);

// The statistics script acknowledges with its last "$" word, whose second and third characters
// are "ok".
bool IsStatsAcknowledgement(const QByteArray &answer);

} // namespace vexil
