#pragma once

#include <QString>
#include <QUrl>

namespace vexil {

// Help contexts the game opens its help at: the intro and menu, and a game in progress.
inline constexpr int HelpContextMenu = 1;
inline constexpr int HelpContextGame = 5;
// The club's windows: the contents page at its part on the club.
inline constexpr int HelpContextClub = 45;

// The help pages are HTML files in the folder "help" beside the program (copied there by the
// build from docs/help). Context 5 opens the page about playing; every other context opens
// the contents page.
QString HelpPagePath(int context, const QString &exeDir);

// The folder "help" beside the program; an installed game, whose `exeDir` is the player's
// data folder, has it among what it ships instead.
QString HelpFolderPath(const QString &exeDir, const QString &shippedDataFolder);

// The page of the context as a file address, at the club's part of the page for the club.
QUrl HelpPageUrl(int context, const QString &exeDir);

// Opens the page of the context in the player's browser. False when the page is not there or
// the system could not open it; the caller decides whether to say so.
bool OpenHelp(int context, const QString &exeDir);

} // namespace vexil
