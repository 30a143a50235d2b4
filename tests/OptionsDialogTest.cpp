// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>

#include "core/GameState.h"
#include "media/OwnFont.h"
#include "media/QuizButton.h"
#include "media/Resources.h"
#include "players/FormFont.h"
#include "players/FormOptions.h"
#include "players/SettingsFile.h"
#include "tests/RecordingSound.h"
#include "tests/TestSupport.h"

namespace vexil {
namespace {

// An options dialog over a state of its own, writing down what it asks of the window.
struct OptionsFixture {
    // Members are built in this order and destroyed in reverse. The form is given the state, and
    // its callbacks write to `calls` through `this`, so both must be declared before the form to
    // outlive it.
    GameState state;
    std::shared_ptr<test::TRecordingSoundOutput> sound = std::make_shared<test::TRecordingSoundOutput>();
    // Takes the recording output, so `sound` has to be initialised first.
    test::TSoundOutputGuard guard{sound};
    QStringList calls;
    // Each callback reads the state when it is called, not when it is made. A recorded
    // "ApplyWindowMode 2" therefore also shows that the form had stored the new mode before asking
    // the window to apply it.
    TFormOptions form{state, TOptionsActions{
                                 [this] { calls << QStringLiteral("ApplyWindowMode %1").arg(state.WindowSizeMode); },
                                 [this] { calls << QStringLiteral("LayoutFonts ") + state.GameFont; },
                                 [this](bool on) { calls << QStringLiteral("Music %1").arg(on ? "on" : "off"); },
                             }};

