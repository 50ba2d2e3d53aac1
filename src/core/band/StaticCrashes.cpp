/*
 * Adds static crashes. Schedule draws each crash's discharges as bursts at exponentially spaced
 * times, and Mix renders every burst that overlaps the block, each from its own generator.
 */
#include "core/band/StaticCrashes.h"

#include <algorithm>
#include <cmath>

StaticCrashes::StaticCrashes(int rate, double perSecond, double amplitude, uint64_t seed)
    : m_rate(std::max(rate, 1))
    , m_perSample(std::max(0.0, perSecond) / m_rate)
    , m_amplitude(amplitude)
    , m_random(seed)
{
    // An exponential wait with mean 1 / m_perSample: two crashes a second at 48000 Hz average
    // 24000 samples.
    if (Active())
        m_next = static_cast<int64_t>(-std::log(1.0 - m_random.Uniform()) / m_perSample);
}

void StaticCrashes::Schedule(int64_t from)
{
    const int discharges = m_random.Range(1, 4);
    int64_t at = from;
    for (int i = 0; i < discharges; ++i) {
        const double peak = m_amplitude * std::exp(0.6 * m_random.Gaussian()) * (i == 0 ? 1.0 : 0.6);
        const double decayMs = m_random.Uniform(2, 40);
        // Down to 1e-5 of its peak: 11.5 time constants after the rise.
        const int64_t length = m_rate / 2000 + static_cast<int64_t>(11.5 * decayMs * m_rate / 1000);
        m_bursts.push_back(
            {at, peak, std::exp(-1000.0 / (decayMs * m_rate)), at + length, 0, BandRandom(m_random.Fork())});
        at += static_cast<int64_t>(m_random.Uniform(3, 25) * m_rate / 1000);
    }
    // At least one sample later, so the loop in Mix always ends.
    m_next = from + std::max<int64_t>(1, static_cast<int64_t>(-std::log(1.0 - m_random.Uniform()) / m_perSample));
}

void StaticCrashes::Mix(float* out, size_t n)
{
    if (!Active())
        return;
    const int64_t end = m_position + static_cast<int64_t>(n);
    while (m_next < end)
        Schedule(m_next);
    // A rise of about half a millisecond.
    const double rise = 1.0 - std::exp(-2000.0 / m_rate);
    for (Burst& b : m_bursts) {
        for (int64_t s = std::max(b.start, m_position); s < std::min(end, b.end); ++s) {
            // For the first m_rate / 2000 samples the level closes 1 - exp(-2000 / rate) of its
            // gap to the peak each sample, then decays. Kept in the burst, it carries over block
            // boundaries.
            if (s < b.start + m_rate / 2000)
                b.level += (b.peak - b.level) * rise;
            else
                b.level *= b.decay;
            out[s - m_position] += static_cast<float>(b.level * b.noise.Gaussian());
        }
    }
    m_position = end;
    std::erase_if(m_bursts, [end](const Burst& b) { return b.end <= end; });
}
