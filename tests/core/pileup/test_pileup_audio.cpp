#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "PileupFixture.h"
#include "core/decode/MorseDecoder.h"
#include "core/band/BandConditions.h"
#include "core/pileup/PileupBandModel.h"
#include "core/pileup/PileupMixer.h"
#include "core/pileup/PileupSimulator.h"
#include "core/text/Cp1250.h"
#include "core/tone/TToneGen.h"
#include "core/translate/Preklad.h"

namespace pf = pileup_fixture;

namespace
{
constexpr int kRate = 48000;

// White noise, with a station's amplitude set by its SNR over the noise in 3 kHz.
class WhiteNoiseBand : public PileupBand
{
public:
    explicit WhiteNoiseBand(double sigma) : m_sigma(sigma) {}
    double Sigma() const { return m_sigma; }
    double Amplitude(double snrDb) const override
    {
        const double noiseIn3k = m_sigma * m_sigma * 3000.0 / (kRate / 2.0);
        return std::sqrt(2 * noiseIn3k * std::pow(10.0, snrDb / 10));
    }
    void Fade(int, float*, size_t, int64_t) override {}
    void Finish(float* mix, size_t n, int64_t) override
    {
        std::normal_distribution<double> noise(0, m_sigma);
        for (size_t i = 0; i < n; ++i) {
            mix[i] += static_cast<float>(noise(m_random));
        }
    }

private:
    double m_sigma;
    std::mt19937 m_random { 7 };
};

// The listener's narrow filter on one station's pitch: four band-pass biquads in a row.
std::vector<float> BandPass(const std::vector<float>& in, double hz, double q, int stages)
{
    const double w = 2 * std::numbers::pi * hz / kRate;
    const double alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    const double b0 = alpha / a0;
    const double a1 = -2 * std::cos(w) / a0;
    const double a2 = (1 - alpha) / a0;
    std::vector<float> out = in;
    for (int pass = 0; pass < stages; ++pass) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (float& s : out) {
            const double x = s;
            const double y = b0 * x - b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            s = static_cast<float>(y);
        }
    }
    return out;
}

// What a listener tuned to the pitch hears: the filter picks the station out of the pileup, and the
// headphones' own hiss (white, at the band's level) follows it. The decoder sets its threshold from
// a white noise floor: filtered noise alone, with nothing around the pass band, it reads as keying.
std::vector<float> Listen(const std::vector<float>& mix, double hz, double sigma)
{
    std::vector<float> out = BandPass(mix, hz, 5, 4);
    std::mt19937 random(11);
    std::normal_distribution<double> hiss(0, sigma);
    for (float& s : out) {
        s += static_cast<float>(hiss(random));
    }
    return out;
}

std::string Decode(const std::vector<float>& samples)
{
    const TNastaveniProgramu n;
    MorseDecoder decoder(kRate, n.StandardniTecka, n.StandardniCarka);
    std::vector<std::string> codes;
    for (const TRadekTabulky& row : pf::Alphabet().Radky) {
        codes.push_back(row[1]);
    }
    decoder.setCodes(codes);
    for (size_t at = 0; at < samples.size(); at += 4096) {
        decoder.process(samples.data() + at, std::min<size_t>(4096, samples.size() - at));
    }
    decoder.finish();
    TNastaveniProgramu upper;
    upper.VelikostPismen = 0;
    return Cp1250ToUtf8(PrelozitZPipovky(decoder.takeNotation(), pf::Alphabet(), Tabulka {}, upper).value_or(""));
}
} // namespace

