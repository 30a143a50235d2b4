// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QStyledItemDelegate>

#include <array>

#include "core/Countries.h"

class QComboBox;

namespace vexil {

class Canvas;

inline constexpr int FlagWidth = 14, FlagHeight = 12;
inline constexpr int CountryItemHeight = 18;

// The flag of row `number` of a continent, cut from the continent's strip of flags; a null
// picture when there is no such row.
QImage FlagPicture(int continent, int number);

// The flag of a country code with its top-left corner at (x, y); nothing for a code that
// cannot be read.
void DrawFlag(const QByteArray &code, int x, int y, Canvas &canvas);

// "FaceMan16" for exactly "M", "FaceWoman16" for any other text.
void DrawSexPicture(const QByteArray &sex, int x, int y, Canvas &canvas);

// The flags a dialog that lists countries keeps, one for each row of the largest continent.
using TFlagBitmaps = std::array<QImage, MaxContinentRows>;

// Fills an owner-drawn country list with a continent's rows and their flags, redrawing as many
// of `flags` as the continent has rows; the rest stay as they were. The caller selects the row.
void FillCountryList(QComboBox *list, int continent, TFlagBitmaps &flags);

// How a country list draws an item: the brush (the selection colour for the selected item),
// the flag at (2, 2) with its pure red turned into the brush colour, the name after it.
class TCountryItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    double Magnification() const;
};

// Where a country list keeps the flag of an item.
inline constexpr int CountryFlagRole = Qt::UserRole + 1;

} // namespace vexil
