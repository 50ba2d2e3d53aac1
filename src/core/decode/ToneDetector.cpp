#include "core/decode/ToneDetector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr size_t kMaxFilterTicks = 400; // longer than a dot at 5 WPM
}

ToneDetector::ToneDetector(int sampleRate)
    : m_rate(std::max(sampleRate, 1000))
    , m_tickSamples(static_cast<size_t>(std::max(1L, std::lround(m_rate / 1000.0))))
    , m_ticks(kMaxFilterTicks, {0, 0})
{
}

void ToneDetector::setFrequency(double hz)
{
    m_frequency = hz;
    const double w = 2 * std::numbers::pi * hz / m_rate;
    m_step = {std::cos(w), -std::sin(w)};
}

void ToneDetector::setFilterMs(double ms)
{
    const auto ticks = static_cast<size_t>(std::lround(ms / tickMs()));
    m_filterTicks = std::clamp<size_t>(ticks, 1, kMaxFilterTicks);
}

void ToneDetector::process(const float* samples, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        m_tickSum += static_cast<double>(samples[i]) * m_phasor;
        m_phasor *= m_step;
        if (++m_inTick < m_tickSamples)
            continue;
        m_inTick = 0;
        // The rotating phasor loses its length slowly through rounding.
        if (++m_renormalise == 64) {
            m_renormalise = 0;
            m_phasor /= std::abs(m_phasor);
        }
        m_ticks[m_head] = m_tickSum;
        m_tickSum = {0, 0};
        std::complex<double> sum {0, 0};
        size_t index = m_head;
        for (size_t k = 0; k < m_filterTicks; ++k) {
            sum += m_ticks[index];
            index = index == 0 ? m_ticks.size() - 1 : index - 1;
        }
        m_head = (m_head + 1) % m_ticks.size();
        // Twice the mean of the mixed product is the tone's amplitude.
        const double samplesSummed = static_cast<double>(m_filterTicks * m_tickSamples);
        m_output.push_back(static_cast<float>(2.0 * std::abs(sum) / samplesSummed));
    }
}
