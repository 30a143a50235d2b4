// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/MainWindow.h"

#include "core/AnsiText.h"
#include "core/FilesFolder.h"
#include "core/QtLanguage.h"
#include "core/Rounding.h"
#include "core/SafeFile.h"
#include "core/TextTable.h"
#include "media/Fonts.h"
#include "media/FormAbout.h"
#include "media/FormLink.h"
#include "media/GifAnimator.h"
#include "media/ImageControl.h"
#include "media/MessageBoxes.h"
#include "media/Music.h"
#include "media/OwnFont.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "media/Resources.h"
#include "media/SoundEffects.h"
#include "media/Theme.h"
#include "online/ClubStartup.h"
#include "online/ClubUser.h"
#include "online/FormAdv.h"
#include "online/HttpClient.h"
#include "online/InfoPage.h"
#include "online/RequestBusy.h"
#include "online/WaitCursor.h"
#include "play/FormCount.h"
#include "play/FormEndGame.h"
#include "play/PuzzleScreen.h"
#include "play/PuzzleSet.h"
#include "players/FormFont.h"
#include "players/FormOptions.h"
#include "players/FormPassword.h"
#include "players/FormTopTen.h"
#include "players/SettingsFile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>

namespace vexil {

namespace {

int Round(Extended v)
{
    return static_cast<int>(RoundHalfEven(v));
}

constexpr int MenuIconSize = 48;

} // namespace

TForm1::TForm1(GameState &state, QWidget *parent, const QString &exeDir, const QString &tempDir)
    : QWidget(parent)
    , state_(state)
    , exeDirOverride_(exeDir)
{
    setObjectName(QStringLiteral("Form1"));
    // The user's own temporary folder, as the game's was on Windows. /tmp is shared by every
    // user of the machine: another user's tune or font left there could be neither opened nor
    // replaced, and another copy of the game would delete ours at its close.
    tempDir_ = tempDir;
    if (tempDir_.isEmpty())
        tempDir_ = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (tempDir_.isEmpty())
        tempDir_ = QDir::tempPath();
    StartOwnFontInstall();
    mediaPlayer_ = std::make_unique<TMixerMediaPlayer>();
    FormCreate();
    ConnectCommands();
    // Key preview: the window sees every key before its controls do.
    qApp->installEventFilter(this);
}

void TForm1::CreateDialogs()
{
    if (FormPassword)
        return;
    // The dialogs that live as long as the window, in their order.
    FormPassword = new TFormPassword(state_, this);
    FormAbout = new TFormAbout(state_, this);
    TOptionsActions actions;
    actions.ApplyWindowMode = [this] { ApplyWindowMode(state_.WindowSizeMode); };
    actions.LayoutFonts = [this] { LayoutFonts(); };
    actions.SetMusicPlaying = [this](bool on) { SetMusicPlaying(on, MediaPlayer1()); };
    FormOptions = new TFormOptions(state_, actions, this);
    FormTopTen = new TFormTopTen(state_, this);
    FormEndGame = new TFormEndGame(state_, this);
    FormCount = new TFormCount(state_, this);
    FormFont = new TFormFont(state_, this);
    FormAdv = new TFormAdv(state_, this);
}

// The game's own font, for this process only, and the intro's card in the default look (the own
// face). The card the build drew needs no font: then nothing waits for the font system before
// the intro is on the screen, and the face is installed right after (FinishOwnFontInstall).
// Without one, registering the face waits for the font system's start (StartFontSystemEarly),
// the longest step of the start-up, so that and the card's drawing are done on a thread while
// this window is made and shown. Should the settings ask for another look, the intro draws its
// card anew.
void TForm1::StartOwnFontInstall()
{
    ownFontStart_ = std::async(std::launch::async, [tempDir = tempDir_] {
        OwnFontStart start;
        start.Look = DefaultIntroCardLook();
        // The card's logo first, while the font system is still starting on a thread of its own.
        start.Logo = LoadPngResourceQuietly(QStringLiteral("Logo"));
        start.Card = BuiltIntroCard();
        if (!start.Card.isNull()) {
            start.FontInstalled = false;
            return start;
        }
        InstallOwnFont(tempDir, &start.FontMissing);
        start.Card = DrawIntroCard(start.Look, QSize(DesignClientW, DesignClientH));
        return start;
    });
}

void TForm1::TakeOwnFontStart()
{
    if (!ownFontStart_.valid())
        return;
    OwnFontStart start = ownFontStart_.get();
    ownFontPending_ = !start.FontInstalled;
    if (start.FontInstalled) {
        // Each thread keeps the font engines it has made; registering the face cleared only the
        // helper's. A face of that name looked up here before it was there (by an earlier window
        // of this process, between its face's removal and now) would stay the stand-in, so this
        // thread's engines are dropped too, as a registration here would have done.
        QFont::cleanup();
        if (start.FontMissing)
            ReportResourceProblem(QString::fromLatin1(OwnFontResource), OwnFontMissingText());
    }
    preparedCardLook_ = start.Look;
    preparedCard_ = std::move(start.Card);
    preparedLogo_ = std::move(start.Logo);
}

void TForm1::FinishOwnFontInstall()
{
    TakeOwnFontStart();
    if (!ownFontPending_)
        return;
    ownFontPending_ = false;
    bool missing = false;
    InstallOwnFont(tempDir_, &missing);
    if (missing)
        ReportResourceProblem(QString::fromLatin1(OwnFontResource), OwnFontMissingText());
}

QImage TForm1::TakePreparedIntroCard(const IntroCardLook &look, QSize size)
{
    TakeOwnFontStart();
    QImage card = std::move(preparedCard_);
    preparedCard_ = QImage();
    if (look == preparedCardLook_ && card.size() == size)
        return card;
    return QImage();
}

void TForm1::SetMediaPlayer(std::unique_ptr<TMediaPlayer> player)
{
    mediaPlayer_ = std::move(player);
}

// However the program ends (a quit without closing the window included), the temporary font
// and tune do not stay behind.
TForm1::~TForm1()
{
    StopClubStartup(); // it uses the shared client and posts to this window
    LeaveNothingBehindAtExit();
    MediaPlayer1().Close();
}

TZuMQuizButton *TForm1::CreateButton(const QString &name)
{
    auto *button = new TZuMQuizButton(this);
    button->setObjectName(name);
    button->hide();
    return button;
}

ImageControl *TForm1::CreateImage(const QString &name)
{
    auto *image = new ImageControl(this, name);
    image->hide();
    return image;
}

TGifAnimator *TForm1::CreateAnimation(const QString &name)
{
    auto *animation = new TGifAnimator(this, name);
    animation->hide();
    return animation;
}

void TForm1::SetClientSize(int w, int h)
{
    setFixedSize(w, h);
}

void TForm1::SetWindowColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true);
}

