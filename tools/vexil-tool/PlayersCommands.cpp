// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// vexil-tool players new|check FILE
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include "players/PlayersFile.h"

// Creates or inspects one players file and answers a calling script through the exit code: 2 for a
// wrong command line, 1 when the file is missing, incorrect, already there or not writable, 0
// otherwise. The existence test has to come before WriteNew, since it is what keeps saved games
// from being replaced.
int RunPlayersCommand(const QStringList &args)
{
    using namespace vexil;
    QTextStream out(stdout), err(stderr);
    const bool keep = args.contains(QStringLiteral("--keep"));
    QStringList rest = args;
    // The flag is taken out wherever it stands, so "new --keep FILE" and "new FILE --keep" both
    // leave exactly two words to check by position.
    rest.removeAll(QStringLiteral("--keep"));
    if (rest.size() != 2 || (rest[0] != QLatin1String("new") && rest[0] != QLatin1String("check"))) {
        err << "usage: vexil-tool players new [--keep] FILE | players check FILE\n";
        return 2;
    }
    const QString path = rest[1];
    const PlayersFile file = PlayersFile::AtPath(path);
    if (rest[0] == QLatin1String("new")) {
        // With --keep an existing file counts as success, silently and without its content being
        // checked.
        if (QFile::exists(path)) {
            // Never overwrite: the file holds somebody's saved games.
            if (keep)
                return 0;
            err << "vexil-tool: " << path << " exists; a players file is never overwritten\n";
            return 1;
        }
        if (!file.WriteNew()) {
            err << "vexil-tool: cannot write " << path << '\n';
            return 1;
        }
        out << "written: " << path << " (five empty slots, ten champion rows, sealed)\n";
        return 0;
    }
    // Only Valid gets past the switch, so the distribution code and the read-only mark are printed
    // for accepted files alone.
    const PlayersFileCheck check = file.Check();
    switch (check.Verdict) {
    case PlayersFileVerdict::Missing:
        out << "missing: " << path << '\n';
        return 1;
    case PlayersFileVerdict::Incorrect:
        out << "incorrect: " << path << " (line count, line width, tag or seal do not match)\n";
        return 1;
    case PlayersFileVerdict::Valid:
        break;
    }
    out << "valid: " << path << ", distribution code " << QString::fromLatin1(check.DistributionCode)
        << (check.ReadOnly ? ", read-only (the game will not save)" : "") << '\n';
    return 0;
}
