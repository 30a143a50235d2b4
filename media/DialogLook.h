// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/Fonts.h"

#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QWidget>

#include <optional>

namespace vexil {

// `font` narrowed until `text` fits `width` pixels, keeping its height; null when even the
// narrowest face that still reads well is too wide.
inline std::optional<QFont> NarrowedToFit(QFont font, const QString &text, int width)
{
    constexpr int NarrowestStretch = 80; // percent of the normal width
    const int natural = QFontMetrics(font).horizontalAdvance(text);
    if (natural <= width)
        return font;
    if (width <= 0)
        return std::nullopt;
    for (int stretch = qMin(99, 100 * width / natural); stretch >= NarrowestStretch; --stretch) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(text) <= width)
            return font;
    }
    return std::nullopt;
}

// The game's font at the given cell height, fitted to `width` pixels: first narrowed, so the
// height the dialog was laid out for stays, and only when that is not enough made smaller.
// The old-style face runs wider than the fonts the dialogs were laid out for.
inline QFont FittingFont(const QString &family, int cellHeight, bool bold, const QString &text, int width)
{
    constexpr int SmallestCell = 9;
    for (;; --cellHeight) {
        const QFont font = CellHeightFont(family, cellHeight, bold);
        if (const std::optional<QFont> narrowed = NarrowedToFit(font, text, width))
            return *narrowed;
        if (cellHeight <= SmallestCell)
            return font;
    }
}

// A one-line label whose text may be longer than it: its font narrowed, and made smaller only
// when narrowing is not enough, so the whole text shows.
inline void FitLabelFont(QLabel *label)
{
    QFont font = label->font();
    const int room = label->contentsRect().width() - 2;
    for (int step = 0; step < 24; ++step) {
        if (const std::optional<QFont> narrowed = NarrowedToFit(font, label->text(), room)) {
            label->setFont(*narrowed);
            return;
        }
        if (font.pixelSize() > 0)
            font.setPixelSize(qMax(1, font.pixelSize() - 1));
        else
            font.setPointSizeF(font.pointSizeF() * 0.93);
    }
    label->setFont(font);
}

// Yellow and white texts sit on light paper; a dark edge keeps them readable, as the shadowed
// titles are.
inline void AddTextShadow(QWidget *widget)
{
    auto *shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setOffset(1, 1);
    shadow->setBlurRadius(2);
    shadow->setColor(QColor(70, 35, 0));
    widget->setGraphicsEffect(shadow);
}

} // namespace vexil
