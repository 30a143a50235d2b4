// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// vexil-tool settings new FOLDER [--sound on|off] [--music on|off] [--own-font on|off]
//                                [--ask-font on|off] [--window-size 1..5]
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include "core/GameState.h"
#include "players/SettingsFile.h"

namespace {

// "on" or "off"; nothing else is an answer.
bool Switch(const QString &value, bool &into)
{
    // The comparison is case-sensitive, so "On" is refused. A refused value leaves the target as
    // it was.
    if (value == QLatin1String("on") || value == QLatin1String("off")) {
        into = value == QLatin1String("on");
        return true;
    }
    return false;
}

} // namespace

// Starts from the default settings, lays the options over them and saves the result into the
// folder. Every option is parsed before the disk is looked at, so a wrong command line returns 2
// and writes nothing.
int RunSettingsCommand(const QStringList &args)
{
    using namespace vexil;
    QTextStream out(stdout), err(stderr);
    const auto usage = [&err] {
        err << "usage: vexil-tool settings new FOLDER [--sound on|off] [--music on|off] [--own-font on|off]\n"
               "                                      [--ask-font on|off] [--window-size 1..5]\n";
        return 2;
    };
    if (args.size() < 2 || args[0] != QLatin1String("new"))
        return usage();
    GameState state; // the game's own defaults
    bool ownFont = true, askFont = true;
    // Options begin after "new" and the folder and go in pairs; when one is repeated, the last
    // value wins.
    for (int i = 2; i < args.size(); i += 2) {
        // An option without its value: "new DIR --sound" has three words, so i is 2 and index 3 is
        // past the end.
        if (i + 1 >= args.size())
            return usage();
        const QString &option = args[i], &value = args[i + 1];
        // Stays false for an unknown option, which then ends in the usage text like a bad value.
        bool ok = false;
        if (option == QLatin1String("--sound"))
            ok = Switch(value, state.SoundOn);
        else if (option == QLatin1String("--music"))
            ok = Switch(value, state.MusicOn);
        else if (option == QLatin1String("--own-font"))
            ok = Switch(value, ownFont);
        else if (option == QLatin1String("--ask-font"))
            ok = Switch(value, askFont);
        else if (option == QLatin1String("--window-size")) {
            // Text that is no number stores 0 here, but ok is then false and the function returns
            // before saving.
            state.WindowSizeMode = value.toInt(&ok);
            ok = ok && state.WindowSizeMode >= 1 && state.WindowSizeMode <= WindowModeCount;
        }
        if (!ok)
            return usage();
    }
    // The options say what is wanted, the settings store the opposite: "--own-font off" sets
    // NoOwnFont to true.
    state.NoOwnFont = !ownFont;
    state.DontAskFont = !askFont;
    const QString folder = args[1];
    const QString path = QDir(folder).filePath(QString::fromLatin1(SettingsFileName));
    if (QFile::exists(path)) {
        // Never overwrite: the file holds somebody's choices.
        err << "vexil-tool: " << path << " exists; a settings file is never overwritten\n";
        return 1;
    }
    if (!SaveSettings(folder, state)) {
        err << "vexil-tool: cannot write " << path << '\n';
        return 1;
    }
    out << "written: " << path << '\n';
    return 0;
}
