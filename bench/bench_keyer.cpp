// The key-timing decoder and the iambic keyer: time per key event, which has to stay far below a
// microsecond so that decoding never delays the tone.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/keyer/IambicKeyer.h"
#include "core/keyer/KeyDecoder.h"

namespace
{
// Key-down and key-up times of random Morse at 50 ms a unit with 20 % jitter: elements, gaps inside
// characters, between characters and between words.
std::vector<double> KeyEvents(size_t presses)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> jitter(0.8, 1.2);
    std::uniform_int_distribution<int> pick(0, 9);
    std::vector<double> times;
    times.reserve(2 * presses);
    double t = 0;
    for (size_t i = 0; i < presses; ++i) {
        const int r = pick(random);
        const double gap = r < 6 ? 1 : r < 9 ? 3 : 5;
        t += gap * 50 * jitter(random);
        times.push_back(t);
        t += (pick(random) < 5 ? 1 : 3) * 50 * jitter(random);
        times.push_back(t);
    }
    return times;
}

void KeyDecoderPerEvent(benchmark::State& state)
{
    const std::vector<double> times = KeyEvents(4096);
    const TNastaveniProgramu settings;
    KeyDecoder decoder(settings);
    double offset = 0;
    for (auto _ : state) {
        // A new line every 4096 presses, as the window starts one for each drill.
        decoder.Clear();
        for (size_t i = 0; i < times.size(); i += 2) {
            decoder.KeyDown(offset + times[i]);
            decoder.KeyUp(offset + times[i + 1]);
        }
        offset += times.back() + 1000;
        benchmark::DoNotOptimize(decoder.Notation().data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(times.size()));
}
BENCHMARK(KeyDecoderPerEvent);

void IambicKeyerPerEvent(benchmark::State& state)
{
    std::mt19937 random(11);
    std::uniform_int_distribution<int> step(1, 400);
    std::uniform_int_distribution<int> which(0, 1);
    std::vector<std::pair<int, int64_t>> events;   // paddle (0 dot, 1 dash) pressed or released, sample
    int64_t t = 0;
    bool down[2] = {false, false};
    for (int i = 0; i < 4096; ++i) {
        t += step(random) * 48;
        const int p = which(random);
        down[p] = !down[p];
        events.push_back({down[p] ? p : p + 2, t});
    }
    std::vector<KeyerTone> tones;
    tones.reserve(100000);
    for (auto _ : state) {
        IambicKeyer keyer(KeyerMode::IambicB, 4800, 14400, 4800);
        tones.clear();
        for (const auto& [e, at] : events)
            keyer.SetPaddle(e % 2 == 0 ? Paddle::Dot : Paddle::Dash, e < 2, at, tones);
        benchmark::DoNotOptimize(tones.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(events.size()));
}
BENCHMARK(IambicKeyerPerEvent);
} // namespace

BENCHMARK_MAIN();
