// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing costs of the game's own pictures and buttons, each beside the stock Qt way of doing
// the same job, so the ratio can be read off one run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

#include <memory>
#include <vector>

#include "media/PictureHelpers.h"
#include "media/QuizButton.h"
#include "media/Theme.h"

using namespace vexil;

namespace {

QImage Background()
{
    static const QImage bg = LoadJpegResource(QStringLiteral("BG")).convertToFormat(QImage::Format_RGB32);
    return bg;
}

// A synthetic picture, so the resize benchmarks need no resource file. Alpha is 128 + (x & 127),
// which runs from 128 at x = 0 to 255 at x = 127 and starts again at x = 128, so the scalers have
// varying, partly transparent pixels to blend.
QImage PuzzleSizedPicture()
{
    QImage picture(1000, 700, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(x & 255, y & 255, (x ^ y) & 255, 128 + (x & 127)));
    return picture;
}

void BM_ScaleBackground_Spline36(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ScaleBackground(1520, 1000));
}
BENCHMARK(BM_ScaleBackground_Spline36)->Unit(benchmark::kMillisecond);

void BM_ScaleBackground_QtSmooth(benchmark::State &state)
{
    for (auto _ : state) {
        // Same work as the game: decode "BG" anew, then scale.
        const QImage bg = LoadJpegResource(QStringLiteral("BG"));
        // IgnoreAspectRatio gives exactly 1520 by 1000 whatever the shape of the source, so both
        // benchmarks ask for the same number of pixels.
        benchmark::DoNotOptimize(bg.scaled(1520, 1000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}
BENCHMARK(BM_ScaleBackground_QtSmooth)->Unit(benchmark::kMillisecond);

void BM_ResizePng(benchmark::State &state)
{
    const QImage source = PuzzleSizedPicture();
    for (auto _ : state) {
        // The resize works on the picture it is given, so each iteration needs a new copy; without
        // it the second one would start from 290 by 197. QImage shares its pixels until one side
        // writes, so the copy itself costs little.
        QImage picture = source;
        ResizePng(picture, 290, 197);
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_ResizePng)->Unit(benchmark::kMillisecond);

void BM_ResizePng_QtSmooth(benchmark::State &state)
{
    const QImage source = PuzzleSizedPicture();
    for (auto _ : state)
        benchmark::DoNotOptimize(source.scaled(290, 197, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
BENCHMARK(BM_ResizePng_QtSmooth)->Unit(benchmark::kMillisecond);

// The 41 buttons of the small window: 32 letters, 5 slots, "New Player" and three commands.
std::vector<QRect> MenuAndLetterGeometry()
{
    std::vector<QRect> rects;
    // Two rows of sixteen, 40 pixels apart: k = 16 lands at (610, 380) and k = 17 starts the
    // second row at (10, 430). The letters must stay first in the list, because PaintButtons
    // labels the first 32 rectangles as letters.
    for (int k = 1; k <= 32; ++k) {
        const int row = k <= 16 ? 0 : 1;
        const int col = (k - 1) % 16;
        rects.emplace_back(10 + col * 40, 380 + row * 50, 32, 30);
    }
    for (int i = 0; i < 5; ++i)
        rects.emplace_back(175, 180 + 36 * i, 410, 30);
    rects.emplace_back(275, 380 - 60, 210, 30);
    rects.emplace_back(25, 200, 124, 30);
    rects.emplace_back(610, 200, 124, 30);
    rects.emplace_back(318, 20, 124, 30);
    return rects;
}

template <typename Button>
void PaintButtons(benchmark::State &state, void (*style)(Button *))
{
    QWidget window;
    window.resize(760, 500);
    int i = 0;
    for (const QRect &r : MenuAndLetterGeometry()) {
        // The window owns the buttons and deletes them when it goes out of scope.
        auto *b = new Button(&window);
        b->setGeometry(r);
        // U+0410 + i runs from А at i = 0 to Я at i = 31.
        b->setText(i < 32 ? QString(QChar(0x0410 + i)) : QStringLiteral("Новый Игрок"));
        style(b);
        ++i;
    }
    QImage target(760, 500, QImage::Format_ARGB32_Premultiplied);
    // Shown before the loop, so the one-time work of the first show is not timed.
    window.show();
    for (auto _ : state) {
        window.render(&target);
        benchmark::DoNotOptimize(target);
    }
}

void BM_Paint41QuizButtons(benchmark::State &state)
{
    // The button type has to be spelt out: a lambda converts to the function pointer, but the
    // template cannot deduce Button from it. For the same reason the lambda may capture nothing.
    PaintButtons<TZuMQuizButton>(state, [](TZuMQuizButton *b) { ApplyCommandTheme(b); });
}
BENCHMARK(BM_Paint41QuizButtons)->Unit(benchmark::kMillisecond);

void BM_Paint41PushButtons(benchmark::State &state)
{
    PaintButtons<QPushButton>(state, [](QPushButton *) {});
}
BENCHMARK(BM_Paint41PushButtons)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
