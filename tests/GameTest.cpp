// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Playing for real through the main window, off screen: the password dialog, letters typed on
// the keyboard, "Дальше", "Exit" at the checkpoint and the players file afterwards.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QDir>
#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QFontMetrics>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <functional>

#include "tests/DialogTestSupport.h"
#include "core/AnsiText.h"
#include "core/Scaling.h"
#include "core/TextTable.h"
#include "media/FormLink.h"
#include "media/Help.h"
#include "media/ImageControl.h"
#include "media/QuizButton.h"
#include "media/SoundEffects.h"
#include "online/FormServerInfo.h"
#include "online/FormServerWrite.h"
#include "play/FormEndGame.h"
#include "play/WordKeys.h"
#include "players/FormFont.h"
#include "players/FormPassword.h"
#include "players/PlayersFile.h"
#include "players/SettingsFile.h"
#include "play/PuzzleScreen.h"
#include "shell/MainWindow.h"
#include "tests/RecordingSound.h"
#include "tests/TestClubServer.h"
#include "tests/TestSupport.h"
#include "tests/WindowFixture.h"

using namespace vexil;

namespace {

struct GameFixture : test::WindowFixture {
    using WindowFixture::WindowFixture;

    // Answers the password dialog as soon as it is on screen.
    void AnswerPasswordDialog(const QString &name, const QString &password, const QString &repeat)
    {
        auto *poll = new QTimer(form.get());
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, form.get(), [this, poll, name, password, repeat] {
            TFormPassword *dialog = form->FormPassword;
            if (!dialog->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            if (dialog->Edit1->isEnabled())
                dialog->Edit1->setText(name);
            dialog->Edit2->setText(password);
            if (dialog->Edit3->isEnabled())
                dialog->Edit3->setText(repeat);
            // The passwords show as "#", one for each character.
            PasswordShown = dialog->Edit2->displayText();
            QTest::mouseClick(dialog->Button1, Qt::LeftButton);
            if (dialog->isVisible()) {
                LastError = dialog->Label4->isVisible() ? dialog->Label4->text() : QString();
                dialog->reject();
            }
        });
        poll->start();
    }
    void Type(const QString &text)
    {
        for (QChar c : text)
            QTest::sendKeyEvent(QTest::Click, form.get(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    void Backspace() { QTest::keyClick(form.get(), Qt::Key_Backspace); }
    QString Answer() const { return FromAnsi(state.CurAnswer); }
    PlayersLines Lines() const
    {
        PlayersLines lines;
        PlayersFile(dir.path()).Read(lines);
        return lines;
    }
    QString LastError;
    QString PasswordShown;
};

} // namespace

TEST(Game, NewPlayerPlaysFivePuzzlesSavesAndComesBack)
{
    GameFixture g;
    ASSERT_TRUE(g.ReachMenu());
    TForm1 &form = *g.form;

    g.AnswerPasswordDialog(QStringLiteral("Анна"), QStringLiteral("лето"), QStringLiteral("лето"));
    QTest::mouseClick(form.Button6, Qt::LeftButton);
    ASSERT_TRUE(g.state.GameActive);
    ASSERT_FALSE(g.state.MenuActive);
    EXPECT_EQ(g.PasswordShown, QStringLiteral("####"));
    EXPECT_EQ(g.state.KonNo, 1);
    EXPECT_EQ(g.state.Score, 0);
    EXPECT_TRUE(form.PuzzleScreen->ImageRamka->isVisible());
    EXPECT_TRUE(form.PuzzleScreen->BLetters[1]->isVisible());
    EXPECT_EQ(form.PuzzleScreen->BLetters[1]->text(), QStringLiteral("А"));
    EXPECT_EQ(form.HelpContext(), 5);

    // Puzzle 1: a wrong letter first, taken back with Backspace, then the answer in small letters.
    const QString first = g.Answer();
    ASSERT_FALSE(first.isEmpty());
    const QChar wrong = first[0] == QChar(0x042F) ? QChar(0x0410) : QChar(0x042F);
    g.Type(QString(wrong));
    EXPECT_EQ(g.state.AnswerLine, QString(wrong));
    g.Backspace();
    EXPECT_TRUE(g.state.AnswerLine.isEmpty());
    g.Type(first.toLower());
    EXPECT_EQ(g.state.AnswerLine, first);
    EXPECT_TRUE(g.state.KonClosed);
    EXPECT_EQ(g.state.Score, 1);
    EXPECT_TRUE(form.PuzzleScreen->ButtonN->isEnabled());
    EXPECT_FALSE(form.PuzzleScreen->Button8->isEnabled());
    g.Type(QStringLiteral("А"));
    EXPECT_EQ(g.state.AnswerLine, first) << "letters after a right answer are ignored";

    // Puzzle 2 is skipped with "Дальше".
    QTest::mouseClick(form.PuzzleScreen->ButtonN, Qt::LeftButton);
    EXPECT_EQ(g.state.KonNo, 2);
    QTest::mouseClick(form.PuzzleScreen->ButtonN, Qt::LeftButton);
    EXPECT_EQ(g.state.KonNo, 3);
    EXPECT_EQ(g.state.Score, 1);

    // Puzzles 3, 4 and 5 are answered.
    for (int kon = 3; kon <= 5; ++kon) {
        ASSERT_EQ(g.state.KonNo, kon);
        g.Type(g.Answer());
        EXPECT_TRUE(g.state.KonClosed);
        if (kon < 5)
            QTest::mouseClick(form.PuzzleScreen->ButtonN, Qt::LeftButton);
    }
    EXPECT_EQ(g.state.Score, 4);
    // At the checkpoint only "Exit" remains.
    EXPECT_FALSE(form.PuzzleScreen->ButtonN->isEnabled());
    EXPECT_TRUE(form.PuzzleScreen->Button8->isEnabled());

    QTest::mouseClick(form.PuzzleScreen->Button8, Qt::LeftButton);
    EXPECT_TRUE(g.state.MenuActive);
    EXPECT_FALSE(g.state.GameActive);
    EXPECT_FALSE(form.PuzzleScreen->ImageRamka->isVisible());

    const PlayersLines lines = g.Lines();
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(lines[0].left(20), ToAnsi(QStringLiteral("Анна")).leftJustified(20, ' '));
    EXPECT_EQ(SlotScore(lines[0]), 4);
    EXPECT_EQ(SlotKon(lines[0]), 5);
    EXPECT_EQ(lines[0].mid(40), EncodePassword(ToAnsi(QStringLiteral("лето"))));
    EXPECT_EQ(PlayersFile(g.dir.path()).Check().Verdict, PlayersFileVerdict::Valid);
    EXPECT_TRUE(form.Button1->text().startsWith(QStringLiteral("Анна")));
    EXPECT_TRUE(form.Button1->text().contains(QStringLiteral("  5    ")));

    // Reopening with the wrong password is refused in the dialog.
    g.AnswerPasswordDialog(QString(), QStringLiteral("зима"), QString());
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    EXPECT_EQ(g.LastError, QStringLiteral("Неверный пароль!"));
    EXPECT_TRUE(g.state.MenuActive);

    // The right one continues at puzzle 6 with the saved score.
    g.AnswerPasswordDialog(QString(), QStringLiteral("лето"), QString());
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    ASSERT_TRUE(g.state.GameActive);
    EXPECT_EQ(g.state.KonNo, 6);
    EXPECT_EQ(g.state.StartScore, 4);
    EXPECT_EQ(g.state.Score, 4);
    EXPECT_TRUE(SlotIsEmpty(g.Lines()[0])) << "a running game's slot is out of the file";

    // On to the next checkpoint, puzzle 10, and saved again.
    for (int kon = 6; kon <= 10; ++kon) {
        ASSERT_EQ(g.state.KonNo, kon);
        g.Type(g.Answer());
        if (kon < 10)
            QTest::mouseClick(form.PuzzleScreen->ButtonN, Qt::LeftButton);
    }
    QTest::mouseClick(form.PuzzleScreen->Button8, Qt::LeftButton);
    ASSERT_TRUE(g.state.MenuActive);
    EXPECT_EQ(SlotKon(g.Lines()[0]), 10);
    EXPECT_EQ(SlotScore(g.Lines()[0]), 9);
    EXPECT_TRUE(form.Button1->text().contains(QStringLiteral(" 10    ")));
}

TEST(Game, WordEntryRefusesTheTwelfthLetterAndDeletingFromNothing)
{
    GameFixture g;
    ASSERT_TRUE(g.ReachMenu());
    auto sound = std::make_shared<test::TRecordingSoundOutput>();
    test::TSoundOutputGuard guard(sound);
    g.state.SoundOn = false; // the word entry's sounds play all the same
    g.AnswerPasswordDialog(QStringLiteral("Тест"), QString(), QString());
    QTest::mouseClick(g.form->Button6, Qt::LeftButton);
    ASSERT_TRUE(g.state.GameActive);

    sound->Played.clear();
    g.Backspace();
    EXPECT_EQ(sound->Played, QStringList{QStringLiteral("WG_Ai")});
    const QString twelve = QStringLiteral("ЪЪЪЪЪЪЪЪЪЪЪЪ");
    sound->Played.clear();
    g.Type(twelve);
    EXPECT_EQ(g.state.AnswerLine, twelve.left(11));
    EXPECT_EQ(sound->Played.count(QStringLiteral("WClick")), 11);
    EXPECT_EQ(sound->Played.last(), QStringLiteral("WG_Ai"));

    // Keys outside the alphabet do nothing.
    g.Backspace();
    const QString before = g.state.AnswerLine;
    g.Type(QStringLiteral("Ёё1 `~/?-"));
    EXPECT_EQ(g.state.AnswerLine, before);

    // A keyboard without a Russian layout types the letters of the same keys.
    while (!g.state.AnswerLine.isEmpty())
        g.Backspace();
    g.Type(QStringLiteral("ghbdtN{"));
    EXPECT_EQ(g.state.AnswerLine, QStringLiteral("ПРИВЕТХ"));
    while (!g.state.AnswerLine.isEmpty())
        g.Backspace();

    // A right answer plays its sound with the sound switched off.
    while (!g.state.AnswerLine.isEmpty())
        g.Backspace();
    sound->Played.clear();
    g.Type(g.Answer());
    EXPECT_EQ(sound->Played.last(), QStringLiteral("WGMil"));
}

// A menu button keeps the keyboard focus when the game screen replaces the menu. Under the
// game its Space or Return once started a new game over the running one and wiped the slot.
TEST(Game, KeysDuringAGameTypeOnlyAndPressNoHiddenButton)
{
    PlayersLines lines = NewPlayersLines();
    lines[0] = ComposeSlotRecord(ToAnsi(QStringLiteral("Игрок")).leftJustified(20, ' '), 3, 5, EncodePassword("1"));
    GameFixture g(&lines);
    ASSERT_TRUE(g.ReachMenu());
    g.form->Button1->setFocus();
    g.AnswerPasswordDialog(QString(), QStringLiteral("1"), QString());
    QTest::keyClick(g.form->Button1, Qt::Key_Space);
    ASSERT_TRUE(g.state.GameActive) << "Space on a slot of the menu opens it";
    ASSERT_EQ(g.state.KonNo, 6);
    g.Type(g.Answer().left(1));
    const QString typed = g.state.AnswerLine;

    // Whatever should come up now is counted and sent away.
    int dialogs = 0;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            ++dialogs;
            static_cast<QDialog *>(modal)->reject();
        }
    });
    watch.start();
    const struct {
        QWidget *target;
        Qt::Key key;
    } presses[] = {
        {g.form->Button1, Qt::Key_Space}, {g.form->Button1, Qt::Key_Return}, {g.form->Button6, Qt::Key_Space},
        {g.form->Button6, Qt::Key_Enter}, {g.form->Button9, Qt::Key_Space},  {g.form->Button10, Qt::Key_Return},
        {g.form->PuzzleScreen->ButtonN, Qt::Key_Space}, {g.form.get(), Qt::Key_Tab},       {g.form.get(), Qt::Key_Escape},
    };
    for (const auto &press : presses) {
        if (QApplication::focusWidget() != press.target && press.target != g.form.get())
            press.target->setFocus();
        QTest::keyClick(press.target, press.key);
        QTest::qWait(20);
        EXPECT_TRUE(g.state.GameActive) << "key " << press.key << " on " << qPrintable(press.target->objectName());
        EXPECT_EQ(g.state.KonNo, 6);
        EXPECT_EQ(g.state.AnswerLine, typed);
    }
    watch.stop();
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(SlotIsEmpty(g.Lines()[0])) << "the running game's slot stays out of the file, not overwritten";
    EXPECT_EQ(g.Lines()[1], lines[1]);
}

