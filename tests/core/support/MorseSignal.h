// Test signals for the audio decoder (included by relative path by the decoder's tests and the
// benchmark): text -> notation through the real alphabet -> the playback schedule -> a keyed tone
// with 5 ms edges -> impairments (noise, hand-sent jitter, fading, drift).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/NastaveniProgramu.h"
#include "core/tables/SouboryTabulek.h"
#include "core/text/Cp1250.h"
#include "core/translate/Preklad.h"
#include "core/schedule/PlaybackSchedule.h"

namespace morse_signal
{
struct Tone
{
    int64_t start;   // samples
    int64_t length;
};

struct Options
{
    int rate = 8000;
    double wpm = 20;
    double toneHz = 600;
    double snrDb = std::numeric_limits<double>::infinity(); // steady tone power over noise in 3 kHz
    double jitter = 0;          // every element and gap off by up to this share; dashes 2.5-3.5 dots
    double fadeDepthDb = 0;     // slow fading of this depth
    double fadeHz = 0.3;
    double driftHz = 0;         // the tone moves by this much from start to end
    int wordGapDots = 7;
    double leadMs = 600;        // silence (or noise) before the first and after the last element
    double farnsworthWpm = 0;   // the gaps between characters and words at this lower speed
    double weight = 0;          // a weighted keyer: every mark this many dots longer, the gap after it shorter
    double dropAtS = -1;        // a deep fade: from here (s) the tone sinks
    double dropForS = 5;        // stays down this long
    double dropDb = 30;         // by this much, and comes back (each slope a second)
    unsigned seed = 1;
    double amplitude = 0.5;
    double edgeMs = 5;          // raised-cosine rise and fall of each element
    bool phasePerElement = false;   // each element's phase off the last one's by up to a quarter turn
    bool phaseRestart = false;      // each element starts at a phase of its own, anywhere on the turn
};

inline TNastaveniProgramu Settings(const Options& o)
{
    TNastaveniProgramu n;
    n.DelkaTecky = static_cast<int32_t>(std::lround(1200.0 / o.wpm));
    n.MezeraMeziSlovy = o.wordGapDots;
    n.VyskaTonu = static_cast<int32_t>(std::lround(o.toneHz));
    return n;
}

// The alphabet of the program's data folder (Czech letters, CH) for turning text into notation.
inline const Tabulka& Alphabet()
{
    static const Tabulka table = [] {
        Tabulka t;
        NactiAbecedu(t, std::string(RAVIZIV_DATA_DIR) + "/abeceda.dat", false, TNastaveniProgramu {});
        return t;
    }();
    return table;
}

// The alphabet's codes, as a decoder is given them.
inline const std::vector<std::string>& AlphabetCodes()
{
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> out;
        for (const TRadekTabulky& row : Alphabet().Radky)
            out.push_back(row[1]);
        return out;
    }();
    return codes;
}

// UTF-8 text -> the program's notation with the default dot and dash characters.
inline std::string Notation(std::string_view utf8)
{
    return PrelozitDoPipovky(Utf8ToCp1250(std::string(utf8)), Alphabet(), nullptr, TNastaveniProgramu {})
        .value_or(std::string());
}

// The tones playback would sound for the notation, on the playback schedule.
inline std::vector<Tone> Tones(std::string_view notation, const Options& o, int64_t offset = 0)
{
    std::vector<Tone> tones;
    const auto extra = static_cast<int64_t>(std::lround(o.weight * o.rate * 1.2 / o.wpm));
    for (const ScheduledTone& t : BuildSchedule(notation, Settings(o), o.rate, o.farnsworthWpm).tones)
        tones.push_back({t.start + offset, t.length + extra});
    return tones;
}

// Hand-sent timing: every element and gap stretched or shrunk by up to `jitter`; dashes 2.5-3.5 dots.
inline std::vector<Tone> Jitter(const std::vector<Tone>& tones, const Options& o, std::mt19937& random)
{
    if (tones.empty() || o.jitter <= 0)
        return tones;
    const double dot = o.rate * 1.2 / o.wpm;
    std::uniform_real_distribution<double> stretch(1 - o.jitter, 1 + o.jitter);
    std::uniform_real_distribution<double> dash(2.5, 3.5);
    std::vector<Tone> out;
    double at = static_cast<double>(tones.front().start);
    for (size_t i = 0; i < tones.size(); ++i) {
        const bool isDash = static_cast<double>(tones[i].length) > 2 * dot;
        const double length = isDash ? dot * dash(random) : static_cast<double>(tones[i].length) * stretch(random);
        out.push_back({std::llround(at), std::llround(length)});
        if (i + 1 < tones.size()) {
            const double gap = static_cast<double>(tones[i + 1].start - tones[i].start - tones[i].length);
            at += length + gap * stretch(random);
        }
    }
    return out;
}

