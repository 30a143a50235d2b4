// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>

#include <ostream>
#include <string>

#include "core/GameState.h"
#include "core/QtLanguage.h"
#include "core/TextTable.h"
#include "tests/WindowFixture.h"

using namespace vexil;

// Pins down the wording the game shows, byte for byte, so that a lost trailing space, a swapped
// line break or a shifted row turns a test red. A hand-copied list of rows drives one
// parameterized test, which compares both languages of each row; plain tests then check the
// numbering of the ids, sweep the whole table for gaps, and cover the texts that have no language.
// The last two tests build message boxes to see that Qt's own captions follow the same language
// index, 0 for English and 1 for Russian. The Qt language outlives a single test, so both finish
// by setting it to English.
struct RowCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char *name;
    TextId id;
    const char *english;
    const char *russian;
};

// Rows copied by hand from the game's text list: the first and the last, both "Nick" rows, texts
// ending in spaces, texts with the "\n\r" break (line feed, then carriage return) and the English
// wording the game has always shown.
const RowCase RowCases[] = {
    {"FirstRow", TextId::NewPlayer, "New Player", "Новый Игрок"},
    {"NickOfTheStatistics", TextId::NickInStatistics, "Nick", "Ник"},
    {"NickOfTheAccount", TextId::NickInAccount, "Nick", "Ник"},
    {"OutcomeEndsInOneSpace", TextId::Outcome, "Outcome: ", "Результат: "},
    {"PlaceWithColonEndsInOneSpace", TextId::PlaceColon, "Place: ", "Место: "},
    {"PlaceWithoutColon", TextId::Place, "Place", "Место"},
    {"PlayerWithColonEndsInTwoSpaces", TextId::PlayerColon, "Player:  ", "Игрок:  "},
    {"PlayerWithoutColon", TextId::Player, "Player", "Игрок"},
    {"ClubMembersEndsInOneSpace", TextId::ClubMembers, "Club members: ", "Членов клуба: "},
    {"OnHasSpacesOnBothSides", TextId::On, " on ", " на "},
    {"NameChangedBreaksTheLine", TextId::YourNameAndOrThePasswordWereSuccessfullyChangedNewName,
     "Your name and/or the password were successfully changed!\n\rNew name: ",
     "Ваше имя и/или пароль были успешно изменены!\n\rНовое имя: "},
    {"FileNameOpensAQuote", TextId::TheFile, "The file \"", "Файл \""},
    {"BadAttributesClosesTheQuoteAndBreaksTheLine", TextId::HasIncorrectAttributesTheWorkOfTheProgramWillBeIncorrect,
     "\" has incorrect attributes!\n\rThe work of the program will be incorrect!",
     "\" имеет неверные атрибуты!\n\rРабота программы будет некорректной!"},
    {"CanntFindTheFile", TextId::CanntFindTheFile, "Cann`t find the file", "Не могу найти файл"},
    {"HittedInTopTen", TextId::YouHaveHittedInTopTenPlayers, "You have hitted in top ten players!",
     "Вы попали в десятку лучших игроков!"},
    {"ExitToMenu", TextId::ExitToMenu, "Exit to menu", "Выход в меню"},
    {"ClubNameInQuotes", TextId::ClubOrbisGames, "CLUB \"ORBIS GAMES\"", "КЛУБ \"ОРБИС ИГР\""},
    {"FacebookKeepsItsBacktick", TextId::YourFacebook, "Your Facebook", "Ваша страничка в FaceBook`е"},
    {"LastRow", TextId::RefreshPhoto, "Refresh photo", "Обновить фото"},
    {"TheMobileEditionPlaysInTheBrowser", TextId::TheMobileEditionPlaysInTheBrowser,
     "The mobile edition plays in the browser of a phone or a tablet.",
     "Мобильная версия играется в браузере телефона или планшета."},
    {"ThereIsNothingToDownload", TextId::ThereIsNothingToDownload,
     "There is nothing to download: open it at the club's address.", "Скачивать нечего: откройте её по адресу клуба."},
};

