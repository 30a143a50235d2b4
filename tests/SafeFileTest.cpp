// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the files beside the program: whole or not at all where the folder allows a copy,
// in place where it does not, never over a file nobody may write, keeping owner and mode, and
// never leaving a copy of the saves that others could read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/SafeFile.h"
#include "players/PlayersFile.h"

using namespace vexil;

namespace {

constexpr uid_t NobodyId = 65534; // "nobody" and "nogroup" on Debian

QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void Put(const QString &path, const QByteArray &bytes, mode_t mode)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

struct stat StatOf(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

QStringList Copies(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.??????")}, QDir::Files | QDir::Hidden);
}

// Runs the check as an ordinary user: root may write into any folder, so a folder without write
// permission means something only to somebody else. Under root the check runs in a child as
// "nobody" over a folder handed to it.
bool AsOrdinaryUser(const QString &folder, const std::function<bool()> &check)
{
    if (::geteuid() != 0)
        return check();
    const QByteArray parent = QFile::encodeName(QFileInfo(folder).absolutePath());
    if (::chmod(parent.constData(), 0711) != 0 || ::chown(QFile::encodeName(folder).constData(), NobodyId, NobodyId) != 0)
        return false;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        if (::chown(QFile::encodeName(QDir(folder).filePath(name)).constData(), NobodyId, NobodyId) != 0)
            return false;
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(NobodyId) == 0 && ::setuid(NobodyId) == 0;
        ::_exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TEST(SafeFile, ANewContentReplacesTheOldKeepingModeAndLeavingNoCopy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vexil.clb"));
    Put(path, "old", 0640);
    ASSERT_TRUE(ReplaceFileContent(path, "new content"));
    EXPECT_EQ(Contents(path), "new content");
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);
    EXPECT_TRUE(Copies(dir.path()).isEmpty());

    // A new file gets the usual mode; an owner-only one is private from its first byte.
    const QString fresh = dir.filePath(QStringLiteral("fresh.ini"));
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(ReplaceFileContent(fresh, "x"));
    EXPECT_EQ(StatOf(fresh).st_mode & 07777, 0644u);
    const QString secret = dir.filePath(QStringLiteral("user.txt"));
    ASSERT_TRUE(ReplaceFileContent(secret, "pw", {}, FileAccess::OwnerOnly));
    EXPECT_EQ(StatOf(secret).st_mode & 07777, 0600u);
    Put(secret, "pw", 0644);
    ASSERT_TRUE(ReplaceFileContent(secret, "pw2", {}, FileAccess::OwnerOnly));
    EXPECT_EQ(StatOf(secret).st_mode & 07777, 0600u);
    ::umask(mask);
}

// The read-only rule is the file's own permission bits, whoever runs the game (root included:
// the CI machine runs these tests as root).
TEST(SafeFile, AFileWithoutWritePermissionIsNeverWritten)
{
    QTemporaryDir dir;
    for (const mode_t mode : {0444, 0400, 0555}) {
        const QString path = dir.filePath(QStringLiteral("Vexil.clb"));
        Put(path, "saves", mode);
        EXPECT_TRUE(HasNoWriteBits(path));
        EXPECT_FALSE(ReplaceFileContent(path, "lost")) << std::oct << mode;
        EXPECT_EQ(Contents(path), "saves");
        EXPECT_EQ(StatOf(path).st_mode & 07777, mode);
        ::chmod(QFile::encodeName(path).constData(), 0644);
    }
    EXPECT_TRUE(Copies(dir.path()).isEmpty());
}

// A folder the player may not write still lets a writable file be saved: in place.
TEST(SafeFile, AWritableFileInAReadOnlyFolderIsWrittenInPlace)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("game"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Vexil.ini"));
    Put(path, "a much longer old content than the new one", 0664);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    const ino_t inode = StatOf(path).st_ino;
    EXPECT_TRUE(AsOrdinaryUser(folder, [&] {
        return ReplaceFileContent(path, "short") && Contents(path) == "short"
               && (StatOf(path).st_mode & 07777) == 0664 && StatOf(path).st_ino == inode
               // A file that is not there cannot be made in such a folder, and says so.
               && !ReplaceFileContent(QDir(folder).filePath(QStringLiteral("new.ini")), "x");
    }));
    EXPECT_EQ(Contents(path), "short");
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

// A rewrite by another user (root) leaves the file its owner's.
TEST(SafeFile, TheOwnerAndGroupStay)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may write a file that another user owns and keep him its owner";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vexil.clb"));
    Put(path, "old", 0664);
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), NobodyId, NobodyId), 0);
    ASSERT_TRUE(ReplaceFileContent(path, "new"));
    EXPECT_EQ(Contents(path), "new");
    EXPECT_EQ(StatOf(path).st_uid, NobodyId);
    EXPECT_EQ(StatOf(path).st_gid, NobodyId);
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0664u);
}

// A writer killed after the copy was written leaves the copy: readable by its owner only, and
// removed at the next start together with any other of our pattern, and nothing else.
TEST(SafeFile, AKilledWritersCopyIsPrivateAndClearedAtTheNextStart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vexil.clb"));
    Put(path, "saves", 0644);
    const pid_t child = ::fork();
    if (child == 0) {
        ReplaceFileContent(path, "password codes", [] {
            std::raise(SIGKILL);
            return true;
        });
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Contents(path), "saves");
    const QStringList left = Copies(dir.path());
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(StatOf(dir.filePath(left[0])).st_mode & 07777, 0600u);

    const QStringList others = {QStringLiteral("Vexil.clb.bak"), QStringLiteral("Vexil.clb.12345"),
                                QStringLiteral("Vexil.clb.1234567"), QStringLiteral("Other.clb.abcdef"),
                                QStringLiteral("Vexil.clb.ab-def")};
    for (const QString &name : others)
        Put(dir.filePath(name), "keep", 0644);
    Put(dir.filePath(QStringLiteral("Vexil.clb.Ab12z9")), "stale", 0644);
    RemoveStaleCopies(path);
    QStringList expected = others;
    expected << QStringLiteral("Vexil.clb");
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);
}

// The players file made read-only while the game runs: the write fails and is told as such,
// the file untouched. Made read-only before the start: the check says so, whoever runs the game,
// and the file is never rewritten.
TEST(PlayersFile, AFileThatCannotBeWrittenIsAFailureOrReadOnly)
{
    QTemporaryDir dir;
    const PlayersFile file(dir.path());
    ASSERT_TRUE(file.WriteNew());
    const QByteArray before = Contents(file.Path());
    ASSERT_EQ(::chmod(QFile::encodeName(file.Path()).constData(), 0444), 0);
    EXPECT_TRUE(file.Check().ReadOnly);
    EXPECT_EQ(file.TakeSlot(1, false), PlayersFile::WriteResult::Failed);
    EXPECT_EQ(file.StoreResult(ComposeSlotRecord("Anna", 4, 5, EncodePassword("1")), false, false, nullptr),
              PlayersFile::WriteResult::Failed);
    EXPECT_EQ(file.StoreResult(ComposeSlotRecord("Anna", 4, 5, EncodePassword("1")), false, true, nullptr),
              PlayersFile::WriteResult::Skipped);
    EXPECT_EQ(Contents(file.Path()), before);
    EXPECT_EQ(StatOf(file.Path()).st_mode & 07777, 0444u);
}
