// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "players/FormFont.h"

#include "core/GameState.h"
#include "media/Fonts.h"
#include "media/QuizButton.h"
#include "media/Theme.h"
#include "players/SettingsFile.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>

namespace vexil {

namespace {

// Shows the game title in the own font face, so the player can see whether that face draws
// readable letters, and records the answer. The constructor builds the controls and ties each tick
// box straight to a flag in the shared game state. Each showing puts the sample, the boxes and the
// NoOwnFont flag back to their starting position before the player can click.
constexpr int ClientW = 385;
constexpr int ClientH = 195;
constexpr int SampleFontHeight = 24; // pixels
constexpr int TextFontHeight = 17;
constexpr int ButtonFontHeight = 20;

// Used for the sample and inside the explanation, which quotes the very word the player should see
// above it.
const QString GameTitle = QStringLiteral("Вексилы");

// Changes a copy of the widget's own palette, so its other colours stay. Check boxes draw their
// caption in the WindowText role just as labels do.
void ApplyLabelColour(QWidget *widget, const QColor &colour)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    widget->setPalette(p);
}

} // namespace

TFormFont::TFormFont(GameState &state, QWidget *parent)
    : TQuizDialog(parent, QStringLiteral("FormFont"), ClientW, ClientH)
    , state_(state)
{
    setWindowTitle(QStringLiteral("Шрифты"));
    Label1 = AddLabel(QStringLiteral("Label1"), QRect(10, 8, 365, 36));
    Label1->setAlignment(Qt::AlignCenter);
    ApplyLabelColour(Label1, Theme::TitleText);
    Label2 = AddLabel(QStringLiteral("Label2"), QRect(16, 48, 353, 62));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setWordWrap(true);

    CheckBox1 = new QCheckBox(QStringLiteral("Не использовать собственный шрифт"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(24, 116, 345, 24);
    CheckBox2 = new QCheckBox(QStringLiteral("Больше не показывать это окно"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setGeometry(24, 156, 240, 24);
    for (QCheckBox *box : {CheckBox1, CheckBox2})
        ApplyLabelColour(box, Theme::LabelText);

    Button1 = AddButton(QStringLiteral("Button1"), QRect(280, 153, 90, 29));
    Button1->setText(QStringLiteral("Ok"));

    // The explanation and the choices stay in the standard face: they must be readable
    // exactly when the own face is not.
    const QString standard = QString::fromLatin1(StandardFontFamily);
    Label2->setFont(CellHeightFont(standard, TextFontHeight, false));
    for (QCheckBox *box : {CheckBox1, CheckBox2})
        box->setFont(CellHeightFont(standard, TextFontHeight, false));
    Button1->setFont(CellHeightFont(standard, ButtonFontHeight, true));

    // The flags are written on each toggle, not on Ok, so closing the window another way does not
    // undo a choice.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) { state_.NoOwnFont = on; });
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) { state_.DontAskFont = on; });
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

void TFormFont::showEvent(QShowEvent *event)
{
    TQuizDialog::showEvent(event);
    Label1->setFont(CellHeightFont(QString::fromLatin1(OwnFontFamily), SampleFontHeight, true));
    Label1->setText(GameTitle);
    // The question starts from the own face, whatever the settings said.
    state_.NoOwnFont = false;
    {
        // The blockers keep the two calls below from running the toggled handlers. They last until
        // the closing brace, after which the player's clicks are heard again.
        const QSignalBlocker first(CheckBox1), second(CheckBox2);
        CheckBox1->setChecked(false);
        CheckBox2->setChecked(state_.DontAskFont);
    }
    Label2->setText(QStringLiteral("Если сверху вместо слова \"") + GameTitle
                    + QStringLiteral("\", Вы видите квадратики, поставьте галочку напротив пункта "
                                     "\"Не использовать собственный шрифт\"."));
}

} // namespace vexil
