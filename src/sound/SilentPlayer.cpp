/*
 * SilentPlayer counts stream samples on the steady clock from its construction, so Position and
 * SampleAt agree without a device. RecordingPlayer measures and logs each play, and marks logged
 * entries as dropped when a stop, a drop or a play for now comes before their start.
 */
#include "sound/SilentPlayer.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "sound/WaveImage.h"

SilentPlayer::SilentPlayer() : m_origin(std::chrono::steady_clock::now()) {}

int64_t SilentPlayer::Position() const
{
    const auto elapsed = std::chrono::steady_clock::now() - m_origin;
    // Example: 0.5 s after construction, the position is R/2.
    return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * kStreamRate / 1000000;
}

int64_t SilentPlayer::SampleAt(int64_t steadyMicros) const
{
    const int64_t origin =
        std::chrono::duration_cast<std::chrono::microseconds>(m_origin.time_since_epoch()).count();
    // steadyMicros is taken on steady_clock's own epoch, the same one as m_origin.
    return (steadyMicros - origin) * kStreamRate / 1000000;
}

void SilentPlayer::Play(const uint8_t* image, size_t size, uint64_t, bool loop, bool wait, int64_t)
{
    // Asynchronous and looping plays return at once; a waiting play sleeps for the image's length.
    if (!wait || loop)
        return;
    const size_t frames = ConvertToStream(image, size).size() / 2;
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(frames) * 1000000 / kStreamRate));
}

bool SilentPlayer::ReadVolume(uint32_t& word, bool& separate)
{
    word = m_volume;
    separate = true;
    return true;
}

void RecordingPlayer::Play(const uint8_t* image, size_t size, uint64_t id, bool loop, bool wait, int64_t start)
{
    const std::vector<int16_t> frames = ConvertToStream(image, size);
    // A negative start is logged as the current position. The duration is frames / R × 1000 ms.
    Entry entry {start < 0 ? Position() : start, EstimateFrequency(frames),
                 static_cast<double>(frames.size() / 2) * 1000.0 / kStreamRate, loop, wait};
    for (size_t i = 0; i < frames.size(); ++i) {
        const int level = std::abs(static_cast<int>(frames[i]));
        entry.peak = std::max(entry.peak, level);
        // The first 2 × R/1000 interleaved samples make up the image's first millisecond on both
        // channels.
        if (i < 2 * static_cast<size_t>(kStreamRate / 1000))
            entry.startPeak = std::max(entry.startPeak, level);
    }
    // Earlier entries are marked before this one is appended, so the new entry is never marked by
    // its own play.
    if (start < 0)
        MarkDropped();   // a play for now replaces what was still to come
    entries.push_back(entry);
    SilentPlayer::Play(image, size, id, loop, wait, start);
}

void RecordingPlayer::MarkDropped()
{
    const int64_t now = Position();
    lastDropAt = now;
    for (Entry& e : entries) {
        // Only entries starting after now are marked; those already started keep their state.
        if (e.position > now)
            e.dropped = true;
    }
}

void RecordingPlayer::Stop()
{
    ++stops;
    MarkDropped();
}

void RecordingPlayer::StopAt(int64_t sample)
{
    // This is only logged; no entry is marked.
    stopsAt.push_back(sample);
}

void RecordingPlayer::DropScheduled()
{
    ++drops;
    MarkDropped();
}
