#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/tone/SoundOutput.h"
#include "sound/StreamMixer.h"

// The sound output on an SDL2 audio device: 96 000 Hz, signed 16-bit, two channels, about 1024
// frames per callback. SDL converts for the hardware; SDL_AUDIODRIVER chooses the driver.
// The device is opened when a sound is handed over and closed after a few seconds of silence, or
// when SDL reports it lost (a restarted sound server, an unplugged headset); the next sound opens
// it again. The stream's clock runs on across these changes: while no device is open it follows
// the steady clock, and sounds due meanwhile pass silently, so every sound keeps its sample.
class SdlPlayer : public SoundOutput
{
public:
    // Silence after which the device is closed.
    static constexpr std::chrono::milliseconds kIdleClose {3000};

    // Null when SDL has no audio driver to use.
    static std::unique_ptr<SdlPlayer> Open();
    ~SdlPlayer() override;

    void Play(const uint8_t* image, size_t size, uint64_t id, bool loop, bool wait, int64_t start) override;
    void Stop() override;
    void DropScheduled() override;
    int64_t Position() const override;
    bool ReadVolume(uint32_t& word, bool& separate) override;
    void SetVolume(uint32_t word) override;

    // Frames per callback that SDL granted at the last opening; 0 before the first.
    int BufferFrames() const;
    // The stream sample at which the last image handed over began to sound; -1 while it has not.
    int64_t LastStart() const;
    bool DeviceOpen() const;

private:
    SdlPlayer() = default;
    static void Callback(void* self, uint8_t* stream, int length);
    // The three below run under m_deviceMutex.
    bool OpenDevice();
    void CloseDevice();
    int64_t Clock() const;
    void CatchUp(int64_t position);
    void Watch();

    mutable std::mutex m_deviceMutex;
    std::condition_variable m_wake;
    std::thread m_watcher;
    bool m_quit = false;
    uint32_t m_device = 0;
    int m_bufferFrames = 0;
    int64_t m_closedPosition = 0; // the clock where the device stopped taking samples
    std::chrono::steady_clock::time_point m_closedAt;
    std::chrono::steady_clock::time_point m_lastSound;
    std::chrono::steady_clock::time_point m_nextAttempt;
    std::vector<int16_t> m_scratch;

    StreamMixer m_mixer;
    uint64_t m_cachedId = 0;           // the last image converted, kept for the next play of it
    StreamMixer::Frames m_cached;
    uint64_t m_nextToken = 0;
};

// The program's output: the SDL player, or a silent one when SDL has no audio driver.
std::unique_ptr<SoundOutput> CreateSoundOutput();
