// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/FormChat.h"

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
#include "media/SoundEffects.h"
#include "media/Theme.h"
#include "online/CountryPictures.h"
#include "online/FormServerInfo.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

namespace vexil {

namespace {

// Shows the latest messages of a chat room and posts the player's own under the nick, city,
// country and sex of the passport in GameState. ShowLatest reads the room and DrawConversation
// paints the answer; this happens when the dialog is shown and after a successful post, not on the
// timer. Send checks the typed text, encodes it and posts it. Timer1 drives CheckPassport, which
// opens or closes the typing field by the state of the passport and so also reopens it after a
// message has gone out.
constexpr int PassportCheckInterval = 15000; // ms; also the least time between two messages
// Ten rows of 50 pixels fill the 500 pixels of ViewH exactly, and each row is two bands of 25: the
// header above, the message below. A change to one of these numbers has to be matched in the
// others.
constexpr int RowHeight = 50, BandHeight = 25, RowCount = 10;
const QColor Maroon(128, 0, 0), Navy(0, 0, 128);
const QColor HeaderBand(255, 200, 200), MessageBand(200, 200, 255);

// Undoes what MessageToSend does to spaces. An underscore the player really typed would be turned
// into a space too, which is why UncarriedCharacters reports it.
QString Spaced(const QByteArray &text)
{
    return FromAnsi(text).replace(QLatin1Char('_'), QLatin1Char(' '));
}

} // namespace

TFormChat::TFormChat(GameState &state, HttpClient &http, const QString &serverPath, QWidget *parent)
    : TClubDialog(state, parent, QStringLiteral("FormChat"), ClientW, ClientH, 60, 590, 700)
    , state_(state)
    , room_(http, serverPath)
{
    Image2 = AddImage(QStringLiteral("Image2"), QRect(5, 65, ViewW, ViewH));
    Edit1 = AddEdit(QStringLiteral("Edit1"), QRect(5, 570, 650, 21));
    Edit1->setMaxLength(MessageLength);
    // The filter lets eventFilter see Enter before the field or the dialog does.
    Edit1->installEventFilter(this);
    Button3 = AddButton(QStringLiteral("Button3"), QRect(665, 570, 40, 30));
    Button3->Glyph = LoadPngResource(QStringLiteral("Send24"));
    Button3->Layout = TButtonLayout::blGlyphBottom; // the picture alone, in the middle
    Button1 = AddButton(QStringLiteral("Button1"), QRect(5, 605, 340, 30));
    Button2 = AddButton(QStringLiteral("Button2"), QRect(365, 605, 340, 30));

    Timer1.setInterval(PassportCheckInterval);
    connect(&Timer1, &QTimer::timeout, this, &TFormChat::CheckPassport);
    // The timer runs from construction on and repeats, so a passport changed elsewhere is noticed
    // within 15 seconds.
    Timer1.start();
    connect(Button3, &QPushButton::clicked, this, &TFormChat::Send);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, [this] {
        PlaySoundResource(QString::fromLatin1(SoundClick), state_.SoundOn);
        EditPassport();
        CheckPassport();
    });
}

bool TFormChat::PassportReady(const GameState &s)
{
    return CheckPassportText(FromAnsi(s.PassportNick), PassportField::Nick) != PassportTextUnusable
        && CheckPassportText(FromAnsi(s.PassportCity), PassportField::City) != PassportTextUnusable;
}

// Characters are judged one at a time, so one that cannot be sent costs a single underscore and
// the rest of the text stays: "Hi all" becomes "Hi_all".
QByteArray TFormChat::MessageToSend(const QString &typed)
{
    QByteArray sent;
    for (const QChar c : typed) {
        const QString one(c);
        const bool takeable = CheckPassportText(one, PassportField::Character) != PassportTextUnusable;
        sent += takeable ? ToAnsi(one) : QByteArray("_");
    }
    return sent;
}

