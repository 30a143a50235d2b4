// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

namespace vexil {

// A font whose cell (ascent + descent) is the given number of pixels, as the game's font
// heights are meant.
QFont CellHeightFont(const QString &family, int cellHeight, bool bold, bool fixedPitch = false);

} // namespace vexil