TEST(Game, KeysTypeTheRussianLetterOfTheirKey)
{
    struct Case {
        char16_t typed;
        int letter; // 1 = А ... 32 = Я, 0 = nothing
    };
    const Case cases[] = {
        // Russian letters, small and capital, whatever the keyboard.
        {u'а', 1}, {u'А', 1}, {u'й', 10}, {u'Й', 10}, {u'я', 32}, {u'Я', 32}, {u'ъ', 27},
        // Latin letters and the punctuation keys of the Russian layout: the Russian letter on the key.
        {u'q', 10}, {u'Q', 10}, {u'f', 1}, {u'F', 1}, {u'z', 32}, {u'Z', 32}, {u'[', 22}, {u'{', 22},
        {u']', 27}, {u'}', 27}, {u';', 7}, {u':', 7}, {u'\'', 30}, {u'"', 30}, {u',', 2}, {u'<', 2},
        {u'.', 31}, {u'>', 31}, {u'm', 29}, {u'b', 9}, {u'p', 8}, {u'i', 25}, {u'o', 26}, {u's', 28},
        // Ё is no answer letter, neither is the key that carries it; digits and the rest type nothing.
        {u'ё', 0}, {u'Ё', 0}, {u'`', 0}, {u'~', 0}, {u'1', 0}, {u' ', 0}, {u'/', 0}, {u'?', 0},
        {u'-', 0}, {u'ä', 0}, {u'\\', 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WordKeyLetter(QChar(c.typed)), c.letter) << QString(QChar(c.typed)).toStdString();

    // Every Latin letter reaches a different Russian letter: 26 keys, no two alike.
    QSet<int> reached;
    for (char16_t l = u'a'; l <= u'z'; ++l)
        reached.insert(WordKeyLetter(QChar(l)));
    EXPECT_EQ(reached.size(), 26);
    EXPECT_FALSE(reached.contains(0));
}

// The rules of spelling, without a window: what each entry does to the word and the score.
TEST(Game, EnteringALetterChangesTheWordUntilItIsTheAnswer)
{
    const QChar del = DeleteCode;
    struct Case {
        const char *name;
        QString typed;       // the word before the entry
        bool closed;         // the puzzle solved already
        QChar entered;
        LetterOutcome outcome;
        QString after;       // the word after it
    };
    const QString full = QString(MaxAnswerLength, LetterOf(1));
    const Case cases[] = {
        {"a first letter", QString(), false, LetterOf(13), LetterOutcome::Typed, QStringLiteral("М")},
        {"a letter that completes the answer", QStringLiteral("МИ"), false, LetterOf(17), LetterOutcome::Solved,
         QStringLiteral("МИР")},
        {"a deletion that makes the answer", QStringLiteral("МИРА"), false, del, LetterOutcome::Solved,
         QStringLiteral("МИР")},
        {"a deletion", QStringLiteral("МА"), false, del, LetterOutcome::Typed, QStringLiteral("М")},
        {"a deletion of nothing", QString(), false, del, LetterOutcome::Refused, QString()},
        {"a letter past the longest word", full, false, LetterOf(2), LetterOutcome::Refused, full},
        {"a deletion of a full word", full, false, del, LetterOutcome::Typed, full.left(MaxAnswerLength - 1)},
        {"a letter after the solution", QStringLiteral("МИР"), true, LetterOf(1), LetterOutcome::Ignored,
         QStringLiteral("МИР")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GameState s;
        s.CurAnswer = ToAnsi(QStringLiteral("МИР"));
        s.AnswerLine = c.typed;
        s.KonClosed = c.closed;
        s.Score = 7;
        EXPECT_EQ(EnterLetter(s, c.entered), c.outcome);
        EXPECT_EQ(s.AnswerLine, c.after);
        const bool solvedNow = c.outcome == LetterOutcome::Solved;
        EXPECT_EQ(s.Score, solvedNow ? 8 : 7);
        EXPECT_EQ(s.KonClosed, c.closed || solvedNow);
    }
    EXPECT_EQ(LetterIndex(LetterOf(LetterCount)), LetterCount);
    EXPECT_EQ(LetterIndex(QChar(u'Ё')), 0);
    EXPECT_EQ(LetterIndex(del), 0);
}

TEST(Game, MenuHelpOpensTheContentsAndF1ThePageOfTheScreen)
{
    GameFixture g;
    // The shipped pages beside the program.
    const QDir shipped(QStringLiteral(VEXIL_TEST_DATA "/../../docs/help"));
    ASSERT_TRUE(QDir(g.dir.path()).mkpath(QStringLiteral("help")));
    for (const QString &name : shipped.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(shipped.filePath(name), g.dir.filePath(QStringLiteral("help/") + name)));
    ASSERT_TRUE(g.ReachMenu());
    const auto shownPage = [] {
        THelpWindow *help = OpenHelpWindow();
        return help && help->isVisible() ? help->Browser->source().fileName() : QString();
    };
    const auto closeHelp = [] {
        if (THelpWindow *help = OpenHelpWindow())
            help->close();
        return QTest::qWaitFor([] { return OpenHelpWindow() == nullptr; }, 2000);
    };
    struct Case {
        bool inGame;
        bool byKey; // F1, else the context menu's "Help"
        const char *page;
    };
    const Case cases[] = {
        {false, false, "index.html"},
        {false, true, "index.html"},
        {true, false, "index.html"}, // the contents, whatever is on the screen
        {true, true, "game.html"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "in game " << c.inGame << ", F1 " << c.byKey);
        if (c.inGame && !g.state.GameActive) {
            g.AnswerPasswordDialog(QStringLiteral("Тест"), QString(), QString());
            QTest::mouseClick(g.form->Button6, Qt::LeftButton);
            ASSERT_TRUE(g.state.GameActive);
        }
        if (c.byKey)
            QTest::keyClick(g.form.get(), Qt::Key_F1);
        else
            g.form->Help->trigger();
        EXPECT_EQ(shownPage(), QString::fromLatin1(c.page));
        EXPECT_TRUE(test::Boxes().Shown.isEmpty()) << test::Boxes().Shown.join(QLatin1Char('|')).toStdString();
        ASSERT_TRUE(closeHelp());
    }
}

// Where a widget's picture differs from the same widget drawn without its letter: the ink of
// the letter.
static QRect InkRect(QWidget *widget, const std::function<void()> &withoutLetter, const std::function<void()> &withLetter)
{
    withoutLetter();
    const QImage blank = widget->grab().toImage();
    withLetter();
    const QImage drawn = widget->grab().toImage();
    QRect ink;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) != blank.pixel(x, y))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// Every letter of the alphabet stands whole on its button and on the answer tiles, at each of
// the five window sizes: nothing above the button's top edge or below its bottom, the breve of
// «Й» included.
TEST(Game, EveryLetterStandsWholeOnItsButtonAndTileAtEveryWindowSize)
{
    GameFixture g;
    ASSERT_TRUE(g.ReachMenu());
    g.AnswerPasswordDialog(QStringLiteral("Тест"), QString(), QString());
    QTest::mouseClick(g.form->Button6, Qt::LeftButton);
    ASSERT_TRUE(g.state.GameActive);
    TForm1 &form = *g.form;
    test::AtEveryWindowSize(g.state, form, [&](int) {
        g.state.ChosenSlot = NewPlayerSlot;
        form.StartPuzzle(true);
        for (int k = 1; k <= LetterCount; ++k) {
            TZuMQuizButton *button = form.PuzzleScreen->BLetters[k];
            SCOPED_TRACE(QString(LetterOf(k)).toStdString());
            const QString caption = button->text();
            const QImage glyph = button->Glyph;
            const QRect ink = InkRect(
                button, [&] { button->setText(QString()); button->Glyph = QImage(); },
                [&] { button->setText(caption); button->Glyph = glyph; });
            ASSERT_FALSE(ink.isEmpty());
            // Whole: as tall as the letter itself, and clear of the button's edges.
            const int letterHeight = caption.isEmpty() ? glyph.height()
                                                       : QFontMetrics(button->font()).tightBoundingRect(caption).height();
            EXPECT_GE(ink.height(), letterHeight - 1) << "ink " << ink.top() << ".." << ink.bottom();
            EXPECT_GE(ink.top(), 1);
            EXPECT_LE(ink.bottom(), button->height() - 2);
            EXPECT_GE(ink.left(), 1);
            EXPECT_LE(ink.right(), button->width() - 2);
        }
        // The answer tiles: eleven at most, every letter once.
        const QString alphabet = QStringLiteral("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
        for (int from = 0; from < alphabet.size(); from += 11) {
            const QString letters = alphabet.mid(from, 11);
            const QRect ink = InkRect(
                form.PuzzleScreen->ImageWord, [&] { while (!g.state.AnswerLine.isEmpty()) form.PuzzleScreen->PressLetter(QLatin1Char('#')); },
                [&] { for (QChar l : letters) form.PuzzleScreen->PressLetter(l); });
            ASSERT_EQ(g.state.AnswerLine, letters);
            const int tileH = qRound(0.3 * form.PuzzleScreen->ImageWord->height());
            EXPECT_GE(ink.height(), tileH - 1);
            EXPECT_GE(ink.top(), 1);
            EXPECT_LE(ink.bottom(), form.PuzzleScreen->ImageWord->height() - 2);
            EXPECT_LE(ink.right(), form.PuzzleScreen->ImageWord->width() - 2);
            while (!g.state.AnswerLine.isEmpty())
                form.PuzzleScreen->PressLetter(QLatin1Char('#'));
        }
    });
}

TEST(Game, CheckpointLocksWhenSkippedAndClosingAsks)
{
    // A saved game at puzzle 10 with score 8.
    PlayersLines lines = NewPlayersLines();
    lines[0] = ComposeSlotRecord(ToAnsi(QStringLiteral("Игрок")).leftJustified(20, ' '), 8, 10, EncodePassword("1"));
    GameFixture g(&lines);
    ASSERT_TRUE(g.ReachMenu());
    g.AnswerPasswordDialog(QString(), QStringLiteral("1"), QString());
    QTest::mouseClick(g.form->Button1, Qt::LeftButton);
    ASSERT_TRUE(g.state.GameActive);
    EXPECT_EQ(g.state.KonNo, 11);
    EXPECT_EQ(g.state.Score, 8);
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(g.form->PuzzleScreen->ButtonN, Qt::LeftButton);
    ASSERT_EQ(g.state.KonNo, 15);
    QTest::mouseClick(g.form->PuzzleScreen->ButtonN, Qt::LeftButton);
    EXPECT_TRUE(g.state.KonClosed);
    EXPECT_FALSE(g.form->PuzzleScreen->ButtonN->isEnabled());
    EXPECT_TRUE(g.form->PuzzleScreen->Button8->isEnabled());
    EXPECT_EQ(g.state.Score, 8);

    // Closing during a game asks; "No" keeps it.
    g.form->close();
    EXPECT_TRUE(g.form->isVisible());
    EXPECT_TRUE(g.state.GameActive);
    EXPECT_TRUE(test::Boxes().Shown.last().startsWith(QStringLiteral("question: ")));
    // "Exit to menu" answered "Yes": back to the menu, nothing saved.
    test::Boxes().Answers.push_back(true);
    g.form->QuitClick();
    EXPECT_TRUE(g.state.MenuActive);
    EXPECT_TRUE(SlotIsEmpty(g.Lines()[0]));
}

// "Exit" when the players file can no longer take the game: the player is told, with the
// file's own words, and the file stays as it was; an ended cycle still shows its own score.
struct UnsavableEndCase {
    const char *name;
    int savedKon;     // the slot's puzzle; the game plays on to the next checkpoint
    bool removeFile;  // gone altogether rather than made read-only
    const char *told;
};

class UnsavableEnd : public ::testing::TestWithParam<UnsavableEndCase> {};

TEST_P(UnsavableEnd, IsToldAndChangesNothing)
{
    const UnsavableEndCase c = GetParam();
    PlayersLines lines = NewPlayersLines();
    lines[0] = ComposeSlotRecord(ToAnsi(QStringLiteral("Игрок")).leftJustified(20, ' '), c.savedKon / 2, c.savedKon,
                                 EncodePassword("1"));
    GameFixture g(&lines);
    ASSERT_TRUE(g.ReachMenu());
    g.AnswerPasswordDialog(QString(), QStringLiteral("1"), QString());
    QTest::mouseClick(g.form->Button1, Qt::LeftButton);
    ASSERT_TRUE(g.state.GameActive);
    for (int kon = c.savedKon + 1; kon <= c.savedKon + 5; ++kon) {
        g.Type(g.Answer());
        if (kon < c.savedKon + 5)
            QTest::mouseClick(g.form->PuzzleScreen->ButtonN, Qt::LeftButton);
    }
    const QString path = PlayersFile(g.dir.path()).Path();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    if (c.removeFile)
        ASSERT_TRUE(QFile::remove(path));
    else
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));

    QStringList endLines;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal == g.form->FormEndGame) {
            endLines = g.form->FormEndGame->Lines();
            QTest::mouseClick(g.form->FormEndGame->Button1, Qt::LeftButton);
        } else if (modal) {
            static_cast<QDialog *>(modal)->reject();
        }
    });
    answer.start();
    QTest::mouseClick(g.form->PuzzleScreen->Button8, Qt::LeftButton);
    answer.stop();
    EXPECT_TRUE(g.state.MenuActive);
    EXPECT_TRUE(test::Boxes().Shown.contains(QString::fromUtf8(c.told))) << qPrintable(test::Boxes().Shown.join('|'));
    if (c.removeFile) {
        EXPECT_FALSE(QFile::exists(path)) << "nothing is made up in place of the players file";
        ASSERT_EQ(endLines.size(), 4);
        EXPECT_EQ(endLines[2], QStringLiteral("Результат: %1").arg(c.savedKon / 2 + 5));
    } else {
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Game, UnsavableEnd,
    ::testing::Values(UnsavableEndCase{"MadeReadOnlyDuringTheGame", 10, false, "error: Ошибка записи на диск!"},
                      UnsavableEndCase{"GoneAtTheEndOfTheCycle", 95, true, "error: Ошибка записи на диск!"}),
    [](const ::testing::TestParamInfo<UnsavableEndCase> &info) { return std::string(info.param.name); });

