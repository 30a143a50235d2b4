// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace vexil {

// Design size of the main window's client area; every control position is given for it.
inline constexpr int DesignClientW = 760;
inline constexpr int DesignClientH = 500;

inline constexpr int WindowModeCount = 5;
inline constexpr int FullScreenMode = 2;

// Geometry of the current window mode and the operations that turn a design coordinate
// into a window coordinate. Sizes follow the uniform factor Scale; positions follow the
// (possibly stretched) ScaleX/ScaleY so the layout fills the window.
struct WindowGeometry {
    int ClientW = DesignClientW;
    int ClientH = DesignClientH;
    double ScaleX = 1.0;
    double ScaleY = 1.0;
    double Scale = 1.0;

    int Scaled(int a) const;
    int ScaledLeft(int a, int w) const;
    int ScaledTop(int a, int h) const;
    int FixedLeft(int a, int w) const;
    int FixedTop(int a, int h) const;
    int EvenWidth(int a) const;
};

// The geometry of a window mode 1..5. Mode 2 fills the screen's work area, whose client
// size is given; the other modes ignore it.
WindowGeometry ModeGeometry(int windowSizeMode, int workClientW = 0, int workClientH = 0);

// The text of the mode in the options list and its hint ("" for the full-screen mode).
const char *ModeItemText(int windowSizeMode);
const char *ModeHint(int windowSizeMode);

} // namespace vexil

namespace vexil {

// The factor a club window of design size w × h is shown at in a window mode: it grows with the
// mode, but never beyond the game window's client area, so in the small window a tall club
// window shrinks to the window's height instead of standing out over it.
double DialogScale(const WindowGeometry &geometry, int w, int h);

} // namespace vexil
