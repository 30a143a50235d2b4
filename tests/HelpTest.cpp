// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The help window, and the pictures of the documents.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "core/AnsiText.h"
#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "core/GameState.h"
#include "media/Fonts.h"
#include "media/FormAbout.h"
#include "media/FormLink.h"
#include "media/GifAnimator.h"
#include "media/Help.h"
#include "media/ImageControl.h"
#include "media/MakerLinks.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "online/ClubStartup.h"
#include "online/FormAdv.h"
#include "online/FormServerInfo.h"
#include "online/HttpClient.h"
#include "online/InfoPage.h"
#include "play/FormCount.h"
#include "players/FormStat.h"
#include "players/FormTopTen.h"
#include "players/PlayersFile.h"
#include "players/SettingsFile.h"
#include "shell/MainWindow.h"
#include "tests/TestClubServer.h"
#include "tests/DialogTestSupport.h"
#include "tests/TestSupport.h"
#include "tests/WindowFixture.h"

#include <functional>

using namespace vexil;
using vexil::test::UrlRecorder;
using vexil::test::WithModal;

// --- Help --------------------------------------------------------------------------------------

TEST(Help, ContextFiveOpensThePlayingPageAndEveryOtherTheContents)
{
    // The folder is given with its trailing slash and "help/" is joined straight on, so
    // "/games/vexil/" becomes "/games/vexil/help/index.html". Context 45 has no page of its own
    // and falls back to the contents.
    const QString dir = QStringLiteral("/games/vexil/");
    EXPECT_EQ(HelpPagePath(HelpContextMenu, dir), QStringLiteral("/games/vexil/help/index.html"));
    EXPECT_EQ(HelpPagePath(HelpContextGame, dir), QStringLiteral("/games/vexil/help/game.html"));
    EXPECT_EQ(HelpPagePath(45, dir), QStringLiteral("/games/vexil/help/index.html"));
}

// A help folder of its own: the pages given (name → HTML) under "help" in a temporary folder.
struct HelpFolder {
    // QTemporaryDir deletes the folder with this object, so the pages exist only as long as the
    // HelpFolder that wrote them.
    QTemporaryDir dir;
    explicit HelpFolder(const QList<std::pair<QString, QByteArray>> &pages)
    {
        // QFile::open does not create folders, so "help" has to be there before the first page is
        // written.
        QDir(dir.path()).mkpath(QStringLiteral("help"));
        for (const auto &[name, html] : pages) {
            // The file is closed at the end of each pass, which puts the page on disk before a
            // test asks for it.
            QFile page(dir.filePath(QStringLiteral("help/") + name));
            page.open(QIODevice::WriteOnly);
            page.write(html);
        }
    }
    // Ends in a slash, the form that HelpPagePath is given above.
    QString ExeDir() const { return dir.path() + QLatin1Char('/'); }
    // Built with fromLocalFile so that it can be compared whole with the browser's source(),
    // scheme and path included.
    QUrl Page(const QString &name) const { return QUrl::fromLocalFile(dir.filePath(QStringLiteral("help/") + name)); }
};

// Closes the help window and runs the event loop until OpenHelpWindow() gives null, for at most
// two seconds. With no window open it returns at once. Tests end with it because the open window
// is shared state: one left behind would break the check for null in the missing page test.
void CloseHelp()
{
    if (THelpWindow *help = OpenHelpWindow())
        help->close();
    QTest::qWaitFor([] { return OpenHelpWindow() == nullptr; }, 2000);
}

// The shipped pages, where the build puts them beside the program.
const QString ShippedHelpExeDir = QStringLiteral(VEXIL_TEST_DATA "/../../docs/");

