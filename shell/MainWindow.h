#pragma once

#include <QImage>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <array>

#include "shell/GameState.h"

class QAction;
class QMenu;

namespace vexil {

class ImageControl;
class TGifAnimator;
class TZuMQuizButton;

inline constexpr int LetterCount = 32;
inline constexpr int IntroInterval = 20;      // milliseconds, Timer1 on the intro
inline constexpr int AfterGameInterval = 55;  // milliseconds, Timer1 once a game has ended
inline constexpr int MusicCheckInterval = 1000; // milliseconds, Timer2

// The main window: the intro, the menu and the game screen take turns on it.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(GameState &state, QWidget *parent = nullptr);
    ~TForm1() override;

    GameState &State() { return state_; }
    const QImage &BackgroundPicture() const { return backgroundPicture_; }
    int HelpContext() const { return helpContext_; }

    // Menu screen.
    void BuildMenu();
    void HideMenu();
    void LayoutFonts();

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
    // Game screen.
    ImageControl *ImageRamka = nullptr, *ImageWord = nullptr, *ImGeld = nullptr, *ImTick = nullptr,
                 *ImageBase = nullptr;
    TZuMQuizButton *Button8 = nullptr, *ButtonN = nullptr;
    std::array<TZuMQuizButton *, LetterCount + 1> BLetters{}; // 1 .. 32
    // Always there.
    QMenu *PopupMenu1 = nullptr;
    QAction *GenCount = nullptr, *Quit = nullptr, *ChangeName = nullptr, *Help = nullptr, *About = nullptr,
            *N3 = nullptr;
    QTimer Timer1, Timer2;
    QStringList Memo1; // the puzzle lines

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

private:
    void FormCreate();
    void FormPaint();
    void FirstPaint();
    void SetClientSize(int w, int h);
    void SetWindowColor(const QColor &color);
    TZuMQuizButton *CreateButton(const QString &name);
    ImageControl *CreateImage(const QString &name);
    TGifAnimator *CreateAnimation(const QString &name);
    void ApplyCaptions();

    GameState &state_;
    QImage backgroundPicture_;
    int helpContext_ = 1;
};

} // namespace vexil
