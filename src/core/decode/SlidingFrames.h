#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// Cuts a stream fed in blocks of any size into frames of a fixed size that overlap: each full frame
// is handed on, then the frame moves on by the hop. The first frame may start with some silence.
class SlidingFrames
{
public:
    SlidingFrames(size_t size, size_t hop, size_t leadingSilence = 0)
        : m_frame(size, 0.0f)
        , m_hop(hop)
        , m_filled(leadingSilence)
    {
    }

    // Calls `full(frame)` with each frame completed by the samples.
    template <typename Full>
    void push(const float* samples, size_t n, Full&& full)
    {
        while (n > 0) {
            const size_t take = std::min(n, m_frame.size() - m_filled);
            std::copy(samples, samples + take, m_frame.begin() + static_cast<std::ptrdiff_t>(m_filled));
            m_filled += take;
            samples += take;
            n -= take;
            if (m_filled == m_frame.size()) {
                full(static_cast<const std::vector<float>&>(m_frame));
                std::copy(m_frame.begin() + static_cast<std::ptrdiff_t>(m_hop), m_frame.end(), m_frame.begin());
                m_filled = m_frame.size() - m_hop;
            }
        }
    }

private:
    std::vector<float> m_frame;
    size_t m_hop;
    size_t m_filled;
};

// Where a peak lies between bins, from the peak's value and its neighbours' on a log scale
// (a parabola through the three): -0.5..0.5 bins from the middle one.
inline double PeakOffset(double before, double peak, double after)
{
    const double denominator = before - 2 * peak + after;
    return denominator < 0 ? std::clamp(0.5 * (before - after) / denominator, -0.5, 0.5) : 0.0;
}
