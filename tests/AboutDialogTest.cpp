// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The about dialog: its addresses, its sources and its mail link.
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

// --- The about dialog --------------------------------------------------------------------------

TEST(About, RepeatedShowingsPickBothWebAddressesAtRandom)
{
    GameState state;
    state.LangIndex = 1;
    TFormAbout about(state);
    // The fixed seed makes the sequence of picks the same in each run, so the test cannot pass one
    // time and fail the next.
    QRandomGenerator random(9);
    about.Random = &random;
    QSet<QString> seen;
    // If each showing picked evenly between two addresses, 40 showings would miss one of them
    // about twice in 2^40 runs.
    for (int i = 0; i < 40; ++i) {
        about.show();
        seen.insert(about.LabelSite->text());
        about.hide();
    }
    // Comparing whole sets fails both when an address never came up and when the label showed some
    // other text.
    EXPECT_EQ(seen, QSet<QString>({MakerSiteAddresses()[0], MakerSiteAddresses()[1]}));
    // The set has no order, so these two lines pin which address stands at which index.
    EXPECT_TRUE(MakerSiteAddresses()[0].endsWith(QLatin1String("/progr/quiz.html")));
    EXPECT_TRUE(MakerSiteAddresses()[1].endsWith(QLatin1String("/progr/quiz.php")));
    EXPECT_TRUE(about.RxGIFAn1->movie() && about.RxGIFAn2->movie());
}

TEST(About, NamesTheSourcesOfTheArtworkSoundsAndFont)
{
    GameState state;
    // The language is set before the dialog is made, and each pass makes a new dialog, so no text
    // is left over from the other language.
    for (int lang : {0, 1}) {
        state.LangIndex = lang;
        TFormAbout about(state);
        about.show();
        const QString credits = about.Label11->toolTip();
        // The names are looked for unchanged in both languages, so a translated tooltip has to
        // keep them in this spelling.
        for (const char *source : {"flag-icons", "Natural Earth", "Material", "FluidR3 GM", "Old Standard TT"})
            EXPECT_TRUE(credits.contains(QLatin1String(source))) << source << " in language " << lang;
        EXPECT_EQ(about.Label2->text(), QStringLiteral("V 4.2"));
        EXPECT_EQ(about.LabelMail->text(), QString::fromLatin1(MakerMail));
        // The size is the same in both languages: longer text must not stretch the window.
        EXPECT_EQ(about.size(), QSize(440, 525));
        about.hide();
    }
}

// The cell heights of the dialogs' fonts, as the game's font table gives them.

TEST(About, TheMailLinkOpensAMailtoAddress)
{
    UrlRecorder recorder({QStringLiteral("mailto")});
    GameState state;
    TFormAbout about(state);
    about.show();
    QTest::mouseClick(about.LabelMail, Qt::LeftButton);
    // ASSERT ends the test here when nothing was opened, since the next line would read past the
    // end of an empty list; a click that opens two addresses fails as well.
    ASSERT_EQ(recorder.Opened.size(), 1);
    EXPECT_EQ(recorder.Opened[0], QUrl(QStringLiteral("mailto:") + QString::fromLatin1(MakerMail)));
}
