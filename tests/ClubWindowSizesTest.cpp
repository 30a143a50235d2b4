// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The club windows follow the game window's size mode.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "core/GameState.h"
#include "media/ImageControl.h"
#include "online/FormAcc1.h"
#include "online/FormAcc2.h"
#include "online/FormChat.h"
#include "online/FormServerInfo.h"
#include "online/FormServerRead.h"
#include "online/FormServerWrite.h"
#include "online/HttpClient.h"
#include "online/ServerConfig.h"
#include "tests/ClubFixture.h"
#include "tests/TestClubServer.h"
#include "tests/TestSupport.h"

using namespace vexil;

namespace {

// A club that answers every window's first request with something it can show.
struct SizedClub : test::ClubFixture {
    // Handed to the world top ten window. Both tests declare the club before the windows they
    // make, so this record outlives them.
    TZuMUser member;
    SizedClub()
    {
        state.LangIndex = 1;
        server.Answer("/records", "$3 1 12 Ann 1-001 Kazan W 4.2 12:00:01_01.02.2026_Vexil Hello_all*");
        // A post to the account page containing "label1=" gets a number; other posts there get the
        // "no" set on the next line.
        server.AnswerWhenBodyHas("/account", "label1=", "$1289");
        server.Answer("/account", "no");
        // The list of shown message boxes is shared between tests, so entries left by an earlier
        // one are dropped here.
        test::Boxes().Shown.clear();
    }
};

// One club window under test: its size before scaling, and a maker that builds a new one on the
// given club. The maker returns the common base type, so the tests can treat the windows alike.
struct ClubWindow {
    const char *name;
    QSize design;
    std::function<std::unique_ptr<TQuizDialog>(SizedClub &)> make;
};

// Both tests that loop over the windows take them from here, so a row added to this table is
// covered by both.
const ClubWindow ClubWindows[] = {
    {"account", {TFAcc1::ClientW, TFAcc1::ClientH},
     [](SizedClub &c) { return std::make_unique<TFAcc1>(c.env, c.dir.filePath(QStringLiteral("ZuMUser.zum"))); }},
    {"profile", {TFAcc2::ClientW, TFAcc2::ClientH}, [](SizedClub &c) { return std::make_unique<TFAcc2>(c.env); }},
    {"chat", {TFormChat::ClientW, TFormChat::ClientH},
     [](SizedClub &c) { return std::make_unique<TFormChat>(c.state, c.http, c.Records()); }},
    {"passport", {TFormServerInfo::ClientW, TFormServerInfo::ClientH},
     [](SizedClub &c) { return std::make_unique<TFormServerInfo>(c.state); }},
    {"world top ten", {TFormServerRead::ClientW, TFormServerRead::ClientH},
     [](SizedClub &c) { return std::make_unique<TFormServerRead>(c.state, c.http, c.Records(), c.member); }},
    {"send", {TFormServerWrite::ClientW, TFormServerWrite::ClientH},
     [](SizedClub &c) { return std::make_unique<TFormServerWrite>(c.state, c.http, c.Records()); }},
};

// Assigns only the WindowGeometry part of the state, so the language and the rest stay as they
// were. Call it before showing a window: the tests expect the scale to be that of the mode in
// force at the showing.
void SetMode(GameState &state, int mode)
{
    static_cast<WindowGeometry &>(state) = ModeGeometry(mode);
}

// What two showings are compared by. A window without an edit box keeps an empty rectangle and a
// font of 0, which still compares equal between showings.
struct Look {
    QSize window;
    QRect box;
    int boxFont = 0;
};

// The window's size and its first edit box, place and font, as shown.
Look Shown(const TQuizDialog &dialog)
{
    const auto *box = dialog.findChild<QLineEdit *>();
    return {dialog.size(), box ? box->geometry() : QRect(), box ? box->font().pixelSize() : 0};
}

} // namespace

