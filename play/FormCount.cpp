// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/FormCount.h"

#include "core/AnsiText.h"
#include "core/GameState.h"
#include "core/TextTable.h"
#include "media/Canvas.h"
#include "media/DialogLook.h"
#include "media/Fonts.h"
#include "media/ImageControl.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "media/SoundEffects.h"
#include "media/Theme.h"

#include <QLabel>

namespace vexil {

namespace {

// Builds a fixed-size dialog with two pictures on top, four rows of caption and number, and one
// button. The constructor only places the controls; Prepare paints and fills them from the
// GameState, and showEvent runs it at each showing. The state is held by reference, so it must
// outlive the dialog. ShowGeneralScore keeps the dialog on the stack until exec returns.
constexpr int ClientW = 370;
constexpr int ClientH = 220;
constexpr int TitleW = 260;
constexpr int IconSize = 48;
constexpr int FirstRowTop = 62;
constexpr int RowStep = 29;

// Changes a copy of the label's palette and sets it back, so the other colour roles stay as they
// were.
void Colour(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

} // namespace

TFormCount::TFormCount(GameState &state, QWidget *parent)
    : TQuizDialog(parent, QStringLiteral("FormCount"), ClientW, ClientH)
    , state_(state)
{
    Image0 = new ImageControl(this, QStringLiteral("Image0"));
    Image0->setGeometry(55, 5, TitleW, IconSize);
    ImAc = new ImageControl(this, QStringLiteral("ImAc"));
    ImAc->setGeometry(5, 5, IconSize, IconSize);
    for (int i = 0; i < 4; ++i) {
        // Rows start at 62, 91, 120 and 149; the last ends at 173, above the button at 185.
        const int top = FirstRowTop + RowStep * i;
        LabelA[i] = AddLabel(QStringLiteral("Label%1a").arg(i + 1), QRect(10, top, 250, 24));
        LabelB[i] = AddLabel(QStringLiteral("Label%1b").arg(i + 1), QRect(265, top, 95, 24));
        LabelB[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Colour(LabelA[i], Theme::LabelText);
        Colour(LabelB[i], Theme::ValueText);
        AddTextShadow(LabelB[i]);
    }
    Button1 = AddButton(QStringLiteral("Button1"), QRect(5, 185, 360, 30));
    Button1->setText(QStringLiteral("Ok"));
    connect(Button1, &QPushButton::clicked, this, &TFormCount::Button1Click);
}

void TFormCount::Prepare()
{
    const GameState &s = state_;
    {
        QImage &surface = ImAc->Picture();
        // The picture outlives a showing, so it is wiped and painted from the background up;
        // otherwise the last lamp could show through.
        surface.fill(Qt::transparent);
        Canvas canvas(&surface);
        PaintFormBackground(canvas, ImAc->x(), ImAc->y(), IconSize, IconSize);
        const QImage account = LoadPngResource(QStringLiteral("Account48"));
        if (!account.isNull())
            canvas.Draw(0, 0, account);
        // The lamp tells three states apart, the tooltip two: signed in without a rated game
        // shares its text with everything else that is not rated.
        const char *lamp = s.ClubState == ClubRatedGame ? "LampG24" : s.ClubState == ClubSignedIn ? "LampY24" : "LampR24";
        // Drawn after the account picture because it lies over it, starting at the middle of the
        // 48-wide icon.
        const QImage light = LoadPngResource(QString::fromLatin1(lamp));
        if (!light.isNull())
            canvas.Draw(24, 0, light);
        ImAc->setToolTip(Text(s.ClubState == ClubRatedGame ? TextId::ThereIsAGameOnTheRating
                                                           : TextId::TheGameIsNotOnTheRating,
                              s));
        ImAc->update();
    }
    {
        QImage &surface = Image0->Picture();
        surface.fill(Qt::transparent);
        Canvas canvas(&surface);
        // The size goes in as height, then width: 48 and 260 here.
        PaintFormBackground(canvas, Image0->x(), Image0->y(), IconSize, TitleW);
        canvas.BrushClear = true;
        const QString title = Text(TextId::InformationAboutGame, s);
        canvas.SetFont(FittingFont(s.GameFont, 24, true, title, TitleW - 6));
        ShadowText(title, 0, TitleW, 10, canvas, Theme::TitleText, 'c');
        Image0->update();
    }
    // Paired by index with names below: entry i of both fills row i, so a reordering has to touch
    // both arrays.
    const qint32 values[4] = {s.KonNo, s.StartScore, s.Score, s.Score};
    const TextId names[4] = {TextId::GeneralNumberOfRound, TextId::TheInitialScore, TextId::TheCurrentScore,
                             TextId::TheGeneralScore};
    for (int i = 0; i < 4; ++i) {
        LabelA[i]->setText(Text(names[i], s));
        LabelB[i]->setText(QString::number(values[i]));
        // The caption's font is fitted to the text just set, so setText has to come first.
        LabelA[i]->setFont(FittingFont(s.GameFont, 20, true, LabelA[i]->text(), LabelA[i]->width()));
        LabelB[i]->setFont(CellHeightFont(s.GameFont, 20, true));
    }
    setWindowTitle(Text(TextId::PlayerColon, s) + FromAnsi(s.PlayerName).trimmed());
    Button1->setFont(CellHeightFont(s.GameFont, 20, true));
}

void TFormCount::showEvent(QShowEvent *event)
{
    TQuizDialog::showEvent(event);
    Prepare();
}

void TFormCount::Button1Click()
{
    PlaySoundResource(QString::fromLatin1(SoundClick), state_.SoundOn);
    accept();
}

void ShowGeneralScore(GameState &state, QWidget *parent)
{
    TFormCount dialog(state, parent);
    dialog.exec();
}

} // namespace vexil
