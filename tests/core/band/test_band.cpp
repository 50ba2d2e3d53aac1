#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "../support/MorseSignal.h"
#include "core/band/BandPlayback.h"
#include "core/band/BandReceiver.h"
#include "core/band/Fading.h"
#include "core/band/QrmStation.h"
#include "core/decode/MorseDecoder.h"
#include "core/tone/TToneGen.h"

namespace ms = morse_signal;

namespace
{
std::vector<float> Render(BandReceiver& receiver, int64_t samples)
{
    std::vector<float> out(static_cast<size_t>(samples));
    // Blocks of odd sizes: the stages keep their state between blocks.
    for (size_t at = 0; at < out.size();) {
        const size_t part = std::min<size_t>(1000 + at % 77, out.size() - at);
        receiver.Render(out.data() + at, part);
        at += part;
    }
    return out;
}

double MeanPower(const std::vector<float>& x, int64_t from, int64_t to)
{
    double sum = 0;
    for (int64_t i = from; i < to; ++i)
        sum += static_cast<double>(x[static_cast<size_t>(i)]) * x[static_cast<size_t>(i)];
    return sum / static_cast<double>(to - from);
}

double Db(double ratio) { return 10 * std::log10(ratio); }

// Power of a frequency over a stretch (Goertzel), per sample.
double PowerAt(const std::vector<float>& x, int rate, double hz)
{
    const double w = 2 * std::numbers::pi * hz / rate;
    const double k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float v : x) {
        const double s = v + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
    return 2 * power / (static_cast<double>(x.size()) * static_cast<double>(x.size()));
}

std::string Upper(const std::string& notation)
{
    TNastaveniProgramu upper;
    upper.VelikostPismen = 0;
    return Cp1250ToUtf8(PrelozitZPipovky(notation, ms::Alphabet(), Tabulka {}, upper).value_or(""));
}

size_t EditDistance(const std::string& a, const std::string& b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}
} // namespace

// The signal's power while the key is down over the noise power, measured in the output alone:
// (power with the key down - power with it up) / power with it up.
struct SnrCase
{
    int bandwidth;
    double snrDb;
};

class BandSnr : public ::testing::TestWithParam<SnrCase>
{
};

TEST_P(BandSnr, MeasuredSnrHoldsAcrossBandwidths)
{
    const SnrCase c = GetParam();
    constexpr int kRate = 48000;
    BandConditions conditions;
    conditions.enabled = true;
    conditions.snrDb = c.snrDb;
    conditions.bandwidthHz = c.bandwidth;
    BandReceiver receiver(conditions, kRate, 600, 11);
    // One second down, one second up, for 40 seconds.
    for (int s = 0; s < 40; s += 2)
        receiver.Key(int64_t {s} * kRate, kRate, 600);
    const std::vector<float> out = Render(receiver, int64_t {40} * kRate);
    double down = 0, up = 0;
    // Away from the edges and the filter's ringing.
    const int64_t margin = kRate / 20;
    for (int s = 0; s < 40; s += 2) {
        down += MeanPower(out, int64_t {s} * kRate + margin, int64_t {s + 1} * kRate - margin);
        up += MeanPower(out, int64_t {s + 1} * kRate + margin, int64_t {s + 2} * kRate - margin);
    }
    EXPECT_NEAR(Db((down - up) / up), c.snrDb, 0.5) << c.bandwidth << " Hz";
    // The carrier leaves the filter at the stated amplitude, and the noise at the stated level.
    EXPECT_NEAR(Db(up / 20 / (receiver.NoiseRms() * receiver.NoiseRms())), 0, 0.3);
}

INSTANTIATE_TEST_SUITE_P(Bandwidths, BandSnr,
                         ::testing::Values(SnrCase {250, 0}, SnrCase {250, 10}, SnrCase {500, 3}, SnrCase {500, 20},
                                           SnrCase {1000, -5}, SnrCase {2400, 6}, SnrCase {3000, 0},
                                           SnrCase {3000, 15}));

// Fading measured from the envelope of a steady carrier: the spread between its 90th and 10th
// percentile in dB, and the falls through its median per second.
struct FadingCase
{
    bool flutter;
    double depthDb;
    double rate;
};

class BandFading : public ::testing::TestWithParam<FadingCase>
{
};

