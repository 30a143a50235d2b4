// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the screenshot tests share: the game's own font, a Russian-speaking quiet state, and
// the keeping of a window's picture (saved when VEXIL_SCREENSHOT_DIR names a folder).

#include <gtest/gtest.h>

#include <QDir>
#include <QFontDatabase>
#include <QImage>
#include <QWidget>

#include "core/GameState.h"
#include "media/Resources.h"
#include "tests/ClippedText.h"

namespace vexil::test {

// The game's own font, as the program installs it, so the pictures show the real lettering.
inline QString GameFontFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFontFromData(ReadResource(QStringLiteral("OLDCYRBOLD")));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QStringLiteral("OldCyr Bold") : families.first();
    }();
    return family;
}

inline GameState RussianState()
{
    GameState state;
    state.LangIndex = 1;
    state.GameFont = GameFontFamily();
    state.SoundOn = false;
    return state;
}

// A picture that is more than one flat colour: something was drawn.
inline bool HasContent(const QImage &image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

inline void Keep(QWidget &window, const char *name)
{
    // Every caption whole: none cut at its control's edge.
    EXPECT_EQ(ClippedTexts(window), QStringList()) << name;
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.size(), window.size()) << name;
    EXPECT_TRUE(HasContent(shot)) << name;
    const QByteArray folder = qgetenv("VEXIL_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        EXPECT_TRUE(shot.save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name) + ".png")))
            << name;
    }
}

} // namespace vexil::test
