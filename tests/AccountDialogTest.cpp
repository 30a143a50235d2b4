// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QLabel>
#include <QTest>

#include <optional>

#include "core/AnsiText.h"
#include "core/Cipher.h"
#include "core/CipherKeys.h"
#include "core/GameState.h"
#include "core/Passport.h"
#include "core/TextTable.h"
#include "media/ImageControl.h"
#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "online/ClubSession.h"
#include "online/ClubUser.h"
#include "online/FormAcc1.h"
#include "online/FormChat.h"
#include "online/FormServerWrite.h"
#include "online/HttpClient.h"
#include "online/ServerConfig.h"
#include "tests/ClubFixture.h"
#include "tests/TestClubServer.h"
#include "tests/TestSupport.h"
#include "tests/WindowFixture.h"

using namespace vexil;

namespace {

constexpr char MemberAnswer[] = "ok$Kazan Russia 1-001 W ann@example.org 01.02.2020 a b c 70 0 0$";

// A club whose account script answers each request by what its body asks for.
struct AccountClub : test::ClubFixture {
    explicit AccountClub(const char *registration = "ok", const char *signIn = MemberAnswer)
    {
        state.LangIndex = 1;
        server.AnswerWhenBodyHas("/account", "label1=", "$340");               // member count
        server.AnswerWhenBodyHas("/account", "labelinforead=", "$Ann~Smith~x~1~a@b~w~s~o~v~t~f~tw~i~y");
        server.AnswerWhenBodyHas("/account", "vexumkon=", "$Ann Kazan 1-001 W 1500,5$");
        server.AnswerWhenBodyHas("/account", "vexumbest=", "$3 90 1500,5 2 0 0 0 #");
        server.AnswerWhenBodyHas("/account", "vexumrating=", "$7");
        server.AnswerWhenBodyHas("/account", "email=", registration);
        server.AnswerWhenBodyHas("/account", "label0=", signIn);
        server.Answer("/account", MemberAnswer);
    }
    QString UserFile() const { return dir.filePath(QStringLiteral("ZuMUser.zum")); }
    std::unique_ptr<TFAcc1> Open()
    {
        auto dialog = std::make_unique<TFAcc1>(env, UserFile());
        Watch(*dialog);
        dialog->show();
        return dialog;
    }
};

// Types text key by key, Cyrillic included.
void Type(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

TEST(AccountText, FieldsFollowTheirRule)
{
    struct Case {
        const char16_t *text;
        AccountField field;
        int expected;
    };
    const Case cases[] = {
        {u"ab", AccountField::Nick, 3},          {u"a", AccountField::Nick, 1},
        {u"abcdefghijklm", AccountField::Nick, 1}, {u"Вася", AccountField::Nick, 1},
        {u"Казань", AccountField::City, 2},      {u"Kazan", AccountField::City, 3},
        {u"abc", AccountField::Password, 1},     {u"abcd", AccountField::Password, 3},
        {u"a@b", AccountField::EMail, 3},        {u"@ab", AccountField::EMail, 1},
        {u"ab@", AccountField::EMail, 1},        {u"a@b@c", AccountField::EMail, 3},
        {u"ab", AccountField::EMail, 1},         {u"a b", AccountField::City, 1},
        {u"ж", AccountField::Character, 2},      {u" ", AccountField::Character, 1},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(ValidateAccountText(text, c.field), c.expected) << text.toStdString() << " " << int(c.field);
    }
}

TEST(AccountDialog, OpensSignedOutAndLightsItsLampsAndButtons)
{
    AccountClub club;
    auto dialog = club.Open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("КЛУБ \"ОРБИС ИГР\""));
    EXPECT_TRUE(club.data.ClubTopRead);
    EXPECT_EQ(club.data.MemberCount, 340);
    EXPECT_EQ(club.data.ChairmanInfo.Name1, "Ann") << "the chairman is the club's first";
    EXPECT_EQ(dialog->Button2->text(), QStringLiteral("Войти в аккаунт"));
    EXPECT_FALSE(dialog->CheckBox2->isEnabled());
    EXPECT_EQ(dialog->Edit6->text(), QStringLiteral("00.00.0000"));
    EXPECT_FALSE(dialog->Button1->isEnabled());
    EXPECT_FALSE(dialog->Button2->isEnabled());

    // Cyrillic goes into the nick (and turns it red) but not into the password or e-mail.
    dialog->Edit1->setFocus();
    Type(dialog->Edit1, QStringLiteral("Ан"));
    EXPECT_EQ(dialog->Edit1->text(), QStringLiteral("Ан"));
    EXPECT_EQ(dialog->Lamp(0), 1);
    Type(dialog->Edit2, QStringLiteral("пароль pw12"));
    EXPECT_EQ(dialog->Edit2->text(), QStringLiteral("pw12"));
    EXPECT_EQ(dialog->Edit2->displayText(), QStringLiteral("####"));
    dialog->Edit1->setText(QStringLiteral("Ann"));
    EXPECT_TRUE(dialog->Button2->isEnabled()) << "a nick and a password: one may sign in";
    EXPECT_FALSE(dialog->Button1->isEnabled());
    dialog->Edit4->setText(QStringLiteral("Казань")); // yellow is fine for a city
    dialog->Edit5->setText(QStringLiteral("ann@example.org"));
    EXPECT_EQ(dialog->Lamp(1), 2);
    EXPECT_TRUE(dialog->Button1->isEnabled());
    EXPECT_EQ(club.data.User.Nick, "Ann");
    EXPECT_EQ(club.data.User.PwC, EncipherPassword("pw12"));

    // A nick and password typed may be saved at once, with the keyboard alone.
    EXPECT_TRUE(dialog->Button3->isEnabled());

    // Another continent starts at its unknown country.
    dialog->ComboBox1->setCurrentIndex(3);
    EXPECT_EQ(club.data.User.Country2, "4-000");
    EXPECT_EQ(club.data.User.Country1, "Unknown");
    EXPECT_EQ(dialog->ComboBox2->count(), 15);
}

// Ctrl+V and the context menu's paste bring their text through the rule of typed characters:
// what a key could not type is left out, the rest is taken.
TEST(AccountDialog, PastedTextMeetsTheRuleOfTypedText)
{
    struct Case {
        const char *field;
        const char *pasted;
        const char *kept;
    };
    const Case cases[] = {
        {"Edit1", "Ann Smith#1", "AnnSmith1"},
        {"Edit1", "Анна", "Анна"}, // a Cyrillic nick can be typed; its lamp tells it is refused
        {"Edit4", "Нижний Новгород", "НижнийНовгород"},
        {"Edit2", "пароль pw12\t", "pw12"},
        {"Edit5", "ann @example.org\n", "ann@example.org"},
        {"Edit5", "Ваня@example.org", "@example.org"},
    };
    AccountClub club;
    auto dialog = club.Open();
    QClipboard *clipboard = QGuiApplication::clipboard();
    for (const Case &c : cases) {
        auto *edit = dialog->findChild<QLineEdit *>(QString::fromLatin1(c.field));
        ASSERT_NE(edit, nullptr) << c.field;
        for (const bool byKeys : {true, false}) {
            SCOPED_TRACE(std::string(c.field) + (byKeys ? " Ctrl+V " : " context menu ") + c.pasted);
            edit->clear();
            edit->setFocus();
            clipboard->setText(QString::fromUtf8(c.pasted));
            if (byKeys)
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            else
                edit->paste(); // what the context menu's "Paste" does
            EXPECT_EQ(edit->text(), QString::fromUtf8(c.kept));
        }
    }
    EXPECT_EQ(club.data.User.EMail, "@example.org");
}

TEST(AccountDialog, CreatesSignsOutSignsInAndSavesTheSignIn)
{
    AccountClub club;
    auto dialog = club.Open();
    dialog->Edit1->setText(QStringLiteral("Ann"));
    dialog->Edit2->setText(QStringLiteral("pw12"));
    dialog->Edit4->setText(QStringLiteral("Kazan"));
    dialog->Edit5->setText(QStringLiteral("ann@example.org"));
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    EXPECT_EQ(club.notices, QStringList{QStringLiteral("Ваш аккаунт успешно создан!")});
    // The registration date is the game's Russian one, whatever the machine's locale.
    const std::string dater = "dater=" + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString() + "&";
    int registrations = 0;
    for (const auto &request : club.server.Requests())
        if (request.Body.find("email=") != std::string::npos) {
            ++registrations;
            EXPECT_NE(request.Body.find(dater), std::string::npos) << request.Body;
        }
    EXPECT_EQ(registrations, 1);
    EXPECT_EQ(club.state.ClubState, ClubSignedIn);
    EXPECT_EQ(club.data.User.City, "Kazan");
    EXPECT_EQ(club.data.User.Sex, 'W') << "the club's record of the member";
    EXPECT_TRUE(club.data.GameRecordRead);
    EXPECT_EQ(club.data.Game.Place, 7);
    EXPECT_EQ(dialog->Button2->text(), QStringLiteral("Выйти из аккаунта"));
    EXPECT_FALSE(dialog->Edit1->isEnabled());

    // Sign out keeps the nick and password for signing in again.
    club.data.User.R04 = 55;
    QTest::mouseClick(dialog->Button2, Qt::LeftButton);
    EXPECT_EQ(club.state.ClubState, ClubLocal);
    EXPECT_EQ(club.data.User.R04, 0);
    EXPECT_EQ(dialog->Edit1->text(), QStringLiteral("Ann"));
    EXPECT_TRUE(dialog->Button2->isEnabled());
    EXPECT_FALSE(dialog->Button3->isEnabled()) << "signed out: nothing to keep";
    QTest::mouseClick(dialog->Button2, Qt::LeftButton);
    EXPECT_EQ(club.state.ClubState, ClubSignedIn);
    EXPECT_TRUE(dialog->Button3->isEnabled()) << "signed in: the sign-in may be kept at once";

    // Save writes the club user file; the next start signs in with it; Delete removes it.
    QTest::mouseClick(dialog->Button3, Qt::LeftButton);
    EXPECT_TRUE(club.state.UserFileSaved);
    EXPECT_FALSE(dialog->Button3->isEnabled());
    EXPECT_TRUE(dialog->Button4->isEnabled());
    TZuMUser next;
    bool saved = false;
    EXPECT_TRUE(SignInAtStart(club.http, club.server.Address("/account"), club.UserFile(), next, saved));
    EXPECT_EQ(next.Nick, "Ann");
    QTest::mouseClick(dialog->Button4, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(club.UserFile()));
    EXPECT_TRUE(dialog->Button3->isEnabled());
    EXPECT_FALSE(dialog->Button4->isEnabled());
}

TEST(AccountDialog, RefusalsAreToldAndChangeNothing)
{
    AccountClub club("is", "no"); // the nick is taken; the sign-in refused
    auto dialog = club.Open();
    dialog->Edit1->setText(QStringLiteral("Ann"));
    dialog->Edit2->setText(QStringLiteral("pw12"));
    dialog->Edit4->setText(QStringLiteral("Kazan"));
    dialog->Edit5->setText(QStringLiteral("ann@example.org"));
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    QTest::mouseClick(dialog->Button2, Qt::LeftButton);
    EXPECT_EQ(club.notices, (QStringList{QStringLiteral("В клубе уже есть игрок с таким же Ником!"),
                                         QStringLiteral("Не удалось войти в аккаунт!")}));
    EXPECT_EQ(club.state.ClubState, ClubLocal);
    EXPECT_EQ(club.data.User.DateR, "00.00.0000");
    EXPECT_FALSE(club.data.MemberCountRead);
}

// The club creates the account but refuses the sign-in that follows: nobody is signed in, the
// record is the sign-in placeholder with the nick and password, and the player is told.
TEST(AccountDialog, ACreatedAccountWhoseSignInFailsLeavesThePlayerSignedOut)
{
    AccountClub club("ok", "no");
    auto dialog = club.Open();
    dialog->Edit1->setText(QStringLiteral("Ann"));
    dialog->Edit2->setText(QStringLiteral("pw12"));
    dialog->Edit4->setText(QStringLiteral("Kazan"));
    dialog->Edit5->setText(QStringLiteral("ann@example.org"));
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    EXPECT_EQ(club.notices, (QStringList{QStringLiteral("Ваш аккаунт успешно создан!"),
                                         QStringLiteral("Не удалось войти в аккаунт!")}));
    EXPECT_EQ(club.state.ClubState, ClubLocal);
    EXPECT_EQ(club.data.User.Nick, "Ann");
    EXPECT_EQ(club.data.User.Pw, "pw12");
    EXPECT_EQ(club.data.User.PwC, EncodeText("pw12", AccountKey));
    EXPECT_EQ(club.data.User.City, "#");
    EXPECT_EQ(club.data.User.DateR, "00.00.0000");
    EXPECT_FALSE(club.data.GameRecordRead);
    EXPECT_EQ(dialog->Button2->text(), QStringLiteral("Войти в аккаунт"));
    EXPECT_TRUE(dialog->Button2->isEnabled()) << "signing in again is one press away";
    EXPECT_TRUE(dialog->Edit1->isEnabled());
}

// The session alone, with no window made: each answer of the club to a registration, then the
// rated game's choice and the saved sign-in.
TEST(ClubSession, RegistersSignsInAndKeepsTheClubStateWithoutAWindow)
{
    using Registration = ClubSession::Registration;
    struct Case {
        const char *registration, *signIn;
        Registration outcome;
        int clubState;
    };
    const Case cases[] = {
        {"ok", MemberAnswer, Registration::SignedIn, ClubSignedIn},
        {"ok", "no", Registration::CreatedNotSignedIn, ClubLocal},
        {"is", MemberAnswer, Registration::NickTaken, ClubLocal},
        {"", MemberAnswer, Registration::Failed, ClubLocal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.registration) + " / " + c.signIn);
        AccountClub club(c.registration, c.signIn);
        ClubSession session(club.env, club.UserFile());
        session.ReadOnOpen();
        EXPECT_EQ(club.data.User.Country2, "1-001") << "a registration starts from the defaults";
        club.data.User.Nick = "Ann";
        club.data.User.Pw = "pw12";
        club.data.User.City = "Kazan";
        club.data.User.EMail = "ann@example.org";
        EXPECT_EQ(session.Register(), c.outcome);
        EXPECT_EQ(club.state.ClubState, c.clubState);
        EXPECT_EQ(club.data.GameRecordRead, c.outcome == Registration::SignedIn);
        EXPECT_EQ(club.data.User.DateR == "00.00.0000", c.outcome != Registration::SignedIn);

        // The rated game is a signed-in member's only.
        session.ChooseRatedGame(true);
        EXPECT_EQ(club.state.ClubState, c.clubState == ClubSignedIn ? ClubRatedGame : ClubLocal);
        session.ChooseRatedGame(false);
        EXPECT_EQ(club.state.ClubState, c.clubState);
    }

