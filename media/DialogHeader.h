// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QWidget;

namespace vexil {

class ImageControl;

// The head of a club dialog: a picture on the dialog's paper in the left corner and the
// dialog's title beside it, shadowed and centred across its image at the given top.
void DrawHeaderPicture(ImageControl &image, const QString &picture);
void DrawHeaderTitle(ImageControl &image, const QString &title, const QFont &font, int top, const QColor &colour);

// The thin strip under a club dialog's head, in the colour of the edit boxes.
QWidget *AddSeparator(QWidget *parent, const QRect &geometry);

// The dialog's paper behind an image control, over the whole control.
void PaintPaperBehind(ImageControl &image);

} // namespace vexil
