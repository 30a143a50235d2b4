#include "shell/MainWindow.h"

#include "media/Fonts.h"
#include "media/GifAnimator.h"
#include "media/ImageControl.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "shell/Rounding.h"
#include "shell/Theme.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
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

// Texts of the window until the text table takes them over: English, Russian.
constexpr const char *TextNewPlayer[2] = {"New Player", "Новый Игрок"};
constexpr const char *TextOptions[2] = {"Options", "Опции"};
constexpr const char *TextTopTen[2] = {"Top Ten", "Чемпионы"};
constexpr const char *TextExit[2] = {"Exit", "Выход"};
constexpr const char *TextMembers[2] = {"The members of club", "Члены клуба"};
constexpr const char *TextGames[2] = {"Games", "Коны"};
constexpr const char *TextScore[2] = {"Score", "Счет"};
constexpr const char *TextGeneralScore[2] = {"General score", "Общий счёт"};
constexpr const char *TextExitToMenu[2] = {"Exit to menu", "Выход в меню"};
constexpr const char *TextChangeName[2] = {"To change a name", "Изменить имя"};
constexpr const char *TextHelp[2] = {"Help", "Помощь"};
constexpr const char *TextAbout[2] = {"About", "О Программе"};

constexpr int MenuIconSize = 48;

} // namespace

TForm1::TForm1(GameState &state, QWidget *parent)
    : QWidget(parent)
    , state_(state)
{
    setObjectName(QStringLiteral("Form1"));
    FormCreate();
}

TForm1::~TForm1() = default;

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
    ImageRamka = CreateImage(QStringLiteral("ImageRamka"));
    ImageWord = CreateImage(QStringLiteral("ImageWord"));
    ImGeld = CreateImage(QStringLiteral("ImGeld"));
    ImTick = CreateImage(QStringLiteral("ImTick"));
    ImageBase = CreateImage(QStringLiteral("ImageBase"));
    Button8 = CreateButton(QStringLiteral("Button8"));
    ButtonN = CreateButton(QStringLiteral("ButtonN"));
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

    // 2. The colour theme.
    for (TZuMQuizButton *button : {Button6, Button11, Button9, Button10, Button8, ButtonN})
        ApplyCommandTheme(button);
    for (TZuMQuizButton *button : SlotButtons())
        ApplySlotTheme(button);
    for (TZuMQuizButton *panel : {Panel1, Panel2, Panel3})
        ApplyPanelTheme(panel);

    // 3. The folder of the program, always ending in a separator.
    state_.ExeDir = QCoreApplication::applicationDirPath();
    if (!state_.ExeDir.endsWith(QLatin1Char('/')))
        state_.ExeDir += QLatin1Char('/');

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

    // 12. The 32 letter buttons.
    for (int i = 1; i <= LetterCount; ++i) {
        TZuMQuizButton *letter = CreateButton(QStringLiteral("BLetter%1").arg(i, 2, 10, QLatin1Char('0')));
        letter->setCursor(Qt::PointingHandCursor);
        letter->SetLightRect(true);
        BLetters[i] = letter;
    }

    Timer1.setInterval(IntroInterval);
    Timer1.start();
    Timer2.setInterval(MusicCheckInterval);
    Timer2.start();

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
    setWindowTitle(state_.Pick(ProductName));
    Button6->setText(state_.Pick(TextNewPlayer));
    Button9->setText(state_.Pick(TextTopTen));
    Button10->setText(state_.Pick(TextOptions));
    Button11->setText(state_.Pick(TextExit));
    Button8->setText(state_.Pick(TextExit));
    GenCount->setText(state_.Pick(TextGeneralScore));
    Quit->setText(state_.Pick(TextExitToMenu));
    ChangeName->setText(state_.Pick(TextChangeName));
    Help->setText(state_.Pick(TextHelp));
    About->setText(state_.Pick(TextAbout));
    N3->setText(QStringLiteral("Чат"));
}

void TForm1::FirstPaint()
{
    state_.LangIndex = 1;
    state_.ClubState = ClubLocal;
    ApplyCaptions();
    static_cast<WindowGeometry &>(state_) = ModeGeometry(1);
    backgroundPicture_ = ScaleBackground(state_.ClientW, state_.ClientH);
    BuildMenu();
    state_.MenuActive = true;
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

    Panel1->setText(s.Pick(TextMembers));
    Panel2->setText(s.Pick(TextGames));
    Panel3->setText(s.Pick(TextScore));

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
    const QString product = QString::fromUtf8(ProductName[0]);
    const Icon icons[] = {
        {ImOnLineL, 5, 5, "AdvR", QStringLiteral("Больше игр!")},
        {ImageAn, 58, 5, "Android", QStringLiteral("Скачать ") + product + QStringLiteral(".apk")},
        {ImAc, 111, 5, "Account48", QString()},
        {ImOnLineR, 164, 5, "AdvEr", QLatin1Char('"') + product + QStringLiteral("\" на Google Play")},
        {ImHp, cw - 212, 5, "Help48", s.Pick(TextHelp)},
        {ImSt, cw - 159, 8, "Stat48", QString()},
        {ImCh, cw - 106, 8, "GChat048", QStringLiteral("ZuM-Чат")},
        {ImWT, cw - 53, 5, "Earth48", QString()},
    };
    for (const Icon &icon : icons) {
        icon.control->setGeometry(icon.x, icon.y, MenuIconSize, MenuIconSize);
        DrawPngResource(QString::fromLatin1(icon.picture), *icon.control, true, QRect(), backgroundPicture_);
        icon.control->setToolTip(icon.hint);
        const bool shown = icon.control != ImOnLineR || !s.MobileStoreLink.isEmpty();
        icon.control->setVisible(shown);
    }

    Button6->setText(s.Pick(TextNewPlayer));
    LayoutFonts();
    update();
}

void TForm1::LayoutFonts()
{
    const GameState &s = state_;
    const double f = s.WindowSizeMode == 1 ? 1.0 : 0.9;
    const int extra = s.NoOwnFont ? 0 : s.Scaled(4);
    const QFont game = CellHeightFont(s.GameFont, Round(Extended(18) * s.Scale * f + extra), true);
    for (TZuMQuizButton *button : {Button6, Button8, Button9, Button10, Button11, Panel1, Panel2, Panel3})
        button->setFont(game);
    ButtonN->setFont(CellHeightFont(s.GameFont, Round(Extended(18) * s.Scale * f), true));
    const bool small = s.WindowSizeMode == 1;
    const QFont list = small ? CellHeightFont(s.ListFont, 11, false, true)
                             : CellHeightFont(QStringLiteral("Courier New"), Round(Extended(16) * s.Scale), true, true);
    for (TZuMQuizButton *button : SlotButtons())
        button->setFont(list);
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
