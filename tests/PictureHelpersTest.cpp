// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/Rounding.h"
#include "media/Canvas.h"
#include "media/ImageControl.h"
#include "media/PictureHelpers.h"
#include "media/Resources.h"
#include "tests/TestSupport.h"

#include <QFile>
#include <QResource>
#include <QPainter>
#include <QRandomGenerator>
#include <zimg.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

using namespace vexil;

TEST(FormBackground, TileCountsCoverTheDialogWithMargin)
{
    const TileCount tiles = FormBackgroundTiles(0, 0, 250, 250);
    EXPECT_EQ(tiles.Columns, 5);
    EXPECT_EQ(tiles.Rows, 7);
    // Halves go to even: 232.5 / 155 = 1.5 -> 2, 55 / 110 = 0.5 -> 0.
    EXPECT_EQ(FormBackgroundTiles(0, 0, 55, 232).Columns, 1 + 0 + 3);
    EXPECT_EQ(FormBackgroundTiles(0, 0, 55, 233).Columns, 2 + 0 + 3);
    EXPECT_EQ(FormBackgroundTiles(0, 0, 55, 233).Rows, 3);
    // A control lying on a dialog needs the columns up to its own offset as well.
    EXPECT_EQ(FormBackgroundTiles(310, 40, 110, 155).Columns, 1 + 2 + 3);
}

TEST(FormBackground, TilesStartAtTheOffsetSoThePatternContinues)
{
    const QImage tile = LoadJpegResource(QStringLiteral("Fo"));
    ASSERT_FALSE(tile.isNull());
    ASSERT_EQ(tile.size(), QSize(FormTileW, FormTileH));
    QImage dialog(250, 250, QImage::Format_RGB32);
    dialog.fill(Qt::black);
    {
        Canvas canvas(&dialog);
        PaintFormBackground(canvas, 0, 0, 250, 250);
    }
    EXPECT_EQ(dialog.pixel(0, 0), tile.pixel(0, 0));
    EXPECT_EQ(dialog.pixel(155 + 7, 110 + 9), tile.pixel(7, 9));
    EXPECT_EQ(dialog.pixel(249, 249), tile.pixel(249 - 155, 249 - 220));

    QImage control(50, 50, QImage::Format_RGB32);
    {
        Canvas canvas(&control);
        PaintFormBackground(canvas, 100, 30, 50, 50);
    }
    EXPECT_EQ(control.pixel(0, 0), dialog.pixel(100, 30));
    EXPECT_EQ(control.pixel(49, 49), dialog.pixel(149, 79));
}

TEST(ResizePng, PalettePicturesAreRefusedWithTheirMessage)
{
    QImage palette(8, 8, QImage::Format_Indexed8);
    palette.setColorCount(2);
    palette.setColor(0, qRgb(0, 0, 0));
    palette.setColor(1, qRgb(255, 0, 0));
    palette.fill(1);
    try {
        ResizePng(palette, 4, 4);
        FAIL() << "a palette picture was resized";
    } catch (const PictureFormatError &error) {
        EXPECT_STREQ(error.what(), "Only COLOR_RGBALPHA and COLOR_RGB formats are supported");
    }
    QImage grey(8, 8, QImage::Format_Grayscale8);
    grey.fill(0);
    EXPECT_THROW(ResizePng(grey, 4, 4), PictureFormatError);
}

TEST(ResizePng, SameSizeStillResamplesAndSoftens)
{
    // A ramp of 2 per column: the resampled column 64 reads source position 63.5.
    QImage ramp(128, 128, QImage::Format_ARGB32);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            ramp.setPixel(x, y, qRgba(2 * x, 255 - y, 100, 255));
    QImage resized = ramp;
    ResizePng(resized, 128, 128);
    ASSERT_EQ(resized.size(), QSize(128, 128));
    EXPECT_NE(resized, ramp);
    EXPECT_EQ(qRed(resized.pixel(64, 0)), 127);    // 2 * 63.5
    EXPECT_EQ(qRed(resized.pixel(0, 0)), 0);
    EXPECT_EQ(qGreen(resized.pixel(0, 64)), 192);  // 255 - 63.5 = 191.5, halves to even
}