    AccountClub club;
    ClubSession session(club.env, club.UserFile());
    club.data.User.Nick = "Ann";
    club.data.User.Pw = "pw12";
    ASSERT_TRUE(session.SignIn());
    EXPECT_EQ(club.data.MemberCount, 340);
    EXPECT_TRUE(session.SaveSignIn());
    EXPECT_TRUE(club.state.UserFileSaved);
    ASSERT_TRUE(ReadUserFile(club.UserFile()).has_value());
    EXPECT_EQ(ReadUserFile(club.UserFile())->Nick, "Ann");
    session.SignOut();
    EXPECT_EQ(club.state.ClubState, ClubLocal);
    session.ForgetSignIn();
    EXPECT_FALSE(QFile::exists(club.UserFile()));
    EXPECT_FALSE(club.state.UserFileSaved);
}

TEST(AccountDialog, TheAccountIconSignsInAndTheMenuShowsTheMemberAfterwards)
{
    test::TestClubServer server;
    server.AnswerWhenBodyHas("/account", "vexumbest=", "$3 90 150,5 2 15 9 0 #");
    server.Answer("/account", MemberAnswer);
    test::WindowFixture f;
    ASSERT_TRUE(f.ReachMenu());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.form->ClubStartupRunning(); }, 10000));
    f.form->Config.AccountPath = EncodeText(server.Address("/account").toUtf8(), AccountKey);
    bool fromClubButton = true;
    f.form->ShowAccountDialog = [&](TFAcc1 &account) {
        fromClubButton = f.state.AccountFromClubButton;
        account.show();
        account.Edit1->setText(QStringLiteral("Ann"));
        account.Edit2->setText(QStringLiteral("pw12"));
        account.Button2Click();
        account.accept();
    };
    QTest::mouseClick(f.form->ImAc, Qt::LeftButton);
    EXPECT_FALSE(fromClubButton) << "from the icon, rated play cannot be chosen";
    EXPECT_EQ(f.state.ClubState, ClubSignedIn);
    EXPECT_EQ(f.form->ImAc->toolTip(), QStringLiteral("Вы вошли в свой аккаунт!"));
    EXPECT_TRUE(f.form->Button5->text().startsWith(QStringLiteral("Ann "))) << "the menu was built again";
}

