// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FilesFolder.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vexil {

class HttpClient;
struct TZuMUser;

// The club user file (its name and place: core/FilesFolder.h): the saved sign-in of a club
// member, shared by the club's games. Three CR LF lines: a header, the nick and the password
// enciphered with the account key.
inline constexpr char ClubUserFileHeader[] = "ZuM User File";

struct TSavedSignIn {
    QByteArray Nick;
    QByteArray PwC; // enciphered
};
// The saved nick and password; nothing when the file is missing, unreadable or has another
// header, or when its nick or password breaks the rule of account fields.
std::optional<TSavedSignIn> ReadUserFile(const QString &path);
// True when the file could be written. It is readable by its owner only.
bool WriteUserFile(const QString &path, const QByteArray &nick, const QByteArray &pwC);
void DeleteUserFile(const QString &path);

// The password of a saved sign-in, and back: spaces, "#" and "$" would break the request, so
// the read turns them into "-".
QByteArray DecipherSavedPassword(const QByteArray &pwC);
QByteArray EncipherPassword(const QByteArray &pw);

// The automatic sign-in at start: the saved nick and password, when there are some, signed in
// with. `user` takes the member's record (the placeholders with the nick and password when the
// club refuses); `userFileSaved` tells whether a saved sign-in was found. True when signed in.
bool SignInAtStart(HttpClient &http, const QString &accountScript, const QString &userFilePath, TZuMUser &user,
                   bool &userFileSaved);

// The progress of a rated cycle that the club could not be told of (it could not be reached when
// the game saved it at a checkpoint or at the cycle's end). It is kept beside the club user file,
// in a file of the game's own, and sent at the next contact with the club; the club's record
// never goes back behind it meanwhile.
inline constexpr char KeptProgressFileHeader[] = "ZuM Kept Progress";
struct TKeptProgress {
    QByteArray Nick;
    qint32 Kon = 0;      // the cycle it belongs to
    qint32 Sessions = 0; // the cycles the club had finished when it was kept
    qint32 KonL = 0;     // the puzzles played: a checkpoint, or all of them at the cycle's end
    qint32 Score = 0;

    bool operator==(const TKeptProgress &) const = default;
};
QString KeptProgressPath(const QString &userFilePath, int gameId);
// Nothing when the file is missing or is not such a file.
std::optional<TKeptProgress> ReadKeptProgress(const QString &path);
bool WriteKeptProgress(const QString &path, const TKeptProgress &progress);
void DeleteKeptProgress(const QString &path);

} // namespace vexil
