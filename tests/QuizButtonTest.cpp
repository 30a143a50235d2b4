// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "media/QuizButton.h"

using namespace vexil;

// Tests a quiz button in two ways. Tables of expected numbers check the functions that place the
// pieces and recolour a pixel, with no widget involved. The later tests set up a real button, call
// RenderFace and compare pixels of the returned image. A face shows the button's state at the
// moment of the call, so those tests change the state first and keep earlier images for
// comparison. The pixel positions they read depend on the 30-pixel height used there.
struct GeometryCase {
    int height;
    int sizeClass;
    // One less than the height at 30, 45 and 60, but 44 for a button 36 high, whose caps and body
    // are then only 35 high.
    int pieceHeight;
    int capWidth;        // as the pieces are drawn
    int captionCapWidth; // after the glyph step
    int glyphX;          // a 16-wide glyph on the left of a 200-wide button
    int captionShift;    // for that glyph
    int outlineE, outlineF;
};

class QuizButtonGeometryCases : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(QuizButtonGeometryCases, PiecesGlyphCaptionAndOutlineSitWhereDesigned)
{
    const GeometryCase c = GetParam();
    const QuizButtonGeometry g = ComputeQuizButtonGeometry(200, c.height, QSize(16, 16), TButtonLayout::blGlyphLeft);
    EXPECT_EQ(g.SizeClass, c.sizeClass);
    EXPECT_EQ(g.PieceHeight, c.pieceHeight);
    EXPECT_EQ(g.CapWidth, c.capWidth);
    EXPECT_EQ(g.CaptionCapWidth, c.captionCapWidth);
    EXPECT_EQ(g.GlyphPos.x(), c.glyphX);
    EXPECT_EQ(g.CaptionShift, c.captionShift);
    EXPECT_EQ(g.OutlineE, c.outlineE);
    EXPECT_EQ(g.OutlineF, c.outlineF);
    // Caps and body, right and bottom edges exclusive; the body covers the right cap's first column.
    EXPECT_EQ(g.LeftCap, QRect(0, 0, c.capWidth, c.height - 1));
    // For the 30-high case the right cap starts at 200 - 15 - 1 = 184 and ends at column 198. The
    // body covers 15 to 184, so they share column 184 and column 199 stays free.
    EXPECT_EQ(g.RightCap, QRect(200 - c.capWidth - 1, 0, c.capWidth, c.height - 1));
    EXPECT_EQ(g.Body, QRect(c.capWidth, 0, 200 - 2 * c.capWidth, c.height - 1));
    // The glyph is centred on the height less one, and nearbyint by default rounds halves to the
    // even number: height 30 gives 6.5 and so 6, height 60 gives 21.5 and so 22.
    EXPECT_EQ(g.GlyphPos.y(), static_cast<int>(std::nearbyint((c.height - 1 - 16) / 2.0)));
}

INSTANTIATE_TEST_SUITE_P(
    DesignHeights, QuizButtonGeometryCases,
    ::testing::Values(
        GeometryCase{30, 1, 29, 15, 15, 15, 16 + 25, 9, 5},
        GeometryCase{45, 2, 44, 24, 23, 18, 16 + 28, 13, 6},
        GeometryCase{60, 3, 59, 30, 30, 20, 16 + 30, 16, 8},
        // A height made by window scaling has size class 0: everything follows the cap width.
        GeometryCase{36, 0, 44, 19, 18, 11, 16 + 18 + 10, 10, 6}),
    [](const ::testing::TestParamInfo<GeometryCase> &info) { return "Height" + std::to_string(info.param.height); });