    OptionsFixture()
    {
        // The list of sizes depends on the screen passed here, so every test using the fixture
        // sees three sizes, not five.
        form.PrepareOptions(1280, 1024);
        form.show();
        // Simulated clicks need a dialog that is laid out and on screen. EXPECT is used because
        // the ASSERT macros return from the function and do not compile in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    // A click on the item's check box, where a player would click.
    void ClickCheck(int row)
    {
        QListWidget *list = form.CheckListBox1;
        // The check box is no widget of its own, only a part of the item drawn by the style. The
        // option is filled in as for drawing the row, so the style can say where the box lies.
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.rect = list->visualItemRect(list->item(row));
        // The style reserves room for a check box only when the option says there is one; without
        // the flag there would be no rectangle to aim at.
        option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        option.text = list->item(row)->text();
        option.font = list->font();
        option.fontMetrics = QFontMetrics(list->font());
        const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to
        // the list around it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    }
};

TEST(OptionsDialog, HasItsSizeItemsAndTheChecksOfTheSettings)
{
    GameState state;
    state.MusicOn = false;
    state.DontAskFont = true;
    state.LangIndex = 1;
    TFormOptions form(state, TOptionsActions{});
    form.PrepareOptions(1920, 1080);
    EXPECT_EQ(form.size(), QSize(232, 166));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Опции"));
    const QStringList items = {QStringLiteral("Звук"), QStringLiteral("Музыка"), QStringLiteral("Собственный шрифт"),
                               QStringLiteral("Спрашивать при запуске")};
    // The last two items show the opposite of their fields: DontAskFont = true leaves "Спрашивать
    // при запуске" unticked, and NoOwnFont, false by default, leaves the own font ticked.
    const Qt::CheckState checks[] = {Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked};
    // Stops the test on a wrong count, because item(i) returns null past the end and the loop
    // would dereference it.
    ASSERT_EQ(form.CheckListBox1->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form.CheckListBox1->item(i)->text(), items[i]);
        EXPECT_EQ(form.CheckListBox1->item(i)->checkState(), checks[i]) << items[i].toStdString();
    }
    const QStringList sizes = {QStringLiteral("Маленькое окно"), QStringLiteral("На весь экран"),
                               QStringLiteral("Среднее окно 1"), QStringLiteral("Среднее окно 2"),
                               QStringLiteral("Большое окно")};
    // Full screen has no fixed size, so its hint is empty. The largest size, 1520 x 1000, still
    // fits the 1920 x 1080 screen, so all five are listed.
    const QStringList hints = {QStringLiteral("760 x 500"), QString(), QStringLiteral("990 x 650"),
                               QStringLiteral("1290 x 850"), QStringLiteral("1520 x 1000")};
    ASSERT_EQ(form.ComboBoxWSize->count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(form.ComboBoxWSize->itemText(i), sizes[i]);
        EXPECT_EQ(form.ComboBoxWSize->itemData(i, Qt::ToolTipRole).toString(), hints[i]);
    }
    EXPECT_EQ(form.Button1->text(), QStringLiteral("Ok"));
}

// On a 1280 x 1024 screen the list ends at "Среднее окно 1"; a stored larger size is not offered
// and the caller is told so.
TEST(OptionsDialog, OnA1280By1024ScreenOffersTheFirstThreeSizes)
{
    OptionsFixture f;
    // 990 x 650 fits, but 1290 x 850 is wider than the screen's 1280.
    ASSERT_EQ(f.form.ComboBoxWSize->count(), 3);
    EXPECT_EQ(f.form.ComboBoxWSize->itemText(2), QStringLiteral("Среднее окно 1"));
    EXPECT_FALSE(f.form.SelectWindowMode(4));
    EXPECT_FALSE(f.form.SelectWindowMode(5));
    // Modes count from 1 and list positions from 0, so mode 3 selects index 2.
    EXPECT_TRUE(f.form.SelectWindowMode(3));
    EXPECT_EQ(f.form.ComboBoxWSize->currentIndex(), 2);
    EXPECT_TRUE(f.calls.isEmpty()) << "selecting from code applies nothing";
}

// Each click on the check list applies at once; the window hears only of what changed.
TEST(OptionsDialog, CheckListAppliesAtOnce)
{
    struct ClickCase {
        int row;
        std::function<bool(const GameState &)> setting; // the setting the item stands for, as shown
        QStringList callsOff, callsOn;                   // what unticking, then ticking again, asks of the window
        QStringList soundsOff, soundsOn;
    };
    const QString click = QString::fromLatin1(SoundClick);
    // The rows must stand in the order of the item constants, since the loop below uses an item
    // number as an index into this table. Unticking the sound plays nothing because the sound is
    // already off by then; ticking it again is heard.
    const std::vector<ClickCase> cases = {
        {TFormOptions::SoundItem, [](const GameState &s) { return s.SoundOn; }, {}, {}, {}, {click}},
        {TFormOptions::MusicItem, [](const GameState &s) { return s.MusicOn; }, {QStringLiteral("Music off")},
         {QStringLiteral("Music on")}, {click}, {click}},
        {TFormOptions::OwnFontItem, [](const GameState &s) { return !s.NoOwnFont; },
         {QStringLiteral("LayoutFonts Times New Roman")}, {QStringLiteral("LayoutFonts Old Standard TT")}, {click},
         {click}},
        {TFormOptions::AskFontItem, [](const GameState &s) { return !s.DontAskFont; }, {}, {}, {click}, {click}},
    };
    for (const ClickCase &c : cases) {
        SCOPED_TRACE(c.row);
        // A new fixture for each case starts with all four items ticked and nothing recorded, so
        // the first click always unticks.
        OptionsFixture f;
        const GameState before = f.state;
        f.ClickCheck(c.row);
        EXPECT_FALSE(c.setting(f.state));
        EXPECT_EQ(f.calls, c.callsOff);
        EXPECT_EQ(f.sound->Played, c.soundsOff);
        // Nothing else moved.
        for (int other = 0; other < TFormOptions::CheckItemCount; ++other) {
            // The other items were ticked at the start and must still be.
            if (other != c.row)
                EXPECT_TRUE(cases[other].setting(f.state)) << "item " << other;
        }
        EXPECT_EQ(f.state.WindowSizeMode, before.WindowSizeMode);
        // Emptied so that the second click is compared with its own calls and sounds only.
        f.calls.clear();
        f.sound->Played.clear();
        f.ClickCheck(c.row);
        EXPECT_TRUE(c.setting(f.state));
        EXPECT_EQ(f.calls, c.callsOn);
        EXPECT_EQ(f.sound->Played, c.soundsOn);
    }
}

TEST(OptionsDialog, UntickingTheOwnFontSwitchesTheDialogToTheStandardFace)
{
    OptionsFixture f;
    EXPECT_EQ(f.form.Button1->font().family(), QStringLiteral("Old Standard TT"));
    f.ClickCheck(TFormOptions::OwnFontItem);
    EXPECT_EQ(f.state.GameFont, QStringLiteral("Times New Roman"));
    // The list font changes along with the game font, although only one item was clicked.
    EXPECT_EQ(f.state.ListFont, QStringLiteral("FixedSys"));
    EXPECT_EQ(f.form.Button1->font().family(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(f.form.ComboBoxWSize->font().family(), QStringLiteral("Times New Roman"));
}

// Choosing a size sets the mode from the list position, shows its size as the hint, and has the
// window apply it.
TEST(OptionsDialog, ChoosingASizeAppliesTheWindowMode)
{
    OptionsFixture f;
    f.form.ComboBoxWSize->setFocus();
    // The list starts at index 0, so one step down gives index 1, which is mode 2, full screen,
    // with an empty hint.
    QTest::keyClick(f.form.ComboBoxWSize, Qt::Key_Down);
    EXPECT_EQ(f.state.WindowSizeMode, 2);
    EXPECT_EQ(f.form.ComboBoxWSize->toolTip(), QString());
    QTest::keyClick(f.form.ComboBoxWSize, Qt::Key_Down);
    EXPECT_EQ(f.state.WindowSizeMode, 3);
    EXPECT_EQ(f.form.ComboBoxWSize->toolTip(), QStringLiteral("990 x 650"));
    QTest::keyClick(f.form.ComboBoxWSize, Qt::Key_Up);
    QTest::keyClick(f.form.ComboBoxWSize, Qt::Key_Up);
    EXPECT_EQ(f.state.WindowSizeMode, 1);
    EXPECT_EQ(f.form.ComboBoxWSize->toolTip(), QStringLiteral("760 x 500"));
    // Comparing the whole list also shows that each key press applies the mode exactly once.
    EXPECT_EQ(f.calls, (QStringList{QStringLiteral("ApplyWindowMode 2"), QStringLiteral("ApplyWindowMode 3"),
                                    QStringLiteral("ApplyWindowMode 2"), QStringLiteral("ApplyWindowMode 1")}));
}

TEST(OptionsDialog, OkClicksAndClosesAndEscCloses)
{
    OptionsFixture f;
    QTest::mouseClick(f.form.Button1, Qt::LeftButton);
    EXPECT_FALSE(f.form.isVisible());
    EXPECT_EQ(f.sound->Played, QStringList{QString::fromLatin1(SoundClick)});
    // Closing only hides the dialog; the same object is shown again to try the other way out.
    f.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.form));
    QTest::keyClick(&f.form, Qt::Key_Escape);
    EXPECT_FALSE(f.form.isVisible());
    EXPECT_TRUE(f.calls.isEmpty()) << "closing changes no setting";
}

TEST(FontDialog, StartsFromTheOwnFaceAndSetsBothChoices)
{
    GameState state;
    // Set to true beforehand so that the check below proves the dialog itself turns the own font
    // back on, before any click.
    state.NoOwnFont = true;
    TFormFont form(state);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.size(), QSize(385, 195));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Шрифты"));
    EXPECT_FALSE(state.NoOwnFont);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Вексилы"));
    EXPECT_EQ(form.Label1->font().family(), QStringLiteral("Old Standard TT"));
    EXPECT_EQ(form.Label2->text(),
              QStringLiteral("Если сверху вместо слова \"Вексилы\", Вы видите квадратики, поставьте галочку напротив "
                             "пункта \"Не использовать собственный шрифт\"."));
    EXPECT_EQ(form.CheckBox1->text(), QStringLiteral("Не использовать собственный шрифт"));
    EXPECT_EQ(form.CheckBox2->text(), QStringLiteral("Больше не показывать это окно"));
    EXPECT_FALSE(form.CheckBox1->isChecked());

