/*
 * Synthesises one keyed tone. Key queues elements in order at absolute sample positions, and Mix
 * adds each block's share of them, shaping the edges with a raised cosine and, when chirp is set,
 * adding a decaying frequency offset. Phase carries across blocks and elements in m_phase or
 * m_phasor, and Mix drops the elements it has passed.
 */
#include "core/band/KeyedCarrier.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

// m_rate is declared first, so it is already clamped here. At 48000 Hz a 4 ms edge is 192 samples,
// and a 15 ms chirp decays by exp(-1/720) a sample.
KeyedCarrier::KeyedCarrier(int rate, double edgeMs, double chirpHz, double chirpMs)
    : m_rate(std::max(rate, 1))
    , m_edge(std::max(0.0, edgeMs) * m_rate / 1000.0)
    , m_chirpHz(chirpHz)
    , m_chirpDecay(chirpMs > 0 ? std::exp(-1000.0 / (chirpMs * m_rate)) : 0.0)
{
}

void KeyedCarrier::Key(int64_t start, int64_t length, double frequency)
{
    if (length <= 0 || frequency <= 0)
        return;
    if (!m_elements.empty()) {
        Element& last = m_elements.back();
        // A start before the previous element's end cuts that element short there. A start before
        // its start leaves it with length 0, which Mix skips and then drops.
        last.length = std::min(last.length, std::max<int64_t>(0, start - last.start));
    }
    m_elements.push_back({start, length, frequency, 0});
    m_end = std::max(m_end, start + length);
}

void KeyedCarrier::Mix(float* out, size_t n, float amplitude, const float* gain)
{
    const int64_t blockEnd = m_position + static_cast<int64_t>(n);
    const double twoPiOverRate = 2 * std::numbers::pi / m_rate;
    for (Element& e : m_elements) {
        if (e.start >= blockEnd)
            break;
        const int64_t from = std::max(e.start, m_position);
        const int64_t to = std::min(e.start + e.length, blockEnd);
        if (to <= from)
            continue;
        // A 100-sample element with a 192-sample edge rises for 50 samples and falls for 50; an
        // edge of 0 shapes nothing.
        const double edge = std::min(m_edge, e.length / 2.0);
        if (from == e.start)
            e.chirp = m_chirpHz;
        double chirp = e.chirp;
        double phase = m_phase;
        // Without chirp the carrier is a rotating phasor, far cheaper than a sine per sample.
        const bool steady = m_chirpHz == 0;
        std::complex<double> phasor = m_phasor;
        const std::complex<double> turn = std::polar(1.0, twoPiOverRate * e.frequency);
        for (int64_t s = from; s < to; ++s) {
            // Measured from sample centres, so neither the first nor the last sample of a shaped
            // element is exactly zero.
            const double inside = static_cast<double>(s - e.start) + 0.5;
            const double fromEnd = static_cast<double>(e.length) - inside;
            double shape = 1;
            const double nearest = std::min(inside, fromEnd);
            if (nearest < edge)
                shape = 0.5 - 0.5 * std::cos(std::numbers::pi * nearest / edge);
            double value;
            if (steady) {
                value = phasor.imag();
                phasor *= turn;
            } else {
                value = std::sin(phase);
                phase += twoPiOverRate * (e.frequency + chirp);
                chirp *= m_chirpDecay;
            }
            float v = static_cast<float>(shape * value) * amplitude;
            if (gain != nullptr)
                v *= gain[s - m_position];
            out[s - m_position] += v;
        }
        e.chirp = chirp;
        // Wrapped (and the phasor's length restored) only where an element ends, so that the
        // blocks' sizes never change a sample.
        const bool ended = to == e.start + e.length;
        m_phase = ended ? std::fmod(phase, 2 * std::numbers::pi) : phase;
        m_phasor = ended ? phasor / std::abs(phasor) : phasor;
    }
    m_position = blockEnd;
    while (!m_elements.empty() && m_elements.front().start + m_elements.front().length <= m_position)
        m_elements.pop_front();
}