TEST(ResizePng, AlphaIsResampledLikeTheColours)
{
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(255, 0, 0, 0));
    picture.setPixel(1, 0, qRgba(255, 0, 0, 255));
    picture.setPixel(0, 1, qRgba(255, 0, 0, 0));
    picture.setPixel(1, 1, qRgba(255, 0, 0, 255));
    ResizePng(picture, 4, 1);
    // fx = 4 / 1: columns read 0, 0.25, 0.5, 0.75 of the way.
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(1, 0)), 64);   // 63.75
    EXPECT_EQ(qAlpha(picture.pixel(2, 0)), 128);  // 127.5, halves to even
    EXPECT_EQ(qAlpha(picture.pixel(3, 0)), 191);  // 191.25
    EXPECT_EQ(qRed(picture.pixel(3, 0)), 255);
}

TEST(ShadowText, ShadowIsTheColourHalved)
{
    EXPECT_EQ(ShadowColor(QColor(255, 255, 0)), QColor(128, 128, 0));
    EXPECT_EQ(ShadowColor(QColor(1, 3, 254)), QColor(0, 2, 127));

    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        Canvas canvas(&image);
        QFont font;
        font.setPixelSize(20);
        font.setStyleStrategy(QFont::NoAntialias);
        canvas.SetFont(font);
        ShadowText(QStringLiteral("Шит"), 5, 115, 5, canvas, QColor(255, 255, 0), 'c');
        EXPECT_EQ(canvas.FontColor(), QColor(255, 255, 0));
    }
    int shadow = 0, text = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            shadow += image.pixel(x, y) == qRgb(128, 128, 0);
            text += image.pixel(x, y) == qRgb(255, 255, 0);
        }
    EXPECT_GT(shadow, 0);
    EXPECT_GT(text, 0);
}

TEST(ShadowText, UnknownAlignmentDrawsNothing)
{
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QImage before = image;
    {
        Canvas canvas(&image);
        ShadowText(QStringLiteral("abc"), 0, 60, 0, canvas, Qt::red, 'x');
    }
    EXPECT_EQ(image, before);
}

TEST(Drawing, LinesLeaveOutTheirEndUnlessInclusive)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        Canvas canvas(&image);
        canvas.PenColor = Qt::black;
        canvas.MoveTo(2, 2);
        canvas.LineTo(10, 2);
        DrawLineInclusive(2, 5, 10, 5, canvas);
        DrawLineInclusive(3, 8, 9, 14, canvas);
    }
    EXPECT_EQ(image.pixel(9, 2), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(10, 2), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(10, 5), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(9, 14), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(6, 11), qRgb(0, 0, 0));
}

TEST(Drawing, BevelFrameIsRaisedOutsideAndSunkenInside)
{
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::blue);
    {
        Canvas canvas(&image);
        DrawBevelFrame(5, 5, 50, 50, canvas);
    }
    const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0), silver = qRgb(192, 192, 192);
    EXPECT_EQ(image.pixel(5, 5), white);       // raised: light top-left
    EXPECT_EQ(image.pixel(6, 20), white);
    EXPECT_EQ(image.pixel(50, 50), black);     // dark bottom-right
    EXPECT_EQ(image.pixel(49, 20), black);
    EXPECT_EQ(image.pixel(8, 8), silver);
    EXPECT_EQ(image.pixel(10, 10), black);     // sunken groove: dark top-left
    EXPECT_EQ(image.pixel(45, 20), white);     // and light bottom-right
    EXPECT_EQ(image.pixel(25, 25), silver);
    EXPECT_EQ(image.pixel(52, 52), qRgb(0, 0, 255));
}