// The keyed tone with raised-cosine edges, faded, drifting and in white noise as asked.
inline std::vector<float> Render(const std::vector<Tone>& tones, const Options& o)
{
    const auto lead = static_cast<int64_t>(o.leadMs * o.rate / 1000);
    const int64_t end = tones.empty() ? 0 : tones.back().start + tones.back().length;
    std::vector<float> out(static_cast<size_t>(end + 2 * lead), 0.0f);
    const double edge = o.edgeMs / 1000 * o.rate;
    const double total = static_cast<double>(out.size());
    std::vector<double> key(out.size(), 0.0);
    for (const Tone& t : tones) {
        for (int64_t i = 0; i < t.length; ++i) {
            const double fromEdge = std::min<double>(static_cast<double>(i), static_cast<double>(t.length - 1 - i));
            const double shape =
                fromEdge >= edge ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * fromEdge / edge);
            key[static_cast<size_t>(lead + t.start + i)] = shape;
        }
    }
    double phase = 0;
    std::mt19937 phases(o.seed * 31u + 5u);
    std::uniform_real_distribution<double> phaseStep(-std::numbers::pi / 2, std::numbers::pi / 2);
    std::uniform_real_distribution<double> restart(0, 2 * std::numbers::pi);
    for (size_t i = 0; i < out.size(); ++i) {
        const double seconds = static_cast<double>(i) / o.rate;
        const double hz = o.toneHz + o.driftHz * static_cast<double>(i) / total;
        phase += 2 * std::numbers::pi * hz / o.rate;
        const bool starts = key[i] > 0 && (i == 0 || key[i - 1] == 0);
        if (o.phasePerElement && starts)
            phase += phaseStep(phases);
        if (o.phaseRestart && starts)
            phase = restart(phases);
        double gain = o.amplitude;
        if (o.dropAtS >= 0) {
            // Down over a second, held, up over a second.
            const double into = std::min(seconds - o.dropAtS, o.dropAtS + o.dropForS + 1 - seconds);
            gain *= std::pow(10.0, -o.dropDb * std::clamp(into, 0.0, 1.0) / 20);
        }
        if (o.fadeDepthDb > 0) {
            const double db = -o.fadeDepthDb / 2 * (1 - std::cos(2 * std::numbers::pi * o.fadeHz * seconds));
            gain *= std::pow(10.0, db / 20);
        }
        out[i] = static_cast<float>(gain * key[i] * std::sin(phase));
    }
    if (std::isfinite(o.snrDb)) {
        // Tone power A^2/2 over the noise power inside 3 kHz of the band up to rate/2.
        const double tonePower = o.amplitude * o.amplitude / 2;
        const double noiseIn3k = tonePower / std::pow(10.0, o.snrDb / 10);
        const double sigma = std::sqrt(noiseIn3k * (o.rate / 2.0) / 3000.0);
        std::mt19937 random(o.seed * 7919u + 17u);
        std::normal_distribution<double> noise(0.0, sigma);
        for (float& s : out)
            s += static_cast<float>(noise(random));
    }
    return out;
}

// Notation to samples in one call.
inline std::vector<float> Signal(std::string_view notation, const Options& o)
{
    std::mt19937 random(o.seed);
    return Render(Jitter(Tones(notation, o), o, random), o);
}

// Two halves at two speeds, as when the sender speeds up in mid-text (after a word gap at the first).
inline std::vector<float> SpeedChange(std::string_view first, std::string_view second, const Options& o,
                                      double secondWpm)
{
    Options fast = o;
    fast.wpm = secondWpm;
    std::vector<Tone> tones = Tones(first, o);
    const int64_t end = tones.empty() ? 0 : tones.back().start + tones.back().length;
    const auto gap = static_cast<int64_t>(o.wordGapDots * o.rate * 1.2 / o.wpm);
    for (const Tone& t : Tones(second, fast, end + gap))
        tones.push_back(t);
    return Render(tones, o);
}

// Band noise: white noise through a receiver's passband (300-2700 Hz unless given), with static
// crashes (short loud bursts, decaying within tens of ms) about `crashesPerSecond` times a second,
// added to `samples` at `noiseRms`.
inline void AddBandNoise(std::vector<float>& samples, int rate, double noiseRms, double crashesPerSecond, unsigned seed,
                         double lowHz = 300, double highHz = 2700)
{
    std::mt19937 random(seed * 104729u + 3u);
    std::normal_distribution<double> white(0.0, 1.0);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    // Two one-pole high-passes and two low-passes.
    const double high = std::exp(-2 * std::numbers::pi * lowHz / rate);
    const double low = std::exp(-2 * std::numbers::pi * highHz / rate);
    double h1 = 0, h2 = 0, x1 = 0, x2 = 0, l1 = 0, l2 = 0;
    std::vector<double> band(samples.size());
    double power = 0;
    double crash = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (uniform(random) < crashesPerSecond / rate)
            crash = 8 + 24 * uniform(random);
        crash *= std::exp(-1.0 / (0.02 * rate));
        const double x = white(random) * (1 + crash);
        h1 = high * (h1 + x - x1);
        x1 = x;
        h2 = high * (h2 + h1 - x2);
        x2 = h1;
        l1 += (1 - low) * (h2 - l1);
        l2 += (1 - low) * (l1 - l2);
        band[i] = l2;
        power += crash > 0.01 ? 0 : l2 * l2;
    }
    const double scale = noiseRms / std::sqrt(std::max(power / static_cast<double>(samples.size()), 1e-30));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] += static_cast<float>(band[i] * scale);
}

// Character error rate: edit distance over the reference length.
inline double Cer(std::string_view reference, std::string_view decoded)
{
    std::vector<size_t> row(decoded.size() + 1);
    for (size_t j = 0; j <= decoded.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= reference.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= decoded.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (reference[i - 1] == decoded[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return reference.empty() ? (decoded.empty() ? 0.0 : 1.0)
                             : static_cast<double>(row[decoded.size()]) / static_cast<double>(reference.size());
}
} // namespace morse_signal
