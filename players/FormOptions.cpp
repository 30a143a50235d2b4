// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "players/FormOptions.h"

#include "core/GameState.h"
#include "core/Scaling.h"
#include "core/TextTable.h"
#include "media/Fonts.h"
#include "media/QuizButton.h"
#include "media/SoundEffects.h"
#include "media/Theme.h"
#include "players/SettingsFile.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace vexil {

namespace {

// Runs the options dialog over the shared game state. PrepareOptions and ApplyCaptions copy the
// state into the controls; the two handlers copy the player's choices back and call the owner's
// callbacks for what lies outside the dialog. The check list is filled with its signals blocked,
// so that code changing it does not look like a click. Window modes are tied to positions in the
// size list: the item index plus one is the mode.
constexpr int ClientW = 232;
constexpr int ClientH = 166;
constexpr int DialogFontHeight = 18;  // pixels, as every font height here
constexpr int ButtonFontHeight = 20;
constexpr int CheckListFontHeight = 18;

// The two items without an English text.
const QString OwnFontText = QStringLiteral("Собственный шрифт");
const QString AskFontText = QStringLiteral("Спрашивать при запуске");

void ApplyBoxColours(QWidget *box)
{
    QPalette p = box->palette();
    p.setColor(QPalette::Base, Theme::BoxBack);
    p.setColor(QPalette::Window, Theme::BoxBack);
    p.setColor(QPalette::Button, Theme::BoxBack);
    p.setColor(QPalette::Text, Theme::BoxText);
    p.setColor(QPalette::WindowText, Theme::BoxText);
    p.setColor(QPalette::ButtonText, Theme::BoxText);
    p.setColor(QPalette::Highlight, Theme::TitleText);
    p.setColor(QPalette::HighlightedText, Theme::ValueText);
    box->setPalette(p);
}

} // namespace

