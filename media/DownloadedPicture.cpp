// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/DownloadedPicture.h"

#include <QBuffer>
#include <QImageReader>

namespace vexil {

QImage DecodeDownloadedPicture(const QByteArray &bytes, const char *format)
{
    if (bytes.isEmpty())
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format ? QByteArray(format) : QByteArray());
    reader.setDecideFormatFromContent(format == nullptr);
    // The header's size is checked before a pixel is decoded: a few bytes may claim gigapixels.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxDownloadedPictureSide || size.height() > MaxDownloadedPictureSide)
        return QImage();
    QImage picture = reader.read();
    if (picture.isNull() || picture.width() > MaxDownloadedPictureSide || picture.height() > MaxDownloadedPictureSide)
        return QImage();
    return picture;
}

} // namespace vexil
