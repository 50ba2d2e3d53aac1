// The output that opens the sound device only when something is to be heard.
#include "sound/DeferredOutput.h"

#include <gtest/gtest.h>

#include <memory>

#include "sound/SilentPlayer.h"

namespace
{
TEST(DeferredOutput, OpensAtTheFirstPlayAndKeepsTheVolumeSetBefore)
{
    int opened = 0;
    RecordingPlayer* player = nullptr;
    DeferredOutput output([&] {
        ++opened;
        auto recording = std::make_unique<RecordingPlayer>();
        player = recording.get();
        return recording;
    });

    // What a run without sound does: read and set the volume, stop, ask the position.
    uint32_t word = 0;
    bool separate = false;
    ASSERT_TRUE(output.ReadVolume(word, separate));
    EXPECT_EQ(word, 0xFFFFFFFFu);
    output.SetVolume(0x80008000u);
    output.Stop();
    output.DropScheduled();
    EXPECT_EQ(output.Position(), 0);
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(output.IsOpen());

    const uint8_t image[64] = {};
    output.Play(image, sizeof image, 1, false, false, SoundOutput::kNow);
    ASSERT_EQ(opened, 1);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->entries.size(), 1u);
    ASSERT_TRUE(output.ReadVolume(word, separate));
    EXPECT_EQ(word, 0x80008000u);

    output.Play(image, sizeof image, 1, false, false, SoundOutput::kNow);
    output.Stop();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(player->entries.size(), 2u);
    EXPECT_EQ(player->stops, 1);
}
// The hand key's timing and the keeping open reach the device; keeping it open (or asking whether it
// is ready) opens it, the rest waits for it.
TEST(DeferredOutput, ForwardsTheKeysTimingAndOpensToBeKeptOpen)
{
    int opened = 0;
    RecordingPlayer* player = nullptr;
    DeferredOutput output([&] {
        ++opened;
        auto recording = std::make_unique<RecordingPlayer>();
        player = recording.get();
        return recording;
    });
    output.StopAt(100);
    output.KeepOpen(false);
    EXPECT_EQ(output.SampleAt(5000000), 0);
    EXPECT_EQ(opened, 0);

    output.KeepOpen(true);
    ASSERT_EQ(opened, 1);
    EXPECT_TRUE(player->keptOpen);
    EXPECT_EQ(output.SampleAt(5000000), player->SampleAt(5000000));
    output.StopAt(4242);
    ASSERT_EQ(player->stopsAt.size(), 1u);
    EXPECT_EQ(player->stopsAt[0], 4242);
    output.KeepOpen(false);
    EXPECT_FALSE(player->keptOpen);
    EXPECT_TRUE(output.Ready());
    EXPECT_EQ(opened, 1);

    DeferredOutput late([&] {
        ++opened;
        return std::make_unique<RecordingPlayer>();
    });
    EXPECT_TRUE(late.Ready());
    EXPECT_EQ(opened, 2);
}
} // namespace
