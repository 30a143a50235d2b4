// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Window sizes: the client size, the factors, the background and the fonts follow the mode.
#include "shell/MainWindow.h"

#include "media/PictureHelpers.h"
#include "players/SettingsFile.h"

#include <QGuiApplication>
#include <QScreen>

namespace vexil {

bool TForm1::ModeFits(int mode) const
{
    // The same rule as the options' size list: what the list offers, the window can take.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return mode == 1;
    const QSize area = screen->geometry().size();
    return OfferedWindowModes(area.width(), area.height()).contains(mode);
}

void TForm1::ApplyWindowMode(int mode)
{
    GameState &s = state_;
    // A stored size the screen cannot hold falls back to the small window.
    if (mode < 1 || mode > WindowModeCount || !ModeFits(mode))
        mode = 1;
    s.WindowSizeMode = mode;
    if (mode == FullScreenMode) {
        const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, DesignClientW, DesignClientH);
        const QSize frame = frameGeometry().size() - size();
        static_cast<WindowGeometry &>(s) =
            ModeGeometry(mode, area.width() - frame.width(), area.height() - frame.height());
    } else {
        static_cast<WindowGeometry &>(s) = ModeGeometry(mode);
    }
    backgroundPicture_ = ScaleBackground(s.ClientW, s.ClientH);
    LayoutFonts();
    BuildMenu();
    update();
}

} // namespace vexil
