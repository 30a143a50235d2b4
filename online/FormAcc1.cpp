// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include "online/FormAcc1.h"

#include "core/AnsiText.h"
#include "core/GameState.h"
#include "core/Passport.h"
#include "core/TextTable.h"
#include "media/Canvas.h"
#include "media/Fonts.h"
#include "media/FormLink.h"
#include "media/GifAnimator.h"
#include "media/HashPasswordStyle.h"
#include "media/ImageControl.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "media/SoundEffects.h"
#include "media/Theme.h"
#include "online/AccountTabs.h"
#include "online/AccountZuMsPage.h"
#include "online/ClubUser.h"
#include "online/FormAcc2.h"
#include "online/TypingFilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QTabWidget>

namespace vexil {

namespace {

// Builds the account window and moves values between its controls and the shared env_. Typing
// passes eventFilter and FilterTyping and reaches FieldChanged, which writes the value to
// env_.Data and has the lamps and buttons judged again. RefreshAccountControls runs the other way,
// from env_ to the controls, with filling_ raised so that the change handlers stay quiet. The four
// account buttons call session_ and then bring the controls back in line with the state. Drawing
// needs an order: DrawAccountTab makes the tab picture without lamps and keeps it in tabBase_, and
// DrawLamp restores from that before it paints a lamp.
enum Field { NickField = 0, CityField = 1, PasswordField = 2, EMailField = 3 };
// Indexed by Field: nick, city, password, e-mail. Each lamp starts where its edit box ends: Edit1
// runs from x 10 for 170 pixels, to 180, and Edit4 from 240 to 410. Moving a box means moving its
// lamp here too.
const QPoint LampAt[4] = {{180, 91}, {410, 91}, {180, 165}, {410, 165}};
// DrawLamp clamps the verdict to 1 to 3, so entry 0 only keeps the index equal to the verdict.
const char *const LampPictures[4] = {"LampR24", "LampR24", "LampY24", "LampG24"}; // by verdict
const char *const StateLamps[4] = {"LampR24", "LampR24", "LampY24", "LampG24"};   // by club state
const char *const StateStars[4] = {"StarR0", "StarR0", "StarY0", "StarG0"};
const QColor BoxBack(255, 255, 200);
constexpr char NoDate[] = "00.00.0000";

QFont AccountFont(int cellHeight)
{
    return CellHeightFont(QString::fromLatin1(AccountLook::FontFamily), cellHeight, true);
}

// Sets the field, button and window roles together, so that one helper serves the line edits, the
// combo boxes and the check boxes alike.
void StyleBox(QWidget *box)
{
    QPalette p = box->palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
        p.setColor(role, BoxBack);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        p.setColor(role, Qt::red);
    box->setPalette(p);
    box->setFont(AccountFont(20));
}

// Turns a club state into an index for StateLamps and StateStars. A value outside ClubLocal to
// ClubRatedGame counts as ClubLocal, so a stray state shows the signed-out pictures instead of
// reading past the tables.
int StateIndex(int clubState)
{
    return clubState >= ClubLocal && clubState <= ClubRatedGame ? clubState : ClubLocal;
}

} // namespace

// Makes the controls, connects them and lets the session read, but does not fill the first tab:
// showEvent does that through DrawAccountTab, so texts and values are those of the moment the
// window is shown.
TFAcc1::TFAcc1(const TAccountEnv &env, const QString &userFilePath, QWidget *parent)
    : TQuizDialog(parent, QStringLiteral("FAcc1"), ClientW, ClientH)
    , env_(env)
    , session_(env, userFilePath)
{
    FollowWindowMode(&env_.State);
    Notice = [this](const QString &text) { ShowNotice(this, text); };
    GameState &s = env_.State;
    TAccountData &d = env_.Data;

    ImageIco = new ImageControl(this, QStringLiteral("ImageIco"));
    ImageIco->setGeometry(5, 5, 48, 48);
    ImageCap = new ImageControl(this, QStringLiteral("ImageCap"));
    ImageCap->setGeometry(58, 5, 605, 48);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(5, 60, 710, 480);
    ButtonOk = AddButton(QStringLiteral("ButtonOk"), QRect(5, 550, 710, 45));
    ButtonOk->setText(QStringLiteral("Ok"));
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);

