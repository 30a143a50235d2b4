// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The notice window: its width, its lines and the links it opens.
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

// --- The notice window -------------------------------------------------------------------------

TEST(Notice, ALineOfFiftyOneCharactersWidensTheWindowTo620)
{
    // The notice is modal, so its sizes are copied out by the second callback while the window is
    // still open, and compared only after WithModal has returned.
    QSize size;
    int buttonWidth = 0;
    ASSERT_TRUE(WithModal([] { ShowNotice(nullptr, QString(51, QLatin1Char('x'))); },
                          [&](QWidget *window) {
                              size = window->size();
                              buttonWidth = window->findChild<QPushButton *>(QStringLiteral("Button1"))->width();
                          }));
    EXPECT_EQ(size, QSize(620, 90));
    // The button keeps 10 pixels less than the window: 620 - 10 = 610.
    EXPECT_EQ(buttonWidth, 610);
}

// The width has two steps, 400 and 620, with the border between 50 and 51 characters. Each of the
// three texts can widen the window by itself, as the rows with a single 51 show, and an empty text
// hides its label without touching the others.
TEST(Notice, WidthAndVisibleLinesFollowTheTexts)
{
    struct Case {
        const char *Name;
        int Line1, Line2, Link; // lengths; 0 = empty
        int Width;
        bool Shown1, Shown2, Shown3;
    };
    const Case cases[] = {
        {"only line 1 of 50", 50, 0, 0, 400, true, false, false},
        {"only line 1 of 51", 51, 0, 0, 620, true, false, false},
        {"a long second line", 10, 51, 0, 620, true, true, false},
        {"a long link", 10, 0, 51, 620, true, false, true},
        {"all three short", 5, 6, 7, 400, true, true, true},
        {"nothing at all", 0, 0, 0, 400, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        TFormLink notice(QString(c.Line1, QLatin1Char('a')), QString(c.Line2, QLatin1Char('b')),
                         QString(c.Link, QLatin1Char('c')));
        // The notice lives on the stack here. With this attribute left on, a close would make Qt
        // call delete on an object that never came from new.
        notice.setAttribute(Qt::WA_DeleteOnClose, false);
        // A child's isVisible() is true only while its window is shown too, so the label checks
        // below have to come between show() and hide().
        notice.show();
        EXPECT_EQ(notice.width(), c.Width);
        EXPECT_EQ(notice.Button1->width(), c.Width - 10);
        EXPECT_EQ(notice.Label1->isVisible(), c.Shown1);
        EXPECT_EQ(notice.Label2->isVisible(), c.Shown2);
        EXPECT_EQ(notice.Label3->isVisible(), c.Shown3);
        notice.hide();
    }
}

// Clicks the link label for three schemes and looks at what reached the URL handler. The web and
// mail addresses must arrive, while the file address must be dropped without a trace.
TEST(Notice, ALinkOpensOnlyWhenItIsAWebOrMailAddress)
{
    // The file scheme is recorded as well, so a file link that did get opened would appear as a
    // third entry instead of passing unseen.
    UrlRecorder recorder({QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                          QStringLiteral("file")});
    for (const char *link : {"https://vexil.example.org/news", "file:///etc/passwd", "mailto:club@example.org"}) {
        TFormLink notice(QStringLiteral("News"), QString(), QString::fromLatin1(link));
        notice.setAttribute(Qt::WA_DeleteOnClose, false);
        notice.show();
        QTest::mouseClick(notice.Label3, Qt::LeftButton);
        notice.hide();
    }
    // Three clicks, two openings. The assertion also guards the indexing below. Since the file
    // link in the middle leaves no gap, the mail address sits at index 1.
    ASSERT_EQ(recorder.Opened.size(), 2);
    EXPECT_EQ(recorder.Opened[0], QUrl(QStringLiteral("https://vexil.example.org/news")));
    EXPECT_EQ(recorder.Opened[1], QUrl(QStringLiteral("mailto:club@example.org")));
}