TEST(Pictures, MissingPictureIsReportedByNameNotACrash)
{
    test::ReportedResourceProblems().clear();
    EXPECT_TRUE(LoadPngResource(QStringLiteral("NoSuchPicture")).isNull());
    EXPECT_TRUE(test::ReportedResourceProblems().contains(QStringLiteral("NoSuchPicture")));

    ImageControl image;
    image.resize(40, 40);
    DrawPngResource(QStringLiteral("AlsoMissing"), image, true, QRect(), QImage());
    EXPECT_TRUE(test::ReportedResourceProblems().contains(QStringLiteral("AlsoMissing")));
}

TEST(Pictures, ResourcesAreFoundWithoutRegardToCase)
{
    EXPECT_TRUE(ResourceExists(QStringLiteral("B29_Left")));
    EXPECT_TRUE(ResourceExists(QStringLiteral("b29_left")));
    EXPECT_TRUE(ResourceExists(QStringLiteral("B29_LEFT")));
    EXPECT_FALSE(ResourceExists(QString()));
    const QImage piece = LoadPngResource(QStringLiteral("b44_telol"));
    EXPECT_EQ(piece.size(), QSize(1, 44));
}

// A big new picture lies on a large page of its own; small or big, it behaves as any QImage:
// the same lines, every pixel writable, and a copy that keeps its pixels when the first changes.
TEST(Pictures, NewPicturesBehaveAsOrdinaryOnes)
{
    struct Case {
        QSize size;
        QImage::Format format;
        bool large;
    };
    const Case cases[] = {
        {{10, 10}, QImage::Format_ARGB32_Premultiplied, false},
        {{760, 500}, QImage::Format_ARGB32_Premultiplied, true},
        {{1520, 1000}, QImage::Format_RGB32, true},
        {{333, 1001}, QImage::Format_RGB888, false}, // lines padded to whole words
        {{1001, 1100}, QImage::Format_RGB888, true},
        {{2000, 1000}, QImage::Format_Grayscale8, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " format " << c.format);
        QImage picture = NewPicture(c.size, c.format);
        const QImage plain(c.size, c.format);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), c.size);
        EXPECT_EQ(picture.format(), c.format);
        EXPECT_EQ(picture.bytesPerLine(), plain.bytesPerLine());
        EXPECT_EQ(reinterpret_cast<quintptr>(picture.constBits()) % (quintptr(2) << 20) == 0, c.large);
        picture.fill(Qt::white);
        const QImage copy = picture;
        const QPoint last(c.size.width() - 1, c.size.height() - 1);
        picture.setPixelColor(last, Qt::black);
        EXPECT_EQ(copy.pixelColor(last), QColor(Qt::white));
        EXPECT_EQ(picture.pixelColor(last), QColor(Qt::black));
        QImage expected(c.size, c.format);
        expected.fill(Qt::white);
        expected.setPixelColor(last, Qt::black);
        EXPECT_EQ(picture, expected);
    }
    EXPECT_TRUE(NewPicture(QSize(0, 10), QImage::Format_RGB32).isNull());
}