    // The first tab: the account itself.
    auto *first = new QWidget;
    first->setFixedSize(TAccountPage::PageW, TAccountPage::PageH);
    ImageN1 = new ImageControl(first, QStringLiteral("ImageN1"));
    ImageN1->setGeometry(0, 0, TAccountPage::PageW, TAccountPage::PageH);
    ImageN1->setMouseTracking(true);
    // The last argument limits the number of characters; position and limit are what differ
    // between the boxes. The box belongs to the tab page, which deletes it.
    auto edit = [first](const char *name, int x, int y, int length) {
        auto *e = new QLineEdit(first);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(x, y, 170, 21);
        e->setMaxLength(length);
        StyleBox(e);
        return e;
    };
    Edit1 = edit("Edit1", 10, 89, 12);
    Edit4 = edit("Edit4", 240, 89, 15);
    Edit2 = edit("Edit2", 10, 163, 12);
    Edit5 = edit("Edit5", 240, 163, 30);
    Edit3 = edit("Edit3", 10, 313, 40);
    Edit6 = edit("Edit6", 240, 313, 20);
    RuleLine = new QLabel(first);
    RuleLine->setObjectName(QStringLiteral("RuleLine"));
    // Fits between the rows: the boxes above end at y 110 (89 + 21), and the next captions are
    // drawn at 135.
    RuleLine->setGeometry(8, 112, 450, 22);
    RuleLine->setFont(AccountFont(14));
    RuleLine->setStyleSheet(QStringLiteral("color: #ffff80; background: transparent;"));
    auto *hashes = new THashPasswordStyle;
    // QWidget::setStyle does not take ownership of a style, so the dialog is made its parent and
    // deletes it.
    hashes->setParent(this);
    Edit2->setStyle(hashes);
    auto check = [first](const char *name, const QRect &r) {
        auto *c = new QCheckBox(first);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(r);
        c->setCursor(Qt::PointingHandCursor);
        StyleBox(c);
        c->setAutoFillBackground(false);
        return c;
    };
    CheckBox1 = check("CheckBox1", QRect(10, 198, 170, 22));
    CheckBox2 = check("CheckBox2", QRect(255, 378, 300, 22));
    auto list = [first](const char *name, int x, int y) {
        auto *l = new QComboBox(first);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(x, y, 170, 26);
        l->setCursor(Qt::PointingHandCursor);
        StyleBox(l);
        return l;
    };
    ComboBox1 = list("ComboBox1", 10, 250);
    ComboBox3 = list("ComboBox3", 240, 250);
    ComboBox2 = list("ComboBox2", 10, 283);
    ComboBox2->setMaxVisibleItems(12);
    auto button = [this, first](const char *name, int y) {
        auto *b = new TZuMQuizButton(first);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(455, y, 240, 45);
        ApplyCommandTheme(b);
        b->SetGrayDis(true);
        b->setCursor(Qt::PointingHandCursor);
        // A push button in a QDialog is an auto-default button unless told otherwise, and Enter in
        // an edit box could then press one of these.
        b->setAutoDefault(false);
        return b;
    };
    Button1 = button("Button1", 80);
    Button2 = button("Button2", 155);
    Button3 = button("Button3", 240);
    Button4 = button("Button4", 305);
    RxGIFAn1 = new TGifAnimator(first, QStringLiteral("RxGIFAn1"));
    RxGIFAn1->setGeometry(194, 365, 55, 45);
    PageControl1->addTab(first, Text(TextId::MyAccount, s));
    PageControl1->addTab(new TAccountResultsPage(env_), Text(TextId::MyResults, s));
    PageControl1->addTab(new TAccountTopPage(env_), QStringLiteral("Top 10"));
    PageControl1->addTab(new TAccountZuMsPage(env_), QStringLiteral("ZuMs"));
    auto *about = new TAccountAboutPage(env_);
    about->EditProfile = [this] { ShowProfileEditor(env_, this); };
    PageControl1->addTab(about, Text(TextId::AboutMe, s));
    PageControl1->addTab(new TAccountChairmanPage(env_), Text(TextId::TheChairman, s));
    AboutPage = about;
    // Connected after the tabs are added, because adding the first tab already emits
    // currentChanged. The first tab is a plain QWidget, so the cast fails for it and the index
    // decides; a TAccountPage at any position, also one from AddPage, is redrawn by its own Draw.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (auto *page = qobject_cast<TAccountPage *>(PageControl1->widget(index)))
            page->Draw();
        else if (index == 0)
            DrawAccountTab();
    });

    // Edit3 and Edit6 are left out because RefreshAccountControls keeps them disabled: they only
    // show the country's short name and the registration date.
    for (QLineEdit *e : {Edit1, Edit2, Edit4, Edit5}) {
        e->installEventFilter(this);
        // A paste or a drop meets the rule a typed character meets.
        const bool latinOnly = e == Edit2 || e == Edit5;
        FilterTyping(e, [latinOnly](QChar c) {
            const int verdict = ValidateAccountText(QString(c), AccountField::Character);
            return verdict != PassportTextUnusable && !(latinOnly && verdict == PassportTextCyrillic);
        });
    }
    connect(Edit1, &QLineEdit::textChanged, this, [this] { FieldChanged(NickField); });
    connect(Edit4, &QLineEdit::textChanged, this, [this] { FieldChanged(CityField); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { FieldChanged(PasswordField); });
    connect(Edit5, &QLineEdit::textChanged, this, [this] { FieldChanged(EMailField); });
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool hide) {
        Edit2->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal);
    });
    // RefreshAccountControls also sets this box from the club state. Without the filling_ test
    // that would be passed to the session as a choice of the player.
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool rated) {
        if (filling_)
            return;
        session_.ChooseRatedGame(rated);
        DrawAccountIcon();
        StartStar();
    });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (filling_ || index < 0)
            return;
        // Continents count from 1 and the combo box from 0, so Asia at index 1 becomes continent
        // 2. A new continent starts at its country 0, since the old number would mean another
        // country there.
        env_.Data.User.Country2 = CountryCodeOf(index + 1, 0);
        FillCountries();
        ShowCountryShortName();
    });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (filling_ || index < 0)
            return;
        const std::optional<TCountryCode> code = ParseCountryCode(env_.Data.User.Country2);
        // The index in the list is the country's number within its continent. If the stored code
        // cannot be parsed, the choice counts for continent 1.
        env_.Data.User.Country2 = CountryCodeOf(code ? code->Continent : 1, index);
        ShowCountryShortName();
    });
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!filling_ && index >= 0)
            env_.Data.User.Sex = index == 1 ? 'W' : 'M';
    });
    connect(Button1, &QPushButton::clicked, this, &TFAcc1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFAcc1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFAcc1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFAcc1::Button4Click);

    // What the club knows, read as the dialog opens.
    session_.ReadOnOpen();

    background_ = LoadJpegResource(QStringLiteral("BGAccount"));
    CheckBox1->setChecked(true);
    Edit2->setEchoMode(QLineEdit::Password);
    UpdateSaveButtons();
    for (QPushButton *b : {static_cast<QPushButton *>(ButtonOk), static_cast<QPushButton *>(Button1),
                           static_cast<QPushButton *>(Button2), static_cast<QPushButton *>(Button3),
                           static_cast<QPushButton *>(Button4)})
        b->setFont(CellHeightFont(QString::fromLatin1(AccountLook::FontFamily), 16, true));
    PageControl1->setFont(AccountFont(16));
}

