/*
 * Tests TToneGen against a FakeOutput that records every request in an OutputLog; the fixture
 * installs it through SetOutputFactory and clears it afterwards. Prepare and PrepareADSR build an
 * image: a 44-byte WAVE header, the sample data, then 32 spare bytes. The tests check that layout,
 * the waveform and partial formulas, the envelope, property clamping, when an image is rebuilt,
 * how plays reach the output, how the device volume is saved, scaled and restored, note parsing,
 * partial storage, export, and ToneSamples for files.
 */
#include "core/tone/TToneGen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace
{
// What the generator asked of its output.
struct OutputLog
{
    // One Play call as the output received it: image id, size, the loop and wait flags, and the
    // start position.
    struct Hand
    {
        uint64_t id;
        size_t size;
        bool loop;
        bool wait;
        int64_t start;
    };
    std::vector<Hand> plays;
    int stops = 0;
    int drops = 0;
    std::vector<uint32_t> volumes;
    std::vector<uint8_t> lastImage;
    // The word ReadVolume reports until a test sets its own, and the last word SetVolume wrote.
    uint32_t deviceVolume = 0x12345678;
    bool separate = true;
    // When false, ReadVolume reports that the device level could not be read.
    bool readable = true;
    // Counts constructions and destructions, so tests can see that one output serves all
    // instances.
    int created = 0;
    int destroyed = 0;
};

class FakeOutput : public SoundOutput
{
public:
    explicit FakeOutput(OutputLog& log) : m_log(log) { ++m_log.created; }
    ~FakeOutput() override { ++m_log.destroyed; }
    void Play(const uint8_t* image, size_t size, uint64_t id, bool loop, bool wait, int64_t start) override
    {
        m_log.plays.push_back({id, size, loop, wait, start});
        m_log.lastImage.assign(image, image + size);
    }
    void Stop() override { ++m_log.stops; }
    void DropScheduled() override { ++m_log.drops; }
    // A fixed position, so a test can see StreamPosition passing the output's value through
    // unchanged.
    int64_t Position() const override { return 4242; }
    bool ReadVolume(uint32_t& word, bool& separate) override
    {
        word = m_log.deviceVolume;
        separate = m_log.separate;
        return m_log.readable;
    }
    void SetVolume(uint32_t word) override
    {
        m_log.volumes.push_back(word);
        // SetVolume also updates deviceVolume, so later checks and reads see the most recent word.
        m_log.deviceVolume = word;
    }

private:
    OutputLog& m_log;
};

class ToneGenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The factory captures this fixture, so every output created during the test writes into
        // this test's log.
        TToneGen::SetOutputFactory([this] { return std::make_unique<FakeOutput>(log); });
    }
    // The factory is static, so it is cleared to stop later tests from reaching this fixture's
    // log.
    void TearDown() override { TToneGen::SetOutputFactory(nullptr); }

    OutputLog log;
};

