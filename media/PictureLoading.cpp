// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/PictureLoading.h"

#include "core/Rounding.h"
#include "media/Resources.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <sys/mman.h>

namespace vexil {

namespace {

constexpr qsizetype LargePageBytes = qsizetype(2) << 20;

QImage LoadPictureResource(const QString &name, const char *format, bool tell = true)
{
    bool ok = false;
    const QByteArray bytes = ReadResource(name, &ok);
    if (!ok) {
        if (tell)
            ReportResourceProblem(name, QStringLiteral("the picture is missing from the program"));
        return QImage();
    }
    // Read as the format it is stored in, by Qt's own reader: asked to guess, the reader would
    // first load every image plug-in on the system (and the libraries they need) to offer it the
    // picture. Only a picture that is not what its name says is guessed from its contents.
    QImage picture;
    bool decoded = false;
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        reader.setAutoDetectImageFormat(false);
        decoded = reader.read(&picture);
    }
    decoded = decoded || picture.loadFromData(bytes);
    ReleaseResourcePages(name);
    if (!decoded) {
        if (tell)
            ReportResourceProblem(name, QStringLiteral("the picture cannot be decoded"));
        return QImage();
    }
    return picture;
}

// A double widens to long double exactly, so rounding it as a double (one SSE instruction,
// not an x87 round trip) gives the very same halves-to-even result.
unsigned char Channel(double v)
{
    return static_cast<unsigned char>(std::clamp<long>(std::lrint(v), 0, 255));
}

} // namespace

QImage NewPicture(QSize size, QImage::Format format)
{
    if (size.isEmpty() || format == QImage::Format_Invalid)
        return QImage(size, format);
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const qsizetype bytes = bytesPerLine * size.height();
    // Much smaller than a large page it would only waste memory.
    if (bytes < LargePageBytes / 2)
        return QImage(size, format);
    const qsizetype reserved = (bytes + LargePageBytes - 1) / LargePageBytes * LargePageBytes;
    void *pixels = nullptr;
    if (posix_memalign(&pixels, LargePageBytes, size_t(reserved)) != 0)
        return QImage(size, format);
    madvise(pixels, size_t(reserved), MADV_HUGEPAGE); // a hint: refused, the pages stay small
    QImage picture(static_cast<uchar *>(pixels), size.width(), size.height(), bytesPerLine, format,
                   [](void *memory) { std::free(memory); }, pixels);
    if (picture.isNull()) {
        std::free(pixels);
        return QImage(size, format);
    }
    return picture;
}

QImage LoadJpegResource(const QString &name)
{
    return LoadPictureResource(name, "JPG");
}

QImage LoadPngResource(const QString &name)
{
    return LoadPictureResource(name, "PNG");
}

QImage LoadPngResourceQuietly(const QString &name)
{
    return LoadPictureResource(name, "PNG", false);
}

void ResizePng(QImage &picture, int cx, int cy)
{
    bool hasAlpha = false;
    switch (picture.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
    case QImage::Format_RGBA64:
        hasAlpha = true;
        break;
    case QImage::Format_RGB32:
    case QImage::Format_RGB888:
    case QImage::Format_RGBX8888:
        break;
    default:
        throw PictureFormatError(ResizeFormatErrorText);
    }
    if (cx <= 0 || cy <= 0 || picture.isNull()) {
        picture = QImage();
        return;
    }
    // An opaque 32-bit picture already holds its pixels as 0xffRRGGBB: read as it is.
    const QImage source = picture.format() == QImage::Format_RGB32 ? picture
                                                                    : picture.convertToFormat(QImage::Format_ARGB32);
    const int w = source.width(), h = source.height();

    QImage result(cx, cy, QImage::Format_ARGB32);
    const double fx = double(cx) / (w - 1);
    const double fy = double(cy) / (h - 1);

    // Column positions and weights are the same for every row.
    struct Tap {
        int x0, x1;
        double w0, w1;
    };
    std::vector<Tap> taps(cx);
    for (int x = 0; x < cx; ++x) {
        const double sx = x / fx;
        const int x0 = static_cast<int>(TruncTowardZero(sx));
        const double w1 = sx - x0;
        taps[x] = {std::min(x0, w - 1), std::min(x0 + 1, w - 1), 1 - w1, w1};
    }
    for (int y = 0; y < cy; ++y) {
        const double sy = y / fy;
        const int y0 = static_cast<int>(TruncTowardZero(sy));
        const double wy1 = sy - y0, wy0 = 1 - wy1;
        const auto *row0 = reinterpret_cast<const QRgb *>(source.constScanLine(std::min(y0, h - 1)));
        const auto *row1 = reinterpret_cast<const QRgb *>(source.constScanLine(std::min(y0 + 1, h - 1)));
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < cx; ++x) {
            const Tap &t = taps[x];
            const double a = t.w0 * wy0, b = t.w1 * wy0, c = t.w0 * wy1, d = t.w1 * wy1;
            const QRgb p00 = row0[t.x0], p10 = row0[t.x1], p01 = row1[t.x0], p11 = row1[t.x1];
            // Same sums in the same order for every channel, shifted out of the packed pixel.
            auto mix = [&](int shift) {
                return Channel(int((p00 >> shift) & 0xff) * a + int((p10 >> shift) & 0xff) * b
                               + int((p01 >> shift) & 0xff) * c + int((p11 >> shift) & 0xff) * d);
            };
            const QRgb alpha = hasAlpha ? QRgb(mix(24)) : 255u;
            out[x] = (alpha << 24) | (QRgb(mix(16)) << 16) | (QRgb(mix(8)) << 8) | mix(0);
        }
    }
    picture = result;
}

} // namespace vexil