TEST(Game, FinishedCycleEntersTheChampionsTable)
{
    PlayersLines lines = NewPlayersLines();
    lines[0] = ComposeSlotRecord(ToAnsi(QStringLiteral("Чемпион")).leftJustified(20, ' '), 93, 95, EncodePassword("x"));
    lines[SlotCount] = ToAnsi(QStringLiteral("Лидер")).leftJustified(20, ' ') + "      99";
    lines[SlotCount + 1] = ToAnsi(QStringLiteral("Второй")).leftJustified(20, ' ') + "      50";
    GameFixture g(&lines);
    ASSERT_TRUE(g.ReachMenu());
    g.AnswerPasswordDialog(QString(), QStringLiteral("x"), QString());
    QTest::mouseClick(g.form->Button1, Qt::LeftButton);
    ASSERT_EQ(g.state.KonNo, 96);
    for (int kon = 96; kon <= 100; ++kon) {
        g.Type(g.Answer());
        if (kon < 100)
            QTest::mouseClick(g.form->PuzzleScreen->ButtonN, Qt::LeftButton);
    }
    ASSERT_EQ(g.state.Score, 98);
    // The end-of-game scroll, then, for 90 points or more, the world Top Ten offer, which first
    // asks a player still called "Incognito" for a passport. Each is answered as it comes.
    QStringList dialogs;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || (!dialogs.isEmpty() && dialogs.back() == modal->objectName()))
            return;
        dialogs << modal->objectName();
        if (modal == g.form->FormEndGame)
            QTest::mouseClick(g.form->FormEndGame->Button1, Qt::LeftButton);
        else if (auto *passport = qobject_cast<TFormServerInfo *>(modal))
            QTest::mouseClick(passport->Button1, Qt::LeftButton);
        else if (auto *offer = qobject_cast<TFormServerWrite *>(modal);
                 offer && dialogs.contains(QStringLiteral("FormServerInfo")))
            QTest::mouseClick(offer->Button3, Qt::LeftButton);
    });
    answer.start();
    QTest::mouseClick(g.form->PuzzleScreen->Button8, Qt::LeftButton);
    answer.stop();
    ASSERT_GE(dialogs.size(), 3);
    EXPECT_EQ(dialogs.front(), QStringLiteral("FormEndGame"));
    EXPECT_TRUE(dialogs.contains(QStringLiteral("FormServerInfo")));
    EXPECT_EQ(dialogs.back(), QStringLiteral("FormServerWrite"));
    EXPECT_EQ(g.state.WorldTopScore, 98);
    EXPECT_EQ(g.state.WorldTopPlace, -1) << "closed without sending";
    EXPECT_EQ(g.state.ResultPlace, 2);
    EXPECT_EQ(g.state.ResultScore, 98);
    const QStringList shown = g.form->FormEndGame->Lines();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0], QStringLiteral("ПОЗДРАВЛЯЕМ!!!"));
    EXPECT_EQ(shown[2], QStringLiteral("Результат: 98 ;  Место: 2"));
    const PlayersLines after = g.Lines();
    EXPECT_EQ(after[SlotCount + 1], ToAnsi(QStringLiteral("Чемпион")).leftJustified(20, ' ') + "      98");
    EXPECT_EQ(after[SlotCount + 2], lines[SlotCount + 1]);
    EXPECT_TRUE(SlotIsEmpty(after[0])) << "a finished cycle leaves the slot free";
    EXPECT_TRUE(g.state.MenuActive);
}

