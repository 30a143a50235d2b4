#pragma once

#include <QFont>
#include <QString>

namespace vexil {

// A font whose cell (ascent + descent) is the given number of pixels, as the game's font
// heights are meant.
QFont CellHeightFont(const QString &family, int cellHeight, bool bold, bool fixedPitch = false);

} // namespace vexil