void TForm1::FormCreate()
{
    // The menu and the game screen lie on top of one another; the menu's controls are
    // created first so the game's come out on top.
    Image1 = CreateImage(QStringLiteral("Image1"));
    ImageCa = CreateImage(QStringLiteral("ImageCa"));
    Panel1 = CreateButton(QStringLiteral("Panel1"));
    Panel2 = CreateButton(QStringLiteral("Panel2"));
    Panel3 = CreateButton(QStringLiteral("Panel3"));
    Button1 = CreateButton(QStringLiteral("Button1"));
    Button2 = CreateButton(QStringLiteral("Button2"));
    Button3 = CreateButton(QStringLiteral("Button3"));
    Button4 = CreateButton(QStringLiteral("Button4"));
    Button5 = CreateButton(QStringLiteral("Button5"));
    Button6 = CreateButton(QStringLiteral("Button6"));
    Button9 = CreateButton(QStringLiteral("Button9"));
    Button10 = CreateButton(QStringLiteral("Button10"));
    Button11 = CreateButton(QStringLiteral("Button11"));
    RxGIFAnSvLeft = CreateAnimation(QStringLiteral("RxGIFAnSvLeft"));
    RxGIFAnSvRight = CreateAnimation(QStringLiteral("RxGIFAnSvRight"));
    RxGIFAnMan = CreateAnimation(QStringLiteral("RxGIFAnMan"));
    RxGIFAnClock = CreateAnimation(QStringLiteral("RxGIFAnClock"));
    ImOnLineL = CreateImage(QStringLiteral("ImOnLineL"));
    ImageAn = CreateImage(QStringLiteral("ImageAn"));
    ImAc = CreateImage(QStringLiteral("ImAc"));
    ImOnLineR = CreateImage(QStringLiteral("ImOnLineR"));
    ImHp = CreateImage(QStringLiteral("ImHp"));
    ImSt = CreateImage(QStringLiteral("ImSt"));
    ImCh = CreateImage(QStringLiteral("ImCh"));
    ImWT = CreateImage(QStringLiteral("ImWT"));
    PuzzleScreen = new TPuzzleScreen(state_, backgroundPicture_, this);
    for (TZuMQuizButton *panel : {Panel1, Panel2, Panel3})
        panel->setEnabled(false);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto addItem = [this](const QString &name) {
        QAction *action = PopupMenu1->addAction(QString());
        action->setObjectName(name);
        return action;
    };
    GenCount = addItem(QStringLiteral("GenCount"));
    Quit = addItem(QStringLiteral("Quit"));
    ChangeName = addItem(QStringLiteral("ChangeName"));
    PopupMenu1->addSeparator();
    Help = addItem(QStringLiteral("Help"));
    About = addItem(QStringLiteral("About"));
    PopupMenu1->addSeparator();
    N3 = addItem(QStringLiteral("N3"));
    // The menu's pictures, drawn from the game's own icons when it first opens: the start
    // has better things to do.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        if (!GenCount->icon().isNull())
            return;
        const std::pair<QAction *, const char *> pictures[] = {
            {GenCount, "Stat48"}, {Quit, "GNo"},    {ChangeName, "Account48"},
            {Help, "Help48"},     {About, "Logo"}, {N3, "GChat048"}};
        for (const auto &[action, picture] : pictures) {
            QImage icon = LoadPngResource(QString::fromLatin1(picture));
            if (!icon.isNull()) {
                ResizePng(icon, 24, 24);
                action->setIcon(QIcon(QPixmap::fromImage(icon)));
            }
        }
    });

    // 2. The colour theme.
    for (TZuMQuizButton *button : {Button6, Button11, Button9, Button10})
        ApplyCommandTheme(button);
    for (TZuMQuizButton *button : SlotButtons())
        ApplySlotTheme(button);
    for (TZuMQuizButton *panel : {Panel1, Panel2, Panel3})
        ApplyPanelTheme(panel);

    // 3. The folder of the files beside the program, always ending in a separator: the
    // program's own, or the player's data folder when the program is installed.
    if (exeDirOverride_.isEmpty()) {
        const QString programDir = QCoreApplication::applicationDirPath();
        const FilesPlace place = FindFilesPlace(programDir);
        PrepareFilesPlace(place, ShippedPlayersFile(programDir));
        state_.ExeDir = place.Folder;
        state_.SettingsDir = place.SettingsFolder;
        state_.ClubUserFile = place.ClubUserFile;
    } else {
        state_.ExeDir = exeDirOverride_;
        if (!state_.ExeDir.endsWith(QLatin1Char('/')))
            state_.ExeDir += QLatin1Char('/');
        state_.SettingsDir = state_.ExeDir;
        state_.ClubUserFile = ClubUserFilePath(state_.ExeDir);
    }

    // 4. The game's own font: begun with the window (StartOwnFontInstall).
    // 5. The club's client. Its information page (the mobile links and the news) is fetched
    // once the intro is on the screen: see AskTheClubAtStart.
    IdHTTP1 = std::make_unique<HttpClient>();
    InstallWaitCursor();

    // 6, 7. Caption and client area.
    setWindowTitle(state_.Pick(ProductName));
    SetClientSize(DesignClientW, DesignClientH);
    Image1->setGeometry(0, 0, DesignClientW, DesignClientH);

    // 8. Nothing of the menu shows before the first paint.
    state_.FirstPaintPending = true;
    state_.IntroActive = state_.MenuActive = state_.GameActive = false;

    // 9. The context menu; the game's items wait for a game.
    GenCount->setEnabled(false);
    Quit->setEnabled(false);
    ChangeName->setEnabled(false);

    // 10, 11.
    SetWindowColor(Theme::WindowSilver);
    state_.ShuttingDown = false;

    // 12. The 32 letter buttons: the puzzle screen's.

    Timer1.setInterval(IntroInterval);
    connect(&Timer1, &QTimer::timeout, this, [this] {
        if (state_.IntroActive)
            IntroStep();
    });
    Timer1.start();
    Timer2.setInterval(MusicCheckInterval);
    connect(&Timer2, &QTimer::timeout, this, [this] { MusicLoopTick(state_, MediaPlayer1()); });
    Timer2.start();

    // 13. The puzzle lines.
    Memo1 = LoadPuzzleLines();

    state_.RatedStartSaved = state_.RatedGameRunning = false;

    // Fixed border with the system menu and minimise button only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(DesignClientW / 2, DesignClientH / 2));
    }
}

