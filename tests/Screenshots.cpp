// Draws the main screens of the game off screen and saves them as PNG pictures, so anyone can
// see what the game looks like without starting it: vexil_screenshots FOLDER
#include <QApplication>

#include "tests/LargeScreen.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "media/MessageBoxes.h"
#include "play/FormEndGame.h"
#include "players/PlayersFile.h"
#include "players/SettingsFile.h"
#include "shell/AnsiText.h"
#include "shell/MainWindow.h"

using namespace vexil;

namespace {

class SilentBoxes : public TMessageBoxes {
public:
    void Error(QWidget *, const QString &text) override { qWarning("%s", qPrintable(text)); }
    void Information(QWidget *, const QString &) override {}
    bool Confirm(QWidget *, const QString &) override { return false; }
};

bool Save(QWidget *widget, const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    const bool ok = widget->grab().save(path);
    printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    // A large virtual screen, so every window size fits.
    QTemporaryDir screenDir;
    UseLargeOffscreenScreen(screenDir);
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    if (argc < 2) {
        fprintf(stderr, "usage: vexil_screenshots FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    SetMessageBoxes(std::make_shared<SilentBoxes>());

    QTemporaryDir dir;
    PlayersLines lines = NewPlayersLines();
    lines[0] = ComposeSlotRecord(ToAnsi(QStringLiteral("Анна")).leftJustified(20, ' '), 37, 45, EncodePassword("1"));
    lines[1] = ComposeSlotRecord(ToAnsi(QStringLiteral("Борис")).leftJustified(20, ' '), 12, 15, EncodePassword("1"));
    lines[2] = ComposeSlotRecord(ToAnsi(QStringLiteral("Вексиллолог")).leftJustified(20, ' '), 4, 5, EncodePassword("1"));
    PlayersFile(dir.path()).Rewrite(lines, false);
    {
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
    if (!QTest::qWaitFor([&] { return state.IntroActive; }, 5000))
        return 1;
    QTest::qWait(1500); // let the title change colour and the pictures travel a little
    bool ok = Save(&form, out, QStringLiteral("intro"));

    QTest::keyClick(&form, Qt::Key_Space);
    if (!QTest::qWaitFor([&] { return state.MenuActive; }, 5000))
        return 1;
    QTest::qWait(300);
    ok &= Save(&form, out, QStringLiteral("menu-mode1"));
    for (int mode : {3, 5}) {
        form.ApplyWindowMode(mode);
        QTest::qWait(300);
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
    for (int i = 0; i < answer.size() - 1; ++i)
        form.PressLetter(answer[i]);
    QTest::qWait(200);
    ok &= Save(&form, out, QStringLiteral("puzzle"));
    form.PressLetter(answer.back());
    ok &= Save(&form, out, QStringLiteral("puzzle-solved"));

    // The end of a finished cycle with a place among the champions.
    state.ResultScore = 93;
    state.ResultPlace = 2;
    form.FormEndGame->ShowOutcome();
    form.FormEndGame->show();
    QTest::qWait(300);
    ok &= Save(form.FormEndGame, out, QStringLiteral("end-of-game"));
    form.FormEndGame->hide();
    return ok ? 0 : 1;
}
