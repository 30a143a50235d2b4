// SPDX-FileCopyrightText: 2026 The makers of Vexil <vexil@example.org>
// SPDX-License-Identifier: GPL-3.0-or-later
// What moderation adds to every request of the club: the ban check of the address, and the
// word list's check of a chat message. Both read what a process holds in memory; the database
// is read again once a second, which the first iteration pays.
#include "server/ClubModeration.h"
#include "server/ClubStore.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace {

using namespace vexil::club;

struct Club {
    QTemporaryDir dir;
    std::unique_ptr<ClubStore> store;
    explicit Club(int bans, int words)
    {
        store = std::make_unique<ClubStore>("sqlite:" + dir.filePath(QStringLiteral("club.db")).toStdString());
        for (int i = 0; i < bans; ++i) {
            const std::string network = "10." + std::to_string(i / 256) + "." + std::to_string(i % 256) + ".0/24";
            store->AddRestriction(Restriction::Kind::Ban, {0, network, network, 0, Forever, 0, "bench", "bench"});
        }
        for (int i = 0; i < words; ++i) {
            const std::string word = "word" + std::to_string(i);
            store->AddWord(FoldForWords(QString::fromStdString(word)).toStdString(), {word, 0, "bench"});
        }
    }
};

void BM_BanCheck(benchmark::State &state)
{
    Club club(int(state.range(0)), 0);
    Moderation moderation(*club.store, 1000);
    const long long now = 1'000'000;
    for (auto _ : state)
        benchmark::DoNotOptimize(moderation.Banned("203.0.113.9", now));
}
BENCHMARK(BM_BanCheck)->Arg(0)->Arg(10)->Arg(1000);

void BM_ChatWordCheck(benchmark::State &state)
{
    Club club(0, int(state.range(0)));
    Moderation moderation(*club.store, 1000);
    const QString message = QStringLiteral("Привет_всем!_Кто_знает_флаг_с_зелёным_кругом_и_красной_звездой?");
    const long long now = 1'000'000;
    for (auto _ : state)
        benchmark::DoNotOptimize(moderation.HasListedWord(message, now));
}
BENCHMARK(BM_ChatWordCheck)->Arg(10)->Arg(100);

} // namespace

BENCHMARK_MAIN();
