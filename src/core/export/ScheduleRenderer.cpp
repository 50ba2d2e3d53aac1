/*
 * Renders a playback schedule into interleaved 16-bit frames, one block per call, in order. The
 * constructor fixes the channel count and turns the generator's two volumes into scale words.
 * Render clears the block to silence and walks the tones from m_first, which moves past tones that
 * can no longer sound. It gets each tone's samples from Tone, which caches them by frequency and
 * length so that a repeated tone is made only once.
 */
#include "core/export/ScheduleRenderer.h"

#include <algorithm>
#include <cstring>

#include "core/tone/TToneGen.h"

ScheduleRenderer::ScheduleRenderer(const PlaybackSchedule& schedule, const TToneGen& generator, int channels,
                                   bool envelope)
    : m_schedule(schedule)
    , m_generator(generator)
    , m_channels(std::clamp(channels, 1, 2))
    , m_envelope(envelope)
{
    // The output's volume word, as the generator sets it and the stream applies it.
    m_left = static_cast<int32_t>(static_cast<uint32_t>(generator.LeftVolume()) * 65535 / 100);
    m_right = static_cast<int32_t>(static_cast<uint32_t>(generator.RightVolume()) * 65535 / 100);
    // With both channels at full volume, the -1 lets Render copy samples unscaled instead of
    // multiplying each one.
    if (m_left == 65535 && m_right == 65535)
        m_left = m_right = -1;
}

const std::vector<int16_t>& ScheduleRenderer::Tone(const ScheduledTone& tone)
{
    // The rate and the envelope flag are the same for every call on this renderer, so frequency
    // and length alone identify a tone's samples.
    const auto key = std::make_pair(tone.frequency, tone.toneMs);
    auto found = m_tones.find(key);
    if (found == m_tones.end())
        found = m_tones.emplace(key, m_generator.ToneSamples(m_schedule.rate, tone.frequency, tone.toneMs, m_envelope))
                    .first;
    return found->second;
}

size_t ScheduleRenderer::Render(int16_t* out, size_t frames)
{
    // The block is clamped at the schedule's end. For example, at position 900 with 256 frames
    // asked and 1000 in total, end is 1000 and 100 frames are written.
    const int64_t end = std::min<int64_t>(m_position + static_cast<int64_t>(frames), TotalFrames());
    if (end <= m_position)
        return 0;
    const size_t count = static_cast<size_t>(end - m_position);
    const size_t channels = static_cast<size_t>(m_channels);
    // Frames that no tone covers stay zero, which is silence.
    std::memset(out, 0, count * channels * sizeof(int16_t));

    const std::vector<ScheduledTone>& tones = m_schedule.tones;
    // The loop relies on tones being ordered by start, and stops at the first tone that starts at
    // or after the block's end.
    for (size_t i = m_first; i < tones.size() && tones[i].start < end; ++i) {
        const ScheduledTone& tone = tones[i];
        // A tone with no positive frequency makes no sound. m_first advances only when that tone
        // is the first, so an earlier tone that still sounds is not skipped.
        if (tone.frequency <= 0) {
            if (i == m_first)
                ++m_first;
            continue;
        }
        const std::vector<int16_t>& samples = Tone(tone);
        // A tone sounds until its image ends or the next tone replaces it.
        int64_t stop = tone.start + static_cast<int64_t>(samples.size());
        if (i + 1 < tones.size())
            stop = std::min(stop, tones[i + 1].start);
        // This tone has already ended before the block.
        if (stop <= m_position) {
            if (i == m_first)
                ++m_first;
            continue;
        }
        const int64_t from = std::max(tone.start, m_position);
        const int64_t to = std::min(stop, end);
        for (int64_t s = from; s < to; ++s) {
            int16_t* frame = out + static_cast<size_t>(s - m_position) * channels;
            const int16_t v = samples[static_cast<size_t>(s - tone.start)];
            frame[0] = m_left < 0 ? v : static_cast<int16_t>(v * m_left / 65535);
            if (channels == 2)
                frame[1] = m_right < 0 ? v : static_cast<int16_t>(v * m_right / 65535);
        }
    }
    m_position = end;
    return count;
}
