#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/tone/SoundOutput.h"

// Opens the real output only when something is to be heard (or kept ready to be heard). A run that
// only translates files then never touches the sound system, so a machine without sound stays quiet
// on the terminal.
class DeferredOutput : public SoundOutput
{
public:
    explicit DeferredOutput(SoundOutputFactory open);

    void Play(const uint8_t* image, size_t size, uint64_t id, bool loop, bool wait, int64_t start) override;
    void Stop() override;
    void DropScheduled() override;
    int64_t Position() const override;
    bool ReadVolume(uint32_t& word, bool& separate) override;
    void SetVolume(uint32_t word) override;
    // The hand key's timing goes to the device: it is opened when it is to be kept open or made ready.
    int64_t SampleAt(int64_t steadyMicros) const override;
    void StopAt(int64_t sample) override;
    void KeepOpen(bool keep) override;
    void Preload(const uint8_t* image, size_t size, uint64_t id) override;
    bool Ready() override;

    bool IsOpen() const { return m_output != nullptr; }

private:
    SoundOutput& Opened();

    SoundOutputFactory m_open;
    std::unique_ptr<SoundOutput> m_output;
    uint32_t m_volume = 0xFFFFFFFFu; // the level a fresh stream starts at, and what was set since
};

// The program's output for runs that may never sound: the SDL player, opened at the first play.
std::unique_ptr<SoundOutput> CreateDeferredSoundOutput();
