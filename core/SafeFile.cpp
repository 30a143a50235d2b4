// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexil {

namespace {

constexpr int CopySuffixLength = 6; // "XXXXXX" of mkstemp

bool WriteAll(int fd, const QByteArray &content)
{
    const char *data = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

// The write of a program that cannot rename: over the old bytes, then cut to length.
bool WriteInPlace(const QByteArray &name, const QByteArray &content, FileAccess access)
{
    const int fd = ::open(name.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (access == FileAccess::OwnerOnly)
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    bool ok = WriteAll(fd, content) && ::ftruncate(fd, static_cast<off_t>(content.size())) == 0
              && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    return ok;
}

enum class CopyOutcome { Replaced, Failed, CannotKeepOwner };

CopyOutcome WriteThroughCopy(const QByteArray &name, const QByteArray &content, const struct stat *old,
                             const std::function<bool()> &beforeReplace, FileAccess access)
{
    QByteArray pattern = name + '.' + QByteArray(CopySuffixLength, 'X');
    // mkstemp makes the copy 0600: a writer killed now leaves nothing others may read.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        return CopyOutcome::Failed;
    auto give_up = [&](CopyOutcome outcome) {
        ::close(fd);
        ::unlink(pattern.constData());
        return outcome;
    };
    if (!WriteAll(fd, content) || ::fsync(fd) != 0)
        return give_up(CopyOutcome::Failed);
    if (beforeReplace && !beforeReplace())
        return give_up(CopyOutcome::Failed);
    // The copy takes the file's owner and mode only at the last moment before it replaces it.
    if (old) {
        if ((old->st_uid != ::geteuid() || old->st_gid != ::getegid())
            && ::fchown(fd, old->st_uid, old->st_gid) != 0)
            return give_up(CopyOutcome::CannotKeepOwner);
        if (access == FileAccess::Kept && ::fchmod(fd, old->st_mode & 07777) != 0)
            return give_up(CopyOutcome::Failed);
    } else if (access == FileAccess::Kept) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd, 0666 & ~mask) != 0)
            return give_up(CopyOutcome::Failed);
    }
    if (::close(fd) != 0) {
        ::unlink(pattern.constData());
        return CopyOutcome::Failed;
    }
    if (::rename(pattern.constData(), name.constData()) != 0) {
        ::unlink(pattern.constData());
        return CopyOutcome::Failed;
    }
    return CopyOutcome::Replaced;
}

} // namespace

bool ReplaceFileContent(const QString &path, const QByteArray &content, const std::function<bool()> &beforeReplace,
                        FileAccess access)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat old {};
    const bool exists = ::stat(name.constData(), &old) == 0;
    // A file the user may not write is never touched, whoever runs the game.
    if (exists && (!S_ISREG(old.st_mode) || ::access(name.constData(), W_OK) != 0 || HasNoWriteBits(path)))
        return false;
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::access(folder.constData(), W_OK | X_OK) == 0) {
        switch (WriteThroughCopy(name, content, exists ? &old : nullptr, beforeReplace, access)) {
        case CopyOutcome::Replaced:
            return true;
        case CopyOutcome::Failed:
            return false;
        case CopyOutcome::CannotKeepOwner:
            break; // the file is someone else's: write into it rather than take it over
        }
    }
    if (!exists)
        return false;
    if (beforeReplace && !beforeReplace())
        return false;
    return WriteInPlace(name, content, access);
}

bool HasNoWriteBits(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool IsStaleCopyName(const QString &fileName, const QString &ofFile)
{
    if (fileName.size() != ofFile.size() + 1 + CopySuffixLength || !fileName.startsWith(ofFile + QLatin1Char('.')))
        return false;
    for (QChar c : fileName.right(CopySuffixLength))
        if (!(c.isLetterOrNumber() && c.unicode() < 128))
            return false;
    return true;
}

void RemoveStaleCopies(const QString &path)
{
    const QFileInfo file(path);
    const QString name = file.fileName();
    QDir folder = file.absoluteDir();
    // The folder's names as they are, each looked at by IsStaleCopyName: a wildcard filter would
    // be compiled into a regular expression, and Qt's listing looks up every entry's kind, both
    // far dearer than the check; only a name that matches is looked up (below).
    QStringList copies;
    if (DIR *entries = ::opendir(QFile::encodeName(folder.path()).constData())) {
        while (const dirent *entry = ::readdir(entries)) {
            const QString entryName = QFile::decodeName(entry->d_name);
            if (IsStaleCopyName(entryName, name))
                copies.append(entryName);
        }
        ::closedir(entries);
    }
    for (const QString &copy : copies) {
        struct stat info {};
        const QByteArray copyName = QFile::encodeName(folder.filePath(copy));
        if (::lstat(copyName.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            ::unlink(copyName.constData());
    }
}

} // namespace vexil