void TForm1::ApplyCaptions()
{
    const GameState &st = state_;
    setWindowTitle(st.Pick(ProductName));
    Button6->setText(Text(TextId::NewPlayer, st));
    Button9->setText(Text(TextId::TopTen, st));
    Button10->setText(Text(TextId::Options, st));
    Button11->setText(Text(TextId::Exit, st));
    Quit->setText(Text(TextId::ExitToMenu, st));
    Help->setText(Text(TextId::Help, st));
    About->setText(Text(TextId::About, st));
    GenCount->setText(Text(TextId::GeneralScore, st));
    ChangeName->setText(Text(TextId::ToChangeAName, st));
    N3->setText(QStringLiteral("Чат"));
}

bool TForm1::CheckPlayersFile()
{
    GameState &st = state_;
    const PlayersFileCheck check = Players().Check();
    const QString quoted = QStringLiteral(" \"") + PlayersFile::FileName() + QStringLiteral("\"!");
    switch (check.Verdict) {
    case PlayersFileVerdict::Missing:
        MessageBoxes().Error(this, Text(TextId::CanntFindTheFile, st) + quoted);
        return false;
    case PlayersFileVerdict::Incorrect:
        MessageBoxes().Error(this, Text(TextId::TheIncorrectFile, st) + quoted);
        return false;
    case PlayersFileVerdict::Valid:
        break;
    }
    st.DistributionCode = QString::fromLatin1(check.DistributionCode);
    st.PlayersFileReadOnly = check.ReadOnly;
    if (check.ReadOnly)
        MessageBoxes().Error(this, Text(TextId::TheFile, st) + PlayersFile::FileName()
                                       + Text(TextId::HasIncorrectAttributesTheWorkOfTheProgramWillBeIncorrect, st));
    return true;
}