TFormOptions::TFormOptions(GameState &state, TOptionsActions actions, QWidget *parent)
    : TQuizDialog(parent, QStringLiteral("FormOptions"), ClientW, ClientH)
    , state_(state)
    , actions_(std::move(actions))
{
    CheckListBox1 = new QListWidget(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setGeometry(10, 9, 212, 86);
    CheckListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CheckListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    CheckListBox1->setSelectionMode(QAbstractItemView::NoSelection); // the ticks are the state
    ApplyBoxColours(CheckListBox1);
    // Giving the list as parent appends the item, so the rows follow the order of CheckItem and
    // Item() can use the enum value as a row number.
    for (int i = 0; i < CheckItemCount; ++i) {
        auto *item = new QListWidgetItem(CheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    Item(OwnFontItem)->setText(OwnFontText);
    Item(AskFontItem)->setText(AskFontText);

    ComboBoxWSize = new QComboBox(this);
    ComboBoxWSize->setObjectName(QStringLiteral("ComboBoxWSize"));
    ComboBoxWSize->setGeometry(10, 101, 212, 24);
    ComboBoxWSize->setEditable(false);
    ApplyBoxColours(ComboBoxWSize);
    ApplyBoxColours(ComboBoxWSize->view());

    Button1 = AddButton(QStringLiteral("Button1"), QRect(66, 131, 100, 29));
    Button1->setText(QStringLiteral("Ok"));

    // Connected only after the items have their first ticks and texts, because itemChanged fires
    // for a new text as well as for a tick.
    connect(CheckListBox1, &QListWidget::itemChanged, this, [this] { CheckListBox1Click(); });
    // Only the player's choice changes the window; setting the list from code does not.
    connect(ComboBoxWSize, &QComboBox::activated, this, [this] { ComboBoxWSizeChange(); });
    connect(Button1, &QPushButton::clicked, this, [this] {
        PlaySoundResource(QString::fromLatin1(SoundClick), state_.SoundOn);
        accept();
    });

    // A first filling that takes the design size for the screen. It needs all the controls, so it
    // comes after they are built.
    PrepareOptions(DesignClientW, DesignClientH);
    ApplyFonts(state_.GameFont);
}

QListWidgetItem *TFormOptions::Item(CheckItem item) const
{
    return CheckListBox1->item(item);
}

bool TFormOptions::Checked(CheckItem item) const
{
    return Item(item)->checkState() == Qt::Checked;
}

void TFormOptions::ApplyCaptions()
{
    // Without the blocker a new caption would run CheckListBox1Click, with its click sound and its
    // writes to the state.
    const QSignalBlocker blocker(CheckListBox1);
    setWindowTitle(Text(TextId::Options, state_));
    Item(SoundItem)->setText(Text(TextId::Sound, state_));
    Item(MusicItem)->setText(Text(TextId::Music, state_));
}

void TFormOptions::PrepareOptions(int screenW, int screenH)
{
    ApplyCaptions();
    {
        const QSignalBlocker blocker(CheckListBox1);
        const auto check = [](bool on) { return on ? Qt::Checked : Qt::Unchecked; };
        Item(SoundItem)->setCheckState(check(state_.SoundOn));
        Item(MusicItem)->setCheckState(check(state_.MusicOn));
        // The state stores this and the next choice as refusals while the items are worded
        // positively, hence the negation here and in CheckListBox1Click.
        Item(OwnFontItem)->setCheckState(check(!state_.NoOwnFont));
        Item(AskFontItem)->setCheckState(check(!state_.DontAskFont));
    }
    const QSignalBlocker blocker(ComboBoxWSize);
    ComboBoxWSize->clear();
    for (int mode : OfferedWindowModes(screenW, screenH)) {
        ComboBoxWSize->addItem(QString::fromUtf8(ModeItemText(mode)), mode);
        ComboBoxWSize->setItemData(ComboBoxWSize->count() - 1, QString::fromUtf8(ModeHint(mode)), Qt::ToolTipRole);
    }
    // If the stored mode is not in the list, the selection left by the filling remains and
    // WindowSizeMode keeps its value.
    SelectWindowMode(state_.WindowSizeMode);
}

bool TFormOptions::SelectWindowMode(int mode)
{
    // Mode 1 is index 0. With three items mode 4 gives index 3 and is refused. This relies on the
    // list holding the modes from 1 upwards without gaps.
    const int index = mode - 1;
    if (index < 0 || index >= ComboBoxWSize->count())
        return false;
    const QSignalBlocker blocker(ComboBoxWSize);
    ComboBoxWSize->setCurrentIndex(index);
    return true;
}

void TFormOptions::CheckListBox1Click()
{
    GameState &s = state_;
    // The sound flag is taken before the click is played, so the click already follows the new
    // choice.
    s.SoundOn = Checked(SoundItem);
    PlaySoundResource(QString::fromLatin1(SoundClick), s.SoundOn);
    // The signal does not say here which item changed, so every tick is read again. Music and font
    // are compared with the state first; otherwise a tick elsewhere would call the music and
    // layout callbacks for nothing.
    if (Checked(MusicItem) != s.MusicOn) {
        s.MusicOn = Checked(MusicItem);
        if (actions_.SetMusicPlaying)
            actions_.SetMusicPlaying(s.MusicOn);
    }
    if (Checked(OwnFontItem) != !s.NoOwnFont) {
        s.NoOwnFont = !Checked(OwnFontItem);
        // Has to come before ApplyFonts and LayoutFonts, which work from the face names held in
        // the state.
        ApplyFontNames(s);
        ApplyFonts(s.GameFont);
        if (actions_.LayoutFonts)
            actions_.LayoutFonts();
    }
    s.DontAskFont = !Checked(AskFontItem);
}

void TFormOptions::ComboBoxWSizeChange()
{
    const int index = ComboBoxWSize->currentIndex();
    if (index < 0)
        return;
    // ApplyWindowMode takes no argument and finds the mode in the state, so the state is written
    // before the call.
    state_.WindowSizeMode = index + 1;
    ComboBoxWSize->setToolTip(QString::fromUtf8(ModeHint(state_.WindowSizeMode)));
    if (actions_.ApplyWindowMode)
        actions_.ApplyWindowMode();
}

void TFormOptions::ApplyFonts(const QString &gameFont)
{
    const QFont dialogFont = CellHeightFont(gameFont, DialogFontHeight, false);
    setFont(dialogFont);
    ComboBoxWSize->setFont(dialogFont);
    ComboBoxWSize->view()->setFont(dialogFont);
    Button1->setFont(CellHeightFont(gameFont, ButtonFontHeight, true));
    // The dialog's font passes down to its children, so the check list needs one of its own to
    // stay in the standard face.
    CheckListBox1->setFont(CellHeightFont(QString::fromLatin1(StandardFontFamily), CheckListFontHeight, false));
}

} // namespace vexil
