// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/AccountPage.h"

#include "core/Rounding.h"
#include "media/Canvas.h"
#include "media/ImageControl.h"
#include "media/PictureHelpers.h"

#include <QPainter>

namespace vexil {

// Gives the account tabs their common ground: a page of fixed size filled by one image, the ramps
// and marks painted on that image, and the rounding of ratings. A tab derives from the page and
// paints into the image in its own Draw.
TAccountPage::TAccountPage(const TAccountEnv &env, const QString &imageName, QWidget *parent)
    : QWidget(parent)
    , env_(env)
{
    setFixedSize(PageW, PageH);
    Image = new ImageControl(this, imageName);
    Image->setGeometry(0, 0, PageW, PageH);
}

void DrawAccountFrame(Canvas &canvas)
{
    ColourRamp(AccountLook::RampTop, AccountLook::RampBottom, 0, 0, TAccountPage::PageW, TAccountPage::PageH, canvas);
}

void DrawAccountBand(const QColor &colour, int left, int top, int right, int bottom, Canvas &canvas)
{
    ColourRamp(colour, Qt::white, left, top, right, bottom, canvas);
}

void DrawPlatformMarks(QImage &image)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QImage windows = LoadPngResource(QStringLiteral("Windows"));
    const QImage android = LoadPngResource(QStringLiteral("Android"));
    // A picture that did not load is left out, but its red frame is still drawn below.
    if (!windows.isNull())
        painter.drawImage(30, 400, windows);
    if (!android.isNull())
        painter.drawImage(622, 400, android);
    painter.setPen(QPen(Qt::red, 2));
    painter.setBrush(Qt::NoBrush);
    // Each frame starts two pixels left of and above its picture.
    painter.drawRoundedRect(QRectF(28, 398, 52, 52), 3.5, 3.5);
    painter.drawRoundedRect(QRectF(620, 398, 52, 52), 3.5, 3.5);
}

qint64 ShownRating(double rating)
{
    // 2.5 is shown as 2 and 3.5 as 4.
    return static_cast<qint64>(RoundHalfEven(static_cast<Extended>(rating)));
}

} // namespace vexil
