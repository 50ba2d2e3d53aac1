#pragma once

#include <cstdint>
#include <memory>

#include "core/tone/SoundOutput.h"
#include "sound/StreamMixer.h"

// The sound output on one SDL2 audio device: 96 000 Hz, signed 16-bit, two channels, about 1024
// frames per callback. SDL converts for the hardware; SDL_AUDIODRIVER chooses the driver.
class SdlPlayer : public SoundOutput
{
public:
    // Null when there is no audio device (no sound server, no card).
    static std::unique_ptr<SdlPlayer> Open();
    ~SdlPlayer() override;

    void Play(const uint8_t* image, size_t size, uint64_t id, bool loop, bool wait, int64_t start) override;
    void Stop() override;
    void DropScheduled() override;
    int64_t Position() const override;
    bool ReadVolume(uint32_t& word, bool& separate) override;
    void SetVolume(uint32_t word) override;

    // Frames per callback that SDL granted.
    int BufferFrames() const { return m_bufferFrames; }
    // The stream sample at which the last image handed over began to sound; -1 while it has not.
    int64_t LastStart() const;

private:
    SdlPlayer() = default;
    static void Callback(void* self, uint8_t* stream, int length);

    uint32_t m_device = 0;
    int m_bufferFrames = 0;
    StreamMixer m_mixer;
    uint64_t m_cachedId = 0;           // the last image converted, kept for the next play of it
    StreamMixer::Frames m_cached;
    uint64_t m_nextToken = 0;
};

// The program's output: the SDL player, or a silent one when no device opens.
std::unique_ptr<SoundOutput> CreateSoundOutput();
