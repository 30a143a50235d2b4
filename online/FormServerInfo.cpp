// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/FormServerInfo.h"

#include "core/AnsiText.h"
#include "core/GameState.h"
#include "core/Passport.h"
#include "core/TextTable.h"
#include "media/Canvas.h"
#include "media/DialogHeader.h"
#include "media/Fonts.h"
#include "media/Help.h"
#include "media/ImageControl.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "media/SoundEffects.h"
#include "media/Theme.h"
#include "online/TypingFilter.h"
#include "players/SettingsFile.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace vexil {

namespace {

// Edits the player's passport (nick, country, city and sex) directly in GameState, with no
// separate save step. Prepare copies the state into the controls, and from then on the change
// handlers check what was entered and write it back. The flag filling_ mutes those handlers while
// code, not the player, changes the controls. The two text checks decide the lamps, the Ok button
// and, through passportValid_, whether done() lets the dialog close.
const char *const LampPictures[] = {"LampR24", "LampR24", "LampY24", "LampG24"}; // by check result

// The parent owns the list. Both the base and the button colours are set, because styles differ in
// which of them they use for a list that cannot be typed in.
QComboBox *AddList(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    list->setGeometry(geometry);
    list->setEditable(false);
    list->setCursor(Qt::PointingHandCursor);
    QPalette p = list->palette();
    p.setColor(QPalette::Base, Theme::BoxBack);
    p.setColor(QPalette::Button, Theme::BoxBack);
    p.setColor(QPalette::Text, Theme::BoxText);
    p.setColor(QPalette::ButtonText, Theme::BoxText);
    list->setPalette(p);
    return list;
}

} // namespace

// The lists are filled before their signals are connected. Adding the first items selects entry 0
// and emits currentIndexChanged, which would otherwise overwrite the stored country or sex with
// the first entry.
TFormServerInfo::TFormServerInfo(GameState &state, QWidget *parent)
    : TClubDialog(state, parent, QStringLiteral("FormServerInfo"), ClientW, ClientH, 55, 150, 200)
    , state_(state)
{

    Label1 = AddLabel(QStringLiteral("Label1"), QRect(5, 65, 200, 26));
    Label1->setText(QStringLiteral("Nick:"));
    Edit1 = AddEdit(QStringLiteral("Edit1"), QRect(5, 90, 170, 21));
    Edit1->setMaxLength(PassportNickLength);
    Image3 = AddImage(QStringLiteral("Image3"), QRect(180, 90, 24, 24));

    Label2 = AddLabel(QStringLiteral("Label2"), QRect(5, 125, 200, 26));
    Label2->setText(QStringLiteral("Страна:"));
    ComboBox1 = AddList(this, QStringLiteral("ComboBox1"), QRect(5, 150, 170, 22));
    // The position in this list is the continent's number in the country code, less one: "Азия" at
    // index 1 is continent 2. Reordering the entries would change the meaning of stored codes.
    ComboBox1->addItems({QStringLiteral("Европа"), QStringLiteral("Азия"), QStringLiteral("Северная Америка"),
                         QStringLiteral("Южная Америка"), QStringLiteral("Океания"), QStringLiteral("Африка")});
    ComboBox2 = AddList(this, QStringLiteral("ComboBox2"), QRect(5, 175, 170, 22));
    ComboBox2->setMaxVisibleItems(12);

    Label3 = AddLabel(QStringLiteral("Label3"), QRect(5, 205, 200, 26));
    Label3->setText(QStringLiteral("Город:"));
    Edit2 = AddEdit(QStringLiteral("Edit2"), QRect(5, 230, 170, 21));
    Edit2->setMaxLength(PassportCityLength);
    Image4 = AddImage(QStringLiteral("Image4"), QRect(180, 230, 24, 24));

    Label4 = AddLabel(QStringLiteral("Label4"), QRect(5, 265, 200, 26));
    Label4->setText(QStringLiteral("Пол:"));
    ComboBox3 = AddList(this, QStringLiteral("ComboBox3"), QRect(5, 290, 170, 22));
    // The order is fixed by the handler below and by Prepare: index 0 is stored as 'M' and index 1
    // as 'W'.
    ComboBox3->addItems({QStringLiteral("Мужской"), QStringLiteral("Женский")});

    Button1 = AddButton(QStringLiteral("Button1"), QRect(5, 322, 200, 30));
    Button1->setText(QStringLiteral("Ok"));

    for (QLineEdit *edit : {Edit1, Edit2}) {
        edit->installEventFilter(this);
        // A paste or a drop meets the rule a typed character meets.
        FilterTyping(edit, [](QChar c) {
            return CheckPassportText(QString(c), PassportField::Character) != PassportTextUnusable;
        });
    }
    connect(Edit1, &QLineEdit::textChanged, this, [this] { TextChanged(true); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { TextChanged(false); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TFormServerInfo::ContinentChanged);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &TFormServerInfo::CountryChanged);
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!filling_)
            state_.PassportSex = index == 1 ? 'W' : 'M';
    });
    connect(Button1, &QPushButton::clicked, this, [this] {
        PlaySoundResource(QString::fromLatin1(SoundClick), state_.SoundOn);
        accept();
    });
}