// Resources are handed out where they lie in the program, and their memory given back once
// used: the same bytes and the same pictures come again after that, for a resource of many
// pages (the tune), one of a few (the background) and one smaller than a page.
TEST(Pictures, ResourcesReadAgainAfterTheirMemoryIsGivenBack)
{
    ASSERT_TRUE(ResourceExists(QStringLiteral("MMusic")));
    QFile mp3(ResourcePath(QStringLiteral("MMusic"))); // a copy, the way Qt reads any file
    ASSERT_TRUE(mp3.open(QIODevice::ReadOnly));
    const QByteArray tuneCopy = mp3.readAll();
    ASSERT_GT(tuneCopy.size(), 1000000);
    const QImage bgBefore = LoadJpegResource(QStringLiteral("BG"));
    const QImage pieceBefore = LoadPngResource(QStringLiteral("b44_telol"));
    ASSERT_FALSE(bgBefore.isNull());
    ASSERT_FALSE(pieceBefore.isNull());
    for (int round = 0; round < 2; ++round) {
        bool found = false;
        const QByteArray tune = ReadResource(QStringLiteral("MMusic"), &found);
        EXPECT_TRUE(found);
        EXPECT_EQ(tune, tuneCopy);
        ReleaseResourcePages(QStringLiteral("MMusic"));
        EXPECT_EQ(tune, tuneCopy) << "bytes already handed out stay readable";
        ReleaseResourcePages(QStringLiteral("BG"));
        ReleaseResourcePages(QStringLiteral("B44_TELOL"));
        EXPECT_EQ(LoadJpegResource(QStringLiteral("BG")), bgBefore);
        EXPECT_EQ(LoadPngResource(QStringLiteral("b44_telol")), pieceBefore);
    }
    // Names that are not resources are left alone.
    ReleaseResourcePages(QString());
    ReleaseResourcePages(QStringLiteral("NoSuchResource"));
    bool found = true;
    EXPECT_TRUE(ReadResource(QStringLiteral("NoSuchResource"), &found).isEmpty());
    EXPECT_FALSE(found);
}

// Reading a resource maps its neighbours' pages along with its own; giving it back lets those
// go too, and a neighbour read afterwards has the same bytes.
TEST(Pictures, GivingAResourceBackReleasesTheNeighboursPagesReadWithIt)
{
    const QResource background(ResourcePath(QStringLiteral("BG")));
    ASSERT_TRUE(background.isValid());
    const auto *after = reinterpret_cast<const volatile unsigned char *>(background.data()) + background.size() + 4096;
    const auto pageMapped = [](const volatile void *address) {
        QFile pagemap(QStringLiteral("/proc/self/pagemap"));
        quint64 entry = 0;
        const qint64 at = qint64(reinterpret_cast<quintptr>(address) / 4096 * 8);
        if (!pagemap.open(QIODevice::ReadOnly) || !pagemap.seek(at)
            || pagemap.read(reinterpret_cast<char *>(&entry), 8) != 8)
            return true;
        return (entry >> 63) != 0;
    };
    const unsigned char neighbour = *after;
    ASSERT_TRUE(pageMapped(after));
    ReleaseResourcePages(QStringLiteral("BG"));
    EXPECT_FALSE(pageMapped(after));
    EXPECT_EQ(*after, neighbour);
}

