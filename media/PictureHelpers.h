#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <stdexcept>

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

// Raised by ResizePng for a picture that is neither RGB nor RGBA.
class PictureFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char *ResizeFormatErrorText = "Only COLOR_RGBALPHA and COLOR_RGB formats are supported";

// A new picture, its pixels not yet set. Its memory is asked of the system in large pages when
// it is big enough to fill one: one fault for the whole picture instead of one for every 4 KiB
// page touched, a good part of what drawing a big picture first costs. Where the system keeps
// no large pages it is an ordinary picture.
QImage NewPicture(QSize size, QImage::Format format);

// Pictures from the program's resources. A missing or undecodable one is reported by name
// and comes back null.
QImage LoadJpegResource(const QString &name);
QImage LoadPngResource(const QString &name);
// The same without the report, for threads other than the window's: a null picture tells the
// caller to load it again on the window's thread, where a problem can be reported.
QImage LoadPngResourceQuietly(const QString &name);

// Smooth RGBA resampling to cx x cy. Every target pixel is a bilinear blend of four source
// pixels, the source being spread over (W - 1) x (H - 1) cells, so even a resize to the same
// size softens the picture a little, as the game's pictures always were.
void ResizePng(QImage &picture, int cx, int cy);

// How many tiles of the dialog texture cover a width x height area whose origin sits at the
// given offset of the texture.
struct TileCount {
    int Columns;
    int Rows;
};
TileCount FormBackgroundTiles(int offsetX, int offsetY, int height, int width);
void PaintFormBackground(Canvas &canvas, int offsetX, int offsetY, int height, int width);

// "BG" scaled to width x height with a Spline36 filter. Reloaded every time so repeated
// mode changes never blur it.
QImage ScaleBackground(int width, int height);
// The resampling behind it, for any picture: transparency laid on black, then each colour
// channel through Spline36; RGB32 out.
QImage ScaleSpline36(const QImage &picture, int width, int height);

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
