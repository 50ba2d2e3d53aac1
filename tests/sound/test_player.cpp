#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "core/tone/TToneGen.h"
#include "sound/SdlPlayer.h"
#include "sound/SilentPlayer.h"
#include "sound/StreamMixer.h"
#include "sound/WaveImage.h"

// The PulseAudio client library keeps a small allocation of its own past closing; ours are checked.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libpulse.so\n";
}

namespace
{
// A PCM WAV image of the given samples (interleaved when stereo).
std::vector<uint8_t> Wave(uint32_t rate, uint16_t channels, uint16_t bits, const std::vector<int>& samples)
{
    const uint32_t bytes = static_cast<uint32_t>(samples.size()) * bits / 8;
    std::vector<uint8_t> w(44);
    const auto put = [&w](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            w[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    std::memcpy(&w[0], "RIFF", 4);
    put(4, bytes + 36, 4);
    std::memcpy(&w[8], "WAVEfmt ", 8);
    put(16, 16, 4);
    put(20, 1, 2);
    put(22, channels, 2);
    put(24, rate, 4);
    put(28, rate * channels * bits / 8, 4);
    put(32, channels * bits / 8, 2);
    put(34, bits, 2);
    std::memcpy(&w[36], "data", 4);
    put(40, bytes, 4);
    for (int s : samples) {
        if (bits == 16) {
            w.push_back(static_cast<uint8_t>(s));
            w.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
        } else {
            w.push_back(static_cast<uint8_t>(s));
        }
    }
    return w;
}

StreamMixer::Frames Constant(int16_t value, size_t frames)
{
    return std::make_shared<const std::vector<int16_t>>(frames * 2, value);
}

std::vector<int16_t> Render(StreamMixer& mixer, int frames)
{
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2, -1);
    mixer.Render(out.data(), frames);
    return out;
}

TEST(WaveImageTest, ConvertsEveryFormatToStereoAtTheStreamRate)
{
    const auto mono16 = Wave(96000, 1, 16, {0, 1286, -5});
    EXPECT_EQ(ConvertToStream(mono16.data(), mono16.size()), (std::vector<int16_t> {0, 0, 1286, 1286, -5, -5}));

    const auto stereo8 = Wave(96000, 2, 8, {128, 255, 0, 129});
    EXPECT_EQ(ConvertToStream(stereo8.data(), stereo8.size()), (std::vector<int16_t> {0, 127 * 256, -128 * 256, 256}));

    // 441 frames at 44 100 Hz last 10 ms: 960 frames at 96 000 Hz, interpolated between neighbours.
    std::vector<int> ramp(441);
    for (int i = 0; i < 441; ++i)
        ramp[i] = i * 10;
    const auto lo = Wave(44100, 1, 16, ramp);
    const auto out = ConvertToStream(lo.data(), lo.size());
    ASSERT_EQ(out.size(), 960u * 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_NEAR(out[2 * 480], 2205, 1);   // halfway: frame 220.5

    const std::vector<uint8_t> junk = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    EXPECT_TRUE(ConvertToStream(junk.data(), junk.size()).empty());
    auto truncated = mono16;
    truncated.resize(46);   // the data chunk claims more than there is
    EXPECT_EQ(ConvertToStream(truncated.data(), truncated.size()).size(), 2u);
}

TEST(WaveImageTest, FrequencyIsMeasuredFromTheSamples)
{
    TToneGen::SetOutputFactory(nullptr);
    TToneGen g;
    for (int f : {100, 600, 700, 1234}) {
        g.SetFrequency(f);
        g.SetDuration(50);
        ASSERT_TRUE(g.Prepare());
        const auto frames = ConvertToStream(g.GetDataBuffer(), g.ImageSize());
        EXPECT_NEAR(EstimateFrequency(frames), f, f / 200 + 1) << f;
    }
}

TEST(StreamMixerTest, ScheduledSoundsStartOnTheirSample)
{
    StreamMixer mixer;
    mixer.Schedule(Constant(7, 3), 5, false, 1);
    mixer.Schedule(Constant(9, 2), 7, false, 2);   // replaces the first at its start
    const auto out = Render(mixer, 12);
    const std::vector<int16_t> left = {out[0], out[2], out[4], out[6], out[8], out[10], out[12], out[14], out[16], out[18]};
    EXPECT_EQ(left, (std::vector<int16_t> {0, 0, 0, 0, 0, 7, 7, 9, 9, 0}));
    EXPECT_EQ(mixer.Position(), 12);
    EXPECT_FALSE(mixer.Active(1));
    EXPECT_FALSE(mixer.Active(2));

    // A start already rendered plays at once, whole.
    mixer.Schedule(Constant(3, 2), 4, false, 3);
    const auto late = Render(mixer, 3);
    EXPECT_EQ(late, (std::vector<int16_t> {3, 3, 3, 3, 0, 0}));
}

TEST(StreamMixerTest, NowReplacesEverythingAndLoopsRepeat)
{
    StreamMixer mixer;
    mixer.Schedule(Constant(5, 100), 50, false, 1);
    mixer.Schedule(Constant(6, 2), -1, true, 2);
    EXPECT_FALSE(mixer.Active(1));
    const auto out = Render(mixer, 5);
    for (int f = 0; f < 5; ++f)
        EXPECT_EQ(out[2 * f], 6);
    mixer.Stop();
    EXPECT_FALSE(mixer.Active(2));
    EXPECT_EQ(Render(mixer, 2), (std::vector<int16_t>(4, 0)));
}

TEST(StreamMixerTest, DropKeepsWhatSoundsAndCancelsWhatIsToCome)
{
    StreamMixer mixer;
    mixer.Schedule(Constant(5, 4), 0, false, 1);
    mixer.Schedule(Constant(8, 4), 6, false, 2);
    Render(mixer, 2);
    mixer.DropScheduled();
    const auto out = Render(mixer, 8);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[2], 5);
    EXPECT_EQ(out[4], 0);
    EXPECT_EQ(out[10], 0);   // the dropped sound would have started here
}

TEST(StreamMixerTest, VolumeScalesEachChannel)
{
    StreamMixer mixer;
    mixer.SetVolume(0x7FFF0000u);   // left silent, right about half
    mixer.Schedule(Constant(20000, 1), -1, false, 1);
    const auto out = Render(mixer, 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 9999);
}

TEST(SdlPlayerTest, OpensOnTheChosenDriverAndItsClockRuns)
{
    if (std::getenv("SDL_AUDIODRIVER") == nullptr)
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto player = SdlPlayer::Open();
    ASSERT_NE(player, nullptr);
    // The program stays killable: SDL must not take over SIGTERM.
    struct sigaction action {};
    sigaction(SIGTERM, nullptr, &action);
    EXPECT_EQ(action.sa_handler, SIG_DFL);
    const int64_t start = player->Position();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int64_t advanced = player->Position() - start;
    std::printf("dummy clock: %lld frames in 300 ms\n", static_cast<long long>(advanced));
    EXPECT_GT(advanced, 0);

    // A synchronous play returns when the image has ended.
    TToneGen::SetOutputFactory(nullptr);
    TToneGen g;
    g.SetDuration(100);
    ASSERT_TRUE(g.Prepare());
    const auto before = std::chrono::steady_clock::now();
    player->Play(g.GetDataBuffer(), g.ImageSize(), g.ImageId(), false, true, SoundOutput::kNow);
    const auto took = std::chrono::steady_clock::now() - before;
    EXPECT_GE(took, std::chrono::milliseconds(90));
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    EXPECT_GT(player->BufferFrames(), 0);
}

// A key press starts the prepared tone at the earliest sample the stream can still take: within one
// buffer of the stream position at the press. Measured on the dummy driver, and on PulseAudio when
// the test run provides a server.
class PressLatencyTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(PressLatencyTest, ToneReachesTheStreamWithinOneBuffer)
{
    const std::string driver = GetParam();
    if (driver == "pulseaudio" && std::getenv("RAVIZIV_PULSE") == nullptr)
        GTEST_SKIP() << "no PulseAudio server of the test run";
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    auto player = SdlPlayer::Open();
    setenv("SDL_AUDIODRIVER", saved.empty() ? "dummy" : saved.c_str(), 1);
    ASSERT_NE(player, nullptr) << driver;

    // Five silent seconds, the size of the keying tone: a capture running meanwhile stays silent.
    const std::vector<uint8_t> tone = Wave(96000, 1, 16, std::vector<int>(480000, 0));
    const uint64_t id = 77;
    player->Play(tone.data(), tone.size(), id, false, false, SoundOutput::kNow);   // converted once
    player->Stop();
    // The program opens the stream at start-up; a sound server fills its buffers in the first moments.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int64_t worst = 0;
    std::chrono::steady_clock::duration worstWait {};
    for (int press = 0; press < 20; ++press) {
        std::this_thread::sleep_for(std::chrono::milliseconds(7 * press % 23));
        const int64_t at = player->Position();
        const auto pressed = std::chrono::steady_clock::now();
        player->Play(tone.data(), tone.size(), id, false, false, SoundOutput::kNow);
        const auto limit = pressed + std::chrono::seconds(2);
        while (player->LastStart() < 0 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        worstWait = std::max(worstWait, std::chrono::steady_clock::now() - pressed);
        ASSERT_GE(player->LastStart(), at);
        worst = std::max(worst, player->LastStart() - at);
        player->Stop();
    }
    const double waitMs = std::chrono::duration<double, std::milli>(worstWait).count();
    std::printf("%s: buffer %d frames; a press starts %lld frames after the stream position at the press; "
                "worst wait for the callback that takes it %.2f ms\n",
                driver.c_str(), player->BufferFrames(), static_cast<long long>(worst), waitMs);
    EXPECT_LE(worst, player->BufferFrames());
}

INSTANTIATE_TEST_SUITE_P(Drivers, PressLatencyTest, ::testing::Values("dummy", "pulseaudio"));

TEST(SoundOutputTest, WithoutADriverKeepsTimeAndIsHeardOnceOneAppears)
{
    setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
    // The tests after this one get their driver back, however this one ends.
    struct RestoreDriver
    {
        ~RestoreDriver() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    } restore;
    auto output = CreateSoundOutput();
    ASSERT_NE(output, nullptr);
    // Sounds pass silently, on time.
    const int64_t a = output->Position();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(output->Position() - a, 96 * 15);
    const std::vector<uint8_t> tone = Wave(96000, 1, 16, std::vector<int>(96000 * 3, 1000));
    output->Play(tone.data(), tone.size(), 5, false, false, SoundOutput::kNow);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto* device = dynamic_cast<DevicePlayer*>(output.get());
    ASSERT_NE(device, nullptr);
    EXPECT_FALSE(device->DeviceOpen());
    // The driver appears while the sound is still due: the device opens for the rest of it.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!device->DeviceOpen() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(device->DeviceOpen());
    output->Stop();
}

TEST(RecordingPlayerTest, LogsEachHandOver)
{
    RecordingPlayer* recorder = nullptr;
    TToneGen::SetOutputFactory([&recorder] {
        auto r = std::make_unique<RecordingPlayer>();
        recorder = r.get();
        return r;
    });
    {
        TToneGen g;
        ASSERT_NE(recorder, nullptr);
        g.SetFrequency(600);
        g.SetDuration(50);
        const int64_t p = recorder->Position();
        g.Play();   // for now: logged at the current sample
        g.PlayAt(p + 96000);
        g.SetDuration(150);
        g.SetLoop(true);
        g.PlayAt(p + 200000);
        g.CancelScheduled();
        ASSERT_EQ(recorder->entries.size(), 3u);
        EXPECT_GE(recorder->entries[0].position, p);
        EXPECT_LT(recorder->entries[0].position, p + 96000);
        EXPECT_FALSE(recorder->entries[0].dropped);
        EXPECT_EQ(recorder->entries[1].position, p + 96000);
        EXPECT_EQ(recorder->entries[1].frequency, 600);
        EXPECT_DOUBLE_EQ(recorder->entries[1].durationMs, 50.0);
        EXPECT_FALSE(recorder->entries[1].loop);
        EXPECT_EQ(recorder->entries[2].position, p + 200000);
        EXPECT_DOUBLE_EQ(recorder->entries[2].durationMs, 150.0);
        EXPECT_TRUE(recorder->entries[2].loop);
        EXPECT_TRUE(recorder->entries[1].dropped);
        EXPECT_TRUE(recorder->entries[2].dropped);
        EXPECT_EQ(recorder->drops, 1);
        EXPECT_EQ(recorder->stops, 1);   // only the play for now stopped what was before
    }
    TToneGen::SetOutputFactory(nullptr);
}
} // namespace
