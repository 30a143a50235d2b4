#include "media/PictureHelpers.h"

#include "core/Rounding.h"
#include "media/Canvas.h"
#include "media/ImageControl.h"
#include "media/Resources.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include "media/ZimgLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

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

using AlignedBytes = std::unique_ptr<unsigned char, decltype(&std::free)>;

AlignedBytes AllocateAligned(size_t size)
{
    return AlignedBytes(
        static_cast<unsigned char *>(std::aligned_alloc(PlaneAlign, (size + PlaneAlign - 1) / PlaneAlign * PlaneAlign)),
        &std::free);
}

// The three colour channels on their way through the filter together: zimg asks for the source
// lines it needs and hands back the target lines it has made, a few at a time, in small rings
// of lines. Each source line is split into its three channels in one go, and each target line
// is put together from its three in one go, so neither picture is ever copied whole into planes
// of its own and no pixel is read or written more than once on either side.
struct StripeLines {
    const uchar *sourceBits = nullptr;
    qsizetype sourceStride = 0;
    uchar *targetBits = nullptr;
    qsizetype targetStride = 0;
    int row0 = 0; // the stripe's first target row
    unsigned char *in = nullptr; // red, green and blue rings one after the other
    size_t inStride = 0;
    size_t inPlane = 0;
    unsigned inMask = 0;
    const unsigned char *out = nullptr;
    size_t outStride = 0;
    size_t outPlane = 0;
    unsigned outMask = 0;

    static int Unpack(void *user, unsigned i, unsigned left, unsigned right)
    {
        const auto &c = *static_cast<const StripeLines *>(user);
        const auto *__restrict line = reinterpret_cast<const QRgb *>(c.sourceBits + c.sourceStride * qsizetype(i));
        unsigned char *const lineStart = c.in + c.inStride * (i & c.inMask);
        unsigned char *__restrict red = lineStart;
        unsigned char *__restrict green = lineStart + c.inPlane;
        unsigned char *__restrict blue = lineStart + 2 * c.inPlane;
        for (unsigned x = left; x < right; ++x) {
            const QRgb pixel = line[x];
            red[x] = static_cast<unsigned char>(pixel >> 16);
            green[x] = static_cast<unsigned char>(pixel >> 8);
            blue[x] = static_cast<unsigned char>(pixel);
        }
        return 0;
    }

    static int Pack(void *user, unsigned i, unsigned left, unsigned right)
    {
        const auto &c = *static_cast<const StripeLines *>(user);
        const unsigned char *const lineStart = c.out + c.outStride * (i & c.outMask);
        const unsigned char *__restrict red = lineStart;
        const unsigned char *__restrict green = lineStart + c.outPlane;
        const unsigned char *__restrict blue = lineStart + 2 * c.outPlane;
        auto *__restrict line = reinterpret_cast<QRgb *>(c.targetBits + c.targetStride * (c.row0 + qsizetype(i)));
        for (unsigned x = left; x < right; ++x)
            line[x] = 0xff000000u | (QRgb(red[x]) << 16) | (QRgb(green[x]) << 8) | QRgb(blue[x]);
        return 0;
    }
};

// A built filter for one stripe of one scaling: building one works out every filter weight,
// which costs as much as a good part of the filtering itself, and the game scales the background
// to the same few window sizes again and again.
struct StripeGraph {
    int sourceWidth = 0, sourceHeight = 0, targetWidth = 0, targetHeight = 0, row0 = 0, rows = 0;
    std::unique_ptr<zimg_filter_graph, decltype(&zimg_filter_graph_free)> graph{nullptr, nullptr};
    size_t tmpSize = 0;
    unsigned inMask = 0, outMask = 0;
};

std::shared_ptr<const StripeGraph> BuildStripeGraph(const ZimgLibrary &z, int sw, int sh, int tw, int th, int row0,
                                                    int rows)
{
    // The channels go through side by side as the three planes of one picture, each through the
    // same filter as it would take alone as a grey plane; in and out have the same (unnamed)
    // colour space, so no colour conversion happens.
    zimg_image_format src, dst;
    z.ImageFormatDefault(&src, ZIMG_API_VERSION);
    src.width = unsigned(sw);
    src.height = unsigned(sh);
    src.pixel_type = ZIMG_PIXEL_BYTE;
    src.color_family = ZIMG_COLOR_RGB;
    src.matrix_coefficients = ZIMG_MATRIX_RGB;
    src.pixel_range = ZIMG_RANGE_FULL;
    dst = src;
    dst.width = unsigned(tw);
    dst.height = unsigned(rows);
    if (rows != th) {
        src.active_region.left = 0;
        src.active_region.width = sw;
        src.active_region.top = double(row0) * sh / th;
        src.active_region.height = double(rows) * sh / th;
    }
    zimg_graph_builder_params params;
    z.GraphBuilderParamsDefault(&params, ZIMG_API_VERSION);
    params.resample_filter = ZIMG_RESIZE_SPLINE36;
    // zimg's own choice of vector paths, as ever: its 64-byte paths (ZIMG_CPU_AUTO_64B) are
    // quicker on processors that have them, but do not give every picture the same values.

    auto built = std::make_shared<StripeGraph>();
    built->sourceWidth = sw;
    built->sourceHeight = sh;
    built->targetWidth = tw;
    built->targetHeight = th;
    built->row0 = row0;
    built->rows = rows;
    built->graph = {z.FilterGraphBuild(&src, &dst, &params), z.FilterGraphFree};
    unsigned inCount = 0, outCount = 0;
    if (!built->graph || z.FilterGraphGetTmpSize(built->graph.get(), &built->tmpSize) != ZIMG_ERROR_SUCCESS
        || z.FilterGraphGetInputBuffering(built->graph.get(), &inCount) != ZIMG_ERROR_SUCCESS
        || z.FilterGraphGetOutputBuffering(built->graph.get(), &outCount) != ZIMG_ERROR_SUCCESS)
        return nullptr;
    built->inMask = z.SelectBufferMask(inCount);
    built->outMask = z.SelectBufferMask(outCount);
    return built;
}

