// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the decoder of what the club sends as pictures: members' photos (JPEG)
// and offer pictures (any format). Nothing may crash, and nothing larger than the bound is ever
// decoded, whatever the header claims.
#include "media/DownloadedPicture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vexil;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const char *format : {"JPEG", static_cast<const char *>(nullptr)}) {
        const QImage picture = DecodeDownloadedPicture(bytes, format);
        if (picture.isNull())
            continue;
        if (picture.width() > MaxDownloadedPictureSide || picture.height() > MaxDownloadedPictureSide)
            std::abort();
        // What the offer button does with it: fitted into its glyph square.
        const QImage glyph = picture.scaled(48, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (glyph.width() > 48 || glyph.height() > 48)
            std::abort();
    }
    return 0;
}
