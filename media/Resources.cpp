// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/Resources.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QResource>
#include <QSet>
#include <QtDebug>

#include <sys/mman.h>
#include <unistd.h>

static void InitAssetResources()
{
    Q_INIT_RESOURCE(vexil_assets);
}

namespace vexil {

namespace {

void EnsureAssetsRegistered()
{
    // The assets live in a static library; registering them on first use pulls them into
    // every program that looks a resource up.
    static const bool registered = [] {
        InitAssetResources();
        return true;
    }();
    (void)registered;
}

ResourceProblemHandler &ProblemHandler()
{
    static ResourceProblemHandler handler = [](const QString &name, const QString &problem) {
        qWarning("Resource \"%s\": %s", qPrintable(name), qPrintable(problem));
    };
    return handler;
}

} // namespace

void SetResourceProblemHandler(ResourceProblemHandler handler)
{
    ProblemHandler() = std::move(handler);
}

void ReportResourceProblem(const QString &name, const QString &problem)
{
    if (ProblemHandler())
        ProblemHandler()(name, problem);
}

QString ResourcePath(const QString &name)
{
    EnsureAssetsRegistered();
    return QStringLiteral(":/res/") + name.toLower();
}

bool ResourceExists(const QString &name)
{
    return !name.isEmpty() && QFile::exists(ResourcePath(name));
}

QByteArray ReadResource(const QString &name, bool *ok)
{
    // The assets are stored uncompressed in the program's own memory, which stays mapped for
    // the whole run: their bytes are handed out as they lie there, without a copy on the heap
    // (the tune alone is over 2 MB).
    if (!name.isEmpty()) {
        const QResource resource(ResourcePath(name));
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression
            && resource.data()) {
            if (ok)
                *ok = true;
            return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size());
        }
    }
    QFile file(ResourcePath(name));
    const bool opened = !name.isEmpty() && file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    return opened ? file.readAll() : QByteArray();
}

void ReleaseResourcePages(const QString &name)
{
    if (name.isEmpty())
        return;
    const QResource resource(ResourcePath(name));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression || !resource.data())
        return;
    // Only whole pages inside the resource: its neighbours may still be in use. The pages are
    // the program file's own, never written, so the system reads them again should they be
    // wanted once more.
    const auto page = static_cast<quintptr>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<quintptr>(resource.data());
    const quintptr first = (begin + page - 1) / page * page;
    const quintptr last = (begin + static_cast<quintptr>(resource.size())) / page * page;
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_DONTNEED);
}

bool WriteTemporaryCopy(const QString &path, const QByteArray &bytes)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    // The rename is what makes the file appear, already whole; the file is then ours to keep.
    if (file.rename(path)) {
        file.setAutoRemove(false);
        return true;
    }
    return QFileInfo::exists(path);
}

} // namespace vexil
