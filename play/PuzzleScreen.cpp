// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// The game screen: one puzzle at a time, spelled with the letter buttons or the keyboard,
// checked after every letter.
#include "play/PuzzleScreen.h"

#include "core/AnsiText.h"
#include "core/GameState.h"
#include "core/Rounding.h"
#include "core/TextTable.h"
#include "media/Canvas.h"
#include "media/Fonts.h"
#include "media/ImageControl.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "media/Resources.h"
#include "media/SoundEffects.h"
#include "media/Theme.h"
#include "play/WordKeys.h"

#include <QFontMetrics>
#include <QKeyEvent>

namespace vexil {

namespace {

// Shows one puzzle at a time: a framed picture, the answer row, two score boxes, the letter
// buttons and two command buttons. The constructor creates the controls hidden, Place sizes them
// from the state's client size and scale, and ShowPuzzle then draws the current puzzle, relying on
// those sizes. Button clicks and keys meet in PressLetter, which lets EnterLetter judge the letter
// and redraws from the shared GameState. NextClick asks for the next puzzle or closes a
// checkpoint, and Leave hides the controls again.
int Round(Extended v)
{
    return static_cast<int>(RoundHalfEven(v));
}

// The letter pictures, А ... Я without Ё.
constexpr const char *LetterPictures[LetterCount] = {
    "Bu01a", "Bu02b", "Bu03v", "Bu04g", "Bu05d", "Bu06e", "Bu07g", "Bu08z", "Bu09i", "Bu10i", "Bu11k",
    "Bu12l", "Bu13m", "Bu14n", "Bu15o", "Bu16p", "Bu17r", "Bu18s", "Bu19t", "Bu20u", "Bu21f", "Bu22h",
    "Bu23c", "Bu24c", "Bu25s", "Bu26s", "Bu27t", "Bu28i", "Bu29m", "Bu30e", "Bu31u", "Bu32y"};

} // namespace

TPuzzleScreen::TPuzzleScreen(GameState &state, const QImage &background, QWidget *parent)
    : QWidget(parent)
    , state_(state)
    , background_(background)
{
    setObjectName(QStringLiteral("PuzzleScreen"));
    hide();
    // Hidden explicitly, because Qt would otherwise show the children along with the screen,
    // before they have a place or a picture.
    auto image = [this](const QString &name) {
        auto *control = new ImageControl(this, name);
        control->hide();
        return control;
    };
    auto button = [this](const QString &name) {
        auto *control = new TZuMQuizButton(this);
        control->setObjectName(name);
        control->hide();
        return control;
    };
    ImageRamka = image(QStringLiteral("ImageRamka"));
    ImageWord = image(QStringLiteral("ImageWord"));
    ImGeld = image(QStringLiteral("ImGeld"));
    ImTick = image(QStringLiteral("ImTick"));
    ImageBase = image(QStringLiteral("ImageBase"));
    Button8 = button(QStringLiteral("Button8"));
    ButtonN = button(QStringLiteral("ButtonN"));
    // Between checkpoints only "Дальше" works, at a checkpoint only "Exit": the one that does not
    // work shows a silver caption, so the player sees which to press.
    for (TZuMQuizButton *command : {Button8, ButtonN}) {
        command->SetGrayDis(true);
        ApplyCommandTheme(command);
    }
    // BLetters is used from 1, to match LetterOf and LetterIndex, where 0 means no letter.
    // LetterPictures starts at 0 and is read with the number less one.
    for (int i = 1; i <= LetterCount; ++i) {
        TZuMQuizButton *letter = button(QStringLiteral("BLetter%1").arg(i, 2, 10, QLatin1Char('0')));
        letter->setCursor(Qt::PointingHandCursor);
        letter->SetLightRect(true);
        BLetters[i] = letter;
        // The number is captured by value, so each button keeps its own after the loop has moved
        // on.
        connect(letter, &QPushButton::clicked, this, [this, i] { PressLetter(LetterOf(i)); });
    }
    connect(ButtonN, &QPushButton::clicked, this, &TPuzzleScreen::NextClick);
    connect(Button8, &QPushButton::clicked, this, &TPuzzleScreen::ExitAsked);
}

void TPuzzleScreen::Place()
{
    const GameState &s = state_;
    setGeometry(0, 0, s.ClientW, s.ClientH);
    const int W = s.ClientW;
    // Dividing as Extended keeps the half for Round: W 801 and a 330-wide frame give 235.5, which
    // goes to the even 236, where whole-number division would give 235.
    const int frameLeft = Round(Extended(W - s.Scaled(330)) / 2);
    ImageRamka->setGeometry(frameLeft, s.ScaledTop(20, 237), s.Scaled(330), s.Scaled(237));
    ImageWord->setGeometry(frameLeft, s.ScaledTop(280, 95), s.Scaled(330), s.Scaled(95));
    const int boxTop = s.ScaledTop(100, 50);
    ImGeld->setGeometry(Round(Extended(frameLeft) / 2 - s.Scaled(75)), boxTop, s.Scaled(150), s.Scaled(50));
    ImGeld->show();
    // The frame must already be placed, as its width is read here. With W 800 and a 330-wide frame
    // at 235, the right column runs from 565 to 800; the sum 1365 stays whole, and its half,
    // 682.5, is rounded only once the control's half width is taken off.
    const int rightCentre2 = W + frameLeft + ImageRamka->width(); // twice the right column's centre
    ImTick->setGeometry(Round(Extended(rightCentre2) / 2 - s.Scaled(75)), boxTop, s.Scaled(150), s.Scaled(50));
    ImTick->show();

    int buttonW = s.Scaled(90);
    // An odd width grows by one, 117 to 118 for example, so that the button has a whole pixel
    // count on either side of its middle.
    if (buttonW % 2 != 0)
        ++buttonW;
    const int buttonTop = s.ScaledTop(250, 60);
    Button8->setText(Text(TextId::Exit, s));
    Button8->setGeometry(Round(Extended(frameLeft) / 2 - s.Scaled(45)), buttonTop, buttonW, 60);
    Button8->show();
    ButtonN->setText(FixedText(FixedTextId::NextPuzzleCaption));
    ButtonN->setGeometry(Round(Extended(rightCentre2) / 2 - s.Scaled(45)), buttonTop, buttonW, 60);
    ButtonN->show();

    // DressLetters picks its glyph size by the same bounds, 1.3 and 1.6, so a change here has to
    // be made there too.
    const int bw = s.Scale <= 1.3 ? 32 : s.Scale <= 1.6 ? 48 : 64;
    const int bh = s.Scale <= 1.3 ? 30 : s.Scale <= 1.6 ? 45 : 60;
    const int cw = s.ClientW, ch = s.ClientH;
    for (int k = 1; k <= LetterCount; ++k) {
        TZuMQuizButton *letter = BLetters[k];
        letter->SetColorSB(TColorSB::DRed);
        int left, top;
        if (k <= 16) {
            // Sixteen letters to a row, with the screen's middle between the eighth and the ninth.
            // With cw 800, bw 32 and a gap of 8, k 8 covers 364 to 396 and k 9 starts at 404, half
            // a gap to each side of 400. The lower row repeats this around k 24 and 25.
            left = Round(Extended(cw) / 2 - (9 - k) * bw - (8 - k) * s.Scaled(8) - s.Scaled(4));
            top = ch - 2 * bh - 2 * s.Scaled(20);
        } else {
            left = Round(Extended(cw) / 2 - (25 - k) * bw - (24 - k) * s.Scaled(8) - s.Scaled(4));
            top = ch - bh - s.Scaled(20);
        }
        letter->setGeometry(left, top, bw, bh);
        letter->show();
    }
    show();
}

void TPuzzleScreen::ShowPuzzle()
{
    const GameState &s = state_;
    ButtonN->setText(FixedText(FixedTextId::NextPuzzleCaption));
    Button8->setEnabled(false);
    ButtonN->setEnabled(true);

    ImageBase->setGeometry(s.ScaledLeft(695, 50), s.ScaledTop(10, 50), s.Scaled(50), s.Scaled(50));
    ImageBase->show();
    DrawPngResource(QStringLiteral("Star1"), *ImageBase, true, QRect(), background_);
    ImageBase->setToolTip(FixedText(FixedTextId::BaseStarHint));

    // The frame is drawn first, over the whole control, and the picture is then laid inside its
    // border; the other way round the frame would go over the picture.
    DrawPngResource(QStringLiteral("Ramka1"), *ImageRamka, true, QRect(), background_);
    const QRect inner = RectLTRB(s.Scaled(20), s.Scaled(20), ImageRamka->width() - s.Scaled(20),
                                 ImageRamka->height() - s.Scaled(20));
    const QString picture = QString::fromLatin1(s.CurPicture);
    if (ResourceExists(picture)) {
        DrawPngResource(picture, *ImageRamka, false, inner, background_);
    } else {
        // The frame stays, with a word on why it is empty.
        Canvas canvas(&ImageRamka->Picture());
        canvas.SetFont(CellHeightFont(s.GameFont, s.Scaled(16), true));
        canvas.SetFontColor(QColor(128, 0, 0));
        const QString note = QStringLiteral("Нет картинки «%1»").arg(picture);
        // The height passed is the text's top, so half of the 16-unit cell is taken off the
        // middle.
        CenterText(note, inner.left(), inner.right(), inner.center().y() - s.Scaled(8), canvas);
    }
    ImageRamka->show();
    ImageRamka->update();

    DrawPngResource(QStringLiteral("GRamka2"), *ImageWord, true, QRect(), background_);
    DrawPngResource(QStringLiteral("GNo"), *ImageWord, false, IndicatorSquare(), background_);
    ImageWord->show();
    ImageWord->update();
    ShowScoreBoxes(s.Score, s.KonNo);
    DressLetters();
}

void TPuzzleScreen::DressLetters()
{
    const GameState &s = state_;
    const bool pictures = s.Scale > 1.3;
    const int glyph = s.Scale <= 1.6 ? 28 : 40;
    // The letters' height, unless the tallest and the deepest of them (Й over the line, Щ
    // under it) would not fit the button together: then as high as they fit.
    const int buttonH = BLetters[1]->height();
    int letterCell = s.Scaled(20);
    QFont letterFont = CellHeightFont(s.GameFont, letterCell, true);
    // Place must have run, since buttonH comes from a placed button. The loop lowers the cell
    // until the letters fit with two pixels to spare, 28 for a button 30 high, and settles for 8
    // without measuring it.
    while (letterCell > 8) {
        const QFontMetrics metrics(letterFont);
        // Both rectangles are measured from the baseline, where upwards is negative: a bottom of 4
        // and a top of -15 make 4 + 15 + 1 = 20 pixels.
        const int span = metrics.tightBoundingRect(QStringLiteral("ДЦЩ")).bottom()
            - metrics.tightBoundingRect(QStringLiteral("ЙЁ")).top() + 1;
        if (span <= buttonH - 2)
            break;
        letterFont = CellHeightFont(s.GameFont, --letterCell, true);
    }
    for (int k = 1; k <= LetterCount; ++k) {
        TZuMQuizButton *letter = BLetters[k];
        letter->Layout = TButtonLayout::blGlyphBottom;
        // Each branch clears what the other one sets, glyph or caption, so that letters dressed
        // again at another scale show only one of them.
        if (!pictures) {
            letter->Glyph = QImage();
            letter->setText(QString(LetterOf(k)));
            letter->setFont(letterFont);
            letter->SetFontColor(QColor(255, 255, 0));
        } else {
            QImage picture = LoadPngResource(QString::fromLatin1(LetterPictures[k - 1]));
            if (!picture.isNull()) {
                try {
                    ResizePng(picture, glyph, glyph);
                } catch (const PictureFormatError &) {
                    picture = QImage();
                }
            }
            letter->Glyph = picture;
            letter->setText(QString());
        }
        letter->setEnabled(true);
        letter->update();
    }
}

QRect TPuzzleScreen::IndicatorSquare() const
{
    const GameState &s = state_;
    // The far edges add two scaled numbers instead of scaling 45 and 58, so rounding cannot make
    // the sides unequal.
    return RectLTRB(s.Scaled(20), s.Scaled(33), s.Scaled(20) + s.Scaled(25), s.Scaled(33) + s.Scaled(25));
}

void TPuzzleScreen::ShowScoreBoxes(int score, int kon)
{
    const GameState &s = state_;
    for (ImageControl *box : {ImGeld, ImTick}) {
        // The empty box is painted anew each time, so that the old digits do not stay under the
        // new ones.
        DrawPngResource(QStringLiteral("GRamka2"), *box, true, QRect(), background_);
        Canvas canvas(&box->Picture());
        canvas.SetFont(CellHeightFont(s.GameFont, s.Scaled(30), false));
        canvas.SetFontColor(Qt::red);
        const QString text = box == ImGeld ? QString::number(score)
                                           : QString::number(kon) + FixedText(FixedTextId::PuzzleCountSuffix);
        CenterText(text, 0, box->width(), s.Scaled(10), canvas);
    }
    ImGeld->update();
    ImTick->update();
}

void TPuzzleScreen::PressLetter(QChar code)
{
    GameState &s = state_;
    // Has to come before the drawing: what follows reads AnswerLine, Score and KonNo as this call
    // leaves them. An ignored or refused letter returns early and leaves the picture untouched.
    const LetterOutcome outcome = EnterLetter(s, code);
    if (outcome == LetterOutcome::Ignored)
        return;
    if (outcome == LetterOutcome::Refused) {
        // These three sounds of the word entry play whatever the sound setting says.
        PlaySoundResource(QString::fromLatin1(SoundRefused), true);
        return;
    }

    // The row is rebuilt from the empty frame, so after a deletion no old tile remains. This wipes
    // the indicator as well, which is why both branches below draw it again.
    DrawPngResource(QStringLiteral("GRamka2"), *ImageWord, true, QRect(), background_);
    // Tiles are sized by the row's height: 100 gives e 30 and f 21. Each rectangle is f + gap
    // wide, so with a gap of 3 and left0 52 the first runs from 52 to 76 and the second from 76 to
    // 100.
    const int e = Round(0.3L * ImageWord->height());
    const int f = Round(Extended(e) / 1.4L);
    const int left0 = s.Scaled(52), gap = s.Scaled(3), top = s.Scaled(32);
    for (int i = 1; i <= s.AnswerLine.size(); ++i)
        DrawLetterTile(s.AnswerLine[i - 1], RectLTRB(left0 + (i - 1) * (f + gap), top, left0 + i * (f + gap), top + e));

    if (outcome == LetterOutcome::Typed) {
        PlaySoundResource(QString::fromLatin1(SoundClick), true);
        DrawPngResource(QStringLiteral("GNo"), *ImageWord, false, IndicatorSquare(), background_);
    } else {
        DrawPngResource(QStringLiteral("GYes"), *ImageWord, false, IndicatorSquare(), background_);
        PlaySoundResource(QString::fromLatin1(SoundRightAnswer), true);
        Button8->setEnabled(IsCheckpoint(s.KonNo));
        ButtonN->setEnabled(!IsCheckpoint(s.KonNo));
        ButtonN->setText(FixedText(FixedTextId::NextPuzzleCaption));
        ShowScoreBoxes(s.Score, s.KonNo);
    }
    ImageWord->update();
}

void TPuzzleScreen::DrawLetterTile(QChar code, const QRect &rect)
{
    // A character without a picture leaves its place empty; the others do not shift, because
    // places follow from the index in AnswerLine.
    const int i = LetterIndex(code);
    if (i == 0)
        return;
    DrawPngResource(QString::fromLatin1(LetterPictures[i - 1]), *ImageWord, false, rect, background_);
}

// Tells the caller whether the key was used. Backspace goes straight to PressLetter as DeleteCode;
// keys whose text is not exactly one character, such as the arrows, are left to others.
bool TPuzzleScreen::TakeKey(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backspace) {
        PressLetter(DeleteCode);
        return true;
    }
    const QString text = event->text();
    if (text.size() != 1)
        return false;
    const int i = WordKeyLetter(text[0]);
    if (i == 0)
        return false;
    // Clicking the button gives a key the same path as the mouse. If the button is disabled or
    // hidden nothing is entered, yet the key still counts as used.
    if (BLetters[i]->isEnabled() && BLetters[i]->isVisible())
        BLetters[i]->click();
    return true;
}

