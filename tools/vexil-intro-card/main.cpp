// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the intro's still card as the game draws it by default (its own face, Russian, the
// design size) and writes it as a PNG, which the build compiles into the game: at the start the
// game then shows its card without waiting for the font system, and installs its face after.
//
//   QT_QPA_PLATFORM=offscreen vexil-intro-card OUT.png

#include "core/Scaling.h"
#include "media/OwnFont.h"
#include "shell/IntroCard.h"

#include <QGuiApplication>
#include <QRect>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vexil-intro-card OUT.png\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !vexil::InstallOwnFont(dir.path())) {
        std::fprintf(stderr, "vexil-intro-card: the game's font could not be installed\n");
        return 1;
    }
    const QSize size(vexil::DesignClientW, vexil::DesignClientH);
    const QImage card = vexil::DrawIntroCard(vexil::DefaultIntroCardLook(), size);
    vexil::RemoveOwnFont(dir.path());
    // Only what the text touches is kept, with its place; the game draws the frames itself.
    const QImage frames = vexil::DrawIntroCardFrames(size);
    QRect touched;
    for (int y = 0; y < card.height(); ++y)
        for (int x = 0; x < card.width(); ++x) {
            if (card.pixel(x, y) == frames.pixel(x, y))
                continue;
            // Kept without alpha, which the game reads back the fastest way.
            if (qAlpha(card.pixel(x, y)) != 255) {
                std::fprintf(stderr, "vexil-intro-card: the card is not opaque at %d, %d\n", x, y);
                return 1;
            }
            touched |= QRect(x, y, 1, 1);
        }
    if (touched.isEmpty()) {
        std::fprintf(stderr, "vexil-intro-card: the card has no text\n");
        return 1;
    }
    QImage text = card.copy(touched).convertToFormat(QImage::Format_RGB32);
    text.setText(QStringLiteral("Left"), QString::number(touched.left()));
    text.setText(QStringLiteral("Top"), QString::number(touched.top()));
    if (!text.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "vexil-intro-card: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
