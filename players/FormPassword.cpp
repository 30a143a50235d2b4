// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "players/FormPassword.h"

#include "core/AnsiText.h"
#include "core/GameState.h"
#include "core/TextTable.h"
#include "media/Fonts.h"
#include "media/HashPasswordStyle.h"
#include "media/QuizButton.h"
#include "media/SoundEffects.h"

#include <QLabel>
#include <QLineEdit>

namespace vexil {

namespace {

// Runs the dialog where a name and password are typed, and on success leaves the padded name, the
// encoded password and PasswordAccepted in the shared game state. ChosenSlot decides the check:
// NewPlayerSlot needs two equal entries, another slot must match the password read from the slot
// lines. So ChosenSlot, the slot lines and the matching Prepare method have to be in place before
// the player confirms.
constexpr int NameMaxLength = 20;

} // namespace

TFormPassword::TFormPassword(GameState &state, QWidget *parent)
    : TQuizDialog(parent, QStringLiteral("FormPassword"), 250, 250)
    , state_(state)
{
    Label1 = AddLabel(QStringLiteral("Label1"), QRect(15, 8, 220, 24));
    Edit1 = AddEdit(QStringLiteral("Edit1"), QRect(15, 33, 220, 27));
    Label2 = AddLabel(QStringLiteral("Label2"), QRect(15, 66, 220, 24));
    Edit2 = AddEdit(QStringLiteral("Edit2"), QRect(15, 91, 220, 27));
    Label3 = AddLabel(QStringLiteral("Label3"), QRect(15, 124, 220, 24));
    Edit3 = AddEdit(QStringLiteral("Edit3"), QRect(15, 149, 220, 27));
    Label4 = AddLabel(QStringLiteral("Label4"), QRect(10, 180, 230, 24));
    Label4->setAlignment(Qt::AlignCenter);
    QPalette red = Label4->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label4->setPalette(red);
    Label4->hide();
    Button1 = AddButton(QStringLiteral("Button1"), QRect(15, 210, 105, 30));
    Button2 = AddButton(QStringLiteral("Button2"), QRect(130, 210, 105, 30));
    Button1->setText(QStringLiteral("Ok"));

    Edit1->setMaxLength(NameMaxLength);
    // Keeps the entry within the width ConfirmPassword pads to; the padding there does not cut a
    // longer text.
    Edit2->setMaxLength(PasswordLength);
    Edit3->setMaxLength(PasswordLength);
    Edit2->setEchoMode(QLineEdit::Password);
    Edit3->setEchoMode(QLineEdit::Password);
    // Passwords show as "#" rather than the platform's dots.
    auto *hashes = new THashPasswordStyle;
    // setStyle does not take ownership, so the dialog becomes the owner of the one style both
    // boxes share.
    hashes->setParent(this);
    for (QLineEdit *edit : {Edit2, Edit3})
        edit->setStyle(hashes);

    // Also runs when a Prepare method changes the text, and Cancel does not bring the former name
    // back.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString &text) { state_.LastPlayerName = text; });
    for (QLineEdit *edit : {Edit1, Edit2, Edit3})
        connect(edit, &QLineEdit::returnPressed, this, &TFormPassword::ConfirmPassword);
    connect(Button1, &QPushButton::clicked, this, [this] {
        PlaySoundResource(QString::fromLatin1(SoundClick), state_.SoundOn);
        ConfirmPassword();
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        PlaySoundResource(QString::fromLatin1(SoundClick), state_.SoundOn);
        reject();
    });
    ApplyFonts(state_.GameFont);
}

void TFormPassword::ApplyFonts(const QString &gameFont)
{
    const QFont labels = CellHeightFont(gameFont, 18, false);
    for (QLabel *label : {Label1, Label2, Label3, Label4})
        label->setFont(labels);
    Button1->setFont(CellHeightFont(gameFont, 20, true));
    Button2->setFont(CellHeightFont(gameFont, 20, true));
    Edit1->setFont(CellHeightFont(gameFont, 16, false));
    Edit2->setFont(CellHeightFont(QStringLiteral("Times New Roman"), 16, false));
    Edit3->setFont(CellHeightFont(QStringLiteral("Times New Roman"), 16, false));
}

void TFormPassword::PrepareNewPlayer(const QString &name)
{
    // An earlier PrepareSlot may have left these disabled.
    for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Edit3), static_cast<QWidget *>(Label1),
                       static_cast<QWidget *>(Label3)})
        w->setEnabled(true);
    Edit1->setText(name);
    Edit2->clear();
    Edit3->clear();
}

void TFormPassword::PrepareSlot(const QString &name)
{
    Edit1->setText(name);
    Edit2->clear();
    Edit3->clear();
    // Disabling stops typing, not reading: ConfirmPassword still takes the player's name from
    // Edit1.
    for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Edit3), static_cast<QWidget *>(Label1),
                       static_cast<QWidget *>(Label3)})
        w->setEnabled(false);
}

void TFormPassword::showEvent(QShowEvent *event)
{
    TQuizDialog::showEvent(event);
    // Removes an error left from the previous showing.
    Label4->hide();
    setWindowTitle(Text(TextId::Welcome, state_));
    Label1->setText(Text(TextId::EnterYourName, state_));
    Label2->setText(Text(TextId::EnterYourPassword, state_));
    Label3->setText(Text(TextId::AndOnceAgainForCheck, state_));
    Button2->setText(Text(TextId::Cancel, state_));
    // The focus goes to the first box the player has to fill; for a saved slot PrepareSlot has
    // disabled Edit1, which then cannot take it.
    if (state_.ChosenSlot == NewPlayerSlot)
        Edit1->setFocus();
    else
        Edit2->setFocus();
}

void TFormPassword::ShowError(const QString &text, QLineEdit *focus)
{
    Label4->setText(text);
    Label4->show();
    focus->setFocus();
}

void TFormPassword::ConfirmPassword()
{
    if (Edit1->text().isEmpty()) {
        ShowError(Text(TextId::IncorrectName, state_), Edit1);
        return;
    }
    const bool newPlayer = state_.ChosenSlot == NewPlayerSlot;
    // For a saved slot Edit3 is empty and disabled, so comparing the boxes there would refuse
    // every password but an empty one.
    if (newPlayer && Edit2->text() != Edit3->text()) {
        ShowError(Text(TextId::ThePasswordsDoNotCoincide, state_), Edit2);
        return;
    }
    // Short entries are filled with spaces, so the comparison and the encoding both work on the
    // same fixed width.
    const QByteArray typed = ToAnsi(Edit2->text()).leftJustified(PasswordLength, ' ');
    if (!newPlayer) {
        // A refusal returns before PlayerName and PlayerPasswordCode are written, so the running
        // player's data stay as they were.
        if (typed != ReadSlotPassword(slotLines_, state_.ChosenSlot)) {
            ShowError(Text(TextId::TheIncorrectPassword, state_), Edit2);
            return;
        }
        state_.PlayerPasswordCode = EncodePassword(typed);
        // left() cuts and leftJustified() fills, so PlayerName comes out exactly PlayerNameLength
        // bytes long; leftJustified() alone would let a longer name through.
        state_.PlayerName = ToAnsi(Edit1->text()).left(PlayerNameLength).leftJustified(PlayerNameLength, ' ');
    } else {
        state_.PlayerName = ToAnsi(Edit1->text()).left(PlayerNameLength).leftJustified(PlayerNameLength, ' ');
        state_.PlayerPasswordCode = EncodePassword(typed);
    }
    // Set on success only; Cancel and the error paths leave the flag as they found it.
    state_.PasswordAccepted = true;
    accept();
}

} // namespace vexil
