// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/QuizDialog.h"

#include <QFont>
#include <QString>

#include <functional>

class QWidget;

namespace vexil {

class ImageControl;
struct GameState;

// What the club's small windows (chat, world Top Ten, its send card, the passport) share: they
// follow the game window's size, F1 opens the club's help, a head of a picture and a title over
// a thin strip, and the passport editor one call away.
class TClubDialog : public TQuizDialog {
    Q_OBJECT
public:
    // The head: the picture at (5, 5), the title from `titleLeft` on, `titleWidth` wide, both
    // 48 high; the strip under them at (5, 55), `stripWidth` wide.
    TClubDialog(GameState &state, QWidget *parent, const QString &name, int clientW, int clientH, int titleLeft,
                int titleWidth, int stripWidth);

    // Seam: how the passport is edited (the passport window, over this one).
    std::function<void()> EditPassport;

    ImageControl *Image1, *Image0;
    QWidget *Panel1;

protected:
    // Draws the head's picture resource and its title, shadowed, at `top` in the title colour.
    void DrawHead(const QString &picture, const QString &title, const QFont &font, int top);
};

} // namespace vexil
