// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

namespace vexil {

// "BG" scaled to width x height with a Spline36 filter. Reloaded every time so repeated
// mode changes never blur it.
QImage ScaleBackground(int width, int height);
// The resampling behind it, for any picture: transparency laid on black, then each colour
// channel through Spline36; 24-bit RGB out.
QImage ScaleSpline36(const QImage &picture, int width, int height);

} // namespace vexil
