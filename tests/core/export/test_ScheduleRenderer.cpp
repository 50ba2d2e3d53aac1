/*
 * Checks that ScheduleRenderer turns a PlaybackSchedule into interleaved 16-bit samples that
 * match, sample for sample, the tones TToneGen makes itself, placed at each tone's start with
 * silence in between. Schedules come from BuildSchedule or are built by hand so that tones
 * overlap. The output is compared across block sizes, when a later tone cuts off an earlier one,
 * and with one channel's volume lowered. RenderAll drives every test, pulling blocks until the
 * renderer reports nothing left.
 */
#include "core/export/ScheduleRenderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/settings/NastaveniProgramu.h"
#include "core/tone/TToneGen.h"

namespace
{
// Render returns the frames it wrote, each holding one sample per channel, so only n times
// Channels samples are kept from a short last block; a return of 0 ends the loop.
std::vector<int16_t> RenderAll(ScheduleRenderer& renderer, size_t block)
{
    std::vector<int16_t> out;
    std::vector<int16_t> buffer(block * static_cast<size_t>(renderer.Channels()));
    size_t n = 0;
    while ((n = renderer.Render(buffer.data(), block)) > 0)
        out.insert(out.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n * renderer.Channels()));
    return out;
}

TEST(ScheduleRenderer, TonesSoundAtTheirSamplesAndNowhereElse)
{
    // A dot, a dash, a word gap and a dash at 50 ms a dot, 8000 Hz: the dash 100 ms after the dot,
    // the last dash 500 ms after it; tones of 50, 150 and 150 ms. Each is the generator's own tone.
    TNastaveniProgramu n;
    n.DelkaTecky = 50;
    TToneGen generator;
    const PlaybackSchedule schedule = BuildSchedule(".-//-", n, 8000);
    ScheduleRenderer renderer(schedule, generator, 1);
    const std::vector<int16_t> out = RenderAll(renderer, 4096);
    // The output ends where the last dash ends: 4000 + 1200 = 5200 samples, so no silence is
    // rendered after the last tone.
    ASSERT_EQ(out.size(), 5200u);
    // The expected samples come from the same generator, so any difference is in placement, not in
    // the tone's shape.
    const std::vector<int16_t> dot = generator.ToneSamples(8000, 600, 50, false);
    const std::vector<int16_t> dash = generator.ToneSamples(8000, 600, 150, false);
    ASSERT_EQ(dot.size(), 400u);
    ASSERT_EQ(dash.size(), 1200u);
    std::vector<int16_t> expected(5200, 0);
    std::copy(dot.begin(), dot.end(), expected.begin());
    std::copy(dash.begin(), dash.end(), expected.begin() + 800);
    std::copy(dash.begin(), dash.end(), expected.begin() + 4000);
    EXPECT_EQ(out, expected);
}

TEST(ScheduleRenderer, BlockSizeDoesNotChangeTheSamples)
{
    TNastaveniProgramu n;
    n.DelkaTecky = 20;
    TToneGen generator;
    const PlaybackSchedule schedule = BuildSchedule("-.-./#/--.-//\r\n.", n, 11025);
    ScheduleRenderer whole(schedule, generator, 2);
    // The reference is rendered in one block covering the whole schedule, so later blocks of 1, 7,
    // 441 and 4096 frames must carry a tone's position across every block boundary.
    const std::vector<int16_t> reference = RenderAll(whole, static_cast<size_t>(schedule.totalLength));
    for (const size_t block : {1u, 7u, 441u, 4096u}) {
        ScheduleRenderer renderer(schedule, generator, 2);
        EXPECT_EQ(RenderAll(renderer, block), reference) << block;
    }
}

TEST(ScheduleRenderer, NextToneCutsOffTheOneBefore)
{
    // As on the sound stream: a tone replaces what sounds at its start.
    PlaybackSchedule schedule;
    schedule.rate = 8000;
    schedule.tones = {{0, 800, 600, 100, 1}, {400, 80, 1000, 10, 2}};
    schedule.totalLength = 1000;
    TToneGen generator;
    ScheduleRenderer renderer(schedule, generator, 1);
    const std::vector<int16_t> out = RenderAll(renderer, 300);
    const std::vector<int16_t> first = generator.ToneSamples(8000, 600, 100, false);
    const std::vector<int16_t> second = generator.ToneSamples(8000, 1000, 10, false);
    // The first tone is scheduled for 800 samples, but only its first 400 sound; the second tone's
    // 80 samples follow from 400, and silence follows from 480 on.
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 400, first.begin()));
    EXPECT_TRUE(std::equal(second.begin(), second.end(), out.begin() + 400));
    EXPECT_TRUE(std::all_of(out.begin() + 480, out.end(), [](int16_t v) { return v == 0; }));
}

TEST(ScheduleRenderer, VolumeScalesEachChannelAsTheOutputDoes)
{
    PlaybackSchedule schedule;
    schedule.rate = 8000;
    schedule.tones = {{0, 400, 600, 50, 1}};
    schedule.totalLength = 400;
    TToneGen generator;
    generator.SetLeftVolume(50);
    const std::vector<int16_t> tone = generator.ToneSamples(8000, 600, 50, false);
    ScheduleRenderer renderer(schedule, generator, 2);
    const std::vector<int16_t> out = RenderAll(renderer, 400);
    ASSERT_EQ(out.size(), 800u);
    for (size_t i = 0; i < tone.size(); ++i) {
        // Left samples sit at even indices, scaled in integer arithmetic, so a tone sample of 1000
        // becomes 1000 * 32767 / 65535 = 499. The right channel keeps full volume.
        ASSERT_EQ(out[2 * i], static_cast<int16_t>(tone[i] * 32767 / 65535)) << i;
        ASSERT_EQ(out[2 * i + 1], tone[i]) << i;
    }
}
} // namespace
