#include "online/ServerConfig.h"

#include "online/Cipher.h"
#include "online/CipherKeys.h"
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

void CompleteServerConfig(ServerConfig &config, const QString &infoPageAddress)
{
    bool chatAvailable = true;
    const QByteArray worldTop = FetchWorldTopPath(infoPageAddress, chatAvailable);
    config.ChatAvailable = chatAvailable;
    if (worldTop == WorldTopPause) {
        config.WorldTopAvailable = false;
    } else {
        config.WorldTopAvailable = true;
        if (worldTop != WorldTopOld)
            UseStoredServerPath(config, worldTop);
    }
    const QByteArray stat = FetchStatPath(infoPageAddress);
    if (!stat.isEmpty())
        UseStoredStatPath(config, stat);
    config.AccountPath = BuiltInAccountPath;
    const QByteArray account = FetchAccountPath(infoPageAddress);
    if (!account.isEmpty())
        config.AccountPath = account;
}

void LoadServerConfig(ServerConfig &config, const QByteArray &storedPathCode, const QByteArray &storedStatCode,
                      const QString &infoPageAddress)
{
    ResetServerConfig(config);
    if (storedPathCode.isEmpty())
        return;
    UseStoredServerPath(config, storedPathCode);
    if (storedStatCode.isEmpty())
        return;
    UseStoredStatPath(config, storedStatCode);
    CompleteServerConfig(config, infoPageAddress);
}

QString PhotoAddress(const QByteArray &nick)
{
    const QByteArray name = QUrl::toPercentEncoding(FromAnsi(nick));
    return DecipherAccountPath(BuiltInPhotoBaseCode) + QString::fromLatin1(name) + QStringLiteral(".jpg");
}

} // namespace vexil
