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