TEST(QuizButtonGeometry, GlyphOnTheRightAndAtTheBottom)
{
    const QSize glyph(20, 10);
    // The distance from the right edge is the 18 that a left glyph has from the left edge at this
    // height, so x is 112.
    EXPECT_EQ(ComputeQuizButtonGeometry(150, 45, glyph, TButtonLayout::blGlyphRight).GlyphPos.x(), 150 - 20 - 18);
    EXPECT_EQ(ComputeQuizButtonGeometry(151, 45, glyph, TButtonLayout::blGlyphBottom).GlyphPos.x(), 66); // 65.5
    EXPECT_FALSE(ComputeQuizButtonGeometry(150, 45, glyph, TButtonLayout::blGlyphTop).GlyphDrawn);
    // A default QSize is invalid (-1 by -1) and stands for a button without a glyph.
    EXPECT_FALSE(ComputeQuizButtonGeometry(150, 45, QSize(), TButtonLayout::blGlyphLeft).GlyphDrawn);
}

struct RecolorCase {
    TColorSB scheme;
    // Percentage of the way from each channel's value to 255; 0 leaves the recoloured pixel as it
    // is.
    int light;
    QRgb in;
    QRgb out;
};

class RecolorCases : public ::testing::TestWithParam<RecolorCase> {};

TEST_P(RecolorCases, ChannelsAreSwappedAndLightenedAlphaKept)
{
    const RecolorCase c = GetParam();
    EXPECT_EQ(RecolorPixel(c.in, c.scheme, c.light), c.out);
}

// The last case shows both steps: green swaps 200, 100, 0 to 100, 200, 0, then 20 % lightening
// adds 31, 11 and 51, giving 131, 211, 51. Alpha stays 0, and the colour is worked out even for
// such a see-through pixel.
INSTANTIATE_TEST_SUITE_P(
    Schemes, RecolorCases,
    ::testing::Values(
        RecolorCase{TColorSB::DRed, 0, qRgba(192, 9, 30, 200), qRgba(192, 9, 30, 200)},
        RecolorCase{TColorSB::DGreen, 0, qRgba(192, 9, 30, 200), qRgba(9, 192, 30, 200)},
        RecolorCase{TColorSB::DBlue, 0, qRgba(192, 9, 30, 200), qRgba(30, 192, 192, 200)},
        RecolorCase{TColorSB::DNavy, 0, qRgba(192, 9, 30, 200), qRgba(30, 9, 192, 200)},
        RecolorCase{TColorSB::DYellow, 0, qRgba(192, 9, 30, 200), qRgba(192, 192, 30, 200)},
        RecolorCase{TColorSB::DViolet, 0, qRgba(192, 9, 30, 200), qRgba(192, 9, 192, 200)},
        // Orange: B' = round(0.7 * 30) = 21, G = 21 + round(0.4 * 171) = 21 + 68.
        RecolorCase{TColorSB::DOrang, 0, qRgba(192, 9, 30, 200), qRgba(192, 89, 21, 200)},
        // Orange leaves pixels that are not red-dominant alone.
        RecolorCase{TColorSB::DOrang, 0, qRgba(100, 100, 30, 7), qRgba(100, 100, 30, 7)},
        // Orange with halves: B' = round(0.7 * 5) = round(3.5) = 4, G = 4 + round(0.4 * 96) = 4 + 38.
        RecolorCase{TColorSB::DOrang, 0, qRgba(100, 0, 5, 255), qRgba(100, 42, 4, 255)},
        // Lightening by 50 %: v + (255 - v) / 2, halves to even (0 -> 127.5 -> 128, 1 -> 128).
        RecolorCase{TColorSB::DRed, 50, qRgba(0, 1, 255, 9), qRgba(128, 128, 255, 9)},
        RecolorCase{TColorSB::DGreen, 20, qRgba(200, 100, 0, 0), qRgba(131, 211, 51, 0)}),
    [](const ::testing::TestParamInfo<RecolorCase> &info) {
        // The scheme, the lightening and the colour put in: each case is one of these.
        const RecolorCase &c = info.param;
        // Eight hex digits and the closing zero. The first case becomes InC8C0091E, alpha first;
        // the names must differ within the suite, and scheme and lightening alone would not tell
        // the orange cases apart.
        char in[9];
        std::snprintf(in, sizeof in, "%08X", static_cast<unsigned>(c.in));
        return "Scheme" + std::to_string(static_cast<int>(c.scheme)) + "Light" + std::to_string(c.light) + "In" + in;
    });

