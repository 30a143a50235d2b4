// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/AccountZuMsPage.h"

#include "core/AnsiText.h"
#include "core/GameState.h"
#include "core/TextTable.h"
#include "media/Canvas.h"
#include "media/Fonts.h"
#include "media/FormLink.h"
#include "media/GifAnimator.h"
#include "media/ImageControl.h"
#include "media/MessageBoxes.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "media/Theme.h"
#include "online/ClubRequests.h"
#include "online/ServerConfig.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolTip>

#include <algorithm>
#include <optional>

namespace vexil {

namespace {

// The medal picture is drawn at BalanceLeft and the balance is centred between the two edges,
// which are 415 - 287 = 128 pixels apart, so a change to one of them needs a change to the other.
constexpr int BalanceLeft = 287, BalanceRight = 415; // across the medal of "GZuMsT128"
// Four stacked bands of 45 pixels start at 45, 90, 135 and 180. The title (top 52) lies in the
// first, the amount box (95 to 130) in the second, the nick box (140 to 173) in the third and the
// transfer button (187 to 217) in the fourth. Moving the bands means moving the geometry set in
// the constructor too.
constexpr int BandLeft = 485, BandRight = 695, BandHeight = 45, BandCount = 4;
constexpr int TransferTitleHeight = 30, TransferTitleTop = 52;
constexpr const char *BoxFont = "Tahoma";
constexpr int BoxFontHeight = 21;
const QColor AmountBack(250, 175, 190);
const QColor NickBack(250, 250, 204);

void StyleBox(QWidget *box, const QColor &text, const QColor &back)
{
    box->setFont(CellHeightFont(QString::fromLatin1(BoxFont), BoxFontHeight, true));
    QPalette p = box->palette();
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::Text, text);
    box->setPalette(p);
}

QString NoConnectMessage()
{
    return QString::fromLatin1(NoConnect) + QLatin1Char('!');
}

} // namespace

// The first limit above the balance wins, so the table must stay in ascending order. A balance of
// 999 is not below 100 but is below 1000, which gives height 40 and top 39. In every entry top
// plus half the height is 59, as in 35 + 24 or 47 + 12, and a new size has to keep that sum.
// Negative balances take the first entry.
TAccountZuMsPage::BalanceLook TAccountZuMsPage::BalanceLookFor(qint32 balance)
{
    // Each further digit takes 4 pixels off the height and moves the top 2 down, so the
    // number stays centred on the medal.
    static constexpr struct {
        qint32 Below;
        BalanceLook Look;
    } Sizes[] = {{10, {48, 35}},      {100, {44, 37}},     {1000, {40, 39}},     {10000, {36, 41}},
                 {100000, {32, 43}},  {1000000, {28, 45}}};
    for (const auto &size : Sizes)
        if (balance < size.Below)
            return size.Look;
    return {24, 47};
}

// Builds the controls and wires them, but leaves their texts, limits and enabled states to Draw,
// which showEvent runs before the tab appears.
TAccountZuMsPage::TAccountZuMsPage(const TAccountEnv &env, QWidget *parent)
    : TAccountPage(env, QStringLiteral("ImageN4"), parent)
    , ImageN4(Image)
{
    setObjectName(QStringLiteral("TabSheet4"));
    Notice = [this](const QString &text) { ShowNotice(this, text); };

    ButtonRef4 = new TZuMQuizButton(this);
    ButtonRef4->setObjectName(QStringLiteral("ButtonRef4"));
    ButtonRef4->setGeometry(200, 40, 54, 45);
    ApplyCommandTheme(ButtonRef4);
    ButtonRef4->SetHeightSB(THeightSB::D45);
    ButtonRef4->Glyph = LoadPngResource(QStringLiteral("Refresh32"));
    ButtonRef4->Layout = TButtonLayout::blGlyphBottom; // the picture alone, in the middle

    SpinZuMsAddUs = new QSpinBox(this);
    SpinZuMsAddUs->setObjectName(QStringLiteral("SpinZuMsAddUs"));
    SpinZuMsAddUs->setGeometry(500, 95, 180, 35);
    // The box admits nothing but 0 until Draw raises the maximum to the balance.
    SpinZuMsAddUs->setRange(0, 0);
    StyleBox(SpinZuMsAddUs, AccountLook::Maroon, AmountBack);

    EditZuMsAddUs = new QLineEdit(this);
    EditZuMsAddUs->setObjectName(QStringLiteral("EditZuMsAddUs"));
    EditZuMsAddUs->setGeometry(500, 140, 180, 33);
    StyleBox(EditZuMsAddUs, Qt::red, NickBack);

    ButtonZuMsAddUs = new TZuMQuizButton(this);
    ButtonZuMsAddUs->setObjectName(QStringLiteral("ButtonZuMsAddUs"));
    ButtonZuMsAddUs->setGeometry(500, 187, 180, 30);
    ApplyCommandTheme(ButtonZuMsAddUs);
    ButtonZuMsAddUs->SetHeightSB(THeightSB::D30);
    ButtonZuMsAddUs->SetGrayDis(true);
    ButtonZuMsAddUs->setFont(CellHeightFont(QString::fromLatin1(AccountLook::FontFamily), 13, true));

    RxGIFAnD = new TGifAnimator(this, QStringLiteral("RxGIFAnD"));
    RxGIFAnD->setGeometry(630, 365, 60, 75);
    RxGIFAnD->Load(QStringLiteral("GGlobusD"));

    connect(ButtonRef4, &QPushButton::clicked, this, &TAccountZuMsPage::ButtonRef4Click);
    connect(ButtonZuMsAddUs, &QPushButton::clicked, this, &TAccountZuMsPage::ButtonZuMsAddUsClick);
    // Both the spin box and the line edit inside it are watched, so a key is checked whichever of
    // the two receives it.
    SpinZuMsAddUs->installEventFilter(this);
    if (QLineEdit *typed = SpinZuMsAddUs->findChild<QLineEdit *>())
        typed->installEventFilter(this);
    // The state is written before Draw because Draw fills the boxes and decides on the transfer
    // button from the state, not from the boxes.
    connect(SpinZuMsAddUs, &QSpinBox::valueChanged, this, [this](int value) {
        env_.State.TransferAmount = value;
        Draw();
    });
    connect(EditZuMsAddUs, &QLineEdit::textChanged, this, [this](const QString &text) {
        env_.State.TransferNick = text;
        Draw();
    });
}