// The tab widget becomes the parent of the page and deletes it with the window, so the caller must
// not delete it as well.
void TFAcc1::AddPage(TAccountPage *page, const QString &caption)
{
    PageControl1->addTab(page, caption);
}

void TFAcc1::paintEvent(QPaintEvent *event)
{
    if (background_.isNull()) {
        TQuizDialog::paintEvent(event);
        return;
    }
    PaintDesignPicture(background_);
}

// Each showing starts on the first tab with fresh pictures, so a language or club state changed
// while the window was hidden is picked up.
void TFAcc1::showEvent(QShowEvent *event)
{
    const GameState &s = env_.State;
    DrawAccountIcon();
    {
        QImage &cap = ImageCap->Picture();
        cap.fill(Qt::transparent);
        Canvas canvas(&cap);
        // The control covers part of the window's background, so that part is painted into it
        // first: with ImageCap at 58, 5 the background is drawn at -58, -5, and the pieces meet
        // without a seam.
        if (!background_.isNull())
            canvas.Draw(-DesignGeometry(ImageCap).x(), -DesignGeometry(ImageCap).y(), background_);
        canvas.BrushClear = true;
        canvas.SetFont(AccountFont(40));
        ShadowText(Text(TextId::ClubOrbisGames, s), 0, cap.width(), 5, canvas, QColor(255, 255, 0), 'c');
        ImageCap->update();
    }
    setWindowTitle(Text(TextId::ClubOrbisGames, s));
    PageControl1->setCurrentIndex(0);
    // Called directly because setCurrentIndex emits nothing when the first tab is already the
    // current one.
    DrawAccountTab();
    TQuizDialog::showEvent(event);
}

