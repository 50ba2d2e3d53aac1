#include "core/decode/ToneFinder.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <fftw3.h>
#include <numbers>

namespace
{
constexpr double kAverageWeight = 0.25;  // about four frames (a second and a half) of memory
constexpr double kFoundProminence = 7.0; // peak power over the band's mean: well above what noise makes
constexpr double kLostProminence = 4.0;
constexpr int kMinFrames = 3;
constexpr double kFollowHz = 40;         // once locked, a drifting tone is searched for this near
constexpr double kSwitchRatio = 4;       // a tone elsewhere this much stronger (power) is a new sender
constexpr int kSwitchFrames = 2;
} // namespace

struct ToneFinder::Plan
{
    float* in = nullptr;
    fftwf_complex* out = nullptr;
    fftwf_plan plan = nullptr;
};

ToneFinder::ToneFinder(int sampleRate, double minHz, double maxHz)
    : m_rate(std::max(sampleRate, 1000))
    , m_plan(new Plan)
{
    // A power of two near a third of a second gives bins of about 3 Hz at any rate.
    m_size = 256;
    while (m_size < static_cast<size_t>(m_rate / 3))
        m_size *= 2;
    m_hop = m_size / 2;
    const double binHz = static_cast<double>(m_rate) / static_cast<double>(m_size);
    m_minBin = static_cast<size_t>(std::floor(minHz / binHz));
    m_maxBin = std::min(static_cast<size_t>(std::ceil(maxHz / binHz)), m_size / 2 - 2);
    m_minBin = std::max<size_t>(m_minBin, 2);
    m_window.resize(m_size);
    for (size_t i = 0; i < m_size; ++i)
        m_window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                                              static_cast<double>(m_size)));
    m_input.assign(m_size, 0.0f);
    m_average.assign(m_size / 2 + 1, 0.0);
    m_plan->in = fftwf_alloc_real(m_size);
    m_plan->out = fftwf_alloc_complex(m_size / 2 + 1);
    m_plan->plan = fftwf_plan_dft_r2c_1d(static_cast<int>(m_size), m_plan->in, m_plan->out, FFTW_ESTIMATE);
}

ToneFinder::~ToneFinder()
{
    fftwf_destroy_plan(m_plan->plan);
    fftwf_free(m_plan->in);
    fftwf_free(m_plan->out);
    delete m_plan;
}

void ToneFinder::reset()
{
    m_filled = 0;
    std::fill(m_average.begin(), m_average.end(), 0.0);
    m_frames = 0;
    m_found = false;
    m_frequency = 0;
    m_prominence = 0;
    m_strongerFrames = 0;
}

void ToneFinder::process(const float* samples, size_t n)
{
    while (n > 0) {
        const size_t take = std::min(n, m_size - m_filled);
        std::copy(samples, samples + take, m_input.begin() + static_cast<std::ptrdiff_t>(m_filled));
        m_filled += take;
        samples += take;
        n -= take;
        if (m_filled == m_size) {
            analyse();
            // Frames overlap by half.
            std::copy(m_input.begin() + static_cast<std::ptrdiff_t>(m_hop), m_input.end(), m_input.begin());
            m_filled = m_size - m_hop;
        }
    }
}

void ToneFinder::analyse()
{
    for (size_t i = 0; i < m_size; ++i)
        m_plan->in[i] = m_input[i] * m_window[i];
    fftwf_execute(m_plan->plan);
    const double weight = m_frames == 0 ? 1.0 : kAverageWeight;
    for (size_t k = m_minBin - 1; k <= m_maxBin + 1; ++k) {
        const double re = m_plan->out[k][0];
        const double im = m_plan->out[k][1];
        m_average[k] += weight * (re * re + im * im - m_average[k]);
    }
    ++m_frames;

    double sum = 0;
    for (size_t k = m_minBin; k <= m_maxBin; ++k)
        sum += m_average[k];
    const double mean = sum / static_cast<double>(m_maxBin - m_minBin + 1);
    if (mean <= 0) {
        m_prominence = 0;
        m_found = false;
        return;
    }
    const double binHz = static_cast<double>(m_rate) / static_cast<double>(m_size);
    size_t from = m_minBin;
    size_t to = m_maxBin;
    if (m_found) {
        from = std::max(m_minBin, static_cast<size_t>(std::max(0.0, (m_frequency - kFollowHz) / binHz)));
        to = std::min(m_maxBin, static_cast<size_t>((m_frequency + kFollowHz) / binHz));
    }
    size_t peak = from;
    for (size_t k = from; k <= to; ++k)
        if (m_average[k] > m_average[peak])
            peak = k;
    if (m_found) {
        // A new sender elsewhere in the passband, clearly stronger than what is left of the one
        // followed (which may have stopped), for a few frames in a row: follow the new one.
        size_t elsewhere = m_minBin;
        for (size_t k = m_minBin; k <= m_maxBin; ++k)
            if ((k < from || k > to) && m_average[k] > m_average[elsewhere])
                elsewhere = k;
        const bool stronger = (elsewhere < from || elsewhere > to) && m_average[elsewhere] > kSwitchRatio * m_average[peak] &&
                              m_average[elsewhere] / mean >= kFoundProminence;
        m_strongerFrames = stronger ? m_strongerFrames + 1 : 0;
        if (m_strongerFrames >= kSwitchFrames) {
            m_strongerFrames = 0;
            peak = elsewhere;
            ++m_changes;
        }
    }
    m_prominence = m_average[peak] / mean;

    if (m_frames < kMinFrames)
        return;
    if (!m_found && m_prominence < kFoundProminence)
        return;
    if (m_found && m_prominence < kLostProminence)
        return; // a pause or a fade: keep the last frequency
    // A parabola through the peak and its neighbours (on a log scale) places the tone between bins.
    const double a = std::log(m_average[peak - 1] + 1e-30);
    const double b = std::log(m_average[peak] + 1e-30);
    const double c = std::log(m_average[peak + 1] + 1e-30);
    const double denominator = a - 2 * b + c;
    const double offset = denominator < 0 ? std::clamp(0.5 * (a - c) / denominator, -0.5, 0.5) : 0.0;
    m_frequency = (static_cast<double>(peak) + offset) * binHz;
    m_found = true;
}
