// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace vexil {

// The built-in photo server: an FTP server on this machine beside the built-in club, with the
// login of the local club and the folder that the club's web server shows as its photo folder
// (http://127.0.0.1:8048/photos/). Each is kept enciphered with AccountKey, as an installation's
// settings are; `vexil-tool encode --key account TEXT` makes such forms.
//   host 127.0.0.1   user vexil   folder photos/
inline constexpr char BuiltInPhotoFtpHost[] = "SanNG74A15bF";
inline constexpr char BuiltInPhotoFtpUser[] = "VDgar5D";
inline constexpr char BuiltInPhotoFtpPassword[] = "VDgar5zHZ2HjCT4Y";
inline constexpr char BuiltInPhotoFtpFolder[] = "T7eJn9hl9D";

// An installation replaces any of the four with the enciphered value of its environment
// variable of the same role.
inline constexpr char PhotoFtpHostVariable[] = "VEXIL_PHOTO_FTP_HOST";
inline constexpr char PhotoFtpUserVariable[] = "VEXIL_PHOTO_FTP_USER";
inline constexpr char PhotoFtpPasswordVariable[] = "VEXIL_PHOTO_FTP_PASSWORD";
inline constexpr char PhotoFtpFolderVariable[] = "VEXIL_PHOTO_FTP_FOLDER";

inline constexpr int PhotoFtpPort = 21;
inline constexpr int PhotoFtpConnectTimeoutMs = 4000;
// A server that took the connection but stops answering ends the upload after this silence.
inline constexpr int PhotoFtpSilenceLimitS = 15;

// Where the own photo goes, every value enciphered with AccountKey and deciphered only just
// before the upload. The host may carry a ":port"; without one the upload goes to port 21. It may
// also carry a scheme: "ftpes://HOST[:PORT]" is a server that takes logins only over TLS
// (explicit, AUTH TLS), and the upload then goes only over TLS, control and data, or not at all;
// "ftp://" is the same as none.
struct PhotoFtpSettings {
    QByteArray PhotoFtpHost;
    QByteArray PhotoFtpUser;
    QByteArray PhotoFtpPassword;
    QByteArray PhotoFtpFolder;
};

// The built-in values, each replaced by its environment variable when that is set and not empty.
PhotoFtpSettings InstalledPhotoFtpSettings();

// The settings of a member's own upload: the club lets each member store only the member's own
// photo, so the login is the signed-in nick and club password. An installation that sets
// VEXIL_PHOTO_FTP_USER or VEXIL_PHOTO_FTP_PASSWORD (a club with one shared account) keeps those.
// The host is VEXIL_PHOTO_FTP_HOST when set, else the club's own upload `clubUploadCode` (as
// its information page names it, enciphered) when known, else the built-in one.
PhotoFtpSettings MemberPhotoFtpSettings(const QByteArray &nick, const QByteArray &pw,
                                        const QByteArray &clubUploadCode = QByteArray());

// The remote name of a member's photo: the folder, the nick (in UTF-8, percent-encoded, as
// PhotoAddress names it for the download) and ".jpg", as an ftp:// address on the host, port 21
// unless the host names one; empty without a host.
QString PhotoUploadAddress(const PhotoFtpSettings &settings, const QByteArray &nick);
// True when the host asks for TLS ("ftpes://").
bool PhotoUploadRequiresTls(const PhotoFtpSettings &settings);

// Stores the JPEG file as the member's photo on the photo server, replacing the one there, in
// passive mode. False when the file does not load as a JPEG, when the server cannot be reached
// or refuses the login, when the store fails, or (for an "ftpes://" host) when TLS cannot be had
// or the server's certificate is not trusted. Shows nothing and logs nothing: the password
// stays in memory only for the transfer.
bool UploadPhoto(const QString &fileName, const QByteArray &nick, const QByteArray &pw,
                 const QByteArray &clubUploadCode = QByteArray());
bool UploadPhoto(const QString &fileName, const QByteArray &nick, const PhotoFtpSettings &settings);

} // namespace vexil
