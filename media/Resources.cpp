#include "media/Resources.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QResource>
#include <QSet>
#include <QtDebug>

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
    QFile file(ResourcePath(name));
    const bool opened = !name.isEmpty() && file.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    return opened ? file.readAll() : QByteArray();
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
