// The Koch trainer's work at the end and the start of the longest session: scoring a copy of
// ten minutes at 40 WPM, and drawing and scheduling those ten minutes.
#include <benchmark/benchmark.h>

#include "core/koch/SezeniKoch.h"
#include "core/koch/Zarovnani.h"

namespace
{
const std::vector<std::string> kZnaky = { "K", "M", "R", "S", "U", "A", "P", "T", "L", "O" };

void BM_AlignTenMinuteCopy(benchmark::State& state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    TNahoda nahoda(3);
    std::vector<std::string> odeslane;
    std::vector<std::string> opsane;
    for (size_t i = 0; i < n; ++i) {
        odeslane.push_back(kZnaky[static_cast<size_t>(nahoda(10))]);
        // About one error in ten: a wrong, a missed or an extra character.
        switch (nahoda(30)) {
        case 0:
            opsane.push_back(kZnaky[static_cast<size_t>(nahoda(10))]);
            break;
        case 1:
            break;
        case 2:
            opsane.push_back(odeslane.back());
            opsane.push_back("E");
            break;
        default:
            opsane.push_back(odeslane.back());
        }
    }
    for (auto _ : state) {
        const auto kroky = Zarovnej(odeslane, opsane);
        benchmark::DoNotOptimize(Ohodnot(odeslane, kroky, kZnaky).Zasahy);
    }
}
BENCHMARK(BM_AlignTenMinuteCopy)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_PlanTenMinuteSession(benchmark::State& state)
{
    Tabulka abeceda;
    const std::string t = "\xB7";
    for (const auto& [z, kod] : std::vector<std::pair<std::string, std::string>> {
             { "K", "-" + t + "-" }, { "M", "--" }, { "R", t + "-" + t }, { "S", t + t + t }, { "U", t + t + "-" },
             { "A", t + "-" }, { "P", t + "--" + t }, { "T", "-" }, { "L", t + "-" + t + t }, { "O", "---" } }) {
        abeceda.Radky.push_back({ z, kod, "" });
    }
    ParametrySezeni p;
    p.Znaky = kZnaky;
    p.Vahy.assign(kZnaky.size(), 1.0);
    p.TrvaniMs = 10 * 60000;
    p.Wpm = 40;
    const TNastaveniProgramu n;
    for (auto _ : state) {
        TNahoda nahoda(7);
        const PlanSezeni plan = NaplanujSezeni(p, abeceda, n, 96000, [&nahoda](int k) { return nahoda(k); });
        benchmark::DoNotOptimize(plan.Rozvrh.tones.size());
    }
}
BENCHMARK(BM_PlanTenMinuteSession)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