// The outline is not a lighter shade of the scheme itself: green gets a pale blue and navy a pale
// green.
TEST(QuizButton, OutlineColoursFollowTheScheme)
{
    EXPECT_EQ(OutlineColor(TColorSB::DRed), QColor(255, 200, 200));
    EXPECT_EQ(OutlineColor(TColorSB::DGreen), QColor(200, 200, 255));
    EXPECT_EQ(OutlineColor(TColorSB::DNavy), QColor(200, 255, 200));
    EXPECT_EQ(OutlineColor(TColorSB::DViolet), QColor(255, 255, 200));
    EXPECT_EQ(OutlineColor(TColorSB::DOrang), QColor(255, 128, 64));
}

TEST(QuizButton, StartsAsDesigned)
{
    TZuMQuizButton button;
    EXPECT_EQ(button.size(), QSize(100, 30));
    EXPECT_EQ(button.KLightSB(), 0);
    EXPECT_TRUE(button.Kontur());
    EXPECT_EQ(button.ColorSB(), TColorSB::DRed);
    EXPECT_EQ(button.HeightSB(), THeightSB::D30);
    EXPECT_FALSE(button.LightFont());
    EXPECT_FALSE(button.LightRect());
    EXPECT_FALSE(button.GrayDis());
    EXPECT_EQ(button.ColorMouse(), QColor(Qt::black));
    EXPECT_EQ(button.Margin, -1);
    // Setting the design height also resizes the widget, upwards and then back down.
    button.SetHeightSB(THeightSB::D60);
    EXPECT_EQ(button.height(), 60);
    button.SetHeightSB(THeightSB::D45);
    EXPECT_EQ(button.height(), 45);
}

TEST(QuizButton, DoubleClickCountsAsTwoClicks)
{
    QWidget window;
    window.resize(200, 100);
    TZuMQuizButton button(&window);
    button.setGeometry(10, 10, 120, 30);
    window.show();
    QSignalSpy clicks(&button, &QPushButton::clicked);
    // What a quick double click delivers: press, release, double click, release.
    const QPointF at(20, 10);
    // Sends both the press and the release, which makes the first click.
    QTest::mouseClick(&button, Qt::LeftButton, {}, at.toPoint());
    // Built by hand to stand in for the second press, with the left button given as held. No plain
    // press comes before it, so the second click depends on the button treating this event as one.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, button.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&button, &dbl);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, at.toPoint());
    EXPECT_EQ(clicks.count(), 2);
}

namespace {

// Row 14 is fixed, so this suits only faces of the 30-pixel height.
QRgb BodyPixel(const QImage &face)
{
    // Middle of the body, on the mid-red band of the gradient.
    return face.pixel(face.width() / 2, 14);
}

} // namespace

// The face is drawn from the red pieces: check real pixels of the body per scheme.
TEST(QuizButton, FaceIsDrawnFromThePiecesInItsScheme)
{
    TZuMQuizButton button;
    button.resize(160, 30);
    const QImage red = button.RenderFace().convertToFormat(QImage::Format_ARGB32);
    const QRgb r = BodyPixel(red);
    // An assertion that stops the test, because the colour checks below and the scheme loop mean
    // little on a see-through pixel.
    ASSERT_GT(qAlpha(r), 200) << "the body strip is opaque in the middle";
    EXPECT_GT(qRed(r), 120);
    EXPECT_LT(qGreen(r), 60);
    EXPECT_LT(qBlue(r), 60);
    // Below the last row the face is see-through.
    EXPECT_EQ(qAlpha(red.pixel(80, 29)), 0);

    for (TColorSB scheme : {TColorSB::DGreen, TColorSB::DBlue, TColorSB::DNavy, TColorSB::DYellow,
                            TColorSB::DViolet, TColorSB::DOrang}) {
        // One button goes through the schemes in turn, so each face has to come from the red
        // pieces. Recolouring the previous face would add up: 192, 9, 30 turned green and then
        // blue gives 30, 9, 9 instead of 30, 192, 192.
        button.SetColorSB(scheme);
        const QRgb p = BodyPixel(button.RenderFace().convertToFormat(QImage::Format_ARGB32));
        // Whole pixels are compared, so alpha must survive the recolouring too.
        EXPECT_EQ(p, RecolorPixel(r, scheme, 0)) << "scheme " << int(scheme);
    }
}

