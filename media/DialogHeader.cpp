// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/DialogHeader.h"

#include "media/Canvas.h"
#include "media/ImageControl.h"
#include "media/PictureHelpers.h"
#include "media/Theme.h"

#include <QWidget>

namespace vexil {

// Paints the head of a dialog and builds the strip under it. Both drawing functions start with
// PaintPaperBehind(), which wipes the control's picture and repaints the background, so a redraw
// replaces the old content; they then draw on top and ask for a repaint.
QWidget *AddSeparator(QWidget *parent, const QRect &geometry)
{
    auto *strip = new QWidget(parent);
    strip->setObjectName(QStringLiteral("Panel1"));
    strip->setGeometry(geometry);
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, Theme::BoxBack);
    strip->setPalette(palette);
    return strip;
}

void PaintPaperBehind(ImageControl &image)
{
    QImage &surface = image.Picture();
    surface.fill(Qt::transparent);
    Canvas canvas(&surface);
    const QRect at = image.DesignGeometry();
    PaintFormBackground(canvas, at.x(), at.y(), at.height(), at.width());
}

void DrawHeaderPicture(ImageControl &image, const QString &picture)
{
    PaintPaperBehind(image);
    const QImage icon = LoadPngResource(picture);
    // A picture that fails to load leaves bare paper.
    if (!icon.isNull()) {
        Canvas canvas(&image.Picture());
        canvas.Draw(0, 0, icon);
    }
    image.update();
}

void DrawHeaderTitle(ImageControl &image, const QString &title, const QFont &font, int top, const QColor &colour)
{
    PaintPaperBehind(image);
    // PaintPaperBehind() has already destroyed its own Canvas here, which matters because a QImage
    // takes only one active painter at a time.
    Canvas canvas(&image.Picture());
    canvas.BrushClear = true;
    canvas.SetFont(font);
    ShadowText(title, 0, image.SurfaceSize().width(), top, canvas, colour, 'c');
    image.update();
}

} // namespace vexil