void TPuzzleScreen::NextClick()
{
    GameState &s = state_;
    PlaySoundResource(QString::fromLatin1(SoundClick), s.SoundOn);
    // Between checkpoints the owner of the screen is asked for the next puzzle. At a checkpoint
    // the click opens none: it marks the state closed and swaps the commands, leaving Button8 to
    // press.
    if (!IsCheckpoint(s.KonNo)) {
        emit NextPuzzleAsked();
        return;
    }
    ButtonN->setEnabled(false);
    Button8->setEnabled(true);
    s.KonClosed = true;
}

void TPuzzleScreen::Leave()
{
    hide();
    // Hiding the screen alone would not do: the show() in Place would bring back the old picture
    // and answer row before ShowPuzzle has redrawn them.
    for (QWidget *w : {static_cast<QWidget *>(Button8), static_cast<QWidget *>(ButtonN),
                       static_cast<QWidget *>(ImageBase), static_cast<QWidget *>(ImageRamka),
                       static_cast<QWidget *>(ImGeld), static_cast<QWidget *>(ImTick),
                       static_cast<QWidget *>(ImageWord)})
        w->hide();
    for (int k = 1; k <= LetterCount; ++k) {
        BLetters[k]->hide();
        // Lets go of the scaled pictures; DressLetters loads them again at the next puzzle.
        BLetters[k]->Glyph = QImage();
    }
}

} // namespace vexil
