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

    // Also follow the tone's phase and give its in-phase amplitude (see detailOutput).
    void setCoherent(bool coherent) { m_coherent = coherent; }
    // Starts following the phase with what another detector learnt of the same tone (its frequency
    // correction and whether it held the phase), so the start of a recording decoded a second time
    // is heard in phase from its first loud mark on.
    void takeLockFrom(const ToneDetector& earlier);
    // The signal is weak: the phase taken over is refined fast over the first marks.
    void setAcquireFast(bool fast) { m_acquireFast = fast; }
    // With the phase followed, output() holds the in-phase amplitude (the default) or the plain
    // one, which a tone whose phase wanders faster than the loop follows keeps whole.
    void setInPhaseOutput(bool inPhase) { m_inPhaseOutput = inPhase; }

    void process(const float* samples, size_t n);
    // The amplitudes produced since the last clear, one per tick.
    const std::vector<float>& output() const { return m_output; }
    // With the phase followed: the amplitude in the tone's own phase, tick for tick with output()
    // (which then holds its size). Noise spreads into it only half as much as into the amplitude
    // and averages to zero there, so marks and gaps part more clearly. While the phase is not held
    // (a tone that wanders, or none) these are the plain amplitudes.
    const std::vector<float>& detailOutput() const { return m_detail; }
    // With the phase followed: the in-phase amplitude of single ticks, each taken from the middle of
    // the filter's span so that it lines up with output(). Unfiltered, the gap between two marks
    // keeps its full depth, where the filter fills it half.
    const std::vector<float>& tickOutput() const { return m_tickInPhase; }
    void clearOutput()
    {
        m_output.clear();
        m_detail.clear();
        m_tickInPhase.clear();
    }

private:
    void followPhase(std::complex<double> filtered, double amplitude);
    void mix();
    void resum();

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
    std::complex<double> m_filterSum {0, 0};   // of the latest m_filterTicks tick sums
    size_t m_sinceResum = 0;
    bool m_coherent = false;
    double m_phase = 0;           // of the tone against the mixer, radians
    double m_base = 0;            // the mixer's frequency from outside, radians per sample
    double m_offset = 0;          // and the loop's correction to it
    double m_reference = 0;       // recent loudest amplitude, for weighting the phase error
    double m_inPhase = 0;         // how much of the amplitude lies in the followed phase
    double m_power = 0;
    bool m_takePhase = false;
    int m_acquiring = 0;          // loud ticks left with the fast loop
    bool m_acquireFast = false;
    bool m_inPhaseOutput = true;
    std::vector<float> m_output;
    std::vector<float> m_detail;
    std::vector<float> m_tickInPhase;
};
