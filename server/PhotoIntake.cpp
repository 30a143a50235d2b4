// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/PhotoIntake.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

namespace vexil::club {

namespace {
constexpr int PhotoQuality = 90;
}

std::string PhotoProblem(const QByteArray &bytes)
{
    if (bytes.size() > PhotoMaxBytes)
        return "larger than 200 KiB";
    // Every JPEG starts with a start-of-image marker; the decoder would take other formats too.
    if (!bytes.startsWith("\xFF\xD8\xFF"))
        return "not a JPEG";
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "jpeg");
    if (reader.size() != QSize(PhotoWidth, PhotoHeight))
        return "not 200x250 pixels";
    const QImage image = reader.read();
    if (image.isNull())
        return "does not decode as a JPEG";
    if (image.size() != QSize(PhotoWidth, PhotoHeight))
        return "not 200x250 pixels";
    return {};
}

std::string PublishPhoto(const QString &uploaded, const QString &published)
{
    QFile file(uploaded);
    if (!file.open(QIODevice::ReadOnly))
        return "no uploaded file";
    // One byte past the limit is enough to know the file is too large.
    const QByteArray bytes = file.read(PhotoMaxBytes + 1);
    file.close();
    QFile::remove(uploaded);
    if (std::string problem = PhotoProblem(bytes); !problem.empty())
        return problem;
    // Published as a JPEG of our own making from the picture alone: whatever else the upload
    // carried (text, a page, an archive after the image's end, metadata) stays behind.
    QImage decoded;
    if (!decoded.loadFromData(bytes, "JPEG"))
        return "does not decode as a JPEG";
    decoded = decoded.convertToFormat(QImage::Format_RGB32);
    // The pixels alone: a picture made from them carries none of the upload's texts, which the
    // encoder would otherwise write back as comments.
    const QImage image = QImage(decoded.constBits(), decoded.width(), decoded.height(), decoded.bytesPerLine(),
                                decoded.format())
                             .copy();
    QByteArray clean;
    QBuffer buffer(&clean);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", PhotoQuality))
        return "cannot be encoded again";
    QSaveFile out(published);
    if (!out.open(QIODevice::WriteOnly) || out.write(clean) != clean.size() || !out.commit())
        return "the photo folder cannot be written";
    return {};
}

} // namespace vexil::club
