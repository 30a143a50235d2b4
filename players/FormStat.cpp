// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "players/FormStat.h"

#include "core/AnsiText.h"
#include "core/GameState.h"
#include "core/Passport.h"
#include "core/Rounding.h"
#include "core/TextTable.h"
#include "media/Canvas.h"
#include "media/DialogLook.h"
#include "media/Fonts.h"
#include "media/ImageControl.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "media/SoundEffects.h"
#include "online/ClubRequests.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace vexil {

namespace {

// Shows the game's world statistics in a two-column grid, read through the HTTP client each time
// the window is shown, and lets the player send a like. showEvent runs Prepare, which sets texts
// and fonts, fetches the figures and has DrawTitle paint the icon and title over pieces of the
// background, so that they blend with what paintEvent draws. Button2Click posts the like, then
// brings the grid and the shared state up to date without reading again. GameStatCounters stands
// apart and makes up the counters for a given puzzle number.
constexpr int TitleW = 300;
constexpr int TitleH = 40;
constexpr int IconSize = 48;
constexpr int ColumnWidth = 198;
constexpr int RowHeight = 25;
constexpr int NickLength = 12;
constexpr char IncognitoNick[] = "Incognito";
constexpr int PuzzlesPerCheckpoint = 5;
const QColor Navy(0, 0, 128);
const QColor Yellow(255, 255, 0);

// Every cell: a grey outline, a gradient from the row colour to white, the text in navy.
class TStatCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect cell = option.rect;
        // Starting 4 pixels before the cell puts the outline's left side outside the clip, so only
        // its top, right and bottom lines show.
        const int left = cell.left() - 4, top = cell.top();
        // Both values lie one past the last pixel, unlike QRect::right(): a cell at 0 and 198 wide
        // gives right = 198 and a last pixel of 197. Hence the - 1 in the drawing calls.
        const int right = cell.left() + cell.width(), bottom = cell.top() + cell.height();
        const int height = bottom - top;
        const QColor colour = StatRowColour(index.row());
        painter->save();
        painter->setClipRect(cell);
        for (int i = 0; i < height; ++i) {
            painter->setPen(StatGradientColour(colour, i, height));
            painter->drawLine(left, top + i, right - 1, top + i);
        }
        painter->setPen(QColor(128, 128, 128));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(left, top, right - left - 1, height - 1);
        painter->setFont(option.font);
        painter->setPen(Navy);
        const QString text = index.data().toString();
        const QFontMetrics metrics(option.font);
        // Names start at the left; values end 5 pixels before the right side. With right = 198 and
        // a text 40 wide, x is 153.
        const int x = index.column() == 0 ? cell.left() + 1 : right - 5 - metrics.horizontalAdvance(text);
        // drawText expects the baseline, so the ascent is added to have the text begin 5 pixels
        // below the top.
        painter->drawText(x, top + 5 + metrics.ascent(), text);
        painter->restore();
    }
};

} // namespace

// The colours group the rows as Prepare fills them: 0 and 1 for the starts, 2 and 3 for the likes,
// the later ones for rounds and games played.
QColor StatRowColour(int row)
{
    if (row <= 1)
        return QColor(255, 204, 204);
    if (row <= 3)
        return QColor(204, 255, 204);
    return QColor(204, 204, 255);
}

QColor StatGradientColour(const QColor &rowColour, int i, int height)
{
    // A single line has no gradient, and height - 1 would be a zero divisor below.
    if (height <= 1)
        return rowColour;
    auto channel = [&](int value) {
        return static_cast<int>(RoundHalfEven(Extended(value) - Extended(value - 255) * i / (height - 1)));
    };
    return QColor(channel(rowColour.red()), channel(rowColour.green()), channel(rowColour.blue()));
}

bool StatNickUsable(const QString &nick)
{
    return CheckPassportText(nick, PassportField::Nick) != PassportTextUnusable;
}

