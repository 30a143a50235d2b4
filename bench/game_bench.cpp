// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Costs of the game screen and the menu: a letter press with its redraw, storing a result,
// one intro tick, building the menu, and starting up to the intro's first paint.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "tests/LargeScreen.h"
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "core/AnsiText.h"
#include "media/MessageBoxes.h"
#include "media/SoundEffects.h"
#include "players/PlayersFile.h"
#include "players/SettingsFile.h"
#include "play/PuzzleScreen.h"
#include "shell/MainWindow.h"

using namespace vexil;

namespace {

class SilentBoxes : public TMessageBoxes {
public:
    void Error(QWidget *, const QString &) override {}
    void Information(QWidget *, const QString &) override {}
    bool Confirm(QWidget *, const QString &) override { return false; }
};

class SilentSound : public TSoundOutput {
public:
    void PlayWav(const QString &, const QByteArray &) override {}
};

void WriteQuietSettings(const QString &folder)
{
    GameState quiet;
    quiet.DontAskFont = true;
    quiet.MusicOn = false;
    SaveSettings(folder, quiet);
}

// Runs the event loop until the condition holds, without the sleeps of QTest::qWaitFor, so a
// start-up is timed to the event that ends it.
template <typename Condition>
void SpinUntil(Condition done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A main window on the menu, over a folder of its own.
struct Window {
    QTemporaryDir dir;
    GameState state;
    std::unique_ptr<TForm1> form;
    Window()
    {
        PlayersFile(dir.path()).WriteNew();
        WriteQuietSettings(dir.path());
        form = std::make_unique<TForm1>(state, nullptr, dir.path() + QLatin1Char('/'));
        form->SetTempDir(dir.path());
        form->show();
        QTest::qWaitFor([&] { return state.IntroActive; }, 5000);
    }
    void ToMenu(int mode)
    {
        form->EndIntro();
        form->ApplyWindowMode(mode);
    }
};

void BM_PressLetter_Mode5(benchmark::State &st)
{
    Window w;
    w.ToMenu(5);
    if (w.state.WindowSizeMode != 5) {
        st.SkipWithError("the screen cannot hold the large window");
        return;
    }
    w.state.ChosenSlot = NewPlayerSlot;
    w.state.MenuActive = false;
    w.state.GameActive = true;
    w.form->StartPuzzle(true);
    // Ten letters already in the strip: every press redraws eleven tiles, the heaviest case.
    for (int i = 0; i < 10; ++i)
        w.form->PuzzleScreen->PressLetter(QChar(0x042A));
    for (auto _ : st) {
        w.form->PuzzleScreen->PressLetter(QChar(0x042A));
        w.form->PuzzleScreen->PressLetter(QLatin1Char('#'));
    }
    // Each iteration is two presses: a letter and its deletion.
    st.counters["seconds_per_press"] =
        benchmark::Counter(2.0 * double(st.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PressLetter_Mode5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StoreResult_EndToEnd(benchmark::State &st)
{
    QTemporaryDir dir;
    const PlayersFile file(dir.path());
    file.WriteNew();
    const QByteArray record =
        ComposeSlotRecord(ToAnsi(QStringLiteral("Игрок")).leftJustified(20, ' '), 12, 15, EncodePassword("abc"));
    for (auto _ : st) {
        // Read, take the slot, store it back: what one game start and one "Exit" do.
        file.TakeSlot(1, false);
        StoreOutcome outcome;
        file.StoreResult(record, false, false, &outcome);
    }
}
BENCHMARK(BM_StoreResult_EndToEnd)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_IntroStep(benchmark::State &st)
{
    Window w;
    w.form->Timer1.stop();
    for (auto _ : st)
        w.form->IntroStep();
}
BENCHMARK(BM_IntroStep)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_BuildMenu_Mode5(benchmark::State &st)
{
    Window w;
    w.ToMenu(5);
    if (w.state.WindowSizeMode != 5) {
        st.SkipWithError("the screen cannot hold the large window");
        return;
    }
    for (auto _ : st)
        w.form->BuildMenu();
}
BENCHMARK(BM_BuildMenu_Mode5)->Unit(benchmark::kMillisecond)->UseRealTime();

// A full change of window size: background rescaled, fonts laid out, menu rebuilt.
void BM_WindowModeChange_1to5and5to1(benchmark::State &st)
{
    Window w;
    w.ToMenu(1);
    for (auto _ : st) {
        w.form->ApplyWindowMode(5);
        w.form->ApplyWindowMode(1);
    }
    if (w.state.WindowSizeMode != 1)
        st.SkipWithError("the mode did not change back");
    st.counters["seconds_per_change"] =
        benchmark::Counter(2.0 * double(st.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WindowModeChange_1to5and5to1)->Unit(benchmark::kMillisecond)->UseRealTime();

// From creating the window to its first paint with the intro on it.
void BM_StartUpToIntro(benchmark::State &st)
{
    QTemporaryDir dir;
    PlayersFile(dir.path()).WriteNew();
    WriteQuietSettings(dir.path());
    for (auto _ : st) {
        GameState state;
        state.MusicOn = false;
        TForm1 form(state, nullptr, dir.path() + QLatin1Char('/'));
        form.SetTempDir(dir.path());
        form.show();
        SpinUntil([&] { return state.IntroActive; });
        form.repaint();
    }
}
BENCHMARK(BM_StartUpToIntro)->Unit(benchmark::kMillisecond)->UseRealTime();

class PaintedWindow : public QWidget {
public:
    bool Painted = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Qt::black);
        Painted = true;
    }
};

void BM_StartUpMinimalQtWindow(benchmark::State &st)
{
    for (auto _ : st) {
        PaintedWindow window;
        window.resize(760, 500);
        window.show();
        SpinUntil([&] { return window.Painted; });
        window.repaint();
    }
}
BENCHMARK(BM_StartUpMinimalQtWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir screenDir;
    UseLargeOffscreenScreen(screenDir);
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication app(argc, argv);
    SetMessageBoxes(std::make_shared<SilentBoxes>());
    SetSoundOutput(std::make_shared<SilentSound>());
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