// The passport rule alone would give the wrong answer for two characters. A space fails it but
// does arrive, as an underscore turned back on display, while an underscore would come back as a
// space. For "a_b_#" the result is "_#", in the order first met.
QString TFormChat::UncarriedCharacters(const QString &typed)
{
    QString uncarried;
    for (const QChar c : typed) {
        const bool carried = c == u' ' || (c != u'_' && CheckPassportText(QString(c), PassportField::Character)
                                                         != PassportTextUnusable);
        if (!carried && !uncarried.contains(c))
            uncarried += c;
    }
    return uncarried;
}

// Five past nine on 17 December 2026 gives "09:05:00_17_дек_2026_Vexil". The day has no leading
// zero.
QByteArray TFormChat::TimeStamp(const QDateTime &now)
{
    // The game's own Russian date, whatever the machine's locale: "17_дек_2026".
    static const char16_t *const months[12] = {u"янв", u"фев", u"мар", u"апр", u"мая", u"июн",
                                               u"июл", u"авг", u"сен", u"окт", u"ноя", u"дек"};
    const QDate date = now.date();
    const QString stamp = now.time().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('_')
                        + QString::number(date.day()) + QLatin1Char('_')
                        + QString::fromUtf16(months[qBound(1, date.month(), 12) - 1]) + QLatin1Char('_')
                        + QString::number(date.year()) + QStringLiteral("_Vexil");
    return ToAnsi(stamp);
}

// The texts and fonts are set on each showing, so they follow the language and font then in the
// state. CheckPassport is called here because the first timer tick would come too late for the
// field's opening state.
void TFormChat::showEvent(QShowEvent *event)
{
    const GameState &s = state_;
    setWindowTitle(QStringLiteral("ZuM Games Chat"));
    setFont(CellHeightFont(s.GameFont, 16, false));
    Edit1->setFont(CellHeightFont(s.GameFont, 20, false));
    for (TZuMQuizButton *button : {Button1, Button2})
        button->setFont(CellHeightFont(s.GameFont, 20, true));
    DrawHead(QStringLiteral("GChat048"), Text(TextId::ZuMGamesChat, s), CellHeightFont(s.GameFont, 48, true), 0);
    Button1->setText(Text(TextId::Close, s));
    Button2->setText(Text(TextId::Passport, s));
    ShowLatest();
    CheckPassport();
    TQuizDialog::showEvent(event);
}

bool TFormChat::eventFilter(QObject *watched, QEvent *event)
{
    // Enter sends, and goes no further.
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        // Qt reports the main key as Return and the one on the number pad as Enter. Returning true
        // keeps the key from the dialog, which would otherwise press its default button.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Send();
            return true;
        }
    }
    return TQuizDialog::eventFilter(watched, event);
}

// This is the one place that opens the typing field, and it clears the waiting notice Send leaves
// in the placeholder.
void TFormChat::CheckPassport()
{
    const bool ready = PassportReady(state_);
    Edit1->setEnabled(ready);
    // A closed field says why it is closed.
    Edit1->setPlaceholderText(ready ? QString() : Text(TextId::FillInThePassportToChat, state_));
}

void TFormChat::ShowLatest()
{
    DrawConversation(room_.Read());
}