    // Each click writes to the state at once, without waiting for Ok.
    QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
    EXPECT_TRUE(state.NoOwnFont);
    QTest::mouseClick(form.CheckBox2, Qt::LeftButton);
    EXPECT_TRUE(state.DontAskFont);
    // Clicking the first box again brings back the own font only.
    QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
    EXPECT_FALSE(state.NoOwnFont);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST(OwnFont, IsWrittenRegisteredAndRemoved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(InstallOwnFont(dir.path()));
    QFile file(OwnFontPath(dir.path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), ReadResource(QString::fromLatin1(OwnFontResource)));
    // Closed before the removal, as some systems refuse to delete an open file.
    file.close();
    EXPECT_EQ(OwnFontFamilies(dir.path()), QStringList{QString::fromLatin1(OwnFontFamily)});
    RemoveOwnFont(dir.path());
    EXPECT_FALSE(QFile::exists(OwnFontPath(dir.path())));
    EXPECT_TRUE(OwnFontFamilies(dir.path()).isEmpty());
}

TEST(OwnFont, ADamagedFileFromAnEarlierRunIsWrittenAnew)
{
    QTemporaryDir dir;
    {
        // The inner block ends the file's life here, so the bad bytes are flushed and the file
        // closed before the install looks at it.
        QFile damaged(OwnFontPath(dir.path()));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a font");
    }
    ASSERT_TRUE(InstallOwnFont(dir.path()));
    // Finding the family shows that the bad file was replaced; its mere presence did not count as
    // an installed font.
    EXPECT_EQ(OwnFontFamilies(dir.path()), QStringList{QString::fromLatin1(OwnFontFamily)});
    RemoveOwnFont(dir.path());
}

// A temporary folder that cannot be written (here: a file where the folder should be): no
// font, no message, no report of a missing resource.
TEST(OwnFont, AnUnwritableFolderGivesNoFontAndNoMessage)
{
    QTemporaryDir dir;
    // No file can be created beneath a path that is itself a file. This holds even for a root
    // user, whom permission bits would not stop.
    const QString notAFolder = dir.filePath(QStringLiteral("file"));
    {
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The record of message boxes is shared between tests, so it is emptied first. The resource
    // problems are instead compared by their number before and after, which leaves earlier entries
    // in place.
    test::Boxes().Shown.clear();
    const qsizetype problems = test::ReportedResourceProblems().size();
    EXPECT_FALSE(InstallOwnFont(notAFolder));
    EXPECT_TRUE(OwnFontFamilies(notAFolder).isEmpty());
    EXPECT_TRUE(test::Boxes().Shown.isEmpty());
    EXPECT_EQ(test::ReportedResourceProblems().size(), problems);
    RemoveOwnFont(notAFolder); // nothing to remove: no harm
}

} // namespace
} // namespace vexil
