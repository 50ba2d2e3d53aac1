// The player on a device that closes when idle and comes back when lost: the stream's clock is
// handed between the device and the steady clock without a jump, so every sound keeps its sample.
// A fake device and a fake clock make each step exact.
#include "sound/DevicePlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
class FakeDevice : public AudioDevice
{
public:
    int Open(Render render, void* user) override
    {
        ++opens;
        if (failing)
            return 0;
        m_render = render;
        m_user = user;
        open = true;
        started = false;
        lost = false;
        return 1024;
    }
    void Start() override { started = true; }
    void Close() override
    {
        ++closes;
        open = false;
    }
    bool Lost() const override { return lost; }
    void SetLowLatency(bool low) override { lowLatency = low; }

    // What the device takes next: the left channel of count frames.
    std::vector<int16_t> Pull(int count)
    {
        EXPECT_TRUE(open && started);
        std::vector<int16_t> frames(2 * static_cast<size_t>(count));
        m_render(m_user, frames.data(), count);
        std::vector<int16_t> left(static_cast<size_t>(count));
        for (size_t i = 0; i < left.size(); ++i)
            left[i] = frames[2 * i];
        return left;
    }

    int opens = 0;
    int closes = 0;
    bool open = false;
    bool started = false;
    bool failing = false;
    bool lost = false;
    bool lowLatency = false;

private:
    Render m_render = nullptr;
    void* m_user = nullptr;
};

