// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "play/FormEndGame.h"

#include "online/AccountPage.h"

#include "core/GameState.h"
#include "core/TextTable.h"
#include "media/Canvas.h"
#include "media/Fonts.h"
#include "media/GifAnimator.h"
#include "media/ImageControl.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "media/SoundEffects.h"
#include "online/AccountPage.h"

namespace vexil {

namespace {

// Draws a finished game's result onto one scroll picture, with an animation beside it and a button
// below. The constructor only places the controls; ShowOutcome reads the last result from the
// GameState, paints the scroll, starts the animation, collects the texts in lines_ and draws them.
// Showing the dialog does not call it: showEvent sets just the button's font, so ShowOutcome has
// to be called separately. Both ways of ending the dialog here, Button1Click and reject, clear the
// animation first.
constexpr int ScrollW = 306;
constexpr int ScrollH = 225;
// The paper between the scroll's rolls, and the rated cycle's two marks in its top corners,
// above the title.
constexpr int PaperMargin = 36;
constexpr int IconSize = 24;
constexpr int IconTop = 18;
const QColor Maroon(128, 0, 0);

} // namespace

TFormEndGame::TFormEndGame(GameState &state, QWidget *parent)
    : TQuizDialog(parent, QStringLiteral("FormEndGame"), 480, 265)
    , state_(state)
{
    Image1 = new ImageControl(this, QStringLiteral("Image1"));
    Image1->setGeometry(5, 5, ScrollW, ScrollH);
    RxGIFAn1 = new TGifAnimator(this, QStringLiteral("RxGIFAn1"));
    RxGIFAn1->setGeometry(315, 5, 160, 225);
    Button1 = AddButton(QStringLiteral("Button1"), QRect(5, 232, 470, 30));
    Button1->setText(QStringLiteral("Ok"));
    connect(Button1, &QPushButton::clicked, this, &TFormEndGame::Button1Click);
}

void TFormEndGame::showEvent(QShowEvent *event)
{
    TQuizDialog::showEvent(event);
    Button1->setFont(CellHeightFont(state_.GameFont, 20, true));
}

void TFormEndGame::ShowOutcome()
{
    const GameState &s = state_;
    QImage &surface = Image1->Picture();
    {
        // This canvas ends with its block, before a second one is opened on the same picture for
        // the texts.
        Canvas canvas(&surface);
        PaintFormBackground(canvas, Image1->x(), Image1->y(), ScrollH, ScrollW);
        QImage scroll = LoadPngResource(QStringLiteral("SvitokSm"));
        if (!scroll.isNull()) {
            // A scroll that cannot be resized is left out, and the texts then stand on the plain
            // form background.
            try {
                ResizePng(scroll, ScrollW, ScrollH);
                canvas.Draw(0, 0, scroll);
            } catch (const PictureFormatError &) {
            }
        }
    }
    if (RxGIFAn1->Load(QStringLiteral("GEndGame")))
        RxGIFAn1->Start();
    setWindowTitle(Text(TextId::TheCompletionOfGame, s));

    // The two flags exclude each other because both texts are drawn at height 160. A negative
    // ResultRating gives no rating line, while 0 is still shown.
    const bool bonus = s.ClubState == ClubRatedGame && s.ClubBonus > 0;
    const bool ratingLine = s.ClubState == ClubRatedGame && !bonus && s.ResultRating >= 0;
    // A rated cycle's scroll has a fifth line (the bonus, or the new rating): the rest moves up.
    const bool fiveLines = bonus || ratingLine;
    // At 150 the fourth line, 16 high, would run into a fifth at 160; from 130 it ends at 146.
    const int tops[4] = {fiveLines ? 45 : 50, fiveLines ? 80 : 90, fiveLines ? 105 : 120, fiveLines ? 130 : 150};
    const int p = s.ResultPlace;
    const bool placed = p >= 1 && p <= 10;
    // Starts from empty so that a second call does not append to the first. Each branch below must
    // add exactly three texts, since the drawing loop reads lines_[1] to lines_[3].
    lines_.clear();
    lines_ << Text(placed ? TextId::Congratulations : TextId::OurRegrets, s);
    if (p == 1) {
        lines_ << Text(TextId::YourOutcomeBest, s)
               << Text(TextId::Outcome, s) + QString::number(s.ResultScore) + QStringLiteral(" ;  ")
                      + Text(TextId::PlaceColon, s) + QStringLiteral("1")
               << Text(TextId::YouBecomeTheChairmanOfClub, s);
    } else if (placed) {
        lines_ << Text(TextId::GoodOutcome, s)
               << Text(TextId::Outcome, s) + QString::number(s.ResultScore) + QStringLiteral(" ;  ")
                      + Text(TextId::PlaceColon, s) + QString::number(p)
               << Text(TextId::YouHaveHittedInTopTenPlayers, s);
    } else if (p == 0) {
        lines_ << Text(TextId::YourOutcomeKeepsToWishBest, s)
               << Text(TextId::Outcome, s) + QString::number(s.ResultScore)
               << Text(TextId::YouHaveNotHittedInTenBestPlayers, s);
    } else {
        // A place outside the top ten, such as 14, gets the same regrets as place 0, but its
        // number is printed too.
        lines_ << Text(TextId::YourOutcomeKeepsToWishBest, s)
               << Text(TextId::Outcome, s) + QString::number(s.ResultScore) + QStringLiteral(" ; ")
                      + Text(TextId::PlaceColon, s) + QString::number(p)
               << Text(TextId::YouHaveNotHittedInTenBestPlayers, s);
    }
    PlaySoundResource(QString::fromLatin1(placed ? SoundPlaceTaken : SoundNoPlace), s.SoundOn);

    Canvas canvas(&surface);
    canvas.SetFont(CellHeightFont(s.GameFont, 24, true));
    canvas.SetFontColor(Maroon);
    CenterText(lines_[0], 0, ScrollW, tops[0], canvas);
    canvas.SetFontColor(placed ? QColor(Qt::red) : QColor(Qt::blue));
    for (int i = 1; i < 4; ++i) {
        // The outcome line with a place beyond 10 is centred between 20 and 280, so around 150
        // instead of 153.
        const bool narrow = i == 2 && p > 10;
        // A line wider than the scroll's paper is drawn smaller, never over its rolls.
        int size = 16;
        // The paper is 306 - 2 * 36 = 234 wide. Sizes are tried from 16 downwards, and 11 is the
        // smallest font set: the loop ends when size reaches 10.
        do
            canvas.SetFont(CellHeightFont(s.GameFont, size, true));
        while (canvas.TextWidth(lines_[i]) > ScrollW - 2 * PaperMargin && --size > 10);
        CenterText(lines_[i], narrow ? 20 : 0, narrow ? 280 : ScrollW, tops[i], canvas);
    }
    if (bonus) {
        canvas.SetFont(CellHeightFont(s.GameFont, 20, true));
        canvas.SetFontColor(QColor(0, 128, 0));
        CenterText(Text(TextId::YouGet, s) + QLatin1Char(' ') + QString::number(s.ClubBonus) + QLatin1Char(' ')
                       + Text(TextId::ZuMs, s) + QStringLiteral("!!!"),
                   20, 280, 160, canvas);
        QImage coin = LoadPngResource(QStringLiteral("GZuMs128"));
        if (!coin.isNull()) {
            ResizePng(coin, IconSize, IconSize);
            canvas.Draw(PaperMargin, IconTop, coin);
        }
    }
    if (s.ClubState == ClubRatedGame && !bonus && s.ResultRating >= 0) {
        // A rated cycle that earned no bonus: where it leaves the member's club rating.
        canvas.SetFont(CellHeightFont(s.GameFont, 20, true));
        canvas.SetFontColor(QColor(0, 0, 128));
        const QString rating = Text(TextId::Rating, s) + QStringLiteral(": ") + QString::number(ShownRating(s.ResultRating));
        // Added after the drawing loop, so Lines() holds five texts in this case.
        lines_ << rating;
        CenterText(rating, 20, 280, 160, canvas);
    }
    if (s.ClubState == ClubRatedGame) {
        QImage account = LoadPngResource(QStringLiteral("Account48"));
        if (!account.isNull()) {
            ResizePng(account, IconSize, IconSize);
            // Mirrors the coin's place: 306 - 36 - 24 = 246, so the mark ends 36 short of the
            // right edge. Both marks end at height 42, above a title at 45 or 50.
            canvas.Draw(ScrollW - PaperMargin - IconSize, IconTop, account);
        }
    }
    Image1->update();
}

void TFormEndGame::Button1Click()
{
    RxGIFAn1->ClearAnimation();
    accept();
}

// Esc and the closing of the window reach a QDialog through reject, not through the button, so the
// animation has to be cleared here as well.
void TFormEndGame::reject()
{
    RxGIFAn1->ClearAnimation();
    TQuizDialog::reject();
}

} // namespace vexil
