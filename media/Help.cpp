#include "media/Help.h"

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

QString HelpPagePath(int context, const QString &exeDir)
{
    const QDir folder(QDir(exeDir).filePath(QString::fromLatin1(HelpFolder)));
    return folder.filePath(QString::fromLatin1(context == HelpContextGame ? GamePage : ContentsPage));
}

bool OpenHelp(int context, const QString &exeDir)
{
    const QString path = HelpPagePath(context, exeDir);
    if (!QFileInfo(path).isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace vexil
