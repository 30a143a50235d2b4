// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/OwnFont.h"

#include "media/Resources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>

#include <dlfcn.h>
#include <future>
#include <mutex>

namespace vexil {

namespace {

// The face may be installed on a thread of its own while the window is made (see TForm1): one
// installation, removal or look-up at a time.
std::mutex &OwnFontMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The registration of each installed file, so that removing it unregisters the same face.
QHash<QString, int> &RegisteredFonts()
{
    static QHash<QString, int> fonts;
    return fonts;
}

std::future<void> &FontSystemStart()
{
    static std::future<void> start;
    return start;
}

void WaitForFontSystem()
{
    if (FontSystemStart().valid())
        FontSystemStart().get();
}

// Whole or not at all: a half-written face would be found and reused at the next start.
bool WriteOwnFont(const QString &path, bool *resourceMissing)
{
    bool found = false;
    const QByteArray face = ReadResource(QString::fromLatin1(OwnFontResource), &found);
    if (!found) {
        if (resourceMissing)
            *resourceMissing = true;
        else
            ReportResourceProblem(QString::fromLatin1(OwnFontResource), OwnFontMissingText());
        return false;
    }
    const bool written = WriteTemporaryCopy(path, face);
    ReleaseResourcePages(QString::fromLatin1(OwnFontResource));
    return written;
}

} // namespace

QString OwnFontPath(const QString &tempDir)
{
    return QDir(tempDir).filePath(QString::fromLatin1(OwnFontFileName));
}

void StartFontSystemEarly()
{
    if (FontSystemStart().valid())
        return;
    // fontconfig comes with Qt's own libraries and may be started on any thread; the game's
    // first use of it is the registration of its own font, which waits for this start.
    using FcInitFunction = int (*)();
    const auto fcInit = reinterpret_cast<FcInitFunction>(dlsym(RTLD_DEFAULT, "FcInit"));
    if (fcInit)
        FontSystemStart() = std::async(std::launch::async, [fcInit] { fcInit(); });
}

QString OwnFontMissingText()
{
    return QStringLiteral("the game's font is missing from the program");
}

bool InstallOwnFont(const QString &tempDir, bool *resourceMissing)
{
    const std::lock_guard lock(OwnFontMutex());
    WaitForFontSystem();
    const QString path = OwnFontPath(tempDir);
    if (RegisteredFonts().contains(path))
        return true;
    // A file already there (another running copy of the game wrote it) is used as it is.
    const bool existed = QFileInfo::exists(path);
    if (!existed && !WriteOwnFont(path, resourceMissing))
        return false;
    int id = QFontDatabase::addApplicationFont(path);
    // One left damaged by an earlier run is written anew, once.
    if (id < 0 && existed && QFile::remove(path) && WriteOwnFont(path, resourceMissing))
        id = QFontDatabase::addApplicationFont(path);
    if (id < 0)
        return false;
    RegisteredFonts().insert(path, id);
    return true;
}

void RemoveOwnFont(const QString &tempDir)
{
    const std::lock_guard lock(OwnFontMutex());
    const QString path = OwnFontPath(tempDir);
    const auto found = RegisteredFonts().constFind(path);
    if (found != RegisteredFonts().constEnd()) {
        QFontDatabase::removeApplicationFont(*found);
        RegisteredFonts().remove(path);
    }
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

QStringList OwnFontFamilies(const QString &tempDir)
{
    const std::lock_guard lock(OwnFontMutex());
    const auto found = RegisteredFonts().constFind(OwnFontPath(tempDir));
    return found == RegisteredFonts().constEnd() ? QStringList() : QFontDatabase::applicationFontFamilies(*found);
}

} // namespace vexil