uint32_t Le32(const uint8_t* p)
{
    // Little-endian read. p[3] is widened first because shifting a byte of 128 or more left by 24
    // as an int would overflow.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
int16_t Sample16(const TToneGen& g, size_t index)
{
    // `index` counts 16-bit samples after the header, so in stereo sample 2f is frame f's first
    // channel and 2f+1 its second.
    return static_cast<int16_t>(Le16(g.GetDataBuffer() + TToneGen::kHeaderSize + 2 * index));
}

// ---- The image ----

struct HeaderCase
{
    const char* name;
    int duration;
    TTGResolution resolution;
    TTGQuality quality;
    bool stereo;
    uint32_t dataSize;
    uint32_t rate;
    uint32_t bytesPerSecond;
    uint16_t channels;
    uint16_t frame;
    uint16_t bits;
};

class HeaderTest : public ToneGenTest, public ::testing::WithParamInterface<HeaderCase>
{
};

TEST_P(HeaderTest, SizesAndFieldsFollowTheFormat)
{
    const HeaderCase& c = GetParam();
    TToneGen g;
    g.SetDuration(c.duration);
    g.SetResolution(c.resolution);
    g.SetQuality(c.quality);
    g.SetStereo(c.stereo);
    ASSERT_TRUE(g.Prepare());
    const uint8_t* h = g.GetDataBuffer();
    // 76 = 44 header bytes + 32 spare bytes.
    EXPECT_EQ(g.ImageSize(), c.dataSize + 76u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h), 4), "RIFF");
    // The RIFF size field is the header's remaining 36 bytes plus the data; the 32 spare bytes are
    // not counted.
    EXPECT_EQ(Le32(h + 4), c.dataSize + 36);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h + 8), 8), "WAVEfmt ");
    EXPECT_EQ(Le32(h + 16), 16u);
    EXPECT_EQ(Le16(h + 20), 1);
    EXPECT_EQ(Le16(h + 22), c.channels);
    EXPECT_EQ(Le32(h + 24), c.rate);
    EXPECT_EQ(Le32(h + 28), c.bytesPerSecond);
    EXPECT_EQ(Le16(h + 32), c.frame);
    EXPECT_EQ(Le16(h + 34), c.bits);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h + 36), 4), "data");
    EXPECT_EQ(Le32(h + 40), c.dataSize);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, HeaderTest,
    ::testing::Values(HeaderCase {"dot50ms", 50, tg16Bit, tgHiQ, false, 9600, 96000, 192000, 1, 2, 16},
                      HeaderCase {"fresh100ms", 100, tg16Bit, tgHiQ, false, 19200, 96000, 192000, 1, 2, 16},
                      HeaderCase {"lo8bitStereo", 100, tg8Bit, tgLoQ, true, 8820, 44100, 88200, 2, 2, 8},
                      HeaderCase {"truncates11ms", 11, tg16Bit, tgLoQ, false, 970, 44100, 88200, 1, 2, 16},
                      HeaderCase {"keying5s", 5000, tg16Bit, tgHiQ, false, 960000, 96000, 192000, 1, 2, 16},
                      HeaderCase {"stereo16", 10, tg16Bit, tgHiQ, true, 3840, 96000, 384000, 2, 4, 16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ToneGenTest, SineAt600HzStartsWithTheKnownSamples)
{
    TToneGen g;
    g.SetFrequency(600);
    g.SetDuration(50);
    ASSERT_TRUE(g.Prepare());
    // 600 Hz at 96 kHz has a period of 160 samples. Sample 1 is trunc(sin(2π/160)·32767) = 1286,
    // and sample 40, a quarter period in, is the peak 32767.
    const int16_t expected[] = {0, 1286, 2570, 3851, 5125};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(Sample16(g, i), expected[i]) << i;
    EXPECT_EQ(Sample16(g, 40), 32767);
    EXPECT_EQ(Sample16(g, 160), 0);      // the second period starts over
    EXPECT_EQ(Sample16(g, 161), 1286);
}

// A frequency whose period is not a whole number of samples: each period restarts at trunc(m * P).
TEST_F(ToneGenTest, SinePeriodsRestartAtTheTruncatedBoundaries)
{
    TToneGen g;
    g.SetFrequency(700);   // P = 137.14..., T1 = 137
    g.SetDuration(100);
    ASSERT_TRUE(g.Prepare());
    const double p = 96000.0 / 700;
    const double step = 2 * M_PI / 137;
    size_t start = 0;
    for (int m = 1; start < 9600; ++m) {
        // Period m ends at trunc(m·P): 137, then 274, then 411. The step inside every period is
        // 2π/137, measured from that period's own start.
        const size_t end = std::min<size_t>(9600, static_cast<size_t>(m * p));
        for (size_t i = start; i < end; ++i)
            ASSERT_EQ(Sample16(g, i), static_cast<int16_t>(std::sin((i - start) * step) / 2 * 65534))
                << "sample " << i << " period " << m;
        start = end;
    }
}

struct SpareCase
{
    TTGResolution resolution;
    bool stereo;
    bool envelope;
    uint8_t zero;
    TTGQuality quality = tgHiQ;
    int duration = 20;
    TTGWave wave = tgSine;
};

class SpareTest : public ToneGenTest, public ::testing::WithParamInterface<SpareCase>
{
};

TEST_P(SpareTest, SpareBytesKeepTheZeroLevel)
{
    const SpareCase& c = GetParam();
    TToneGen g;
    g.SetResolution(c.resolution);
    g.SetStereo(c.stereo);
    g.SetQuality(c.quality);
    g.SetDuration(c.duration);
    g.SetWaveform(c.wave);
    ASSERT_TRUE(c.envelope ? g.PrepareADSR() : g.Prepare());
    // The last 32 bytes of the image are the spares.
    const uint8_t* spare = g.GetDataBuffer() + g.ImageSize() - 32;
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(spare[i], c.zero) << i;
    if (c.resolution == tg8Bit) {
        // The 8-bit zero level is 128, and a sine's first sample is zero, so the first data byte
        // is 128.
        EXPECT_EQ(g.GetDataBuffer()[44], 128);   // sine starts at silence
    }
}

INSTANTIATE_TEST_SUITE_P(AllLayouts, SpareTest,
                         ::testing::Values(SpareCase {tg16Bit, false, false, 0}, SpareCase {tg16Bit, true, true, 0},
                                           SpareCase {tg16Bit, false, true, 0}, SpareCase {tg8Bit, false, false, 128},
                                           SpareCase {tg8Bit, false, true, 128}, SpareCase {tg8Bit, true, true, 128},
                                           // 15 ms at 44.1 kHz: 1323 data bytes, not a whole number of
                                           // 16-bit frames; the part frame must not spill into the spares.
                                           SpareCase {tg16Bit, false, false, 0, tgLoQ, 15, tgSquare},
                                           SpareCase {tg16Bit, false, true, 0, tgLoQ, 15, tgSquare},
                                           SpareCase {tg16Bit, true, false, 0, tgLoQ, 15, tgSquare},
                                           SpareCase {tg16Bit, true, true, 0, tgLoQ, 15, tgSquare}));

TEST_F(ToneGenTest, StereoFramesHoldTheSameValueTwice)
{
    TToneGen g;
    g.SetStereo(true);
    g.SetFrequency(600);
    ASSERT_TRUE(g.Prepare());
    for (size_t f = 0; f < 200; ++f)
        ASSERT_EQ(Sample16(g, 2 * f), Sample16(g, 2 * f + 1));
    EXPECT_EQ(Sample16(g, 2), 1286);
}

TEST_F(ToneGenTest, EdgeRaisesAndLowersThePlainToneOnly)
{
    // 60 ms at 600 Hz, mono 16-bit at 96 kHz: 5760 frames, 480 of them in each 5 ms edge.
    TToneGen square;
    square.SetFrequency(600);
    square.SetDuration(60);
    ASSERT_TRUE(square.Prepare());
    TToneGen edged;
    edged.SetFrequency(600);
    edged.SetDuration(60);
    edged.SetEdge(5);
    ASSERT_TRUE(edged.Prepare());
    ASSERT_EQ(edged.ImageSize(), square.ImageSize());
    // Data frames = (image − 44 header − 32 spare) / 2 bytes. 60 ms at 96 kHz gives 5760 frames.
    const size_t frames = (square.ImageSize() - TToneGen::kHeaderSize - TToneGen::kSpareBytes) / 2;
    ASSERT_EQ(frames, 5760u);
    // Between the two 480-frame edges the edged tone must match the plain one sample for sample.
    for (size_t f = 480; f < frames - 480; ++f)
        ASSERT_EQ(Sample16(edged, f), Sample16(square, f)) << f;
    for (const size_t f : {size_t {10}, size_t {240}, size_t {470}, frames - 11, frames - 241}) {
        // k is the distance from the nearer end, and the gain is a raised cosine over 480 frames.
        // At f = 240 that gives 0.5 − 0.5·cos(π/2) = 0.5.
        const double k = f < 480 ? f : frames - 1 - f;
        const double gain = 0.5 - 0.5 * std::cos(3.14159265358979 * k / 480);
        EXPECT_NEAR(Sample16(edged, f), Sample16(square, f) * gain, 1.0) << f;
    }
    // The envelope path is not touched by the edge.
    edged.SetAttack(0);
    edged.SetHold(100);
    edged.SetDecay(0);
    edged.SetRelease(0);
    edged.SetSustain(100);
    ASSERT_TRUE(edged.PrepareADSR());
    EXPECT_EQ(Sample16(edged, 240), Sample16(square, 240));
}

TEST_F(ToneGenTest, OtherWaveformsFollowTheirFormulas)
{
    TToneGen g;
    g.SetFrequency(600);   // P = 160, half = 80
    g.SetDuration(10);
    g.SetWaveform(tgSquare);
    ASSERT_TRUE(g.Prepare());
    // The square holds its low level for the first half period, samples 0 to 79, then goes high.
    EXPECT_EQ(Sample16(g, 0), -32767);
    EXPECT_EQ(Sample16(g, 79), -32767);
    EXPECT_EQ(Sample16(g, 80), 32767);
    EXPECT_EQ(Sample16(g, 160), -32767);

    g.SetWaveform(tgSawtooth);   // step 65534 / 160
    ASSERT_TRUE(g.Prepare());
    EXPECT_EQ(Sample16(g, 0), -32767);
    // The step is 65534/160 = 409.5875, so sample 80 is −32767 + 80 · 409.5875 = 0.
    EXPECT_EQ(Sample16(g, 80), static_cast<int16_t>(-32767 + 80 * (65534 / 160.0)));
    EXPECT_EQ(Sample16(g, 160), -32767);

    // Triangle: step 65534 / 80 accumulated in doubles, up for 80 samples, then down.
    g.SetWaveform(tgTriangle);
    ASSERT_TRUE(g.Prepare());
    EXPECT_EQ(Sample16(g, 0), -32767);
    EXPECT_EQ(Sample16(g, 79), 31947);
    EXPECT_EQ(Sample16(g, 80), 32766);
    EXPECT_EQ(Sample16(g, 159), -31947);
    EXPECT_EQ(Sample16(g, 160), -32767);

    // Noise: the generation's own generator, seeded with 1: first draw of Random(65535).
    g.SetWaveform(tgNoise);
    ASSERT_TRUE(g.Prepare());
    // The noise is drawn from a generator seeded with 1 for each generation. So the first sample
    // is fixed, and the second Prepare below rebuilds identical bytes.
    EXPECT_EQ(Sample16(g, 0), -30711);
    std::vector<uint8_t> first(g.GetDataBuffer(), g.GetDataBuffer() + g.ImageSize());
    ASSERT_TRUE(g.Prepare());
    EXPECT_EQ(0, std::memcmp(first.data(), g.GetDataBuffer(), first.size()));
}

// Samples of single full-amplitude levels in the other formats: 8-bit values are bytes around 128,
// 16-bit ones signed samples. At 44.1 kHz and 440 Hz P = 100.23, so the fifth period has 101 samples.
struct LevelCase
{
    TTGResolution resolution;
    TTGQuality quality;
    TTGWave wave;
    int frequency;
    size_t index;
    int expected;
};

class LevelTest : public ToneGenTest, public ::testing::WithParamInterface<LevelCase>
{
};

TEST_P(LevelTest, SampleFollowsTheFormula)
{
    const LevelCase& c = GetParam();
    TToneGen g;
    g.SetResolution(c.resolution);
    g.SetQuality(c.quality);
    g.SetWaveform(c.wave);
    g.SetFrequency(c.frequency);
    g.SetDuration(20);
    ASSERT_TRUE(g.Prepare());
    // For 8 bits the raw byte around 128 is compared; for 16 bits, the signed sample.
    const int actual = c.resolution == tg8Bit ? g.GetDataBuffer()[44 + c.index] : Sample16(g, c.index);
    EXPECT_EQ(actual, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, LevelTest,
    ::testing::Values(LevelCase {tg8Bit, tgHiQ, tgSine, 600, 1, 132}, LevelCase {tg8Bit, tgHiQ, tgSine, 600, 40, 255},
                      LevelCase {tg8Bit, tgHiQ, tgSine, 600, 120, 1}, LevelCase {tg8Bit, tgHiQ, tgSquare, 600, 79, 1},
                      LevelCase {tg8Bit, tgHiQ, tgSquare, 600, 80, 255},
                      LevelCase {tg8Bit, tgHiQ, tgTriangle, 600, 79, 251},
                      LevelCase {tg8Bit, tgHiQ, tgTriangle, 600, 80, 254},
                      LevelCase {tg8Bit, tgHiQ, tgTriangle, 600, 159, 5},
                      LevelCase {tg8Bit, tgHiQ, tgSawtooth, 600, 1, 3},
                      LevelCase {tg8Bit, tgHiQ, tgSawtooth, 600, 159, 253},
                      LevelCase {tg8Bit, tgHiQ, tgSawtooth, 600, 160, 1}, LevelCase {tg8Bit, tgHiQ, tgNoise, 600, 0, 9},
                      LevelCase {tg8Bit, tgHiQ, tgNoise, 600, 1, 220}, LevelCase {tg16Bit, tgLoQ, tgSine, 441, 1, 2057},
                      LevelCase {tg16Bit, tgLoQ, tgSine, 441, 25, 32767},
                      LevelCase {tg16Bit, tgLoQ, tgSawtooth, 440, 499, 32111},
                      LevelCase {tg16Bit, tgLoQ, tgSawtooth, 440, 500, 32767},
                      LevelCase {tg16Bit, tgLoQ, tgSawtooth, 440, 501, -32767},
                      LevelCase {tg16Bit, tgLoQ, tgSawtooth, 440, 502, -32111},
                      LevelCase {tg8Bit, tgLoQ, tgTriangle, 700, 30, 246},
                      LevelCase {tg8Bit, tgLoQ, tgTriangle, 700, 64, 10}));

// A single partial at 100 % leaves the main tone out, so the samples show the partial's frequency.
TEST_F(ToneGenTest, PartialFrequencyRules)
{
    struct Case
    {
        const char* name;
        bool multiplier;
        float value;
        int16_t at[4];   // samples 0, 2, 100 and 2400 of a square
    };
    const Case cases[] = {
        {"multiplied", true, 1.0f, {-32767, -32767, 32767, -32767}},
        {"multiplied below 20 Hz is raised to 20 Hz", true, 0.0f, {-32767, -32767, -32767, 32767}},
        {"multiplied above 20000 Hz is lowered", true, 1000.0f, {-32767, 32767, -32767, -32767}},
        {"in hertz, truncated", false, 600.9f, {-32767, -32767, 32767, -32767}},
        {"in hertz, taken as 16 bits", false, 66136.0f, {-32767, -32767, 32767, -32767}},
        {"in hertz, zero is skipped", false, 0.0f, {0, 0, 0, 0}},
        {"in hertz, negative is skipped", false, -600.0f, {0, 0, 0, 0}},
    };
    const size_t index[4] = {0, 2, 100, 2400};
    for (const Case& c : cases) {
        TToneGen g;
        g.SetFrequency(600);
        g.SetDuration(30);
        g.SetAMUseMultiplier(c.multiplier);
        // Level 100 on the partial leaves the main tone no share.
        g.SetAMParameter(tgAMLevel4, 100, tgSquare, c.value);
        ASSERT_TRUE(g.Prepare());
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(Sample16(g, index[i]), c.at[i]) << c.name << ", sample " << index[i];
    }
}

TEST_F(ToneGenTest, EightBitSquareTruncatesAfterAddingTheSilenceLevel)
{
    TToneGen g;
    g.SetResolution(tg8Bit);
    g.SetWaveform(tgSquare);
    g.SetFrequency(600);
    // Main tone and one partial, both squares at 50 %: Lo = -63.5, high 63.5. Each level adds
    // trunc(128 + v) - 128; adding 128 + trunc(v) instead would give 2 and 254 + 2.
    g.SetAMParameter(tgAMLevel1, 50, tgSquare, 1.0f);
    ASSERT_TRUE(g.Prepare());
    const uint8_t* d = g.GetDataBuffer() + 44;
    EXPECT_EQ(d[0], 0);      // 64, then 64 - 128 + 64
    EXPECT_EQ(d[80], 254);   // 191, then 191 - 128 + 191
}

TEST_F(ToneGenTest, PartialsAreScaledAndTheMainToneMakesRoom)
{
    TToneGen g;
    g.SetFrequency(600);
    g.SetDuration(10);
    // 60 + 90 = 150: the partials sound at 40 % and 60 % and the main tone is left out.
    g.SetAMParameter(tgAMLevel1, 60, tgSquare, 1.0f);
    g.SetAMParameter(tgAMLevel2, 90, tgSquare, 1.0f);
    ASSERT_TRUE(g.Prepare());
    // 60/150 = 40 % of 32767 is 13106 and 90/150 = 60 % is 19660. Both squares are low for samples
    // 0 to 79 and high at 100.
    EXPECT_EQ(Sample16(g, 0), -13106 - 19660);
    EXPECT_EQ(Sample16(g, 40), -13106 - 19660);   // a sine main tone would peak here
    EXPECT_EQ(Sample16(g, 100), 13106 + 19660);

    // A partial of 30: the main sine keeps 70 %.
    g.ResetAM();
    g.SetAMParameter(tgAMLevel3, 30, tgSquare, 1.0f);
    ASSERT_TRUE(g.Prepare());
    // 70 % of 32767 is 22936 and 30 % is 9830. At sample 40 the main sine peaks while the square
    // is still low.
    EXPECT_EQ(Sample16(g, 40), 22936 - 9830);

    // Without the multiplier the partial's value is its frequency in Hz; a zero frequency is skipped.
    g.ResetAM();
    g.SetAMUseMultiplier(false);
    g.SetAMParameter(tgAMLevel1, 30, tgSquare, 1200.0f);   // period 80, half 40
    g.SetAMParameter(tgAMLevel2, 20, tgSquare, 0.0f);
    ASSERT_TRUE(g.Prepare());
    // The skipped zero-frequency partial still takes its 20 %, so the main tone gets 50 %:
    // 50·65534/100/2 = 16383.5, truncated to 16383. The 1200 Hz square is high from sample 40,
    // adding 9830.
    EXPECT_EQ(Sample16(g, 40), static_cast<int16_t>(static_cast<int>(std::sin(M_PI / 2) / 2 * (50 * 65534 / 100.0)) + 9830));
}

// ---- Properties and flags ----

TEST_F(ToneGenTest, WritesAreClampedSilentlyAtRunTime)
{
    std::vector<std::string> shown;
    // The handler is static; it collects each message as "title: text" so the test can see whether
    // any was shown.
    TToneGen::SetDesignErrorHandler([&](const std::string& title, const std::string& text) {
        shown.push_back(title + ": " + text);
    });
    TToneGen g;
    g.SetFrequency(5);
    EXPECT_EQ(g.Frequency(), 20);
    g.SetFrequency(25000);
    EXPECT_EQ(g.Frequency(), 20000);
    g.SetDuration(3);
    EXPECT_EQ(g.Duration(), 10);
    // 100000 does not fit the property's range, so it is clamped to 32767 rather than cut to its
    // low bits.
    g.SetDuration(100000);   // wider than the property: clamped, not wrapped
    EXPECT_EQ(g.Duration(), 32767);
    g.SetSustain(-4);
    EXPECT_EQ(g.Sustain(), 0);
    g.SetAMAmplitude(150);
    // AMAmplitude writes to the current level (level 1, index 0), clamped to 100.
    EXPECT_EQ(g.AMAmplitudes(0), 100);
    EXPECT_TRUE(shown.empty());

    // With Designing set, an out-of-range write is still clamped, and it is also reported once
    // through the handler.
    g.Designing = true;
    g.SetAttack(101);
    EXPECT_EQ(g.Attack(), 100);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Error: Value must be between 0 and 100");
    // The handler and the flag are reset, so later tests run without them.
    TToneGen::SetDesignErrorHandler(nullptr);
    g.Designing = false;
}

TEST_F(ToneGenTest, FreshInstanceHasTheDocumentedDefaults)
{
    TToneGen g;
    EXPECT_EQ(g.Frequency(), 440);
    EXPECT_EQ(g.Duration(), 100);
    EXPECT_EQ(g.AMFrequency(), 0.5f);
    EXPECT_EQ(g.AMWaveform(), tgSine);
    EXPECT_EQ(g.AMAmplitude(), 0);
    EXPECT_EQ(g.NoteOctave(), 4);
    for (int i = 0; i < 8; ++i) {
        // The default partial frequencies are 0.5, 1.0 … 4.0, that is (i + 1)/2.
        EXPECT_EQ(g.AMFrequencies(i), (i + 1) / 2.0f);
        EXPECT_EQ(g.AMOctaves(i), 4);
    }
    EXPECT_TRUE(g.Idle());
    // No image exists before the first Prepare or Play.
    EXPECT_EQ(g.GetDataBuffer(), nullptr);
    EXPECT_EQ(g.ImageSize(), 0u);

    // Writing the level reloads the three partial properties; ResetAM and SetAMParameter do not.
    g.SetAMParameter(tgAMLevel3, 120, tgNoise, 7.5f);
    EXPECT_EQ(g.AMAmplitude(), 0);
    EXPECT_EQ(g.AMAmplitudes(2), 120);   // stored unclamped
    g.SetAMLevel(tgAMLevel3);
    EXPECT_EQ(g.AMAmplitude(), 100);     // reloaded through the write rule
    EXPECT_EQ(g.AMWaveform(), tgNoise);
    EXPECT_EQ(g.AMFrequency(), 7.5f);
}

TEST_F(ToneGenTest, FlagsDecideWhenTheImageIsRebuilt)
{
    TToneGen g;
    g.Play();
    // The second Play finds the image still valid and hands over the same id, without rebuilding.
    g.Play();
    ASSERT_EQ(log.plays.size(), 2u);
    EXPECT_EQ(log.plays[0].id, log.plays[1].id);   // two plays, one build

    g.SetFrequency(g.Frequency());                  // same value: still a rebuild
    EXPECT_TRUE(g.ParamsChanged());
    g.Play();
    EXPECT_NE(log.plays[2].id, log.plays[1].id);

    ASSERT_TRUE(g.Prepare());
    const uint64_t prepared = g.ImageId();
    const size_t n = log.plays.size();
    g.Play();                                       // starts the prepared image as it is
    // Moving between the plain and the enveloped image rebuilds each time; repeating the same kind
    // reuses the image.
    g.PlayADSR();                                   // a plain image: the envelope needs a rebuild
    g.PlayADSR();
    g.Play();                                       // an enveloped image: the plain wave needs one
    ASSERT_EQ(log.plays.size(), n + 4);
    EXPECT_EQ(log.plays[n].id, prepared);
    EXPECT_NE(log.plays[n + 1].id, prepared);
    EXPECT_EQ(log.plays[n + 1].id, log.plays[n + 2].id);
    EXPECT_NE(log.plays[n + 2].id, log.plays[n + 3].id);
    ASSERT_TRUE(g.PrepareADSR());
    // After PrepareADSR the enveloped image is current and a plain Play would need a rebuild.
    EXPECT_FALSE(g.EnvelopeStale());
    EXPECT_TRUE(g.PlainStale());

    g.SetSustain(40);                               // envelope property: only the enveloped image is stale
    EXPECT_TRUE(g.EnvelopeStale());
    EXPECT_FALSE(g.ParamsChanged());
    // The default 100 ms at 96 kHz, 16-bit mono, is 9600 frames × 2 = 19200 data bytes, plus 76 =
    // 19276.
    EXPECT_EQ(log.plays[0].size, 19276u);
}

struct PlayCase
{
    bool async;
    bool loop;
    bool wait;
    bool idleAfter;
};

class PlayModeTest : public ToneGenTest, public ::testing::WithParamInterface<PlayCase>
{
};

TEST_P(PlayModeTest, FlagsOfTheHandOver)
{
    const PlayCase& c = GetParam();
    TToneGen g;
    g.SetAsync(c.async);
    g.SetLoop(c.loop);
    const int stopsBefore = log.stops;
    g.Play();
    ASSERT_EQ(log.plays.size(), 1u);
    EXPECT_EQ(log.stops, stopsBefore + 1);   // every play cuts off the previous sound
    EXPECT_EQ(log.plays[0].loop, c.loop);
    EXPECT_EQ(log.plays[0].wait, c.wait);
    EXPECT_EQ(log.plays[0].start, SoundOutput::kNow);
    // Only a synchronous, non-looping play waits for the sound, and so is idle again when Play
    // returns.
    EXPECT_EQ(g.Idle(), c.idleAfter);
    g.Stop();
    EXPECT_TRUE(g.Idle());
}

INSTANTIATE_TEST_SUITE_P(Modes, PlayModeTest,
                         ::testing::Values(PlayCase {true, false, false, false}, PlayCase {false, false, true, true},
                                           PlayCase {false, true, false, false}, PlayCase {true, true, false, false}));

TEST_F(ToneGenTest, TimedPlayDoesNotCutOffWhatSounds)
{
    TToneGen g;
    g.SetAsync(false);
    // A scheduled play calls no Stop, hands over wait = false even though async is off, and leaves
    // the Async property unchanged.
    g.PlayAt(96000);
    g.SetDuration(150);
    g.PlayAt(105600);
    ASSERT_EQ(log.plays.size(), 2u);
    EXPECT_EQ(log.stops, 0);
    EXPECT_EQ(log.plays[1].start, 105600);
    EXPECT_FALSE(log.plays[1].wait);
    EXPECT_FALSE(g.Async());
    EXPECT_EQ(g.StreamPosition(), 4242);
    // Cancelling goes through DropScheduled, not Stop, so the sound already playing is not cut
    // off.
    g.CancelScheduled();
    EXPECT_EQ(log.drops, 1);
    EXPECT_EQ(log.stops, 0);
}

// ---- Device volume ----

TEST_F(ToneGenTest, FirstInstanceSavesTheVolumeAndTheLastRestoresIt)
{
    log.deviceVolume = 0x40002000;
    {
        auto first = std::make_unique<TToneGen>();
        EXPECT_EQ(TToneGen::InstanceCount(), 1);
        EXPECT_EQ(TToneGen::SavedVolume(), 0x40002000u);
        // The first instance saves the device word and then sets both channels to full,
        // 0xFFFFFFFF.
        EXPECT_EQ(log.deviceVolume, 0xFFFFFFFFu);
        {
            TToneGen second;
            EXPECT_EQ(log.created, 1);   // one output for all instances
        }
        // Destroying an instance that is not the last restores nothing.
        EXPECT_EQ(log.deviceVolume, 0xFFFFFFFFu);
        first->SetLeftVolume(50);        // idle: pushed at once
        // The left channel is the low 16 bits: 50 % of 0xFFFF is 0x7FFF.
        EXPECT_EQ(log.deviceVolume, 0xFFFF7FFFu);
    }
    EXPECT_EQ(TToneGen::InstanceCount(), 0);
    // The last instance restores the saved word and destroys the shared output.
    EXPECT_EQ(log.deviceVolume, 0x40002000u);
    EXPECT_EQ(log.destroyed, 1);
}

// The user's volume scales the instances' own levels; at 100 % every word is the classic one.
TEST_F(ToneGenTest, MasterVolumeScalesTheLevels)
{
    TToneGen g;
    g.SetLeftVolume(50);
    EXPECT_EQ(log.deviceVolume, 0xFFFF7FFFu);
    TToneGen::SetMasterVolume(50);   // what sounds follows at once
    // Each channel's level is multiplied by the master: right 100 % × 50 % = 0x7FFF, left 50 % ×
    // 50 % = 0x3FFF.
    EXPECT_EQ(log.deviceVolume, 0x7FFF3FFFu);
    g.SetRightVolume(20);
    // The right channel at 20 % × 50 % of 0xFFFF is 6553.5, truncated to 0x1999.
    EXPECT_EQ(log.deviceVolume, 0x19993FFFu);
    TToneGen::SetMasterVolume(0);
    EXPECT_EQ(log.deviceVolume, 0u);
    TToneGen::SetMasterVolume(100);
    // At a master of 100 the instance's own levels return: right 20 % = 0x3333, left 50 % =
    // 0x7FFF.
    EXPECT_EQ(log.deviceVolume, 0x33337FFFu);
    EXPECT_EQ(TToneGen::MasterVolume(), 100);
}

// The straight key's release: a fall that continues the tone's own wave, or the classic cut.
TEST_F(ToneGenTest, FallContinuesTheToneOrStopsIt)
{
    TToneGen g;
    g.SetFrequency(700);
    g.SetDuration(200);
    ASSERT_TRUE(g.Prepare());
    // Without an edge, FallAt only stops the sound and plays nothing.
    g.FallAt(123456, 9600);
    EXPECT_EQ(log.stops, 1);            // square: cut where the key rose
    ASSERT_TRUE(log.plays.empty());

    g.SetEdge(5);
    ASSERT_TRUE(g.Prepare());
    // 9631 frames at 96 kHz is 100.3 ms.
    const size_t sounded = 9631;        // 100.3 ms into the tone
    g.FallAt(123456, static_cast<int64_t>(sounded));
    EXPECT_EQ(log.stops, 1);
    ASSERT_EQ(log.plays.size(), 1u);
    EXPECT_EQ(log.plays[0].start, 123456);
    // The fall image is a header plus 480 mono 16-bit frames (5 ms at 96 kHz), without spare
    // bytes.
    ASSERT_EQ(log.lastImage.size(), TToneGen::kHeaderSize + 2 * 480);
    EXPECT_EQ(Le32(log.lastImage.data() + 24), 96000u);
    for (size_t k = 0; k < 480; ++k) {
        const int16_t fall = static_cast<int16_t>(Le16(log.lastImage.data() + TToneGen::kHeaderSize + 2 * k));
        // The gain falls from 1 at k = 0 toward 0. It multiplies the tone's own samples,
        // continuing from frame 9631.
        const double gain = 0.5 + 0.5 * std::cos(3.14159265358979 * static_cast<double>(k) / 480);
        ASSERT_NEAR(fall, Sample16(g, sounded + k) * gain, 1.0) << k;
    }
}

TEST_F(ToneGenTest, MonoDeviceLevelIsRestoredOnBothChannels)
{
    log.deviceVolume = 0x00001234;
    // A device without separate channels reports one level in the low word, and the saved word
    // repeats it in both halves.
    log.separate = false;
    {
        TToneGen g;
        EXPECT_EQ(TToneGen::SavedVolume(), 0x12341234u);
    }
    EXPECT_EQ(log.deviceVolume, 0x12341234u);
    log.readable = false;
    {
        TToneGen g;
        // If the level cannot be read, 0 is saved.
        EXPECT_EQ(TToneGen::SavedVolume(), 0u);
    }
}

TEST_F(ToneGenTest, VolumeWriteDuringAsyncPlayWaitsForTheNextPlay)
{
    TToneGen g;
    g.Play();
    const size_t writes = log.volumes.size();
    // During an asynchronous play the new level is only stored. The next Play writes it: right 0
    // in the high word, left full in the low word.
    g.SetRightVolume(0);
    EXPECT_EQ(log.volumes.size(), writes);
    g.Play();
    EXPECT_EQ(log.deviceVolume, 0x0000FFFFu);
}

// ---- Envelope ----

// A constant 16-bit mono signal of 1000 frames makes each phase's formula visible.
std::vector<uint8_t> ConstantImage(int16_t value, size_t frames, size_t channels = 1)
{
    // The data is followed by 32 zero spare bytes, as in an image but without the header, since
    // ApplyEnvelope takes the data pointer.
    std::vector<uint8_t> data(frames * 2 * channels + 32, 0);
    for (size_t i = 0; i < frames * channels; ++i) {
        data[2 * i] = static_cast<uint8_t>(value);
        data[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
    }
    return data;
}
int16_t At(const std::vector<uint8_t>& d, size_t sample)
{
    return static_cast<int16_t>(d[2 * sample] | (d[2 * sample + 1] << 8));
}

TEST_F(ToneGenTest, EnvelopeWithTheDefaultsShapesFivePhases)
{
    TToneGen g;
    auto d = ConstantImage(10000, 1000);
    // 2000 is the data size in bytes: 1000 mono 16-bit frames.
    g.ApplyEnvelope(d.data(), 2000, false);
    // attack 0..100, hold 101..151, decay 152..352, sustain 353..703, release 704..1000
    EXPECT_EQ(At(d, 0), 0);
    EXPECT_EQ(At(d, 50), 5000);
    EXPECT_EQ(At(d, 100), 10000);
    EXPECT_EQ(At(d, 151), 10000);
    EXPECT_EQ(At(d, 252), 7500);
    EXPECT_EQ(At(d, 352), 5000);
    EXPECT_EQ(At(d, 500), 5000);
    EXPECT_EQ(At(d, 704), 5000);
    EXPECT_EQ(At(d, 999), 16);
    EXPECT_EQ(At(d, 1000), 0);   // the last frame falls on the spare bytes and leaves them silent
    // Applying the envelope itself marks the enveloped image current and the plain one stale.
    EXPECT_FALSE(g.EnvelopeStale());
    EXPECT_TRUE(g.PlainStale());
}

TEST_F(ToneGenTest, EnvelopeSharesAboveHundredAreScaled)
{
    TToneGen g;
    g.SetAttack(60);
    g.SetHold(20);
    g.SetDecay(40);
    g.SetRelease(30);   // 40, 13, 26, 21 and no sustain phase
    auto d = ConstantImage(10000, 1000);
    g.ApplyEnvelope(d.data(), 2000, false);
    EXPECT_EQ(At(d, 200), 5000);    // attack 0..400
    EXPECT_EQ(At(d, 401), 10000);   // hold 401..531
    EXPECT_EQ(At(d, 531), 10000);
    EXPECT_EQ(At(d, 792), 5000);    // decay 532..792 ends at the sustain level
    EXPECT_EQ(At(d, 793), 5000);    // release 793..1000 starts there at once
    EXPECT_EQ(At(d, 999), static_cast<int16_t>(1 * 10000 * (0.5 / 207)));
}

TEST_F(ToneGenTest, EnvelopeEdgeSettings)
{
    TToneGen g;
    g.SetSustain(100);   // decay leaves the samples alone, sustain keeps them full
    auto d = ConstantImage(10000, 1000);
    g.ApplyEnvelope(d.data(), 2000, false);
    EXPECT_EQ(At(d, 200), 10000);
    EXPECT_EQ(At(d, 500), 10000);

    g.SetSustain(50);
    g.SetRelease(0);     // the sustain phase runs to the end of the data
    d = ConstantImage(10000, 1000);
    g.ApplyEnvelope(d.data(), 2000, false);
    EXPECT_EQ(At(d, 999), 5000);
    EXPECT_EQ(At(d, 1000), 0);
}

// 8-bit stereo is addressed by sample position, which grows by 2n + 1 per phase: from the hold phase
// on a "frame" is the right byte of one frame and the left byte of the next.
TEST_F(ToneGenTest, EightBitStereoEnvelopeWalksSamplePositions)
{
    TToneGen g;
    g.SetResolution(tg8Bit);
    // Each byte is 128 + 100. 400 bytes make 200 stereo frames, and the 32 spare bytes are padded
    // at the silence level 128.
    std::vector<uint8_t> d(400, 228);   // 200 frames of +100
    d.resize(432, 128);
    g.ApplyEnvelope(d.data(), 400, true);
    // attack bytes 0..41, hold 41..62, decay 62..143, sustain 143..284, release 284..401
    const std::pair<size_t, int> expected[] = {
        {0, 128},   {1, 128},   {40, 228},  {41, 228},  {142, 178},   // decay ends at the sustain level, 50
        {143, 153}, {144, 153},                                      // sustain halves the decayed byte again
        {145, 178}, {146, 178}, {284, 153}, {285, 153},
        {286, 177},                                                  // release meets a byte sustain never reached
        {399, 128}, {400, 128}, {401, 128}, {402, 128}};
    for (const auto& [byte, value] : expected)
        EXPECT_EQ(d[byte], value) << byte;
}

TEST_F(ToneGenTest, StereoEnvelopeCountsSamplePositions)
{
    TToneGen g;
    auto d = ConstantImage(10000, 1000, 2);
    // 4000 bytes are 1000 stereo frames of 16 bits.
    g.ApplyEnvelope(d.data(), 4000, true);
    // 16-bit frames are walked contiguously; the last phase's count comes from the sample position,
    // which lags by half a frame per phase, so it ends two frames past the data, inside the spares.
    EXPECT_EQ(At(d, 2 * 50), 5000);
    EXPECT_EQ(At(d, 2 * 50 + 1), 5000);
    EXPECT_EQ(At(d, 2 * 500), 5000);
    // Samples 2000 to 2015 are the 32 spare bytes, which must stay silent.
    for (size_t i = 2000; i < 2016; ++i)
        EXPECT_EQ(At(d, i), 0);
}

// ---- Notes ----

TEST(NoteToFrequencyTest, Examples)
{
    struct Case
    {
        const char* text;
        int32_t frequency;
        int32_t octaveAfter;
    };
    // N48 is 440 Hz. N0 is 27.5 Hz, rounded to 28. C gives 523 with octave 4, so within an octave
    // C lies above A. B#, E+, C- and F- give 0, while D- and A- give 554 and 415. Spaces around
    // the note and lower case are accepted. Any trailing text, an out-of-range number or an
    // unknown octave gives 0 and leaves the octave at 4.
    const Case cases[] = {{"A", 440, 4},    {"o4c#", 554, 4}, {"C", 523, 4},   {"<A", 220, 3},   {"N48", 440, 4},
                          {"N0", 28, 4},    {"N114", 19912, 4}, {"N115", 0, 4}, {"H", 0, 4},     {"A4", 0, 4},
                          {"B#", 0, 4},     {"E+", 0, 4},     {"C-", 0, 4},    {"F-", 0, 4},     {" g# ", 831, 4},
                          {">>A", 1760, 6}, {"O2A", 110, 2},  {"OX", 0, 4},    {"D-", 554, 4},   {"N", 0, 4},
                          {"N-1", 0, 4},    {"N122", 0, 4},   {"A-", 415, 4},  {"<<<<<A-", 0, 4}, {"", 0, 4},
                          {"O9G#", 0, 4},   {"N0000000048", 440, 4}, {"N+48", 440, 4}, {"N99999999999", 0, 4},
                          {"N48X", 0, 4}};
    for (const Case& c : cases) {
        int32_t octave = 4;
        // The octave is passed by reference and read back after each call.
        EXPECT_EQ(NoteToFrequency(c.text, octave), c.frequency) << c.text;
        EXPECT_EQ(octave, c.octaveAfter) << c.text;
    }
}

TEST_F(ToneGenTest, NotesSetTheToneAndRememberTheOctave)
{
    TToneGen g;
    // SetNote keeps the octave between calls, so the second "<A" goes from octave 3 to 2. The
    // invalid "H" returns 0 and keeps the last frequency and octave.
    EXPECT_EQ(g.SetNote("<A"), 220);
    EXPECT_EQ(g.Frequency(), 220);
    EXPECT_EQ(g.NoteOctave(), 3);
    EXPECT_EQ(g.SetNote("<A"), 110);   // relative changes build on the last valid note
    EXPECT_EQ(g.SetNote("H"), 0);
    EXPECT_EQ(g.Frequency(), 110);
    EXPECT_EQ(g.NoteOctave(), 2);

    g.SetFrequency(220);
    // With the multiplier on, A (440 Hz) over the main 220 Hz is stored as 2.0. With it off the
    // value is 440 Hz, and the invalid "B#" returns 0 and leaves 440 in place.
    EXPECT_EQ(g.SetAMNote(tgAMLevel2, "A"), 2.0f);
    EXPECT_EQ(g.AMFrequencies(1), 2.0f);
    g.SetAMUseMultiplier(false);
    EXPECT_EQ(g.SetAMNote(tgAMLevel2, "A"), 440.0f);
    EXPECT_EQ(g.SetAMNote(tgAMLevel2, "B#"), 0.0f);
    EXPECT_EQ(g.AMFrequencies(1), 440.0f);
}

// ---- Stored partials and export ----

TEST_F(ToneGenTest, AMArrayDataRoundTrip)
{
    TToneGen g;
    std::ostringstream out;
    g.WriteAMArrayData(out);
    const std::string bytes = out.str();
    // 4 bytes, then 8 entries of 12 bytes (amplitude, waveform, frequency) = 100. The first word,
    // 7, is the highest entry index.
    ASSERT_EQ(bytes.size(), 100u);
    const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(Le32(b), 7u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Le32(b + 4 + 12 * i), 0u);
        EXPECT_EQ(Le32(b + 8 + 12 * i), 0u);
        float f = 0;
        std::memcpy(&f, b + 12 + 12 * i, 4);
        EXPECT_EQ(f, (i + 1) / 2.0f);
    }

    g.SetAMParameter(tgAMLevel1, -3, tgTriangle, 1.25f);
    std::ostringstream changed;
    g.WriteAMArrayData(changed);
    // The amplitude −3 is written as a 32-bit two's-complement word.
    EXPECT_EQ(Le32(reinterpret_cast<const uint8_t*>(changed.str().data()) + 4), 0xFFFFFFFDu);   // sign-extended
    TToneGen h;
    std::istringstream in(changed.str());
    h.ReadAMArrayData(in);
    EXPECT_EQ(h.AMAmplitudes(0), -3);
    EXPECT_EQ(h.AMWaveforms(0), tgTriangle);
    EXPECT_EQ(h.AMFrequencies(0), 1.25f);
}

TEST_F(ToneGenTest, AMArrayDataReadsWhatItIsGiven)
{
    const auto word = [](uint32_t v) {
        return std::string {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                            static_cast<char>(v >> 24)};
    };
    // A first word of 1 means entries 0 and 1 follow, so slot 2 keeps its default.
    std::string twoEntries = word(1);
    for (int i = 0; i < 2; ++i) {
        float f = 9.0f;
        uint32_t bits = 0;
        std::memcpy(&bits, &f, 4);
        twoEntries += word(0x10005) + word(0x103) + word(bits);   // low 16 bits, low byte
    }
    TToneGen g;
    std::istringstream in(twoEntries);
    g.ReadAMArrayData(in);
    EXPECT_EQ(g.AMAmplitudes(1), 5);
    EXPECT_EQ(g.AMWaveforms(1), tgSawtooth);
    EXPECT_EQ(g.AMFrequencies(1), 9.0f);
    EXPECT_EQ(g.AMFrequencies(2), 1.5f);   // untouched

    // The first word 0xFFFFFFFF is read as −1, so no entries are read and slot 0 keeps amplitude
    // 0.
    std::istringstream negative(word(0xFFFFFFFF) + twoEntries);
    TToneGen h;
    h.ReadAMArrayData(negative);
    EXPECT_EQ(h.AMAmplitudes(0), 0);

    // More entries than partials: the extra ones are read past, nothing is written beyond the eighth.
    std::string many = word(9);
    for (int i = 0; i < 10; ++i)
        many += word(static_cast<uint32_t>(i)) + word(0) + word(0);
    TToneGen k;
    std::istringstream manyIn(many);
    k.ReadAMArrayData(manyIn);
    // A first word of 9 announces 10 entries. Only the first 8 are stored, so slot 7 holds 7.
    EXPECT_EQ(k.AMAmplitudes(7), 7);
}

TEST_F(ToneGenTest, ExportWritesTheWholeBlock)
{
    const auto dir = std::filesystem::temp_directory_path() / ("tonegen_export_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "tone.wav").string();
    TToneGen g;
    // Before any image exists there is nothing to export.
    EXPECT_FALSE(g.ExportFile(file));
    g.SetDuration(50);
    g.Play();
    // Play built the image; the file holds the 9600 data bytes and all 76 bytes around them,
    // spares included.
    ASSERT_TRUE(g.ExportFile(file));
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 9600u + 76u);
    EXPECT_EQ(0, std::memcmp(bytes.data(), g.GetDataBuffer(), bytes.size()));
    EXPECT_FALSE(g.ExportFile((dir / "missing" / "tone.wav").string()));
    std::filesystem::remove_all(dir);
}

// ---- Tones for files ----

struct ToneSamplesCase
{
    const char* name;
    TTGQuality quality;
    TTGResolution resolution;
    TTGWave wave;
    bool partials;
    bool envelope;
    int edgeMs;
};

class ToneSamplesTest : public ToneGenTest, public ::testing::WithParamInterface<ToneSamplesCase>
{
};

// At the image's own rate the samples are the image's data, whatever shapes the tone.
TEST_P(ToneSamplesTest, AgreeWithTheImageAtItsRate)
{
    const ToneSamplesCase& c = GetParam();
    TToneGen g;
    g.SetQuality(c.quality);
    g.SetResolution(c.resolution);
    g.SetWaveform(c.wave);
    if (c.partials) {
        g.SetAMParameter(tgAMLevel1, 30, tgSquare, 2.0f);
        g.SetAMParameter(tgAMLevel3, 20, tgTriangle, 1.5f);
    }
    g.SetFrequency(733);
    g.SetDuration(57);
    g.SetEdge(c.edgeMs);
    ASSERT_TRUE(c.envelope ? g.PrepareADSR() : g.Prepare());
    const uint64_t id = g.ImageId();

    // At the image's own rate, with the same frequency, duration and envelope choice, the samples
    // must reproduce the image without changing it.
    const std::vector<int16_t> samples = g.ToneSamples(c.quality == tgHiQ ? 96000 : 44100, 733, 57, c.envelope);
    EXPECT_EQ(g.ImageId(), id) << "the image must stay as it was";
    const uint8_t* data = g.GetDataBuffer() + TToneGen::kHeaderSize;
    const uint32_t n = Le32(g.GetDataBuffer() + 40);
    const bool bits16 = c.resolution == tg16Bit;
    // A 16-bit image gives one sample per 2 bytes, an 8-bit one a sample per byte.
    ASSERT_EQ(samples.size(), bits16 ? n / 2 : n);
    for (size_t i = 0; i < samples.size(); ++i) {
        // An 8-bit byte b becomes (b − 128)·256, so 128 maps to 0.
        const int expected = bits16 ? static_cast<int16_t>(Le16(data + 2 * i)) : (data[i] - 128) * 256;
        ASSERT_EQ(samples[i], expected) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ToneSamplesTest,
    ::testing::Values(ToneSamplesCase {"sine96k", tgHiQ, tg16Bit, tgSine, false, false, 0},
                      ToneSamplesCase {"sine44k_envelope", tgLoQ, tg16Bit, tgSine, false, true, 0},
                      ToneSamplesCase {"sawtooth_partials_envelope", tgHiQ, tg16Bit, tgSawtooth, true, true, 0},
                      ToneSamplesCase {"noise8bit", tgLoQ, tg8Bit, tgNoise, false, false, 0},
                      ToneSamplesCase {"triangle8bit_partials_envelope", tgHiQ, tg8Bit, tgTriangle, true, true, 0},
                      // Soft edges shape the files' tones as they shape the played ones.
                      ToneSamplesCase {"sine96k_soft_edges", tgHiQ, tg16Bit, tgSine, false, false, 5},
                      ToneSamplesCase {"square44k_soft_edges", tgLoQ, tg16Bit, tgSquare, true, false, 5}),
    [](const ::testing::TestParamInfo<ToneSamplesCase>& info) { return std::string(info.param.name); });

TEST_F(ToneGenTest, ToneSamplesAtOtherRatesKeepLengthAndPitch)
{
    TToneGen g;
    for (const int rate : {8000, 22050, 48000}) {
        const std::vector<int16_t> s = g.ToneSamples(rate, 600, 50, false);
        // The length is truncated: 22050 · 50 / 1000 = 1102.5 gives 1102 samples.
        ASSERT_EQ(s.size(), static_cast<size_t>(rate) * 50 / 1000) << rate;
        // Rising zero crossings over the tone: 600 Hz for 50 ms is 30 periods.
        int rising = 0;
        for (size_t i = 1; i < s.size(); ++i)
            rising += s[i - 1] < 0 && s[i] >= 0;
        // One crossing either way is allowed, for a period cut at the start or end of the tone.
        EXPECT_NEAR(rising, 30, 1) << rate;
    }
    // The same clamping as the properties: a duration below 10 ms gives 10 ms, a frequency above 20 kHz gives 20 kHz.
    EXPECT_EQ(g.ToneSamples(8000, 600, 0, false).size(), 80u);
    EXPECT_EQ(g.ToneSamples(96000, 30000, 10, false), g.ToneSamples(96000, 20000, 10, false));
}
} // namespace
