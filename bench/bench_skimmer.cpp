// The band skimmer: a minute of 10 or 20 stations at once in 3 kHz at 16 kHz, each at +5 dB over
// the noise in 3 kHz, 15-35 WPM, at least 80 Hz apart (20 stations: 65 Hz, to fit the band).
// x_realtime is the audio's length over the time to decode it all; `found` and `read` count the
// stations the skimmer found and read with at most 2 % CER.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "../tests/core/support/MorseSignal.h"
#include "core/decode/Skimmer.h"

namespace ms = morse_signal;

namespace
{
constexpr int kRate = 16000;
constexpr double kSeconds = 60;

struct Band
{
    std::vector<float> samples;
    std::vector<double> pitches;
    std::vector<std::string> texts;
};

// Builds one fixed minute of band audio for a station count. The generator is seeded with that
// count, so each argument gets the same pitches, speeds, texts and noise on every run. Stations
// are summed into one buffer, and noise is added last.
Band MakeBand(int stations)
{
    Band band;
    band.samples.assign(static_cast<size_t>(kSeconds * kRate), 0.0f);
    std::mt19937 random(static_cast<unsigned>(stations));
    // Twenty stations at 80 Hz spacing would crowd the 2.7 kHz of possible pitches, so more than
    // ten drop to 65 Hz.
    const double apart = stations > 10 ? 65 : 80;
    const double amplitude = 0.05;
    while (static_cast<int>(band.pitches.size()) < stations) {
        // Pitches run from 250 to 2949 Hz; a draw closer than `apart` to any pitch already taken
        // is thrown away and redrawn.
        const double hz = 250 + static_cast<double>(random() % 2700);
        if (std::any_of(band.pitches.begin(), band.pitches.end(), [&](double p) { return std::abs(p - hz) < apart; }))
            continue;
        ms::Options o;
        o.rate = kRate;
        o.toneHz = hz;
        o.wpm = 15 + static_cast<double>(random() % 21);
        o.amplitude = amplitude;
        // Words while they fit in the minute, with a second to spare.
        const std::string call = "OK" + std::to_string(random() % 10) + static_cast<char>('A' + random() % 26) +
                                 static_cast<char>('A' + random() % 26);
        const std::string words[] = {"CQ", "TEST", "DE", call, call, std::to_string(random() % 1000)};
        std::string text;
        std::vector<ms::Tone> tones;
        // The first pass takes "CQ"; each later pass appends words[w % 6], cycling through the
        // list. The text kept is the last one whose end still fit.
        for (size_t w = 0;; ++w) {
            const std::string longer = text.empty() ? words[0] : text + " " + words[w % std::size(words)];
            auto more = ms::Tones(ms::Notation(longer), o);
            // The end of the longer text's last tone, plus one second of samples, is turned into
            // seconds; past 59 s the longer text is dropped.
            if ((more.back().start + more.back().length + o.rate) / o.rate > kSeconds - 1)
                break;
            text = longer;
            tones = std::move(more);
        }
        const auto samples = ms::Render(tones, o);
        // Tones are clipped at the end of the minute.
        for (size_t i = 0; i < std::min(samples.size(), band.samples.size()); ++i)
            band.samples[i] += samples[i];
        band.pitches.push_back(hz);
        band.texts.push_back(text);
    }
    // A sine of amplitude A has power A²/2, so 10^0.5 puts the noise in 3 kHz 5 dB below it:
    // 0.05²/2 / 3.162 ≈ 0.000395.
    const double noiseIn3k = amplitude * amplitude / 2 / std::pow(10.0, 0.5);
    // The noise is white up to kRate/2 = 8 kHz, so its whole variance is the 3 kHz share times
    // 8000/3000. That is about 0.00105, a standard deviation of about 0.032.
    std::normal_distribution<double> noise(0.0, std::sqrt(noiseIn3k * (kRate / 2.0) / 3000.0));
    for (float& s : band.samples)
        s += static_cast<float>(noise(random));
    return band;
}

void BM_SkimMinuteAt16k(benchmark::State& state)
{
    const Band band = MakeBand(static_cast<int>(state.range(0)));
    const TNastaveniProgramu defaults;
    std::vector<std::pair<std::string, std::string>> alphabet;
    // Each pair is stored as (row[1], row[0]), the reverse of the table's column order.
    for (const TRadekTabulky& row : ms::Alphabet().Radky)
        alphabet.emplace_back(row[1], row[0]);
    size_t found = 0;
    int read = 0;
    for (auto _ : state) {
        Skimmer skimmer(kRate, defaults.StandardniTecka, defaults.StandardniCarka, alphabet, Skimmer::Settings {});
        // 1600 samples are the page's 100 ms at 16 kHz; the std::min keeps a last short block
        // inside the buffer.
        constexpr size_t kBlock = 1600;
        for (size_t at = 0; at < band.samples.size(); at += kBlock)
            skimmer.process(band.samples.data() + at, std::min(kBlock, band.samples.size() - at));
        skimmer.finish();
        const std::vector<SkimmedSignal> signals = skimmer.heardSignals();
        found = signals.size();
        read = 0;
        // Each generated station counts once at most, thanks to the break. It needs a signal
        // within 15 Hz that reads its text at no more than 2 % CER. `found` also counts signals
        // that match no station.
        for (size_t i = 0; i < band.pitches.size(); ++i)
            for (const SkimmedSignal& s : signals)
                if (std::abs(s.pitchHz - band.pitches[i]) < 15 && ms::Cer(band.texts[i], s.text()) <= 0.02) {
                    ++read;
                    break;
                }
    }
    // kIsRate divides by the measured time, so 60 s of audio per iteration gives how many times
    // faster than real time it decodes.
    state.counters["x_realtime"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["found"] = static_cast<double>(found);
    state.counters["read"] = read;
}
BENCHMARK(BM_SkimMinuteAt16k)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
