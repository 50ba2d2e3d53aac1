#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/tone/SoundOutput.h"
#include "sound/AudioDevice.h"
#include "sound/StreamMixer.h"

struct DevicePlayerTimes
{
    std::chrono::milliseconds idleClose {5000}; // nothing handed over this long: the device closes
    std::chrono::milliseconds retry {500};      // a device that failed to open is tried this often
    // No callback this long while sound is due: lost. A sound server may hold a new stream back for
    // a second or two (a sink that idled with long buffers), and reopening would only start that
    // wait again.
    std::chrono::milliseconds stall {5000};
    std::chrono::milliseconds watch {200};      // period of the watcher; zero: the owner calls Maintain
};

// The sound output on a device that comes and goes. The device opens with the first sound, closes
// after a few seconds in which nothing was handed over, and closes when it is lost (or its
// callback stops coming while sound is due); the next sound, or a retry while sound is due, opens
// it again.
//
// The stream's clock never jumps. While the device is open only its callback advances the clock,
// and nothing the callback needs is held longer than a copy. While it is closed the clock follows
// the steady clock from where the device left it, and a reopened device continues from there, so a
// sound scheduled meanwhile still starts on its own sample; sounds due while no device takes them
// pass silently.
class DevicePlayer : public SoundOutput
{
public:
    using Times = DevicePlayerTimes;
    // Microseconds of a steady clock.
    using Clock = std::function<int64_t()>;

    explicit DevicePlayer(std::unique_ptr<AudioDevice> device, Times times = {}, Clock clock = {});
    ~DevicePlayer() override;

    void Play(const uint8_t* image, size_t size, uint64_t id, bool loop, bool wait, int64_t start) override;
    void Stop() override;
    void DropScheduled() override;
    int64_t Position() const override;
    int64_t SampleAt(int64_t steadyMicros) const override;
    void StopAt(int64_t sample) override;
    void KeepOpen(bool keep) override;
    void Preload(const uint8_t* image, size_t size, uint64_t id) override;
    bool Ready() override;
    bool ReadVolume(uint32_t& word, bool& separate) override;
    void SetVolume(uint32_t word) override;

    // Frames per callback that the device granted at its last opening; 0 before the first.
    int BufferFrames() const { return m_bufferFrames.load(); }
    // The stream sample at which the last image handed over began to sound; -1 while it has not.
    int64_t LastStart() const;
    bool DeviceOpen() const { return m_open.load(); }
    // Closes an idle or lost device; while sound is due, reopens a lost one or lets its sounds pass.
    void Maintain();

private:
    static void Render(void* self, int16_t* frames, int count);
    void NoteCallback();
    void Watch();
    // The ones below run under m_deviceMutex.
    int64_t ClosedClock(int64_t now) const;
    bool OpenPaused(int64_t now);
    void Start();
    void Close(int64_t now);
    void CatchUp(int64_t position);

    std::unique_ptr<AudioDevice> m_device;
    const Times m_times;
    const Clock m_clock;

    // Opening, closing and the clock while closed. The callback never takes it, and Position takes
    // it only while the device is closed.
    mutable std::mutex m_deviceMutex;
    std::atomic<bool> m_open {false};
    std::atomic<int> m_bufferFrames {0};
    bool m_lost = false;                // reopen while sound is due
    int64_t m_closedPosition = 0;       // the clock where the device stopped taking samples
    int64_t m_closedAt = 0;             // and when, µs
    int64_t m_lastPlay = 0;
    int64_t m_nextAttempt = 0;
    int64_t m_watchedPosition = -1;     // the clock at the last look, while sound is due
    int64_t m_watchedAt = 0;
    std::vector<int16_t> m_scratch;

    StreamMixer m_mixer;
    // The images converted last, kept for their next plays: the straight key's long tone stays
    // ready while its short falls come and go.
    const StreamMixer::Frames& Converted(const uint8_t* image, size_t size, uint64_t id);
    struct Cached
    {
        uint64_t id = 0;
        StreamMixer::Frames frames;
    };
    std::array<Cached, 4> m_cached {};
    size_t m_nextCached = 0;
    uint64_t m_nextToken = 0;

    // How far ahead of the steady clock each recent callback left the stream (samples), and when
    // (µs); the largest of those of the last moments is where a sound meant for now can still
    // start. Only the last moments: after the server held the stream back, what it was ahead
    // before no longer holds.
    static constexpr size_t kAheadKept = 128;
    static constexpr int64_t kAheadWindowMicros = 250000;
    std::array<std::atomic<int64_t>, kAheadKept> m_ahead {};
    std::array<std::atomic<int64_t>, kAheadKept> m_aheadAt {};
    std::atomic<uint64_t> m_callbacks {0};       // since the device last opened
    int m_keepers = 0;                           // KeepOpen(true) without its false

    std::condition_variable m_wake;
    bool m_quit = false;
    std::thread m_watcher;
};
