// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/BuiltInClub.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vexil {

// Where the club's scripts are for this run and what the club offers. Enciphered forms are what
// the settings file stores; the plain records and statistics addresses are derived with them.
struct ServerConfig {
    QByteArray ServerPathCode; // records script (world Top Ten, chat), enciphered with PathKey
    QString ServerPath;
    QByteArray StatPathCode;   // statistics script, enciphered with PathKey
    QString StatPath;
    QByteArray AccountPath;    // account script, enciphered with AccountKey, deciphered per request
    // The club's photo upload as its information page names it (ftp:// or ftpes://, enciphered
    // with AccountKey); empty: the installed upload setting.
    QByteArray PhotoUploadCode;
    bool WorldTopAvailable = false;
    bool ChatAvailable = false;

    // The account script's plain address, deciphered anew for each request; empty while the
    // configuration is not complete, so that every account request then fails.
    QString AccountAddress() const;
};

// Deciphers an address kept with PathKey (page, records, statistics) or AccountKey.
QString DecipherPath(const QByteArray &code);
QString DecipherAccountPath(const QByteArray &code);

// The start-up load, in the steps the settings file drives:
// before the settings file is read: the built-in path codes, no plain addresses, nothing available.
void ResetServerConfig(ServerConfig &config);
// The settings file's "<# Server: Path>" value, once its flag line has passed.
void UseStoredServerPath(ServerConfig &config, const QByteArray &pathCode);
// The settings file's "<# Server: Stat>" value, once every check before it has passed.
void UseStoredStatPath(ServerConfig &config, const QByteArray &statCode);
// Only after both: what the information page says of the world Top Ten and chat switches and of
// newer records, statistics and account addresses, and of its photo upload. A script address is taken from the page only
// when it is a web address on the page's own host or the built-in club's; otherwise the one
// before stays. No page (it could not be fetched) changes no address and leaves both available.
void CompleteServerConfig(ServerConfig &config, const std::optional<QString> &page, const QString &infoPageAddress);
// The same with the page fetched once, now.
void CompleteServerConfig(ServerConfig &config, const QString &infoPageAddress);
// True when `script` is a web address on the host of the information page or of the built-in club.
bool IsClubScriptAddress(const QString &script, const QString &infoPageAddress);

// True when `upload` is an ftp:// or ftpes:// address of a host alone (and port) on the host of the
// information page.
bool IsClubUploadAddress(const QString &upload, const QString &infoPageAddress);

// All of it at once, for a settings loader that has read the file through: `storedPathCode` is the
// path line when the file got that far (else empty), `storedStatCode` the statistics line when
// every check up to it passed (else empty). An empty code stands for the built-in address, so a
// first start (no settings file yet) reaches the club as every later start does; the settings
// saved at the end carry the addresses for the next start.
// `page`: the information page as the start-up fetched it (once, for the news as well), or none.
// A page other than the built-in one has the club's scripts beside it, unless it names them.
void LoadServerConfig(ServerConfig &config, const QByteArray &storedPathCode, const QByteArray &storedStatCode,
                      const std::optional<QString> &page, const QString &infoPageAddress);
// The same, fetching the page itself.
void LoadServerConfig(ServerConfig &config, const QByteArray &storedPathCode, const QByteArray &storedStatCode,
                      const QString &infoPageAddress);

// The address of a member's photo: the club's photo folder (beside its account script), the nick
// (percent-encoded) and ".jpg".
QString PhotoAddress(const ServerConfig &config, const QByteArray &nick);

} // namespace vexil
