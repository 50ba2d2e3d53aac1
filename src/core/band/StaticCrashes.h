#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/band/BandRandom.h"

// QRN: static crashes of distant lightning, short impulsive bursts at random moments (a Poisson
// process of the given rate). A crash is a cluster of one to four discharges a few ms apart, each
// a noise burst with a sharp rise and an exponential decay of 2 to 40 ms; peaks spread log-normally
// around the given amplitude, so now and then one is much louder.
class StaticCrashes
{
public:
    StaticCrashes(int rate, double perSecond, double amplitude, uint64_t seed);

    bool Active() const { return m_perSample > 0 && m_amplitude > 0; }
    // Adds the next n samples into out.
    void Mix(float* out, size_t n);

private:
    struct Burst
    {
        int64_t start;
        double peak;
        double decay;     // per sample
        int64_t end;      // where it has died away
        double level;     // current envelope
        BandRandom noise; // its own numbers, so the sound never depends on the block sizes
    };
    void Schedule(int64_t from);

    int m_rate;
    double m_perSample;
    double m_amplitude;
    BandRandom m_random;
    int64_t m_position = 0;
    int64_t m_next = 0;        // start of the next crash
    std::vector<Burst> m_bursts;
};