// A mono 96 kHz PCM image of frames samples at value.
std::vector<uint8_t> Tone(uint32_t frames, int16_t value)
{
    std::vector<uint8_t> w(44 + 2 * static_cast<size_t>(frames));
    const auto put = [&w](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            w[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    std::memcpy(&w[0], "RIFF", 4);
    put(4, static_cast<uint32_t>(w.size()) - 8, 4);
    std::memcpy(&w[8], "WAVEfmt ", 8);
    put(16, 16, 4);
    put(20, 1, 2);
    put(22, 1, 2);
    put(24, 96000, 4);
    put(28, 192000, 4);
    put(32, 2, 2);
    put(34, 16, 2);
    std::memcpy(&w[36], "data", 4);
    put(40, 2 * frames, 4);
    for (uint32_t i = 0; i < frames; ++i)
        put(44 + 2 * i, static_cast<uint16_t>(value), 2);
    return w;
}

// Index of the first sample that sounds, -1 when none does.
int FirstSound(const std::vector<int16_t>& left)
{
    for (size_t i = 0; i < left.size(); ++i) {
        if (left[i] != 0)
            return static_cast<int>(i);
    }
    return -1;
}

constexpr int64_t kMs = 1000;        // fake clock units per millisecond
constexpr int64_t kFramesPerMs = 96; // stream frames per millisecond

class DevicePlayerTest : public ::testing::Test
{
protected:
    DevicePlayerTest()
    {
        auto device = std::make_unique<FakeDevice>();
        fake = device.get();
        DevicePlayer::Times times;
        times.watch = std::chrono::milliseconds(0);   // the test calls Maintain
        player = std::make_unique<DevicePlayer>(std::move(device), times, [this] { return now; });
    }

    void Play(const std::vector<uint8_t>& image, int64_t start, bool loop = false)
    {
        player->Play(image.data(), image.size(), 0, loop, false, start);
    }

    int64_t now = 5'000'000;
    FakeDevice* fake = nullptr;
    std::unique_ptr<DevicePlayer> player;
    const std::vector<uint8_t> tone = Tone(480, 1000);   // 5 ms
};

TEST_F(DevicePlayerTest, OpensWithTheFirstSoundClosesAfterSilenceAndReopensOnTheSameClock)
{
    // No device before the first sound; the clock runs on the steady clock meanwhile.
    EXPECT_EQ(player->Position(), 0);
    now += 100 * kMs;
    player->Maintain();
    EXPECT_EQ(fake->opens, 0);
    ASSERT_EQ(player->Position(), 100 * kFramesPerMs);

    // Opening takes 30 ms: the sound handed over for 10 ms from now still starts on its sample.
    const int64_t first = player->Position() + 40 * kFramesPerMs;
    now += 30 * kMs;
    Play(tone, first);
    ASSERT_TRUE(player->DeviceOpen());
    EXPECT_EQ(player->Position(), 130 * kFramesPerMs);
    EXPECT_EQ(FirstSound(fake->Pull(2048)), 10 * kFramesPerMs);
    EXPECT_EQ(player->LastStart(), first);

    // Open until five seconds after the last hand-over, though no callback came meanwhile (with
    // nothing due, that is no loss); then the clock goes on from where the device left it.
    now += 4900 * kMs;
    player->Maintain();
    ASSERT_TRUE(player->DeviceOpen());
    now += 100 * kMs;
    player->Maintain();
    ASSERT_FALSE(player->DeviceOpen());
    EXPECT_EQ(fake->closes, 1);
    const int64_t left = 130 * kFramesPerMs + 2048;
    EXPECT_EQ(player->Position(), left);
    now += 1000 * kMs;
    EXPECT_EQ(player->Position(), left + 1000 * kFramesPerMs);

    // A sound scheduled while closed keeps its sample once the next one reopens the device.
    const int64_t second = player->Position() + 300 * kFramesPerMs;
    const int64_t third = second + 200 * kFramesPerMs;
    Play(tone, second);
    ASSERT_TRUE(player->DeviceOpen());
    Play(tone, third);
    EXPECT_EQ(fake->opens, 2);
    const int64_t resumed = player->Position();
    EXPECT_EQ(resumed, left + 1000 * kFramesPerMs);
    const auto pulled = fake->Pull(96000);
    EXPECT_EQ(FirstSound(pulled), second - resumed);
    EXPECT_EQ(FirstSound({pulled.begin() + (second - resumed) + 480, pulled.end()}) + (second - resumed) + 480,
              third - resumed);
    EXPECT_EQ(player->LastStart(), third);
}

TEST_F(DevicePlayerTest, StaysOpenWhileASoundIsDue)
{
    Play(tone, SoundOutput::kNow, true);
    for (int second = 0; second < 12; ++second) {
        now += 1000 * kMs;
        fake->Pull(96000);
        player->Maintain();
        ASSERT_TRUE(player->DeviceOpen()) << second;
    }
    player->Stop();
    now += 5000 * kMs;
    player->Maintain();
    EXPECT_FALSE(player->DeviceOpen());
    EXPECT_EQ(fake->opens, 1);
}

// SDL reports the device gone: the next look closes it and, while sound is due, opens it again
// every half second until it comes. What was due meanwhile passes silently; the rest keeps its sample.
TEST_F(DevicePlayerTest, ALostDeviceComesBackWhileSoundIsDue)
{
    const int64_t start = player->Position();
    const int64_t missed = start + 500 * kFramesPerMs;
    const int64_t heard = start + 2000 * kFramesPerMs;
    Play(tone, missed);
    Play(tone, heard);
    fake->Pull(1024);

    fake->lost = true;
    fake->failing = true;   // the sound server is still away
    now += 100 * kMs;
    player->Maintain();
    EXPECT_FALSE(player->DeviceOpen());
    EXPECT_EQ(fake->closes, 1);
    EXPECT_EQ(fake->opens, 2);   // tried at once
    const int64_t closedAt = player->Position();
    EXPECT_EQ(closedAt, start + 1024);
    now += 300 * kMs;
    player->Maintain();
    EXPECT_EQ(fake->opens, 2);   // not before the retry period
    EXPECT_EQ(player->Position(), closedAt + 300 * kFramesPerMs);

    fake->failing = false;
    now += 300 * kMs;
    player->Maintain();
    ASSERT_TRUE(player->DeviceOpen());
    EXPECT_EQ(fake->opens, 3);
    const int64_t resumed = player->Position();
    EXPECT_EQ(resumed, closedAt + 600 * kFramesPerMs);
    ASSERT_GT(resumed, missed + 480);
    EXPECT_EQ(FirstSound(fake->Pull(2 * 96000)), heard - resumed);
    EXPECT_EQ(player->LastStart(), heard);
}

TEST_F(DevicePlayerTest, ACallbackThatStopsComingWhileSoundIsDueCountsAsLost)
{
    Play(tone, player->Position() + 96000);
    fake->Pull(1024);
    player->Maintain();
    now += 4900 * kMs;
    player->Maintain();
    EXPECT_EQ(fake->closes, 0);
    now += 100 * kMs;
    player->Maintain();
    EXPECT_EQ(fake->closes, 1);
    EXPECT_EQ(fake->opens, 2);
    EXPECT_TRUE(player->DeviceOpen());
}

TEST_F(DevicePlayerTest, WithoutADeviceTheClockRunsAndSoundsPassSilently)
{
    fake->failing = true;
    Play(tone, player->Position() + 10 * kFramesPerMs);
    EXPECT_FALSE(player->DeviceOpen());
    now += 250 * kMs;
    EXPECT_EQ(player->Position(), 250 * kFramesPerMs);
    player->Maintain();
    EXPECT_EQ(fake->opens, 1);
    now += 300 * kMs;
    player->Maintain();   // the tone has passed: nothing is due, no more attempts
    EXPECT_EQ(fake->opens, 1);
    EXPECT_EQ(player->Position(), 550 * kFramesPerMs);
}
} // namespace

// Hand keying: while kept open the device opens at once, stays open through any silence and asks
// for short buffers; before its first callback the stream's clock still runs with the steady one.
TEST_F(DevicePlayerTest, KeptOpenForKeyingFromTheStartAndThroughSilence)
{
    player->KeepOpen(true);
    ASSERT_TRUE(player->DeviceOpen());
    EXPECT_TRUE(fake->started);
    EXPECT_TRUE(fake->lowLatency);
    EXPECT_EQ(player->SampleAt(now + 10 * kMs) - player->SampleAt(now), 10 * kFramesPerMs);
    for (int i = 0; i < 60; ++i) {
        now += 1000 * kMs;
        fake->Pull(96000);
        player->Maintain();
        ASSERT_TRUE(player->DeviceOpen()) << i;
    }
    EXPECT_EQ(fake->opens, 1);
    player->KeepOpen(false);
    EXPECT_FALSE(fake->lowLatency);
    now += 5000 * kMs;
    player->Maintain();
    EXPECT_FALSE(player->DeviceOpen());
}

// Key edges mapped by SampleAt and ended by StopAt: every tone is as long as the key was held, to
// the sample, wherever in the device's callback the edges fall, and all start one fixed lead after
// their press.
TEST_F(DevicePlayerTest, KeyedTonesKeepTheKeysLengthAtAnyPhaseOfTheCallback)
{
    player->KeepOpen(true);
    const auto longTone = Tone(96000, 1000);
    constexpr int64_t kCallbackMicros = 10000;                    // 960 frames
    constexpr int64_t kHeld = 61700;                              // µs
    struct Edge
    {
        int64_t at;
        bool down;
    };
    std::vector<Edge> edges;
    for (const int64_t phase : {0, 1700, 3900, 7100, 9900}) {
        const int64_t press = now + 100000 + static_cast<int64_t>(edges.size()) * 100000 + phase;
        edges.push_back({press, true});
        edges.push_back({press + kHeld, false});
    }
    std::vector<int16_t> heard;
    std::vector<int64_t> leads;
    int64_t down = 0;
    int64_t callback = now;
    size_t next = 0;
    while (next < edges.size() || heard.size() < 96000) {
        callback += kCallbackMicros;
        for (; next < edges.size() && edges[next].at < callback; ++next) {
            now = edges[next].at;
            if (edges[next].down) {
                down = player->SampleAt(now) + 3 * kFramesPerMs;
                leads.push_back(down - now * 96 / 1000);
                Play(longTone, down);
            } else {
                player->StopAt(down + kHeld * 96 / 1000);
            }
        }
        now = callback;
        const auto pulled = fake->Pull(960);
        heard.insert(heard.end(), pulled.begin(), pulled.end());
    }
    std::vector<int64_t> runs;
    for (size_t i = 0; i < heard.size(); ++i) {
        if (heard[i] != 0 && (i == 0 || heard[i - 1] == 0))
            runs.push_back(0);
        if (heard[i] != 0)
            ++runs.back();
    }
    ASSERT_EQ(runs.size(), 5u);
    for (const int64_t run : runs)
        EXPECT_EQ(run, kHeld * 96 / 1000);
    ASSERT_EQ(leads.size(), 5u);
    EXPECT_LE(*std::max_element(leads.begin(), leads.end()) - *std::min_element(leads.begin(), leads.end()), 1);
}

// A server that takes a burst of the stream and then holds it back for two seconds (as one does
// with a new stream on a sink that idled): once the stream runs again, a press sounds on the next
// samples the device takes, not as far ahead as the burst once was.
TEST_F(DevicePlayerTest, AfterTheServerHeldTheStreamBackAPressSoundsPromptly)
{
    player->KeepOpen(true);
    for (int i = 0; i < 8; ++i)
        fake->Pull(1024);   // the burst, all at one moment
    now += 2000 * kMs;
    for (int i = 0; i < 40; ++i) {
        now += 10 * kMs;
        fake->Pull(960);
    }
    const int64_t lead = player->SampleAt(now) - player->Position();
    EXPECT_GE(lead, 0);
    EXPECT_LE(lead, 960);
}