// A pileup answering a CQ and calling again, mixed at +10 dB each: every call is there, at its
// station's pitch.
TEST(PileupMixer, EachCallDecodesAtItsPitch)
{
    ListCallSource none({});
    PileupSetup setup;
    setup.maxCallers = 8;
    setup.minRepeatMs = 1200;
    setup.maxRepeatMs = 2500;
    PileupSimulator sim(setup, none, pf::Timer());
    const std::vector<SimStation> stations = {
        pf::Station("K1ABC", "1", {}, -300, 24, 10), pf::Station("DL2XYZ", "2", {}, -100, 28, 10),
        pf::Station("OK2AB", "3", {}, 100, 22, 10),  pf::Station("JA1ZZ", "4", {}, 300, 30, 10),
    };
    for (SimStation s : stations) {
        s.patience = 4;
        sim.AddStation(s);
    }
    sim.Send("CQ TEST OK1RAV", 0);
    double end = 0;
    for (double now = 0; now < 20000; now += 50) {
        sim.Advance(now);
    }
    for (const Transmission& t : sim.OnAir()) {
        end = std::max(end, t.endMs);
    }

    TToneGen generator;
    generator.SetEdge(5);
    ReceiverTuning tuning;
    tuning.centreHz = 700;
    tuning.sidetoneLevel = 0;
    PileupMixer mixer(pf::Keying(), generator, kRate);
    mixer.SetTuning(tuning);
    WhiteNoiseBand band(0.05);
    mixer.SetBand(&band);
    std::vector<float> mix(static_cast<size_t>(mixer.SampleOf(end + 1000)));
    // In blocks, as the page renders it.
    for (size_t at = 0; at < mix.size(); at += 4800) {
        mixer.Render(sim.OnAir(), static_cast<int64_t>(at), mix.data() + at, std::min<size_t>(4800, mix.size() - at));
    }
    for (const SimStation& s : stations) {
        SCOPED_TRACE(s.call);
        const int pitch = tuning.centreHz + s.pitchOffsetHz;
        const std::string heard = Decode(Listen(mix, pitch, band.Sigma()));
        EXPECT_NE(heard.find(s.call), std::string::npos) << heard;
    }
    // The RIT moves every station by its offset.
    tuning.ritHz = 50;
    mixer.SetTuning(tuning);
    EXPECT_EQ(mixer.PitchOf(sim.OnAir()[1]), 700 + sim.OnAir()[1].pitchOffsetHz + 50);
    EXPECT_EQ(mixer.PitchOf(sim.OnAir()[0]), tuning.myPitchHz);
}

// The band's levels: a caller of the mean strength has the conditions' SNR in the receiver's
// bandwidth; QSB moves each caller's level on its own.
TEST(PileupBandModel, CallerLevelsAndFading)
{
    TToneGen generator;
    generator.SetEdge(5);
    ReceiverTuning tuning;
    tuning.sidetoneLevel = 0;
    const auto power = [](const std::vector<float>& s, size_t from, size_t to) {
        double sum = 0;
        for (size_t i = from; i < to; ++i) {
            sum += static_cast<double>(s[i]) * s[i];
        }
        return sum / static_cast<double>(to - from);
    };
    // A long dash at the centre: "T" at 5 WPM sounds 720 ms from 500 ms on.
    Transmission dash;
    dash.id = 1;
    dash.station = 0;
    dash.text = "T";
    dash.wpm = 5;
    dash.startMs = 500;
    dash.endMs = 500 + pf::Keying().DurationMs("T", 5);
    for (const double snr : { 0.0, 10.0, 20.0 }) {
        SCOPED_TRACE(snr);
        BandConditions c;
        c.enabled = true;
        c.snrDb = snr;
        dash.strengthDb = PileupBandModel::kMeanStrengthDb;
        std::vector<float> noise(kRate * 2);
        std::vector<float> both(kRate * 2);
        {
            PileupBandModel band(c, kRate, tuning.centreHz, 9);
            PileupMixer mixer(pf::Keying(), generator, kRate);
            mixer.SetTuning(tuning);
            mixer.SetBand(&band);
            mixer.Render({}, 0, noise.data(), noise.size());
        }
        {
            PileupBandModel band(c, kRate, tuning.centreHz, 9);   // the same noise
            PileupMixer mixer(pf::Keying(), generator, kRate);
            mixer.SetTuning(tuning);
            mixer.SetBand(&band);
            mixer.Render({ dash }, 0, both.data(), both.size());
        }
        const size_t from = kRate * 700 / 1000;
        const size_t to = kRate * 1100 / 1000;
        const double noisePower = power(noise, kRate / 2, noise.size());
        const double signalPower = power(both, from, to) - power(noise, from, to);
        // The tone generator's full scale sine is a little below 1.
        EXPECT_NEAR(10 * std::log10(signalPower / noisePower), snr, 1.5);
        // 6 dB stronger is 6 dB more.
        EXPECT_NEAR(20 * std::log10(PileupBandModel(c, kRate, 600, 1).Amplitude(24)
                                    / PileupBandModel(c, kRate, 600, 1).Amplitude(18)),
                    6, 1e-9);
    }
    // QSB: a steady caller's level swings, one second to the next.
    BandConditions fading;
    fading.enabled = true;
    fading.snrDb = 60;
    fading.qsbDepthDb = 20;
    fading.qsbRate = 1;
    PileupBandModel band(fading, kRate, 600, 3);
    std::vector<float> carrier(kRate * 10, 0.5f);
    band.Fade(0, carrier.data(), carrier.size(), 0);
    double lowest = 1e9;
    double highest = 0;
    for (size_t second = 0; second < 10; ++second) {
        const double p = power(carrier, second * kRate, (second + 1) * kRate);
        lowest = std::min(lowest, p);
        highest = std::max(highest, p);
    }
    EXPECT_GT(10 * std::log10(highest / lowest), 6);
    // Another caller fades on a path of its own.
    std::vector<float> other(kRate, 0.5f);
    band.Fade(1, other.data(), other.size(), 0);
    EXPECT_NE(other[kRate / 2], carrier[kRate / 2]);
}

