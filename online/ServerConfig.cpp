// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/ServerConfig.h"

#include "core/AnsiText.h"
#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "online/HttpClient.h"
#include "online/InfoPage.h"

#include <QUrl>

namespace vexil {

QString ServerConfig::AccountAddress() const
{
    return DecipherAccountPath(AccountPath);
}

QString DecipherPath(const QByteArray &code)
{
    return QString::fromUtf8(DecodeText(code, PathKey));
}

QString DecipherAccountPath(const QByteArray &code)
{
    return QString::fromUtf8(DecodeText(code, AccountKey));
}

void ResetServerConfig(ServerConfig &config)
{
    config = ServerConfig();
    config.ServerPathCode = BuiltInServerPathCode;
    config.StatPathCode = BuiltInStatPathCode;
}

void UseStoredServerPath(ServerConfig &config, const QByteArray &pathCode)
{
    config.ServerPathCode = pathCode;
    config.ServerPath = DecipherPath(pathCode);
}

void UseStoredStatPath(ServerConfig &config, const QByteArray &statCode)
{
    config.StatPathCode = statCode;
    config.StatPath = DecipherPath(statCode);
}

bool IsClubScriptAddress(const QString &script, const QString &infoPageAddress)
{
    if (!IsWebAddress(script))
        return false;
    const QString host = QUrl(script).host();
    return host == QUrl(infoPageAddress).host() || host == QUrl(DecipherPath(BuiltInInfoPageCode)).host();
}

bool IsClubUploadAddress(const QString &upload, const QString &infoPageAddress)
{
    const QUrl url(upload, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("ftp") && scheme != QLatin1String("ftpes")) || url.host().isEmpty()
        || !url.path().isEmpty() || !url.userInfo().isEmpty())
        return false;
    return url.host() == QUrl(infoPageAddress).host();
}

namespace {

// Scheme, host and port: where a script is.
QString Origin(const QString &address)
{
    const QUrl url(address);
    return url.scheme().toLower() + QStringLiteral("://") + url.host().toLower() + u':'
         + QString::number(url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80));
}

// The address `path` beside the page (its scheme, host and port).
QString Beside(const QString &page, const char *path)
{
    QUrl url(page);
    url.setPath(QString::fromLatin1(path));
    url.setQuery(QString());
    url.setFragment(QString());
    return url.toString();
}

} // namespace

void CompleteServerConfig(ServerConfig &config, const std::optional<QString> &page, const QString &infoPageAddress)
{
    // A club found through a page other than the built-in one keeps its scripts beside that page
    // unless the page names them: the addresses built in or kept from elsewhere would reach
    // another club, or none.
    // (No page, none of this: an unreachable page changes no address.)
    const bool ownPage = page && IsWebAddress(infoPageAddress)
                      && Origin(infoPageAddress) != Origin(DecipherPath(BuiltInInfoPageCode));
    if (ownPage) {
        if (Origin(config.ServerPath) != Origin(infoPageAddress))
            UseStoredServerPath(config, EncodeText(Beside(infoPageAddress, "/records").toUtf8(), PathKey));
        if (Origin(config.StatPath) != Origin(infoPageAddress))
            UseStoredStatPath(config, EncodeText(Beside(infoPageAddress, "/stats").toUtf8(), PathKey));
    }
    // The page travels in the clear: a script address it names is taken only when it stays on the
    // club's own host, so that a changed page cannot send the member's password elsewhere.
    const auto onClubHost = [&infoPageAddress](const QString &plain) {
        return IsClubScriptAddress(plain, infoPageAddress);
    };
    bool chatAvailable = true;
    const QByteArray worldTop = page ? ReadWorldTopPath(*page, chatAvailable) : QByteArray(WorldTopOld);
    config.ChatAvailable = chatAvailable;
    if (worldTop == WorldTopPause) {
        config.WorldTopAvailable = false;
    } else {
        config.WorldTopAvailable = true;
        if (worldTop != WorldTopOld && onClubHost(DecipherPath(worldTop)))
            UseStoredServerPath(config, worldTop);
    }
    const QByteArray stat = page ? ReadStatPath(*page) : QByteArray();
    if (!stat.isEmpty() && onClubHost(DecipherPath(stat)))
        UseStoredStatPath(config, stat);
    config.AccountPath =
        ownPage ? EncodeText(Beside(infoPageAddress, "/account").toUtf8(), AccountKey) : QByteArray(BuiltInAccountPath);
    const QByteArray account = page ? ReadAccountPath(*page) : QByteArray();
    if (!account.isEmpty() && onClubHost(DecipherAccountPath(account)))
        config.AccountPath = account;
    // The upload logs in with the member's password: only to the page's own host, as the scripts.
    config.PhotoUploadCode.clear();
    const QByteArray upload = page ? ReadPhotoUploadPath(*page) : QByteArray();
    if (!upload.isEmpty() && IsClubUploadAddress(DecipherAccountPath(upload), infoPageAddress))
        config.PhotoUploadCode = upload;
}

void CompleteServerConfig(ServerConfig &config, const QString &infoPageAddress)
{
    CompleteServerConfig(config, FetchInfoPageText(infoPageAddress), infoPageAddress);
}

void LoadServerConfig(ServerConfig &config, const QByteArray &storedPathCode, const QByteArray &storedStatCode,
                      const std::optional<QString> &page, const QString &infoPageAddress)
{
    ResetServerConfig(config);
    // A first start (no settings yet, or settings cut short) goes on with the built-in addresses,
    // as later starts do: the club works from the first start.
    UseStoredServerPath(config, storedPathCode.isEmpty() ? QByteArray(BuiltInServerPathCode) : storedPathCode);
    UseStoredStatPath(config, storedStatCode.isEmpty() ? QByteArray(BuiltInStatPathCode) : storedStatCode);
    CompleteServerConfig(config, page, infoPageAddress);
}

void LoadServerConfig(ServerConfig &config, const QByteArray &storedPathCode, const QByteArray &storedStatCode,
                      const QString &infoPageAddress)
{
    LoadServerConfig(config, storedPathCode, storedStatCode, FetchInfoPageText(infoPageAddress), infoPageAddress);
}

QString PhotoAddress(const ServerConfig &config, const QByteArray &nick)
{
    // The photo folder lies beside the account script of the club the game talks to.
    const QString account = config.AccountAddress();
    const QString folder = IsWebAddress(account) ? Beside(account, "/photos/") : DecipherAccountPath(BuiltInPhotoBaseCode);
    const QByteArray name = QUrl::toPercentEncoding(FromAnsi(nick));
    return folder + QString::fromLatin1(name) + QStringLiteral(".jpg");
}

} // namespace vexil
