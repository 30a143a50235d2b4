// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/PictureHelpers.h"

#include "core/Rounding.h"
#include "media/Canvas.h"
#include "media/ImageControl.h"
#include "media/Resources.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vexil {

namespace {

// Draws the shared pieces of the game's windows on a Canvas or an ImageControl: tiled backgrounds,
// frames, colour ramps, aligned and shadowed text, and resource pictures. Larger shapes are built
// from smaller ones: DrawBevelFrame() from DrawFrame() and DrawLineInclusive(), ShadowText() from
// CenterText() and RightText(). Colours are state of the canvas, and only ColourRamp() puts back
// the one it changes. DrawPngResource() gets its scaled pictures from the cache in
// ResizedResource().
int Round(Extended v)
{
    return static_cast<int>(RoundHalfEven(v));
}

} // namespace

TileCount FormBackgroundTiles(int offsetX, int, int height, int width)
{
    // The 3 spare columns make up for rounding down: quotients of 2.5 and 0.5 round half-even to 2
    // and 0, giving 5 columns where 3 are needed.
    const int columns = Round(Extended(width) / FormTileW) + Round(Extended(offsetX) / FormTileW) + 3;
    // The vertical offset is not counted; doubling the height leaves room for an offset of up to
    // the height plus two tiles.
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

void DrawFrame(int x1, int y1, int x2, int y2, Canvas &canvas)
{
    // Each side starts where the last one ended, so the end pixel a line leaves out is set by the
    // next side.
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
    // From (0, 0) to (4, 0) the line above sets x 0 to 3; this step towards (5, -1) then sets (4,
    // 0).
    canvas.LineTo(x2 + 1, y2 - 1); // a one-step line sets the end pixel
}

void ColourRamp(const QColor &from, const QColor &to, int left, int top, int right, int bottom, Canvas &canvas)
{
    // The bottom row is excluded: top 10 and bottom 15 give n = 4, rows 10 to 14. A single row
    // gives n = 0 and takes the `from` colour, which avoids dividing by zero.
    const int n = bottom - top - 1;
    if (n < 0)
        return;
    auto channel = [n](int a, int b, int i) {
        // From 200 to 100 with n = 4, row 1 gets 200 - 100 * 1 / 4 = 175, and row 4 exactly 100.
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

    // Black must follow white, as it overwrites the bottom and right sides of both white frames.
    // The second line of each pair starts one pixel further in, which makes a slanted corner.
    canvas.PenColor = Qt::black;
    DrawLineInclusive(x1 + 1, y2, x2, y2, canvas);
    DrawLineInclusive(x1 + 2, y2 - 1, x2, y2 - 1, canvas);
    DrawLineInclusive(x2, y1, x2, y2, canvas);
    DrawLineInclusive(x2 - 1, y1 + 1, x2 - 1, y2, canvas);
    DrawFrame(x1 + 5, y1 + 5, x2 - 5, y2 - 5, canvas);
    DrawFrame(x1 + 6, y1 + 6, x2 - 6, y2 - 6, canvas);

    // The inner edge reverses the colours, black at top and left and white at bottom and right, so
    // the middle looks sunken. White comes last here to cover two sides of the black frames.
    canvas.PenColor = Qt::white;
    DrawLineInclusive(x1 + 6, y2 - 5, x2 - 5, y2 - 5, canvas);
    DrawLineInclusive(x1 + 7, y2 - 6, x2 - 5, y2 - 6, canvas);
    DrawLineInclusive(x2 - 5, y1 + 6, x2 - 5, y2 - 6, canvas);
    DrawLineInclusive(x2 - 6, y1 + 7, x2 - 6, y2 - 6, canvas);
}

void CenterText(const QString &text, int x1, int x2, int y, Canvas &canvas)
{
    // Between 10 and 110 a text 45 wide gets 55 / 2 = 27.5, cut to 27, so x = 37. A text wider
    // than the span starts left of x1.
    const int x = x1 + static_cast<int>(TruncTowardZero(Extended(x2 - x1 - canvas.TextWidth(text)) / 2));
    canvas.TextOut(x, y, text);
}

void RightText(const QString &text, int rightX, int y, Canvas &canvas)
{
    canvas.TextOut(rightX - canvas.TextWidth(text), y, text);
}

QColor ShadowColor(const QColor &color)
{
    // Halves go to the even number: 255 becomes 128, and 5 becomes 2.
    auto half = [](int v) { return static_cast<int>(RoundHalfEven(Extended(v) / 2)); };
    return QColor(half(color.red()), half(color.green()), half(color.blue()));
}

void ShadowText(const QString &text, int x1, int x2, int y, Canvas &canvas, const QColor &color, char alignment)
{
    if (alignment != 'l' && alignment != 'c' && alignment != 'r')
        return;
    // The shadow, one pixel right and down, is drawn first so that the text covers it. The font
    // colour stays at `color` afterwards.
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
    // Names differing only in case share an entry: "Fo" at 20 by 30 is kept as "fo|20x30".
    const QString key = name.toLower() + QLatin1Char('|') + QString::number(width) + QLatin1Char('x')
                      + QString::number(height);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    QImage picture = LoadPngResource(name);
    if (picture.isNull())
        return picture; // reported by the loader; not kept, so a later look tries again
    ResizePng(picture, width, height);
    // A full cache is emptied at once rather than entry by entry. Pictures already returned stay
    // valid, since QImage shares its pixels by reference count.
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
            // In this mode `rect` is ignored and the picture takes the control's whole size.
            const QImage picture = ResizedResource(name, image.width(), image.height());
            if (picture.isNull())
                return;
            const QPoint at = image.WindowOffset();
            // Composed apart from the control, so a picture that fails to load leaves the old one
            // showing.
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
            // Draws over what the surface already holds; `rect` is in surface coordinates.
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
