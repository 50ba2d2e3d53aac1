#include "core/export/ExportSize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{
constexpr uint64_t kGiB = uint64_t(1) << 30;

TEST(ExportSize, WavUpToItsLimitThenRf64)
{
    struct Case
    {
        const char* name;
        int64_t frames;
        int channels;
        uint64_t bytes;
        bool rf64;
    };
    // The last WAV file has a RIFF size of 0xFFFFFFFF: 36 header bytes and the data it counts.
    constexpr int64_t kLastMonoWav = (0xFFFFFFFFLL - 36) / 2;
    const Case cases[] = {
        {"empty", 0, 1, 44, false},
        {"one second mono at 44.1 kHz", 44100, 1, 44 + 88200, false},
        {"one second stereo", 44100, 2, 44 + 176400, false},
        {"the largest mono WAV", kLastMonoWav, 1, 44 + uint64_t(kLastMonoWav) * 2, false},
        {"one frame more", kLastMonoWav + 1, 1, 104 + uint64_t(kLastMonoWav + 1) * 2, true},
        // 14 hours at 44.1 kHz: the text that once came out with a header of 46 minutes.
        {"14 hours mono", int64_t(14) * 3600 * 44100, 1, 104 + uint64_t(14) * 3600 * 44100 * 2, true},
        // At 96 kHz stereo, 4 GiB is about three hours and six minutes.
        {"3 hours at 96 kHz stereo", int64_t(3) * 3600 * 96000, 2, 44 + uint64_t(3) * 3600 * 96000 * 4, false},
        {"4 hours at 96 kHz stereo", int64_t(4) * 3600 * 96000, 2, 104 + uint64_t(4) * 3600 * 96000 * 4, true},
        {"negative", -5, 1, 44, false},
    };
    for (const Case& c : cases) {
        const PcmFilePlan plan = PlanPcmFile(c.frames, c.channels);
        EXPECT_EQ(plan.bytes, c.bytes) << c.name;
        EXPECT_EQ(plan.rf64, c.rf64) << c.name;
    }
    // Absurd lengths stay absurd instead of wrapping round to a small file.
    const PcmFilePlan huge = PlanPcmFile(std::numeric_limits<int64_t>::max(), 2);
    EXPECT_TRUE(huge.rf64);
    EXPECT_GT(huge.bytes, uint64_t(1) << 60);
}

TEST(ExportSize, FitsOnlyWithRoomToSpare)
{
    struct Case
    {
        uint64_t bytes;
        uint64_t available;
        bool fits;
    };
    const Case cases[] = {
        {1000, 10 << 20, true},
        {1000, 1000, false},                   // the file system needs a few blocks of its own
        {4 * kGiB, 5 * kGiB, true},
        {4 * kGiB, 4 * kGiB + (1 << 20), false},
        {100, 0, false},
        {std::numeric_limits<uint64_t>::max(), std::numeric_limits<uint64_t>::max(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitsOnDisk(c.bytes, c.available), c.fits) << c.bytes << " in " << c.available;
}
} // namespace
