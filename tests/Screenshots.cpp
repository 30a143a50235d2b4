// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the main screens of the game off screen and saves them as PNG pictures, so anyone can
// see what the game looks like without starting it: vexil_screenshots FOLDER
#include <QApplication>

#include "tests/LargeScreen.h"
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "core/AnsiText.h"
#include "media/ImageControl.h"
#include "media/MessageBoxes.h"
#include "media/QuizButton.h"
#include "play/FormEndGame.h"
#include "players/PlayersFile.h"
#include "players/SettingsFile.h"
#include "play/PuzzleScreen.h"
#include "shell/MainWindow.h"

using namespace vexil;

namespace {

// Stands in for the real message boxes, since nobody is there to answer one and a modal box would
// hold the run. Errors go to the log, and each question is answered with no.
class SilentBoxes : public TMessageBoxes {
public:
    void Error(QWidget *, const QString &text) override { qWarning("%s", qPrintable(text)); }
    void Information(QWidget *, const QString &) override {}
    bool Confirm(QWidget *, const QString &) override { return false; }
};

// Renders the widget through grab(), so nothing is read from a real screen. The folder must
// already exist, because QPixmap::save does not create it. A failure is printed and returned, and
// the caller decides whether to go on.
bool Save(QWidget *widget, const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    const bool ok = widget->grab().save(path);
    printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// The letters at every window size on one sheet: the two rows of letter buttons, and the whole
// alphabet as answer tiles, eleven at a time as the answer strip holds them.
bool SaveLetterSheet(TForm1 &form, GameState &state, const QString &folder)
{
    // 32 letters, so steps of eleven give three strips of 11, 11 and 10 tiles.
    const QString alphabet = QStringLiteral("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
    constexpr int Pad = 12, TitleH = 26;
    QList<QImage> parts;
    for (int mode = 1; mode <= 5; ++mode) {
        form.ApplyWindowMode(mode);
        QTest::qWait(100);
        // A size the form did not take is skipped here, which leaves parts short of five and makes
        // the whole sheet fail at the end.
        if (state.WindowSizeMode != mode)
            continue;
        state.ChosenSlot = NewPlayerSlot;
        state.MenuActive = false;
        state.GameActive = true;
        form.StartPuzzle(true);
        // The buttons count from 1. The rectangle spanning the first and the last is taken to
        // cover both rows, with a margin of 6 pixels around it.
        const QRect rows = form.PuzzleScreen->BLetters[1]->geometry().united(form.PuzzleScreen->BLetters[LetterCount]->geometry())
                               .adjusted(-6, -6, 6, 6);
        const QImage letters = form.grab(rows).toImage();
        QList<QImage> strips;
        for (int from = 0; from < alphabet.size(); from += 11) {
            // '#' takes letters back. The line must be empty before the next eleven go in, or they
            // would follow the previous strip's letters.
            while (!state.AnswerLine.isEmpty())
                form.PuzzleScreen->PressLetter(QLatin1Char('#'));
            for (QChar letter : alphabet.mid(from, 11))
                form.PuzzleScreen->PressLetter(letter);
            strips << form.PuzzleScreen->ImageWord->grab().toImage();
        }
        int stripsW = 0;
        for (const QImage &strip : strips)
            stripsW += strip.width() + Pad;
        // All strips are pictures of the same control at one window size, so the height of the
        // first serves for all. stripsW counts a gap after each strip, the last included.
        QImage part(qMax(letters.width(), stripsW), TitleH + letters.height() + Pad + strips[0].height(),
                    QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so the background has to be filled before anything
        // is drawn.
        part.fill(QColor(236, 222, 190));
        QPainter p(&part);
        QFont title(QStringLiteral("DejaVu Sans"));
        title.setPixelSize(16);
        title.setBold(true);
        p.setFont(title);
        p.setPen(QColor(74, 42, 18));
        p.drawText(QRect(0, 0, part.width(), TitleH), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1 × %2, масштаб %3").arg(state.ClientW).arg(state.ClientH).arg(state.Scale, 0, 'f', 2));
        p.drawImage(0, TitleH, letters);
        int x = 0;
        for (const QImage &strip : strips) {
            p.drawImage(x, TitleH + letters.height() + Pad, strip);
            x += strip.width() + Pad;
        }
        p.end();
        parts << part;
        // The answer is cleared and the game screen hidden before the size changes, so the next
        // round starts its puzzle from a clean state.
        while (!state.AnswerLine.isEmpty())
            form.PuzzleScreen->PressLetter(QLatin1Char('#'));
        form.HideGameScreen();
        state.GameActive = false;
    }
    form.ApplyWindowMode(1);
    // The height must match the steps of the drawing loop below: a gap on top, then for each part
    // its height, a gap, the line and another gap. Two parts 100 high give 12 + 124 + 124 = 260,
    // with the parts at 12 and 136 and the lines at 124 and 248.
    int w = 0, h = Pad;
    for (const QImage &part : parts) {
        w = qMax(w, part.width() + 2 * Pad);
        h += part.height() + 2 * Pad;
    }
    QImage sheet(w, h, QImage::Format_RGB32);
    sheet.fill(QColor(236, 222, 190));
    QPainter p(&sheet);
    int y = Pad;
    for (const QImage &part : parts) {
        p.drawImage(Pad, y, part);
        y += part.height() + Pad;
        p.setPen(QPen(QColor(160, 120, 70), 2));
        p.drawLine(Pad, y, w - Pad, y);
        y += Pad;
    }
    p.end();
    const QString path = QDir(folder).filePath(QStringLiteral("letters-sheet.png"));
    // An incomplete sheet is not written at all: the size check comes first and skips the save.
    const bool saved = parts.size() == 5 && sheet.save(path);
    printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    return saved;
}

} // namespace

int main(int argc, char *argv[])
{
    // A large virtual screen, so every window size fits.
    QTemporaryDir screenDir;
    // This and the audio setting come before QApplication, whose constructor loads the platform
    // plugin. SDL's dummy driver needs no sound card and plays nothing.
    UseLargeOffscreenScreen(screenDir);
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    // Checked after QApplication is built, because it removes Qt's own options from argv; what is
    // left at argv[1] is the folder.
    if (argc < 2) {
        fprintf(stderr, "usage: vexil_screenshots FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    SetMessageBoxes(std::make_shared<SilentBoxes>());

    QTemporaryDir dir;
    PlayersLines lines = NewPlayersLines();
    // The name is padded after the conversion, so the 20 counts bytes of the record: "Анна"
    // becomes 4 letters and 16 spaces.
    lines[0] = ComposeSlotRecord(ToAnsi(QStringLiteral("Анна")).leftJustified(20, ' '), 37, 45, EncodePassword("1"));
    lines[1] = ComposeSlotRecord(ToAnsi(QStringLiteral("Борис")).leftJustified(20, ' '), 12, 15, EncodePassword("1"));
    lines[2] = ComposeSlotRecord(ToAnsi(QStringLiteral("Вексиллолог")).leftJustified(20, ' '), 4, 5, EncodePassword("1"));
    PlayersFile(dir.path()).Rewrite(lines, false);
    {
        // A separate state that only carries the settings to disk. The form runs on the one
        // declared below, where the music is switched off again.
        GameState quiet;
        quiet.DontAskFont = true;
        quiet.MusicOn = false;
        SaveSettings(dir.path(), quiet);
    }

    GameState state;
    state.MusicOn = false;
    TForm1 form(state, nullptr, dir.path() + QLatin1Char('/'));
    form.SetTempDir(dir.path());
    form.show();
    // qWaitFor keeps the events running while it waits. If the intro does not come within five
    // seconds, the program ends with 1 and no picture.
    if (!QTest::qWaitFor([&] { return state.IntroActive; }, 5000))
        return 1;
    QTest::qWait(1500); // let the title change colour and the pictures travel a little
    // From here each result is folded in with &=, which does not short-circuit: one failed picture
    // does not stop the others, but the exit code becomes 1.
    bool ok = Save(&form, out, QStringLiteral("intro"));

    QTest::keyClick(&form, Qt::Key_Space);
    if (!QTest::qWaitFor([&] { return state.MenuActive; }, 5000))
        return 1;
    QTest::qWait(300);
    ok &= Save(&form, out, QStringLiteral("menu-mode1"));
    for (int mode : {3, 5}) {
        form.ApplyWindowMode(mode);
        QTest::qWait(300);
        // A size that was not taken is passed over without a failure here; the letter sheet, which
        // needs all five, reports it.
        if (state.WindowSizeMode == mode)
            ok &= Save(&form, out, QStringLiteral("menu-mode%1").arg(mode));
    }
    form.ApplyWindowMode(1);

    // A puzzle with a few letters typed.
    state.ChosenSlot = NewPlayerSlot;
    state.PlayerName = ToAnsi(QStringLiteral("Гость")).leftJustified(20, ' ');
    state.MenuActive = false;
    state.GameActive = true;
    form.StartPuzzle(true);
    const QString answer = FromAnsi(state.CurAnswer);
    // Stops one letter short, so the first picture shows an unsolved puzzle. The last letter,
    // pressed after that picture, completes the answer.
    for (int i = 0; i < answer.size() - 1; ++i)
        form.PuzzleScreen->PressLetter(answer[i]);
    QTest::qWait(200);
    ok &= Save(&form, out, QStringLiteral("puzzle"));
    form.PuzzleScreen->PressLetter(answer.back());
    ok &= Save(&form, out, QStringLiteral("puzzle-solved"));

    // The end scroll of a cycle, as the state stands.
    const auto endScroll = [&](const char *name) {
        // The outcome is composed from the shared state, so the result fields must be set before
        // each call.
        form.FormEndGame->ShowOutcome();
        form.FormEndGame->show();
        QTest::qWait(300);
        ok &= Save(form.FormEndGame, out, QString::fromLatin1(name));
        form.FormEndGame->hide();
    };
    // A finished cycle with a place among the champions.
    state.ResultScore = 93;
    state.ResultPlace = 2;
    endScroll("end-of-game");
    // A rated cycle: first place with its bonus, then one below ninety points.
    state.ClubState = ClubRatedGame;
    state.ResultScore = 98;
    state.ResultPlace = 1;
    state.ClubBonus = 25;
    endScroll("club-end-of-rated-cycle");
    // Place and bonus are reset along with the score, because the state still holds the values of
    // the cycle before.
    state.ResultScore = 65;
    state.ResultPlace = 0;
    state.ClubBonus = 0;
    state.ResultRating = 44.2;
    endScroll("club-end-of-rated-cycle-below-ninety");
    // The letter sheet plays on this same state, so the club game is ended and the game screen
    // hidden first.
    state.ClubState = ClubLocal;
    form.HideGameScreen();

    ok &= SaveLetterSheet(form, state, out);
    return ok ? 0 : 1;
}
