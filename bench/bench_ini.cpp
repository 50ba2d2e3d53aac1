// The INI files the program reads whole: the quiz page lists the users of the statistics file,
// one section each, every time it opens.
#include <benchmark/benchmark.h>

#include <string>

#include "core/settings/IniFile.h"

namespace
{
// A statistics file of `users` users with three runs each (about 32 bytes a user and run).
std::string StatisticsFile(int users)
{
    std::string bytes;
    for (int u = 0; u < users; ++u) {
        bytes += "[U\xBEivatel " + std::to_string(u) + "]\r\n";
        for (int run = 0; run < 3; ++run) {
            bytes += std::to_string(run + 1) + ".1.2026 10:00:00=10;9;0:01:00;z\r\n";
        }
    }
    return bytes;
}

void BM_ListStatisticsUsers(benchmark::State& state)
{
    const IniFile ini = IniFile::FromBytes(StatisticsFile(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(ini.Sections().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListStatisticsUsers)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