TEST(Pictures, DrawPngResourceFillsOverTheBackgroundBehindTheControl)
{
    QWidget window;
    window.resize(200, 200);
    ImageControl image(&window);
    image.setGeometry(30, 40, 20, 20);
    QImage background(200, 200, QImage::Format_RGB32);
    background.fill(qRgb(1, 2, 3));
    background.setPixel(30 + 19, 40 + 19, qRgb(9, 9, 9));
    // GFree is wholly transparent: what shows is the background behind the control.
    DrawPngResource(QStringLiteral("GFree"), image, true, QRect(), background);
    EXPECT_EQ(image.Picture().pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_EQ(image.Picture().pixel(19, 19), qRgb(9, 9, 9));
}

TEST(Background, ScaledToTheWindowAndReloadedEachTime)
{
    const QImage small = ScaleBackground(760, 500);
    ASSERT_EQ(small.size(), QSize(760, 500));
    const QImage large = ScaleBackground(1520, 1000);
    ASSERT_EQ(large.size(), QSize(1520, 1000));
    EXPECT_EQ(ScaleBackground(760, 500), small) << "a second scaling gives the same picture";
    const QImage full = ScaleBackground(1680, 1050);
    EXPECT_EQ(full, LoadJpegResource(QStringLiteral("BG")).convertToFormat(QImage::Format_RGB888));
}

namespace {

// The background's scaling the plain way, kept as the reference the quick one must match to
// the bit: the picture painted on black at full size, then each colour channel through its own
// Spline36 pass over the whole picture, written back channel by channel.
QImage ReferenceSpline36(const QImage &picture, int width, int height)
{
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::black);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, picture);
    }
    const int sw = opaque.width(), sh = opaque.height();
    zimg_image_format src, dst;
    zimg_image_format_default(&src, ZIMG_API_VERSION);
    src.width = sw;
    src.height = sh;
    src.pixel_type = ZIMG_PIXEL_BYTE;
    src.color_family = ZIMG_COLOR_GREY;
    src.pixel_range = ZIMG_RANGE_FULL;
    dst = src;
    dst.width = width;
    dst.height = height;
    zimg_graph_builder_params params;
    zimg_graph_builder_params_default(&params, ZIMG_API_VERSION);
    params.resample_filter = ZIMG_RESIZE_SPLINE36;
    std::unique_ptr<zimg_filter_graph, decltype(&zimg_filter_graph_free)> graph(
        zimg_filter_graph_build(&src, &dst, &params), &zimg_filter_graph_free);
    if (!graph)
        return QImage();
    size_t tmpSize = 0;
    zimg_filter_graph_get_tmp_size(graph.get(), &tmpSize);
    auto aligned = [](size_t size) {
        return std::unique_ptr<unsigned char, decltype(&std::free)>(
            static_cast<unsigned char *>(std::aligned_alloc(64, (size + 63) / 64 * 64)), &std::free);
    };
    const size_t inStride = (size_t(sw) + 63) / 64 * 64, outStride = (size_t(width) + 63) / 64 * 64;
    auto tmp = aligned(tmpSize), in = aligned(inStride * sh), out = aligned(outStride * height);
    QImage scaled(width, height, QImage::Format_RGB32);
    scaled.fill(Qt::black);
    for (int channel = 0; channel < 3; ++channel) {
        const int shift = 16 - 8 * channel;
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x)
                in.get()[inStride * y + x] = static_cast<unsigned char>(opaque.pixel(x, y) >> shift);
        zimg_image_buffer_const srcBuf = {ZIMG_API_VERSION, {}};
        srcBuf.plane[0].data = in.get();
        srcBuf.plane[0].stride = static_cast<ptrdiff_t>(inStride);
        srcBuf.plane[0].mask = ZIMG_BUFFER_MAX;
        zimg_image_buffer dstBuf = {ZIMG_API_VERSION, {}};
        dstBuf.plane[0].data = out.get();
        dstBuf.plane[0].stride = static_cast<ptrdiff_t>(outStride);
        dstBuf.plane[0].mask = ZIMG_BUFFER_MAX;
        if (zimg_filter_graph_process(graph.get(), &srcBuf, &dstBuf, tmp.get(), nullptr, nullptr, nullptr, nullptr)
            != ZIMG_ERROR_SUCCESS)
            return QImage();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const QRgb old = scaled.pixel(x, y);
                scaled.setPixel(x, y, (old & ~(0xffu << shift)) | (QRgb(out.get()[outStride * y + x]) << shift));
            }
    }
    return scaled.convertToFormat(QImage::Format_RGB888);
}

QImage Noise(int width, int height, QImage::Format format, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, random.generate());
    return picture.convertToFormat(format);
}

} // namespace

