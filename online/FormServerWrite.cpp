// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/FormServerWrite.h"

#include "core/AnsiText.h"
#include "core/GameState.h"
#include "core/Passport.h"
#include "core/TextTable.h"
#include "media/Canvas.h"
#include "media/DialogHeader.h"
#include "media/Fonts.h"
#include "media/Help.h"
#include "media/ImageControl.h"
#include "media/MessageBoxes.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "media/Resources.h"
#include "media/SoundEffects.h"
#include "media/Theme.h"
#include "online/ClubRequests.h"
#include "online/CountryPictures.h"
#include "online/FormServerInfo.h"

#include <QKeyEvent>
#include <QTimer>

namespace vexil {

namespace {

// Draws a card with the player's passport and score and sends that score to a records script on
// request. Each showing draws the card and decides whether Button1 is enabled; editing the
// passport repeats both steps. Button1Click posts the values held in GameState, stores the place
// it gets back there and redraws the card, which reads the place from the state. The -1 in
// WorldTopPlace stands for no place yet, and worldTopSent_ keeps the button disabled after a
// successful sending.
const QColor Navy(0, 0, 128);

} // namespace

TFormServerWrite::TFormServerWrite(GameState &state, HttpClient &http, const QString &serverPath, QWidget *parent)
    : TClubDialog(state, parent, QStringLiteral("FormServerWrite"), ClientW, ClientH, 55, 265, 315)
    , state_(state)
    , http_(http)
    , serverPath_(serverPath)
{
    Image2 = AddImage(QStringLiteral("Image2"), QRect(5, 65, CardW, CardH));
    Button1 = AddButton(QStringLiteral("Button1"), QRect(5, 470, 316, 30));
    Button1->setText(QStringLiteral("Отправить"));
    Button2 = AddButton(QStringLiteral("Button2"), QRect(5, 505, 316, 30));
    Button2->setText(QStringLiteral("Личные данные"));
    Button3 = AddButton(QStringLiteral("Button3"), QRect(5, 540, 316, 30));
    Button3->setText(QStringLiteral("Закрыть"));
    for (TZuMQuizButton *button : {Button1, Button2, Button3})
        button->SetGrayDis(true);

    connect(Button1, &QPushButton::clicked, this, &TFormServerWrite::Button1Click);
    connect(Button2, &QPushButton::clicked, this, [this] {
        PlaySoundResource(QString::fromLatin1(SoundClick), state_.SoundOn);
        EditPassport();
        DrawResultCard();
        // The edit may have made the passport usable or unusable, so the button is decided anew,
        // but a score already sent keeps it disabled.
        Button1->setEnabled(SendAllowed(state_) && !worldTopSent_);
    });
    connect(Button3, &QPushButton::clicked, this, &QDialog::accept);
}

// The rule check answers with the text of the broken rule, so an empty text means yes.
// DrawResultCard makes the same call to explain a refusal; keep the arguments of both alike.
bool TFormServerWrite::SendAllowed(const GameState &s)
{
    return WorldTopPassportRuleBroken(FromAnsi(s.PassportNick), FromAnsi(s.PassportCity), 1).isEmpty();
}

void TFormServerWrite::showEvent(QShowEvent *event)
{
    const GameState &s = state_;
    setWindowTitle(QStringLiteral("World Top Ten"));
    setFont(CellHeightFont(s.GameFont, 24, false));
    for (TZuMQuizButton *button : {Button1, Button2, Button3})
        button->setFont(CellHeightFont(s.GameFont, 18, true));
    DrawHead(QStringLiteral("Earth48"), QStringLiteral("World Top Ten"), CellHeightFont(s.GameFont, 30, true), 5);
    DrawResultCard();
    Button1->setEnabled(SendAllowed(s) && !worldTopSent_);
    TQuizDialog::showEvent(event);
    // True until the first showing, whatever the nick is then, so one dialog asks at most once.
    if (passportAsked_) {
        passportAsked_ = false;
        // A player still called "Incognito" is asked for a passport first, once the card is up.
        if (s.PassportNick == "Incognito") {
            // The zero timer lets this event handler return before the passport opens. With this
            // dialog as its context, the call is dropped if the dialog is destroyed first.
            QTimer::singleShot(0, this, [this] {
                EditPassport();
                DrawResultCard();
                Button1->setEnabled(SendAllowed(state_) && !worldTopSent_);
            });
        }
    }
}

// Keys other than F1 do not reach the base class, where QDialog would close on Esc.
void TFormServerWrite::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        TQuizDialog::keyPressEvent(event); // help
        return;
    }
    // No key closes the offer: it is lost with the dialog.
    event->ignore();
}

