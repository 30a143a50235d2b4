// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "core/Scaling.h"
#include "media/FormAbout.h"
#include "media/FormLink.h"
#include "media/GifAnimator.h"
#include "media/ImageControl.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "online/FormAdv.h"
#include "play/FormCount.h"
#include "play/FormEndGame.h"
#include "players/FormFont.h"
#include "players/FormOptions.h"
#include "players/FormPassword.h"
#include "players/FormTopTen.h"
#include "players/PlayersFile.h"
#include "players/SettingsFile.h"
#include <QLineEdit>
#include <QScreen>
#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "online/InfoPage.h"
#include "online/ServerConfig.h"
#include "play/PuzzleScreen.h"
#include "shell/MainWindow.h"
#include "tests/ClippedText.h"
#include "tests/TestClubServer.h"
#include "tests/TestSupport.h"
#include "tests/WindowFixture.h"

#include <QTemporaryDir>

#include <optional>
#include <thread>

using namespace vexil;

namespace {

using MenuFixture = test::WindowFixture;

} // namespace

TEST(MainWindow, IsCreatedWithEveryControlHiddenAndTheEnglishCaption)
{
    GameState state;
    TForm1 form(state);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vexil"));
    EXPECT_EQ(form.size(), QSize(760, 500));
    EXPECT_EQ(form.Image1->geometry(), QRect(0, 0, 760, 500));
    EXPECT_TRUE(state.FirstPaintPending);
    EXPECT_FALSE(state.IntroActive || state.MenuActive || state.GameActive);
    EXPECT_TRUE(state.ExeDir.endsWith(QLatin1Char('/')));

    for (const char *name : {"ImageCa", "Panel1", "Panel2", "Panel3", "Button1", "Button2", "Button3", "Button4",
                             "Button5", "Button6", "Button8", "Button9", "Button10", "Button11", "ButtonN",
                             "RxGIFAnSvLeft", "RxGIFAnSvRight", "RxGIFAnMan", "RxGIFAnClock", "ImOnLineL", "ImageAn",
                             "ImAc", "ImOnLineR", "ImHp", "ImSt", "ImCh", "ImWT", "ImageRamka", "ImageWord", "ImGeld",
                             "ImTick", "ImageBase"}) {
        QWidget *control = form.findChild<QWidget *>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_TRUE(control->isHidden()) << name;
    }
    for (int i = 1; i <= LetterCount; ++i) {
        ASSERT_NE(form.PuzzleScreen->BLetters[i], nullptr);
        EXPECT_TRUE(form.PuzzleScreen->BLetters[i]->isHidden());
        EXPECT_TRUE(form.PuzzleScreen->BLetters[i]->LightRect());
        EXPECT_EQ(form.PuzzleScreen->BLetters[i]->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_FALSE(form.GenCount->isEnabled());
    EXPECT_FALSE(form.Quit->isEnabled());
    EXPECT_FALSE(form.ChangeName->isEnabled());
    EXPECT_TRUE(form.Help->isEnabled());
    // The menu's pictures come with its first showing.
    emit form.PopupMenu1->aboutToShow();
    for (QAction *item : {form.GenCount, form.Quit, form.ChangeName, form.Help, form.About, form.N3})
        EXPECT_FALSE(item->icon().isNull()) << item->objectName().toStdString();
    EXPECT_EQ(form.Timer1.interval(), 20);
    EXPECT_TRUE(form.Timer1.isActive());
    EXPECT_EQ(form.Timer2.interval(), 1000);
}

TEST(MainWindow, ThemeColoursTheCommandAndSlotButtons)
{
    GameState state;
    TForm1 form(state);
    for (TZuMQuizButton *b : {form.Button6, form.PuzzleScreen->Button8, form.Button9, form.Button10, form.Button11, form.PuzzleScreen->ButtonN}) {
        EXPECT_EQ(b->ColorSB(), TColorSB::DRed);
        EXPECT_EQ(b->FontColor(), QColor(255, 255, 0));
        EXPECT_EQ(b->ColorMouse(), QColor(255, 255, 255));
    }
    for (TZuMQuizButton *b : form.SlotButtons()) {
        EXPECT_EQ(b->ColorSB(), TColorSB::DYellow);
        EXPECT_EQ(b->FontColor(), QColor(128, 0, 0));
    }
    EXPECT_EQ(form.Panel1->ColorSB(), TColorSB::DRed);
    EXPECT_FALSE(form.Panel1->isEnabled());
}

// The window as a player sees it: grab it off screen and look at real pixels.
TEST(MainWindow, MenuShowsQuizButtonsDrawnFromTheirPieces)
{
    MenuFixture f;
    ASSERT_TRUE(f.ReachMenu());
    GameState &state = f.state;
    TForm1 &form = *f.form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Вексилы"));
    ASSERT_TRUE(form.Button1->isVisible());
    EXPECT_EQ(form.Button1->geometry(), QRect(175, 180, 410, 30));
    EXPECT_EQ(form.Button11->geometry(), QRect(318, 435, 124, 30));
    EXPECT_EQ(form.Panel3->geometry(), QRect(465, 140, 120, 30));
    EXPECT_EQ(form.Button6->text(), QStringLiteral("Новый Игрок"));

    const QImage shot = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    auto bodyOf = [&](TZuMQuizButton *b) {
        // Just right of the left cap, on the mid band of the gradient (row 14 of 30).
        return QColor(shot.pixel(b->x() + 20, b->y() + 14));
    };
    const QColor slot = bodyOf(form.Button3);   // yellow scheme: red and green alike, little blue
    EXPECT_GT(slot.red(), 120);
    EXPECT_NEAR(slot.green(), slot.red(), 8);
    EXPECT_LT(slot.blue(), 60);
    const QColor exit = bodyOf(form.Button11);  // red scheme
    EXPECT_GT(exit.red(), 120);
    EXPECT_LT(exit.green(), 60);
    EXPECT_LT(exit.blue(), 60);
}

TEST(MainWindow, BuildMenuFollowsTheWindowMode)
{
    MenuFixture f;
    ASSERT_TRUE(f.ReachMenu());
    GameState &state = f.state;
    TForm1 &form = *f.form;
    static_cast<WindowGeometry &>(state) = ModeGeometry(3);
    state.WindowSizeMode = 3;
    form.BuildMenu();
    EXPECT_EQ(form.size(), QSize(990, 650));
    // Buttons are 45 high from a factor of 1.3 on; widths stay even.
    EXPECT_EQ(form.Button1->geometry(), QRect(228, 234, 534, 45));
    EXPECT_EQ(form.Button9->height(), 45);
    EXPECT_EQ(form.Button9->width() % 2, 0);
    // The title picture is no longer lowered by 12 pixels outside the small window.
    EXPECT_EQ(form.ImageCa->geometry(), QRect(state.ScaledLeft(180, 400), state.ScaledTop(10, 100), 520, 130));
    EXPECT_EQ(form.ImWT->geometry(), QRect(990 - 53, 5, 48, 48));

    static_cast<WindowGeometry &>(state) = ModeGeometry(5);
    state.WindowSizeMode = 5;
    form.BuildMenu();
    EXPECT_EQ(form.Button1->height(), 60);
    EXPECT_EQ(form.RxGIFAnMan->geometry(), QRect(state.FixedLeft(12, 150), state.FixedTop(240, 250), 150, 250));
}

// Every size the screen offers, as the options' size list applies it.
TEST(MainWindow, EveryOfferedWindowSizeResizesWindowBackgroundAndButtons)
{
    MenuFixture f;
    ASSERT_TRUE(f.ReachMenu());
    TForm1 &form = *f.form;
    const QSize screen = form.screen()->geometry().size();
    const QList<int> modes = OfferedWindowModes(screen.width(), screen.height());
    ASSERT_TRUE(modes.contains(1));
    for (int mode : modes) {
        form.ApplyWindowMode(mode);
        const GameState &s = f.state;
        ASSERT_EQ(s.WindowSizeMode, mode);
        EXPECT_EQ(form.size(), QSize(s.ClientW, s.ClientH)) << mode;
        EXPECT_EQ(form.BackgroundPicture().size(), QSize(s.ClientW, s.ClientH)) << mode;
        EXPECT_EQ(form.Button1->geometry(),
                  QRect(qRound(175 * s.ScaleX), qRound(180 * s.ScaleY), s.EvenWidth(410), 30 + (s.Scale < 1.29 ? 0 : s.Scale < 1.69 ? 15 : 30)))
            << mode;
        EXPECT_EQ(form.ImWT->geometry(), QRect(s.ClientW - 53, 5, 48, 48)) << mode;
    }
    // A size the screen cannot hold falls back to the small window.
    form.ApplyWindowMode(9);
    EXPECT_EQ(f.state.WindowSizeMode, 1);
    EXPECT_EQ(form.size(), QSize(760, 500));
}

// Every caption whole, of the menu and of every dialog the window keeps, at each window size.
TEST(MainWindow, NoCaptionIsCutAtAnyWindowSize)
{
    MenuFixture f;
    ASSERT_TRUE(f.ReachMenu());
    TForm1 &form = *f.form;
    test::AtEveryWindowSize(f.state, form, [&](int) {
        form.LayoutFonts();
        form.BuildMenu();
        EXPECT_EQ(test::ClippedTexts(form), QStringList()) << "menu";
        f.state.ChosenSlot = NewPlayerSlot;
        form.StartPuzzle(true);
        EXPECT_EQ(test::ClippedTexts(form), QStringList()) << "game";
        form.HideGameScreen();
        f.state.GameActive = false;
        form.FormPassword->PrepareNewPlayer(QStringLiteral("Вексиллолог"));
        form.FormOptions->PrepareOptions(1920, 1200);
        form.FormAdv->FetchPage = [] { return std::optional<QString>(); }; // no club here
        for (QDialog *dialog : std::initializer_list<QDialog *>{
                 form.FormPassword, form.FormOptions, form.FormFont, form.FormTopTen, form.FormEndGame, form.FormCount,
                 form.FormAbout, form.FormAdv}) {
            dialog->show();
            EXPECT_EQ(test::ClippedTexts(*dialog), QStringList()) << dialog->objectName().toStdString();
            dialog->hide();
        }
    });
}

TEST(MainWindow, StandardFontSwitchesTheWindowAtOnce)
{
    MenuFixture f;
    ASSERT_TRUE(f.ReachMenu());
    f.state.NoOwnFont = true;
    ApplyFontNames(f.state);
    f.form->LayoutFonts();
    EXPECT_EQ(f.form->Button6->font().family(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(f.form->FormPassword->Edit1->font().family(), QStringLiteral("Times New Roman"));
    f.state.NoOwnFont = false;
    ApplyFontNames(f.state);
    f.form->LayoutFonts();
    EXPECT_EQ(f.form->Button6->font().family(), QStringLiteral("Old Standard TT"));
}

TEST(MainWindow, ReadOnlySettingsAreToldOnceAtCloseAndTheWindowStillCloses)
{
    MenuFixture f;
    ASSERT_TRUE(f.ReachMenu());
    const QString settings = f.dir.filePath(QStringLiteral("Vexil.ini"));
    ASSERT_TRUE(QFile::setPermissions(settings, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    test::Boxes().Shown.clear();
    f.form->close();
    EXPECT_FALSE(f.form->isVisible());
    EXPECT_EQ(test::Boxes().Shown, QStringList{QStringLiteral("error: Не могу сохранить опции!")});
}

TEST(StartUp, TheIntroIsOnTheScreenBeforeTheClubIsAsked)
{
    test::TestClubServer server;
    ASSERT_TRUE(server.IsListening());
    server.Answer("/info.txt", "Google_Play_Link_Vexil=https://store.example/vexil#"
                               "DownLoad_Link_Vexil=http://127.0.0.1/v.apk#");
    const QByteArray saved = qgetenv(InfoPageOverrideVariable);
    qputenv(InfoPageOverrideVariable, server.Address("/info.txt").toUtf8());

    // How many requests the club had seen when the intro first reached the screen.
    std::optional<size_t> askedBeforeIntro;
    test::WindowFixture f;
    test::EventWatch watch(f.form->Image1, [&](QEvent *event) {
        if (event->type() == QEvent::Paint && f.state.IntroActive && !askedBeforeIntro)
            askedBeforeIntro = server.Requests().size();
    });
    const bool introShown = QTest::qWaitFor([&] { return f.state.IntroActive; }, 5000);
    qputenv(InfoPageOverrideVariable, saved);

    ASSERT_TRUE(introShown);
    ASSERT_TRUE(askedBeforeIntro.has_value());
    EXPECT_EQ(*askedBeforeIntro, 0u);
    // The information page is still read at start, and its links reach the menu's icons.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.form->ClubStartupRunning(); }, 10000));
    EXPECT_FALSE(server.Requests().empty());
    EXPECT_EQ(f.state.MobileStoreLink, QStringLiteral("https://store.example/vexil"));
    EXPECT_EQ(f.state.ApkLink, QStringLiteral("http://127.0.0.1/v.apk"));
    // The long-lived dialogs are there once the intro is.
    EXPECT_NE(f.form->FormPassword, nullptr);
    EXPECT_NE(f.form->FormAdv, nullptr);
}

// The intro's card is drawn on a thread of its own while the window is made, for the own font;
// what reaches the screen is the very picture the window's own thread draws at the intro, and
// with the standard face chosen the card is drawn anew for it.
TEST(StartUp, TheIntroCardDrawnBesideTheStartIsTheOneTheIntroDraws)
{
    for (const bool noOwnFont : {false, true}) {
        SCOPED_TRACE(noOwnFont ? "standard face" : "own face");
        GameState chosen;
        chosen.DontAskFont = true;
        chosen.MusicOn = false;
        chosen.NoOwnFont = noOwnFont;
        const QByteArray settings = ComposeSettings(chosen);
        const test::ScopedEnv page(InfoPageOverrideVariable,
                                   QStringLiteral("http://127.0.0.1:%1/info.txt").arg(test::RefusingPort()).toUtf8());
        test::WindowFixture f(nullptr, &settings);
        QImage firstShown;
        test::EventWatch watch(f.form->Image1, [&](QEvent *event) {
            if (event->type() == QEvent::Paint && f.state.IntroActive && firstShown.isNull())
                firstShown = f.form->Image1->Picture().copy();
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return !firstShown.isNull(); }, 5000));
        f.form->Timer1.stop();
        f.form->PrepareIntro(); // nothing prepared any more: drawn here, on the window's thread
        const QImage drawnHere = f.form->Image1->Picture().copy();
        ASSERT_EQ(firstShown.size(), QSize(DesignClientW, DesignClientH));
        EXPECT_TRUE(firstShown == drawnHere) << "the intro's first picture differs from the one drawn at the intro";
        // Text on the card: the release date's red between the inner frame's sides.
        bool red = false;
        for (int x = 232; x < 528 && !red; ++x)
            for (int y = 240; y < 262 && !red; ++y)
                red = qRed(drawnHere.pixel(x, y)) > 128 && qGreen(drawnHere.pixel(x, y)) < 64;
        EXPECT_TRUE(red) << "no release date on the card";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.form->ClubStartupRunning(); }, 15000));
    }
}

// The card drawn on another thread is the one drawn on the windows' thread, for either face.
TEST(StartUp, TheIntroCardIsTheSameOnAnyThread)
{
    for (const bool noOwnFont : {false, true}) {
        SCOPED_TRACE(noOwnFont ? "standard face" : "own face");
        IntroCardLook look;
        look.NoOwnFont = noOwnFont;
        look.GameFont = QString::fromLatin1(noOwnFont ? StandardFontFamily : OwnFontFamily);
        const QSize size(DesignClientW, DesignClientH);
        const QImage logo = LoadPngResource(QStringLiteral("Logo"));
        QImage here = DrawIntroCard(look, size);
        ASSERT_TRUE(DrawIntroLogos(here, logo));
        QImage there;
        std::thread([&] { there = DrawIntroCard(look, size); }).join();
        ASSERT_TRUE(DrawIntroLogos(there, logo));
        EXPECT_TRUE(here == there);
    }
}

// The card the build drew and the game shows at its start is the one it draws itself.
TEST(StartUp, TheBuiltIntroCardIsTheDrawnOne)
{
    ASSERT_TRUE(HasBuiltIntroCard());
    const QImage built = BuiltIntroCard();
    ASSERT_EQ(built.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(built == DrawIntroCard(DefaultIntroCardLook(), QSize(DesignClientW, DesignClientH)));
}

// A settings file that stops after its records address (here at an empty nick) still gives that
// address for the run, and it is what the file keeps; the rest of the addresses are the
// built-in ones, so the club is still reached.
TEST(StartUp, AStoredRecordsAddressCountsOnceItsLineIsRead)
{
    const test::ScopedEnv page(InfoPageOverrideVariable,
                               QStringLiteral("http://127.0.0.1:%1/info.txt").arg(test::RefusingPort()).toUtf8());
    GameState quiet;
    quiet.DontAskFont = true;
    quiet.MusicOn = false;
    const QByteArray mine = EncodeText("http://127.0.0.1:9/mine/records", PathKey);
    quiet.ServerPathCode = mine;
    QList<QByteArray> lines = ComposeSettings(quiet).split('\n');
    ASSERT_EQ(lines[5], "Incognito\r");
    lines[5] = "\r"; // no nick: the load stops there
    const QByteArray settings = lines.join('\n');

    test::WindowFixture f(nullptr, &settings);
    const bool introShown = QTest::qWaitFor([&] { return f.state.IntroActive; }, 5000);
    // What the club's start-up makes of it, once it is over.
    const bool clubAsked = QTest::qWaitFor([&] { return !f.form->ClubStartupRunning(); }, 15000);
    ASSERT_TRUE(introShown);
    ASSERT_TRUE(clubAsked);
    EXPECT_EQ(f.form->Config.ServerPath, QStringLiteral("http://127.0.0.1:9/mine/records"));
    EXPECT_EQ(f.form->Config.ServerPathCode, mine);
    EXPECT_EQ(f.form->Config.StatPath, DecipherPath(BuiltInStatPathCode));
    EXPECT_EQ(f.form->Config.AccountAddress(), DecipherAccountPath(BuiltInAccountPath));

    f.form->close();
    QFile file(f.dir.filePath(QStringLiteral("Vexil.ini")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().split('\n').value(3), mine + '\r') << "the stored address is saved back, not the built-in one";
}

// A club that never answers, or answers a byte a second, is asked beside the intro: the intro
// goes on turning, a key or a click ends it, and the window closes at once when asked.
TEST(StartUp, ASilentOrTricklingClubNeverHoldsTheIntro)
{
    test::SilentListener silent;
    test::TricklingServer trickle;
    struct Case {
        const char *name;
        QString page;
        bool byClick;
    };
    const Case cases[] = {
        {"silent, a key", silent.Address("/info.txt"), false},
        {"a byte a second, a click", trickle.Address("/info.txt"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray saved = qgetenv(InfoPageOverrideVariable);
        qputenv(InfoPageOverrideVariable, c.page.toUtf8());
        test::WindowFixture f;
        int introPaints = 0;
        test::EventWatch watch(f.form->Image1, [&](QEvent *event) {
            if (event->type() == QEvent::Paint)
                ++introPaints;
        });
        const bool introShown = QTest::qWaitFor([&] { return f.state.IntroActive; }, 5000);
        qputenv(InfoPageOverrideVariable, saved);
        ASSERT_TRUE(introShown);
        ASSERT_TRUE(f.form->ClubStartupRunning());

        const QPoint startedAt = f.form->IntroIconPosition(0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return introPaints >= 25; }, 3000)) << "the intro stood still";
        EXPECT_NE(f.form->IntroIconPosition(0), startedAt);
        EXPECT_TRUE(f.form->ClubStartupRunning()) << "the club was expected to be still busy";

        if (c.byClick)
            QTest::mouseClick(f.form->Image1, Qt::LeftButton);
        else
            QTest::keyClick(f.form.get(), Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.state.MenuActive; }, 1000));

        QElapsedTimer closing;
        closing.start();
        f.form->close();
        EXPECT_FALSE(f.form->isVisible());
        f.form.reset();
        EXPECT_LT(closing.elapsed(), 1000) << "closing waited for the club";
    }
}

// The page is fetched once at start; the news, the links and the server configuration all come
// from that one fetch, as they came from four fetches of the same page.
TEST(StartUp, OneFetchOfTheInformationPageServesEveryLookup)
{
    test::TestClubServer server;
    const std::string records = EncodeText(server.Address("/v2/records").toUtf8(), PathKey).toStdString();
    const std::string stats = EncodeText(server.Address("/v2/stats").toUtf8(), PathKey).toStdString();
    const std::string account = EncodeText(server.Address("/v2/account").toUtf8(), AccountKey).toStdString();
    server.Answer("/info.txt", "Google_Play_Link_Vexil=https://store.example/vexil#DownLoad_Link_Vexil=http://"
                               "127.0.0.1/v.apk#NewsVexil4.1=Y#Club news#Read it#https://example.org/n#CTGamesPause#"
                               "WTGamesPatt=" + records + "#StatPath=" + stats + "#AccPath=" + account + "#");
    server.Answer("/v2/stats", "$ ok");
    const QByteArray saved = qgetenv(InfoPageOverrideVariable);
    qputenv(InfoPageOverrideVariable, server.Address("/info.txt").toUtf8());
    test::WindowFixture f;
    QStringList notices;
    QTimer answerNotices;
    QObject::connect(&answerNotices, &QTimer::timeout, [&] {
        if (auto *notice = qobject_cast<TFormLink *>(QApplication::activeModalWidget())) {
            notices << notice->Label1->text();
            notice->close();
        }
    });
    answerNotices.start(20);
    const bool introShown = QTest::qWaitFor([&] { return f.state.IntroActive; }, 5000);
    qputenv(InfoPageOverrideVariable, saved);
    ASSERT_TRUE(introShown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.form->ClubStartupRunning(); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notices.isEmpty(); }, 2000)) << "the news never showed";

    int pageFetches = 0;
    for (const test::RecordedRequest &request : server.Requests())
        pageFetches += request.Path == "/info.txt" ? 1 : 0;
    EXPECT_EQ(pageFetches, 1);
    EXPECT_EQ(f.state.MobileStoreLink, QStringLiteral("https://store.example/vexil"));
    EXPECT_EQ(f.state.ApkLink, QStringLiteral("http://127.0.0.1/v.apk"));
    EXPECT_EQ(notices, QStringList{QStringLiteral("Club news")});
    EXPECT_EQ(f.form->Config.ServerPath, server.Address("/v2/records"));
    EXPECT_EQ(f.form->Config.StatPath, server.Address("/v2/stats"));
    EXPECT_EQ(f.form->Config.AccountAddress(), server.Address("/v2/account"));
    EXPECT_TRUE(f.form->Config.WorldTopAvailable);
    EXPECT_FALSE(f.form->Config.ChatAvailable);
    // The start report went to the statistics script the page named, and was counted.
    EXPECT_TRUE(f.state.StartCounted);
}

// Copies of the saves that a writer killed half-way left beside them go at the next start;
// files that only look alike stay.
TEST(StartUp, CopiesAKilledWriterLeftBesideTheSavesAreClearedAtStart)
{
    test::WindowFixture f;
    f.form->close();
    f.form.reset();
    const QDir dir(f.dir.path());
    const QStringList stale = {PlayersFile::FileName() + QStringLiteral(".Ab12z9"),
                               QStringLiteral("Vexil.ini.x1Y2z3")};
    const QStringList kept = {PlayersFile::FileName() + QStringLiteral(".bak"), QStringLiteral("Vexil.ini.12345")};
    for (const QString &name : stale + kept) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half");
    }
    test::WriteQuietSettings(f.dir.path()); // the closed window saved its own
    GameState state;
    TForm1 form(state, nullptr, f.dir.path() + QLatin1Char('/'), f.temp.path());
    form.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.IntroActive; }, 5000)) << "the start's first paint";
    for (const QString &name : stale)
        EXPECT_FALSE(dir.exists(name)) << name.toStdString();
    for (const QString &name : kept)
        EXPECT_TRUE(dir.exists(name)) << name.toStdString();
}
