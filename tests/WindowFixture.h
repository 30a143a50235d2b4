// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "core/Scaling.h"
#include "players/PlayersFile.h"
#include "shell/MainWindow.h"
#include "tests/TestSupport.h"

namespace vexil::test {

// A main window over a folder of its own: a players file (fresh, or the lines given), quiet
// settings, the message boxes cleared; shown, so its first paint starts the intro.
struct WindowFixture {
    QTemporaryDir dir;
    QTemporaryDir temp; // the own font and the tune
    GameState state;
    std::unique_ptr<TForm1> form;

    // settings: the bytes of the settings file, quiet ones when not given.
    explicit WindowFixture(const PlayersLines *lines = nullptr, const QByteArray *settings = nullptr)
    {
        Boxes().Shown.clear();
        Boxes().Answers.clear();
        const PlayersFile file(dir.path());
        if (lines)
            file.Rewrite(*lines, false);
        else
            file.WriteNew();
        if (settings) {
            QFile file(dir.filePath(QStringLiteral("Vexil.ini")));
            if (file.open(QIODevice::WriteOnly))
                file.write(*settings);
        } else {
            WriteQuietSettings(dir.path());
        }
        form = std::make_unique<TForm1>(state, nullptr, dir.path() + QLatin1Char('/'), temp.path());
        form->show();
    }

    // Waits for the intro and ends it with a key, as a player would; then for the club's
    // answers at start, so that what a test sets up afterwards stays as it set it.
    bool ReachMenu()
    {
        if (!QTest::qWaitFor([&] { return state.IntroActive; }, 5000))
            return false;
        QTest::keyClick(form.get(), Qt::Key_Return);
        return QTest::qWaitFor([&] { return state.MenuActive; }, 5000)
            && QTest::qWaitFor([&] { return !form->ClubStartupRunning(); }, 15000);
    }
};

// Puts the window in each of the five sizes in turn (the full-screen one on a 1920 x 1140 work
// area) and runs `check` there.
template <typename Check>
void AtEveryWindowSize(GameState &state, TForm1 &form, Check check)
{
    struct Size {
        int mode;
        int workW, workH; // the work area's client size, for the full-screen window
    };
    const Size sizes[] = {{1, 0, 0}, {2, 1920, 1140}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}};
    for (const Size &size : sizes) {
        SCOPED_TRACE(size.mode);
        static_cast<WindowGeometry &>(state) = ModeGeometry(size.mode, size.workW, size.workH);
        state.WindowSizeMode = size.mode;
        form.setFixedSize(state.ClientW, state.ClientH);
        check(size.mode);
    }
}

} // namespace vexil::test