TEST(ClubWindowSizes, GrowWithTheWindowModeButNeverBeyondTheGameWindow)
{
    for (const ClubWindow &w : ClubWindows) {
        SCOPED_TRACE(w.name);
        SizedClub club;
        // Starts invalid for every window, so the first mode has nothing to be compared with and
        // one window's height is never held against another's.
        QSize previous;
        // The order matters, as each mode must give a taller window than the one before it.
        for (const int mode : {1, 3, 4, 5}) {
            SCOPED_TRACE(mode);
            SetMode(club.state, mode);
            const auto dialog = w.make(club);
            dialog->show();
            const double k = dialog->DisplayScale();
            // Width and height are rounded separately from the design: a width of 301 at a scale
            // of 1.5 is 451.5 and becomes 452.
            EXPECT_EQ(dialog->size(), QSize(qRound(w.design.width() * k), qRound(w.design.height() * k)));
            EXPECT_LE(dialog->width(), club.state.ClientW);
            EXPECT_LE(dialog->height(), club.state.ClientH);
            // The window's scale may fall below the game's where the game window leaves too little
            // room, but may not exceed it.
            EXPECT_LE(k, club.state.Scale);
            // Each larger mode shows the window larger, up to the game window's height.
            if (previous.isValid())
                EXPECT_GT(dialog->height(), previous.height());
            previous = dialog->size();
            dialog->close();
        }
    }
}

TEST(ClubWindowSizes, AWindowShownAgainInAnotherModeIsScaledFromItsDesignNotFromItsLastShowing)
{
    for (const ClubWindow &w : ClubWindows) {
        SCOPED_TRACE(w.name);
        SizedClub club;
        SetMode(club.state, 1);
        // The measure for the rest of the test: a window that has never been shown in any mode but
        // 1.
        const auto fresh = w.make(club);
        fresh->show();
        const Look small = Shown(*fresh);
        fresh->close();

        const auto dialog = w.make(club);
        // Going up and back twice brings out errors that add up. If each showing scaled the last
        // one, a box of 100 at a scale of 2 would be 200 the first time and 400 the next.
        for (const int mode : {5, 1, 5, 1}) {
            SetMode(club.state, mode);
            dialog->show();
            if (mode == 1) {
                const Look again = Shown(*dialog);
                EXPECT_EQ(again.window, small.window);
                EXPECT_EQ(again.box, small.box);
                EXPECT_EQ(again.boxFont, small.boxFont);
            } else if (small.boxFont > 0) {
                // Only growth is asked for in the large mode, and only where there is an edit box
                // to measure.
                EXPECT_GT(Shown(*dialog).boxFont, small.boxFont);
            }
            // Hidden and not rebuilt, so the next pass shows the same object again.
            dialog->hide();
        }
    }
}

// A magnified picture keeps its drawing surface and its mouse points in design pixels.
TEST(ClubWindowSizes, AMagnifiedPictureDrawsAndReportsInDesignPixels)
{
    ImageControl image;
    image.setGeometry(20, 10, 200, 100);
    // The design rectangle times 2 is exactly the widget's geometry: (10, 5, 100, 50) becomes (20,
    // 10, 200, 100).
    image.SetDisplayScale(2.0, QRect(10, 5, 100, 50));
    EXPECT_EQ(image.Picture().size(), QSize(100, 50));
    EXPECT_EQ(image.DesignGeometry(), QRect(10, 5, 100, 50));
    QSignalSpy pressed(&image, &ImageControl::Pressed);
    QTest::mousePress(&image, Qt::LeftButton, {}, QPoint(150, 80));
    // Stops here if no signal came, since the next line reads the first entry.
    ASSERT_EQ(pressed.size(), 1);
    // The press at (150, 80) on the widget is divided by the scale of 2.
    EXPECT_EQ(pressed.at(0).at(0).toPoint(), QPoint(75, 40));

    // Back at a scale of 1 with an empty design rectangle, the surface takes the widget's own 200
    // × 100 again.
    image.SetDisplayScale(1.0, QRect());
    EXPECT_EQ(image.Picture().size(), QSize(200, 100));
}