TEST(Help, ShowsTheShippedPageOfTheContextInItsOwnWindow)
{
    struct Case {
        int context;
        const char *page;
        const char *anchor;
    };
    const Case cases[] = {
        {HelpContextMenu, "index.html", ""},
        {HelpContextGame, "game.html", ""},
        {HelpContextClub, "index.html", "club"},
    };
    // No browser is asked for anything.
    UrlRecorder recorder({QStringLiteral("file"), QStringLiteral("http"), QStringLiteral("https")});
    // The window is not closed between cases, so from the second one on ShowHelp is called with
    // help already open. The third case also has to come back from game.html to index.html.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.context);
        ASSERT_TRUE(ShowHelp(c.context, ShippedHelpExeDir));
        THelpWindow *help = OpenHelpWindow();
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
        // source() keeps the anchor, so "index.html#club" is checked in two parts: file name and
        // fragment.
        const QUrl shown = help->Browser->source();
        EXPECT_EQ(shown.fileName(), QString::fromLatin1(c.page));
        EXPECT_EQ(shown.fragment(), QString::fromLatin1(c.anchor));
        EXPECT_FALSE(help->Browser->toPlainText().trimmed().isEmpty());
        QScrollBar *scroll = help->Browser->verticalScrollBar();
        // An empty anchor starts with the null character and takes the else branch, where the view
        // must be at the top. The scroll to an anchor may come only after the page is laid out, so
        // it is waited for.
        if (*c.anchor) // the club's part is far down the contents: the view goes there
            EXPECT_TRUE(QTest::qWaitFor([&] { return scroll->value() > 0; }, 2000));
        else
            EXPECT_EQ(scroll->value(), 0);
    }
    EXPECT_TRUE(recorder.Opened.isEmpty());
    CloseHelp();
}