TFStat::TFStat(GameState &state, HttpClient &http, const QString &statPath, QString &passportNick,
               const QImage &background, QWidget *parent)
    : TQuizDialog(parent, QStringLiteral("FStat"), ClientW, ClientH)
    , state_(state)
    , http_(http)
    , statPath_(statPath)
    , passportNick_(passportNick)
    , background_(background)
{
    // DrawTitle cuts pieces out of the background by control position, so the image must have
    // exactly the window's size; a missing or different one is replaced.
    if (background_.isNull() || background_.size() != QSize(ClientW, ClientH))
        background_ = ScaleBackground(ClientW, ClientH);
    AskNick = [this](const QString &caption, const QString &current) {
        bool ok = false;
        const QString answer = QInputDialog::getText(this, caption, caption, QLineEdit::Normal, current, &ok);
        // Returning the current nick on Cancel ends the loop in Button2Click.
        return ok ? answer : current;
    };

    Image1 = new ImageControl(this, QStringLiteral("Image1"));
    Image1->setGeometry(5, 1, IconSize, IconSize);
    Image2 = new ImageControl(this, QStringLiteral("Image2"));
    Image2->setGeometry(55, 5, TitleW, TitleH);

    SG = new QTableWidget(GridRows, 2, this);
    SG->setObjectName(QStringLiteral("SG"));
    SG->setGeometry(5, 50, 400, 154);
    SG->horizontalHeader()->hide();
    SG->verticalHeader()->hide();
    SG->horizontalHeader()->setDefaultSectionSize(ColumnWidth);
    SG->verticalHeader()->setDefaultSectionSize(RowHeight);
    SG->setShowGrid(false);
    SG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SG->setSelectionMode(QAbstractItemView::NoSelection);
    SG->setFocusPolicy(Qt::NoFocus);
    SG->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SG->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The table does not take ownership of a delegate, so it is given as the parent.
    SG->setItemDelegate(new TStatCellDelegate(SG));
    // SetCell writes straight to the item, so every cell has to have one before Prepare runs.
    for (int row = 0; row < GridRows; ++row)
        for (int column = 0; column < 2; ++column)
            SG->setItem(row, column, new QTableWidgetItem);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(5, 215, 400, 28);
    Label1->setAlignment(Qt::AlignCenter);
    QPalette p = Label1->palette();
    p.setColor(QPalette::WindowText, Yellow);
    Label1->setPalette(p);
    AddTextShadow(Label1);

    Button2 = AddButton(QStringLiteral("Button2"), QRect(5, 250, 400, 30));
    Button1 = AddButton(QStringLiteral("Button1"), QRect(5, 290, 400, 30));
    Button1->setText(QStringLiteral("Ok"));
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

QString TFStat::Cell(int column, int row) const
{
    const QTableWidgetItem *item = SG->item(row, column);
    return item ? item->text() : QString();
}

void TFStat::SetCell(int column, int row, const QString &text)
{
    SG->item(row, column)->setText(text);
}

void TFStat::Prepare()
{
    const GameState &s = state_;
    setWindowTitle(Text(TextId::Statistics, s));
    Label1->setText(Text(TextId::ThisStatisticIsMaintainedSinceVersion38, s));
    Button2->setText(Text(TextId::ILikeThisGame, s));
    // The row order is shared: the values below, StatRowColour and Button2Click, which writes the
    // likes in row 2 and the last like in row 3, all depend on it.
    const TextId names[GridRows] = {TextId::NumberOfStarts, TextId::NumberOfUniqueStarts, TextId::Likes,
                                    TextId::LastLike,       TextId::PlayedRounds,         TextId::PlayedGames};
    const QFontMetrics metrics(CellHeightFont(s.GameFont, 16, false));
    QString widest;
    for (int row = 0; row < GridRows; ++row) {
        const QString name = Text(names[row], s) + QLatin1Char(':');
        SetCell(0, row, name);
        // Emptied first, so that figures from an earlier showing do not remain when the read
        // fails.
        SetCell(1, row, QString());
        if (metrics.horizontalAdvance(name) > metrics.horizontalAdvance(widest))
            widest = name;
    }
    setFont(CellHeightFont(s.GameFont, 16, false));
    // Fitting the widest name into 198 - 6 = 192 pixels gives one font that suits the shorter
    // names as well.
    SG->setFont(FittingFont(s.GameFont, 16, false, widest, ColumnWidth - 6));
    Label1->setFont(FittingFont(s.GameFont, 20, true, Label1->text(), Label1->width() - 4));
    for (TZuMQuizButton *button : {Button1, Button2})
        button->setFont(FittingFont(s.GameFont, 20, true, button->text(), button->width() - 40));

    TZuMStat stat;
    if (ReadStats(http_, statPath_, GameId, stat)) {
        const QString values[GridRows] = {QString::number(stat.Stat1),   QString::number(stat.Stat2),
                                          QString::number(stat.Stat3),   FromAnsi(stat.Stat4),
                                          QString::number(stat.StatX[1]), QString::number(stat.StatX[2])};
        for (int row = 0; row < GridRows; ++row)
            SetCell(1, row, values[row]);
    } else {
        // The window opens without figures too: the notice takes the first value cell and the
        // others stay empty.
        SetCell(1, 0, QString::fromLatin1(NoConnect));
    }
    Button2->setEnabled(!s.LikeGiven);
    DrawTitle();
}

void TFStat::DrawTitle()
{
    {
        QImage &surface = Image1->Picture();
        surface.fill(Qt::transparent);
        QPainter painter(&surface);
        // Copies the part of the background that lies under the control, so the icon seems to
        // stand directly on the window.
        painter.drawImage(QPoint(0, 0), background_, QRect(Image1->pos(), Image1->size()));
        const QImage icon = LoadPngResource(QStringLiteral("Stat48"));
        if (!icon.isNull())
            painter.drawImage(0, 0, icon);
        Image1->update();
    }
    QImage &surface = Image2->Picture();
    surface.fill(Qt::transparent);
    {
        // The braces end this painter before Canvas gets the same surface, as an image can have
        // only one active painter at a time.
        QPainter painter(&surface);
        painter.drawImage(QPoint(0, 0), background_, QRect(Image2->pos(), Image2->size()));
    }
    Canvas canvas(&surface);
    canvas.BrushClear = true;
    const QString title = QStringLiteral("WORLD STATS");
    canvas.SetFont(FittingFont(state_.GameFont, 40, true, title, TitleW - 4));
    ShadowText(title, 0, TitleW, 1, canvas, Yellow, 'c');
    Image2->update();
}

bool TFStat::Button2Click()
{
    QString nick = passportNick_;
    // Another nick is sent as it stands, without a question.
    if (nick == QLatin1String(IncognitoNick)) {
        const QString caption = Text(TextId::NickInStatistics, state_);
        const QString current = nick;
        // Asked again while the answer is no usable nick. A cancelled box gives back the
        // current nick or nothing at all; either way the current nick is kept.
        do {
            nick = AskNick(caption, current);
            if (nick.isEmpty())
                nick = current;
        } while (nick != current && !NickUsable(nick));
        // Cut after the check, so a nick of 15 characters is kept and sent as its first 12. It is
        // stored before the post: a newly chosen nick survives a failed attempt and is not asked
        // for again.
        nick = nick.left(NickLength);
        passportNick_ = nick;
    }
    // On failure the button stays enabled and the like is not recorded, so the player can try
    // again.
    if (!PostLike(http_, statPath_, GameId, 1, ToAnsi(nick)))
        return false;
    Button2->setEnabled(false);
    // The count is advanced in the grid itself: 41 becomes 42, and a cell left empty by a failed
    // read counts as 0 and becomes 1.
    SetCell(1, 2, QString::number(Cell(1, 2).toInt() + 1));
    SetCell(1, 3, nick);
    // Set before SaveSettings is called, so that the flag is already in the state by then. Prepare
    // reads it to keep the button disabled at later showings.
    state_.LikeGiven = true;
    if (SaveSettings)
        SaveSettings();
    return true;
}

void TFStat::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(rect(), background_);
}

void TFStat::showEvent(QShowEvent *event)
{
    Prepare();
    TQuizDialog::showEvent(event); // after the reads: the owner may have closed meanwhile
}

void ShowStatistics(TFStat &window, bool soundOn)
{
    PlaySoundResource(QString::fromLatin1(SoundClick), soundOn);
    window.exec();
}

std::array<qint32, 12> GameStatCounters(int konNo)
{
    // The braces set all twelve counters to zero; only the first two are filled below.
    std::array<qint32, 12> counters{};
    counters[0] = PuzzlesPerCheckpoint;
    // The second counter is 1 only for the last puzzle, number KonCount. An earlier puzzle gives 5
    // and 0, the last one 5 and 1.
    counters[1] = konNo == KonCount ? 1 : 0;
    return counters;
}

} // namespace vexil