// A start that finds no valid players file ends the program at once with its message. It
// writes nothing but the answers of a font question asked at that start, and leaves neither the
// own font nor the tune in the temporary folder.
struct FailedStartCase {
    const char *name;
    const char *players; // nullptr: no players file
    bool askFont;
    const char *message;
};

class FailedStart : public ::testing::TestWithParam<FailedStartCase> {};

TEST_P(FailedStart, EndsWithItsMessageKeepingOnlyTheFontAnswers)
{
    const FailedStartCase c = GetParam();
    QTemporaryDir dir, temp;
    test::Boxes().Shown.clear();
    {
        GameState settings;
        settings.DontAskFont = !c.askFont;
        settings.MusicOn = false;
        ASSERT_TRUE(SaveSettings(dir.path(), settings));
    }
    if (c.players) {
        QFile file(dir.filePath(PlayersFile::FileName()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.players);
    }
    const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files);
    // An old time stamp on the settings, so that a rewrite shows.
    const QDateTime settingsWritten(QDate(2001, 2, 3), QTime(4, 5, 6));
    {
        QFile settingsFile(dir.filePath(QStringLiteral("Vexil.ini")));
        ASSERT_TRUE(settingsFile.open(QIODevice::ReadWrite));
        ASSERT_TRUE(settingsFile.setFileTime(settingsWritten, QFileDevice::FileModificationTime));
    }

    // The font question, when asked, is answered "no own font, don't ask again".
    QTimer answer;
    answer.setInterval(5);
    GameState state;
    TForm1 form(state, nullptr, dir.path() + QLatin1Char('/'), temp.path());
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (form.FormFont && form.FormFont->isVisible()) {
            form.FormFont->CheckBox1->setChecked(true);
            form.FormFont->CheckBox2->setChecked(true);
            QTest::mouseClick(form.FormFont->Button1, Qt::LeftButton);
        }
    });
    answer.start();
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(form.StartupFailed(), 5000);
    EXPECT_EQ(test::Boxes().Shown.value(0), QString::fromUtf8(c.message));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), filesBefore) << "nothing new beside the program";
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << "the own font and the tune are gone: " << qPrintable(QDir(temp.path()).entryList().join(' '));
    const bool settingsRewritten =
        QFileInfo(dir.filePath(QStringLiteral("Vexil.ini"))).lastModified() != settingsWritten;
    EXPECT_EQ(settingsRewritten, c.askFont);
    GameState reread;
    LoadSettings(dir.path(), reread);
    EXPECT_EQ(reread.NoOwnFont, c.askFont);
    EXPECT_TRUE(reread.DontAskFont);
}

