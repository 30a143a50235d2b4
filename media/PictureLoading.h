// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

#include <stdexcept>

namespace vexil {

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

} // namespace vexil
