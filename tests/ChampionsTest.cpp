// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The champions table and the score dialog.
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

// --- The champions table -----------------------------------------------------------------------

TEST(Champions, AreDrawnFromThePlayersFileInPlaceOrder)
{
    QTemporaryDir dir;
    PlayersFile file(dir.path());
    ASSERT_TRUE(file.WriteNew());
    // Stored in an order that differs from the ranking, so the test fails if the table merely
    // follows the file: by score the order is 99, 97, 95, 40.
    const std::pair<const char *, int> finished[] = {{"Анна", 95}, {"Boris", 99}, {"Vera", 40}, {"Gleb", 97}};
    for (const auto &[name, score] : finished) {
        // The name is turned into ANSI bytes before it is padded, because the 20 counts bytes of
        // the record. In UTF-8 the four letters of the first name would already take eight of
        // them.
        const QByteArray record = ComposeSlotRecord(ToAnsi(QString::fromUtf8(name)).leftJustified(20, ' '), score,
                                                    KonCount, EncodePassword("1"));
        // Checked for each player, so that a failed write stops the test here and does not show up
        // later as a puzzling empty row.
        ASSERT_EQ(file.StoreResult(record, true, false, nullptr), PlayersFile::WriteResult::Written);
    }
    GameState state;
    // The form learns the folder of the players file from ExeDir, which is set with its closing
    // slash.
    state.ExeDir = dir.path() + QLatin1Char('/');
    TFormTopTen form(state);
    form.show();
    const QList<TFormTopTen::Row> rows = form.Rows();
    // Four players are stored, yet ten rows are expected: places without a player keep their
    // number, as the check of row 9 shows.
    ASSERT_EQ(rows.size(), 10);
    const QStringList names{QStringLiteral("Boris"), QStringLiteral("Gleb"), QStringLiteral("Анна"),
                            QStringLiteral("Vera")};
    const QStringList scores{QStringLiteral("99"), QStringLiteral("97"), QStringLiteral("95"), QStringLiteral("40")};
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(rows[p].Place, QString::number(p + 1) + QLatin1Char('.'));
        EXPECT_EQ(rows[p].Name, names[p]);
        EXPECT_EQ(rows[p].Score, scores[p]);
    }
    EXPECT_EQ(rows[9].Place, QStringLiteral("10."));
    EXPECT_EQ(form.size(), QSize(520, 460));
    EXPECT_TRUE(form.RxGIFAn1->movie());
}

TEST(Champions, AMissingPlayersFileStillShowsTenNumberedRows)
{
    QTemporaryDir dir;
    GameState state;
    state.ExeDir = dir.path() + QLatin1Char('/');
    TFormTopTen form(state);
    // The window is not shown in this test; DrawChampions alone has to fill the rows, and without
    // a players file it must still number them.
    form.DrawChampions();
    const QList<TFormTopTen::Row> rows = form.Rows();
    ASSERT_EQ(rows.size(), 10);
    for (int p = 0; p < 10; ++p) {
        EXPECT_EQ(rows[p].Place, QString::number(p + 1) + QLatin1Char('.'));
        EXPECT_TRUE(rows[p].Name.isEmpty());
    }
}

// --- The score dialog --------------------------------------------------------------------------

TEST(GeneralScore, ShowsRoundStartAndTheCurrentScoreTwice)
{
    GameState state;
    // Language 1 is Russian, which the expected title, label and tool tip below rely on.
    state.LangIndex = 1;
    // The state holds the name padded to 20 bytes, while the window title must show it without the
    // trailing spaces.
    state.PlayerName = ToAnsi(QStringLiteral("Анна")).leftJustified(20, ' ');
    state.KonNo = 37;
    // Round number, start score and current score all differ, so a value in the wrong label is
    // noticed; 33 is expected in the last two.
    state.StartScore = 30;
    state.Score = 33;
    // The tool tip of ImAc depends on this state, so the rated game has to be set before the form
    // is built.
    state.ClubState = ClubRatedGame;
    TFormCount form(state);
    form.show();
    QStringList values;
    for (QLabel *label : form.LabelB)
        values << label->text();
    EXPECT_EQ(values, QStringList({"37", "30", "33", "33"}));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Игрок:  Анна"));
    EXPECT_EQ(form.LabelA[0]->text(), QStringLiteral("Общий номер кона:"));
    EXPECT_EQ(form.ImAc->toolTip(), QStringLiteral("Идет игра на рейтинг!"));
    EXPECT_EQ(form.size(), QSize(370, 220));
}