void TFormServerWrite::DrawResultCard()
{
    const GameState &s = state_;
    CardLines.clear();
    PaintPaperBehind(*Image2);
    Canvas canvas(&Image2->Picture());
    QImage card = LoadPngResource(QStringLiteral("SvitokWT"));
    if (!card.isNull()) {
        try {
            ResizePng(card, CardW, CardH);
            canvas.Draw(0, 0, card);
        } catch (const PictureFormatError &) {
            ReportResourceProblem(QStringLiteral("SvitokWT"), QString::fromLatin1(ResizeFormatErrorText));
        }
    }
    canvas.BrushClear = true;
    canvas.SetFont(CellHeightFont(s.GameFont, 24, false));
    // Draws a line and records it in CardLines in one step, so the list follows the order of the
    // calls.
    auto line = [&](const QString &text, int top, const QColor &colour) {
        canvas.SetFontColor(colour);
        CenterText(text, 0, CardW, top, canvas);
        CardLines << text;
    };
    line(QStringLiteral("Ник:"), 60, Navy);
    line(FromAnsi(s.PassportNick), 110, Qt::red);
    // The sex is a single character in the state, and the picture is chosen by a byte string,
    // hence the string of length one.
    DrawSexPicture(QByteArray(1, s.PassportSex), 149, 90, canvas);
    line(QStringLiteral("Страна & Город"), 150, Navy);
    line(FromAnsi(s.PassportCity), 195, Qt::red);
    DrawFlag(s.PassportCountry, 150, 180, canvas);
    line(QStringLiteral("Ваш счёт:"), 235, Navy);
    line(QString::number(s.WorldTopScore), 257, Qt::red);
    // The place uses the same part of the card as the broken rule below, which is drawn only while
    // the place is -1.
    if (s.WorldTopPlace != -1) {
        line(QStringLiteral("Ваше место:"), 295, Navy);
        line(QString::number(s.WorldTopPlace), 317, Qt::red);
    }
    // Why "Send" stays grey, if it does (the world Top Ten's window speaks Russian only).
    const QString rule = WorldTopPassportRuleBroken(FromAnsi(s.PassportNick), FromAnsi(s.PassportCity), 1);
    if (s.WorldTopPlace == -1 && !rule.isEmpty()) {
        // Where the place will be, in words that fit the card.
        canvas.SetFont(CellHeightFont(s.GameFont, 14, true));
        canvas.SetFontColor(Qt::darkRed);
        QString row;
        int top = 292;
        for (const QString &word : rule.split(QLatin1Char(' '))) {
            const QString longer = row.isEmpty() ? word : row + QLatin1Char(' ') + word;
            // A row may be 315 - 60 = 255 wide. If "a b" fits and "a b c" does not, "a b" is drawn
            // at 292 and "c" starts the row at 312. A single word that is too wide still gets a
            // row of its own, as an empty row is never drawn here.
            if (!row.isEmpty() && canvas.TextWidth(longer) > CardW - 60) {
                CenterText(row, 0, CardW, top, canvas);
                top += 20;
                row = word;
            } else {
                row = longer;
            }
        }
        // The loop draws a row only when the next word does not fit, so the last one is still
        // waiting.
        CenterText(row, 0, CardW, top, canvas);
        // Recorded whole, however many rows it took.
        CardLines << rule;
    }
    // An empty rule also clears the tip left by an earlier passport.
    Button1->setToolTip(rule);
    Image2->update();
}

// Does not check the passport itself: it relies on Button1 being disabled while SendAllowed is
// false.
void TFormServerWrite::Button1Click()
{
    GameState &s = state_;
    const qint32 place = PostRecord(http_, serverPath_, GameId, s.PassportNick, s.PassportCity, s.PassportCountry,
                                    s.WorldTopScore, QByteArray(1, s.PassportSex), "#", "#");
    // Nothing has changed at this point, so the button stays enabled and the player can try again.
    if (place < 0) {
        MessageBoxes().Information(this, Text(TextId::UnableToWriteTheResultOfTheGame, s));
        return;
    }
    // Has to come before DrawResultCard, which shows the place from the state.
    s.WorldTopPlace = place;
    Button1->setEnabled(false);
    DrawResultCard();
    worldTopSent_ = true;
}

} // namespace vexil