INSTANTIATE_TEST_SUITE_P(
    Game, FailedStart,
    ::testing::Values(
        FailedStartCase{"Missing", nullptr, false, "error: Не могу найти файл \"Vexil.clb\"!"},
        FailedStartCase{"MissingAfterTheFontQuestion", nullptr, true, "error: Не могу найти файл \"Vexil.clb\"!"},
        FailedStartCase{"DamagedAfterTheFontQuestion", "not a players file\r\n", true,
                        "error: Неверный файл \"Vexil.clb\"!"}),
    [](const ::testing::TestParamInfo<FailedStartCase> &info) { return std::string(info.param.name); });

struct OutcomeCase {
    int place;
    QStringList lines;
    const char *sound;
};

class EndOfGameOutcomes : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(EndOfGameOutcomes, ScrollTellsThePlaceAndPlaysItsSound)
{
    const OutcomeCase c = GetParam();
    GameState state;
    state.LangIndex = 1;
    state.ResultScore = 91;
    state.ResultPlace = c.place;
    auto sound = std::make_shared<test::TRecordingSoundOutput>();
    test::TSoundOutputGuard guard(sound);
    TFormEndGame dialog(state);
    dialog.ShowOutcome();
    EXPECT_EQ(dialog.Lines(), c.lines);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Окончание игры"));
    EXPECT_EQ(sound->Played, QStringList{QString::fromLatin1(c.sound)});
    state.SoundOn = false;
    sound->Played.clear();
    dialog.ShowOutcome();
    EXPECT_TRUE(sound->Played.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Places, EndOfGameOutcomes,
    ::testing::Values(
        OutcomeCase{1,
                    {QStringLiteral("ПОЗДРАВЛЯЕМ!!!"), QStringLiteral("Ваш результат лучший!"),
                     QStringLiteral("Результат: 91 ;  Место: 1"), QStringLiteral("Вы становитесь председателем клуба!")},
                    "WFGut"},
        OutcomeCase{7,
                    {QStringLiteral("ПОЗДРАВЛЯЕМ!!!"), QStringLiteral("Хороший результат!"),
                     QStringLiteral("Результат: 91 ;  Место: 7"), QStringLiteral("Вы попали в десятку лучших игроков!")},
                    "WFGut"},
        OutcomeCase{0,
                    {QStringLiteral("Наши сожаления..."), QStringLiteral("Ваш результат не очень..."),
                     QStringLiteral("Результат: 91"), QStringLiteral("Вы не попали в десятку лучших игроков...")},
                    "WFBad"},
        OutcomeCase{12,
                    {QStringLiteral("Наши сожаления..."), QStringLiteral("Ваш результат не очень..."),
                     QStringLiteral("Результат: 91 ; Место: 12"),
                     QStringLiteral("Вы не попали в десятку лучших игроков...")},
                    "WFBad"}),
    [](const ::testing::TestParamInfo<OutcomeCase> &info) { return "Place" + std::to_string(info.param.place); });

TEST(Intro, TitleLettersStandWhereDesigned)
{
    // Seven letters start at 290 and stand 26 pixels apart.
    const QList<int> seven = TForm1::IntroTitleLefts(ToAnsi(QStringLiteral("ВЕКСИЛЫ")));
    ASSERT_EQ(seven.size(), 7);
    EXPECT_EQ(seven[0], 290);
    EXPECT_EQ(seven[6], 290 + 6 * 26);
    // A wide letter pushes the ones after it and the start to the left.
    const QList<int> wide = TForm1::IntroTitleLefts(ToAnsi(QStringLiteral("ШАР")));
    EXPECT_EQ(wide[0], 368 - 26 - 7);
    EXPECT_EQ(wide[1], wide[0] + 26 + 12);
    const QList<int> w = TForm1::IntroTitleLefts("AWA");
    EXPECT_EQ(w[0], 368 - 26 - 5);
    EXPECT_EQ(w[2], w[0] + 52 + 8);
}

TEST(Intro, ColoursShiftEveryTenthTickAndPicturesGoRound)
{
    GameFixture g;
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.state.IntroActive; }, 5000));
    TForm1 &form = *g.form;
    form.Timer1.stop();
    form.PrepareIntro();
    const QColor first = form.IntroTitleColor(0), last = form.IntroTitleColor(8);
    for (int i = 0; i < 10; ++i)
        form.IntroStep();
    EXPECT_EQ(form.IntroTitleColor(0), first) << "no shift before the tenth tick";
    form.IntroStep();
    EXPECT_EQ(form.IntroTitleColor(0), last);
    EXPECT_EQ(form.IntroTitleColor(1), first);
    // Eleven ticks clockwise: along the top to the right, down on the right, left at the bottom, up on the left.
    EXPECT_EQ(form.IntroIconPosition(0), QPoint(155 + 11, 68));
    EXPECT_EQ(form.IntroIconPosition(1), QPoint(550, 68 + 11));
    EXPECT_EQ(form.IntroIconPosition(2), QPoint(155, 362 - 11));
    EXPECT_EQ(form.IntroIconPosition(3), QPoint(550 - 11, 362));
    // A key ends the intro; the menu follows.
    QTest::keyClick(&form, Qt::Key_A);
    EXPECT_FALSE(g.state.IntroActive);
    EXPECT_TRUE(g.state.MenuActive);
    EXPECT_EQ(form.HelpContext(), 1);
}

