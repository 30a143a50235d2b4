// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>

namespace vexil {

// The records the club server's answers fill. Texts are single-byte Windows-1251, as on the wire.

inline constexpr int ClubTableSize = 10; // entries of a records table and of the club rating list

// An entry of a table on the records script (world Top Ten, chat). A fresh entry of a read is
// empty: its Nick is still "#".
struct TZuMRecord {
    qint32 RID = 0;
    qint32 GID = 0;
    qint32 Score = 0;
    QByteArray Nick = "#";
    QByteArray Country = "#";
    QByteArray City = "#";
    QByteArray R07 = "#";
    QByteArray R08 = "#";
    QByteArray R09 = "#";
    QByteArray R10 = "#*";
    qint32 Place = 0;

    bool IsEmpty() const { return Nick == "#"; }
};
using TZuMRecordTable = std::array<TZuMRecord, ClubTableSize>;

// An entry of the club rating list.
struct TZuMTop10 {
    QByteArray Nick;
    QByteArray City;
    QByteArray Country;
    char Sex = 'M';
    double Rating = 0;
};
using TZuMTop10Table = std::array<TZuMTop10, ClubTableSize>;

inline constexpr int StatXCount = 12;

// The world-wide counters of this game on the statistics script.
struct TZuMStat {
    qint32 GID = 0;
    qint32 Stat1 = 0;
    qint32 Stat2 = 0;
    qint32 Stat3 = 0;
    QByteArray Stat4;
    std::array<qint32, StatXCount + 1> StatX{}; // elements 1 to 12; element 0 is unused
    qint32 StatY = 0;
    QByteArray StatZ;
};

// A member's profile, fourteen texts in the record's own order.
struct TInfo14 {
    QByteArray Name1;
    QByteArray Name2;
    QByteArray About;
    QByteArray Telephone;
    QByteArray EMailO;
    QByteArray Skype;
    QByteArray WebSite;
    QByteArray OK;
    QByteArray VK;
    QByteArray Telegram;
    QByteArray FaceBook;
    QByteArray Twitter;
    QByteArray Instagramm;
    QByteArray YouTube;

    bool operator==(const TInfo14 &) const = default;
};

// A club member.
struct TZuMUser {
    QByteArray Nick;
    QByteArray Pw;
    QByteArray City;
    QByteArray Country1;
    QByteArray Country2;
    char Sex = 'M';
    QByteArray EMail;
    QByteArray DateR = "00.00.0000";
    QByteArray R01;
    QByteArray R02;
    QByteArray R03;
    qint32 R04 = 0; // the ZuMs balance
    qint32 R05 = 0;
    qint32 R06 = 0;
    QByteArray PwC;
    TInfo14 Info;
};

// A member's game record for this game, as the account script keeps it.
struct TZuMGame {
    qint32 Kon = 0;
    qint32 Best = 0;
    double Rating = 0;
    qint32 Sessions = 0;
    qint32 KonL = 0;
    qint32 Score = 0;
    qint32 R1 = 0;
    QByteArray R2 = "#";
    char PlayNow = 'N';
    qint32 Place = 0;
};

// How an answer fills each record. Each takes the answer as single-byte text; a reader that
// returns bool reports false when a number in the answer cannot be read, and keeps what it read
// before that number.

// Every entry reset (RID 0, GID the table id, Nick to R09 "#", R10 "#*"), then one entry per "$"
// of the answer, left to right.
bool ReadRecordTableAnswer(const QByteArray &answer, qint32 tableId, TZuMRecordTable &table);
// Every entry reset (empty texts, Sex "M", Rating 0), then one entry per "$" of the answer.
bool ReadClubTopAnswer(const QByteArray &answer, TZuMTop10Table &table);
// Zeros and empty texts with GID the requested id, then the block after the first "$".
bool ReadStatAnswer(const QByteArray &answer, qint32 gid, TZuMStat &stat);
// The member's data after the first "$"; without a "$" the placeholders stand.
bool ReadSignInAnswer(const QByteArray &answer, const QByteArray &nick, const QByteArray &pw, TZuMUser &user);
// The fourteen "~"-separated fields after the first "$"; fields the answer lacks stay empty.
TInfo14 ReadProfileAnswer(const QByteArray &answer);
// Kon, Score, Sessions, R1, Rating cleared, R2 "#", PlayNow "N"; Best and KonL keep the caller's
// values until the answer gives them.
bool ReadGameRecordAnswer(const QByteArray &answer, TZuMGame &game);

// The server writes "no" when it refuses a sign-in or a read; the member's own data (e-mail,
// city, profile texts) follows the first "$" and may well contain those letters, so only the
// part before that "$" is searched. An answer without "$" is searched whole.
bool IsRefusal(const QByteArray &answer);

} // namespace vexil
