// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FilesFolder.h"

#include "core/GameState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <pwd.h>
#include <unistd.h>

#ifndef VEXIL_SHARE_FROM_BIN
#define VEXIL_SHARE_FROM_BIN "../share/games/vexil"
#endif

namespace vexil {

namespace {

constexpr qint64 MaxPlayersFileBytes = 64 * 1024; // 17 short lines; anything larger is not one

QString WithSeparator(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// A new folder of the player's own data is private to the player, as the XDG rule asks.
bool MakePrivateFolder(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    if (!QDir().mkpath(path))
        return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

// Copies a small file whole, under a temporary name renamed at the end; nothing when it is
// larger than any file of the game's own.
bool CopyWhole(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = source.read(MaxPlayersFileBytes + 1);
    if (content.size() > MaxPlayersFileBytes)
        return false;
    QSaveFile copy(to);
    return copy.open(QIODevice::WriteOnly) && copy.write(content) == content.size() && copy.commit();
}

} // namespace

QString ClubUserFilePath(const QString &exeDir)
{
    QString dir = exeDir;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    // Cut after the separator before the final one: the parent folder, or the root itself.
    const qsizetype cut = dir.lastIndexOf(QLatin1Char('/'), dir.size() - 2);
    if (cut >= 0)
        dir = dir.left(cut + 1);
    return dir + QString::fromLatin1(ClubUserFileName);
}

QString PlayerDataHome(const QString &xdgDataHome, const QString &home)
{
    if (!xdgDataHome.isEmpty() && QDir::isAbsolutePath(xdgDataHome))
        return WithSeparator(QDir::cleanPath(xdgDataHome));
    return WithSeparator(QDir::cleanPath(home + QStringLiteral("/.local/share")));
}

QString PlayerConfigHome(const QString &xdgConfigHome, const QString &home)
{
    if (!xdgConfigHome.isEmpty() && QDir::isAbsolutePath(xdgConfigHome))
        return WithSeparator(QDir::cleanPath(xdgConfigHome));
    return WithSeparator(QDir::cleanPath(home + QStringLiteral("/.config")));
}

FilesPlace ChooseFilesPlace(const QString &programDir, bool programDirWritable, const QString &dataHome,
                            const QString &configHome)
{
    FilesPlace place;
    if (programDirWritable) {
        place.Folder = WithSeparator(programDir);
        place.SettingsFolder = place.Folder;
        place.ClubUserFile = ClubUserFilePath(place.Folder);
        place.BesideProgram = true;
        return place;
    }
    const QString home = WithSeparator(dataHome);
    place.Folder = home + QString::fromLatin1(DataFolderName) + QLatin1Char('/');
    place.SettingsFolder = WithSeparator(configHome) + QString::fromLatin1(DataFolderName) + QLatin1Char('/');
    place.ClubUserFile = home + QString::fromLatin1(ClubDataFolderName) + QLatin1Char('/')
                         + QString::fromLatin1(ClubUserFileName);
    place.BesideProgram = false;
    return place;
}

FilesPlace FindFilesPlace(const QString &programDir)
{
    // Without HOME (a bare environment) the password database knows the player's home, where
    // Qt would answer "/".
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty()) {
        if (const passwd *entry = getpwuid(getuid()))
            home = QFile::decodeName(entry->pw_dir);
    }
    // An installation whose folder the player happens to be able to write (a prefix in the home
    // folder, such as ~/.local, or the superuser anywhere) is still an installation: its players
    // file is shipped under share/, none lies beside the program, and the saves belong in the
    // data folder.
    const bool installed = !QFileInfo(WithSeparator(programDir) + QString::fromLatin1(PlayersFileName)).exists()
                        && QFileInfo(ShippedDataFolder(programDir) + QString::fromLatin1(PlayersFileName)).isFile();
    return ChooseFilesPlace(programDir, QFileInfo(programDir).isWritable() && !installed,
                            PlayerDataHome(qEnvironmentVariable("XDG_DATA_HOME"), home),
                            PlayerConfigHome(qEnvironmentVariable("XDG_CONFIG_HOME"), home));
}

QString ShippedDataFolder(const QString &programDir)
{
    return WithSeparator(QDir::cleanPath(WithSeparator(programDir) + QStringLiteral(VEXIL_SHARE_FROM_BIN)));
}

QString ShippedPlayersFile(const QString &programDir)
{
    const QString beside = WithSeparator(programDir) + QString::fromLatin1(PlayersFileName);
    if (QFileInfo(beside).isFile())
        return beside;
    return ShippedDataFolder(programDir) + QString::fromLatin1(PlayersFileName);
}

bool PrepareFilesPlace(const FilesPlace &place, const QString &shippedPlayersFile)
{
    if (place.BesideProgram)
        return true;
    bool ok = MakePrivateFolder(place.Folder);
    ok = MakePrivateFolder(QFileInfo(place.ClubUserFile).absolutePath()) && ok;
    if (!ok)
        return false;
    // Without a settings folder the game still plays; saving the settings then says it failed.
    const bool settingsFolderMade = MakePrivateFolder(place.SettingsFolder);

    // Settings kept where an earlier start left them come along, once: without them the font
    // question and every choice would come back. Those of the data folder, where the game kept
    // them before it had a settings folder, move; those beside a copy of the game that the player
    // may no longer write are copied.
    const QString settings = place.SettingsFolder + QString::fromLatin1(SettingsFileName);
    if (settingsFolderMade && !QFileInfo::exists(settings)) {
        const QString inDataFolder = place.Folder + QString::fromLatin1(SettingsFileName);
        const QString besideCopy = QFileInfo(shippedPlayersFile).dir().filePath(QString::fromLatin1(SettingsFileName));
        if (QFileInfo(inDataFolder).isFile()) {
            if (CopyWhole(inDataFolder, settings))
                QFile::remove(inDataFolder);
        } else if (QFileInfo(besideCopy).isFile()) {
            CopyWhole(besideCopy, settings);
        }
    }

    const QString target = place.Folder + QString::fromLatin1(PlayersFileName);
    if (QFileInfo::exists(target))
        return true; // the player's saves: never replaced
    QFile source(shippedPlayersFile);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = source.read(MaxPlayersFileBytes + 1);
    if (content.isEmpty() || content.size() > MaxPlayersFileBytes)
        return false;
    // Written whole under a temporary name and renamed: a start cut short never leaves half a
    // players file, which the next start would refuse.
    QSaveFile copy(target);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(content) != content.size())
        return false;
    if (!copy.commit())
        return false;
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::ReadOther);
    return true;
}

} // namespace vexil