// All the bands are painted before any text, so empty rows and the "No Connect" case show the same
// striped background.
void TFormChat::DrawConversation(const std::optional<TZuMRecordTable> &latest)
{
    Rows.clear();
    QImage &surface = Image2->Picture();
    surface.fill(Qt::white);
    Canvas canvas(&surface);
    canvas.BrushClear = true;
    for (int r = 1; r <= RowCount; ++r) {
        // For the third row the header band runs from 100 to 125 and the message band from 125 to
        // 150. The ramps are inset by one pixel to leave the frames visible.
        const int t = RowHeight * (r - 1);
        canvas.PenColor = Maroon;
        DrawFrame(0, t, ViewW, t + BandHeight, canvas);
        ColourRamp(HeaderBand, Qt::white, 1, t + 1, ViewW - 1, t + BandHeight - 1, canvas);
    }
    for (int r = 1; r <= RowCount; ++r) {
        const int t = RowHeight * (r - 1) + BandHeight;
        canvas.PenColor = Navy;
        DrawFrame(0, t, ViewW, t + BandHeight, canvas);
        ColourRamp(MessageBand, Qt::white, 1, t + 1, ViewW - 1, t + BandHeight - 1, canvas);
    }
    canvas.SetFont(CellHeightFont(state_.GameFont, 16, true));

    // An unreachable club is shown in the first header band and as the single entry of Rows, so it
    // can be told from a room without messages, which leaves Rows empty.
    if (!latest) {
        canvas.SetFontColor(Qt::red);
        CenterText(QString::fromLatin1(NoConnect), 0, ViewW, 4, canvas);
        Rows << QString::fromLatin1(NoConnect);
        Image2->update();
        return;
    }
    const TZuMRecordTable &messages = *latest;
    // Records are walked backwards so that the first one ends up at the bottom: record 10 is drawn
    // at y = 0 and record 1 at y = 450. An empty record leaves its own row blank and does not move
    // the others, but it adds nothing to Rows.
    for (int k = RowCount; k >= 1; --k) {
        const TZuMRecord &message = messages[k - 1];
        if (message.IsEmpty())
            continue;
        const int t = RowHeight * (RowCount - k);
        canvas.SetFontColor(Qt::red);
        canvas.TextOut(5, t + 4, QString::number(message.Score) + QLatin1Char('.'));
        DrawFlag(message.Country, 60, t + 6, canvas);
        DrawSexPicture(message.R07, 80, t + 4, canvas);
        const QString header = FromAnsi(message.City) + QStringLiteral(" : ") + Spaced(message.R09)
                             + QLatin1Char(' ') + FromAnsi(message.R08) + QStringLiteral(" : ")
                             + FromAnsi(message.Nick);
        canvas.SetFontColor(Maroon);
        canvas.TextOut(105, t + 4, header);
        const QString text = Spaced(message.R10);
        canvas.SetFontColor(Navy);
        // The offset of 29 is the 25 of the header band plus the same 4 pixels of space the header
        // text has.
        canvas.TextOut(5, t + 29, text);
        Rows << QString::number(message.Score) + QStringLiteral(". ") + header + QStringLiteral(" | ") + text;
    }
    Image2->update();
}

void TFormChat::Send()
{
    GameState &s = state_;
    // Button3 stays clickable while the field is closed, so the closed state has to be checked
    // here as well.
    if (Edit1->text().isEmpty() || !Edit1->isEnabled())
        return;
    // What would not arrive as typed is said, and nothing is sent: the player may change it.
    const QString uncarried = UncarriedCharacters(Edit1->text());
    if (!uncarried.isEmpty()) {
        QStringList each;
        for (const QChar c : uncarried)
            each << QString(c);
        MessageBoxes().Information(this, Text(TextId::TheChatCannotCarryTheseCharacters, s) + QLatin1Char(' ')
                                             + each.join(QLatin1Char(' ')));
        return;
    }
    // After the check above, spaces are the only characters MessageToSend still replaces.
    const QByteArray text = MessageToSend(Edit1->text());
    const QByteArray stamp = TimeStamp(QDateTime::currentDateTime());
    const TChatRoom::PostResult result = room_.Post(s.PassportNick, s.PassportCity, s.PassportCountry,
                                                    s.PassportSex, stamp, text);
    // Leaving here keeps the field open and the timer running as it was, so a failed try costs the
    // player no waiting time.
    if (result != TChatRoom::PostResult::Posted) {
        // A refusal is the club's pause between two messages of one member, its word list or a
        // mute, which the answer does not tell apart; either way the text stays for the next try.
        MessageBoxes().Information(this, Text(result == TChatRoom::PostResult::Refused
                                                  ? TextId::TheClubDidNotTakeTheMessage
                                                  : TextId::UnableToSendAMessage,
                                              s));
        return;
    }
    // One message a tick: the field opens again a whole interval after this message.
    Edit1->clear();
    Edit1->setEnabled(false);
    Edit1->setPlaceholderText(Text(TextId::TheNextMessageCanGoIn15Seconds, s));
    // Starting a running timer begins its interval again. Without this, a tick due in 2 seconds
    // would reopen the field after 2 seconds instead of 15.
    Timer1.start();
    // The room is read again so the view catches up with the message just posted.
    ShowLatest();
}

} // namespace vexil
