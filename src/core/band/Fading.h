#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>

// Fading of a signal on its path: the amplitude of a sum of scattered waves (Clarke's model, a
// sum of sinusoids with random arrival angles), so the envelope is Rayleigh-like, with deep,
// irregular fades rather than a sine. Used slow for QSB and fast for polar flutter.
//
// The depth is the spread of the envelope in dB between its 90th and its 10th percentile; the rate
// is the mean number of fades per second (falls through the envelope's median). The gain keeps the
// signal's mean power, so a faded signal has on average the strength it has without fading.
class Fading
{
public:
    Fading(int rate, double depthDb, double fadesPerSecond, uint64_t seed);

    bool Active() const { return m_exponent > 0; }
    // Writes the gain of the next n samples.
    void Gains(float* gain, size_t n);

    // The spread of a Rayleigh envelope between its 90th and 10th percentile.
    static constexpr double kRayleighSpreadDb = 13.3947;

private:
    double Step();

    static constexpr int kWaves = 16;
    std::array<std::complex<double>, kWaves> m_waves {};
    std::array<std::complex<double>, kWaves> m_turns {};
    double m_exponent = 0;     // the gain is the Rayleigh amplitude to this power
    double m_norm = 1;         // keeps the mean power
    int m_stride = 1;          // samples between two computed gains
    int m_left = 0;            // samples until the next computed gain
    double m_from = 1;
    double m_to = 1;
    double m_now = 1;
    double m_slope = 0;
    uint32_t m_steps = 0;
};
