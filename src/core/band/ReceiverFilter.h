#pragma once

#include <array>
#include <cstddef>
#include <vector>

// A receiver's IF/audio filter: a Butterworth band-pass (a fourth-order low-pass prototype, so eight
// poles, four biquads), its -3 dB edges at the given frequencies, scaled to unity gain at the
// receiver's pitch. Keeps its state between blocks.
class ReceiverFilter
{
public:
    ReceiverFilter(int rate, double lowHz, double highHz, double pitchHz);

    // The pass band a receiver tuned to `pitchHz` gives for a bandwidth: centred on the pitch,
    // shifted up where it would reach below 150 Hz (a wide filter passes the whole voice band).
    static ReceiverFilter ForPitch(int rate, double pitchHz, double bandwidthHz);

    void Process(float* data, size_t n);

    double Low() const { return m_low; }
    double High() const { return m_high; }
    // |H| at a frequency.
    double Gain(double hz) const;
    // The output power of white noise of unit variance: the sum of the squared impulse response.
    double NoisePowerGain() const { return m_noiseGain; }

private:
    struct Section
    {
        double b0, b2, a1, a2;   // b1 = 0: a zero at DC and one at Nyquist
        double s1 = 0, s2 = 0;
    };
    void Design(double pitchHz);
    double MeasureNoiseGain() const;

    int m_rate;
    double m_low;
    double m_high;
    double m_noiseGain = 1;
    std::array<Section, 4> m_sections {};
};