// Repaints from the background up, since the lamp of the earlier club state would otherwise stay
// under the new one. The lamp goes on last, over the right half of the 48 pixel icon. A picture
// that does not load is left out.
void TFAcc1::DrawAccountIcon()
{
    QImage &icon = ImageIco->Picture();
    icon.fill(Qt::transparent);
    Canvas canvas(&icon);
    if (!background_.isNull())
        canvas.Draw(-DesignGeometry(ImageIco).x(), -DesignGeometry(ImageIco).y(), background_);
    const QImage account = LoadPngResource(QStringLiteral("Account48"));
    if (!account.isNull())
        canvas.Draw(0, 0, account);
    const QImage lamp = LoadPngResource(QString::fromLatin1(StateLamps[StateIndex(env_.State.ClubState)]));
    if (!lamp.isNull())
        canvas.Draw(24, 0, lamp);
    ImageIco->update();
}

void TFAcc1::StartStar()
{
    RxGIFAn1->Load(QString::fromLatin1(StateStars[StateIndex(env_.State.ClubState)]));
    RxGIFAn1->Start();
}

// Redraws the first tab from nothing: frame, control values, captions, and at the end the lamps.
// It also takes the texts anew from the text table, so it is the method to call when the language
// has changed.
void TFAcc1::DrawAccountTab()
{
    const GameState &s = env_.State;
    const TAccountData &d = env_.Data;
    QImage base(TAccountPage::PageW, TAccountPage::PageH, QImage::Format_ARGB32_Premultiplied);
    {
        Canvas canvas(&base);
        DrawAccountFrame(canvas);
    }
    RefreshAccountControls();
    {
        Canvas canvas(&base);
        canvas.BrushClear = true;
        const QColor yellow(255, 255, 0);
        canvas.SetFont(AccountFont(36));
        ShadowText(Text(TextId::YourAccountInformation, s), 10, 692, 10, canvas, yellow, 'c');
        canvas.SetFont(AccountFont(24));
        const std::pair<QString, QPoint> labels[] = {
            {Text(TextId::NickInAccount, s) + QLatin1Char(':'), {10, 60}},
            {Text(TextId::Password, s) + QLatin1Char(':'), {10, 135}},
            {Text(TextId::Country, s) + QLatin1Char(':'), {10, 222}},
            {Text(TextId::City, s) + QLatin1Char(':'), {240, 60}},
            {QStringLiteral("E-Mail:"), {240, 135}},
            {Text(TextId::Sex, s) + QLatin1Char(':'), {240, 222}},
            {Text(TextId::Registration, s) + QLatin1Char(':'), {240, 285}},
        };
        for (const auto &[text, at] : labels)
            ShadowText(text, at.x(), at.x(), at.y(), canvas, yellow, 'l');
        // The count is drawn only once it has been read; before that the line stays empty rather
        // than showing a number nobody has fetched.
        if (d.MemberCountRead)
            ShadowText(Text(TextId::ClubMembers, s) + QString::number(d.MemberCount), 10, 692, 420, canvas, Qt::red,
                       'c');
        const QImage frame = LoadPngResource(QStringLiteral("RamkaAc"));
        if (!frame.isNull())
            canvas.Draw(180, 360, frame);
    }
    DrawPlatformMarks(base);
    CheckBox1->setText(Text(TextId::HidePassword, s));
    CheckBox2->setText(Text(TextId::PlayGlobalRating, s));
    // The captions run wider than the boxes were drawn for; nothing stands to their right.
    for (QCheckBox *box : {CheckBox1, CheckBox2}) {
        box->resize(qMax(box->width(), box->sizeHint().width()), box->height());
        KeepPlaced(box);
    }
    // Must be set before the lamps are drawn, as DrawLamp copies from it. The two QImage copies
    // share their pixels only until one is painted on, so the lamps drawn into ImageN1 do not
    // reach tabBase_.
    tabBase_ = base;
    ImageN1->Picture() = base;
    for (int field = 0; field < 4; ++field)
        DrawLamp(field);
    StartStar();
}