TEST(Background, QuickScalingMatchesThePlainWayBitForBit)
{
    const QImage bg = LoadJpegResource(QStringLiteral("BG"));
    ASSERT_FALSE(bg.isNull());
    // The window's sizes, sizes either side of the two-stripe split, odd and one-pixel sizes,
    // and enlargements.
    const QSize sizes[] = {{760, 500},  {1520, 1000}, {1140, 750}, {1679, 1049}, {1681, 1051},
                           {2000, 1300}, {333, 777},  {1, 1},      {1680, 1},    {1, 1050},
                           {640, 63},   {640, 64},    {640, 65},   {97, 131}};
    for (const QSize &size : sizes) {
        const QImage reference = ReferenceSpline36(bg, size.width(), size.height());
        ASSERT_FALSE(reference.isNull());
        EXPECT_EQ(ScaleBackground(size.width(), size.height()), reference) << size.width() << "x" << size.height();
    }
    // Pictures of other kinds and shapes: noise is the hardest case for any rounding slip, and
    // transparency must still be laid on black.
    const struct {
        QImage picture;
        QSize target;
    } pictures[] = {
        {Noise(301, 199, QImage::Format_RGB32, 1), {640, 480}},
        {Noise(301, 199, QImage::Format_RGB32, 2), {77, 70}},
        {Noise(400, 300, QImage::Format_ARGB32, 3), {333, 250}},
        {Noise(400, 300, QImage::Format_ARGB32_Premultiplied, 4), {333, 250}},
        {Noise(123, 456, QImage::Format_RGB888, 5), {120, 460}},
        {Noise(200, 150, QImage::Format_Grayscale8, 6), {190, 141}},
        {Noise(300, 200, QImage::Format_RGB32, 9), {600, 400}},
        {Noise(2, 2, QImage::Format_RGB32, 7), {300, 300}},
        {Noise(1, 1, QImage::Format_RGB32, 8), {5, 90}},
    };
    for (const auto &[picture, target] : pictures) {
        const QImage reference = ReferenceSpline36(picture, target.width(), target.height());
        ASSERT_FALSE(reference.isNull());
        EXPECT_EQ(ScaleSpline36(picture, target.width(), target.height()), reference)
            << picture.format() << " " << picture.width() << "x" << picture.height() << " -> " << target.width()
            << "x" << target.height();
    }
}

// The filters built for one scaling are kept for the next ones: a scaling must never be done
// with the filter of another picture or size, however the sizes come and go, and two scalings
// at once (each on its two stripes) must not disturb each other.
TEST(Background, KeptFiltersServeOnlyTheirOwnSize)
{
    const QImage wide = Noise(400, 300, QImage::Format_RGB32, 11);
    const QImage tall = Noise(300, 400, QImage::Format_RGB32, 12);
    const QImage odd = Noise(401, 301, QImage::Format_RGB32, 13);
    // Same targets from sources of other sizes, the same source to targets of one width or one
    // height, and more of them than are kept, so the first are built again in the second round.
    const struct {
        const QImage *picture;
        QSize target;
    } cases[] = {{&wide, {333, 250}}, {&tall, {333, 250}}, {&odd, {333, 250}}, {&wide, {333, 251}},
                 {&wide, {334, 250}}, {&tall, {250, 333}}, {&odd, {200, 150}}};
    std::vector<QImage> references;
    for (const auto &[picture, target] : cases) {
        references.push_back(ReferenceSpline36(*picture, target.width(), target.height()));
        ASSERT_FALSE(references.back().isNull());
    }
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(ScaleSpline36(*cases[i].picture, cases[i].target.width(), cases[i].target.height()),
                      references[i])
                << "round " << round << ", case " << i;

    // Two at once, each over its own list, both lists touching the same filters.
    std::vector<QImage> first(std::size(cases)), second(std::size(cases));
    std::thread other([&] {
        for (size_t i = 0; i < std::size(cases); ++i)
            second[i] = ScaleSpline36(*cases[i].picture, cases[i].target.width(), cases[i].target.height());
    });
    for (size_t i = std::size(cases); i-- > 0;)
        first[i] = ScaleSpline36(*cases[i].picture, cases[i].target.width(), cases[i].target.height());
    other.join();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(first[i], references[i]) << "case " << i << " on this thread";
        EXPECT_EQ(second[i], references[i]) << "case " << i << " on the other thread";
    }
}

