#include "online/ServerConfig.h"

#include "online/Cipher.h"
#include "online/CipherKeys.h"
#include "online/HttpClient.h"
#include "online/InfoPage.h"
#include "shell/AnsiText.h"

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

void CompleteServerConfig(ServerConfig &config, const std::optional<QString> &page, const QString &infoPageAddress)
{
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
    config.AccountPath = BuiltInAccountPath;
    const QByteArray account = page ? ReadAccountPath(*page) : QByteArray();
    if (!account.isEmpty() && onClubHost(DecipherAccountPath(account)))
        config.AccountPath = account;
}

void CompleteServerConfig(ServerConfig &config, const QString &infoPageAddress)
{
    CompleteServerConfig(config, FetchInfoPageText(infoPageAddress), infoPageAddress);
}

void LoadServerConfig(ServerConfig &config, const QByteArray &storedPathCode, const QByteArray &storedStatCode,
                      const std::optional<QString> &page, const QString &infoPageAddress)
{
    ResetServerConfig(config);
    if (storedPathCode.isEmpty())
        return;
    UseStoredServerPath(config, storedPathCode);
    if (storedStatCode.isEmpty())
        return;
    UseStoredStatPath(config, storedStatCode);
    CompleteServerConfig(config, page, infoPageAddress);
}

void LoadServerConfig(ServerConfig &config, const QByteArray &storedPathCode, const QByteArray &storedStatCode,
                      const QString &infoPageAddress)
{
    const bool asksThePage = !storedPathCode.isEmpty() && !storedStatCode.isEmpty();
    LoadServerConfig(config, storedPathCode, storedStatCode,
                     asksThePage ? FetchInfoPageText(infoPageAddress) : std::nullopt, infoPageAddress);
}

QString PhotoAddress(const QByteArray &nick)
{
    const QByteArray name = QUrl::toPercentEncoding(FromAnsi(nick));
    return DecipherAccountPath(BuiltInPhotoBaseCode) + QString::fromLatin1(name) + QStringLiteral(".jpg");
}

} // namespace vexil