// The filters of the last few scalings (both stripes of the two window sizes, say). A graph is
// only read while it filters, so two threads may use one at once.
std::shared_ptr<const StripeGraph> StripeGraphFor(const ZimgLibrary &z, int sw, int sh, int tw, int th, int row0,
                                                  int rows)
{
    static std::mutex guard;
    static std::vector<std::shared_ptr<const StripeGraph>> recent; // the most recently used last
    constexpr size_t Kept = 4;
    {
        const std::lock_guard lock(guard);
        const auto found = std::find_if(recent.begin(), recent.end(), [&](const auto &g) {
            return g->sourceWidth == sw && g->sourceHeight == sh && g->targetWidth == tw && g->targetHeight == th
                   && g->row0 == row0 && g->rows == rows;
        });
        if (found != recent.end()) {
            std::rotate(found, found + 1, recent.end());
            return recent.back();
        }
    }
    auto built = BuildStripeGraph(z, sw, sh, tw, th, row0, rows);
    if (!built)
        return nullptr;
    const std::lock_guard lock(guard);
    if (recent.size() >= Kept)
        recent.erase(recent.begin());
    recent.push_back(built);
    return built;
}

// Rows [row0, row0 + rows) of the target, from the region of the source that maps onto them.
// The filter still reads real source rows on either side of that region, so two stripes join
// without a seam and give what one pass over the whole picture gives.
bool ResampleStripe(const ZimgLibrary &z, const QImage &source, uchar *targetBits, qsizetype targetStride, int tw,
                    int th, int row0, int rows)
{
    const int sw = source.width(), sh = source.height();
    const auto graph = StripeGraphFor(z, sw, sh, tw, th, row0, rows);
    if (!graph)
        return false;
    const unsigned inLines = graph->inMask == ZIMG_BUFFER_MAX ? unsigned(sh) : graph->inMask + 1;
    const unsigned outLines = graph->outMask == ZIMG_BUFFER_MAX ? unsigned(rows) : graph->outMask + 1;
    const size_t inStride = (size_t(sw) + PlaneAlign - 1) / PlaneAlign * PlaneAlign;
    const size_t outStride = (size_t(tw) + PlaneAlign - 1) / PlaneAlign * PlaneAlign;
    const AlignedBytes in = AllocateAligned(3 * inStride * inLines);
    const AlignedBytes out = AllocateAligned(3 * outStride * outLines);
    const AlignedBytes tmp = AllocateAligned(graph->tmpSize);
    if (!tmp || !in || !out)
        return false;

    StripeLines lines;
    lines.sourceBits = source.constBits();
    lines.sourceStride = source.bytesPerLine();
    lines.targetBits = targetBits;
    lines.targetStride = targetStride;
    lines.row0 = row0;
    lines.in = in.get();
    lines.inStride = inStride;
    lines.inPlane = inStride * inLines;
    lines.inMask = graph->inMask;
    lines.out = out.get();
    lines.outStride = outStride;
    lines.outPlane = outStride * outLines;
    lines.outMask = graph->outMask;
    zimg_image_buffer_const srcBuf = {ZIMG_API_VERSION, {}};
    zimg_image_buffer dstBuf = {ZIMG_API_VERSION, {}};
    for (int p = 0; p < 3; ++p) {
        srcBuf.plane[p].data = in.get() + lines.inPlane * size_t(p);
        srcBuf.plane[p].stride = static_cast<ptrdiff_t>(inStride);
        srcBuf.plane[p].mask = graph->inMask;
        dstBuf.plane[p].data = out.get() + lines.outPlane * size_t(p);
        dstBuf.plane[p].stride = static_cast<ptrdiff_t>(outStride);
        dstBuf.plane[p].mask = graph->outMask;
    }
    return z.FilterGraphProcess(graph->graph.get(), &srcBuf, &dstBuf, tmp.get(), &StripeLines::Unpack, &lines,
                                     &StripeLines::Pack, &lines)
           == ZIMG_ERROR_SUCCESS;
}

// Below this many target rows a second thread costs more than it saves.
constexpr int TwoStripeMinRows = 64;

bool ResampleSpline36(const QImage &source, QImage &target)
{
    const ZimgLibrary *const z = Zimg();
    if (!z)
        return false;
    const int sh = source.height();
    const int tw = target.width(), th = target.height();
    uchar *const targetBits = target.bits(); // taken once: both threads write their own rows
    const qsizetype targetStride = target.bytesPerLine();

    // The stripes meet at a target row that starts on a whole source row, so the filter's
    // positions in the lower stripe are counted from a whole number, as in one pass.
    const int step = th / std::gcd(sh, th);
    const int upper = (th / 2 + step / 2) / step * step;
    if (th < TwoStripeMinRows || upper <= 0 || upper >= th)
        return ResampleStripe(*z, source, targetBits, targetStride, tw, th, 0, th);
    bool lowerOk = false;
    std::thread lower(
        [&] { lowerOk = ResampleStripe(*z, source, targetBits, targetStride, tw, th, upper, th - upper); });
    const bool upperOk = ResampleStripe(*z, source, targetBits, targetStride, tw, th, 0, upper);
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
