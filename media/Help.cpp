#include "media/Help.h"

#include "shell/FilesFolder.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace vexil {

namespace {

constexpr char HelpFolder[] = "help";
constexpr char ContentsPage[] = "index.html";
constexpr char GamePage[] = "game.html";

} // namespace

QString HelpFolderPath(const QString &exeDir, const QString &shippedDataFolder)
{
    const QString beside = QDir(exeDir).filePath(QString::fromLatin1(HelpFolder));
    if (QFileInfo(beside).isDir())
        return beside;
    const QString shipped = QDir(shippedDataFolder).filePath(QString::fromLatin1(HelpFolder));
    return QFileInfo(shipped).isDir() ? shipped : beside;
}

QString HelpPagePath(int context, const QString &exeDir)
{
    const QDir folder(HelpFolderPath(exeDir, ShippedDataFolder(QCoreApplication::applicationDirPath())));
    return folder.filePath(QString::fromLatin1(context == HelpContextGame ? GamePage : ContentsPage));
}

QUrl HelpPageUrl(int context, const QString &exeDir)
{
    QUrl url = QUrl::fromLocalFile(QFileInfo(HelpPagePath(context, exeDir)).absoluteFilePath());
    if (context == HelpContextClub)
        url.setFragment(QStringLiteral("club"));
    return url;
}

bool OpenHelp(int context, const QString &exeDir)
{
    if (!QFileInfo(HelpPagePath(context, exeDir)).isFile())
        return false;
    return QDesktopServices::openUrl(HelpPageUrl(context, exeDir));
}

} // namespace vexil