// Runs on every showing, so the controls start from the current state. With filling_ set
// throughout, putting the stored values into the controls does not write anything back.
void TFormServerInfo::Prepare()
{
    const GameState &s = state_;
    filling_ = true;
    setFont(CellHeightFont(s.GameFont, 18, false));
    Button1->setFont(CellHeightFont(s.GameFont, 18, true));
    for (QLabel *label : {Label1, Label2, Label3, Label4})
        label->setFont(CellHeightFont(s.GameFont, 24, false));
    for (QWidget *box : std::initializer_list<QWidget *>{Edit1, Edit2, ComboBox1, ComboBox2, ComboBox3})
        box->setFont(CellHeightFont(s.GameFont, 16, false));
    DrawHead(QStringLiteral("Earth48"), Text(TextId::Passport, s), CellHeightFont(s.GameFont, 28, false), 10);
    setWindowTitle(Text(TextId::Passport, s));

    Edit1->setText(FromAnsi(s.PassportNick));
    Edit2->setText(FromAnsi(s.PassportCity));
    // TextChanged returns at once while filling_ is set, so the checks, the lamps and the Ok
    // button have to be brought up to date here.
    nickCheck_ = CheckPassportText(Edit1->text(), PassportField::Nick);
    cityCheck_ = CheckPassportText(Edit2->text(), PassportField::City);
    DrawLamp(Image3, nickCheck_);
    DrawLamp(Image4, cityCheck_);
    passportValid_ = nickCheck_ >= PassportTextCyrillic && cityCheck_ >= PassportTextCyrillic;
    Button1->setEnabled(passportValid_);

    // Continents count from 1 and countries from 0: continent 3 with number 5 selects index 2 in
    // the first list and index 5 in the second. A code that cannot be parsed shows the first entry
    // of each, and the state keeps its old code until the player picks something.
    const std::optional<TCountryCode> country = ParseCountryCode(s.PassportCountry);
    ComboBox1->setCurrentIndex(country ? country->Continent - 1 : 0);
    ComboBox3->setCurrentIndex(s.PassportSex == 'M' ? 0 : 1);
    // FillCountries reads the chosen continent from ComboBox1, so it comes after that list is set
    // and before a country is selected in ComboBox2.
    FillCountries();
    ComboBox2->setCurrentIndex(country ? country->Number : 0);
    filling_ = false;
}

void TFormServerInfo::showEvent(QShowEvent *event)
{
    Prepare();
    TQuizDialog::showEvent(event);
}