TEST(QuizButton, PressedFaceMovesOnePixelRightAndDown)
{
    QWidget window;
    TZuMQuizButton button(&window);
    button.resize(160, 30);
    window.show();
    const QImage up = button.RenderFace();
    // Sets the pressed look directly, without mouse events and without a clicked signal.
    button.setDown(true);
    const QImage down = button.RenderFace();
    // The same point of the picture is read one pixel further right and down, at two places in the
    // body.
    EXPECT_EQ(down.pixel(81, 15), up.pixel(80, 14));
    EXPECT_EQ(down.pixel(41, 21), up.pixel(40, 20));
}

TEST(QuizButton, DisabledCaptionIsSilverOnlyWithGrayDis)
{
    // Draws a disabled button with a blue caption and counts the pixels that are exactly silver
    // and exactly blue.
    auto captionColours = [](bool grayDis) {
        TZuMQuizButton button;
        button.resize(200, 30);
        button.SetFontColor(QColor(0, 0, 255));
        button.setText(QStringLiteral("WWWWWW"));
        QFont font = button.font();
        // Big bold letters have strokes wide enough for pixels of the pure caption colour;
        // smoothed edges are blends and match neither count.
        font.setPixelSize(22);
        font.setBold(true);
        button.setFont(font);
        button.SetGrayDis(grayDis);
        button.setEnabled(false);
        const QImage face = button.RenderFace().convertToFormat(QImage::Format_ARGB32);
        int silver = 0, blue = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) {
                const QRgb p = face.pixel(x, y);
                if (qRed(p) == 192 && qGreen(p) == 192 && qBlue(p) == 192)
                    ++silver;
                if (qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 255)
                    ++blue;
            }
        return std::make_pair(silver, blue);
    };
    const auto gray = captionColours(true);
    EXPECT_GT(gray.first, 0);
    EXPECT_EQ(gray.second, 0);
    // Without GrayDis the disabled caption keeps its font colour, so blue must be found and silver
    // must not.
    const auto normal = captionColours(false);
    EXPECT_EQ(normal.first, 0);
    EXPECT_GT(normal.second, 0);
}

TEST(QuizButton, LitPiecesShowUnderThePointerAndNoOutlineIsDrawn)
{
    QWidget window;
    window.resize(300, 100);
    TZuMQuizButton button(&window);
    button.setGeometry(10, 10, 160, 30);
    button.SetLightRect(true);
    window.show();
    const QImage plain = button.RenderFace();
    // The positions are local, window and global. The button sits at 10, 10, so local 5, 5 is 15,
    // 15 in the window; the real pointer is not moved.
    QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
    QCoreApplication::sendEvent(&button, &enter);
    // Stops here if the enter event was not noticed, since the lit face could not be expected
    // then.
    ASSERT_TRUE(button.MouseInPos());
    const QImage lit = button.RenderFace();
    EXPECT_NE(plain, lit) << "the lit set differs from the plain one";
    // Focus with LightRect draws the lit set, never the outline colour.
    button.setFocus();
    const QImage focused = button.RenderFace().convertToFormat(QImage::Format_ARGB32);
    const QRgb outline = OutlineColor(TColorSB::DRed).rgb();
    // The same 9 and 5 that the geometry table expects as OutlineE and OutlineF for height 30.
    const int e = 9, f = 5; // where an outline of a 30-high button would run
    // QColor::rgb gives an opaque value, so the pixel's alpha is forced to 255 as well and only
    // the colour decides.
    EXPECT_NE(focused.pixel(80, f) | 0xff000000u, outline);
    (void)e;
}
