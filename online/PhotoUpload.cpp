// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/PhotoUpload.h"

#include "core/AnsiText.h"
#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "online/CurlLibrary.h"
#include "online/HttpClient.h"
#include "online/RequestBusy.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>

namespace vexil {

namespace {

QByteArray Setting(const char *variable, const char *builtIn)
{
    const QByteArray installed = qgetenv(variable);
    return installed.isEmpty() ? QByteArray(builtIn) : installed;
}

QByteArray Decipher(const QByteArray &code)
{
    return DecodeText(code, AccountKey);
}

// The photo as it goes up: read once, so the bytes checked are the bytes sent.
struct Upload {
    QByteArray Bytes;
    qsizetype Sent = 0;
};

size_t ReadPhoto(char *buffer, size_t size, size_t count, void *data)
{
    auto *upload = static_cast<Upload *>(data);
    const size_t room = size * count;
    const size_t left = size_t(upload->Bytes.size() - upload->Sent);
    const size_t now = std::min(room, left);
    std::memcpy(buffer, upload->Bytes.constData() + upload->Sent, now);
    upload->Sent += qsizetype(now);
    return now;
}

// An upload is a club request like any other: it ends within the bound, or when given up.
constexpr int PhotoUploadBoundMs = HttpClient::TotalBoundMs;

struct UploadLimits {
    const std::atomic<bool> *cancel;
    std::chrono::steady_clock::time_point deadline;
};

int CheckUploadLimits(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *limits = static_cast<const UploadLimits *>(user);
    return limits->cancel->load() || std::chrono::steady_clock::now() >= limits->deadline ? 1 : 0;
}

// Wipes a deciphered secret before its memory goes back.
void Forget(QByteArray &secret)
{
    secret.fill('\0');
    secret.clear();
}

constexpr char PlainScheme[] = "ftp://";
constexpr char TlsScheme[] = "ftpes://";

// The host setting without its scheme; empty for a scheme the upload does not speak.
struct PhotoHost {
    QString Host;
    bool Tls = false;
};

PhotoHost ReadPhotoHost(const PhotoFtpSettings &settings)
{
    PhotoHost result;
    QString host = QString::fromUtf8(Decipher(settings.PhotoFtpHost)).trimmed();
    if (host.startsWith(QLatin1String(TlsScheme), Qt::CaseInsensitive)) {
        result.Tls = true;
        host = host.mid(int(std::strlen(TlsScheme)));
    } else if (host.startsWith(QLatin1String(PlainScheme), Qt::CaseInsensitive)) {
        host = host.mid(int(std::strlen(PlainScheme)));
    } else if (host.contains(QLatin1String("://"))) {
        return {}; // ftps:// (TLS from the first byte) and the like: not what the club serves
    }
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    result.Host = host;
    return result;
}

} // namespace

PhotoFtpSettings InstalledPhotoFtpSettings()
{
    PhotoFtpSettings settings;
    settings.PhotoFtpHost = Setting(PhotoFtpHostVariable, BuiltInPhotoFtpHost);
    settings.PhotoFtpUser = Setting(PhotoFtpUserVariable, BuiltInPhotoFtpUser);
    settings.PhotoFtpPassword = Setting(PhotoFtpPasswordVariable, BuiltInPhotoFtpPassword);
    settings.PhotoFtpFolder = Setting(PhotoFtpFolderVariable, BuiltInPhotoFtpFolder);
    return settings;
}

QString PhotoUploadAddress(const PhotoFtpSettings &settings, const QByteArray &nick)
{
    QString host = ReadPhotoHost(settings).Host;
    if (host.isEmpty())
        return QString();
    static const QRegularExpression withPort(QStringLiteral(":\\d+$"));
    if (!withPort.match(host).hasMatch())
        host += QLatin1Char(':') + QString::number(PhotoFtpPort);
    const QByteArray folder = Decipher(settings.PhotoFtpFolder).toPercentEncoding("/");
    // Named as the photo folder's web address names it (online/ServerConfig.h), so the photo
    // stored is the photo fetched.
    const QByteArray name = QUrl::toPercentEncoding(FromAnsi(nick));
    return QStringLiteral("ftp://") + host + QLatin1Char('/') + QString::fromLatin1(folder)
         + QString::fromLatin1(name) + QStringLiteral(".jpg");
}

bool PhotoUploadRequiresTls(const PhotoFtpSettings &settings)
{
    return ReadPhotoHost(settings).Tls;
}

PhotoFtpSettings MemberPhotoFtpSettings(const QByteArray &nick, const QByteArray &pw, const QByteArray &clubUploadCode)
{
    PhotoFtpSettings settings = InstalledPhotoFtpSettings();
    // The club the game talks to names its upload; a host set for this installation comes first.
    if (qgetenv(PhotoFtpHostVariable).isEmpty() && !clubUploadCode.isEmpty())
        settings.PhotoFtpHost = clubUploadCode;
    if (qgetenv(PhotoFtpUserVariable).isEmpty())
        settings.PhotoFtpUser = EncodeText(nick, AccountKey);
    if (qgetenv(PhotoFtpPasswordVariable).isEmpty())
        settings.PhotoFtpPassword = EncodeText(pw, AccountKey);
    return settings;
}

bool UploadPhoto(const QString &fileName, const QByteArray &nick, const QByteArray &pw, const QByteArray &clubUploadCode)
{
    return UploadPhoto(fileName, nick, MemberPhotoFtpSettings(nick, pw, clubUploadCode));
}

bool UploadPhoto(const QString &fileName, const QByteArray &nick, const PhotoFtpSettings &settings)
{
    QFile file(fileName);
    if (fileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    Upload upload;
    upload.Bytes = file.readAll();
    QImage photo;
    if (!photo.loadFromData(upload.Bytes, "JPEG"))
        return false;

    const QByteArray address = PhotoUploadAddress(settings, nick).toUtf8();
    const bool tls = PhotoUploadRequiresTls(settings);
    const CurlHold curl;
    if (address.isEmpty() || !curl)
        return false;
    CURLcode result = CURLE_FAILED_INIT;
    // Bounded like every club request, and given up with Esc while the window keeps painting.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PhotoUploadBoundMs);
    RunRequest([&](const std::atomic<bool> &cancel) {
        CURL *easy = curl->easy_init();
        if (!easy)
            return;
        UploadLimits limits{&cancel, deadline};
        QByteArray user = Decipher(settings.PhotoFtpUser);
        QByteArray password = Decipher(settings.PhotoFtpPassword);
        curl->easy_setopt(easy, CURLOPT_URL, address.constData());
        curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
        if (tls) {
            // Everything over TLS or nothing: the login is the member's club password.
            curl->easy_setopt(easy, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
            curl->easy_setopt(easy, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
            TrustConfiguredCertificates(*curl, easy);
        }
        curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl->easy_setopt(easy, CURLOPT_PROXY, ""); // straight to the photo server, whatever ftp_proxy says
        curl->easy_setopt(easy, CURLOPT_USERNAME, user.constData());
        curl->easy_setopt(easy, CURLOPT_PASSWORD, password.constData());
        curl->easy_setopt(easy, CURLOPT_FTPPORT, static_cast<const char *>(nullptr)); // passive: we connect for the data
        curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(PhotoFtpConnectTimeoutMs));
        curl->easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(PhotoFtpSilenceLimitS));
        curl->easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl->easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, long(PhotoFtpSilenceLimitS));
        curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(PhotoUploadBoundMs));
        curl->easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl->easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, CheckUploadLimits);
        curl->easy_setopt(easy, CURLOPT_XFERINFODATA, &limits);
        curl->easy_setopt(easy, CURLOPT_UPLOAD, 1L); // STOR: an existing photo is replaced
        curl->easy_setopt(easy, CURLOPT_READFUNCTION, ReadPhoto);
        curl->easy_setopt(easy, CURLOPT_READDATA, &upload);
        curl->easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.Bytes.size()));
        result = curl->easy_perform(easy);
        curl->easy_cleanup(easy); // closes the connection too: nothing is kept between uploads
        Forget(password);
        Forget(user);
    });
    return result == CURLE_OK && upload.Sent == upload.Bytes.size();
}

} // namespace vexil
