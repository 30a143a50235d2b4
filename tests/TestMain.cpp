// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <gtest/gtest.h>

#include "core/GameState.h"
#include "media/Resources.h"
#include "online/InfoPage.h"
#include "players/SettingsFile.h"
#include "tests/TestClubServer.h"
#include "tests/TestSupport.h"

namespace vexil::test {

QStringList &ReportedResourceProblems()
{
    static QStringList problems;
    return problems;
}

TRecordingMessageBoxes &Boxes()
{
    static std::shared_ptr<TRecordingMessageBoxes> boxes = [] {
        auto made = std::make_shared<TRecordingMessageBoxes>();
        SetMessageBoxes(made);
        return made;
    }();
    return *boxes;
}

void WriteQuietSettings(const QString &folder)
{
    GameState quiet;
    quiet.DontAskFont = true;
    quiet.MusicOn = false;
    SaveSettings(folder, quiet);
}

} // namespace vexil::test

int main(int argc, char **argv)
{
    // No display and no sound device: the widgets draw off screen, the mixer plays to nowhere.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    // No test reaches a club it did not start itself: the information page of the built-in club
    // (which may well run on this machine) is replaced by a port where nothing listens.
    qputenv(vexil::InfoPageOverrideVariable,
            QStringLiteral("http://127.0.0.1:%1/info.txt").arg(vexil::test::RefusingPort()).toUtf8());
    QApplication app(argc, argv);
    vexil::SetResourceProblemHandler([](const QString &name, const QString &) {
        vexil::test::ReportedResourceProblems().append(name);
    });
    // No test may ever wait for a person to close a message box.
    vexil::test::Boxes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
