// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

#include "media/QuizButton.h"

namespace vexil {

// The game's colour theme, applied by every window to its buttons, boxes and labels when it
// is created.
namespace Theme {
inline constexpr TColorSB ButtonScheme = TColorSB::DRed;
inline const QColor ButtonText{255, 255, 0};   // yellow
inline const QColor ButtonHover{255, 255, 255};
inline constexpr TColorSB SlotScheme = TColorSB::DYellow;
inline const QColor SlotText{128, 0, 0};       // maroon
inline const QColor SlotHover{255, 255, 255};
inline constexpr TColorSB PanelScheme = TColorSB::DRed;
inline const QColor TitleText{128, 0, 0};
inline const QColor LabelText{128, 0, 0};
inline const QColor ValueText{255, 255, 0};
inline const QColor BoxBack{255, 200, 200};    // $C8C8FF: blue in the high byte
inline const QColor BoxText{128, 0, 0};
inline const QColor WindowSilver{192, 192, 192};
inline const QColor MenuWindow{100, 0, 0};     // $000064
} // namespace Theme

void ApplyCommandTheme(TZuMQuizButton *button);
void ApplySlotTheme(TZuMQuizButton *button);
void ApplyPanelTheme(TZuMQuizButton *button);

} // namespace vexil
