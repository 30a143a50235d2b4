// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/Theme.h"

namespace vexil {

namespace {

// Dresses quiz buttons in the theme's colours. Command and slot buttons get a scheme, text colour,
// hover colour and light font through one shared helper, while panel buttons get only a scheme and
// a text colour.
void Apply(TZuMQuizButton *button, TColorSB scheme, const QColor &text, const QColor &hover)
{
    button->SetColorSB(scheme);
    button->SetFontColor(text);
    button->SetColorMouse(hover);
    button->SetLightFont(true);
}

} // namespace

void ApplyCommandTheme(TZuMQuizButton *button)
{
    Apply(button, Theme::ButtonScheme, Theme::ButtonText, Theme::ButtonHover);
}

void ApplySlotTheme(TZuMQuizButton *button)
{
    Apply(button, Theme::SlotScheme, Theme::SlotText, Theme::SlotHover);
}

void ApplyPanelTheme(TZuMQuizButton *button)
{
    button->SetColorSB(Theme::PanelScheme);
    button->SetFontColor(Theme::ButtonText);
}

} // namespace vexil
