// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "core/GameState.h"
#include "online/AccountPage.h"
#include "online/ClubRecords.h"
#include "online/ClubSession.h"
#include "online/InfoPage.h"
#include "online/ServerConfig.h"
#include "players/PlayersFile.h"
#include "play/WordEntry.h"
#include "players/SettingsFile.h"
#include "shell/IntroCard.h"

class QAction;
class QKeyEvent;
class QMenu;

namespace vexil {

class ImageControl;
class HttpClient;
class TFAcc1;
class TFormAbout;
class TFormAdv;
class TFormCount;
class TFormEndGame;
class TFormFont;
class TFormOptions;
class TFormPassword;
class TFormTopTen;
class TGifAnimator;
class TMediaPlayer;
class TPuzzleScreen;
class TZuMQuizButton;

inline constexpr int IntroInterval = 20;      // milliseconds, Timer1 on the intro
inline constexpr int AfterGameInterval = 55;  // milliseconds, Timer1 once a game has ended
inline constexpr int MusicCheckInterval = 1000; // milliseconds, Timer2

// The download command's save dialog: the name it proposes for a link and its file filter. The
// name is a plain file name, never a folder nor one of the game's own files ("Vexil.apk" then).
QString ProposedDownloadName(const QString &link);
QString DownloadFilter(const QString &link);
// Where the save dialog opens: the player's downloads folder (the home folder without one).
QString DownloadFolder();
// Whether a path names one of the files the game keeps beside itself (players, settings, club
// sign-in, the program), in any case of letters: a download never replaces them.
bool IsGameOwnFile(const QString &path);

// The main window: the intro, the menu and the game screen take turns on it.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    // exeDir: the folder of the files beside the program (the program's own folder when empty);
    // tempDir: where the own font and the tune are written (the system's when empty).
    explicit TForm1(GameState &state, QWidget *parent = nullptr, const QString &exeDir = QString(),
                    const QString &tempDir = QString());
    ~TForm1() override;

    GameState &State() { return state_; }
    const QImage &BackgroundPicture() const { return backgroundPicture_; }
    int HelpContext() const { return helpContext_; }

    // Menu screen.
    void BuildMenu();
    void HideMenu();
    void LayoutFonts();
    void ApplyWindowMode(int mode);
    bool ModeFits(int mode) const;
    // The label of a slot line in the list font, cut to the width the list can show.
    static QString SlotLabel(const QByteArray &slotLine, const QFont &listFont);
    void ChooseSlot(int k);
    void ShowAccountIcon(int clubState);

    // A game: each puzzle on the puzzle screen, the keys while it shows, and leaving it.
    void StartPuzzle(bool first);
    bool FormKeyPress(QKeyEvent *event); // true when the key was taken
    void HideGameScreen();
    void ChangePlayerName();
    void LoadSlot(int slot);

    // End of a game, and leaving one.
    void FinishGame();
    void QuitClick();

    // The club member's session, and his rated game (its club steps are RatedCycle's).
    ClubSession Club();
    void RatedStart();
    void LoadClubProgress();
    void PostRatedProgress(qint32 score);
    void FinishRatedCycle();
    bool ShowClubMemberLine();
    void ExecAccountDialog();
    void ReturnToMenu();
    void OfferWorldTopTen();

    // Intro screen.
    void PrepareIntro();
    void IntroStep();
    void EndIntro();
    int IntroTicks() const { return tickCounter_; }
    QPoint IntroIconPosition(int j) const { return iconPos_[j]; }
    QColor IntroTitleColor(int k) const { return titleColors_[k]; }
    // Where the title's characters stand: x of character k (0-based) on the intro.
    static QList<int> IntroTitleLefts(const QByteArray &title);

    // Start-up and close.
    bool StartupFailed() const { return startupFailed_; }
    // Waits for the own font's installation begun with the window, or installs it when the
    // start showed the card the build drew; every use of a font or of the font's file comes
    // after it.
    void FinishOwnFontInstall();
    // True while the start-up still waits for the club (information page, start report, sign-in).
    bool ClubStartupRunning() const { return clubStartupRunning_; }
    // The club's commands wait for the start-up's answers, the windows alive and Esc giving up
    // (which ends the start-up's asking too); false when given up.
    bool WaitForClubStartup();
    // The last step before the process ends without tearing anything down: the tune is
    // silenced and the temporary font and tune are removed, the sound device left to the
    // system (closing it waits for its thread's next period).
    void LeaveNothingBehindAtExit();
    // The system asks the program to end: the close sequence without its question (a running
    // game is lost, as that question warns), then every event loop ends, dialogs' included.
    void EndAtTermination();
    void SetTempDir(const QString &dir) { tempDir_ = dir; }

    // Dialogs that live as long as the window, made at the first paint (CreateDialogs).
    TFormPassword *FormPassword = nullptr;
    TFormAbout *FormAbout = nullptr;
    TFormOptions *FormOptions = nullptr;
    TFormTopTen *FormTopTen = nullptr;
    TFormEndGame *FormEndGame = nullptr;
    TFormCount *FormCount = nullptr;
    TFormFont *FormFont = nullptr;
    TFormAdv *FormAdv = nullptr;
    // The shared club client and where the club is for this run.
    std::unique_ptr<HttpClient> IdHTTP1;
    ServerConfig Config;
    // The club member and what the club told about him and itself.
    TAccountData Account;