TEST(Commands, ExitToMenuOutsideAGameOnlyClicksAndNoKeepsTheGame)
{
    GameFixture g;
    ASSERT_TRUE(g.ReachMenu());
    auto sound = std::make_shared<test::TRecordingSoundOutput>();
    test::TSoundOutputGuard guard(sound);
    test::Boxes().Shown.clear();
    g.form->QuitClick();
    EXPECT_EQ(sound->Played, QStringList{QStringLiteral("WClick")});
    EXPECT_TRUE(test::Boxes().Shown.isEmpty());
    EXPECT_TRUE(g.state.MenuActive);

    g.AnswerPasswordDialog(QStringLiteral("Тест"), QString(), QString());
    QTest::mouseClick(g.form->Button6, Qt::LeftButton);
    ASSERT_TRUE(g.state.GameActive);
    g.Type(g.Answer().left(2));
    const QString line = g.state.AnswerLine;
    sound->Played.clear();
    g.form->QuitClick(); // answered "No"
    EXPECT_EQ(sound->Played, QStringList({QStringLiteral("WClick"), QStringLiteral("WClick")}));
    EXPECT_TRUE(test::Boxes().Shown.last().contains(QStringLiteral("Вы хотите выйти в главное меню?\n\r")));
    EXPECT_TRUE(g.state.GameActive);
    EXPECT_EQ(g.state.AnswerLine, line);
    EXPECT_EQ(g.state.KonNo, 1);
}