TEST(PileupMixer, RunnerCutShortFallsSilent)
{
    TToneGen generator;
    generator.SetEdge(5);
    PileupMixer mixer(pf::Keying(), generator, kRate);
    Transmission own;
    own.id = 1;
    own.text = "TTTT";   // dashes of 240 ms at 5 WPM
    own.wpm = 5;
    own.endMs = pf::Keying().DurationMs(own.text, own.wpm);
    std::vector<float> whole(static_cast<size_t>(mixer.SampleOf(own.endMs)));
    mixer.Render({ own }, 0, whole.data(), whole.size());
    own.id = 2;
    own.endMs = 100;   // cut inside the first dash
    std::vector<float> cut(whole.size());
    mixer.Render({ own }, 0, cut.data(), cut.size());
    const size_t at = static_cast<size_t>(mixer.SampleOf(100));
    const auto peak = [](const std::vector<float>& s, size_t from, size_t to) {
        float p = 0;
        for (size_t i = from; i < to; ++i) {
            p = std::max(p, std::abs(s[i]));
        }
        return p;
    };
    EXPECT_GT(peak(cut, 0, at - kRate / 200), 0.1f);   // sounding until the 5 ms fall
    EXPECT_EQ(peak(cut, at, cut.size()), 0.0f);        // silent after the cut
    EXPECT_GT(*std::max_element(whole.begin() + static_cast<long>(at), whole.end()), 0.1f);
}

TEST(PileupMixer, WavImageHoldsTheSamples)
{
    const std::vector<int16_t> samples = { 0, 1000, -1000, 32767 };
    const std::vector<uint8_t> image = WavImage(samples, 48000);
    ASSERT_EQ(image.size(), 44u + 8u);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(image.begin() + 8, image.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(image[24] | image[25] << 8 | image[26] << 16, 48000);
    EXPECT_EQ(static_cast<int16_t>(image[46] | image[47] << 8), 1000);
    std::vector<int16_t> pcm(3);
    const float in[] = { 0.5f, -2.0f, 2.0f };
    FloatToPcm16(in, pcm.data(), 3);
    EXPECT_EQ(pcm, (std::vector<int16_t> { 16384, -32767, 32767 }));
}
