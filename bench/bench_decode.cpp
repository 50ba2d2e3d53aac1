// The audio decoder beside morse2ascii and multimon-ng, all in one run: first the real recordings
// (off-air contacts, a beacon, band noise, a steady carrier; the clips and transcripts of a
// manifest.tsv) scored by character error rate, then generated signals (clean 5-60 WPM, the noise
// curve, hand-sent timing, fading, a speed change, drift, weighting, 36 texts at -10 and
// -12 dB), then the characters written on noise alone, then the decoding speed against real time.
// The peers run as child processes on WAV files (sox makes their 22050 Hz copies of the clips, and
// multimon-ng's raw input); a peer, sox or the clips folder that is missing is left out.
//
//   bench_decode [--no-table] [--clips DIR] [--keep DIR] [--cases TEXT] [--seeds N] [--first-seed N]
//                [--no-compare] [--show] [google benchmark options]
//   --clips names the folder of the real recordings (default ../shared/decode-real); --cases runs
//   only the rows whose name contains TEXT; --seeds averages each impaired case over N texts
//   instead of 3; --first-seed starts every case's texts and noise at seed N instead of 1, another
//   set of signals alike; --no-compare leaves the peers out; --show prints what each decoder wrote.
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
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "../tests/core/support/MorseSignal.h"
#include "core/decode/MorseDecoder.h"
#include "sound/RecordingReader.h"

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

bool g_show = false;

std::string ToText(const std::string& notation)
{
    TNastaveniProgramu upper;
    upper.VelikostPismen = 0;
    return PrelozitZPipovky(notation, ms::Alphabet(), Tabulka {}, upper).value_or("");
}

std::string DecodeOurs(const std::vector<float>& samples, int rate)
{
    MorseDecoder decoder(rate, kDefaults.StandardniTecka, kDefaults.StandardniCarka);
    decoder.setCodes(ms::AlphabetCodes());
    for (size_t at = 0; at < samples.size(); at += 4096)
        decoder.process(samples.data() + at, std::min<size_t>(4096, samples.size() - at));
    decoder.finish();
    if (g_show)
        std::printf("  heard %.1f Hz, %.1f WPM\n", decoder.toneHz(), decoder.wpm());
    return Normalise(ToText(decoder.takeNotation()));
}

