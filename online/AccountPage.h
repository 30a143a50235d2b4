// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include "online/AccountData.h"

namespace vexil {

class Canvas;
class ImageControl;

// A tab of the account dialog: 702 × 452, an image filling it (drawn anew each time the tab
// is shown) and the tab's own buttons over it.
class TAccountPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int PageW = 702;
    static constexpr int PageH = 452;

    TAccountPage(const TAccountEnv &env, const QString &imageName, QWidget *parent = nullptr);
    // Draws the whole tab from the account data as it is now.
    virtual void Draw() = 0;

    ImageControl *Image;

protected:
    TAccountEnv env_;
};

// The look every tab shares.
namespace AccountLook {
inline const QColor RampTop{100, 100, 255};
inline const QColor RampBottom{100, 255, 255};
inline const QColor Yellow{255, 255, 100};
inline const QColor Pink{255, 100, 100};
inline const QColor Green{100, 255, 100};
inline const QColor Maroon{128, 0, 0};
inline constexpr const char *FontFamily = "Comic Sans MS";
} // namespace AccountLook

// The blue-to-cyan ramp over the whole tab image.
void DrawAccountFrame(Canvas &canvas);
// A band from `colour` at its top to white at its bottom (the yellow, pink and green bands).
void DrawAccountBand(const QColor &colour, int left, int top, int right, int bottom, Canvas &canvas);
// "Windows" at (30, 400) and "Android" at (622, 400), each in a red rounded frame.
void DrawPlatformMarks(QImage &image);
// A rating as the tabs show it: the nearest integer, halves to the even neighbour.
qint64 ShownRating(double rating);

} // namespace vexil
