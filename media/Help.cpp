// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "media/Help.h"

#include "core/FilesFolder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QTextDocument>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace vexil {

namespace {

// Finds the help pages on disk and shows them in a single window that is used again from call to
// call. ShowHelp turns a context number into a page, checks that the file exists, and creates or
// reuses the window. ShowPage then loads the page and remembers its folder. Links clicked in the
// browser come to OpenLink, which uses that folder to decide what may open in the window.
constexpr char HelpFolder[] = "help";
constexpr char ContentsPage[] = "index.html";
constexpr char GamePage[] = "game.html";
constexpr int PreferredW = 900, PreferredH = 720;

// The pages' own look is written for web browsers (custom properties, gradients, flex boxes),
// most of which a text browser leaves aside; this gives it the same paper, ink and headings.
constexpr char HelpLook[] = R"(
body { color: #3b2412; font-family: "Old Standard TT", "Liberation Serif", "Times New Roman", serif; font-size: 17px; }
h1 { color: #800000; font-size: 32px; margin-top: 0px; }
h2 { color: #800000; font-size: 23px; margin-top: 20px; margin-bottom: 6px; }
h3 { color: #5a3210; font-size: 19px; margin-top: 14px; margin-bottom: 4px; }
a { color: #0b3d91; }
.sub { color: #6b4a23; font-style: italic; }
table { border-collapse: collapse; margin-top: 6px; margin-bottom: 6px; }
th { background-color: #ead7a8; color: #5a3210; border: 1px solid #c9b07a; padding: 4px; }
td { border: 1px solid #c9b07a; padding: 4px; }
.key { font-family: "DejaVu Sans Mono", monospace; font-size: 15px; background-color: #fffaf0; }
.tip { background-color: #fbf0d0; }
footer { color: #6b4a23; font-size: 14px; }
)";

// The window deletes itself when closed, and QPointer then turns null by itself, so the callers
// never hold a dangling pointer.
QPointer<THelpWindow> &HelpWindowInstance()
{
    static QPointer<THelpWindow> window;
    return window;
}

} // namespace

// A help folder beside the program wins over the shipped one. When neither exists the path beside
// the program is returned all the same, so a result does not prove that the folder is there.
QString HelpFolderPath(const QString &exeDir, const QString &shippedDataFolder)
{
    const QString beside = QDir(exeDir).filePath(QString::fromLatin1(HelpFolder));
    if (QFileInfo(beside).isDir())
        return beside;
    const QString shipped = QDir(shippedDataFolder).filePath(QString::fromLatin1(HelpFolder));
    return QFileInfo(shipped).isDir() ? shipped : beside;
}

// Any context other than HelpContextGame leads to the contents page.
QString HelpPagePath(int context, const QString &exeDir)
{
    const QDir folder(HelpFolderPath(exeDir, ShippedDataFolder(QCoreApplication::applicationDirPath())));
    return folder.filePath(QString::fromLatin1(context == HelpContextGame ? GamePage : ContentsPage));
}

QUrl HelpPageUrl(int context, const QString &exeDir)
{
    // The path is made absolute because ShowPage takes the folder from this URL and OpenLink
    // compares it with absolute paths.
    QUrl url = QUrl::fromLocalFile(QFileInfo(HelpPagePath(context, exeDir)).absoluteFilePath());
    if (context == HelpContextClub)
        url.setFragment(QStringLiteral("club"));
    return url;
}

THelpWindow::THelpWindow(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("HelpWindow"));
    // Closing frees the window, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("HelpBrowser"));
    // Links are ours to follow: pages of the help stay here, the rest goes to the system.
    Browser->setOpenLinks(false);
    Browser->setOpenExternalLinks(false);
    connect(Browser, &QTextBrowser::anchorClicked, this, &THelpWindow::OpenLink);
    // The style sheet affects only HTML loaded after it is set, so it has to be in place before
    // the first page.
    Browser->document()->setDefaultStyleSheet(QString::fromUtf8(HelpLook));
    QPalette paper = Browser->palette();
    paper.setColor(QPalette::Base, QColor(246, 236, 210));
    paper.setColor(QPalette::Text, QColor(59, 36, 18));
    Browser->setPalette(paper);
    connect(Browser, &QTextBrowser::sourceChanged, this, [this] { setWindowTitle(Browser->documentTitle()); });

    auto *back = new QPushButton(QStringLiteral("← Назад"), this);
    back->setObjectName(QStringLiteral("HelpBack"));
    auto *forward = new QPushButton(QStringLiteral("Вперёд →"), this);
    forward->setObjectName(QStringLiteral("HelpForward"));
    auto *contents = new QPushButton(QStringLiteral("Содержание"), this);
    contents->setObjectName(QStringLiteral("HelpContents"));
    // In a dialog an auto-default button would answer the Enter key. Without that and without
    // focus, the keyboard stays with the page.
    for (QPushButton *button : {back, forward, contents}) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
    }
    // There is no history yet; the browser's signals connected below switch the two buttons on and
    // off from then on.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, Browser, &QTextBrowser::forward);
    connect(Browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    // Uses the folder of the page last passed to ShowPage, so the contents come from the same help
    // folder.
    connect(contents, &QPushButton::clicked, this, [this] {
        ShowPage(QUrl::fromLocalFile(QDir(folder_).filePath(QString::fromLatin1(ContentsPage))));
    });

    auto *bar = new QHBoxLayout;
    bar->addWidget(back);
    bar->addWidget(forward);
    bar->addStretch(1);
    bar->addWidget(contents);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(bar);
    layout->addWidget(Browser, 1);

    // Kept within nine tenths of the free screen: with 1366 by 768 available the limit is 1229 by
    // 691, so the window becomes 900 by 691.
    QSize size(PreferredW, PreferredH);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    resize(size);
}

void THelpWindow::ShowPage(const QUrl &url)
{
    folder_ = QFileInfo(url.toLocalFile()).absolutePath();
    // setSource() alone does not reload a page already shown; the anchor must still be reached.
    if (Browser->source().adjusted(QUrl::RemoveFragment) == url.adjusted(QUrl::RemoveFragment)) {
        // For the same page the scrolling is done by hand: to the anchor if the URL has one,
        // otherwise back to the top.
        Browser->setSource(url);
        if (url.hasFragment())
            Browser->scrollToAnchor(url.fragment());
        else
            Browser->verticalScrollBar()->setValue(0);
        return;
    }
    Browser->setSource(url);
}

void THelpWindow::OpenLink(const QUrl &link)
{
    // Links in the pages may be relative, so they are resolved against the current page: game.html
    // becomes a full file address in the same folder.
    const QUrl target = Browser->source().resolved(link);
    if (target.isLocalFile()) {
        // The folder must match exactly, so a page in a subfolder is refused as well; a refused or
        // absent file leaves the current page standing.
        const QFileInfo file(target.toLocalFile());
        // Only the help's own pages open here; a file elsewhere is not the help's to show.
        if (file.isFile() && file.absolutePath() == folder_)
            Browser->setSource(target);
        return;
    }
    QDesktopServices::openUrl(link);
}

bool ShowHelp(int context, const QString &exeDir, QWidget *parent)
{
    // Checked before any window is touched, so false means that nothing was opened or changed.
    if (!QFileInfo(HelpPagePath(context, exeDir)).isFile())
        return false;
    QPointer<THelpWindow> &window = HelpWindowInstance();
    // A window opened over a modal dialog must belong to it, or the dialog would keep it from
    // being used; it goes with the dialog.
    QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : parent;
    if (window && window->parentWidget() != owner) {
        // close() only schedules the deletion, so the QPointer would still hold the old window; it
        // is cleared by hand to make the next test create a new one.
        window->close();
        window = nullptr;
    }
    if (!window)
        window = new THelpWindow(owner);
    window->ShowPage(HelpPageUrl(context, exeDir));
    window->show();
    // The window may already be open behind others, where show() alone would not bring it forward.
    window->raise();
    window->activateWindow();
    return true;
}

// Gives null when no help window is open.
THelpWindow *OpenHelpWindow()
{
    return HelpWindowInstance();
}

} // namespace vexil