void TForm1::FirstPaint()
{
    GameState &st = state_;
    st.LangIndex = 1;
    // The settings. The club's stored records address counts as soon as its line was read;
    // the rest of the club's addresses follow only when the file was read through.
    const SettingsStep settingsReached = LoadSettings(st.SettingsDir, st);
    // The dialogs are made once the intro is on the screen, unless the font question comes first.
    // Fonts are used from the question on, or from the intro's card: the own face is installed by
    // then (FinishOwnFontInstall). Qt's own texts (its dialogs' buttons) are Russian before the
    // first dialog; installing them tells every control, so without a question that waits until
    // the intro is on the screen.
    const bool fontQuestionAsked = !st.DontAskFont;
    if (fontQuestionAsked) {
        SetQtLanguage(st.LangIndex);
        FinishOwnFontInstall();
        CreateDialogs();
        FormFont->exec();
    }
    st.IntroActive = true;
    ApplyFontNames(st);
    // The intro is drawn with fonts of its own, so it goes on the screen first; the fonts of the
    // menu's buttons, hidden under it, follow.
    PrepareIntro();
    FinishOwnFontInstall(); // when the intro showed the build's card, the face comes now
    if (!fontQuestionAsked)
        SetQtLanguage(st.LangIndex);
    LayoutFonts();
    // Copies of the saves that a writer killed half-way left behind are ours to clear; nothing
    // read so far is a copy.
    for (const QString &path : {Players().Path(), SettingsFilePath(st.SettingsDir), st.ClubUserFile})
        RemoveStaleCopies(path);
    CreateDialogs();
    if (!CheckPlayersFile()) {
        // Without a valid players file there is nothing to play: leave, writing only the
        // answers of a font question asked just now, and taking the temporary files along.
        startupFailed_ = true;
        st.IntroActive = false;
        if (fontQuestionAsked)
            SaveSettingsOrSay();
        LeaveNothingBehindAtExit();
        closed_ = true;
        close(); // the program ends with the window and tells its caller it failed (StartupFailed)
        return;
    }
    if (const QScreen *screen = this->screen())
        FormOptions->PrepareOptions(screen->geometry().width(), screen->geometry().height());
    ApplyCaptions();
    FormOptions->ApplyCaptions();
    FormPassword->Edit1->setText(Text(TextId::Incognito, st));
    st.ClubState = ClubLocal;
    // The news, the start report and the club sign-in come as the club answers; the intro
    // and the music do not wait for it.
    AskTheClubAtStart(settingsReached);
    // The tune and the sound device (the mixer library with its many companions, the longest
    // step of the start) come with the next turn of the event loop: the intro is on the screen
    // and turning by then, and a quit asked at once goes first.
    musicPending_ = true;
    QTimer::singleShot(0, this, &TForm1::StartMusic);
}

void TForm1::StartMusic()
{
    if (!musicPending_ || closed_)
        return;
    musicPending_ = false;
    PrepareMusic(MediaPlayer1(), tempDir_);
    if (state_.MusicOn)
        SetMusicPlaying(true, MediaPlayer1());
}