// Fills the controls from env_, never the reverse: filling_ is raised for the whole run, because
// clearing a list or setting a text emits the same signals as the player's own input and would
// write half-filled values back into env_.Data.
void TFAcc1::RefreshAccountControls()
{
    GameState &s = env_.State;
    TAccountData &d = env_.Data;
    filling_ = true;
    ComboBox1->clear();
    // The order is part of the country code: position plus 1 is the continent number, which the
    // handler of ComboBox1 and the index set below both rely on.
    for (TextId continent : {TextId::Europe, TextId::Asia, TextId::NorthAmerica, TextId::SouthAmerica,
                             TextId::Oceania, TextId::Africa})
        ComboBox1->addItem(Text(continent, s));
    ComboBox3->clear();
    ComboBox3->addItems({s.LangIndex == 0 ? QStringLiteral("Male") : QStringLiteral("Мужской"),
                         s.LangIndex == 0 ? QStringLiteral("Female") : QStringLiteral("Женский")});
    Edit3->setEnabled(false);
    Edit6->setEnabled(false);
    // The account's fields can be edited only while signed out; once signed in they just show the
    // member's data.
    const bool local = s.ClubState == ClubLocal;
    for (QWidget *input : std::initializer_list<QWidget *>{Edit1, Edit2, Edit4, Edit5, ComboBox1, ComboBox2, ComboBox3})
        input->setEnabled(local);
    Edit1->setText(FromAnsi(d.User.Nick));
    Edit2->setText(FromAnsi(d.User.Pw));
    Edit4->setText(FromAnsi(d.User.City));
    Edit5->setText(FromAnsi(d.User.EMail));
    Edit6->setText(local ? QString::fromLatin1(NoDate) : FromAnsi(d.User.DateR));
    CheckBox2->setEnabled(!local && s.AccountFromClubButton);
    // Provisional for these two buttons: UpdateLampsAndButtons, called further down, sets both
    // again by the verdicts of the fields.
    Button1->setEnabled(local);
    Button2->setEnabled(true);
    Button2->setText(Text(local ? TextId::LoginToAccount : TextId::SignOut, s));
    Button1->setText(Text(TextId::CreateAnAccount, s));
    Button3->setText(Text(TextId::Save, s));
    Button4->setText(Text(TextId::Delete, s));
    // Anything but 'M' shows as the second entry, also a value that was never set.
    ComboBox3->setCurrentIndex(d.User.Sex == 'M' ? 0 : 1);
    const std::optional<TCountryCode> code = ParseCountryCode(d.User.Country2);
    ComboBox1->setCurrentIndex(code ? code->Continent - 1 : 0);
    // Has to run between the two index settings: it replaces the entries of ComboBox2, and a
    // country chosen before that would be lost.
    FillCountries();
    ComboBox2->setCurrentIndex(code ? code->Number : 0);
    CheckBox2->setChecked(s.ClubState == ClubRatedGame);
    // A signed-in member's short name is shown as stored in Country1; signed out, it is looked up
    // from the code, with continent 1 and country 0 when the code cannot be parsed.
    if (!local)
        Edit3->setText(FromAnsi(d.User.Country1));
    else
        Edit3->setText(FromAnsi(CountryRow(code ? code->Continent : 1, code ? code->Number : 0).ShortName));
    filling_ = false;
    // Done by hand, since FieldChanged was kept quiet while the texts were set; -1 asks for all
    // four lamps.
    UpdateLampsAndButtons(-1);
    // Must stay the last step, because UpdateLampsAndButtons switches Button1 and Button2 on again
    // by its own rules. ButtonOk is not in the list, so the window can still be closed.
    if (s.RatedStartSaved || s.RatedGameRunning) {
        // A rated game is under way: nothing of the account may change now.
        for (QWidget *input : std::initializer_list<QWidget *>{Edit1, Edit2, Edit4, Edit5, ComboBox1, ComboBox2,
                                                               ComboBox3, CheckBox2, Button1, Button2, Button3, Button4})
            input->setEnabled(false);
    }
}

