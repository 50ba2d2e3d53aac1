#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "../support/MorseSignal.h"
#include "core/band/BandConditions.h"
#include "core/decode/ChannelFilterBank.h"
#include "core/decode/Skimmer.h"
#include "core/pileup/PileupBandModel.h"

namespace ms = morse_signal;

namespace
{
constexpr int kRate = 16000;

struct Station
{
    std::string text;
    double hz = 600;
    double wpm = 20;
    double startSeconds = 0;
    double driftHz = 0;
    double fadeDb = 0;     // QSB of this depth
};

// The stations keyed at once, each with the same amplitude; `fade` (station, samples, first sample)
// may scale each one's samples before they are mixed.
using Fade = std::function<void(size_t, std::vector<float>&, size_t)>;
std::vector<float> Keyed(const std::vector<Station>& stations, double amplitude, double seconds, const Fade& fade = {})
{
    std::vector<float> mix(static_cast<size_t>(seconds * kRate), 0.0f);
    for (size_t n = 0; n < stations.size(); ++n) {
        const Station& s = stations[n];
        ms::Options o;
        o.rate = kRate;
        o.wpm = s.wpm;
        o.toneHz = s.hz;
        o.amplitude = amplitude;
        o.leadMs = 300;
        o.driftHz = s.driftHz;
        o.fadeDepthDb = s.fadeDb;
        o.fadeHz = 0.15 + 0.01 * s.hz / 100;
        const auto start = static_cast<size_t>(s.startSeconds * kRate);
        auto samples = ms::Render(ms::Tones(ms::Notation(s.text), o), o);
        if (fade)
            fade(n, samples, start);
        if (mix.size() < start + samples.size())
            mix.resize(start + samples.size(), 0.0f);
        for (size_t i = 0; i < samples.size(); ++i)
            mix[start + i] += samples[i];
    }
    return mix;
}

// The stations in white noise: `snrDb` is each station's power over the noise power in 3 kHz.
std::vector<float> Band(const std::vector<Station>& stations, double snrDb, unsigned seed, double seconds = 0)
{
    const double amplitude = 0.1;
    std::vector<float> mix = Keyed(stations, amplitude, seconds);
    const double noiseIn3k = amplitude * amplitude / 2 / std::pow(10.0, snrDb / 10);
    std::normal_distribution<double> noise(0.0, std::sqrt(noiseIn3k * (kRate / 2.0) / 3000.0));
    std::mt19937 random(seed);
    for (float& s : mix)
        s += static_cast<float>(noise(random));
    return mix;
}

// The stations through the band model over 3 kHz: each fades on its own path, and the band adds its
// noise (the conditions' SNR is each station's over the noise in 3 kHz) and static crashes.
std::vector<float> ModelBand(const std::vector<Station>& stations, BandConditions conditions, unsigned seed,
                             double seconds = 0)
{
    conditions.enabled = true;
    conditions.bandwidthHz = 3000;
    PileupBandModel band(conditions, kRate, 1550, seed);
    std::vector<float> mix = Keyed(stations, 1, seconds, [&](size_t n, std::vector<float>& samples, size_t start) {
        band.Fade(static_cast<int>(n), samples.data(), samples.size(), static_cast<int64_t>(start));
    });
    band.Finish(mix.data(), mix.size(), 0);
    return mix;
}

// Moderate QSB and static crashes, each station 5 dB over the noise in 3 kHz. Deeper QSB (6 dB and
// more of the model's fading) costs the skimmer more than one of the ten.
BandConditions FadingAndStatic()
{
    BandConditions c;
    c.snrDb = 5;
    c.qsbDepthDb = 4;
    c.qsbRate = 0.2;
    c.qrnRate = 1;
    c.qrnLevelDb = 0;
    return c;
}

std::vector<SkimmedSignal> Skim(const std::vector<float>& samples, size_t block = 1600,
                                const Skimmer::Settings& settings = {})
{
    const TNastaveniProgramu defaults;
    std::vector<std::pair<std::string, std::string>> alphabet;
    for (const TRadekTabulky& row : ms::Alphabet().Radky)
        alphabet.emplace_back(row[1], row[0]);
    Skimmer skimmer(kRate, defaults.StandardniTecka, defaults.StandardniCarka, alphabet, settings);
    for (size_t at = 0; at < samples.size(); at += block)
        skimmer.process(samples.data() + at, std::min(block, samples.size() - at));
    skimmer.finish();
    return skimmer.heardSignals();
}

// The signal found nearest the pitch, within 15 Hz; null when none.
const SkimmedSignal* Near(const std::vector<SkimmedSignal>& signals, double hz)
{
    const SkimmedSignal* best = nullptr;
    for (const SkimmedSignal& s : signals)
        if (std::abs(s.pitchHz - hz) < 15 && (best == nullptr || std::abs(s.pitchHz - hz) < std::abs(best->pitchHz - hz)))
            best = &s;
    return best;
}

std::string Trimmed(std::string text)
{
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string RandomCall(std::mt19937& random)
{
    static const std::vector<std::string> prefixes = {"OK", "OL", "DL", "G", "F", "SP", "HA", "OM", "W", "K", "JA", "VK"};
    std::string call = prefixes[random() % prefixes.size()] + std::to_string(random() % 10);
    for (unsigned i = 0, n = 1 + random() % 3; i < n; ++i)
        call += static_cast<char>('A' + random() % 26);
    return call;
}
} // namespace

TEST(ChannelFilterBank, PassesItsToneSteadilyAndStopsANeighbour)
{
    // A tone off the bins' grid, 60 Hz from a channel's centre, for longer than several blocks:
    // the channel's own tone comes out whole and without a step where blocks join; the other is gone.
    std::vector<float> samples(static_cast<size_t>(5 * kRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 1003.3 * static_cast<double>(i) / kRate));
    ChannelFilterBank bank(kRate, 0);
    const int own = bank.open(1000);
    const int other = bank.open(1063.3);
    bank.process(samples.data(), samples.size());
    const auto out = bank.take(own);
    const auto neighbour = bank.take(other);
    ASSERT_GT(out.size(), static_cast<size_t>(3 * bank.outputRate()));
    // The amplitude of the tone where it lies in a channel's output, summed in phase past the first
    // second: a step in phase where blocks join would lower it.
    const auto amplitude = [&](const std::vector<float>& channel, int id) {
        const double hz = bank.outputToneHz() + 1003.3 - bank.centreHz(id);
        std::complex<double> sum = 0;
        const auto from = static_cast<size_t>(bank.outputRate());
        for (size_t i = from; i < channel.size(); ++i)
            sum += static_cast<double>(channel[i]) *
                   std::polar(1.0, -2 * std::numbers::pi * hz * static_cast<double>(i) / bank.outputRate());
        return 2 * std::abs(sum) / static_cast<double>(channel.size() - from);
    };
    EXPECT_NEAR(amplitude(out, own), 0.5, 0.01);
    EXPECT_LT(amplitude(neighbour, other), 0.5 * 0.01);
}

TEST(ChannelFilterBank, KeepsTheNoiseDensity)
{
    // White noise through a channel comes out as white noise of the same density at the lower
    // rate: the decoder then hears its signal as far above the noise as it was.
    std::mt19937 random(1);
    std::normal_distribution<float> noise(0.0f, 0.1f);
    std::vector<float> samples(static_cast<size_t>(10 * kRate));
    for (float& x : samples)
        x = noise(random);
    ChannelFilterBank bank(kRate, 0);
    const int id = bank.open(1000);
    bank.process(samples.data(), samples.size());
    const auto out = bank.take(id);
    ASSERT_GT(out.size(), static_cast<size_t>(5 * bank.outputRate()));
    double power = 0;
    for (float x : out)
        power += x * x;
    power /= static_cast<double>(out.size());
    const double expected = 0.01 * bank.outputRate() / kRate;
    EXPECT_NEAR(power, expected, 0.05 * expected);
}

TEST(SignalListText, ALineEachByPitch)
{
    SkimmedSignal high;
    high.pitchHz = 1499.6;
    high.wpm = 24.4;
    high.characters = {{" ", 1}, {"T", 0.9f}, {"U", 1}};
    SkimmedSignal low;
    low.pitchHz = 650.2;
    low.wpm = 19.6;
    low.characters = {{"C", 1}, {"Q", 1}, {" ", 1}, {"K", 0.5f}};
    EXPECT_EQ(SignalListText({high, low}), "650 Hz\t20 WPM\tCQ K\r\n1500 Hz\t24 WPM\tTU\r\n");
    EXPECT_EQ(SignalListText({}), "");
}

struct TenSignalsCase
{
    const char* name;
    double fadeDb;      // QSB of the tests' own generator
    bool bandModel;     // through the band model with FadingAndStatic() instead
};

class TenSignals : public ::testing::TestWithParam<TenSignalsCase>
{
};

TEST_P(TenSignals, AtLeastNineDecoded)
{
    // Ten stations at random pitches at least 80 Hz apart, 15-35 WPM, each 5 dB over the noise in
    // 3 kHz, with QSB of the given depth (each at its own rate), or faded and crackling on the band model.
    std::mt19937 random(29);
    std::vector<Station> stations;
    while (stations.size() < 10) {
        const double hz = 300 + static_cast<double>(random() % 2500);
        if (std::any_of(stations.begin(), stations.end(), [&](const Station& s) { return std::abs(s.hz - hz) < 80; }))
            continue;
        const std::string call = RandomCall(random);
        Station s;
        s.text = "CQ CQ DE " + call + " " + call + " " + call + " PSE K " + std::to_string(random() % 1000) + " TEST";
        s.hz = hz;
        s.wpm = 15 + static_cast<double>(random() % 21);
        s.startSeconds = static_cast<double>(random() % 20) / 10;
        s.fadeDb = GetParam().fadeDb;
        stations.push_back(s);
    }
    const auto signals = Skim(GetParam().bandModel ? ModelBand(stations, FadingAndStatic(), 3) : Band(stations, 5, 3));
    int good = 0;
    std::string misread;
    for (const Station& s : stations) {
        const SkimmedSignal* found = Near(signals, s.hz);
        if (found == nullptr) {
            ADD_FAILURE() << "nothing found at " << s.hz << " Hz";
            continue;
        }
        const double cer = ms::Cer(s.text, Trimmed(found->text()));
        good += cer <= 0.02 ? 1 : 0;
        EXPECT_NEAR(found->pitchHz, s.hz, 3);
        EXPECT_NEAR(found->wpm, s.wpm, 0.15 * s.wpm) << s.hz;
        EXPECT_EQ(found->call, s.text.substr(9, s.text.find(' ', 9) - 9)) << s.hz;
        if (cer > 0.02)
            misread += std::to_string(static_cast<int>(s.hz)) + " Hz: " + found->text() + "\n";
    }
    EXPECT_GE(good, 9) << misread;
    EXPECT_EQ(signals.size(), stations.size());
    // Each character carries the decoder's own confidence, not a stand-in.
    std::vector<float> confidences;
    for (const SkimmedSignal& s : signals)
        for (const SkimmedCharacter& c : s.characters)
            if (c.text != " ")
                confidences.push_back(c.confidence);
    ASSERT_FALSE(confidences.empty());
    EXPECT_GE(*std::min_element(confidences.begin(), confidences.end()), 0.0f);
    EXPECT_LE(*std::max_element(confidences.begin(), confidences.end()), 1.0f);
    EXPECT_LT(*std::min_element(confidences.begin(), confidences.end()), 0.99f);
}

INSTANTIATE_TEST_SUITE_P(Skimmer, TenSignals,
                         ::testing::Values(TenSignalsCase {"Steady", 0, false}, TenSignalsCase {"WithQsb", 10, false},
                                           TenSignalsCase {"FadingAndStaticOnTheBandModel", 0, true}),
                         [](const ::testing::TestParamInfo<TenSignalsCase>& info) { return std::string(info.param.name); });

TEST(Skimmer, FollowsADriftingSignal)
{
    // 60 Hz of drift over the text, with a steady neighbour 120 Hz above where it ends.
    const std::string text = "CQ CQ CQ DE OK1RAV OK1RAV OK1RAV PSE K";
    const auto signals = Skim(Band({{text, 800, 20, 0, 60}, {"TEST DE DL2XYZ DL2XYZ TEST", 980, 25, 1}}, 5, 17));
    ASSERT_EQ(signals.size(), 2u);
    const SkimmedSignal* found = Near(signals, 860);
    ASSERT_NE(found, nullptr) << signals[0].pitchHz;
    EXPECT_LE(ms::Cer(text, Trimmed(found->text())), 0.02) << found->text();
}

TEST(Skimmer, DropsASignalAfterTheSetSilence)
{
    // Two clear transmissions at one pitch, 8 s apart: with 5 s of silence set they are two signals, the
    // first ended; with 12 s one.
    const std::vector<Station> stations = {{"CQ DE OK1RAV K", 1000, 22, 0}, {"QRZ DE OK1RAV K", 1000, 22, 14}};
    const auto samples = Band(stations, 15, 19);
    Skimmer::Settings quick;
    quick.silenceSeconds = 5;
    const auto two = Skim(samples, 1600, quick);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(Trimmed(two[0].text()), "CQ DE OK1RAV K");
    EXPECT_EQ(Trimmed(two[1].text()), "QRZ DE OK1RAV K");
    Skimmer::Settings patient;
    patient.silenceSeconds = 12;
    const auto one = Skim(samples, 1600, patient);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(Trimmed(one[0].text()), "CQ DE OK1RAV K QRZ DE OK1RAV K");
}

TEST(Skimmer, ReadsTwoSignalsFiftyHertzApart)
{
    const std::vector<Station> stations = {{"CQ CQ DE OK1RAV OK1RAV K", 700, 20, 0},
                                           {"TEST DL2XYZ DL2XYZ TEST", 750, 24, 0.7}};
    const auto signals = Skim(Band(stations, 10, 5));
    ASSERT_EQ(signals.size(), 2u);
    for (const Station& s : stations) {
        const SkimmedSignal* found = Near(signals, s.hz);
        ASSERT_NE(found, nullptr) << s.hz;
        EXPECT_LE(ms::Cer(s.text, Trimmed(found->text())), 0.05) << found->text();
    }
    EXPECT_EQ(Near(signals, 700)->call, "OK1RAV");
    EXPECT_EQ(Near(signals, 750)->call, "DL2XYZ");
}

TEST(Skimmer, ReportsNoCarrierAndNoNoise)
{
    struct Case
    {
        const char* name;
        double onSeconds;    // the carrier's on and off lengths; 0: no carrier
        double offSeconds;
        double crashesPerSecond;     // > 0: the band model's noise with its static crashes instead
        double crashDb;
    };
    for (const Case& c : {Case {"noise", 0, 0, 0, 0}, Case {"steady carrier", 30, 0, 0, 0},
                          Case {"slow on and off", 2.5, 2, 0, 0}, Case {"band noise and crashes", 0, 0, 1, 0},
                          Case {"band noise and frequent loud crashes", 0, 0, 3, 6}}) {
        BandConditions conditions = FadingAndStatic();
        conditions.qrnRate = c.crashesPerSecond;
        conditions.qrnLevelDb = c.crashDb;
        std::vector<float> samples = c.crashesPerSecond > 0 ? ModelBand({}, conditions, 11, 30) : Band({}, 5, 11, 30);
        for (size_t i = 0; c.onSeconds > 0 && i < samples.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            if (std::fmod(t, c.onSeconds + c.offSeconds) < c.onSeconds)
                samples[i] += static_cast<float>(0.1 * std::sin(2 * std::numbers::pi * 1234.0 * t));
        }
        EXPECT_TRUE(Skim(samples).empty()) << c.name;
    }
}

TEST(Skimmer, AHardKeyedSquareToneIsOneSignal)
{
    // A square wave keyed without shaped edges: its harmonics (folded about the rate) and the
    // clicks of each edge are keyed with it, but only the tone itself is a station; in noise, and
    // in digital silence where any rounding stands out of a floor of nothing.
    const std::string text = "CQ CQ DE OK1RAV OK1RAV K";
    for (const bool noise : {true, false}) {
        ms::Options o;
        o.rate = kRate;
        o.toneHz = 700;
        o.wpm = 22;
        o.edgeMs = 0;
        o.amplitude = 0.1;
        auto samples = ms::Render(ms::Tones(ms::Notation(text), o), o);
        for (float& x : samples)
            x = x > 0 ? 0.1f : (x < 0 ? -0.1f : 0.0f);
        if (noise) {
            const auto band = Band({}, 5, 13, static_cast<double>(samples.size()) / kRate);
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] += band[i];
        }
        const auto signals = Skim(samples);
        ASSERT_EQ(signals.size(), 1u) << (noise ? "noise: " : "silence: ") << signals.front().pitchHz << " Hz "
                                      << signals.front().text() << " found at " << signals.front().startSeconds << " s, "
                                      << signals.back().startSeconds;
        EXPECT_NEAR(signals[0].pitchHz, 700, 3);
        EXPECT_LE(ms::Cer(text, Trimmed(signals[0].text())), 0.05) << signals[0].text();
    }
}

TEST(Skimmer, FindsASignalStartingInTheMiddle)
{
    // One station sends from the start; the second begins twelve seconds in.
    const std::string late = "QRL QRL DE OK2ABC OK2ABC K";
    const auto signals = Skim(Band({{"CQ CQ CQ DE OK1RAV OK1RAV OK1RAV K", 900, 22, 0}, {late, 1500, 25, 12}}, 5, 7));
    const SkimmedSignal* found = Near(signals, 1500);
    ASSERT_NE(found, nullptr);
    const std::string text = Trimmed(found->text());
    double best = 1;
    for (size_t missed = 0; missed <= 3; ++missed)
        best = std::min(best, ms::Cer(late.substr(missed), text));
    EXPECT_LE(best, 0.05) << text;
    EXPECT_GT(found->startSeconds, 11.0);
}
