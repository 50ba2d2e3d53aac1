// Building tone images: the 5-second manual keying tone and a playback dot, next to sox making the
// same 5-second tone into a file, in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/tone/TToneGen.h"

namespace
{
void BuildImage(benchmark::State& state, int frequency, int duration)
{
    TToneGen generator;
    generator.SetFrequency(frequency);
    generator.SetDuration(duration);
    for (auto _ : state) {
        const bool built = generator.Prepare();
        benchmark::DoNotOptimize(built);
        benchmark::DoNotOptimize(generator.GetDataBuffer());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(generator.ImageSize()));
}

void BM_Keying5sAt600Hz(benchmark::State& state)
{
    BuildImage(state, 600, 5000);
}

void BM_Dot50msAt600Hz(benchmark::State& state)
{
    BuildImage(state, 600, 50);
}

// The same tone by sox: 96 000 Hz, 16-bit, mono, 5 seconds of a 600 Hz sine, written to a file.
void BM_Sox5sAt600Hz(benchmark::State& state)
{
    const std::string file =
        (std::filesystem::temp_directory_path() / ("bench_tone_" + std::to_string(::getpid()) + ".wav")).string();
    const std::string command = "sox -q -n -r 96000 -b 16 -c 1 '" + file + "' synth 5 sine 600 2>/dev/null";
    if (std::system("command -v sox >/dev/null 2>&1") != 0) {
        state.SkipWithError("sox is not installed");
        return;
    }
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("sox failed");
            break;
        }
    }
    std::remove(file.c_str());
}
} // namespace

// Wall time for both: sox runs in a process of its own.
BENCHMARK(BM_Keying5sAt600Hz)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sox5sAt600Hz)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Dot50msAt600Hz)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