namespace {

// The lamp a field shows on the first tab: the middle of the lamp's picture is opaque.
void ExpectLamp(TFAcc1 &dialog, int field, const char *lamp)
{
    static const QPoint at[4] = {{180, 91}, {410, 91}, {180, 165}, {410, 165}};
    const QImage picture = LoadPngResource(QString::fromLatin1(lamp)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(qAlpha(picture.pixel(12, 12)), 255);
    EXPECT_EQ(QColor(dialog.ImageN1->Picture().pixel(at[field] + QPoint(12, 12))).rgb(),
              QColor(picture.pixel(12, 12)).rgb())
        << "field " << field << " should show " << lamp;
}

} // namespace

// Signing in fills the fields with the club's values: each lamp then shows the verdict of its
// own field's value, not the one of the empty field before it was filled.
TEST(AccountDialog, TheLampsShowTheSignedInMembersValues)
{
    {
        AccountClub club;
        auto dialog = club.Open();
        ExpectLamp(*dialog, 1, "LampR24");
        dialog->Edit1->setText(QStringLiteral("Ann"));
        dialog->Edit2->setText(QStringLiteral("pw12"));
        QTest::mouseClick(dialog->Button2, Qt::LeftButton);
        ASSERT_EQ(club.state.ClubState, ClubSignedIn);
        ASSERT_EQ(dialog->Edit4->text(), QStringLiteral("Kazan"));
        for (int field = 0; field < 4; ++field)
            ExpectLamp(*dialog, field, "LampG24");
    }

    AccountClub club;
    club.state.ClubState = ClubSignedIn;
    club.data.User.Nick = "Ann";
    club.data.User.Pw = "pw12";
    club.data.User.PwC = EncipherPassword("pw12");
    club.data.User.City = ToAnsi(QStringLiteral("Казань"));
    club.data.User.EMail = "ann@example.org";
    auto dialog = club.Open();
    ASSERT_EQ(dialog->Edit4->text(), QStringLiteral("Казань"));
    const struct {
        int field;
        QPoint at;
        const char *lamp;
    } cases[] = {{0, {180, 91}, "LampG24"}, {1, {410, 91}, "LampY24"}, {2, {180, 165}, "LampG24"},
                 {3, {410, 165}, "LampG24"}};
    const QImage &tab = dialog->ImageN1->Picture();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lamp);
        EXPECT_EQ(dialog->Lamp(c.field), QByteArray(c.lamp) == "LampY24" ? 2 : 3);
        // The lamp's middle is opaque: it is what the tab shows there.
        const QImage lamp = LoadPngResource(QString::fromLatin1(c.lamp)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(qAlpha(lamp.pixel(12, 12)), 255);
        EXPECT_EQ(QColor(tab.pixel(c.at + QPoint(12, 12))).rgb(), QColor(lamp.pixel(12, 12)).rgb());
    }
}

