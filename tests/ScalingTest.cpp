// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "core/Rounding.h"
#include "core/Scaling.h"

using namespace vexil;

// The worked numbers the window layout is designed against.
TEST(Scaling, MediumWindowOneScalesSizesAndCentresPositions)
{
    const WindowGeometry g = ModeGeometry(3);
    EXPECT_EQ(g.ClientW, 990);
    EXPECT_EQ(g.ClientH, 650);
    EXPECT_EQ(g.Scaled(330), 429);
    // 695 * 1.3 is 903.5, which goes to the even 904. Both factors are 1.3 here, so the control's
    // width of 50 adds no centring shift.
    EXPECT_EQ(g.ScaledLeft(695, 50), 904);
    // 760 * 1.3 is 988: the window is two pixels wider than the stretched design.
    EXPECT_EQ(g.ClientW - g.Scaled(760), 2);
}

// As doubles, 1.3 is stored slightly high and 1.7 slightly low, so the unrounded products lie just
// above 58.5 and just below 127.5. Neither is a tie, and half-to-even must not treat them as one.
TEST(Scaling, ProductsKeepExtendedPrecisionUntilRounded)
{
    // Rounded to double first these would be 58.5 and 127.5, hence 58 and 128.
    EXPECT_EQ(ModeGeometry(3).Scaled(45), 59);
    EXPECT_EQ(ModeGeometry(4).Scaled(75), 127);
}

TEST(Scaling, HalvesGoToTheEvenNeighbour)
{
    const WindowGeometry g = ModeGeometry(3);
    // The picture frame's left edge: (990 - 429) / 2 = 280.5.
    EXPECT_EQ(RoundHalfEven((g.ClientW - g.Scaled(330)) / 2.0L), 280);
    WindowGeometry unit;
    // 0.5 is exact in binary, so 2.5 and 3.5 are true ties, unlike products with 1.3 or 1.7.
    unit.Scale = unit.ScaleX = unit.ScaleY = 0.5;
    EXPECT_EQ(unit.Scaled(5), 2);  // 2.5
    EXPECT_EQ(unit.Scaled(7), 4);  // 3.5
    EXPECT_EQ(unit.EvenWidth(5), 2);
}

TEST(Scaling, FullScreenTakesTheSmallerFactorForSizes)
{
    // The factors are 1600 / 760 and 860 / 500. Sizes take the smaller, 1.72, so nothing outgrows
    // the height.
    const WindowGeometry g = ModeGeometry(2, 1600, 860);
    EXPECT_EQ(g.ClientW, 1600);
    EXPECT_EQ(g.ClientH, 860);
    EXPECT_NEAR(g.ScaleX, 2.10526, 1e-5);
    EXPECT_DOUBLE_EQ(g.ScaleY, 1.72);
    EXPECT_DOUBLE_EQ(g.Scale, 1.72);
    // 130 * 2.10526 is 273.7, and the shift is half the width the smaller factor leaves over: 500
    // * (2.10526 - 1.72) / 2 is 96.3.
    EXPECT_EQ(g.ScaledLeft(130, 500), 370); // 274 + 96
    EXPECT_EQ(g.ScaledTop(100, 40), 172);   // the factors agree vertically: no shift
}

struct ModeCase {
    int mode;
    int w, h;
    double scale;
};

class ScalingModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ScalingModes, FixedModesHaveTheirSizeAndOneFactor)
{
    const ModeCase c = GetParam();
    // The 3000 x 3000 screen must not matter to a fixed mode. The unknown modes 0 and 9 get the
    // 760 x 500 window.
    const WindowGeometry g = ModeGeometry(c.mode, 3000, 3000);
    EXPECT_EQ(g.ClientW, c.w);
    EXPECT_EQ(g.ClientH, c.h);
    // Compared exactly: the factor is 1.3 itself, not 990 / 760, which is about 1.3026.
    EXPECT_EQ(g.Scale, c.scale);
    EXPECT_EQ(g.ScaleX, c.scale);
    EXPECT_EQ(g.ScaleY, c.scale);
}

INSTANTIATE_TEST_SUITE_P(All, ScalingModes,
                         ::testing::Values(ModeCase{1, 760, 500, 1.0}, ModeCase{3, 990, 650, 1.3},
                                           ModeCase{4, 1290, 850, 1.7}, ModeCase{5, 1520, 1000, 2.0},
                                           ModeCase{0, 760, 500, 1.0}, ModeCase{9, 760, 500, 1.0}),
                         [](const ::testing::TestParamInfo<ModeCase> &info) {
                             // GoogleTest needs a unique suffix for each case, so no mode may be
                             // listed twice.
                             return "Mode" + std::to_string(info.param.mode);
                         });

TEST(Scaling, FixedPositionsKeepTheirSizeAndFollowTheCentre)
{
    const WindowGeometry g = ModeGeometry(5);
    // A 139-wide animation at 18: its centre moves from 87.5 to 175.
    EXPECT_EQ(g.FixedLeft(18, 139), 36 + 70);  // 69.5 rounds to 70
    // The shift is size * (factor - 1) / 2, here 108 / 2 = 54; at factor 1 it vanishes.
    EXPECT_EQ(g.FixedTop(65, 108), 130 + 54);
    EXPECT_EQ(ModeGeometry(1).FixedLeft(18, 139), 18);
}

TEST(Scaling, EvenWidthRoundsUpToEven)
{
    EXPECT_EQ(ModeGeometry(3).EvenWidth(410), 534);  // 533 is odd
    EXPECT_EQ(ModeGeometry(3).EvenWidth(124), 162);  // 161.2
    EXPECT_EQ(ModeGeometry(1).EvenWidth(71), 72);
}

TEST(Scaling, ModeTextsAndHints)
{
    EXPECT_STREQ(ModeItemText(1), "Маленькое окно");
    EXPECT_STREQ(ModeHint(1), "760 x 500");
    EXPECT_STREQ(ModeItemText(2), "На весь экран");
    // Empty, not null: EXPECT_STREQ tells the two apart.
    EXPECT_STREQ(ModeHint(2), "");
    EXPECT_STREQ(ModeHint(5), "1520 x 1000");
}
