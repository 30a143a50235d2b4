#pragma once

#include "media/Fonts.h"

#include <QFontMetrics>
#include <QGraphicsDropShadowEffect>
#include <QWidget>

namespace vexil {

// The game's font at the given cell height, made smaller until `text` fits `width` pixels:
// the old-style face runs wider than the fonts the dialogs were laid out for.
inline QFont FittingFont(const QString &family, int cellHeight, bool bold, const QString &text, int width)
{
    constexpr int SmallestCell = 9;
    QFont font = CellHeightFont(family, cellHeight, bold);
    while (cellHeight > SmallestCell && QFontMetrics(font).horizontalAdvance(text) > width)
        font = CellHeightFont(family, --cellHeight, bold);
    return font;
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