void TForm1::AskTheClubAtStart(SettingsStep settingsReached)
{
    // The club may be slow or silent: it is asked on a thread of its own, so the intro goes on
    // turning, a key still ends it and the window closes at once. What it answers is taken on
    // the window's thread, step by step; the club's own commands wait for the end
    // (WaitForClubStartup). Not at all when there is no players file to play with.
    GameState &st = state_;
    // A stored records address is taken once its own line passed, even when a later line of
    // the file fails; the information page may move the scripts only for a file read through.
    const bool pathStored = settingsReached > SettingsStep::ServerPath;
    const bool settingsComplete = settingsReached == SettingsStep::Complete;
    ResetServerConfig(Config);
    if (pathStored)
        UseStoredServerPath(Config, st.ServerPathCode);
    TClubStartupInput input;
    input.InfoPageAddress = InfoPageAddress();
    input.SettingsComplete = settingsComplete;
    input.StoredPathCode = pathStored ? st.ServerPathCode : QByteArray();
    input.StoredStatCode = settingsComplete ? st.StatPathCode : QByteArray();
    input.ReportStart = ReportsStarts(st.DistributionCode);
    input.StartCounted = st.StartCounted;
    input.UserFilePath = st.ClubUserFile;

    TClubStartupSteps steps;
    steps.PageRead = [this](const InfoPageNews &news, const ServerConfig &config) {
        QMetaObject::invokeMethod(this, [this, news, config] { TakeClubPage(news, config); }, Qt::QueuedConnection);
    };
    steps.StartReported = [this](bool counted) {
        QMetaObject::invokeMethod(this, [this, counted] { TakeStartReport(counted); }, Qt::QueuedConnection);
    };
    steps.SignedIn = [this](bool signedIn, bool saved, const TZuMUser &user) {
        QMetaObject::invokeMethod(this, [this, signedIn, saved, user] { TakeStartSignIn(signedIn, saved, user); },
                                  Qt::QueuedConnection);
    };
    clubStartupRunning_ = true;
    clubStartupCancel_ = false;
    clubStartup_ = std::thread([this, input, steps] {
        RequestCancelScope cancel(clubStartupCancel_);
        RunClubStartup(*IdHTTP1, input, steps);
        QMetaObject::invokeMethod(this, [this] { clubStartupRunning_ = false; }, Qt::QueuedConnection);
    });
}

void TForm1::TakeClubPage(const InfoPageNews &news, const ServerConfig &config)
{
    GameState &st = state_;
    news_ = news;
    st.MobileStoreLink = news.MobileStoreLink;
    st.ApkLink = news.ApkLink;
    Config = config;
    st.ServerPathCode = Config.ServerPathCode;
    st.StatPathCode = Config.StatPathCode;
    if (st.MenuActive)
        ImOnLineR->setVisible(!st.MobileStoreLink.isEmpty());
    newsPending_ = news.NewsShow;
    ShowPendingNews();
}

void TForm1::ShowPendingNews()
{
    // Not over a game nor over another dialog: then it waits for the menu.
    if (!newsPending_ || closed_ || state_.GameActive || QApplication::activeModalWidget())
        return;
    newsPending_ = false;
    ShowNotice(this, news_.NewsMessage, news_.NewsLinkCaption, news_.NewsLinkAddress);
}

void TForm1::TakeStartReport(bool counted)
{
    if (closed_)
        return;
    state_.StartCounted = counted;
    SaveSettingsOrSay();
}

void TForm1::TakeStartSignIn(bool signedIn, bool userFileSaved, const TZuMUser &user)
{
    GameState &st = state_;
    if (closed_)
        return;
    Club().TakeStartSignIn(signedIn, userFileSaved, user);
    // On the menu the member's icon and line show at once; elsewhere the next menu shows them.
    if (signedIn && st.MenuActive && !QApplication::activeModalWidget()) {
        ShowAccountIcon(st.ClubState);
        ShowClubMemberLine();
    }
}

bool TForm1::WaitForClubStartup()
{
    if (!clubStartupRunning_)
        return true;
    RequestBusyScope busy;
    if (WaitKeepingWindowsAlive([this] { return !clubStartupRunning_; }))
        return true;
    StopClubStartup(); // given up: the club command goes on with what has come so far
    return false;
}

void TForm1::StopClubStartup()
{
    clubStartupCancel_ = true;
    if (clubStartup_.joinable())
        clubStartup_.join(); // each transfer looks at the cancel every few milliseconds
    clubStartupRunning_ = false;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (closed_) {
        event->accept();
        return;
    }
    GameState &st = state_;
    if (!st.IntroActive && !st.MenuActive && st.GameActive) {
        const QString question = Text(TextId::YouWantToLeaveFromGame, st) + QLatin1Char(' ')
                               + Text(TextId::AllDatasForWantOfItWillBeLost, st);
        if (!MessageBoxes().Confirm(this, question)) {
            event->ignore();
            return;
        }
    }
    CloseSequence();
    event->accept();
    if (ProgramEnds)
        ProgramEnds();
}

