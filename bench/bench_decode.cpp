// The audio decoder: character error rates on generated signals (clean 5-60 WPM, the noise curve,
// hand-sent timing, fading, a speed change, drift), next to morse2ascii on the same WAV files in
// the same run, the characters written on noise alone, then the decoding speed against real time.
// bench/decode_real.sh runs it after scoring the real recordings beside morse2ascii and multimon-ng.
//
//   bench_decode [--no-table] [--keep DIR] [--cases TEXT] [--seeds N] [--no-compare]
//                [google benchmark options]
//   --cases runs only the table rows whose name contains TEXT; --seeds averages each impaired case
//   over N texts instead of 3; --no-compare leaves morse2ascii out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "../tests/core/support/MorseSignal.h"
#include "core/decode/MorseDecoder.h"

namespace ms = morse_signal;

namespace
{
const TNastaveniProgramu kDefaults {};

std::string RandomGroups(unsigned seed, int groups)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::mt19937 random(seed);
    std::string out;
    for (int g = 0; g < groups; ++g) {
        if (g > 0)
            out += ' ';
        for (int i = 0; i < 5; ++i)
            out += letters[random() % 36];
    }
    return out;
}

// English words, Czech words (with CH) and random groups; the Czech text is without diacritics so
// that morse2ascii has the same chance.
std::string Text(unsigned seed, bool shortText = false)
{
    if (shortText)
        return "PARIS CQ DE OK1RAV " + RandomGroups(seed, 3);
    return "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG CQ DE OK1RAV "
           "PRILIS ZLUTOUCKY KUN UPEL DABELSKE ODY NA CHATE " + RandomGroups(seed, 6);
}

std::string Normalise(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string DecodeOurs(const std::vector<float>& samples, int rate)
{
    MorseDecoder decoder(rate, kDefaults.StandardniTecka, kDefaults.StandardniCarka);
    decoder.setCodes(ms::AlphabetCodes());
    for (size_t at = 0; at < samples.size(); at += 4096)
        decoder.process(samples.data() + at, std::min<size_t>(4096, samples.size() - at));
    decoder.finish();
    if (std::getenv("RAVIZIV_BENCH_SHOW") != nullptr)
        std::printf("  heard %.1f Hz, %.1f WPM\n", decoder.toneHz(), decoder.wpm());
    TNastaveniProgramu upper;
    upper.VelikostPismen = 0;
    return Normalise(PrelozitZPipovky(decoder.takeNotation(), ms::Alphabet(), Tabulka {}, upper).value_or(""));
}

void WriteWav(const std::string& path, const std::vector<float>& samples, int rate)
{
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4), u32(36 + bytes), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(1);
    u32(static_cast<uint32_t>(rate)), u32(static_cast<uint32_t>(rate * 2)), u16(2), u16(16);
    out.write("data", 4), u32(bytes);
    // Noisy signals peak well above 1: scaled to the file's full range, nothing is clipped.
    float peak = 1;
    for (float s : samples)
        peak = std::max(peak, std::abs(s));
    for (float s : samples)
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(s / peak * 32767))));
}

bool HaveMorse2ascii()
{
    return std::system("command -v morse2ascii >/dev/null 2>&1") == 0;
}

