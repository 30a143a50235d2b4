// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Scaling.h"

#include "core/Rounding.h"

#include <algorithm>

namespace vexil {

namespace {

// Works out how large the window is in each mode and where design coordinates land in it.
// ModeGeometry fills a WindowGeometry from the Modes table, or from the work area in the
// full-screen mode, and the member functions then only read its factors. Their products are taken
// in Extended and rounded here, halves going to the even neighbour. DialogScale starts from the
// same geometry and lowers the factor until a dialog fits the client area.
int Round(Extended v)
{
    return static_cast<int>(RoundHalfEven(v));
}

struct FixedMode {
    int w, h;
    double scale;
    const char *item;
    const char *hint;
};

// Index 0 is mode 1. The full-screen mode's size comes from the screen.
constexpr FixedMode Modes[WindowModeCount] = {
    {760, 500, 1.0, "Маленькое окно", "760 x 500"},
    {0, 0, 0.0, "На весь экран", ""},
    {990, 650, 1.3, "Среднее окно 1", "990 x 650"},
    {1290, 850, 1.7, "Среднее окно 2", "1290 x 850"},
    {1520, 1000, 2.0, "Большое окно", "1520 x 1000"},
};

int ClampMode(int mode)
{
    // Modes count from 1, so 0, negative numbers and anything above 5 fall back to mode 1 and the
    // table index stays within 0..4.
    return (mode < 1 || mode > WindowModeCount) ? 1 : mode;
}

} // namespace

int WindowGeometry::Scaled(int a) const
{
    return Round(Extended(a) * Extended(Scale));
}

int WindowGeometry::ScaledLeft(int a, int w) const
{
    // The second term centres the control in its stretched slot. With ScaleX 2.0, Scale 1.5, a 10
    // and w 100 the slot starts at 20, the control is 150 wide in 200, and half the spare 50 gives
    // 45.
    return Round(Extended(a) * Extended(ScaleX))
         + Round((Extended(ScaleX) - Extended(Scale)) * Extended(w) / 2);
}

int WindowGeometry::ScaledTop(int a, int h) const
{
    return Round(Extended(a) * Extended(ScaleY))
         + Round((Extended(ScaleY) - Extended(Scale)) * Extended(h) / 2);
}

int WindowGeometry::FixedLeft(int a, int w) const
{
    // The same centring for a control that keeps its design size, hence 1 in place of Scale.
    return Round(Extended(a) * Extended(ScaleX)) + Round((Extended(ScaleX) - 1) * Extended(w) / 2);
}

int WindowGeometry::FixedTop(int a, int h) const
{
    return Round(Extended(a) * Extended(ScaleY)) + Round((Extended(ScaleY) - 1) * Extended(h) / 2);
}

int WindowGeometry::EvenWidth(int a) const
{
    const int w = Round(Extended(a) * Extended(ScaleX));
    // An odd width grows by one pixel: 10 at 1.3 gives 13, so 14.
    return (w % 2 != 0) ? w + 1 : w;
}

WindowGeometry ModeGeometry(int windowSizeMode, int workClientW, int workClientH)
{
    const int mode = ClampMode(windowSizeMode);
    WindowGeometry g;
    if (mode == FullScreenMode) {
        g.ClientW = workClientW;
        g.ClientH = workClientH;
        g.ScaleX = double(workClientW) / DesignClientW;
        g.ScaleY = double(workClientH) / DesignClientH;
        // The smaller factor keeps a uniformly scaled control inside its slot both ways, so the
        // centring shift is not negative.
        g.Scale = g.ScaleX <= g.ScaleY ? g.ScaleX : g.ScaleY;
        return g;
    }
    const FixedMode &m = Modes[mode - 1];
    g.ClientW = m.w;
    g.ClientH = m.h;
    g.ScaleX = g.ScaleY = g.Scale = m.scale;
    return g;
}

const char *ModeItemText(int windowSizeMode)
{
    return Modes[ClampMode(windowSizeMode) - 1].item;
}

const char *ModeHint(int windowSizeMode)
{
    return Modes[ClampMode(windowSizeMode) - 1].hint;
}

} // namespace vexil

namespace vexil {

double DialogScale(const WindowGeometry &geometry, int w, int h)
{
    // A size or factor of zero or less sets no limit. At scale 1.0 a height of 625 in a client
    // height of 500 gives 0.8.
    double k = geometry.Scale > 0 ? geometry.Scale : 1.0;
    if (w > 0 && geometry.ClientW > 0)
        k = std::min(k, double(geometry.ClientW) / w);
    if (h > 0 && geometry.ClientH > 0)
        k = std::min(k, double(geometry.ClientH) / h);
    return k;
}

} // namespace vexil
