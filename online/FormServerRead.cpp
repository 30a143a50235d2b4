// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/FormServerRead.h"

#include "core/AnsiText.h"
#include "core/GameState.h"
#include "core/TextTable.h"
#include "media/Canvas.h"
#include "media/DialogHeader.h"
#include "media/Fonts.h"
#include "media/Help.h"
#include "media/ImageControl.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "media/Resources.h"
#include "media/SoundEffects.h"
#include "media/Theme.h"
#include "online/ClubRequests.h"
#include "online/CountryPictures.h"
#include "online/FormServerInfo.h"

namespace vexil {

namespace {

// Shows three tables of records on one picture with tab icons, and lets the player switch tabs,
// refresh and edit the passport. Prepare sets title, fonts and header and then calls DrawWorldTop,
// which repaints Image2 from scratch with three separate requests: the best records, the number of
// games and the player's own entries. Tab presses, the refresh button and the passport button lead
// back to DrawWorldTop too. The chosen tab is kept in the shared GameState as a number from 1 to
// 3, so it outlasts the dialog.
constexpr int RefreshInterval = 10000; // ms: a refresh at most once in this time
const QColor Purple(128, 0, 128);
constexpr int TabIconLeft[3] = {240, 308, 376};
constexpr int TabIconSize = 48;
constexpr int TabIconTop = 3;
constexpr const char *TabIcons[3] = {"Windows", "Android", "Account48"};
// Indexed by tab - 1, like TabIconLeft and TabIcons, because tabs count from 1 and 0 means no tab.
// The three arrays have to keep the same order.
constexpr int TableIds[3] = {WorldTopTableId, MobileTopTableId, RatedTopTableId};
constexpr int MobileTab = 2, ClubTab = 3;

// Nicks and cities stay bytes for the requests and become a QString just for showing.
QString Ansi(const QByteArray &text)
{
    return FromAnsi(text);
}

} // namespace

// The state, the client and the member are held by reference and have to outlive the dialog; the
// script's address is copied. Nothing is requested until Prepare.
TFormServerRead::TFormServerRead(GameState &state, HttpClient &http, const QString &serverPath,
                                 const TZuMUser &member, QWidget *parent)
    : TClubDialog(state, parent, QStringLiteral("FormServerRead"), ClientW, ClientH, 55, 565, 663)
    , state_(state)
    , http_(http)
    , serverPath_(serverPath)
    , member_(member)
{
    Image2 = AddImage(QStringLiteral("Image2"), QRect(5, 65, TableW, TableH));
    // Without tracking, Qt reports moves only while a mouse button is held, and the hand cursor
    // over the tabs needs them at other times too.
    Image2->setMouseTracking(true);
    Button1 = AddButton(QStringLiteral("Button1"), QRect(5, 595, 664, 30));
    Button1->setText(QStringLiteral("Ok"));
    Button2 = AddButton(QStringLiteral("Button2"), QRect(625, 5, 44, 45));
    Button2->Glyph = LoadPngResource(QStringLiteral("Refresh32"));
    Button2->Layout = TButtonLayout::blGlyphBottom; // the picture alone, in the middle
    Button2->setToolTip(QStringLiteral("Обновить"));
    Button3 = AddButton(QStringLiteral("Button3"), QRect(85, 550, 500, 30));
    Button3->setText(QStringLiteral("Паспорт"));
    // The table picture reaches down to 65 + 525 = 590 and this button spans 550 to 580, so it
    // must lie in front of the picture to be seen and pressed.
    Button3->raise();

    Timer1.setInterval(RefreshInterval);
    connect(&Timer1, &QTimer::timeout, this, [this] { Button2->show(); });

    connect(Image2, &ImageControl::Pressed, this, &TFormServerRead::TablePressed);
    connect(Image2, &ImageControl::Moved, this, [this](QPoint at) {
        const int tab = TabAt(at);
        Image2->setCursor(tab != 0 && tab != state_.WorldTopTab ? Qt::PointingHandCursor : Qt::ArrowCursor);
    });
    connect(Button1, &QPushButton::clicked, this, [this] {
        PlaySoundResource(QString::fromLatin1(SoundClick), state_.SoundOn);
        accept();
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        PlaySoundResource(QString::fromLatin1(SoundClick), state_.SoundOn);
        // The button goes before the requests start; a tick of Timer1 brings it back.
        Button2->hide();
        DrawWorldTop();
    });
    connect(Button3, &QPushButton::clicked, this, [this] {
        PlaySoundResource(QString::fromLatin1(SoundClick), state_.SoundOn);
        EditPassport();
        // The first tab looks up the player's own entries by the passport's nick and city, so an
        // edit can change them.
        DrawWorldTop();
    });
}

// Both edges count: the first tab takes x 240 to 288 and y 3 to 51. A point at x 300 lies in the
// gap before 308, so the loop finds nothing and the answer is 0.
int TFormServerRead::TabAt(QPoint at)
{
    if (at.y() < TabIconTop || at.y() > TabIconTop + TabIconSize)
        return 0;
    for (int tab = 1; tab <= 3; ++tab) {
        if (at.x() >= TabIconLeft[tab - 1] && at.x() <= TabIconLeft[tab - 1] + TabIconSize)
            return tab;
    }
    return 0;
}

void TFormServerRead::TablePressed(QPoint at)
{
    const int tab = TabAt(at);
    // A press on the selected tab is dropped, which spares its requests.
    if (tab == 0 || tab == state_.WorldTopTab)
        return;
    PlaySoundResource(QString::fromLatin1(SoundClick), state_.SoundOn);
    // Stored before the drawing, because DrawWorldTop reads the tab from the state.
    state_.WorldTopTab = tab;
    DrawWorldTop();
}

void TFormServerRead::Prepare()
{
    const GameState &s = state_;
    // The title is set before DrawWorldTop, which replaces it with a nick on the club tab.
    setWindowTitle(QStringLiteral("World Top Ten"));
    setFont(CellHeightFont(s.GameFont, 18, false));
    for (TZuMQuizButton *button : {Button1, Button2, Button3})
        button->setFont(CellHeightFont(s.GameFont, 18, true));
    DrawHead(QStringLiteral("Earth48"), QStringLiteral("WORLD TOP TEN"), CellHeightFont(s.GameFont, 48, false), 0);
    DrawWorldTop();
}

void TFormServerRead::showEvent(QShowEvent *event)
{
    Prepare();
    // Started after Prepare has finished its requests, so the first tick comes a full interval
    // after the drawing.
    Timer1.start();
    TQuizDialog::showEvent(event);
}

void TFormServerRead::DrawWorldTop()
{
    GameState &s = state_;
    // Keeps the index into TableIds valid whatever number the state holds: 0 becomes 1 and 7
    // becomes 3.
    const int tab = qBound(1, int(s.WorldTopTab), 3);
    const qint32 tableId = TableIds[tab - 1];
    TopRows.clear();
    OwnRows.clear();
    CountLine.clear();

    PaintPaperBehind(*Image2);
    QImage &surface = Image2->Picture();
    {
        // The block ends this painter before the Canvas takes the same image, as Qt allows one
        // active painter on a paint device.
        QPainter painter(&surface);
        QImage scroll = LoadPngResource(QStringLiteral("SvitokSm"));
        if (!scroll.isNull()) {
            // A scroll that cannot be resized is reported and left out; the icons and the text are
            // still drawn.
            try {
                ResizePng(scroll, TableW, TableH);
                painter.drawImage(0, 0, scroll);
            } catch (const PictureFormatError &) {
                ReportResourceProblem(QStringLiteral("SvitokSm"), QString::fromLatin1(ResizeFormatErrorText));
            }
        }
        for (int t = 1; t <= 3; ++t) {
            const QImage icon = LoadPngResource(QString::fromLatin1(TabIcons[t - 1]));
            if (!icon.isNull())
                painter.drawImage(TabIconLeft[t - 1], TabIconTop, icon);
        }
        // The selected tab's red frame.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::red, 2));
        painter.setBrush(Qt::NoBrush);
        // The frame leaves two points around the 48-point icon: for the first tab it runs from x
        // 238 to 290 and from y 1 to 53.
        const int left = TabIconLeft[tab - 1] - 2;
        painter.drawRoundedRect(QRectF(left, 1, 52, 52), 3.5, 3.5);
    }
    Canvas canvas(&surface);
    canvas.BrushClear = true;
    canvas.SetFont(CellHeightFont(s.GameFont, 18, false));

    // The ten best, in red.
    canvas.SetFontColor(Qt::red);
    TZuMRecordTable top;
    // A failure here is written in place of the rows, and the two requests below are still made.
    if (!ReadTopRecords(http_, serverPath_, tableId, top)) {
        CenterText(QString::fromLatin1(NoConnect), 0, TableW, 200, canvas);
        TopRows << QString::fromLatin1(NoConnect);
    } else {
        for (int k = 1; k <= ClubTableSize; ++k) {
            const TZuMRecord &entry = top[k - 1];
            if (entry.IsEmpty())
                continue;
            // Rows stand at 70, 90 and so on. The position follows k, so a skipped empty record
            // leaves a gap, while the printed place comes from the record.
            const int y = 50 + 20 * k;
            const QString place = QString::number(entry.Place) + QLatin1Char('.');
            canvas.TextOut(70, y, place);
            QString city;
            // The first tab shows the country as a flag, the club tab writes it after the city,
            // and the mobile tab shows neither and leaves the city field of its row empty.
            if (tab == 1) {
                DrawFlag(entry.Country, 100, y + 2, canvas);
                city = Ansi(entry.City);
            } else if (tab == ClubTab) {
                city = Ansi(entry.City) + QStringLiteral(", ") + Ansi(entry.Country);
            }
            if (tab != MobileTab)
                DrawSexPicture(entry.R07, 130, y + 2, canvas);
            canvas.TextOut(160, y, Ansi(entry.Nick));
            if (tab != MobileTab)
                canvas.TextOut(330, y, city);
            RightText(QString::number(entry.Score), 590, y, canvas);
            TopRows << QStringList{place, Ansi(entry.Nick), city, QString::number(entry.Score)}.join(QLatin1Char('|'));
        }
    }

    // The number of games, in purple.
    canvas.SetFontColor(Purple);
    const qint32 count = ReadRecordCount(http_, serverPath_, tableId);
    // A negative count means it could not be had; CountLine then stays empty.
    if (count >= 0)
        CountLine = QStringLiteral("Всего игр: ") + QString::number(count);
    CenterText(CountLine, 0, TableW, 290, canvas);

    // The player's own entries, in blue.
    canvas.SetFontColor(Qt::blue);
    // These two are both the key of the request and the text of the rows below, since the rows
    // print them and not the names in the answer.
    QByteArray nick = s.PassportNick;
    QByteArray city = s.PassportCity;
    if (tab == MobileTab) {
        city = "Moscow"; // the mobile edition knows no city
    } else if (tab == ClubTab) {
        nick = member_.Nick;
        city = member_.City;
    }
    TZuMRecordTable own;
    if (!ReadOwnRecords(http_, serverPath_, tableId, nick, city, own)) {
        CenterText(QString::fromLatin1(NoConnect), 0, TableW, 380, canvas);
        OwnRows << QString::fromLatin1(NoConnect);
    } else {
        if (tab == ClubTab)
            setWindowTitle(Ansi(own[0].Nick));
        for (int k = 1; k <= 5; ++k) {
            const TZuMRecord &entry = own[k - 1];
            if (entry.IsEmpty())
                continue;
            const int y = 320 + 20 * k;
            const QString place = QString::number(entry.Place) + QLatin1Char('.');
            canvas.TextOut(70, y, place);
            canvas.TextOut(160, y, Ansi(nick));
            if (tab != MobileTab)
                canvas.TextOut(330, y, Ansi(city));
            RightText(QString::number(entry.Score), 590, y, canvas);
            OwnRows << QStringList{place, Ansi(nick), tab != MobileTab ? Ansi(city) : QString(),
                                   QString::number(entry.Score)}
                           .join(QLatin1Char('|'));
        }
    }
    Image2->update();
}

} // namespace vexil