TEST(Commands, DownloadProposesTheLastPartOfTheLink)
{
    EXPECT_EQ(ProposedDownloadName(QStringLiteral("http://club.example/files/vexil-4.2.apk")),
              QStringLiteral("vexil-4.2.apk"));
    EXPECT_EQ(DownloadFilter(QStringLiteral("http://club.example/files/vexil-4.2.apk")), QStringLiteral("apk (*.apk)"));
    // The filter follows the name proposed: none without a type, and the proposed name's own
    // when the link's would be one of the game's files.
    EXPECT_EQ(ProposedDownloadName(QStringLiteral("ftp:/x/getit")), QStringLiteral("getit"));
    EXPECT_EQ(DownloadFilter(QStringLiteral("ftp:/x/getit")), QStringLiteral("* (*)"));
    EXPECT_EQ(ProposedDownloadName(QStringLiteral("http://club.example/files/Vexil.clb")), QStringLiteral("Vexil.apk"));
    EXPECT_EQ(DownloadFilter(QStringLiteral("http://club.example/files/Vexil.clb")), QStringLiteral("apk (*.apk)"));
}

// The server names the file; what the dialog proposes is still a plain name, and never one of
// the files the game keeps beside itself.
TEST(Commands, DownloadNeverProposesAFolderOrTheGamesOwnFiles)
{
    const std::pair<const char *, const char *> cases[] = {
        {"http://club.example/Vexil.clb", "Vexil.apk"},
        {"http://club.example/get?f=/VEXIL.INI", "Vexil.apk"},
        {"http://club.example/zumuser.ZUM", "Vexil.apk"},
        {"http://club.example/files/..\\..\\Vexil.clb", "Vexil.apk"},
        {"http://club.example/files/..\\..\\game.apk", "game.apk"},
        {"http://club.example/files/", "Vexil.apk"},
        {"http://club.example/files/..", "Vexil.apk"},
        {"http://club.example/.profile", "profile"},
        {"http://club.example/files/vexil-4.2.apk", "vexil-4.2.apk"},
    };
    for (const auto &[link, name] : cases)
        EXPECT_EQ(ProposedDownloadName(QString::fromLatin1(link)), QString::fromLatin1(name)) << link;
    EXPECT_TRUE(IsGameOwnFile(QStringLiteral("/any/where/vexil.CLB")));
    EXPECT_TRUE(IsGameOwnFile(QCoreApplication::applicationFilePath()));
    EXPECT_FALSE(IsGameOwnFile(QStringLiteral("/any/where/Vexil.apk")));
}