// Keys without printable text, such as Tab, Enter and the arrows, pass through, so moving about
// and closing by keyboard still work.
bool TFormServerInfo::eventFilter(QObject *watched, QEvent *event)
{
    // A character the passport cannot hold is not taken at all.
    if (event->type() == QEvent::KeyPress && (watched == Edit1 || watched == Edit2)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        if (key->key() != Qt::Key_Backspace && !typed.isEmpty() && typed.at(0).isPrint()
            && CheckPassportText(typed, PassportField::Character) == PassportTextUnusable)
            return true;
    }
    return TQuizDialog::eventFilter(watched, event);
}

// Both texts are checked again on each change because the Ok button depends on the two together,
// but only the lamp beside the edited field needs drawing.
void TFormServerInfo::TextChanged(bool nickChanged)
{
    if (filling_)
        return;
    nickCheck_ = CheckPassportText(Edit1->text(), PassportField::Nick);
    cityCheck_ = CheckPassportText(Edit2->text(), PassportField::City);
    DrawLamp(nickChanged ? Image3 : Image4, nickChanged ? nickCheck_ : cityCheck_);
    passportValid_ = nickCheck_ >= PassportTextCyrillic && cityCheck_ >= PassportTextCyrillic;
    Button1->setEnabled(passportValid_);
    if (!passportValid_)
        return;
    // The text is converted first and cut afterwards, so the limit counts the bytes that are
    // stored.
    if (nickChanged)
        state_.PassportNick = ToAnsi(Edit1->text()).left(PassportNickLength);
    else
        state_.PassportCity = ToAnsi(Edit2->text()).left(PassportCityLength);
}

// The background is painted first to cover the previous lamp, which would otherwise show through
// the transparent parts of the new one.
void TFormServerInfo::DrawLamp(ImageControl *lamp, int check)
{
    PaintPaperBehind(*lamp);
    // The check result is the index into the table, clamped to 1 to 3: 1 gives the red lamp, 2 the
    // yellow and 3 the green, and a 0 would show red as well.
    const QImage picture = LoadPngResource(QString::fromLatin1(LampPictures[qBound(1, check, 3)]));
    if (!picture.isNull()) {
        Canvas canvas(&lamp->Picture());
        canvas.Draw(0, 0, picture);
    }
    lamp->update();
}

// The old value of filling_ is put back rather than false, because Prepare calls this in the
// middle of its own filling. Clearing the flag here would let Prepare's next selection reach
// CountryChanged and write to the state.
void TFormServerInfo::FillCountries()
{
    const bool wasFilling = filling_;
    filling_ = true;
    FillCountryList(ComboBox2, ComboBox1->currentIndex() + 1, flags_);
    filling_ = wasFilling;
}

// A new continent starts at its country 0, since the old number would mean another country there.
// The code is written here because the selection below is made with CountryChanged muted. Index -1
// means nothing is selected and is ignored.
void TFormServerInfo::ContinentChanged(int index)
{
    if (filling_ || index < 0)
        return;
    state_.PassportCountry = CountryCodeOf(index + 1, 0);
    FillCountries();
    filling_ = true;
    ComboBox2->setCurrentIndex(0);
    filling_ = false;
}

// The position in the list is the country's number within the continent, so the list has to keep
// the order FillCountryList gave it.
void TFormServerInfo::CountryChanged(int index)
{
    if (filling_ || index < 0)
        return;
    state_.PassportCountry = CountryCodeOf(ComboBox1->currentIndex() + 1, index);
}

// QDialog passes accept(), reject(), Escape and the window's close button through done(), so this
// one check covers them all, not just the Ok button.
void TFormServerInfo::done(int result)
{
    // No way out while the nick or the city cannot be used: the wrong one gets the focus.
    if (!passportValid_) {
        (nickCheck_ == PassportTextUnusable ? Edit1 : Edit2)->setFocus();
        return;
    }
    TQuizDialog::done(result);
}

// The result of exec() is not needed: the handlers have already written the changes to the state,
// and closing the window does not take them back.
void ShowPassportDialog(GameState &state, QWidget *parent)
{
    TFormServerInfo passport(state, parent);
    passport.exec();
}

} // namespace vexil