// Works out what the amount would read after the key and refuses the key before the box sees it.
// Returning false lets the box handle the key as usual.
bool TAccountZuMsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return TAccountPage::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const QString typed = key->text();
    if (typed.isEmpty() || !typed.at(0).isPrint())
        return false; // editing keys, arrows, Enter
    QLineEdit *edit = SpinZuMsAddUs->findChild<QLineEdit *>();
    QString next = edit ? edit->text() : QString();
    if (edit) {
        // Typed text replaces the selection, or goes in at the cursor when nothing is selected.
        // With "12" and the cursor after the 1, typing 5 gives "152"; with the 2 selected it gives
        // "15".
        const int from = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        next.replace(from, edit->hasSelectedText() ? edit->selectedText().size() : 0, typed);
    }
    bool whole = true;
    // QChar::isDigit also accepts decimal digits of other scripts, so the second test narrows it
    // to 0 to 9.
    for (const QChar c : typed)
        whole = whole && c.isDigit() && c.unicode() < 128;
    const GameState &s = env_.State;
    if (!whole)
        AmountRefusal = Text(TextId::TheTransferAmountIsAWholeNumberOfZuMs, s);
    else if (next.toLongLong() > std::max<qint64>(env_.Data.User.R04, 0))
        AmountRefusal = Text(TextId::YouDoNotHaveEnoughZuMsToTransfer, s);
    else
        return false;
    QToolTip::showText(SpinZuMsAddUs->mapToGlobal(QPoint(0, SpinZuMsAddUs->height())), AmountRefusal,
                       SpinZuMsAddUs);
    // Swallows the key, so the box keeps the text it had.
    return true;
}

// State and balance may have changed while the tab was hidden, so it is redrawn first. The
// animation runs only between here and hideEvent.
void TAccountZuMsPage::showEvent(QShowEvent *event)
{
    Draw();
    RxGIFAnD->Start();
    TAccountPage::showEvent(event);
}

void TAccountZuMsPage::hideEvent(QHideEvent *event)
{
    RxGIFAnD->Stop();
    TAccountPage::hideEvent(event);
}

