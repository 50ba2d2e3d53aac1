/*
 * Plays the band receiver's output on the tone generator's stream. Elements keyed in stream
 * samples are shifted onto the receiver's clock by the origin. PlayUntil renders only the unplayed
 * samples, as 16-bit mono, and places them where the last stretch ended.
 */
#include "core/band/BandPlayback.h"

#include <chrono>

#include "core/tone/SoundOutput.h"
#include "core/tone/TToneGen.h"

BandPlayback::BandPlayback(const BandConditions& conditions, double pitchHz, uint64_t seed, int64_t origin)
    : m_receiver(conditions, SoundOutput::kStreamRate, pitchHz, seed)
    , m_origin(origin)
{
}

void BandPlayback::Key(int64_t streamSample, int64_t length, int frequency)
{
    // With origin 48000, stream sample 48100 becomes receiver sample 100.
    m_receiver.Key(streamSample - m_origin, length, frequency);
}

void BandPlayback::Key(const PlaybackSchedule& schedule)
{
    m_receiver.Key(schedule);
}

void BandPlayback::PlayUntil(TToneGen& generator, int64_t until)
{
    const int64_t from = PlayedUntil();
    if (until <= from)
        return;
    const auto count = static_cast<size_t>(until - from);
    m_floats.resize(count);
    m_samples.resize(count);
    m_receiver.Render(m_floats.data(), count);
    ToPcm16(m_floats.data(), m_samples.data(), count, 1, 65535, 65535);
    generator.PlaySamplesAt(m_samples.data(), count, SoundOutput::kStreamRate, from);
}

uint64_t FreshBandSeed()
{
    // Combining two clocks varies the seed from run to run.
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())
        ^ static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}
