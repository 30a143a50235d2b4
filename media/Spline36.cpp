// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/Spline36.h"

#include "media/PictureLoading.h"
#include "media/Resources.h"
#include "media/ZimgLibrary.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

namespace vexil {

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
        // Three bytes a pixel, red first: the scaled picture is kept for the window's life, and
        // without the unused fourth byte it takes a quarter less memory.
        unsigned char *__restrict line = c.targetBits + c.targetStride * (c.row0 + qsizetype(i));
        for (unsigned x = left; x < right; ++x) {
            line[3 * x] = red[x];
            line[3 * x + 1] = green[x];
            line[3 * x + 2] = blue[x];
        }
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
    QImage scaled(width, height, QImage::Format_RGB888);
    if (!ResampleSpline36(opaque, scaled)) {
        ReportResourceProblem(QStringLiteral("BG"), QStringLiteral("the picture cannot be scaled"));
        return opaque.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB888);
    }
    return scaled;
}

QImage ScaleBackground(int width, int height)
{
    const QImage picture = LoadJpegResource(QStringLiteral("BG"));
    if (picture.isNull() || width <= 0 || height <= 0)
        return QImage();
    if (picture.width() == width && picture.height() == height)
        return picture.convertToFormat(QImage::Format_RGB888);
    return ScaleSpline36(picture, width, height);
}

} // namespace vexil