void TAccountZuMsPage::Draw()
{
    const GameState &s = env_.State;
    const TZuMUser &user = env_.Data.User;
    const bool canSend = s.ClubState >= ClubSignedIn && user.R04 >= 1;

    QImage &surface = ImageN4->Picture();
    Canvas canvas(&surface);
    DrawAccountFrame(canvas);

    ButtonZuMsAddUs->setText(Text(TextId::TransferZuMs, s));
    // The click handler checks the amount against the balance but not the recipient, so an empty
    // nick and the member's own nick are kept out here.
    ButtonZuMsAddUs->setEnabled(canSend && s.TransferAmount >= 1 && !s.TransferNick.isEmpty()
                                && s.TransferNick != FromAnsi(user.Nick));
    SpinZuMsAddUs->setEnabled(canSend);
    EditZuMsAddUs->setEnabled(canSend);
    {
        // Setting the boxes from the state is no change by the player.
        const QSignalBlocker amountQuiet(SpinZuMsAddUs);
        const QSignalBlocker nickQuiet(EditZuMsAddUs);
        // The box counts from 0; a balance below that (never given by the club) leaves it at 0.
        SpinZuMsAddUs->setMaximum(std::max(user.R04, 0));
        SpinZuMsAddUs->setValue(s.TransferAmount);
        // Draw runs after each edit of the nick, and setText moves the cursor to the end, so an
        // unchanged text is left alone to allow typing in the middle.
        if (EditZuMsAddUs->text() != s.TransferNick)
            EditZuMsAddUs->setText(s.TransferNick);
    }

    canvas.BrushClear = true;
    canvas.Draw(20, 20, LoadPngResource(QStringLiteral("GZuMs128")));
    canvas.Draw(BalanceLeft, 5, LoadPngResource(QStringLiteral("GZuMsT128")));

    const BalanceLook look = BalanceLookFor(user.R04);
    canvas.SetFont(CellHeightFont(QString::fromLatin1(AccountLook::FontFamily), look.Height, true));
    ShadowText(QString::number(user.R04), BalanceLeft, BalanceRight, look.Top, canvas, AccountLook::Yellow, 'c');

    for (int i = 1; i <= BandCount; ++i)
        DrawAccountBand(i % 2 == 1 ? AccountLook::Yellow : AccountLook::Pink, BandLeft, BandHeight * i, BandRight,
                        BandHeight * i + BandHeight, canvas);
    canvas.SetFont(CellHeightFont(QString::fromLatin1(AccountLook::FontFamily), TransferTitleHeight, true));
    canvas.SetFontColor(Qt::red);
    CenterText(Text(TextId::Transfer, s), BandLeft, BandRight, TransferTitleTop, canvas);

    SpinZuMsAddUs->setToolTip(Text(TextId::TransferAmount, s));
    EditZuMsAddUs->setToolTip(Text(TextId::NickOfTheClubMemberYouWantToTransferTo, s));
    ImageN4->update();
}

bool TAccountZuMsPage::RefreshBalance()
{
    const std::optional<qint32> balance = ReadBalance(env_.Http, env_.Config.AccountAddress(), env_.Data.User.Nick);
    if (balance)
        env_.Data.User.R04 = *balance;
    return balance.has_value();
}

void TAccountZuMsPage::ButtonRef4Click()
{
    if (env_.State.ClubState > ClubLocal)
        RefreshBalance(); // a failed read keeps the balance last read
    Draw();
}

void TAccountZuMsPage::ButtonZuMsAddUsClick()
{
    GameState &s = env_.State;
    TZuMUser &user = env_.Data.User;
    // The boxes are read again because Draw can lower the amount box silently. If the balance
    // drops from 50 to 30 with 50 entered, the box shows 30 while the state still holds 50.
    s.TransferAmount = SpinZuMsAddUs->value();
    s.TransferNick = EditZuMsAddUs->text();
    // One fixed copy serves the question, the second balance check, the credit and the debit.
    const qint32 amount = s.TransferAmount;

    // The steps sit in a lambda so that each early return still reaches the Draw at the end.
    [&] {
        if (user.R04 < amount || amount <= 0) {
            if (user.R04 < amount)
                Notice(Text(TextId::YouDoNotHaveEnoughZuMsToTransfer, s));
            if (amount == 0)
                Notice(Text(TextId::ICanNotMakeAnEmptyTransfer, s));
            return;
        }
        const QString question = Text(TextId::DoYouReallyWantToTransferToAClubMember, s) + QStringLiteral(" \"")
                               + s.TransferNick + QStringLiteral("\" ") + QString::number(amount) + QLatin1Char(' ')
                               + Text(TextId::ZuMs, s) + QLatin1Char('?');
        if (!MessageBoxes().Confirm(this, question))
            return;

        // The balance may have changed on the server since it was last read.
        const bool read = RefreshBalance();
        if (!read || user.R04 < amount) {
            if (user.R04 < amount)
                Notice(Text(TextId::YouDoNotHaveEnoughZuMsToTransfer, s));
            if (!read)
                Notice(NoConnectMessage());
            return;
        }

        // The credit goes first: an unknown recipient then leaves the own balance untouched.
        if (!AddToBalance(env_.Http, env_.Config.AccountAddress(), ToAnsi(s.TransferNick), amount)) {
            Notice(Text(TextId::ThereIsNoClubMemberWithThatNick, s));
            return;
        }
        const bool debited = AddToBalance(env_.Http, env_.Config.AccountAddress(), user.Nick, -amount);
        // The debit does not touch R04 here, so the new balance comes from the server: 100 less a
        // transfer of 30 reads back as 70 if nothing else changed it.
        RefreshBalance();
        Notice(debited ? Text(TextId::TransferIsSuccessful, s) : NoConnectMessage());
    }();
    Draw();
}

} // namespace vexil