// Refills ComboBox2 for the continent of the stored code, or for the one chosen in ComboBox1 when
// the code cannot be parsed. The earlier value of filling_ is put back, not false:
// RefreshAccountControls calls this in the middle of its own filling and needs the handlers to
// stay quiet afterwards.
void TFAcc1::FillCountries()
{
    const bool was = filling_;
    filling_ = true;
    const std::optional<TCountryCode> code = ParseCountryCode(env_.Data.User.Country2);
    FillCountryList(ComboBox2, code ? code->Continent : ComboBox1->currentIndex() + 1, flags_);
    filling_ = was;
}

// Brings the country list, the short name and Country1 into line with Country2 after a choice. Its
// two callers return early while filling_ is set, which is why it can simply end with filling_
// false.
void TFAcc1::ShowCountryShortName()
{
    const std::optional<TCountryCode> code = ParseCountryCode(env_.Data.User.Country2);
    if (code && ComboBox2->currentIndex() != code->Number) {
        filling_ = true;
        ComboBox2->setCurrentIndex(code->Number);
        filling_ = false;
    }
    Edit3->setText(FromAnsi(CountryRow(code ? code->Continent : 1, code ? code->Number : 0).ShortName));
    env_.Data.User.Country1 = ToAnsi(Edit3->text());
}

// Stops an unusable key before the edit box sees it; returning true drops the key press.
bool TFAcc1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        // Keys without text, such as the arrows, and control characters pass untouched, so moving,
        // deleting and shortcuts keep working. Only a printable first character is judged.
        if (edit && key->key() != Qt::Key_Backspace && !typed.isEmpty() && typed.at(0).isPrint()) {
            const int verdict = ValidateAccountText(typed, AccountField::Character);
            // The nick and the city take what the rule allows; the password and the e-mail no
            // Cyrillic letter either.
            const bool latinOnly = edit == Edit2 || edit == Edit5;
            if (verdict == PassportTextUnusable || (latinOnly && verdict == PassportTextCyrillic))
                return true;
        }
    }
    return TQuizDialog::eventFilter(watched, event);
}

// Stores what was typed in env_.Data at once, in the ANSI form the records use. A later
// RefreshAccountControls therefore puts the same text back instead of wiping it.
void TFAcc1::FieldChanged(int field)
{
    if (filling_)
        return;
    TAccountData &d = env_.Data;
    switch (field) {
    case NickField: d.User.Nick = ToAnsi(Edit1->text()); break;
    case CityField: d.User.City = ToAnsi(Edit4->text()); break;
    case EMailField: d.User.EMail = ToAnsi(Edit5->text()); break;
    case PasswordField:
        d.User.Pw = ToAnsi(Edit2->text());
        // The enciphered password is renewed with each change of the plain one, so that the two in
        // the record never disagree after typing.
        d.User.PwC = EncipherPassword(d.User.Pw);
        break;
    }
    UpdateLampsAndButtons(field);
    // What the player typed is answered at once: the rule it breaks, next to its lamp.
    const std::pair<QLineEdit *, AccountField> typed[4] = {
        {Edit1, AccountField::Nick}, {Edit4, AccountField::City}, {Edit2, AccountField::Password},
        {Edit5, AccountField::EMail}};
    // The rows of typed stand in the order of Field, not of the edit names: PasswordField is 2 and
    // picks Edit2, CityField is 1 and picks Edit4.
    if (field >= 0 && field < 4)
        RuleLine->setText(AccountRuleBroken(typed[field].first->text(), typed[field].second, env_.State.LangIndex));
    // A nick and password the player typed may be kept for the next start at once.
    if (field == NickField || field == PasswordField)
        Button3->setEnabled(true);
}

// Save needs a signed-in member whose sign-in is not yet saved; Delete needs a saved one, whether
// signed in or not.
void TFAcc1::UpdateSaveButtons()
{
    const GameState &s = env_.State;
    Button3->setEnabled(s.ClubState > ClubLocal && !s.UserFileSaved);
    Button4->setEnabled(s.UserFileSaved);
}

