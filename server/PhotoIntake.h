// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace vexil::club {

inline constexpr int PhotoWidth = 200;
inline constexpr int PhotoHeight = 250;
inline constexpr qint64 PhotoMaxBytes = 200 * 1024;

// Empty when the bytes are a photo the club shows: a JPEG that decodes whole, exactly
// 200×250 pixels, at most 200 KiB. Otherwise the reason, for the uploader and the log.
std::string PhotoProblem(const QByteArray &bytes);

// Takes an uploaded file away from the upload folder (it is always removed) and, when it is a
// photo the club shows, puts it in place of `published` in one rename. The reason on refusal.
std::string PublishPhoto(const QString &uploaded, const QString &published);

} // namespace vexil::club
