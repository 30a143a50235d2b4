// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// What a click costs the user-interface thread: PlaySoundResource on the real mixer (the dummy
// driver unless SDL_AUDIODRIVER says otherwise), 100 calls in a row, wall time per call
// (what the window waits, the mixing thread included).
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdlib>
#include <memory>

#include "media/SoundEffects.h"

namespace {

constexpr int CallsInARow = 100;

void ReportPerCall(benchmark::State &state)
{
    state.SetItemsProcessed(state.iterations() * CallsInARow);
    state.counters["per_call"] = benchmark::Counter(double(state.iterations() * CallsInARow),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The usual case: every effect was decoded at its first use.
void BM_PlaySoundResource_Cached(benchmark::State &state)
{
    const QString name = QString::fromLatin1(vexil::SoundResources[state.range(0)]);
    auto mixer = std::make_shared<vexil::TMixerSoundOutput>();
    vexil::SetSoundOutput(mixer);
    vexil::PlaySoundResource(name, true); // opens the device and decodes
    if (!mixer->DeviceReady())
        state.SkipWithError("no sound device");
    for (auto _ : state) {
        for (int i = 0; i < CallsInARow; ++i)
            vexil::PlaySoundResource(name, true);
    }
    state.SetLabel(name.toStdString());
    ReportPerCall(state);
    vexil::SetSoundOutput(nullptr);
}
BENCHMARK(BM_PlaySoundResource_Cached)->DenseRange(0, 4)->UseRealTime()->Unit(benchmark::kMicrosecond);

// For comparison: the first call of each effect, which decodes its image (the device is
// already open).
void BM_PlaySoundResource_FirstUse(benchmark::State &state)
{
    const QString name = QString::fromLatin1(vexil::SoundResources[state.range(0)]);
    auto warm = std::make_shared<vexil::TMixerSoundOutput>(); // keeps the device open
    vexil::SetSoundOutput(warm);
    vexil::PlaySoundResource(name, true);
    for (auto _ : state) {
        state.PauseTiming();
        vexil::SetSoundOutput(std::make_shared<vexil::TMixerSoundOutput>());
        state.ResumeTiming();
        vexil::PlaySoundResource(name, true);
    }
    state.SetLabel(name.toStdString());
    vexil::SetSoundOutput(nullptr);
}
BENCHMARK(BM_PlaySoundResource_FirstUse)->DenseRange(0, 4)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0); // no sound card needed; an explicit choice wins
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