namespace {

// The resize in its plain form, every product and rounding in long double as the game always
// did it: the reference the quick one must match bit for bit.
QImage ReferenceResizePng(const QImage &picture, int cx, int cy, bool hasAlpha)
{
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = source.width(), h = source.height();
    QImage result(cx, cy, QImage::Format_ARGB32);
    const double fx = double(cx) / (w - 1);
    const double fy = double(cy) / (h - 1);
    auto channel = [](double v) {
        return static_cast<int>(std::clamp<long long>(RoundHalfEven(Extended(v)), 0, 255));
    };
    for (int y = 0; y < cy; ++y) {
        const double sy = y / fy;
        const int y0 = static_cast<int>(TruncTowardZero(sy));
        const double wy1 = sy - y0, wy0 = 1 - wy1;
        for (int x = 0; x < cx; ++x) {
            const double sx = x / fx;
            const int x0 = static_cast<int>(TruncTowardZero(sx));
            const double w1 = sx - x0, w0 = 1 - w1;
            const QRgb p00 = source.pixel(std::min(x0, w - 1), std::min(y0, h - 1));
            const QRgb p10 = source.pixel(std::min(x0 + 1, w - 1), std::min(y0, h - 1));
            const QRgb p01 = source.pixel(std::min(x0, w - 1), std::min(y0 + 1, h - 1));
            const QRgb p11 = source.pixel(std::min(x0 + 1, w - 1), std::min(y0 + 1, h - 1));
            const double a = w0 * wy0, b = w1 * wy0, c = w0 * wy1, d = w1 * wy1;
            auto mix = [&](int (*get)(QRgb)) {
                return channel(get(p00) * a + get(p10) * b + get(p01) * c + get(p11) * d);
            };
            result.setPixel(x, y, qRgba(mix(qRed), mix(qGreen), mix(qBlue), hasAlpha ? mix(qAlpha) : 255));
        }
    }
    return result;
}

} // namespace

TEST(ResizePng, MatchesThePlainArithmeticAtManySizes)
{
    // Noise of every kind the game feeds in, a flag-like picture with hard edges, and the
    // game's own art; sizes down and up, one-pixel and same-size targets, one-pixel sources
    // are left out (the resize spreads the source over W - 1 cells).
    QImage flag(120, 80, QImage::Format_ARGB32);
    flag.fill(qRgba(255, 255, 255, 255));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x)
            if (y >= 40 || x < 30)
                flag.setPixel(x, y, x < 30 ? qRgba(0, 57, 166, 200) : qRgba(213, 43, 30, 255));
    const QImage art = LoadPngResource(QStringLiteral("B29_Left"));
    ASSERT_FALSE(art.isNull());
    const struct {
        QImage picture;
        bool hasAlpha;
    } pictures[] = {
        {Noise(1000, 700, QImage::Format_ARGB32, 11), true},
        {Noise(37, 23, QImage::Format_ARGB32_Premultiplied, 12), true},
        {Noise(64, 48, QImage::Format_RGB32, 13), false},
        {Noise(51, 29, QImage::Format_RGB888, 14), false},
        {Noise(2, 2, QImage::Format_RGBA8888, 15), true},
        {flag, true},
        {art.convertToFormat(QImage::Format_ARGB32), true},
    };
    const QSize sizes[] = {{290, 197}, {1, 1}, {1, 50}, {50, 1}, {2, 2}, {3, 7}, {99, 61},
                           {128, 128}, {333, 211}, {1000, 700}, {1520, 1000}, {17, 400}};
    for (const auto &[picture, hasAlpha] : pictures)
        for (const QSize &size : sizes) {
            if (picture.width() * picture.height() > 100000 && size.width() * size.height() > 100000)
                continue; // the largest pairs add time, not cases
            QImage resized = picture;
            ResizePng(resized, size.width(), size.height());
            EXPECT_EQ(resized, ReferenceResizePng(picture, size.width(), size.height(), hasAlpha))
                << picture.format() << " " << picture.width() << "x" << picture.height() << " -> " << size.width()
                << "x" << size.height();
        }
}
