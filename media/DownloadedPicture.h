// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

namespace vexil {

// An offer picture or a member's photo is at most this many pixels a side; a picture from the
// club that claims more is not decoded at all.
inline constexpr int MaxDownloadedPictureSide = 2048;

// Decodes a picture the club sent (format: "JPEG", "PNG" ..., or nullptr to take it from the
// bytes). A null picture when the bytes are no picture of that kind or claim a larger size.
QImage DecodeDownloadedPicture(const QByteArray &bytes, const char *format = nullptr);

} // namespace vexil
