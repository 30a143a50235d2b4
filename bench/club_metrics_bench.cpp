// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// What the club's metrics cost a request, and a scrape: the request's own share is counted
// on every answer, so it has to stay far below the tenth of a millisecond a cached read takes.

#include "server/ClubMetrics.h"

#include <benchmark/benchmark.h>

using namespace vexil::club;

namespace {

// A request's whole share: its id, the operation named once its fields are read, the count and
// the latency bucket at the answer (the X-Request-Id value included).
void BM_RequestTrace(benchmark::State &state)
{
    const std::string path = "/account";
    for (auto _ : state) {
        request_trace::Begin(path);
        request_trace::SetOperation(Operation::ReadGame);
        benchmark::DoNotOptimize(request_trace::End());
    }
}
BENCHMARK(BM_RequestTrace)->ThreadRange(1, 4)->UseRealTime();

void BM_HistogramObserve(benchmark::State &state)
{
    MetricHistogram &latency = ClubMetrics::Get().Operations[0].Latency;
    std::int64_t ns = 0;
    for (auto _ : state) {
        latency.Observe(std::chrono::nanoseconds(ns));
        ns = (ns + 7919) % 20'000'000;
    }
}
BENCHMARK(BM_HistogramObserve)->ThreadRange(1, 4)->UseRealTime();

// A scrape's page (without its check of the database).
void BM_RenderScrape(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ClubMetrics::Get().Render());
    state.counters["bytes"] = double(ClubMetrics::Get().Render().size());
}
BENCHMARK(BM_RenderScrape);

} // namespace

BENCHMARK_MAIN();
