// A minute of a pileup: eight callers answering a CQ and calling again, each with its own pitch,
// speed, strength and fading, through "Contest" conditions with QSB and flutter added (noise,
// other stations, static crashes, the receiver's filter), mixed at 48 kHz in the page's 100 ms
// blocks. The counter "x_realtime" is the length of the audio divided by the CPU time of one
// rendering; the sound plays ahead of the simulation only while this is well above 1.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/band/BandConditions.h"
#include "core/pileup/PileupBandModel.h"
#include "core/pileup/PileupKeying.h"
#include "core/pileup/PileupMixer.h"
#include "core/pileup/PileupSimulator.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/tables/SouboryTabulek.h"
#include "core/tone/TToneGen.h"

namespace
{
constexpr int kRate = 48000;
constexpr int kSeconds = 60;
constexpr int kStations = 8;

void BM_PileupOfEightMinute(benchmark::State& state)
{
    Tabulka alphabet;
    NactiAbecedu(alphabet, std::string(RAVIZIV_DATA_DIR) + "/abeceda.dat", false, TNastaveniProgramu {});
    const PileupKeying keying(alphabet, TNastaveniProgramu {});
    const std::vector<std::string> calls = { "K1ABC", "DL2XYZ", "OK2AB", "JA1ZZ", "W9QQQ/P", "9A3X", "SP5XYZ", "VE3AB" };
    ListCallSource source(calls, false);
    PileupSetup setup;
    setup.maxCallers = kStations;
    setup.mix.minPatience = setup.mix.maxPatience = 100;
    setup.minRepeatMs = 500;
    setup.maxRepeatMs = 1500;
    PileupSimulator sim(setup, source, [&keying](std::string_view text, int wpm) { return keying.DurationMs(text, wpm); });
    for (const std::string& call : calls) {
        SimStation s;
        s.call = call;
        s.patience = 100;
        sim.AddStation(s);
    }
    sim.Send("CQ TEST OK1RAV", 0);
    for (double now = 0; now < kSeconds * 1000.0; now += 50) {
        sim.Advance(now);
    }

    BandConditions contest = PresetConditions(BandPreset::Contest);
    contest.qsbDepthDb = 10;
    contest.flutterDepthDb = 6;
    TToneGen generator;
    generator.SetEdge(5);
    std::vector<float> block(kRate / 10);
    uint64_t seed = 1;
    for (auto _ : state) {
        PileupMixer mixer(keying, generator, kRate);
        PileupBandModel band(contest, kRate, 600, seed++);
        mixer.SetBand(&band);
        for (int64_t at = 0; at < int64_t {kSeconds} * kRate; at += static_cast<int64_t>(block.size())) {
            mixer.Render(sim.OnAir(), at, block.data(), block.size());
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["x_realtime"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["transmissions"] = static_cast<double>(sim.OnAir().size());
}
BENCHMARK(BM_PileupOfEightMinute)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
