#include "media/PictureHelpers.h"

#include "media/Canvas.h"
#include "media/ImageControl.h"
#include "media/Resources.h"
#include "shell/Rounding.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <zimg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

namespace vexil {

namespace {

QImage LoadPictureResource(const QString &name, const char *format)
{
    bool ok = false;
    const QByteArray bytes = ReadResource(name, &ok);
    if (!ok) {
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
        ReportResourceProblem(name, QStringLiteral("the picture cannot be decoded"));
        return QImage();
    }
    return picture;
}

int Round(Extended v)
{
    return static_cast<int>(RoundHalfEven(v));
}

// A double widens to long double exactly, so rounding it as a double (one SSE instruction,
// not an x87 round trip) gives the very same halves-to-even result.
unsigned char Channel(double v)
{
    return static_cast<unsigned char>(std::clamp<long>(std::lrint(v), 0, 255));
}

} // namespace

QImage LoadJpegResource(const QString &name)
{
    return LoadPictureResource(name, "JPG");
}

QImage LoadPngResource(const QString &name)
{
    return LoadPictureResource(name, "PNG");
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

TileCount FormBackgroundTiles(int offsetX, int, int height, int width)
{
    const int columns = Round(Extended(width) / FormTileW) + Round(Extended(offsetX) / FormTileW) + 3;
    const int rows = 2 * Round(Extended(height) / FormTileH) + 3;
    return {columns, rows};
}

void PaintFormBackground(Canvas &canvas, int offsetX, int offsetY, int height, int width)
{
    // The tile is small and drawn by every dialog on every paint: decode it once.
    static const QImage tile = LoadJpegResource(QStringLiteral("Fo"));
    if (tile.isNull())
        return;
    const TileCount count = FormBackgroundTiles(offsetX, offsetY, height, width);
    for (int i = 0; i < count.Columns; ++i)
        for (int j = 0; j < count.Rows; ++j)
            canvas.Draw(FormTileW * i - offsetX, FormTileH * j - offsetY, tile);
}

namespace {

// zimg wants its line buffers and strides aligned to 64 bytes.
constexpr size_t PlaneAlign = 64;

struct AlignedLines {
    size_t stride = 0;
    std::unique_ptr<unsigned char, decltype(&std::free)> data{nullptr, &std::free};
    AlignedLines(int width, unsigned count)
    {
        stride = (size_t(width) + PlaneAlign - 1) / PlaneAlign * PlaneAlign;
        data.reset(static_cast<unsigned char *>(std::aligned_alloc(PlaneAlign, stride * size_t(count))));
    }
};

// One colour channel on its way through the filter: zimg asks for the source lines it needs
// and hands back the target lines it has made, a few at a time, in small rings of lines. So
// neither the source nor the target is ever copied whole into planes of its own.
struct ChannelLines {
    const QImage *source = nullptr;
    uchar *targetBits = nullptr;
    qsizetype targetStride = 0;
    int row0 = 0;  // the stripe's first target row
    int shift = 0; // where the channel sits in the packed pixel
    unsigned char *in = nullptr;
    size_t inStride = 0;
    unsigned inMask = 0;
    const unsigned char *out = nullptr;
    size_t outStride = 0;
    unsigned outMask = 0;

    static int Unpack(void *user, unsigned i, unsigned left, unsigned right)
    {
        const auto &c = *static_cast<const ChannelLines *>(user);
        const auto *line = reinterpret_cast<const QRgb *>(c.source->constScanLine(int(i)));
        unsigned char *plane = c.in + c.inStride * (i & c.inMask);
        for (unsigned x = left; x < right; ++x)
            plane[x] = static_cast<unsigned char>(line[x] >> c.shift);
        return 0;
    }

    static int Pack(void *user, unsigned i, unsigned left, unsigned right)
    {
        const auto &c = *static_cast<const ChannelLines *>(user);
        const unsigned char *plane = c.out + c.outStride * (i & c.outMask);
        auto *line = reinterpret_cast<QRgb *>(c.targetBits + c.targetStride * (c.row0 + int(i)));
        const QRgb keep = ~(QRgb(0xff) << c.shift);
        for (unsigned x = left; x < right; ++x)
            line[x] = (line[x] & keep) | (QRgb(plane[x]) << c.shift);
        return 0;
    }
};

// Rows [row0, row0 + rows) of the target, from the region of the source that maps onto them.
// The filter still reads real source rows on either side of that region, so two stripes join
// without a seam and give what one pass over the whole picture gives. The target's rows are
// opaque black beforehand; each channel is laid into its own byte.
bool ResampleStripe(const QImage &source, uchar *targetBits, qsizetype targetStride, int tw, int th, int row0,
                    int rows)
{
    const int sw = source.width(), sh = source.height();
    zimg_image_format src, dst;
    zimg_image_format_default(&src, ZIMG_API_VERSION);
    zimg_image_format_default(&dst, ZIMG_API_VERSION);
    src.width = sw;
    src.height = sh;
    src.pixel_type = ZIMG_PIXEL_BYTE;
    src.color_family = ZIMG_COLOR_GREY;
    src.pixel_range = ZIMG_RANGE_FULL;
    dst = src;
    dst.width = tw;
    dst.height = rows;
    if (rows != th) {
        src.active_region.left = 0;
        src.active_region.width = sw;
        src.active_region.top = double(row0) * sh / th;
        src.active_region.height = double(rows) * sh / th;
    }

    zimg_graph_builder_params params;
    zimg_graph_builder_params_default(&params, ZIMG_API_VERSION);
    params.resample_filter = ZIMG_RESIZE_SPLINE36;

    std::unique_ptr<zimg_filter_graph, decltype(&zimg_filter_graph_free)> graph(
        zimg_filter_graph_build(&src, &dst, &params), &zimg_filter_graph_free);
    if (!graph)
        return false;
    size_t tmpSize = 0;
    unsigned inCount = 0, outCount = 0;
    if (zimg_filter_graph_get_tmp_size(graph.get(), &tmpSize) != ZIMG_ERROR_SUCCESS
        || zimg_filter_graph_get_input_buffering(graph.get(), &inCount) != ZIMG_ERROR_SUCCESS
        || zimg_filter_graph_get_output_buffering(graph.get(), &outCount) != ZIMG_ERROR_SUCCESS)
        return false;
    const unsigned inMask = zimg_select_buffer_mask(inCount);
    const unsigned outMask = zimg_select_buffer_mask(outCount);
    const AlignedLines in(sw, inMask == ZIMG_BUFFER_MAX ? unsigned(sh) : inMask + 1);
    const AlignedLines out(tw, outMask == ZIMG_BUFFER_MAX ? unsigned(rows) : outMask + 1);
    std::unique_ptr<void, decltype(&std::free)> tmp(
        std::aligned_alloc(PlaneAlign, (tmpSize + PlaneAlign - 1) / PlaneAlign * PlaneAlign), &std::free);
    if (!tmp || !in.data || !out.data)
        return false;

    // The colour channels are resampled one by one as grey planes, through the one graph: no
    // colour conversion can creep in.
    for (const int shift : {16, 8, 0}) {
        ChannelLines lines;
        lines.source = &source;
        lines.targetBits = targetBits;
        lines.targetStride = targetStride;
        lines.row0 = row0;
        lines.shift = shift;
        lines.in = in.data.get();
        lines.inStride = in.stride;
        lines.inMask = inMask;
        lines.out = out.data.get();
        lines.outStride = out.stride;
        lines.outMask = outMask;
        zimg_image_buffer_const srcBuf = {ZIMG_API_VERSION, {}};
        srcBuf.plane[0].data = in.data.get();
        srcBuf.plane[0].stride = static_cast<ptrdiff_t>(in.stride);
        srcBuf.plane[0].mask = inMask;
        zimg_image_buffer dstBuf = {ZIMG_API_VERSION, {}};
        dstBuf.plane[0].data = out.data.get();
        dstBuf.plane[0].stride = static_cast<ptrdiff_t>(out.stride);
        dstBuf.plane[0].mask = outMask;
        if (zimg_filter_graph_process(graph.get(), &srcBuf, &dstBuf, tmp.get(), &ChannelLines::Unpack, &lines,
                                      &ChannelLines::Pack, &lines)
            != ZIMG_ERROR_SUCCESS)
            return false;
    }
    return true;
}

// Below this many target rows a second thread costs more than it saves.
constexpr int TwoStripeMinRows = 64;

bool ResampleSpline36(const QImage &source, QImage &target)
{
    const int sh = source.height();
    const int tw = target.width(), th = target.height();
    target.fill(qRgb(0, 0, 0)); // the alpha byte stays opaque; the channels are laid in
    uchar *const targetBits = target.bits(); // taken once: both threads write their own rows
    const qsizetype targetStride = target.bytesPerLine();

    // The stripes meet at a target row that starts on a whole source row, so the filter's
    // positions in the lower stripe are counted from a whole number, as in one pass.
    const int step = th / std::gcd(sh, th);
    const int upper = (th / 2 + step / 2) / step * step;
    if (th < TwoStripeMinRows || upper <= 0 || upper >= th)
        return ResampleStripe(source, targetBits, targetStride, tw, th, 0, th);
    bool lowerOk = false;
    std::thread lower(
        [&] { lowerOk = ResampleStripe(source, targetBits, targetStride, tw, th, upper, th - upper); });
    const bool upperOk = ResampleStripe(source, targetBits, targetStride, tw, th, 0, upper);
    lower.join();
    return upperOk && lowerOk;
}

} // namespace

QImage ScaleSpline36(const QImage &picture, int width, int height)
{
    if (picture.isNull() || width <= 0 || height <= 0)
        return QImage();
    // Whatever transparency the picture has is laid on black first; an opaque picture would
    // come out of that unchanged, so it is only converted.
    QImage opaque;
    if (picture.hasAlphaChannel()) {
        opaque = QImage(picture.size(), QImage::Format_RGB32);
        opaque.fill(Qt::black);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, picture);
    } else {
        opaque = picture.convertToFormat(QImage::Format_RGB32);
    }
    QImage scaled(width, height, QImage::Format_RGB32);
    if (!ResampleSpline36(opaque, scaled)) {
        ReportResourceProblem(QStringLiteral("BG"), QStringLiteral("the picture cannot be scaled"));
        return opaque.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return scaled;
}

QImage ScaleBackground(int width, int height)
{
    const QImage picture = LoadJpegResource(QStringLiteral("BG"));
    if (picture.isNull() || width <= 0 || height <= 0)
        return QImage();
    if (picture.width() == width && picture.height() == height)
        return picture.convertToFormat(QImage::Format_RGB32);
    return ScaleSpline36(picture, width, height);
}

void DrawFrame(int x1, int y1, int x2, int y2, Canvas &canvas)
{
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y1);
    canvas.LineTo(x2, y2);
    canvas.LineTo(x1, y2);
    canvas.LineTo(x1, y1);
}

void DrawLineInclusive(int x1, int y1, int x2, int y2, Canvas &canvas)
{
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
    canvas.LineTo(x2 + 1, y2 - 1); // a one-step line sets the end pixel
}

void ColourRamp(const QColor &from, const QColor &to, int left, int top, int right, int bottom, Canvas &canvas)
{
    const int n = bottom - top - 1;
    if (n < 0)
        return;
    auto channel = [n](int a, int b, int i) {
        return n == 0 ? a : static_cast<int>(RoundHalfEven(Extended(a) - Extended(a - b) * i / n));
    };
    const QColor saved = canvas.PenColor;
    for (int i = 0; i <= n; ++i) {
        canvas.PenColor = QColor(channel(from.red(), to.red(), i), channel(from.green(), to.green(), i),
                                 channel(from.blue(), to.blue(), i));
        canvas.MoveTo(left, top + i);
        canvas.LineTo(right, top + i);
    }
    canvas.PenColor = saved;
}

void DrawBevelFrame(int x1, int y1, int x2, int y2, Canvas &canvas)
{
    const QColor silver(192, 192, 192);
    canvas.BrushColor = silver;
    canvas.BrushClear = false;
    canvas.FillRect(x1, y1, x2, y2);

    canvas.PenColor = Qt::white;
    DrawFrame(x1, y1, x2, y2, canvas);
    DrawFrame(x1 + 1, y1 + 1, x2 - 1, y2 - 1, canvas);

    canvas.PenColor = Qt::black;
    DrawLineInclusive(x1 + 1, y2, x2, y2, canvas);
    DrawLineInclusive(x1 + 2, y2 - 1, x2, y2 - 1, canvas);
    DrawLineInclusive(x2, y1, x2, y2, canvas);
    DrawLineInclusive(x2 - 1, y1 + 1, x2 - 1, y2, canvas);
    DrawFrame(x1 + 5, y1 + 5, x2 - 5, y2 - 5, canvas);
    DrawFrame(x1 + 6, y1 + 6, x2 - 6, y2 - 6, canvas);

    canvas.PenColor = Qt::white;
    DrawLineInclusive(x1 + 6, y2 - 5, x2 - 5, y2 - 5, canvas);
    DrawLineInclusive(x1 + 7, y2 - 6, x2 - 5, y2 - 6, canvas);
    DrawLineInclusive(x2 - 5, y1 + 6, x2 - 5, y2 - 6, canvas);
    DrawLineInclusive(x2 - 6, y1 + 7, x2 - 6, y2 - 6, canvas);
}

void CenterText(const QString &text, int x1, int x2, int y, Canvas &canvas)
{
    const int x = x1 + static_cast<int>(TruncTowardZero(Extended(x2 - x1 - canvas.TextWidth(text)) / 2));
    canvas.TextOut(x, y, text);
}

void RightText(const QString &text, int rightX, int y, Canvas &canvas)
{
    canvas.TextOut(rightX - canvas.TextWidth(text), y, text);
}

QColor ShadowColor(const QColor &color)
{
    auto half = [](int v) { return static_cast<int>(RoundHalfEven(Extended(v) / 2)); };
    return QColor(half(color.red()), half(color.green()), half(color.blue()));
}

void ShadowText(const QString &text, int x1, int x2, int y, Canvas &canvas, const QColor &color, char alignment)
{
    if (alignment != 'l' && alignment != 'c' && alignment != 'r')
        return;
    canvas.SetFontColor(ShadowColor(color));
    switch (alignment) {
    case 'l': canvas.TextOut(x1 + 1, y + 1, text); break;
    case 'c': CenterText(text, x1 + 1, x2 + 1, y + 1, canvas); break;
    case 'r': RightText(text, x2 + 1, y + 1, canvas); break;
    }
    canvas.SetFontColor(color);
    switch (alignment) {
    case 'l': canvas.TextOut(x1, y, text); break;
    case 'c': CenterText(text, x1, x2, y, canvas); break;
    case 'r': RightText(text, x2, y, canvas); break;
    }
}

namespace {

// The game draws the same resources at the same sizes over and over (the answer strip's tiles
// on every letter, the frames on every puzzle, the menu icons on every return to the menu).
// Decoding and resampling are pure, so the result for a name and a size is kept; what is drawn
// is exactly what a fresh decode and ResizePng would give.
constexpr int ResizedCacheLimit = 400;

QImage ResizedResource(const QString &name, int width, int height)
{
    static QHash<QString, QImage> cache;
    const QString key = name.toLower() + QLatin1Char('|') + QString::number(width) + QLatin1Char('x')
                      + QString::number(height);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    QImage picture = LoadPngResource(name);
    if (picture.isNull())
        return picture; // reported by the loader; not kept, so a later look tries again
    ResizePng(picture, width, height);
    if (cache.size() >= ResizedCacheLimit)
        cache.clear();
    cache.insert(key, picture);
    return picture;
}

} // namespace

void DrawPngResource(const QString &name, ImageControl &image, bool fill, const QRect &rect,
                     const QImage &background)
{
    try {
        if (fill) {
            const QImage picture = ResizedResource(name, image.width(), image.height());
            if (picture.isNull())
                return;
            const QPoint at = image.WindowOffset();
            QImage surface(image.size(), QImage::Format_ARGB32_Premultiplied);
            surface.fill(Qt::transparent);
            QPainter painter(&surface);
            if (!background.isNull())
                painter.drawImage(QPoint(0, 0), background, QRect(at, image.size()));
            painter.drawImage(0, 0, picture);
            painter.end();
            image.SetPicture(surface);
        } else {
            const QImage picture = ResizedResource(name, rect.width(), rect.height());
            if (picture.isNull())
                return;
            QPainter painter(&image.Picture());
            painter.drawImage(rect.topLeft(), picture);
            painter.end();
            image.update();
        }
    } catch (const PictureFormatError &error) {
        ReportResourceProblem(name, QString::fromLatin1(error.what()));
    }
}

} // namespace vexil
