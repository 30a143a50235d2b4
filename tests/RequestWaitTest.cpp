// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// A club that is slow or silent must never hold the window: every request ends within its
// bound whatever the server sends, and while one runs the windows paint, a window asked to close
// closes at once, and Esc gives the request up.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "online/ClubRequests.h"
#include "online/HttpClient.h"
#include "online/RequestBodies.h"
#include "online/RequestBusy.h"
#include "online/WaitCursor.h"
#include "shell/MainWindow.h"
#include "tests/TestClubServer.h"
#include "tests/TestSupport.h"
#include "tests/WindowFixture.h"

using namespace vexil;

namespace {

// The hooks the game installs, for the length of one test.
struct WindowsAlive {
    WindowsAlive() { InstallWaitCursor(); }
    ~WindowsAlive()
    {
        SetRequestBusyHooks({});
        QTest::qWait(1); // the windows' events run: what was given up is over
    }
};

// A window that counts its paints and asks for one every 10 ms, as the game's animations do.
struct PaintedWindow : QWidget {
    int Paints = 0;
    QPushButton *Button;
    int Clicks = 0;
    QTimer Animation;
    PaintedWindow()
    {
        resize(200, 100);
        Button = new QPushButton(QStringLiteral("Press"), this);
        QObject::connect(Button, &QPushButton::clicked, this, [this] { ++Clicks; });
        QObject::connect(&Animation, &QTimer::timeout, this, [this] { update(); });
        Animation.start(10);
        show();
    }
    void paintEvent(QPaintEvent *) override { ++Paints; }
};

} // namespace

// The bound holds from the first byte to the last: a connect nobody answers, a silence, and a
// head or a body that comes a byte a second all end the request as a failure in time.
TEST(RequestBound, NoRequestOutlastsItsBoundWhateverTheServerSends)
{
    struct Case {
        const char *name;
        std::function<QString()> address;
        int totalBoundMs; // 0: the game's own
    };
    test::SilentListener silent;
    test::TricklingServer bodyTrickle(1000, true);
    test::TricklingServer headTrickle(1000, false);
    test::TricklingServer fastTrickle(50, true); // steady bytes, never a silence
    const Case cases[] = {
        {"silent", [&] { return silent.Address("/account"); }, 1500},
        {"the head a byte a second", [&] { return headTrickle.Address("/account"); }, 1500},
        {"the body a byte a second", [&] { return bodyTrickle.Address("/account"); }, 1500},
        {"twenty bytes a second", [&] { return fastTrickle.Address("/account"); }, 1500},
        {"the body a byte a second, the game's bound", [&] { return bodyTrickle.Address("/account"); }, 0},
    };
    EXPECT_LE(HttpClient::TotalBoundMs, 10000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HttpClient http;
        if (c.totalBoundMs > 0)
            http.SetTotalBoundForTesting(c.totalBoundMs);
        const int bound = c.totalBoundMs > 0 ? c.totalBoundMs : HttpClient::TotalBoundMs;
        QElapsedTimer clock;
        clock.start();
        const HttpAnswer answer = http.Post(c.address(), "label1=0", FormContentType);
        const qint64 took = clock.elapsed();
        EXPECT_EQ(answer.Failure, HttpFailure::TimedOut) << answer.Error.toStdString();
        EXPECT_GE(took, bound - 100);
        EXPECT_LT(took, bound + 3000) << "the request outlived its bound";
        EXPECT_TRUE(answer.Body.isEmpty());
    }
}

