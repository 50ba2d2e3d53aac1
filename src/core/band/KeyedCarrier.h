#pragma once

#include <cstddef>
#include <complex>
#include <cstdint>
#include <deque>

// One transmitter as a receiver hears it: a sine at the tone's pitch while the key is down, with
// shaped edges (raised cosine), or hard edges that click. A chirping transmitter starts each element
// above its pitch and settles to it.
class KeyedCarrier
{
public:
    // edgeMs: rise and fall time, 0 for hard keying (key clicks). chirpHz: the offset at key-down,
    // settling with a time constant of chirpMs.
    KeyedCarrier(int rate, double edgeMs, double chirpHz, double chirpMs = 15);

    // Keys an element: samples from the carrier's start; elements come in order and do not overlap
    // (an element that starts before the previous one ended cuts it short).
    void Key(int64_t start, int64_t length, double frequency);
    // Adds the next n samples times amplitude (and times gain[i] when given) into out.
    void Mix(float* out, size_t n, float amplitude, const float* gain = nullptr);

    int64_t Position() const { return m_position; }
    // The end of the last element keyed (0 before any).
    int64_t End() const { return m_end; }
    size_t Pending() const { return m_elements.size(); }

private:
    struct Element
    {
        int64_t start;
        int64_t length;
        double frequency;
        double chirp = 0;     // the offset now, while it sounds
    };

    int m_rate;
    double m_edge;            // samples
    double m_chirpHz;
    double m_chirpDecay;      // per sample
    std::deque<Element> m_elements;
    int64_t m_position = 0;
    int64_t m_end = 0;
    double m_phase = 0;                       // with chirp
    std::complex<double> m_phasor {1.0, 0.0};  // without
};
