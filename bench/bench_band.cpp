// A minute of practice through "Contest" conditions (noise in 500 Hz, QSB, three other stations,
// static crashes) at 48 kHz, mono 16-bit as export and playback take it. The counter "x_realtime"
// is the length of the audio divided by the CPU time of one rendering (on a shared machine the wall
// time says more about the other processes); the wall time is reported beside it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/band/BandReceiver.h"
#include "core/band/QrmStation.h"
#include "core/schedule/PlaybackSchedule.h"
#include "core/settings/NastaveniProgramu.h"

namespace
{
constexpr int kRate = 48000;
constexpr int kSeconds = 60;

PlaybackSchedule Minute()
{
    TNastaveniProgramu n;
    n.DelkaTecky = 60;   // 20 WPM
    std::string text;
    while (BuildSchedule(PlainToNotation(text, n.StandardniTecka, n.StandardniCarka), n, kRate).totalLength
           < int64_t {kSeconds} * kRate)
        text += "CQ TEST DE OK1RAV OK1RAV K ";
    PlaybackSchedule schedule = BuildSchedule(PlainToNotation(text, n.StandardniTecka, n.StandardniCarka), n, kRate);
    schedule.totalLength = int64_t {kSeconds} * kRate;
    return schedule;
}

void BM_ContestMinute(benchmark::State& state)
{
    const PlaybackSchedule schedule = Minute();
    const BandConditions contest = PresetConditions(BandPreset::Contest);
    std::vector<int16_t> block(4096);
    uint64_t seed = 1;
    for (auto _ : state) {
        BandRenderer renderer(schedule, contest, 600, seed++, 1);
        while (renderer.Render(block.data(), block.size()) > 0) {
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["x_realtime"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ContestMinute)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