// Test names show the case, not the bytes of the struct.
void PrintTo(const RowCase &c, std::ostream *os)
{
    *os << c.name;
}

// Adds nothing to its base; it gives TEST_P and the instantiation below a common suite name and
// parameter type.
class TextTableRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(TextTableRows, RowKeepsItsExactTextsInBothLanguages)
{
    const RowCase &c = GetParam();
    // toStdString yields UTF-8, so the Russian literals match only when the compiler keeps them as
    // UTF-8 too. Spaces count: "Player:  " with one space fewer fails.
    EXPECT_EQ(Text(c.id, 0).toStdString(), std::string(c.english));
    EXPECT_EQ(Text(c.id, 1).toStdString(), std::string(c.russian));
}

// The lambda replaces GoogleTest's running number with the case's name, giving for example
// TextTable/TextTableRows.RowKeepsItsExactTextsInBothLanguages/FirstRow, which stays the same when
// rows are added or reordered.
INSTANTIATE_TEST_SUITE_P(TextTable, TextTableRows, ::testing::ValuesIn(RowCases),
                         [](const ::testing::TestParamInfo<RowCase> &info) { return std::string(info.param.name); });

TEST(TextTable, HasOneHundredSeventyFiveRowsFromNewPlayerToTheDownloadIconsAnswer)
{
    EXPECT_EQ(TextCount, 175);
    EXPECT_EQ(static_cast<int>(TextId::NewPlayer), 0);
    // A fixed point near the end: one row added before it and one removed after it would leave the
    // count at 175 but move this id to 173.
    EXPECT_EQ(static_cast<int>(TextId::FillInThePassportToChat), 172);
    EXPECT_EQ(static_cast<int>(TextId::ThereIsNothingToDownload), TextCount - 1);
}

TEST(TextTable, EveryRowHasBothTexts)
{
    // The cast reaches rows by number, so the ids have to run from 0 to TextCount - 1 without
    // holes. EXPECT rather than ASSERT lets one run report every bad row.
    for (int i = 0; i < TextCount; ++i) {
        const auto id = static_cast<TextId>(i);
        EXPECT_FALSE(Text(id, 0).isEmpty()) << "English text of row " << i;
        EXPECT_FALSE(Text(id, 1).isEmpty()) << "Russian text of row " << i;
        // Catches a text copied into both columns. A wording meant to be equal in both languages
        // would fail here; such texts are read through FixedText instead.
        EXPECT_NE(Text(id, 0), Text(id, 1)) << "row " << i << " has the same text in both columns";
    }
}

TEST(TextTable, LangIndexZeroPicksEnglishAndOnePicksRussian)
{
    // One state serves both halves, which shows that the overload taking a state looks at
    // LangIndex on each call.
    GameState state;
    state.LangIndex = 0;
    EXPECT_EQ(Text(TextId::ExitToMenu, state), QStringLiteral("Exit to menu"));
    EXPECT_EQ(Text(TextId::PlayerColon, state), QStringLiteral("Player:  "));
    EXPECT_EQ(ReleaseDate(state.LangIndex), QStringLiteral("16 March, 2020"));
    state.LangIndex = 1;
    EXPECT_EQ(Text(TextId::ExitToMenu, state), QStringLiteral("Выход в меню"));
    EXPECT_EQ(Text(TextId::PlayerColon, state), QStringLiteral("Игрок:  "));
    EXPECT_EQ(ReleaseDate(state.LangIndex), QStringLiteral("16 Марта, 2020"));
}