void TForm1::CloseSequence()
{
    GameState &st = state_;
    closed_ = true;
    // The window is gone: no intro tick nor music check is drawn or run between now and the end.
    Timer1.stop();
    Timer2.stop();
    // The club's start-up is told to give up, not waited for: it writes no file, what it still
    // posts here finds the window closed, and the window's end waits for it. Early on it may
    // still be loading the network libraries, which no cancel cuts short, and the program
    // ends right after this without it.
    clubStartupCancel_ = true;
    SaveSettingsOrSay();
    TakeOwnFontStart(); // a face never installed is not installed now only to go
    RemoveOwnFont(tempDir_);
    for (TGifAnimator *animation : MenuAnimations())
        animation->ClearAnimation();
    st.ShuttingDown = true;
    backgroundPicture_ = QImage();
    // The program ends with this window: the tune is silenced and the files go, but the sound
    // device is left to the end of the process rather than closed, which would wait out its
    // thread's period.
    LeaveNothingBehindAtExit();
}

void TForm1::LeaveNothingBehindAtExit()
{
    TakeOwnFontStart();
    RemoveOwnFont(tempDir_);
    SetMusicPlaying(false, MediaPlayer1());
    RemoveMusicFile(tempDir_);
}

void TForm1::EndAtTermination()
{
    if (!closed_)
        CloseSequence();
    QCoreApplication::exit(0);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWidgetType()) {
        QWidget *widget = static_cast<QWidget *>(watched);
        if (widget->window() != this)
            return false; // a dialog's own keys stay its own
        auto *key = static_cast<QKeyEvent *>(event);
        // A control that is not on the screen never takes a key: a menu button that kept the
        // focus under the game screen would otherwise start a new game over the running one.
        const bool hiddenTarget = !widget->isVisible();
        if (event->type() == QEvent::KeyRelease) {
            if (state_.IntroActive && !key->isAutoRepeat()) {
                EndIntro();
                return true;
            }
            return state_.GameActive || hiddenTarget;
        }
        if (key->key() == Qt::Key_F1) {
            HelpKey();
            return true;
        }
        // During a game the keys only type letters and Backspace; Space, Return and the rest
        // press nothing.
        return FormKeyPress(key) || state_.GameActive || hiddenTarget;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::ConnectCommands()
{
    const auto slotButtons = SlotButtons();
    for (int k = 1; k <= SlotCount; ++k)
        connect(slotButtons[k - 1], &QPushButton::clicked, this, [this, k] { ChooseSlot(k); });
    connect(Button6, &QPushButton::clicked, this, [this] { ChooseSlot(NewPlayerSlot); });
    connect(PuzzleScreen, &TPuzzleScreen::NextPuzzleAsked, this, [this] { StartPuzzle(false); });
    connect(PuzzleScreen, &TPuzzleScreen::ExitAsked, this, &TForm1::FinishGame);
    connect(Button11, &QPushButton::clicked, this, [this] {
        PlaySoundResource(QString::fromLatin1(SoundClick), state_.SoundOn);
        close();
    });
    connect(Quit, &QAction::triggered, this, &TForm1::QuitClick);
    connect(ChangeName, &QAction::triggered, this, &TForm1::ChangePlayerName);
    connect(GenCount, &QAction::triggered, this, &TForm1::GenCountClick);
    connect(Help, &QAction::triggered, this, &TForm1::HelpClick);
    connect(About, &QAction::triggered, this, &TForm1::AboutClick);
    connect(N3, &QAction::triggered, this, &TForm1::OpenChat); // no click sound from the menu
    connect(Button9, &QPushButton::clicked, this, &TForm1::Button9Click);
    connect(Button10, &QPushButton::clicked, this, &TForm1::Button10Click);
    connect(Image1, &ImageControl::Clicked, this, &TForm1::EndIntro);
    connect(ImOnLineL, &ImageControl::Clicked, this, &TForm1::ImOnLineLClick);
    connect(ImOnLineR, &ImageControl::Clicked, this, &TForm1::ImOnLineRClick);
    connect(ImageAn, &ImageControl::Clicked, this, &TForm1::ImageAnClick);
    connect(ImHp, &ImageControl::Clicked, this, &TForm1::ImHpClick);
    connect(ImSt, &ImageControl::Clicked, this, &TForm1::ImStClick);
    connect(ImAc, &ImageControl::Clicked, this, &TForm1::ImAcClick);
    connect(ImCh, &ImageControl::Clicked, this, [this] {
        PlaySoundResource(QString::fromLatin1(SoundClick), state_.SoundOn);
        OpenChat();
    });
    connect(ImWT, &ImageControl::Clicked, this, &TForm1::ImWTClick);
}

void TForm1::paintEvent(QPaintEvent *)
{
    FormPaint();
}

void TForm1::FormPaint()
{
    if (state_.FirstPaintPending) {
        // The start-up work waits until the window is on screen; it may ask questions, so it
        // runs just after this paint rather than inside it.
        state_.FirstPaintPending = false;
        QTimer::singleShot(0, this, &TForm1::FirstPaint);
        return;
    }
    if ((state_.MenuActive || state_.GameActive) && !state_.ShuttingDown && !backgroundPicture_.isNull()) {
        QPainter painter(this);
        painter.drawImage(0, 0, backgroundPicture_);
    }
}

void TForm1::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->popup(event->globalPos());
}

