// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vexil {

struct ServerConfig;

// Downloads a member's photo, the JPEG at the club's photo folder (beside the account script the
// game uses) named after the nick, on a fresh client, and decodes it into `target`. On any failure (no connection, HTTP error, not a
// JPEG) `target` is left as it was and the result is false.
bool FetchPhoto(const ServerConfig &config, const QByteArray &nick, QImage &target);
// The same from any address: the seam tests and other clubs use.
bool FetchPhotoFrom(const QString &address, QImage &target);

} // namespace vexil
