#pragma once

#include <complex>
#include <cstddef>
#include <vector>

// The matched detector: mixes the tone down to zero, sums it over ticks of about a millisecond and
// averages the last "dot length" of ticks, which is the matched filter for a keyed tone. Each tick
// yields the tone's amplitude estimate; the filter length follows the speed the decoder measures.
class ToneDetector
{
public:
    explicit ToneDetector(int sampleRate);

    void setFrequency(double hz);
    double frequency() const { return m_frequency; }
    // The averaging length; clamped to what the buffer holds.
    void setFilterMs(double ms);
    double filterMs() const { return static_cast<double>(m_filterTicks) * tickMs(); }
    double tickMs() const { return 1000.0 * static_cast<double>(m_tickSamples) / m_rate; }

    void process(const float* samples, size_t n);
    // The amplitudes produced since the last clear, one per tick.
    const std::vector<float>& output() const { return m_output; }
    void clearOutput() { m_output.clear(); }

private:
    double m_rate;
    size_t m_tickSamples;
    double m_frequency = 0;
    std::complex<double> m_phasor {1, 0};
    std::complex<double> m_step {1, 0};
    std::complex<double> m_tickSum {0, 0};
    size_t m_inTick = 0;
    size_t m_renormalise = 0;
    std::vector<std::complex<double>> m_ticks;   // ring of the latest tick sums
    size_t m_head = 0;
    size_t m_filterTicks = 20;
    std::vector<float> m_output;
};
