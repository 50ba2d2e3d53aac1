#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/schedule/PlaybackSchedule.h"

class TToneGen;

// Turns a playback schedule into samples, block by block, the way the sound stream plays it: each
// tone is the tone generator's own image for its frequency and length (waveform, partials, envelope
// and volume as the generator has them), starting at its sample; a tone ends early where the next
// one starts, and everything else is silence.
class ScheduleRenderer
{
public:
    // The schedule and the generator must outlive the renderer. envelope: shape each tone as
    // PlayADSR does (playback plays plain tones).
    ScheduleRenderer(const PlaybackSchedule& schedule, const TToneGen& generator, int channels,
                     bool envelope = false);

    int Channels() const { return m_channels; }
    int64_t TotalFrames() const { return m_schedule.totalLength; }
    int64_t Position() const { return m_position; }
    // Fills out with up to frames frames (interleaved) from the current position and returns how
    // many it wrote; 0 at the end.
    size_t Render(int16_t* out, size_t frames);

private:
    const std::vector<int16_t>& Tone(const ScheduledTone& tone);

    const PlaybackSchedule& m_schedule;
    const TToneGen& m_generator;
    int m_channels;
    bool m_envelope;
    int32_t m_left;     // volume of each channel, 65535 full; -1 when both are full
    int32_t m_right;
    int64_t m_position = 0;
    size_t m_first = 0; // the first tone that may still sound at m_position
    std::map<std::pair<int, int>, std::vector<int16_t>> m_tones;   // by frequency and length in ms
};