// While a request runs on the windows' thread, they go on painting, their buttons take no press,
// and the wait ends the way the player ends it.
TEST(RequestWait, TheWindowsLiveOnAndThePlayerEndsTheWait)
{
    enum class Ends { ByEsc, ByClosingTheWindow, AtTheBound };
    struct Case {
        const char *name;
        Ends how;
        HttpFailure failure;
    };
    const Case cases[] = {
        {"Esc", Ends::ByEsc, HttpFailure::Cancelled},
        {"the window closed", Ends::ByClosingTheWindow, HttpFailure::Cancelled},
        {"nobody", Ends::AtTheBound, HttpFailure::TimedOut},
    };
    test::SilentListener silent;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WindowsAlive alive;
        PaintedWindow window;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        HttpClient http;
        http.SetTotalBoundForTesting(3000);
        int paintsMeanwhile = -1;
        bool waitCursor = false;
        bool closedAtOnce = false;
        QTimer::singleShot(400, &window, [&] {
            const int before = window.Paints;
            QTest::qWait(200); // the request's own wait keeps the events running
            paintsMeanwhile = window.Paints - before;
            waitCursor = QGuiApplication::overrideCursor()
                      && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
            QTest::mouseClick(window.Button, Qt::LeftButton);
            if (c.how == Ends::ByEsc)
                QTest::keyClick(&window, Qt::Key_Escape);
            if (c.how == Ends::ByClosingTheWindow) {
                window.close();
                closedAtOnce = !window.isVisible();
            }
        });
        QElapsedTimer clock;
        clock.start();
        const HttpAnswer answer = http.Post(silent.Address("/account"), "label1=0", FormContentType);
        const qint64 took = clock.elapsed();
        EXPECT_EQ(answer.Failure, c.failure) << answer.Error.toStdString();
        EXPECT_GE(paintsMeanwhile, 2) << "the window stopped painting";
        EXPECT_TRUE(waitCursor);
        EXPECT_EQ(window.Clicks, 0) << "a press reached a window while the request ran";
        if (c.how == Ends::AtTheBound) {
            EXPECT_GE(took, 2900);
        } else {
            EXPECT_LT(took, 2000) << "the player's end came late";
        }
        if (c.how == Ends::ByClosingTheWindow)
            EXPECT_TRUE(closedAtOnce);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

// A click made while a request runs is not lost: it reaches its button once the request is over
// (a tab clicked during a slow refresh is still clicked). A wait the player gave up drops it.
TEST(RequestWait, AClickDuringARequestIsDeliveredWhenItEnds)
{
    test::SilentListener silent;
    for (const bool givenUp : {false, true}) {
        WindowsAlive alive;
        PaintedWindow window;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        HttpClient http;
        http.SetTotalBoundForTesting(1200);
        QTimer::singleShot(300, &window, [&] {
            QTest::mouseClick(window.Button, Qt::LeftButton);
            if (givenUp)
                QTest::keyClick(&window, Qt::Key_Escape);
        });
        http.Post(silent.Address("/account"), "label1=0", FormContentType);
        EXPECT_EQ(window.Clicks, 0) << "not during the request";
        QTest::qWait(50);
        EXPECT_EQ(window.Clicks, givenUp ? 0 : 1) << (givenUp ? "given up" : "the request ended at its bound");
    }
}

// A command whose first request the player gave up does not make him wait for the others; the
// next command, once the windows' events have run, asks the club again.
TEST(RequestWait, GivingUpEndsTheRestOfTheCommandOnly)
{
    WindowsAlive alive;
    test::SilentListener silent;
    test::TestClubServer club;
    club.Answer("/account", "$340");
    PaintedWindow window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    HttpClient http;
    QTimer::singleShot(300, &window, [&] { QTest::keyClick(&window, Qt::Key_Escape); });
    EXPECT_EQ(http.Post(silent.Address("/account"), "label1=0", FormContentType).Failure, HttpFailure::Cancelled);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ReadMemberCount(http, club.Address("/account")), -1);
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_TRUE(club.Requests().empty());
    QTest::qWait(1);
    EXPECT_EQ(ReadMemberCount(http, club.Address("/account")), 340);
}

// The main window closed while a club command waits for a club that never answers: the program
// is told to end there and then, and the command opens no window afterwards.
TEST(RequestWait, ClosingTheMainWindowDuringAClubCommandEndsTheProgramAndOpensNothing)
{
    test::SilentListener silent;
    struct Case {
        const char *what;
        void (TForm1::*command)();
    };
    const Case cases[] = {
        {"the World Top Ten", &TForm1::ImWTClick},
        {"the statistics", &TForm1::ImStClick},
        {"the chat", &TForm1::OpenChat},
        {"the account", &TForm1::ImAcClick},
    };
    for (const Case &c : cases) {
        test::WindowFixture f;
        ASSERT_TRUE(f.ReachMenu()) << c.what;
        f.form->Config.ServerPath = silent.Address("/records");
        f.form->Config.StatPath = silent.Address("/stats");
        f.form->Config.AccountPath = EncodeText(silent.Address("/account").toUtf8(), AccountKey);
        f.form->Config.WorldTopAvailable = f.form->Config.ChatAvailable = true;
        WindowsAlive alive;
        int ends = 0;
        f.form->ProgramEnds = [&] { ++ends; };
        QStringList opened;
        struct ShowWatch : QObject {
            QStringList &Opened;
            QWidget *Main;
            ShowWatch(QStringList &opened, QWidget *main) : Opened(opened), Main(main) {}
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                // On the screen: a window of its own that paints.
                if (event->type() == QEvent::Paint && watched->isWidgetType()
                    && static_cast<QWidget *>(watched)->window() != Main)
                    Opened << QString::fromLatin1(static_cast<QWidget *>(watched)->window()->metaObject()->className());
                return false;
            }
        } shows(opened, f.form.get());
        qApp->installEventFilter(&shows);
        QTimer::singleShot(600, f.form.get(), [&] { f.form->close(); });
        (f.form.get()->*c.command)();
        qApp->removeEventFilter(&shows);
        EXPECT_EQ(ends, 1) << c.what;
        EXPECT_TRUE(f.form->IsClosed()) << c.what;
        EXPECT_FALSE(f.form->isVisible()) << c.what;
        EXPECT_TRUE(opened.isEmpty()) << c.what << ": " << opened.join(u' ').toStdString();
        EXPECT_TRUE(test::Boxes().Shown.isEmpty()) << c.what << ": " << test::Boxes().Shown.join(u' ').toStdString();
    }
}