TEST_P(BandFading, DepthAndRateMatchTheSettings)
{
    const FadingCase c = GetParam();
    constexpr int kRate = 8000;
    BandConditions conditions;
    conditions.enabled = true;
    conditions.snrDb = 60;
    conditions.bandwidthHz = 500;
    (c.flutter ? conditions.flutterDepthDb : conditions.qsbDepthDb) = c.depthDb;
    (c.flutter ? conditions.flutterRate : conditions.qsbRate) = c.rate;
    const int64_t seconds = std::max<int64_t>(30, std::lround(200 / c.rate));
    BandReceiver receiver(conditions, kRate, 500, 5);
    receiver.Key(0, seconds * kRate, 500);
    const std::vector<float> out = Render(receiver, seconds * kRate);

    // The envelope: the carrier's amplitude (I and Q) over windows much shorter than a fade.
    // Whole periods of the 500 Hz tone (16 samples each).
    const int64_t window = std::max<int64_t>(1, std::lround(kRate / c.rate / 40 / 16)) * 16;
    std::vector<double> envelope;
    for (int64_t at = kRate; at + window <= seconds * kRate; at += window) {
        double i = 0, q = 0;
        for (int64_t s = at; s < at + window; ++s) {
            const double phase = 2 * std::numbers::pi * 500 * static_cast<double>(s) / kRate;
            i += out[static_cast<size_t>(s)] * std::cos(phase);
            q += out[static_cast<size_t>(s)] * std::sin(phase);
        }
        envelope.push_back(10 * std::log10(i * i + q * q + 1e-20));
    }
    std::vector<double> sorted = envelope;
    std::sort(sorted.begin(), sorted.end());
    const double p10 = sorted[sorted.size() / 10];
    const double p90 = sorted[sorted.size() * 9 / 10];
    const double median = sorted[sorted.size() / 2];
    EXPECT_NEAR(p90 - p10, c.depthDb, 0.12 * c.depthDb + 0.5);

    int fades = 0;
    bool above = envelope.front() > median;
    for (double e : envelope) {
        // A little hysteresis, so a wobble on the median is not two fades.
        if (above && e < median - 0.05 * c.depthDb) {
            ++fades;
            above = false;
        } else if (!above && e > median + 0.05 * c.depthDb) {
            above = true;
        }
    }
    const double measured = fades / static_cast<double>(seconds - 1);
    EXPECT_NEAR(measured, c.rate, 0.2 * c.rate);
}

INSTANTIATE_TEST_SUITE_P(QsbAndFlutter, BandFading,
                         ::testing::Values(FadingCase {false, 10, 0.1}, FadingCase {false, 20, 0.5},
                                           FadingCase {false, 6, 1.0}, FadingCase {true, 12, 12},
                                           FadingCase {true, 20, 30}));

TEST(Fading, OffIsUnityGain)
{
    Fading off(48000, 0, 0.3, 1);
    std::vector<float> gain(1000, 0.0f);
    off.Gains(gain.data(), gain.size());
    EXPECT_FALSE(off.Active());
    EXPECT_TRUE(std::all_of(gain.begin(), gain.end(), [](float g) { return g == 1.0f; }));
}

TEST(BandReceiver, TheSameSeedGivesTheSameAudio)
{
    const BandConditions contest = PresetConditions(BandPreset::Contest);
    ms::Options o;
    o.rate = 48000;
    const PlaybackSchedule schedule = BuildSchedule(ms::Notation("CQ TEST OK1RAV"), ms::Settings(o), o.rate);
    const auto render = [&](uint64_t seed, size_t block) {
        BandRenderer renderer(schedule, contest, 600, seed, 2);
        std::vector<int16_t> out(static_cast<size_t>(renderer.TotalFrames()) * 2);
        size_t at = 0;
        while (size_t got = renderer.Render(out.data() + at * 2, std::min(block, out.size() / 2 - at)))
            at += got;
        EXPECT_EQ(at * 2, out.size());
        return out;
    };
    const std::vector<int16_t> first = render(42, 4096);
    EXPECT_EQ(first, render(42, 333));
    EXPECT_NE(first, render(43, 4096));
    // Something sounds in both channels.
    EXPECT_GT(*std::max_element(first.begin(), first.end()), 1000);
}

TEST(BandReceiver, QrmStaysInsideThePassBand)
{
    constexpr int kRate = 16000;
    for (int bandwidth : {250, 500, 1200, 3000}) {
        for (uint64_t seed = 1; seed <= 6; ++seed) {
            BandConditions c;
            c.enabled = true;
            c.snrDb = 60;
            c.bandwidthHz = bandwidth;
            c.qrmStations = 3;
            BandReceiver receiver(c, kRate, 600, seed);
            const std::vector<double> pitches = receiver.QrmPitches();
            ASSERT_EQ(pitches.size(), 3u);
            for (double p : pitches) {
                EXPECT_GE(p, receiver.Filter().Low()) << bandwidth;
                EXPECT_LE(p, receiver.Filter().High()) << bandwidth;
                EXPECT_LE(std::abs(p - 600), 600);
            }
            if (seed > 1)
                continue;
            // What sounds is the stations at those pitches: most of the power lies within 20 Hz of them.
            const std::vector<float> out = Render(receiver, int64_t {20} * kRate);
            double near = 0, total = 0;
            for (double hz = 100; hz < 4000; hz += 5) {
                const double power = PowerAt(out, kRate, hz);
                total += power;
                if (std::any_of(pitches.begin(), pitches.end(), [hz](double p) { return std::abs(p - hz) <= 20; }))
                    near += power;
            }
            EXPECT_GT(near / total, 0.8) << bandwidth;
        }
    }
}