std::string DecodeMorse2ascii(const std::string& wav)
{
    std::string out;
    if (FILE* pipe = popen(("morse2ascii '" + wav + "' 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, got);
        pclose(pipe);
    }
    return Normalise(out);
}

struct Row
{
    std::string name;
    double ours = 0;
    double theirs = -1;   // -1 when morse2ascii is missing
};

class Table
{
public:
    Table(std::string folder, bool compare, std::string only, int seeds)
        : m_folder(std::move(folder))
        , m_compare(compare)
        , m_only(std::move(only))
        , m_seeds(seeds)
    {
    }

    // Runs one signal (averaged over its seeds) through both decoders.
    // `fixedSeeds` keeps the case's own number of seeds whatever --seeds says.
    void Case(const std::string& name, int seeds, const std::function<std::vector<float>(unsigned, std::string&)>& make,
              int rate, bool fixedSeeds = false)
    {
        if (name.find(m_only) == std::string::npos)
            return;
        Row row {name, 0, m_compare ? 0.0 : -1.0};
        if (seeds > 1 && !fixedSeeds)
            seeds = m_seeds;
        for (unsigned seed = 1; seed <= static_cast<unsigned>(seeds); ++seed) {
            std::string text;
            const auto samples = make(seed, text);
            const std::string reference = Normalise(text);
            const std::string decoded = DecodeOurs(samples, rate);
            row.ours += ms::Cer(reference, decoded) / seeds;
            if (std::getenv("RAVIZIV_BENCH_SHOW") != nullptr)
                std::printf("  want %s\n  got  %s\n", reference.c_str(), decoded.c_str());
            if (m_compare) {
                const std::string wav = m_folder + "/case" + std::to_string(m_files++) + ".wav";
                WriteWav(wav, samples, rate);
                row.theirs += ms::Cer(reference, DecodeMorse2ascii(wav)) / seeds;
            }
        }
        std::printf("%-44s %8.2f %%", row.name.c_str(), 100 * row.ours);
        if (row.theirs >= 0)
            std::printf(" %12.2f %%", 100 * row.theirs);
        std::printf("\n");
        std::fflush(stdout);
    }

private:
    std::string m_folder;
    bool m_compare;
    std::string m_only;
    int m_seeds;
    int m_files = 0;
};

void CerTable(const std::string& folder, const std::string& only, int seeds, bool compare)
{
    compare = compare && HaveMorse2ascii();
    std::printf("Character error rate (edit distance / length), 16 kHz mono, seeds averaged\n");
    std::printf("%-44s %10s %14s\n", "case", "Raviziv", compare ? "morse2ascii" : "(no morse2ascii)");
    Table table(folder, compare, only, seeds);
    constexpr int kRate = 16000;
    for (double wpm : {5.0, 10.0, 15.0, 20.0, 30.0, 45.0, 60.0}) {
        for (double hz : {300.0, 800.0, 1500.0}) {
            char name[64];
            std::snprintf(name, sizeof name, "clean %2.0f WPM %4.0f Hz", wpm, hz);
            table.Case(name, 1, [&](unsigned seed, std::string& text) {
                text = Text(seed, wpm < 10);
                ms::Options o {.rate = kRate, .wpm = wpm, .toneHz = hz, .seed = seed};
                return ms::Signal(ms::Notation(text), o);
            }, kRate);
        }
    }
    for (double snr = 10; snr >= -15; snr -= 2.5) {
        char name[64];
        std::snprintf(name, sizeof name, "white noise %+5.1f dB SNR, 20 WPM", snr);
        table.Case(name, 3, [&](unsigned seed, std::string& text) {
            text = Text(seed);
            ms::Options o {.rate = kRate, .wpm = 20, .snrDb = snr, .seed = seed};
            return ms::Signal(ms::Notation(text), o);
        }, kRate);
    }
    table.Case("hand-sent +-25 %, dashes 2.5-3.5, +10 dB", 3, [&](unsigned seed, std::string& text) {
        text = Text(seed);
        ms::Options o {.rate = kRate, .wpm = 20, .snrDb = 10, .jitter = 0.25, .seed = seed};
        return ms::Signal(ms::Notation(text), o);
    }, kRate);
    // Not among the targets: hand-sent timing in a weak signal.
    for (double snr : {0.0, -5.0}) {
        char name[64];
        std::snprintf(name, sizeof name, "hand-sent +-25 %%, %+.0f dB", snr);
        table.Case(name, 3, [&](unsigned seed, std::string& text) {
            text = Text(seed);
            ms::Options o {.rate = kRate, .wpm = 20, .snrDb = snr, .jitter = 0.25, .seed = seed};
            return ms::Signal(ms::Notation(text), o);
        }, kRate);
    }
    table.Case("fading 10 dB 0.3 Hz, 0 dB", 3, [&](unsigned seed, std::string& text) {
        text = Text(seed);
        ms::Options o {.rate = kRate, .wpm = 20, .snrDb = 0, .fadeDepthDb = 10, .seed = seed};
        return ms::Signal(ms::Notation(text), o);
    }, kRate);
    table.Case("speed 18 -> 28 WPM mid-text, +10 dB", 3, [&](unsigned seed, std::string& text) {
        const std::string first = Text(seed), second = Text(seed + 100);
        text = first + " " + second;
        ms::Options o {.rate = kRate, .wpm = 18, .snrDb = 10, .seed = seed};
        return ms::SpeedChange(ms::Notation(first), ms::Notation(second), o, 28);
    }, kRate);
    // An independent generator's kind of signal: twelve texts and seeds whatever --seeds says.
    for (double snr : {-10.0, -12.0}) {
        char name[64];
        std::snprintf(name, sizeof name, "white noise %+5.1f dB, 12 texts", snr);
        table.Case(name, 12, [&](unsigned seed, std::string& text) {
            text = Text(seed);
            ms::Options o {.rate = kRate, .wpm = 20, .snrDb = snr, .seed = seed};
            return ms::Signal(ms::Notation(text), o);
        }, kRate, true);
    }
    table.Case("deep fade -30 dB for 5 s, +6 dB band noise", 3, [&](unsigned seed, std::string& text) {
        text = Text(seed) + " " + Text(seed + 50);
        ms::Options o {.rate = kRate, .wpm = 22, .dropAtS = 14, .seed = seed};
        auto samples = ms::Signal(ms::Notation(text), o);
        ms::AddBandNoise(samples, kRate, o.amplitude / std::sqrt(2.0) / std::pow(10.0, 6.0 / 20), 0, seed);
        return samples;
    }, kRate);
    table.Case("weighting 1 : 2.5 : 0.48, 13 WPM, +15 dB", 3, [&](unsigned seed, std::string& text) {
        text = Text(seed);
        ms::Options o {.rate = kRate, .wpm = 13, .snrDb = 15, .weight = 0.35, .seed = seed};
        return ms::Signal(ms::Notation(text), o);
    }, kRate);
    table.Case("Farnsworth 20/10, +10 dB", 3, [&](unsigned seed, std::string& text) {
        text = Text(seed);
        ms::Options o {.rate = kRate, .wpm = 20, .snrDb = 10, .farnsworthWpm = 10, .seed = seed};
        return ms::Signal(ms::Notation(text), o);
    }, kRate);
    table.Case("hand-sent, word gaps of 5, +10 dB", 3, [&](unsigned seed, std::string& text) {
        text = Text(seed);
        ms::Options o {.rate = kRate, .wpm = 18, .snrDb = 10, .jitter = 0.12, .wordGapDots = 5, .seed = seed};
        return ms::Signal(ms::Notation(text), o);
    }, kRate);
    table.Case("drift 20 Hz, +10 dB", 3, [&](unsigned seed, std::string& text) {
        text = Text(seed);
        ms::Options o {.rate = kRate, .wpm = 20, .snrDb = 10, .driftHz = 20, .seed = seed};
        return ms::Signal(ms::Notation(text), o);
    }, kRate);
    std::printf("\n");
}

// Noise alone, a minute of it: how many characters each decoder writes.
void NoiseTable(const std::string& folder, const std::string& only, bool compare)
{
    compare = compare && HaveMorse2ascii();
    constexpr int kRate = 16000;
    struct Noise
    {
        const char* name;
        double crashesPerSecond;
    };
    const Noise kinds[] = {{"60 s white noise", -1}, {"60 s band noise with static crashes", 2}, {"60 s band noise", 0}};
    std::printf("Characters written on noise alone\n");
    std::printf("%-44s %10s %14s\n", "case", "Raviziv", compare ? "morse2ascii" : "(no morse2ascii)");
    for (const Noise& kind : kinds) {
        if (std::string(kind.name).find(only) == std::string::npos)
            continue;
        std::vector<float> samples(static_cast<size_t>(60 * kRate), 0.0f);
        if (kind.crashesPerSecond < 0) {
            std::mt19937 random(11);
            std::normal_distribution<double> white(0.0, 0.1);
            for (float& s : samples)
                s = static_cast<float>(white(random));
        } else {
            ms::AddBandNoise(samples, kRate, 0.1, kind.crashesPerSecond, 11);
        }
        auto count = [](const std::string& text) {
            return std::count_if(text.begin(), text.end(), [](char c) { return c != ' '; });
        };
        const std::string ours = DecodeOurs(samples, kRate);
        if (std::getenv("RAVIZIV_BENCH_SHOW") != nullptr)
            std::printf("  got  %s\n", ours.c_str());
        std::printf("%-44s %10ld", kind.name, static_cast<long>(count(ours)));
        if (compare) {
            const std::string wav = folder + "/noise.wav";
            WriteWav(wav, samples, kRate);
            std::printf(" %14ld", static_cast<long>(count(DecodeMorse2ascii(wav))));
        }
        std::printf("\n");
    }
    std::printf("\n");
}

// Decoding speed: a minute of 20 WPM text in noise at 16 kHz, reported as times real time. At
// 0 dB the timing classifier decodes; at -10 dB the whole-sequence reading of a weak signal.
void BM_DecodeMinuteAt16k(benchmark::State& state)
{
    constexpr int kRate = 16000;
    ms::Options o {.rate = kRate, .wpm = 20, .snrDb = static_cast<double>(state.range(0))};
    std::string text;
    while (text.size() < 250)
        text += Text(static_cast<unsigned>(text.size())) + " ";
    auto samples = ms::Signal(ms::Notation(text), o);
    samples.resize(static_cast<size_t>(60 * kRate));
    for (auto _ : state) {
        // With the alphabet's codes, as the window decodes.
        MorseDecoder decoder(kRate, kDefaults.StandardniTecka, kDefaults.StandardniCarka);
        decoder.setCodes(ms::AlphabetCodes());
        for (size_t at = 0; at < samples.size(); at += 4096)
            decoder.process(samples.data() + at, std::min<size_t>(4096, samples.size() - at));
        decoder.finish();
        benchmark::DoNotOptimize(decoder.takeNotation());
    }
    state.counters["xRealTime"] = benchmark::Counter(60.0 * static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeMinuteAt16k)->Arg(0)->Arg(-10)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    bool table = true;
    std::string keep;
    std::string only;
    int seeds = 3;
    bool compare = true;
    std::vector<char*> rest {argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-table") == 0)
            table = false;
        else if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc)
            keep = argv[++i];
        else if (std::strcmp(argv[i], "--cases") == 0 && i + 1 < argc)
            only = argv[++i];
        else if (std::strcmp(argv[i], "--seeds") == 0 && i + 1 < argc)
            seeds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--no-compare") == 0)
            compare = false;
        else
            rest.push_back(argv[i]);
    }
    if (table) {
        std::string folder = keep;
        if (folder.empty()) {
            char pattern[] = "/tmp/raviziv-decode-XXXXXX";
            folder = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        } else {
            std::filesystem::create_directories(folder);
        }
        CerTable(folder, only, seeds, compare);
        NoiseTable(folder, only, compare);
        if (keep.empty())
            std::filesystem::remove_all(folder);
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