// One table for the three places a nick is typed: the club account, the passport for the world
// Top Ten and the chat. What each may take, what its lamp shows and the rule it names agree.
TEST(AccountText, TheRuleANickBreaksIsNamedWhereverItIsTyped)
{
    struct Case {
        const char *what;
        QString text;
        std::optional<TextId> account; // the rule named in the account (none: the lamp is green)
        std::optional<TextId> worldTop; // the rule named on the world Top Ten's card
        bool chat;                      // the chat carries it as typed
    };
    const Case cases[] = {
        {"Latin", QStringLiteral("Kapitan"), std::nullopt, std::nullopt, true},
        {"Russian", QStringLiteral("Капитан"), TextId::TheNickIsWrittenInLatinLetters,
         TextId::TheWorldTopTenTakesLatinNicksOnly, true},
        {"one letter", QStringLiteral("K"), TextId::FromTwoToTwelveCharacters, TextId::FromTwoToTwelveCharacters, true},
        {"thirteen letters", QStringLiteral("Kapitanskaya1"), TextId::FromTwoToTwelveCharacters,
         TextId::FromTwoToTwelveCharacters, true},
        {"an underscore", QStringLiteral("snake_case"), std::nullopt, std::nullopt, false},
        {"a percent sign", QStringLiteral("100%"), TextId::TheNickIsWrittenInLatinLetters,
         TextId::TheNickIsWrittenInLatinLetters, false},
    };
    for (const Case &c : cases) {
        const QString account = AccountRuleBroken(c.text, AccountField::Nick, 1);
        EXPECT_EQ(account, c.account ? Text(*c.account, 1) : QString()) << c.what;
        EXPECT_EQ(account.isEmpty(), ValidateAccountText(c.text, AccountField::Nick) == PassportTextLatin)
            << c.what << ": the rule is named exactly when the lamp is red";
        const QString worldTop = WorldTopPassportRuleBroken(c.text, QStringLiteral("Kazan"), 1);
        EXPECT_EQ(worldTop, c.worldTop ? Text(*c.worldTop, 1) : QString()) << c.what;
        GameState state;
        state.PassportNick = ToAnsi(c.text);
        state.PassportCity = "Kazan";
        EXPECT_EQ(worldTop.isEmpty(), TFormServerWrite::SendAllowed(state)) << c.what << ": named exactly when it cannot be sent";
        EXPECT_EQ(TFormChat::UncarriedCharacters(c.text).isEmpty(), c.chat) << c.what;
    }
}

// Typed in the account, a nick the club will not take says why, under its lamp.
TEST(AccountDialog, ARussianNickSaysWhichRuleItBreaks)
{
    AccountClub club;
    auto dialog = club.Open();
    dialog->Edit1->setText(QStringLiteral("Штурман"));
    EXPECT_EQ(dialog->Lamp(0), 1);
    EXPECT_EQ(dialog->RuleLine->text(), Text(TextId::TheNickIsWrittenInLatinLetters, club.state.LangIndex));
    dialog->Edit1->setText(QStringLiteral("Shturman"));
    EXPECT_TRUE(dialog->RuleLine->text().isEmpty());
}