// A club whose mobile edition is its own browser game names no package: the download icon says
// so and gives the game's address instead of a download that can only fail.
TEST(Commands, TheDownloadIconSaysABrowserEditionHasNothingToDownload)
{
    GameFixture g;
    ASSERT_TRUE(g.ReachMenu());
    g.state.ApkLink.clear();
    g.state.MobileStoreLink = QStringLiteral("http://127.0.0.1:8048/play/");
    int downloads = 0;
    g.form->AskDownloadTarget = [&](const QString &, const QString &) {
        ++downloads;
        return QString();
    };
    QString line1, line2, link;
    EXPECT_TRUE(test::WithModal([&] { g.form->ImageAnClick(); }, [&](QWidget *modal) {
        auto *notice = qobject_cast<TFormLink *>(modal);
        ASSERT_NE(notice, nullptr);
        line1 = notice->Label1->text();
        line2 = notice->Label2->text();
        link = notice->Label3->text();
    }));
    EXPECT_EQ(line1, Text(TextId::TheMobileEditionPlaysInTheBrowser, g.state));
    EXPECT_EQ(line2, Text(TextId::ThereIsNothingToDownload, g.state));
    EXPECT_EQ(link, g.state.MobileStoreLink);
    EXPECT_EQ(downloads, 0);

    // Without either link the old word stands: the mobile edition is not there for now.
    g.state.MobileStoreLink.clear();
    EXPECT_TRUE(test::WithModal([&] { g.form->ImageAnClick(); }, [&](QWidget *modal) {
        auto *notice = qobject_cast<TFormLink *>(modal);
        ASSERT_NE(notice, nullptr);
        line1 = notice->Label1->text();
    }));
    EXPECT_TRUE(line1.endsWith(Text(TextId::InApkIsTemporarilyUnavailable, g.state))) << line1.toStdString();
    EXPECT_EQ(downloads, 0);
}

TEST(Commands, DownloadOpensInTheDownloadsFolderAndNeverReplacesTheSaves)
{
    test::TestClubServer server;
    server.Answer("/Vexil.clb", "not a players file at all");
    GameFixture g;
    ASSERT_TRUE(g.ReachMenu());
    g.state.ApkLink = server.Address("/Vexil.clb");
    const QString playersPath = g.dir.filePath(PlayersFile::FileName());
    QFile players(playersPath);
    ASSERT_TRUE(players.open(QIODevice::ReadOnly));
    const QByteArray before = players.readAll();
    players.close();

    QStringList proposals;
    QString answer; // what the player picks in the save dialog
    g.form->AskDownloadTarget = [&](const QString &proposed, const QString &) {
        proposals << proposed;
        return answer;
    };
    g.form->ImageAnClick();
    EXPECT_EQ(proposals, QStringList{DownloadFolder() + QStringLiteral("Vexil.apk")});
    EXPECT_NE(DownloadFolder(), g.state.ExeDir);

    // Even a player who walks to the game's folder and picks the players file keeps his saves.
    answer = playersPath;
    g.form->ImageAnClick();
    ASSERT_TRUE(players.open(QIODevice::ReadOnly));
    EXPECT_EQ(players.readAll(), before);
    players.close();

    // Any other file is written with what came.
    answer = g.dir.filePath(QStringLiteral("vexil.apk"));
    g.form->ImageAnClick();
    QFile apk(answer);
    ASSERT_TRUE(apk.open(QIODevice::ReadOnly));
    EXPECT_EQ(apk.readAll(), "not a players file at all");
}