// Judges all four fields even when one changed, because the buttons depend on several of them
// together. A changedField below 0 redraws every lamp.
void TFAcc1::UpdateLampsAndButtons(int changedField)
{
    const GameState &s = env_.State;
    lamps_[NickField] = ValidateAccountText(Edit1->text(), AccountField::Nick);
    lamps_[CityField] = ValidateAccountText(Edit4->text(), AccountField::City);
    lamps_[PasswordField] = ValidateAccountText(Edit2->text(), AccountField::Password);
    lamps_[EMailField] = ValidateAccountText(Edit5->text(), AccountField::EMail);
    // A field typed in redraws its own lamp; the fields filled at once (a sign-in, a sign-out)
    // redraw all four.
    if (changedField >= 0) {
        DrawLamp(changedField);
    } else {
        for (int field = 0; field < 4; ++field)
            DrawLamp(field);
    }
    // Creating an account accepts a yellow nick or city but wants password and e-mail green:
    // verdicts 2, 2, 3, 3 switch the button on, while 3, 3, 2, 3 leave it off.
    Button1->setEnabled(s.ClubState == ClubLocal && lamps_[NickField] >= 2 && lamps_[CityField] >= 2
                        && lamps_[PasswordField] == 3 && lamps_[EMailField] == 3);
    // Signed in, the button signs out and needs no valid field. Signed out, it signs in, for which
    // city and e-mail do not count.
    Button2->setEnabled(s.ClubState > ClubLocal
                        || (s.ClubState == ClubLocal && lamps_[NickField] >= 2 && lamps_[PasswordField] == 3));
}

// Puts one lamp on the shown picture. Before the first DrawAccountTab there is no base to restore
// from, and the call does nothing; DrawAccountTab draws the lamps itself later.
void TFAcc1::DrawLamp(int field)
{
    if (tabBase_.isNull())
        return;
    const QPoint at = LampAt[field];
    QImage &image = ImageN1->Picture();
    QPainter painter(&image);
    // Source mode replaces the 24 by 24 patch, transparency included, which wipes the old lamp.
    // Blending would let it show through. The new lamp is then blended over the clean patch.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(at, tabBase_, QRect(at, QSize(24, 24)));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QImage lamp = LoadPngResource(QString::fromLatin1(LampPictures[qBound(1, lamps_[field], 3)]));
    if (!lamp.isNull())
        painter.drawImage(at, lamp);
    painter.end();
    ImageN1->update();
}

// Registers with what FieldChanged has stored in env_.Data. An account that was created but could
// not be signed in gives two notices, first the success and then the failed login.
void TFAcc1::Button1Click()
{
    const GameState &s = env_.State;
    const ClubSession::Registration result = session_.Register();
    const TextId told = result == ClubSession::Registration::NickTaken ? TextId::TheClubAlreadyHasAPlayerWithTheSameNick
                      : result == ClubSession::Registration::Failed    ? TextId::CouldNotCreateAccount
                                                                       : TextId::YourAccountHasBeenSuccessfullyCreated;
    Notice(Text(told, s));
    if (result == ClubSession::Registration::CreatedNotSignedIn)
        Notice(Text(TextId::LoginFailed, s));
    UpdateSaveButtons(); // a new member signed in may keep the sign-in at once
    DrawAccountIcon();
    DrawAccountTab();
}

// The club state at the moment of the click decides between signing out and signing in. A failed
// sign-in returns before anything is refreshed, so the typed nick and password stay for another
// try.
void TFAcc1::Button2Click()
{
    if (env_.State.ClubState > ClubLocal) {
        session_.SignOut();
        RefreshAccountControls();
        UpdateSaveButtons();
        DrawAccountIcon();
        StartStar();
        return;
    }
    if (!session_.SignIn()) {
        Notice(Text(TextId::LoginFailed, env_.State));
        return;
    }
    RefreshAccountControls();
    UpdateSaveButtons();
    DrawAccountIcon();
    StartStar();
}

// Save goes grey only when the session reports success, so a failed save can be repeated. Delete
// follows the saved flag in either case.
void TFAcc1::Button3Click()
{
    if (session_.SaveSignIn())
        Button3->setEnabled(false);
    Button4->setEnabled(env_.State.UserFileSaved);
}

// Once the saved sign-in is dropped there is nothing left to delete, and Save is offered again.
void TFAcc1::Button4Click()
{
    session_.ForgetSignIn();
    Button3->setEnabled(true);
    Button4->setEnabled(false);
}

} // namespace vexil
