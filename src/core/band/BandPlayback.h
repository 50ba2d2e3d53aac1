#pragma once

#include <cstdint>
#include <vector>

#include "core/band/BandReceiver.h"

class TToneGen;

// Band conditions on the tone generator's stream: the receiver's output is rendered stretch by
// stretch and each stretch is played at its stream sample, right where the one before ends, so
// they join without a gap. Live playback keys one element at a time; the trainers key a whole
// schedule. Everything runs at the stream's rate.
class BandPlayback
{
public:
    // The receiver's first sample is the stream sample `origin`.
    BandPlayback(const BandConditions& conditions, double pitchHz, uint64_t seed, int64_t origin);

    // A tone of the wanted signal at a stream sample.
    void Key(int64_t streamSample, int64_t length, int frequency);
    // A schedule made at the stream's rate, its sample 0 at `origin`.
    void Key(const PlaybackSchedule& schedule);
    // Renders from where the last stretch ended up to the stream sample `until` and hands it to the
    // generator. Nothing when `until` is not past it.
    void PlayUntil(TToneGen& generator, int64_t until);
    // The stream sample up to which it has played.
    int64_t PlayedUntil() const { return m_origin + m_receiver.Position(); }

private:
    BandReceiver m_receiver;
    int64_t m_origin;
    std::vector<float> m_floats;
    std::vector<int16_t> m_samples;
};

// A seed for a new practice sound: every playing sounds a different band.
uint64_t FreshBandSeed();
