#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/tone/SoundOutput.h"

// No sound at all: the stream's clock runs on the system's steady clock, so timed playback keeps
// its course without a device. A synchronous play waits as long as the image would sound.
class SilentPlayer : public SoundOutput
{
public:
    SilentPlayer();

    void Play(const uint8_t* image, size_t size, uint64_t id, bool loop, bool wait, int64_t start) override;
    void Stop() override {}
    void DropScheduled() override {}
    int64_t Position() const override;
    int64_t SampleAt(int64_t steadyMicros) const override;
    bool ReadVolume(uint32_t& word, bool& separate) override;
    void SetVolume(uint32_t word) override { m_volume = word; }

private:
    std::chrono::steady_clock::time_point m_origin;
    uint32_t m_volume = 0xFFFFFFFFu;
};

// A silent player that logs every hand-over, for tests.
class RecordingPlayer : public SilentPlayer
{
public:
    struct Entry
    {
        int64_t position;     // requested stream sample; a play for now gets the current one
        int frequency;        // measured from the image's samples, Hz
        double durationMs;    // of the image
        bool loop;
        bool wait;
        bool dropped = false; // a stop or a cancel came before its start
        int peak = 0;         // the largest sample of the image, and of its first millisecond
        int startPeak = 0;
    };

    void Play(const uint8_t* image, size_t size, uint64_t id, bool loop, bool wait, int64_t start) override;
    void Stop() override;
    void DropScheduled() override;
    void StopAt(int64_t sample) override;
    std::vector<int64_t> stopsAt;   // the samples StopAt was given
    void KeepOpen(bool keep) override { keptOpen = keep; }
    bool keptOpen = false;

    std::vector<Entry> entries;
    int stops = 0;
    int drops = 0;
    int64_t lastDropAt = -1;   // the stream position the last stop or drop was judged against

private:
    void MarkDropped();
};
