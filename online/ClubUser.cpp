// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/ClubUser.h"

#include "core/AnsiText.h"
#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "core/Passport.h"
#include "core/SafeFile.h"
#include "online/ClubRecords.h"
#include "online/ClubRequests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vexil {

namespace {

// Keeps two small text files: the saved sign-in, and rated-cycle progress the club has not yet
// been told of. Both hold a fixed header and CR LF lines, are written for the owner only, and are
// checked on reading, so a damaged file counts as none. The password is enciphered on disk;
// SignInAtStart deciphers it, signs in with it and enciphers it again for the caller's record.
constexpr qint64 MaxUserFileBytes = 4096; // three short lines; anything longer is not ours

} // namespace

std::optional<TSavedSignIn> ReadUserFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.read(MaxUserFileBytes).split('\n');
    // Splitting at LF leaves the CR on each line, so it is removed here. An index past the end
    // gives an empty line, which lets the checks below run on a short file without a separate
    // length test.
    auto line = [&](int i) { return i < lines.size() ? QByteArray(lines[i]).replace('\r', "") : QByteArray(); };
    if (line(0) != ClubUserFileHeader)
        return std::nullopt;
    // A nick or password no account could have (a file cut short, bytes of another file) would
    // be posted at every start: such a file holds no sign-in.
    const TSavedSignIn saved{line(1), line(2)};
    // The password is checked in its deciphered form with the replacements already made, which is
    // the form that gets posted.
    if (ValidateAccountText(FromAnsi(saved.Nick), AccountField::Nick) != PassportTextLatin
        || ValidateAccountText(FromAnsi(DecipherSavedPassword(saved.PwC)), AccountField::Password)
               != PassportTextLatin)
        return std::nullopt;
    return saved;
}

bool WriteUserFile(const QString &path, const QByteArray &nick, const QByteArray &pwC)
{
    const QByteArray content = QByteArray(ClubUserFileHeader) + "\r\n" + nick + "\r\n" + pwC + "\r\n";
    // The saved password is only enciphered: keep it from other users of the machine.
    return ReplaceFileContent(path, content, {}, FileAccess::OwnerOnly);
}

void DeleteUserFile(const QString &path)
{
    if (QFile::exists(path))
        QFile::remove(path);
}

QByteArray DecipherSavedPassword(const QByteArray &pwC)
{
    QByteArray pw = DecodeText(pwC, AccountKey);
    for (char &c : pw) {
        // Each of these characters becomes one "-", so the length stays the same: "a b#c" turns
        // into "a-b-c".
        if (c == ' ' || c == '#' || c == '$')
            c = '-';
    }
    return pw;
}

QByteArray EncipherPassword(const QByteArray &pw)
{
    return EncodeText(pw, AccountKey);
}

bool SignInAtStart(HttpClient &http, const QString &accountScript, const QString &userFilePath, TZuMUser &user,
                   bool &userFileSaved)
{
    // Cleared first so that the early return reports no saved sign-in; in that case `user` is left
    // untouched. Once a file is found the flag stays true even if the club refuses.
    userFileSaved = false;
    const std::optional<TSavedSignIn> saved = ReadUserFile(userFilePath);
    if (!saved)
        return false;
    userFileSaved = true;
    const QByteArray pw = DecipherSavedPassword(saved->PwC);
    const bool signedIn = SignIn(http, accountScript, saved->Nick, pw, user);
    if (!signedIn)
        ReadSignInAnswer({}, saved->Nick, pw, user); // the placeholders, with the nick and password
    // Enciphered from the password actually posted, so it can differ from the saved text when a
    // character was replaced.
    user.PwC = EncipherPassword(pw);
    return signedIn;
}

QString KeptProgressPath(const QString &userFilePath, int gameId)
{
    // The file lands in the user file's folder: for "/a/b/user" and game 7 the path is
    // "/a/b/ZuMKept7.zum".
    return QFileInfo(userFilePath).dir().filePath(QStringLiteral("ZuMKept%1.zum").arg(gameId));
}

std::optional<TKeptProgress> ReadKeptProgress(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.read(MaxUserFileBytes).split('\n');
    auto line = [&](int i) { return i < lines.size() ? QByteArray(lines[i]).replace('\r', "") : QByteArray(); };
    // Exactly four numbers with single spaces are accepted; a doubled space would give an empty
    // fifth part and the file would be refused.
    const QList<QByteArray> numbers = line(2).split(' ');
    if (line(0) != KeptProgressFileHeader || numbers.size() != 4
        || ValidateAccountText(FromAnsi(line(1)), AccountField::Nick) != PassportTextLatin)
        return std::nullopt;
    TKeptProgress kept;
    kept.Nick = line(1);
    bool ok[4] = {};
    kept.Kon = numbers[0].toInt(&ok[0]);
    kept.Sessions = numbers[1].toInt(&ok[1]);
    kept.KonL = numbers[2].toInt(&ok[2]);
    kept.Score = numbers[3].toInt(&ok[3]);
    // Every number must parse and fit its range. "3 2 40 25" is accepted as Kon 3, Sessions 2,
    // KonL 40, Score 25, while "3 2 40 41" is refused because Score exceeds KonL.
    if (!(ok[0] && ok[1] && ok[2] && ok[3]) || kept.Kon < 1 || kept.Sessions < 0 || kept.KonL < 1 || kept.Score < 0
        || kept.Score > kept.KonL)
        return std::nullopt;
    return kept;
}

bool WriteKeptProgress(const QString &path, const TKeptProgress &progress)
{
    // ReadKeptProgress takes the numbers by position, so their order here must stay Kon, Sessions,
    // KonL, Score.
    const QByteArray content = QByteArray(KeptProgressFileHeader) + "\r\n" + progress.Nick + "\r\n"
                             + QByteArray::number(progress.Kon) + ' ' + QByteArray::number(progress.Sessions) + ' '
                             + QByteArray::number(progress.KonL) + ' ' + QByteArray::number(progress.Score) + "\r\n";
    return ReplaceFileContent(path, content, {}, FileAccess::OwnerOnly);
}

void DeleteKeptProgress(const QString &path)
{
    if (QFile::exists(path))
        QFile::remove(path);
}

} // namespace vexil
