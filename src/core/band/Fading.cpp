#include "core/band/Fading.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/band/BandRandom.h"

namespace
{
// For Clarke's model the envelope crosses its median downwards sqrt(2 pi ln 2) / 2 times per second
// per hertz of Doppler spread.
const double kFadesPerDopplerHz = std::sqrt(2 * std::numbers::pi * std::log(2.0)) / 2;
} // namespace

Fading::Fading(int rate, double depthDb, double fadesPerSecond, uint64_t seed)
{
    if (depthDb <= 0 || fadesPerSecond <= 0 || rate <= 0)
        return;
    m_exponent = depthDb / kRayleighSpreadDb;
    // E[a^(2k)] = Gamma(1 + k) for a Rayleigh amplitude of mean power 1.
    m_norm = 1.0 / std::sqrt(std::tgamma(1 + m_exponent));
    const double doppler = fadesPerSecond / kFadesPerDopplerHz;
    // About 2000 gains a second, and at least 40 per Doppler period.
    m_stride = std::max(1, static_cast<int>(rate / std::max(2000.0, 40 * doppler)));
    BandRandom random(seed);
    for (int n = 0; n < kWaves; ++n) {
        const double angle = 2 * std::numbers::pi * (n + random.Uniform()) / kWaves;
        const double phase = 2 * std::numbers::pi * random.Uniform();
        m_waves[n] = std::polar(1.0, phase);
        m_turns[n] = std::polar(1.0, 2 * std::numbers::pi * doppler * std::cos(angle) * m_stride / rate);
    }
    m_to = Step();
}

double Fading::Step()
{
    std::complex<double> sum;
    for (int n = 0; n < kWaves; ++n) {
        m_waves[n] *= m_turns[n];
        sum += m_waves[n];
    }
    // Rounding would slowly change the waves' length.
    if (++m_steps % 4096 == 0) {
        for (auto& w : m_waves)
            w /= std::abs(w);
    }
    const double amplitude = std::abs(sum) / std::sqrt(static_cast<double>(kWaves));
    return m_norm * std::pow(std::max(amplitude, 1e-6), m_exponent);
}

void Fading::Gains(float* gain, size_t n)
{
    if (!Active()) {
        std::fill(gain, gain + n, 1.0f);
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        if (m_left == 0) {
            m_from = m_to;
            m_to = Step();
            m_left = m_stride;
            m_slope = (m_to - m_from) / m_stride;
            m_now = m_from;
        }
        // Straight from one computed gain to the next.
        gain[i] = static_cast<float>(m_now);
        m_now += m_slope;
        --m_left;
    }
}
