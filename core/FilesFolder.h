// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace vexil {

// Where the players, settings and club user files of a run live.
//
// A copy of the game in a folder the player may write (the build folder, an unpacked archive)
// keeps them beside the program, and the club user file in the folder above, as it always has.
// An installed game's folder belongs to the system: there the saves live in the player's data
// folder ("vexil" under $XDG_DATA_HOME, by default ~/.local/share), the settings in the player's
// settings folder ("vexil" under $XDG_CONFIG_HOME, by default ~/.config), and the club user file
// in "vexil-club" beside the saves, where the club's other games find the same sign-in.
struct FilesPlace {
    QString Folder;         // the players file; ends in a separator
    QString SettingsFolder; // the settings file; ends in a separator
    QString ClubUserFile;   // the club user file
    bool BesideProgram = true;
};

inline constexpr char DataFolderName[] = "vexil";
inline constexpr char ClubDataFolderName[] = "vexil-club";

// The club user file, the saved sign-in the club's games share: so it lies in the folder above
// the program's own.
inline constexpr char ClubUserFileName[] = "ZuMUser.zum";

// Beside the program's folder: in its parent, or in the root when the program lies there.
QString ClubUserFilePath(const QString &exeDir);

// The player's data folder by the XDG rule: $XDG_DATA_HOME when it is an absolute path (a
// relative one is invalid and ignored), otherwise ~/.local/share. Ends in a separator.
QString PlayerDataHome(const QString &xdgDataHome, const QString &home);

// The player's settings folder by the same rule: $XDG_CONFIG_HOME when it is an absolute path,
// otherwise ~/.config. Ends in a separator.
QString PlayerConfigHome(const QString &xdgConfigHome, const QString &home);

// The choice itself, with everything it depends on given.
FilesPlace ChooseFilesPlace(const QString &programDir, bool programDirWritable, const QString &dataHome,
                            const QString &configHome);

// The place for a program in `programDir`, from that folder's permissions and this process's
// environment. A program installed with its players file under <prefix>/share/games/vexil and none
// beside it counts as installed even where its folder may be written.
FilesPlace FindFilesPlace(const QString &programDir);

// The folder of what an installed program ships beside its binaries (<prefix>/share/games/vexil
// for <prefix>/games), found from the program's folder so that the installation can be moved.
// Ends in a separator.
QString ShippedDataFolder(const QString &programDir);

// The players file a new player's data folder starts from: the one beside the program when
// there is one (a read-only copy of the game), otherwise the fresh one an installation ships.
QString ShippedPlayersFile(const QString &programDir);

// Makes the folders of a place in the player's own folders and, when the data folder holds no
// players file yet, puts a copy of `shippedPlayersFile` there. When the settings folder has no
// settings file yet, one comes along from where an earlier start kept it: the data folder (the
// game's place for it before it had a settings folder, from which it moves) or beside
// `shippedPlayersFile` (a copy of the game the player may no longer write, which stays as it is).
// Nothing to do for a place beside the program. False when a folder could not be made or the
// copy of the players file failed; the start-up check then tells the player that the players
// file is missing.
bool PrepareFilesPlace(const FilesPlace &place, const QString &shippedPlayersFile);

} // namespace vexil