TEST(Help, LinksBetweenPagesStayInTheWindowAndOthersGoToTheSystem)
{
    HelpFolder folder({
        {QStringLiteral("index.html"),
         "<html><body><p><a href=\"game.html#typing\">play</a> <a href=\"https://example.org/flags\">web</a> "
         "<a href=\"mailto:club@example.org\">mail</a> <a href=\"../outside.html\">outside</a></p></body></html>"},
        {QStringLiteral("game.html"), "<html><body><p id=\"typing\">Typing</p></body></html>"},
    });
    // This file really exists one level above "help", where "../outside.html" leads. The fourth
    // link is therefore not refused merely because its target is missing.
    QFile outside(folder.dir.filePath(QStringLiteral("outside.html")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("<html><body>not help</body></html>");
    outside.close();
    // The file scheme is listed too, so that passing the outside page to the system would show up
    // in Opened.
    UrlRecorder recorder({QStringLiteral("file"), QStringLiteral("https"), QStringLiteral("mailto")});

    struct Case {
        int link; // which link of the contents, in order, taken by the keyboard
        QUrl shownAfter;
        QList<QUrl> opened;
    };
    const Case cases[] = {
        {1, [&] { QUrl u = folder.Page(QStringLiteral("game.html")); u.setFragment(QStringLiteral("typing")); return u; }(), {}},
        {2, folder.Page(QStringLiteral("index.html")), {QUrl(QStringLiteral("https://example.org/flags"))}},
        {3, folder.Page(QStringLiteral("index.html")), {QUrl(QStringLiteral("mailto:club@example.org"))}},
        {4, folder.Page(QStringLiteral("index.html")), {}}, // a file beside the help is not shown
    };
    // Each case opens a new window and closes it again, so the Tab count always starts before the
    // first link.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        recorder.Opened.clear();
        ASSERT_TRUE(ShowHelp(HelpContextMenu, folder.ExeDir()));
        THelpWindow *help = OpenHelpWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
        help->Browser->setFocus();
        // Each Tab moves to the next link in page order: three of them pass "play" and "web" and
        // stop on "mail". Return then follows the link that has the focus.
        for (int i = 0; i < c.link; ++i)
            QTest::keyClick(help->Browser, Qt::Key_Tab);
        QTest::keyClick(help->Browser, Qt::Key_Return);
        EXPECT_EQ(help->Browser->source(), c.shownAfter);
        EXPECT_EQ(recorder.Opened, c.opened);
        CloseHelp();
    }
}

TEST(Help, NothingOpensWhenThePageIsMissing)
{
    HelpFolder folder({{QStringLiteral("game.html"), "<html><body>game</body></html>"}});
    EXPECT_FALSE(ShowHelp(HelpContextMenu, folder.ExeDir())); // no index.html there
    EXPECT_EQ(OpenHelpWindow(), nullptr);
    // The same folder works for the page it does have, so the refusal above came from the missing
    // index.html and not from the folder.
    EXPECT_TRUE(ShowHelp(HelpContextGame, folder.ExeDir()));
    ASSERT_NE(OpenHelpWindow(), nullptr);
    EXPECT_EQ(OpenHelpWindow()->Browser->source(), folder.Page(QStringLiteral("game.html")));
    CloseHelp();
}

TEST(Help, F1InAClubWindowOpensTheContentsAtTheClubOverIt)
{
    HelpFolder folder({{QStringLiteral("index.html"),
                        "<html><body><p>top</p><p id=\"club\">club</p></body></html>"}});
    UrlRecorder recorder({QStringLiteral("file")});
    GameState state;
    // F1 gets no folder from the test directly; the club window has only this state to find the
    // pages by.
    state.ExeDir = folder.ExeDir();
    TFormServerInfo passport(state);
    // Set inside the callback and checked after it. A failed ASSERT there leaves only the lambda,
    // and this then stays false and fails the test as well.
    bool usable = false;
    // exec() does not return until the dialog is closed, so the key press and its checks run in
    // the second callback, while the window is still modal.
    EXPECT_TRUE(WithModal([&] { passport.exec(); },
                          [&](QWidget *modal) {
                              QTest::keyClick(modal, Qt::Key_F1);
                              THelpWindow *help = OpenHelpWindow();
                              ASSERT_NE(help, nullptr);
                              EXPECT_EQ(help->Browser->source().fileName(), QStringLiteral("index.html"));
                              EXPECT_EQ(help->Browser->source().fragment(), QStringLiteral("club"));
                              // A window of the modal club window's own, so the modal one
                              // does not keep the player out of it.
                              usable = help->isWindow() && help->parentWidget() == modal;
                              EXPECT_TRUE(help->isVisible());
                              EXPECT_TRUE(modal->isVisible());
                          }));
    EXPECT_TRUE(usable);
    EXPECT_TRUE(recorder.Opened.isEmpty());
    CloseHelp();
}

// The pictures of the documentation keep their colours: a palette of 256 turns the flags'
// reds and blues blotchy.
TEST(Docs, PicturesAreSavedInFullColour)
{
    const QDir docs(QStringLiteral(VEXIL_TEST_DATA "/../../docs"));
    QStringList pictures;
    // entryList does not go into subfolders, so both folders are named. Joining "." leaves "./" in
    // the path, which is why the check below spells it that way.
    for (const QString &folder : {QStringLiteral("."), QStringLiteral("screenshots")})
        for (const QString &name : QDir(docs.filePath(folder)).entryList({QStringLiteral("*.png")}, QDir::Files))
            pictures << docs.filePath(folder + QLatin1Char('/') + name);
    // These two known pictures prove that both folders were found; with an empty list the loop
    // below would pass without checking anything.
    ASSERT_TRUE(pictures.contains(docs.filePath(QStringLiteral("./puzzles-sheet.png"))));
    ASSERT_TRUE(pictures.contains(docs.filePath(QStringLiteral("screenshots/letters-sheet.png"))));
    for (const QString &path : pictures) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // 26 bytes reach just far enough: 8 of signature, 4 of length, "IHDR" at 12, width at 16,
        // height at 20, bit depth at 24 and colour type at 25.
        const QByteArray head = file.read(26);
        ASSERT_EQ(head.size(), 26) << path.toStdString();
        ASSERT_EQ(head.mid(12, 4), QByteArray("IHDR")) << path.toStdString();
        // Colour type 2 is RGB, 6 RGB with alpha; 3 is a palette.
        const int colourType = static_cast<unsigned char>(head[25]);
        EXPECT_TRUE(colourType == 2 || colourType == 6) << path.toStdString() << " has colour type " << colourType;
        EXPECT_EQ(static_cast<unsigned char>(head[24]), 8) << path.toStdString(); // 8 bits a channel
    }
}

TEST(Help, PagesAreSelfContained)
{
    const QDir help(QStringLiteral(VEXIL_TEST_DATA "/../../docs/help"));
    for (const char *name : {"index.html", "game.html", "en.html"}) {
        QFile file(help.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.contains(QLatin1String("<meta charset=\"utf-8\">"))) << name;
        // Only things a page would load by itself are refused. An ordinary link to a web address
        // in an href passes.
        for (const char *external : {"src=\"http", "<link", "url(http", "@import", "<script"})
            EXPECT_FALSE(text.contains(QLatin1String(external))) << name << " has " << external;
        // Every page the pages link to is there.
        static const QRegularExpression link(QStringLiteral("href=\"([a-z]+\\.html)"));
        // The closing quote is not part of the pattern, so "game.html#typing" is checked as
        // game.html. Web addresses and "../" paths do not match, and neither do names with
        // capitals, digits or hyphens, so such targets are not looked for.
        for (auto match = link.globalMatch(text); match.hasNext();) {
            const QString target = match.next().captured(1);
            EXPECT_TRUE(QFile::exists(help.filePath(target))) << name << " links to " << target.toStdString();
        }
    }
}