TEST(TextTable, LineBreakIsLineFeedThenCarriageReturn)
{
    const QString text = Text(TextId::YourNameAndOrThePasswordWereSuccessfullyChangedNewName, 0);
    const qsizetype lineFeed = text.indexOf(QLatin1Char('\n'));
    // Stops here when there is no line feed: indexOf would give -1, and the next line would then
    // look at the first character. In the English text the line feed is at 56 and the carriage
    // return at 57.
    ASSERT_GT(lineFeed, 0);
    EXPECT_EQ(text.at(lineFeed + 1), QLatin1Char('\r'));
    // One of each, together with the check above, means that the pair occurs once and neither
    // character stands alone.
    EXPECT_EQ(text.count(QLatin1Char('\n')), 1);
    EXPECT_EQ(text.count(QLatin1Char('\r')), 1);
}

struct FixedCase {
    FixedTextId id;
    const char *text;
};

// Shown in one language whatever LangIndex says.
TEST(TextTable, FixedTextsAreTheSameInEveryLanguage)
{
    const FixedCase cases[] = {
        {FixedTextId::NextPuzzleCaption, "Дальше"},
        {FixedTextId::BaseStarHint, "Номер базы"},
        {FixedTextId::PuzzleCountSuffix, " / 100"},
        {FixedTextId::MoreGamesHint, "Больше игр!"},
        {FixedTextId::ChatHint, "ZuM-Чат"},
        {FixedTextId::WorldTopHint, "World Top Ten"},
        {FixedTextId::WorldTopUnavailable, "Турнир World Top Ten временно недоступен!"},
        {FixedTextId::HelpNotTranslated, "Excuse!\n\rThe file of the help is not translated to the English language."},
        {FixedTextId::Version, "V 4.2"},
    };
    // FixedText takes no language index, so a single comparison per text is enough.
    for (const FixedCase &c : cases)
        EXPECT_EQ(FixedText(c.id).toStdString(), std::string(c.text));
    EXPECT_EQ(ApkDownloadHint(), QStringLiteral("Скачать Vexil.apk"));
    EXPECT_EQ(MobileStoreHint(), QStringLiteral("\"Vexil\" на Google Play"));
}

// Qt's own texts follow the table's language: the standard buttons of every message box and
// question, and the edit fields' menus.
TEST(TextTable, QtsOwnButtonsSpeakTheLanguageOfTheTable)
{
    struct Case {
        int langIndex;
        // The "&" marks the caption's shortcut letter and is part of the text that Qt returns.
        const char *yes, *no, *ok, *cancel;
    };
    // Russian comes first, so the second round also proves the way back to English and leaves
    // English set for the tests that follow.
    const Case cases[] = {
        {1, "&Да", "&Нет", "OK", "Отмена"},
        {0, "&Yes", "&No", "OK", "Cancel"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.langIndex);
        // Has to come before the box is built, since the buttons get their captions when they are
        // created.
        ASSERT_TRUE(SetQtLanguage(c.langIndex));
        QMessageBox box(QMessageBox::Question, QString(), QString(),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        // button() returns null for a button the box lacks, so each one asked for here must be
        // among the flags above. The box is never shown; its buttons exist from construction.
        EXPECT_EQ(box.button(QMessageBox::Yes)->text().toStdString(), c.yes);
        EXPECT_EQ(box.button(QMessageBox::No)->text().toStdString(), c.no);
        EXPECT_EQ(box.button(QMessageBox::Ok)->text().toStdString(), c.ok);
        EXPECT_EQ(box.button(QMessageBox::Cancel)->text().toStdString(), c.cancel);
    }
}

// The game turns Russian at its first paint, Qt's own buttons with it.
TEST(TextTable, TheRussianGameShowsQtsButtonsInRussian)
{
    test::WindowFixture w;
    // The language is not set by hand here: running the window up to its menu has to switch both
    // the game and Qt.
    ASSERT_TRUE(w.ReachMenu());
    ASSERT_EQ(w.state.LangIndex, 1);
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Да"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Отмена"));
    // Undoes the switch made by the window, so that later tests in the same process find English
    // captions.
    SetQtLanguage(0);
}
