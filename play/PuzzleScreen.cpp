// The game screen of the main window: one puzzle at a time, spelled with the letter buttons
// or the keyboard, checked after every letter.
#include "shell/MainWindow.h"

#include "core/AnsiText.h"
#include "core/Rounding.h"
#include "core/TextTable.h"
#include "media/Canvas.h"
#include "media/Fonts.h"
#include "media/ImageControl.h"
#include "media/MessageBoxes.h"
#include "media/Music.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "media/Resources.h"
#include "media/SoundEffects.h"
#include "play/PuzzleSet.h"
#include "play/WordKeys.h"
#include "players/FormPassword.h"

#include <QAction>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

namespace vexil {

namespace {

int Round(Extended v)
{
    return static_cast<int>(RoundHalfEven(v));
}

constexpr char16_t FirstCapital = 0x0410; // А
constexpr QChar DeleteCode = QLatin1Char('#');
constexpr int CheckpointEvery = 5;

// The letter pictures, А ... Я without Ё.
constexpr const char *LetterPictures[LetterCount] = {
    "Bu01a", "Bu02b", "Bu03v", "Bu04g", "Bu05d", "Bu06e", "Bu07g", "Bu08z", "Bu09i", "Bu10i", "Bu11k",
    "Bu12l", "Bu13m", "Bu14n", "Bu15o", "Bu16p", "Bu17r", "Bu18s", "Bu19t", "Bu20u", "Bu21f", "Bu22h",
    "Bu23c", "Bu24c", "Bu25s", "Bu26s", "Bu27t", "Bu28i", "Bu29m", "Bu30e", "Bu31u", "Bu32y"};

int LetterIndex(QChar code)
{
    const int i = code.unicode() - FirstCapital + 1;
    return i >= 1 && i <= LetterCount ? i : 0;
}

bool IsCheckpoint(int konNo)
{
    return konNo % CheckpointEvery == 0;
}

} // namespace

QChar TForm1::LetterOf(int i)
{
    return i >= 1 && i <= LetterCount ? QChar(char16_t(FirstCapital + i - 1)) : QLatin1Char(' ');
}

void TForm1::StartPuzzle(bool first)
{
    GameState &s = state_;
    if (first) {
        if (s.MusicOn)
            SetMusicPlaying(false, MediaPlayer1());
        Quit->setEnabled(true);
        GenCount->setEnabled(true);
        ChangeName->setEnabled(s.ClubState < ClubRatedGame);
        HideMenu();

        const int W = s.ClientW;
        const int frameLeft = Round(Extended(W - s.Scaled(330)) / 2);
        ImageRamka->setGeometry(frameLeft, s.ScaledTop(20, 237), s.Scaled(330), s.Scaled(237));
        ImageWord->setGeometry(frameLeft, s.ScaledTop(280, 95), s.Scaled(330), s.Scaled(95));
        const int boxTop = s.ScaledTop(100, 50);
        ImGeld->setGeometry(Round(Extended(frameLeft) / 2 - s.Scaled(75)), boxTop, s.Scaled(150), s.Scaled(50));
        ImGeld->show();
        const int rightCentre2 = W + frameLeft + ImageRamka->width(); // twice the right column's centre
        ImTick->setGeometry(Round(Extended(rightCentre2) / 2 - s.Scaled(75)), boxTop, s.Scaled(150), s.Scaled(50));
        ImTick->show();

        int buttonW = s.Scaled(90);
        if (buttonW % 2 != 0)
            ++buttonW;
        const int buttonTop = s.ScaledTop(250, 60);
        Button8->setText(Text(TextId::Exit, s));
        Button8->setGeometry(Round(Extended(frameLeft) / 2 - s.Scaled(45)), buttonTop, buttonW, 60);
        Button8->show();
        ButtonN->setText(FixedText(FixedTextId::NextPuzzleCaption));
        ButtonN->setGeometry(Round(Extended(rightCentre2) / 2 - s.Scaled(45)), buttonTop, buttonW, 60);
        ButtonN->show();

        const int bw = s.Scale <= 1.3 ? 32 : s.Scale <= 1.6 ? 48 : 64;
        const int bh = s.Scale <= 1.3 ? 30 : s.Scale <= 1.6 ? 45 : 60;
        const int cw = s.ClientW, ch = s.ClientH;
        for (int k = 1; k <= LetterCount; ++k) {
            TZuMQuizButton *letter = BLetters[k];
            letter->SetColorSB(TColorSB::DRed);
            int left, top;
            if (k <= 16) {
                left = Round(Extended(cw) / 2 - (9 - k) * bw - (8 - k) * s.Scaled(8) - s.Scaled(4));
                top = ch - 2 * bh - 2 * s.Scaled(20);
            } else {
                left = Round(Extended(cw) / 2 - (25 - k) * bw - (24 - k) * s.Scaled(8) - s.Scaled(4));
                top = ch - bh - s.Scaled(20);
            }
            letter->setGeometry(left, top, bw, bh);
            letter->show();
        }

        switch (s.ChosenSlot) {
        case NewPlayerSlot:
            s.StartScore = 0;
            s.KonNo = 0;
            s.Score = 0;
            break;
        case ClubMemberSlot:
            LoadClubProgress();
            break;
        default:
            LoadSlot(s.ChosenSlot);
            break;
        }
    }

    s.KonNo += 1;
    s.GameCompleted = false;
    s.KonClosed = false;
    s.GameActive = true;
    s.AnswerLine.clear();
    helpContext_ = 5;
    ButtonN->setText(FixedText(FixedTextId::NextPuzzleCaption));
    Button8->setEnabled(false);
    ButtonN->setEnabled(true);
    GetPuzzle(Memo1, s.KonNo, s);
    ShowPuzzle();
    ShowScoreBoxes(s.Score, s.KonNo);

    const bool pictures = s.Scale > 1.3;
    const int glyph = s.Scale <= 1.6 ? 28 : 40;
    // The letters' height, unless the tallest and the deepest of them (Й over the line, Щ
    // under it) would not fit the button together: then as high as they fit.
    const int buttonH = BLetters[1]->height();
    int letterCell = s.Scaled(20);
    QFont letterFont = CellHeightFont(s.GameFont, letterCell, true);
    while (letterCell > 8) {
        const QFontMetrics metrics(letterFont);
        const int span = metrics.tightBoundingRect(QStringLiteral("ДЦЩ")).bottom()
            - metrics.tightBoundingRect(QStringLiteral("ЙЁ")).top() + 1;
        if (span <= buttonH - 2)
            break;
        letterFont = CellHeightFont(s.GameFont, --letterCell, true);
    }
    for (int k = 1; k <= LetterCount; ++k) {
        TZuMQuizButton *letter = BLetters[k];
        letter->Layout = TButtonLayout::blGlyphBottom;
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

void TForm1::ShowPuzzle()
{
    const GameState &s = state_;
    ImageBase->setGeometry(s.ScaledLeft(695, 50), s.ScaledTop(10, 50), s.Scaled(50), s.Scaled(50));
    ImageBase->show();
    DrawPngResource(QStringLiteral("Star1"), *ImageBase, true, QRect(), backgroundPicture_);
    ImageBase->setToolTip(FixedText(FixedTextId::BaseStarHint));

    DrawPngResource(QStringLiteral("Ramka1"), *ImageRamka, true, QRect(), backgroundPicture_);
    const QRect inner = RectLTRB(s.Scaled(20), s.Scaled(20), ImageRamka->width() - s.Scaled(20),
                                 ImageRamka->height() - s.Scaled(20));
    const QString picture = QString::fromLatin1(s.CurPicture);
    if (ResourceExists(picture)) {
        DrawPngResource(picture, *ImageRamka, false, inner, backgroundPicture_);
    } else {
        // The frame stays, with a word on why it is empty.
        Canvas canvas(&ImageRamka->Picture());
        canvas.SetFont(CellHeightFont(s.GameFont, s.Scaled(16), true));
        canvas.SetFontColor(QColor(128, 0, 0));
        const QString note = QStringLiteral("Нет картинки «%1»").arg(picture);
        CenterText(note, inner.left(), inner.right(), inner.center().y() - s.Scaled(8), canvas);
    }
    ImageRamka->show();
    ImageRamka->update();

    DrawPngResource(QStringLiteral("GRamka2"), *ImageWord, true, QRect(), backgroundPicture_);
    DrawPngResource(QStringLiteral("GNo"), *ImageWord, false, IndicatorSquare(), backgroundPicture_);
    ImageWord->show();
    ImageWord->update();
    Image1->hide();
}

QRect TForm1::IndicatorSquare() const
{
    const GameState &s = state_;
    return RectLTRB(s.Scaled(20), s.Scaled(33), s.Scaled(20) + s.Scaled(25), s.Scaled(33) + s.Scaled(25));
}

void TForm1::ShowScoreBoxes(int score, int kon)
{
    const GameState &s = state_;
    for (ImageControl *box : {ImGeld, ImTick}) {
        DrawPngResource(QStringLiteral("GRamka2"), *box, true, QRect(), backgroundPicture_);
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

void TForm1::PressLetter(QChar code)
{
    GameState &s = state_;
    if (s.KonClosed)
        return;
    const int n = s.AnswerLine.size();
    const bool deleting = code == DeleteCode;
    if ((!deleting && n > 10) || (deleting && n == 0)) {
        // These three sounds of the word entry play whatever the sound setting says.
        PlaySoundResource(QString::fromLatin1(SoundRefused), true);
        return;
    }
    if (deleting)
        s.AnswerLine.chop(1);
    else
        s.AnswerLine += code;

    DrawPngResource(QStringLiteral("GRamka2"), *ImageWord, true, QRect(), backgroundPicture_);
    const int e = Round(0.3L * ImageWord->height());
    const int f = Round(Extended(e) / 1.4L);
    const int left0 = s.Scaled(52), gap = s.Scaled(3), top = s.Scaled(32);
    for (int i = 1; i <= s.AnswerLine.size(); ++i)
        DrawLetterTile(s.AnswerLine[i - 1], RectLTRB(left0 + (i - 1) * (f + gap), top, left0 + i * (f + gap), top + e));

    if (s.AnswerLine != FromAnsi(s.CurAnswer)) {
        PlaySoundResource(QString::fromLatin1(SoundClick), true);
        DrawPngResource(QStringLiteral("GNo"), *ImageWord, false, IndicatorSquare(), backgroundPicture_);
    } else {
        DrawPngResource(QStringLiteral("GYes"), *ImageWord, false, IndicatorSquare(), backgroundPicture_);
        s.KonClosed = true;
        PlaySoundResource(QString::fromLatin1(SoundRightAnswer), true);
        Button8->setEnabled(IsCheckpoint(s.KonNo));
        ButtonN->setEnabled(!IsCheckpoint(s.KonNo));
        ButtonN->setText(FixedText(FixedTextId::NextPuzzleCaption));
        s.Score += 1;
        ShowScoreBoxes(s.Score, s.KonNo);
    }
    ImageWord->update();
}

void TForm1::DrawLetterTile(QChar code, const QRect &rect)
{
    const int i = LetterIndex(code);
    if (i == 0)
        return;
    DrawPngResource(QString::fromLatin1(LetterPictures[i - 1]), *ImageWord, false, rect, backgroundPicture_);
}

bool TForm1::FormKeyPress(QKeyEvent *event)
{
    if (!state_.GameActive)
        return false;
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
    if (BLetters[i]->isEnabled() && BLetters[i]->isVisible())
        BLetters[i]->click();
    return true;
}

void TForm1::ButtonNClick()
{
    GameState &s = state_;
    PlaySoundResource(QString::fromLatin1(SoundClick), s.SoundOn);
    if (!IsCheckpoint(s.KonNo)) {
        StartPuzzle(false);
        return;
    }
    ButtonN->setEnabled(false);
    Button8->setEnabled(true);
    s.KonClosed = true;
}

void TForm1::HideGameScreen()
{
    Timer1.setInterval(AfterGameInterval);
    for (QWidget *w : {static_cast<QWidget *>(Button8), static_cast<QWidget *>(ButtonN),
                       static_cast<QWidget *>(ImageBase), static_cast<QWidget *>(ImageRamka),
                       static_cast<QWidget *>(ImGeld), static_cast<QWidget *>(ImTick),
                       static_cast<QWidget *>(ImageWord)})
        w->hide();
    helpContext_ = 1;
    for (int k = 1; k <= LetterCount; ++k) {
        BLetters[k]->hide();
        BLetters[k]->Glyph = QImage();
    }
}

void TForm1::LoadSlot(int slot)
{
    GameState &s = state_;
    PlayersLines lines;
    if (!Players().Read(lines) || slot < 1 || slot > SlotCount) {
        // The saves cannot be read any more: the game starts afresh rather than not at all.
        MessageBoxes().Error(this, Text(TextId::CanntFindTheFile, s) + QStringLiteral(" \"")
                                       + PlayersFile::FileName() + QStringLiteral("\"!"));
        s.KonNo = s.StartScore = s.Score = 0;
        return;
    }
    const QByteArray &line = lines[slot - 1];
    s.PlayerName = line.left(PlayerNameLength).leftJustified(PlayerNameLength, ' ');
    s.KonNo = SlotKon(line);
    s.StartScore = SlotScore(line);
    s.Score = s.StartScore;
    s.PlayerPasswordCode = line.mid(40, 15);
    ReportWrite(Players().TakeSlot(slot, s.PlayersFileReadOnly));
}

void TForm1::ReportWrite(PlayersFile::WriteResult result)
{
    if (result == PlayersFile::WriteResult::Failed)
        MessageBoxes().Error(this, Text(TextId::ErrorOfDiskWriting, state_));
}

void TForm1::ChooseSlot(int k)
{
    GameState &s = state_;
    if (k == ClubMemberSlotButton && s.ClubState > ClubLocal) {
        RatedStart(); // the fifth line is the club member's while signed in
        return;
    }
    s.PasswordAccepted = false;
    s.LastPlayerName = s.LastPlayerName.trimmed();
    if (k == NewPlayerSlot) {
        FormPassword->PrepareNewPlayer(s.LastPlayerName);
    } else {
        if (k < 1 || k > SlotCount || k > SlotLines.size() || SlotIsEmpty(SlotLines[k - 1]))
            return; // an empty slot does nothing, not even click
        FormPassword->PrepareSlot(FromAnsi(SlotLines[k - 1].left(PlayerNameLength)));
    }
    FormPassword->SetSlotLines(SlotLines);
    PlaySoundResource(QString::fromLatin1(SoundClick), s.SoundOn);
    s.ChosenSlot = k;
    FormPassword->exec();
    if (!s.PasswordAccepted)
        return;
    s.MenuActive = false;
    s.GameActive = true;
    StartPuzzle(true);
}

void TForm1::ChangePlayerName()
{
    GameState &s = state_;
    PlaySoundResource(QString::fromLatin1(SoundClick), s.SoundOn);
    s.PasswordAccepted = false;
    s.ChosenSlot = NewPlayerSlot;
    QByteArray name = s.PlayerName;
    while (name.endsWith(' '))
        name.chop(1);
    FormPassword->PrepareNewPlayer(FromAnsi(name));
    FormPassword->exec();
    if (s.PasswordAccepted)
        MessageBoxes().Information(this, Text(TextId::YourNameAndOrThePasswordWereSuccessfullyChangedNewName, s)
                                             + FromAnsi(s.PlayerName));
}

} // namespace vexil
