// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Drawing on canvases and image controls: frames, ramps, shadowed text, the dialog texture and
// resources resized onto a control. Loading pictures and Spline36 scaling have headers of their
// own, included here for the drawing code that uses them.
#include "media/PictureLoading.h"
#include "media/Spline36.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

namespace vexil {

class Canvas;
class ImageControl;

inline constexpr int FormTileW = 155; // the "Fo" dialog texture tile
inline constexpr int FormTileH = 110;

// A rectangle given by its left, top, right and bottom edges, right and bottom exclusive.
inline QRect RectLTRB(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

// How many tiles of the dialog texture cover a width x height area whose origin sits at the
// given offset of the texture.
struct TileCount {
    int Columns;
    int Rows;
};
TileCount FormBackgroundTiles(int offsetX, int offsetY, int height, int width);
void PaintFormBackground(Canvas &canvas, int offsetX, int offsetY, int height, int width);

void DrawFrame(int x1, int y1, int x2, int y2, Canvas &canvas);
// One-pixel lines from y = top to y = bottom - 1, x = left .. right - 1, their colour going
// from `from` at the top to `to` at the last line; nothing when bottom - top - 1 < 0.
void ColourRamp(const QColor &from, const QColor &to, int left, int top, int right, int bottom, Canvas &canvas);
void DrawLineInclusive(int x1, int y1, int x2, int y2, Canvas &canvas);
void DrawBevelFrame(int x1, int y1, int x2, int y2, Canvas &canvas);
void CenterText(const QString &text, int x1, int x2, int y, Canvas &canvas);
void RightText(const QString &text, int rightX, int y, Canvas &canvas);
QColor ShadowColor(const QColor &color);
void ShadowText(const QString &text, int x1, int x2, int y, Canvas &canvas, const QColor &color, char alignment);

// Draws a PNG resource on an image control: with fill, over the part of the window's
// background that lies behind the control, resized to the whole control; otherwise resized
// into rect (left, top, right, bottom) over what the control already shows.
void DrawPngResource(const QString &name, ImageControl &image, bool fill, const QRect &rect,
                     const QImage &background);

} // namespace vexil