void TForm1::BuildMenu()
{
    const GameState &s = state_;
    SetClientSize(s.ClientW, s.ClientH);
    if (QScreen *screen = this->screen()) {
        const QRect area = screen->geometry();
        move(Round(Extended(area.width() - frameGeometry().width()) / 2),
             Round(Extended(area.height() - frameGeometry().height()) / 2));
    }
    GenCount->setEnabled(false);
    Quit->setEnabled(false);
    ChangeName->setEnabled(false);
    Image1->hide();
    SetWindowColor(Theme::MenuWindow);

    ImageCa->show();
    const int e = s.Scale < 1.29 ? 0 : s.Scale < 1.69 ? 15 : 30;
    const int h = 30 + e;
    auto place = [&](TZuMQuizButton *button, int left, int top, int width) {
        button->setGeometry(Round(Extended(left) * s.ScaleX), Round(Extended(top) * s.ScaleY), width, h);
        button->show();
    };
    const int slotTops[5] = {180, 216, 252, 288, 324};
    const auto slotButtons = SlotButtons();
    for (int i = 0; i < 5; ++i)
        place(slotButtons[i], 175, slotTops[i], s.EvenWidth(410));
    place(Button6, 275, 380, s.EvenWidth(210));
    place(Panel1, 175, 140, s.EvenWidth(220));
    place(Panel2, 395, 140, s.EvenWidth(70));
    {
        const int left = Round(Extended(465) * s.ScaleX);
        int width = Button1->x() + Button1->width() - left;
        if (width % 2 != 0)
            ++width;
        place(Panel3, 465, 140, width);
    }
    place(Button9, 25, 200, s.EvenWidth(124));
    place(Button10, 610, 200, s.EvenWidth(124));
    place(Button11, 318, 435, s.EvenWidth(124));

    Panel1->setText(Text(TextId::TheMembersOfClub, s));
    Panel2->setText(Text(TextId::Games, s));
    Panel3->setText(Text(TextId::Score, s));

    const int captionTop = s.ScaledTop(10, 100) + (s.Scale == 1.0 ? 12 : 0);
    ImageCa->setGeometry(s.ScaledLeft(180, 400), captionTop, s.Scaled(400), s.Scaled(100));
    DrawPngResource(QStringLiteral("Caption"), *ImageCa, true, QRect(), backgroundPicture_);

    struct Animation {
        TGifAnimator *control;
        int left, top, w, h;
        const char *gif;
    };
    const Animation animations[] = {
        {RxGIFAnSvLeft, 18, 65, 139, 108, "GSv"},
        {RxGIFAnSvRight, 603, 65, 139, 108, "GSv"},
        {RxGIFAnMan, 12, 240, 150, 250, "GLeft"},
        {RxGIFAnClock, 598, 240, 150, 250, "GRight"},
    };
    for (const Animation &a : animations) {
        a.control->setGeometry(s.FixedLeft(a.left, a.w), s.FixedTop(a.top, a.h), a.w, a.h);
        if (a.control->Load(QString::fromLatin1(a.gif))) {
            a.control->show();
            a.control->Start();
        }
    }

    struct Icon {
        ImageControl *control;
        int x, y;
        const char *picture;
        QString hint;
    };
    const int cw = s.ClientW;
    const Icon icons[] = {
        {ImOnLineL, 5, 5, "AdvR", FixedText(FixedTextId::MoreGamesHint)},
        {ImageAn, 58, 5, "Android", ApkDownloadHint()},
        {ImOnLineR, 164, 5, "AdvEr", MobileStoreHint()},
        {ImHp, cw - 212, 5, "Help48", Text(TextId::Help, s)},
        {ImSt, cw - 159, 8, "Stat48", Text(TextId::Statistics, s)},
        {ImCh, cw - 106, 8, "GChat048", FixedText(FixedTextId::ChatHint)},
        {ImWT, cw - 53, 5, "Earth48", FixedText(FixedTextId::WorldTopHint)},
    };
    for (const Icon &icon : icons) {
        icon.control->setGeometry(icon.x, icon.y, MenuIconSize, MenuIconSize);
        DrawPngResource(QString::fromLatin1(icon.picture), *icon.control, true, QRect(), backgroundPicture_);
        icon.control->setToolTip(icon.hint);
        const bool shown = icon.control != ImOnLineR || !s.MobileStoreLink.isEmpty();
        icon.control->setVisible(shown);
    }

    ImAc->setGeometry(111, 5, MenuIconSize, MenuIconSize);
    ShowAccountIcon(s.ClubState);
    Button6->setText(Text(TextId::NewPlayer, s));
    LayoutFonts();

    // The five slots as the players file has them now.
    SlotLines.clear();
    Players().Read(SlotLines);
    const QFont listFont = CellHeightFont(s.ListFont, 11, false, true);
    for (int i = 0; i < SlotCount; ++i) {
        const QByteArray line = i < SlotLines.size() ? SlotLines[i] : TakenSlotLine();
        slotButtons[i]->setText(SlotLabel(line, listFont));
        ApplySlotTheme(slotButtons[i]);
    }
    // 12. While signed in, the fifth line is the club member's, when the club tells his progress.
    ShowClubMemberLine();
    update();
    QTimer::singleShot(0, this, &TForm1::ShowPendingNews); // news that came during a game or a dialog
}

