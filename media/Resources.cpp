// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/Resources.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QResource>
#include <QSet>
#include <QtDebug>

#include <algorithm>

#include <link.h>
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

namespace {

// The read-only part of the program's file image that holds `address`: nothing in it is ever
// written (no relocation touches it), so its pages may be given back at any time and are read
// again from the file when wanted. Empty when the address lies elsewhere.
struct ReadOnlySpan {
    quintptr address = 0;
    quintptr begin = 0;
    quintptr end = 0;
};

int FindReadOnlySegment(dl_phdr_info *info, size_t, void *data)
{
    auto *span = static_cast<ReadOnlySpan *>(data);
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &segment = info->dlpi_phdr[i];
        const quintptr begin = info->dlpi_addr + segment.p_vaddr;
        if (segment.p_type != PT_LOAD || span->address < begin || span->address >= begin + segment.p_memsz)
            continue;
        if (segment.p_flags == PF_R) {
            span->begin = begin;
            span->end = begin + segment.p_filesz;
        }
        return 1;
    }
    return 0;
}

} // namespace

void ReleaseResourcePages(const QString &name)
{
    if (name.isEmpty())
        return;
    const QResource resource(ResourcePath(name));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression || !resource.data())
        return;
    // The system maps the program's pages in blocks of up to 2 MiB (its large pages of the file),
    // so reading a resource brings its neighbours' pages along: those go too, within the
    // program's read-only data and no farther. The pages are the program file's own and never
    // written, so the system reads them again should they be wanted once more (a neighbour still
    // in use merely takes its pages back).
    const auto begin = reinterpret_cast<quintptr>(resource.data());
    const quintptr end = begin + static_cast<quintptr>(resource.size());
    ReadOnlySpan span;
    span.address = begin;
    dl_iterate_phdr(FindReadOnlySegment, &span);
    constexpr quintptr Block = quintptr(2) << 20;
    quintptr from = begin, to = end; // elsewhere, the resource's own pages only
    if (span.end > span.begin) {
        from = std::max(begin / Block * Block, span.begin);
        to = std::min((end + Block - 1) / Block * Block, span.end);
    }
    const auto page = static_cast<quintptr>(::sysconf(_SC_PAGESIZE));
    // Only whole pages inside that part.
    const quintptr first = (from + page - 1) / page * page;
    const quintptr last = to / page * page;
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