    // Commands of the menu and the context menu.
    void Button9Click();
    void Button10Click();
    void HelpClick();
    void HelpKey(); // F1: the help at the page of what is on the screen
    void AboutClick();
    void GenCountClick();
    void ImOnLineLClick();
    void ImOnLineRClick();
    void ImageAnClick();
    void ImHpClick();
    void ImStClick();
    void ClubUnavailableClick(const QString &what);
    void ImWTClick();
    void ImAcClick();
    void OpenChat();
    void PostRoundCounters();
    bool SaveSettingsOrSay();
    // Seam: how the account dialog is shown (tests answer it in place).
    std::function<void(TFAcc1 &)> ShowAccountDialog;
    // What ends the program once this window has closed (the program sets it; tests watch it).
    // The window may close while a club command waits for its answer, inside that command: the
    // program ends all the same, and the command opens nothing afterwards.
    std::function<void()> ProgramEnds;
    bool IsClosed() const { return closed_; }
    // Seam: the download's save dialog, from the proposed path and the filter to the chosen file.
    std::function<QString(const QString &proposedPath, const QString &filter)> AskDownloadTarget;
    TMediaPlayer &MediaPlayer1() { return *mediaPlayer_; }
    void SetMediaPlayer(std::unique_ptr<TMediaPlayer> player);
    PlayersFile Players() const { return PlayersFile(state_.ExeDir); }
    // The first nine lines of the players file as the menu read them.
    PlayersLines SlotLines;

    // Intro screen.
    ImageControl *Image1 = nullptr;
    // Menu screen.
    ImageControl *ImageCa = nullptr;
    TZuMQuizButton *Panel1 = nullptr, *Panel2 = nullptr, *Panel3 = nullptr;
    TZuMQuizButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr,
                   *Button5 = nullptr, *Button6 = nullptr;
    TZuMQuizButton *Button9 = nullptr, *Button10 = nullptr, *Button11 = nullptr;
    TGifAnimator *RxGIFAnSvLeft = nullptr, *RxGIFAnSvRight = nullptr, *RxGIFAnMan = nullptr,
                 *RxGIFAnClock = nullptr;
    ImageControl *ImOnLineL = nullptr, *ImageAn = nullptr, *ImAc = nullptr, *ImOnLineR = nullptr,
                 *ImHp = nullptr, *ImSt = nullptr, *ImCh = nullptr, *ImWT = nullptr;
    // Game screen, over the menu's controls while a game runs.
    TPuzzleScreen *PuzzleScreen = nullptr;
    // Always there.
    QMenu *PopupMenu1 = nullptr;
    QAction *GenCount = nullptr, *Quit = nullptr, *ChangeName = nullptr, *Help = nullptr, *About = nullptr,
            *N3 = nullptr;
    QTimer Timer1, Timer2;
    QList<QByteArray> Memo1; // the puzzle lines

    std::array<TZuMQuizButton *, 5> SlotButtons() const { return {Button1, Button2, Button3, Button4, Button5}; }
    std::array<TGifAnimator *, 4> MenuAnimations() const
    {
        return {RxGIFAnSvLeft, RxGIFAnSvRight, RxGIFAnMan, RxGIFAnClock};
    }
    std::array<ImageControl *, 8> MenuIcons() const
    {
        return {ImOnLineL, ImageAn, ImAc, ImOnLineR, ImHp, ImSt, ImCh, ImWT};
    }

protected:
    void paintEvent(QPaintEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void CreateDialogs();
    void FormPaint();
    void FirstPaint();
    bool CheckPlayersFile();
    void AskTheClubAtStart(SettingsStep settingsReached);
    // The tune prepared and, with the music on, started: once, after the intro is on the screen
    // (or with the menu, when the intro ends first).
    void StartMusic();
    void TakeClubPage(const InfoPageNews &news, const ServerConfig &config);
    void TakeStartReport(bool counted);
    void TakeStartSignIn(bool signedIn, bool userFileSaved, const TZuMUser &user);
    void ShowPendingNews();
    void StopClubStartup();
    void CloseSequence();
    void ConnectCommands();
    void SetClientSize(int w, int h);
    void SetWindowColor(const QColor &color);
    TZuMQuizButton *CreateButton(const QString &name);
    ImageControl *CreateImage(const QString &name);
    TGifAnimator *CreateAnimation(const QString &name);
    void ApplyCaptions();

    void ShowHelpOrSay(int context);
    void ReportWrite(PlayersFile::WriteResult result);

    GameState &state_;
    QImage backgroundPicture_;
    int helpContext_ = 1;
    std::unique_ptr<TMediaPlayer> mediaPlayer_;
    QString tempDir_;
    InfoPageNews news_;
    bool newsPending_ = false;
    bool musicPending_ = false;
    std::thread clubStartup_;
    std::atomic<bool> clubStartupCancel_{false};
    bool clubStartupRunning_ = false;
    QString exeDirOverride_;
    bool startupFailed_ = false;
    bool closed_ = false;
    // The intro's card and its logo, made on a thread while the window is made and shown, with
    // the own font installed there when the card had to be drawn; taken by TakeOwnFontStart.
    struct OwnFontStart {
        bool FontInstalled = true;
        bool FontMissing = false;
        IntroCardLook Look;
        QImage Card;
        QImage Logo;
    };
    std::future<OwnFontStart> ownFontStart_;
    // The start showed the build's card and left the own font to FinishOwnFontInstall.
    bool ownFontPending_ = false;
    void TakeOwnFontStart();
    IntroCardLook preparedCardLook_;
    QImage preparedCard_;
    QImage preparedLogo_;
    void StartOwnFontInstall();
    QImage TakePreparedIntroCard(const IntroCardLook &look, QSize size);
    // Intro state.
    QByteArray introTitle_;
    std::array<QPoint, 4> iconPos_{};
    std::array<QColor, 9> titleColors_{};
    int tickCounter_ = 0;
};

} // namespace vexil
