// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace vexil {

// What the intro's still card depends on: the face of its lines and the language.
struct IntroCardLook {
    bool NoOwnFont = false;
    QString GameFont;
    int LangIndex = 1;
    bool operator==(const IntroCardLook &) const = default;
};

// The intro's still card: black, two bevelled frames and the release date, the credit and the
// version centred between them. It needs no window, so it can be drawn on any thread once the
// application exists.
QImage DrawIntroCard(const IntroCardLook &look, QSize size);
// The card without its text.
QImage DrawIntroCardFrames(QSize size);

// The game's default look: its own face, Russian.
IntroCardLook DefaultIntroCardLook();
// The card in the default look at the design size as the build drew it (with DrawIntroCard), or
// a null image where the program carries none. It needs no font, so the start can show it
// before the font system has started.
QImage BuiltIntroCard();
bool HasBuiltIntroCard();

// The two logos on the card, over its text; false (the card untouched) without a logo.
bool DrawIntroLogos(QImage &card, const QImage &logo);

} // namespace vexil
