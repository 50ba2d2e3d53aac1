#pragma once

#include <memory>

#include "core/tone/SoundOutput.h"

// Whoever keys a line from what the program sounds: every tone handed to the sound output, on the
// stream's sample clock, with the stream's position as the tone is handed over.
class ToneListener
{
public:
    virtual ~ToneListener() = default;
    virtual void Observe(int64_t position) = 0;
    // end is KeyLineTimeline::kOpenEnd for a sound that loops until stopped.
    virtual void Tone(int64_t start, int64_t end) = 0;
    virtual void Stop(int64_t now) = 0;
    // What sounds at the sample ends there (a key released at its own moment).
    virtual void EndAt(int64_t sample) = 0;
    virtual void DropScheduled(int64_t now) = 0;
};

// The sound output with the station listening: it passes everything on unchanged, and tells the
// listener (when one is set) what sounds when. The listener is set and used on one thread, the
// one that plays.
class KeyingOutput : public SoundOutput
{
public:
    explicit KeyingOutput(std::unique_ptr<SoundOutput> inner);

    static void SetListener(ToneListener* listener);
    static ToneListener* Listener();
    // A factory whose outputs listen, around another.
    static SoundOutputFactory Around(SoundOutputFactory inner);
    // The length of a PCM WAV image in ms, to the whole ms (the tone generator's lengths are whole
    // ms); -1 when it is not one.
    static long long ImageMs(const uint8_t* image, size_t size);

    void Play(const uint8_t* image, size_t size, uint64_t id, bool loop, bool wait, int64_t start) override;
    void Stop() override;
    void DropScheduled() override;
    int64_t Position() const override { return m_inner->Position(); }
    bool ReadVolume(uint32_t& word, bool& separate) override { return m_inner->ReadVolume(word, separate); }
    void SetVolume(uint32_t word) override { m_inner->SetVolume(word); }
    int64_t SampleAt(int64_t steadyMicros) const override { return m_inner->SampleAt(steadyMicros); }
    void StopAt(int64_t sample) override;
    void KeepOpen(bool keep) override { m_inner->KeepOpen(keep); }
    bool Ready() override { return m_inner->Ready(); }

private:
    std::unique_ptr<SoundOutput> m_inner;
};
