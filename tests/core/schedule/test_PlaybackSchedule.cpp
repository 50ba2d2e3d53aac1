/*
 * Checks the timing of Morse playback. NextScheduleStep classifies the element at a 1-based
 * position and gives its tone and interval; BuildSchedule turns a whole text into tones at sample
 * offsets. Two tests rebuild or compare offsets by walking NextScheduleStep through the text, so
 * BuildSchedule must add up exact millisecond intervals and round only each start. Other tests
 * cover the WPM conversions, Farnsworth spacing, the Farnsworth setting and the clamping of absurd
 * settings.
 */
#include "core/schedule/PlaybackSchedule.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/settings/NastaveniIni.h"
#include "core/settings/OwnSettings.h"

namespace
{
using Kind = ScheduleElementKind;

// Uses the defaults with only the dot length changed. The expected numbers rest on the default
// dash, gaps and tones.
TNastaveniProgramu Settings(int dotMs)
{
    TNastaveniProgramu n;
    VychoziNastaveni(n);
    n.DelkaTecky = dotMs;
    return n;
}

struct StepCase
{
    const char* text;
    // Position is 1-based. step is how many characters the element uses, and intervalMs is the
    // time until the next element starts.
    long long position;
    Kind kind;
    int step;
    int frequency;
    int toneMs;
    double intervalMs;
};

class ScheduleSteps : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(ScheduleSteps, ClassifiesAndTimesEachElement)
{
    const StepCase c = GetParam();
    const ScheduleStep step = NextScheduleStep(c.text, c.position, Settings(50));
    EXPECT_EQ(step.kind, c.kind);
    EXPECT_EQ(step.step, c.step);
    EXPECT_EQ(step.frequency, c.frequency);
    EXPECT_EQ(step.toneMs, c.toneMs);
    EXPECT_DOUBLE_EQ(step.intervalMs, c.intervalMs);
}

// Dot length 50 ms, dash 3, gaps 1, 3, 5, 10, tone 600 Hz, error tone 100 Hz.
INSTANTIATE_TEST_SUITE_P(
    Table, ScheduleSteps,
    ::testing::Values(StepCase {"\xB7", 1, Kind::Dot, 1, 600, 50, 100}, StepCase {".", 1, Kind::Dot, 1, 600, 50, 100},
                      StepCase {"_", 1, Kind::Dash, 1, 600, 150, 200}, StepCase {"#", 1, Kind::Error, 1, 100, 50, 100},
                      StepCase {"a", 1, Kind::Error, 1, 100, 50, 100},
                      StepCase {"/", 1, Kind::CharacterGap, 1, 0, 0, 100},
                      StepCase {"//", 1, Kind::WordGap, 2, 0, 0, 200},
                      StepCase {"///", 1, Kind::SentenceGap, 3, 0, 0, 450},
                      StepCase {"////", 1, Kind::SentenceGap, 3, 0, 0, 450},
                      StepCase {"////", 4, Kind::CharacterGap, 1, 0, 0, 100},
                      StepCase {" /", 1, Kind::CharacterGap, 1, 0, 0, 100},
                      StepCase {"\t", 1, Kind::CharacterGap, 1, 0, 0, 100},
                      StepCase {"\r\n", 1, Kind::SentenceGap, 1, 0, 0, 450},
                      StepCase {"\r\n", 2, Kind::Skip, 1, 0, 0, 5}, StepCase {"-", 2, Kind::Skip, 1, 0, 0, 5}));

TEST(PlaybackSchedule, ExampleStartsEveryToneOnItsExactSample)
{
    // A dot, a dash, a word gap and a dash at a 50 ms dot: tones at 0, 100 and 500 ms.
    const PlaybackSchedule s = BuildSchedule("\xB7-//-", Settings(50), 96000);
    ASSERT_EQ(s.tones.size(), 3u);
    const std::vector<std::vector<int64_t>> expected {{0, 4800, 1}, {9600, 14400, 2}, {48000, 14400, 5}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(s.tones[i].start, expected[i][0]) << i;
        EXPECT_EQ(s.tones[i].length, expected[i][1]) << i;
        EXPECT_EQ(s.tones[i].position, expected[i][2]) << i;
        EXPECT_EQ(s.tones[i].frequency, 600);
    }
    EXPECT_EQ(s.totalLength, 48000 + 14400);
}

TEST(PlaybackSchedule, StartsAreRoundedFromExactOffsetsAtAnyRate)
{
    // 17 ms units at 44.1 kHz are 749.7 samples: a per-element rounding would drift.
    TNastaveniProgramu n = Settings(17);
    // Ten dots, a character gap, four dashes, a character gap, CR/LF and an error mark.
    const std::string text = "\xB7\xB7\xB7\xB7\xB7\xB7\xB7\xB7\xB7\xB7/----/\r\n#";
    const PlaybackSchedule s = BuildSchedule(text, n, 44100);
    double offsetMs = 0;
    size_t tone = 0;
    for (long long p = 1; p <= static_cast<long long>(text.size());) {
        const ScheduleStep step = NextScheduleStep(text, p, n);
        if (step.frequency != 0) {
            ASSERT_LT(tone, s.tones.size());
            EXPECT_EQ(s.tones[tone].start, std::llround(offsetMs * 44.1)) << p;
            EXPECT_EQ(s.tones[tone].position, p);
            ++tone;
        }
        offsetMs += step.intervalMs;
        p += step.step;
    }
    EXPECT_EQ(tone, s.tones.size());
    EXPECT_EQ(s.tones.back().frequency, 100);
    // The last dash at 578 ms; then a character gap (2 units), the line break's sentence gap
    // (9 units) and its 5 ms skip put the error tone at 838 ms.
    EXPECT_EQ(s.tones[s.tones.size() - 2].start, 25490);
    EXPECT_EQ(s.tones.back().start, 36956);
}

// A character gap of 1 equals the element gap already passed, and a word gap of 0 is not negative,
// so at 1 sample per ms the dots start at 0, 100 and 200.
TEST(PlaybackSchedule, GapSettingOfOneAddsNoPause)
{
    TNastaveniProgramu n = Settings(50);
    n.MezeraMeziZnaky = 1;
    n.MezeraMeziSlovy = 0;
    const PlaybackSchedule s = BuildSchedule("\xB7/\xB7//\xB7", n, 1000);
    ASSERT_EQ(s.tones.size(), 3u);
    EXPECT_EQ(s.tones[1].start, 100);
    EXPECT_EQ(s.tones[2].start, 200);
}

TEST(PlaybackSchedule, EmptyAndSilentStringsHaveNoTones)
{
    EXPECT_TRUE(BuildSchedule("", Settings(50), 8000).tones.empty());
    // Gaps alone leave totalLength at 0, because only tones extend it.
    const PlaybackSchedule gaps = BuildSchedule("/// \r\n", Settings(50), 8000);
    EXPECT_TRUE(gaps.tones.empty());
    EXPECT_EQ(gaps.totalLength, 0);
}

TEST(PlaybackSchedule, SpeedInWordsPerMinute)
{
    // WPM is 1200 divided by the dot length in ms. A dot of 0 gives 0.
    EXPECT_DOUBLE_EQ(WpmFromDotMs(60), 20);
    EXPECT_DOUBLE_EQ(DotMsFromWpm(20), 60);
    EXPECT_DOUBLE_EQ(DotMsFromWpm(WpmFromDotMs(47)), 47);
    EXPECT_EQ(WpmFromDotMs(0), 0);
}

TEST(PlaybackSchedule, FarnsworthGapsFollowTheArrlFormula)
{
    // 20 WPM characters at 10 WPM overall: ta = 4.14 s, character gap 3ta/19 = 0.6537 s, word
    // gap 7ta/19 = 1.5253 s.
    EXPECT_NEAR(3 * FarnsworthUnitMs(20, 10), 653.7, 0.05);
    EXPECT_NEAR(7 * FarnsworthUnitMs(20, 10), 1525.3, 0.05);
    EXPECT_DOUBLE_EQ(FarnsworthUnitMs(20, 20), 60);

    // A word gap of 7 units matches the formula's word gap.
    TNastaveniProgramu n = Settings(60);  // 20 WPM
    n.MezeraMeziSlovy = 7;
    const ScheduleStep character = NextScheduleStep("/", 1, n, 10);
    const ScheduleStep word = NextScheduleStep("//", 1, n, 10);
    const ScheduleStep dash = NextScheduleStep("-", 1, n, 10);
    // The element gap before a gap already passed at character speed.
    EXPECT_NEAR(character.intervalMs + 60, 653.7, 0.05);
    EXPECT_NEAR(word.intervalMs + 60, 1525.3, 0.05);
    EXPECT_EQ(dash.toneMs, 180);
    // Dash tones keep the character speed: 3 × 60 = 180 ms, plus the 60 ms element gap.
    EXPECT_DOUBLE_EQ(dash.intervalMs, 240);
    // At or above the character speed, Farnsworth is off.
    EXPECT_DOUBLE_EQ(NextScheduleStep("/", 1, n, 25).intervalMs, 120);
    EXPECT_DOUBLE_EQ(NextScheduleStep("/", 1, n, 0).intervalMs, 120);
}

TEST(PlaybackSchedule, FarnsworthSettingComesFromOurOwnSpeedSection)
{
    OwnSettings own;
    // The setting is 0, or off, until it is stored.
    EXPECT_EQ(FarnsworthWpmSetting(own), 0);
    own.SetDouble(kSpeedSection, kFarnsworthKey, 12, 0);
    EXPECT_EQ(FarnsworthWpmSetting(own), 12);
    // Below the speed box's range a gap would last hours: the slowest speed it offers is taken.
    const std::pair<double, double> read[] = {{0.001, 1}, {0.999, 1}, {1, 1}, {0, 0}, {-3, 0}, {500, 100}};
    for (const auto& [stored, wpm] : read) {
        own.SetDouble(kSpeedSection, kFarnsworthKey, stored, 0);
        EXPECT_EQ(FarnsworthWpmSetting(own), wpm) << stored;
    }
}

// Hand-edited settings: each absurd value times like the nearest end of the dialog's range, so
// every tone of a long text keeps its place instead of overflowing the sample positions.
TEST(PlaybackSchedule, ValuesBeyondTheDialogsRangesTimeLikeItsEnds)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    std::string text;
    // Fifty repeats make any per-tone difference add up where an assertion shows it.
    for (int i = 0; i < 50; ++i) {
        text += "\xB7-/\xB7//-///\r\n#";
    }
    struct Case
    {
        const char* name;
        void (*absurd)(TNastaveniProgramu&);
        void (*limit)(TNastaveniProgramu&);
    } const cases[] = {
        { "dot", [](TNastaveniProgramu& n) { n.DelkaTecky = kMax; }, [](TNastaveniProgramu& n) { n.DelkaTecky = 700; } },
        { "dotZero", [](TNastaveniProgramu& n) { n.DelkaTecky = 0; }, [](TNastaveniProgramu& n) { n.DelkaTecky = 10; } },
        { "gaps",
          [](TNastaveniProgramu& n) {
              n.DelkaTecky = 700;
              n.MezeraMeziVetami = kMax;
              n.MezeraMeziSlovy = kMax;
              n.MezeraMeziZnaky = kMax;
              n.MezeraMeziZvuky = kMax;
              n.DelkaCarky = kMax;
          },
          [](TNastaveniProgramu& n) {
              n.DelkaTecky = 700;
              n.MezeraMeziVetami = 10;
              n.MezeraMeziSlovy = 10;
              n.MezeraMeziZnaky = 10;
              n.MezeraMeziZvuky = 10;
              n.DelkaCarky = 10;
          } },
        { "negative",
          [](TNastaveniProgramu& n) {
              n.MezeraMeziZvuky = -kMax;
              n.DelkaCarky = -5;
              n.VyskaTonu = -1;
              n.VyskaChybovehoTonu = kMax;
          },
          [](TNastaveniProgramu& n) {
              n.MezeraMeziZvuky = 1;
              n.DelkaCarky = 1;
              n.VyskaTonu = 50;
              n.VyskaChybovehoTonu = 5000;
          } },
    };
    for (const Case& c : cases) {
        TNastaveniProgramu absurd = Settings(50);
        TNastaveniProgramu limit = Settings(50);
        c.absurd(absurd);
        c.limit(limit);
        const PlaybackSchedule got = BuildSchedule(text, absurd, 96000);
        const PlaybackSchedule want = BuildSchedule(text, limit, 96000);
        ASSERT_EQ(got.tones.size(), want.tones.size()) << c.name;
        for (size_t i = 0; i < got.tones.size(); ++i) {
            ASSERT_EQ(got.tones[i].start, want.tones[i].start) << c.name << " tone " << i;
            ASSERT_EQ(got.tones[i].length, want.tones[i].length) << c.name << " tone " << i;
            ASSERT_EQ(got.tones[i].frequency, want.tones[i].frequency) << c.name << " tone " << i;
        }
        EXPECT_EQ(got.totalLength, want.totalLength) << c.name;
    }
}

TEST(PlaybackSchedule, AFarnsworthSpeedNearZeroIsTheDialogsLowest)
{
    const TNastaveniProgramu n = Settings(60);
    const std::string text = "-/-//-///-";
    // A Farnsworth speed of 1 is the slowest speed; every value below it, down to 1e-300, must
    // place the last tone at the same start.
    const PlaybackSchedule lowest = BuildSchedule(text, n, 48000, 1);
    for (const double wpm : { 0.001, 1e-300, 0.5 }) {
        const PlaybackSchedule got = BuildSchedule(text, n, 48000, wpm);
        ASSERT_EQ(got.tones.size(), 4u) << wpm;
        EXPECT_EQ(got.tones.back().start, lowest.tones.back().start) << wpm;
    }
    OwnSettings own;
    own.SetDouble(kSpeedSection, kFarnsworthKey, 0.001, 0);
    EXPECT_EQ(FarnsworthWpmSetting(own), 1);
    own.SetDouble(kSpeedSection, kFarnsworthKey, -3, 0);
    EXPECT_EQ(FarnsworthWpmSetting(own), 0);
}
} // namespace