TEST(BandReceiver, ContestTrafficIsMorseOfItsOwn)
{
    CallGenerator calls(BuiltInPrefixes(), 3);
    for (int i = 0; i < 50; ++i) {
        const std::string message = QrmStation::Message(calls, "OK1RAV");
        ASSERT_FALSE(message.empty());
        // Its notation is what the program's own translator makes of the text.
        const TNastaveniProgramu n;
        EXPECT_EQ(PlainToNotation(message, n.StandardniTecka, n.StandardniCarka), ms::Notation(message)) << message;
    }
}

// A plausible band: a signal 10 dB over the noise in contest conditions (fading, three other
// stations, static crashes) still decodes with the program's own decoder.
TEST(BandReceiver, ASignalTenDbOverTheNoiseInAContestDecodes)
{
    const std::string text = "CQ TEST DE OK1RAV OK1RAV PSE K";
    ms::Options o;
    o.rate = 8000;
    o.wpm = 20;
    const PlaybackSchedule schedule = BuildSchedule(ms::Notation(text), ms::Settings(o), o.rate);
    BandConditions contest = PresetConditions(BandPreset::Contest);
    ASSERT_EQ(contest.snrDb, 10);
    size_t errors = 0;
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        BandReceiver receiver(contest, o.rate, 600, seed);
        const int64_t lead = o.rate / 2;
        receiver.Key(schedule, lead);
        const std::vector<float> out = Render(receiver, schedule.totalLength + 2 * lead);
        MorseDecoder decoder(o.rate, ms::Settings(o).StandardniTecka, ms::Settings(o).StandardniCarka);
        decoder.setCodes(ms::AlphabetCodes());
        decoder.process(out.data(), out.size());
        decoder.finish();
        const std::string decoded = Upper(decoder.takeNotation());
        errors += EditDistance(decoded, text);
        EXPECT_NE(decoded.find("OK1RAV"), std::string::npos) << "seed " << seed << ": " << decoded;
    }
    // At most about one character in twenty wrong over the four runs.
    RecordProperty("edit_distance_over_four_runs", static_cast<int>(errors));
    EXPECT_LE(errors, text.size() * 4 / 20);
}

namespace
{
// Keeps the samples of every image played, by its stream sample.
class StretchOutput : public SoundOutput
{
public:
    struct Stretch
    {
        int64_t start;
        std::vector<int16_t> samples;
        uint32_t rate;
    };
    explicit StretchOutput(std::vector<Stretch>& log) : m_log(log) {}
    void Play(const uint8_t* image, size_t size, uint64_t, bool, bool, int64_t start) override
    {
        Stretch s {start, {}, static_cast<uint32_t>(image[24] | image[25] << 8 | image[26] << 16)};
        for (size_t i = 44; i + 1 < size; i += 2)
            s.samples.push_back(static_cast<int16_t>(image[i] | image[i + 1] << 8));
        m_log.push_back(std::move(s));
    }
    void Stop() override {}
    void DropScheduled() override {}
    int64_t Position() const override { return 0; }
    bool ReadVolume(uint32_t&, bool&) override { return false; }
    void SetVolume(uint32_t) override {}

private:
    std::vector<Stretch>& m_log;
};
} // namespace

// Live playback keys element by element and plays stretch after stretch: the stretches join without
// a gap and sound exactly as the whole schedule rendered at once.
TEST(BandPlayback, StretchesJoinIntoTheWholeRendering)
{
    std::vector<StretchOutput::Stretch> log;
    TToneGen::SetOutputFactory([&log] { return std::make_unique<StretchOutput>(log); });
    {
        TToneGen generator;
        ms::Options o;
        o.rate = SoundOutput::kStreamRate;
        const PlaybackSchedule schedule = BuildSchedule(ms::Notation("TEST"), ms::Settings(o), o.rate);
        const BandConditions contest = PresetConditions(BandPreset::Contest);
        const int64_t origin = 123456;
        BandPlayback playback(contest, 600, 9, origin);
        for (size_t i = 0; i < schedule.tones.size(); ++i) {
            const ScheduledTone& t = schedule.tones[i];
            playback.Key(origin + t.start, t.length, t.frequency);
            playback.PlayUntil(generator, origin + (i + 1 < schedule.tones.size() ? schedule.tones[i + 1].start
                                                                                   : schedule.totalLength));
        }
        playback.PlayUntil(generator, origin);   // nothing new: no stretch
        ASSERT_EQ(log.size(), schedule.tones.size());
        std::vector<int16_t> joined;
        int64_t next = origin;
        for (const StretchOutput::Stretch& s : log) {
            EXPECT_EQ(s.start, next);
            EXPECT_EQ(s.rate, static_cast<uint32_t>(SoundOutput::kStreamRate));
            next += static_cast<int64_t>(s.samples.size());
            joined.insert(joined.end(), s.samples.begin(), s.samples.end());
        }
        BandRenderer whole(schedule, contest, 600, 9, 1);
        std::vector<int16_t> expected(static_cast<size_t>(whole.TotalFrames()));
        whole.Render(expected.data(), expected.size());
        EXPECT_EQ(joined, expected);
    }
    TToneGen::SetOutputFactory(nullptr);
}