// A recording read as the window reads it: half a second a block.
std::string DecodeRecording(const std::string& path)
{
    RecordingReader reader;
    if (!reader.Open(path))
        return {};
    MorseDecoder decoder(reader.Rate(), kDefaults.StandardniTecka, kDefaults.StandardniCarka);
    decoder.setCodes(ms::AlphabetCodes());
    std::vector<float> block;
    while (reader.Read(block, static_cast<size_t>(std::max(reader.Rate() / 2, 1))) > 0)
        decoder.process(block.data(), block.size());
    decoder.finish();
    return ToText(decoder.takeNotation());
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

// Whether `tool` is an executable on the PATH.
bool Have(const std::string& tool)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && access((folder + "/" + tool).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Runs a program with a fixed argument list (no shell) and returns what it wrote to its output;
// its error output is dropped. Empty when it cannot be started.
std::string Run(const std::vector<std::string>& command)
{
    int pipes[2];
    if (command.empty() || pipe(pipes) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipes[1], STDOUT_FILENO);
        if (FILE* null = std::fopen("/dev/null", "w"))
            dup2(fileno(null), STDERR_FILENO);
        close(pipes[0]);
        close(pipes[1]);
        std::vector<char*> argv;
        for (const std::string& argument : command)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(pipes[1]);
    std::string out;
    if (child > 0) {
        char buffer[4096];
        ssize_t got;
        while ((got = read(pipes[0], buffer, sizeof buffer)) > 0)
            out.append(buffer, static_cast<size_t>(got));
        waitpid(child, nullptr, 0);
    }
    close(pipes[0]);
    return out;
}

// The peers that are installed, and how they are run.
struct Peers
{
    bool morse2ascii = false;
    bool multimon = false;   // multimon-ng, which reads raw samples that sox makes
    bool any() const { return morse2ascii || multimon; }
    static Peers Find(bool compare)
    {
        Peers peers;
        if (compare) {
            peers.morse2ascii = Have("morse2ascii");
            peers.multimon = Have("multimon-ng") && Have("sox");
        }
        return peers;
    }
    void Header() const
    {
        std::printf(" %14s %14s\n", morse2ascii ? "morse2ascii" : "(no morse2ascii)", multimon ? "multimon-ng" : "(no multimon-ng)");
    }
};

std::string DecodeMorse2ascii(const std::string& wav)
{
    // The banner goes to the error output, the decoded text after this line.
    const std::string out = Run({"morse2ascii", wav});
    const std::string marker = "- decoded morse data:";
    const size_t at = out.find(marker);
    return at == std::string::npos ? out : out.substr(at + marker.size());
}

std::string DecodeMultimon(const std::string& wav, const std::string& raw)
{
    Run({"sox", "-D", wav, "-r", "22050", "-c", "1", "-b", "16", "-e", "signed-integer", "-t", "raw", raw});
    std::string out = Run({"multimon-ng", "-q", "-c", "-a", "MORSE_CW", "-t", "raw", raw});
    for (size_t at; (at = out.find("MORSE_CW:")) != std::string::npos;)
        out.erase(at, 9);
    return out;
}

class Table
{
public:
    Table(std::string folder, Peers peers, std::string only, int seeds, unsigned firstSeed)
        : m_folder(std::move(folder))
        , m_peers(peers)
        , m_only(std::move(only))
        , m_seeds(seeds)
        , m_firstSeed(firstSeed)
    {
    }

    // Runs one signal (averaged over its seeds) through every decoder.
    // `fixedSeeds` keeps the case's own number of seeds whatever --seeds says.
    void Case(const std::string& name, int seeds, const std::function<std::vector<float>(unsigned, std::string&)>& make,
              int rate, bool fixedSeeds = false)
    {
        if (name.find(m_only) == std::string::npos)
            return;
        if (seeds > 1 && !fixedSeeds)
            seeds = m_seeds;
        double ours = 0, morse2ascii = 0, multimon = 0;
        for (unsigned seed = m_firstSeed; seed < m_firstSeed + static_cast<unsigned>(seeds); ++seed) {
            std::string text;
            const auto samples = make(seed, text);
            const std::string reference = Normalise(text);
            const std::string decoded = DecodeOurs(samples, rate);
            ours += ms::Cer(reference, decoded) / seeds;
            if (g_show)
                std::printf("  want %s\n  got  %s\n", reference.c_str(), decoded.c_str());
            if (!m_peers.any())
                continue;
            const std::string wav = m_folder + "/case" + std::to_string(m_files++) + ".wav";
            WriteWav(wav, samples, rate);
            if (m_peers.morse2ascii)
                morse2ascii += ms::Cer(reference, Normalise(DecodeMorse2ascii(wav))) / seeds;
            if (m_peers.multimon)
                multimon += ms::Cer(reference, Normalise(DecodeMultimon(wav, m_folder + "/case.raw"))) / seeds;
        }
        std::printf("%-44s %8.2f %%", name.c_str(), 100 * ours);
        auto peer = [](bool ran, double cer) {
            if (ran)
                std::printf(" %12.2f %%", 100 * cer);
            else
                std::printf(" %14s", "-");
        };
        peer(m_peers.morse2ascii, morse2ascii);
        peer(m_peers.multimon, multimon);
        std::printf("\n");
        std::fflush(stdout);
    }

private:
    std::string m_folder;
    Peers m_peers;
    std::string m_only;
    int m_seeds;
    unsigned m_firstSeed;
    int m_files = 0;
};

void CerTable(const std::string& folder, const std::string& only, int seeds, unsigned firstSeed, Peers peers)
{
    std::printf("Generated signals: character error rate (edit distance / length), 16 kHz mono, seeds averaged\n");
    std::printf("%-44s %10s", "case", "Raviziv");
    peers.Header();
    Table table(folder, peers, only, seeds, firstSeed);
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
    // An independent generator's kind of signal: 36 texts and seeds whatever --seeds says, so that
    // the figure does not hang on a few unlucky stretches of noise.
    for (double snr : {-10.0, -12.0}) {
        char name[64];
        std::snprintf(name, sizeof name, "white noise %+5.1f dB, 36 texts", snr);
        table.Case(name, 36, [&](unsigned seed, std::string& text) {
            text = Text(seed);
            ms::Options o {.rate = kRate, .wpm = 20, .snrDb = snr, .seed = seed};
            return ms::Signal(ms::Notation(text), o);
        }, kRate, true);
    }
    // A keyer that starts every element at a phase of its own, as many software generators do.
    for (double snr : {-10.0, -12.0}) {
        char name[64];
        std::snprintf(name, sizeof name, "phase restarts %+5.1f dB, 12 texts", snr);
        table.Case(name, 12, [&](unsigned seed, std::string& text) {
            text = Text(seed);
            ms::Options o {.rate = kRate, .wpm = 20, .snrDb = snr, .seed = seed, .phaseRestart = true};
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
    // A pause of noise between two messages, and a message after half a minute of static crashes.
    table.Case("again after 30 s of band noise, +15 dB", 3, [&](unsigned seed, std::string& text) {
        const std::string first = Text(seed, true), second = Text(seed + 50, true);
        text = first + " " + second;
        ms::Options o {.rate = kRate, .wpm = 20, .seed = seed};
        auto samples = ms::Signal(ms::Notation(first), o);
        samples.resize(samples.size() + static_cast<size_t>(30 * kRate), 0.0f);
        const auto again = ms::Signal(ms::Notation(second), o);
        samples.insert(samples.end(), again.begin(), again.end());
        ms::AddBandNoise(samples, kRate, o.amplitude / std::pow(10.0, 15.0 / 20), 0, seed);
        return samples;
    }, kRate);
    table.Case("after 30 s of static crashes, +15 dB", 3, [&](unsigned seed, std::string& text) {
        text = "TEST DE " + Text(seed, true);
        ms::Options o {.rate = kRate, .wpm = 20, .seed = seed};
        const auto message = ms::Signal(ms::Notation(text), o);
        std::vector<float> samples(static_cast<size_t>(30 * kRate), 0.0f);
        samples.insert(samples.end(), message.begin(), message.end());
        ms::AddBandNoise(samples, kRate, o.amplitude / std::pow(10.0, 15.0 / 20), 2, seed);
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
// Noise alone, a minute of it: how many characters each decoder writes.
void NoiseTable(const std::string& folder, const std::string& only, Peers peers)
{
    constexpr int kRate = 16000;
    struct Noise
    {
        const char* name;
        double crashesPerSecond;   // band noise with this many crashes a second; white noise when < 0
    };
    const Noise kinds[] = {{"60 s white noise", -1}, {"60 s band noise with static crashes", 2}, {"60 s band noise", 0}};
    std::printf("Characters written on noise alone\n");
    std::printf("%-44s %10s", "case", "Raviziv");
    peers.Header();
    auto count = [](const std::string& text) {
        return static_cast<long>(std::count_if(text.begin(), text.end(), [](char c) { return c != ' '; }));
    };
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
        const std::string ours = DecodeOurs(samples, kRate);
        if (g_show)
            std::printf("  got  %s\n", ours.c_str());
        std::printf("%-44s %10ld", kind.name, count(ours));
        const std::string wav = folder + "/noise.wav";
        if (peers.any())
            WriteWav(wav, samples, kRate);
        if (peers.morse2ascii)
            std::printf(" %14ld", count(Normalise(DecodeMorse2ascii(wav))));
        if (peers.multimon)
            std::printf(" %14ld", count(Normalise(DecodeMultimon(wav, folder + "/noise.raw"))));
        std::printf("\n");
    }
    std::printf("\n");
}

// Scoring of real recordings: text upper-cased, whitespace collapsed, no spaces beside
// punctuation; a peer's mark for an unknown code counts as one unknown symbol, as ours ("#").
std::string ScoreNormal(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    }
    text = std::regex_replace(text, std::regex(R"(<[._]+>|<ERR_\d+>)"), "#");
    text = std::regex_replace(text, std::regex(R"( +)"), " ");
    text = std::regex_replace(text, std::regex(R"(^ | $)"), "");
    return std::regex_replace(text, std::regex(R"( *([.,?=+/\-:;!'"()@&$_]) *)"), "$1");
}

// Symbols: a prosign in angle brackets is one.
std::vector<std::string> ScoreSymbols(const std::string& text)
{
    std::vector<std::string> out;
    static const std::regex token(R"(<[A-Z]{2,3}>|[\s\S])");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it)
        out.push_back(it->str());
    return out;
}

// Edit distance of symbol lists; a "~" in the reference (a span that cannot be read) matches any
// run of decoded symbols at no cost.
size_t ScoreDistance(const std::vector<std::string>& reference, const std::vector<std::string>& decoded)
{
    std::vector<size_t> previous(decoded.size() + 1), current(decoded.size() + 1);
    for (size_t j = 0; j <= decoded.size(); ++j)
        previous[j] = j;
    for (const std::string& r : reference) {
        current[0] = previous[0] + (r == "~" ? 0 : 1);
        for (size_t j = 1; j <= decoded.size(); ++j) {
            if (r == "~")
                current[j] = std::min(previous[j], current[j - 1]);
            else
                current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (r == decoded[j - 1] ? 0 : 1)});
        }
        std::swap(previous, current);
    }
    return previous.back();
}

// The real recordings of `clips` (its manifest.tsv: file, transcript, ..., conditions), each
// decoded as the window decodes a recording, and by the peers from sox's 22050 Hz mono copy.
// A clip whose transcript is empty (no Morse in it) shows how many characters were written.
void RealTable(const std::string& clips, const std::string& folder, const std::string& only, Peers peers)
{
    std::ifstream manifest(clips + "/manifest.tsv");
    if (!manifest) {
        std::printf("Real recordings: no %s/manifest.tsv, skipped\n\n", clips.c_str());
        return;
    }
    peers.morse2ascii = peers.morse2ascii && Have("sox");
    std::printf("Real recordings (%s): character error rate\n", clips.c_str());
    std::printf("%-44s %10s", "clip", "Raviziv");
    peers.Header();
    struct Total
    {
        size_t errors = 0, symbols = 0;
    };
    Total totals[3];
    std::string line;
    std::getline(manifest, line);   // the header
    while (std::getline(manifest, line)) {
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string field; std::getline(row, field, '\t');)
            fields.push_back(field);
        if (fields.size() < 2 || fields[0].find(only) == std::string::npos)
            continue;
        const std::string clip = clips + "/" + fields[0];
        const std::vector<std::string> reference = ScoreSymbols(ScoreNormal(fields[1]));
        const auto symbols = static_cast<size_t>(std::count_if(reference.begin(), reference.end(), [](const std::string& s) { return s != "~"; }));
        std::string decoded[3] = {DecodeRecording(clip)};
        const std::string wav = folder + "/clip.wav";
        if (peers.morse2ascii || peers.multimon)
            Run({"sox", "-D", clip, "-r", "22050", "-c", "1", "-b", "16", "-e", "signed-integer", wav});
        if (peers.morse2ascii)
            decoded[1] = DecodeMorse2ascii(wav);
        if (peers.multimon)
            decoded[2] = DecodeMultimon(wav, folder + "/clip.raw");
        std::printf("%-44s", fields[0].substr(0, 44).c_str());
        const bool ran[3] = {true, peers.morse2ascii, peers.multimon};
        for (int d = 0; d < 3; ++d) {
            const size_t errors = ScoreDistance(reference, ScoreSymbols(ScoreNormal(decoded[d])));
            totals[d].errors += errors;
            totals[d].symbols += symbols;
            if (!ran[d])
                std::printf(" %14s", "-");
            else if (symbols > 0)
                std::printf(d == 0 ? " %8.1f %%" : " %12.1f %%", 100.0 * static_cast<double>(errors) / static_cast<double>(symbols));
            else
                std::printf(d == 0 ? " %4zu chars" : " %8zu chars", errors);
        }
        std::printf("\n");
        if (g_show)
            for (int d = 0; d < 3; ++d)
                if (ran[d])
                    std::printf("  %-12s %s\n", d == 0 ? "Raviziv" : d == 1 ? "morse2ascii" : "multimon-ng", ScoreNormal(decoded[d]).c_str());
        std::fflush(stdout);
    }
    std::printf("%-44s", "overall");
    const bool ran[3] = {true, peers.morse2ascii, peers.multimon};
    for (int d = 0; d < 3; ++d) {
        if (!ran[d] || totals[d].symbols == 0)
            std::printf(" %14s", "-");
        else
            std::printf(d == 0 ? " %8.1f %%" : " %12.1f %%", 100.0 * static_cast<double>(totals[d].errors) / static_cast<double>(totals[d].symbols));
    }
    std::printf("\n\n");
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
    unsigned firstSeed = 1;
    bool compare = true;
    std::string clips = "../shared/decode-real";
    g_show = std::getenv("RAVIZIV_BENCH_SHOW") != nullptr;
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
        else if (std::strcmp(argv[i], "--first-seed") == 0 && i + 1 < argc)
            firstSeed = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        else if (std::strcmp(argv[i], "--no-compare") == 0)
            compare = false;
        else if (std::strcmp(argv[i], "--clips") == 0 && i + 1 < argc)
            clips = argv[++i];
        else if (std::strcmp(argv[i], "--show") == 0)
            g_show = true;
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
        const Peers peers = Peers::Find(compare);
        RealTable(clips, folder, only, peers);
        CerTable(folder, only, seeds, firstSeed, peers);
        NoiseTable(folder, only, peers);
        if (keep.empty())
            std::filesystem::remove_all(folder);
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