QString TForm1::SlotLabel(const QByteArray &slotLine, const QFont &listFont)
{
    constexpr int MaxLabelWidth = 360; // pixels of the list font
    const QByteArray padded = slotLine.leftJustified(SlotWidth, ' ');
    QByteArray label = padded.mid(0, 20) + "    " + padded.mid(30, 3) + "    " + padded.mid(21, 8);
    const QFontMetrics metrics(listFont);
    int p = 20;
    bool cutText = false;
    while (metrics.horizontalAdvance(FromAnsi(label)) > MaxLabelWidth && p >= 5) {
        const char removed = label[p - 1];
        cutText = cutText || (removed != ' ' && removed != '#');
        label.remove(p - 1, 1);
        --p;
    }
    // The three characters before position p (counted from 1) show that the name was cut.
    if (cutText && p >= 4)
        label.replace(p - 4, 3, "...");
    return FromAnsi(label);
}

void TForm1::ShowAccountIcon(int clubState)
{
    const int st = clubState >= 1 && clubState <= 3 ? clubState : 1;
    DrawPngResource(QStringLiteral("Account48"), *ImAc, true, QRect(), backgroundPicture_);
    static const char *const lamps[3] = {"LampR24", "LampY24", "LampG24"};
    DrawPngResource(QString::fromLatin1(lamps[st - 1]), *ImAc, false, QRect(24, 0, 24, 24), backgroundPicture_);
    const TextId hints[3] = {TextId::YouAreNotLoggedInToYourAccount, TextId::YouAreLoggedInToYourAccount,
                             TextId::ThereIsAGameOnTheRating};
    ImAc->setToolTip(Text(hints[st - 1], state_));
    ImAc->show();
}

void TForm1::LayoutFonts()
{
    const GameState &s = state_;
    const double f = s.WindowSizeMode == 1 ? 1.0 : 0.9;
    const int extra = s.NoOwnFont ? 0 : s.Scaled(4);
    const QFont game = CellHeightFont(s.GameFont, Round(Extended(18) * s.Scale * f + extra), true);
    for (TZuMQuizButton *button : {Button6, PuzzleScreen->Button8, Button9, Button10, Button11, Panel1, Panel2, Panel3})
        button->setFont(game);
    PuzzleScreen->ButtonN->setFont(CellHeightFont(s.GameFont, Round(Extended(18) * s.Scale * f), true));
    const bool small = s.WindowSizeMode == 1;
    const QFont list = small ? CellHeightFont(s.ListFont, 11, false, true)
                             : CellHeightFont(QStringLiteral("Courier New"), Round(Extended(16) * s.Scale), true, true);
    for (TZuMQuizButton *button : SlotButtons())
        button->setFont(list);
    // The dialogs that keep their fonts between showings follow the face at once; the others
    // take it each time they are shown.
    if (FormPassword)
        FormPassword->ApplyFonts(s.GameFont);
    if (FormOptions)
        FormOptions->ApplyFonts(s.GameFont);
}

void TForm1::HideMenu()
{
    ImageCa->hide();
    for (TGifAnimator *animation : MenuAnimations()) {
        animation->Stop();
        animation->hide();
    }
    for (TZuMQuizButton *button : {Button1, Button2, Button3, Button4, Button5, Button6, Button9, Button10, Button11,
                                   Panel1, Panel2, Panel3})
        button->hide();
    for (ImageControl *icon : MenuIcons())
        icon->hide();
}

} // namespace vexil
