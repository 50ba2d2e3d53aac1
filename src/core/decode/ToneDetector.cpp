#include "core/decode/ToneDetector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr size_t kMaxFilterTicks = 400; // longer than a dot at 5 WPM
// A second-order loop of about 2 Hz (at ticks of a millisecond): it holds the phase through the
// noise of a weak signal and follows a drift of many Hz per second.
constexpr double kPhaseGain = 0.01;
constexpr double kStepGain = 0.00005;
constexpr double kAcquireGain = 0.05;       // while the phase is first taken
constexpr int kAcquireTicks = 300;          // loud ticks of it
constexpr double kSteeringShare = 0.6;      // amplitudes below this share of the loudest do not steer
constexpr double kReferenceDecay = 0.9995;   // the loudest amplitude is forgotten over seconds
constexpr double kLockWeight = 0.001;
constexpr double kMostOffsetHz = 5;
constexpr double kLocked = 0.8;              // share of the amplitude in phase that counts as held
constexpr size_t kResumTicks = 4096;
}

ToneDetector::ToneDetector(int sampleRate)
    : m_rate(std::max(sampleRate, 1000))
    , m_tickSamples(static_cast<size_t>(std::max(1L, std::lround(m_rate / 1000.0))))
    , m_ticks(kMaxFilterTicks, {0, 0})
{
}

void ToneDetector::setFrequency(double hz)
{
    const double w = 2 * std::numbers::pi * hz / m_rate;
    // While the phase is followed the mixer already sits on the tone: a new estimate from outside
    // moves the base the loop works from, not the mixer, so the phase does not jump.
    if (m_coherent && m_frequency > 0)
        m_offset -= w - 2 * std::numbers::pi * m_frequency / m_rate;
    m_frequency = hz;
    m_base = w;
    mix();
}

void ToneDetector::mix()
{
    const double w = m_base + m_offset;
    m_step = {std::cos(w), -std::sin(w)};
}

void ToneDetector::setFilterMs(double ms)
{
    const auto ticks = static_cast<size_t>(std::lround(ms / tickMs()));
    m_filterTicks = std::clamp<size_t>(ticks, 1, kMaxFilterTicks);
    resum();
}

void ToneDetector::takeLockFrom(const ToneDetector& earlier)
{
    m_offset = earlier.m_offset;
    m_reference = earlier.m_reference;
    m_inPhase = earlier.m_inPhase;
    m_power = earlier.m_power;
    m_takePhase = true;
    mix();
}

void ToneDetector::resum()
{
    m_sinceResum = 0;
    m_filterSum = {0, 0};
    size_t index = m_head;
    for (size_t k = 0; k < m_filterTicks; ++k) {
        index = index == 0 ? m_ticks.size() - 1 : index - 1;
        m_filterSum += m_ticks[index];
    }
}

void ToneDetector::followPhase(std::complex<double> filtered, double amplitude)
{
    if (!std::isfinite(amplitude)) {
        // A broken sample must not derail the loop for good: it passes by with the filter.
        m_detail.push_back(static_cast<float>(amplitude));
        m_tickInPhase.push_back(static_cast<float>(amplitude));
        return;
    }
    m_reference = std::max(amplitude, m_reference * kReferenceDecay);
    // Marks steer the loop, the noise between them hardly.
    const double share = m_reference > 0 ? std::min(1.0, amplitude / m_reference) : 0.0;
    if (m_takePhase && share > kSteeringShare) {
        // Lock taken over from an earlier pass: the first loud mark gives the phase at once (and
        // in a weak signal, where noise moves that mark's phase far off, the loop turns fast until
        // it has heard a few marks).
        m_phase = std::arg(filtered);
        m_takePhase = false;
        m_acquiring = m_acquireFast ? kAcquireTicks : 0;
    }
    const std::complex<double> y = filtered * std::polar(1.0, -m_phase);
    const double error = share > kSteeringShare ? std::arg(y) * share * share : 0.0;
    const double gain = m_acquiring > 0 ? kAcquireGain : kPhaseGain;
    if (m_acquiring > 0 && share > kSteeringShare)
        --m_acquiring;
    // The phase error turns the residual phase at once and the mixer's frequency slowly.
    // It stays near the tone finder's estimate, lest noise in a long pause walk it off the tone.
    const double most = 2 * std::numbers::pi * kMostOffsetHz / m_rate;
    m_offset = std::clamp(m_offset + kStepGain * error / static_cast<double>(m_tickSamples), -most, most);
    m_phase = std::remainder(m_phase + gain * error, 2 * std::numbers::pi);
    mix();
    m_inPhase += kLockWeight * (amplitude * y.real() - m_inPhase);
    m_power += kLockWeight * (amplitude * amplitude - m_power);
    const bool held = m_inPhase > kLocked * m_power;
    m_detail.push_back(static_cast<float>(held ? y.real() : amplitude));
    const size_t middle = (m_head + m_ticks.size() - (m_filterTicks + 1) / 2) % m_ticks.size();
    const std::complex<double> tick = m_ticks[middle] * std::polar(2.0 / static_cast<double>(m_tickSamples), -m_phase);
    m_tickInPhase.push_back(static_cast<float>(held ? tick.real() : amplitude));
    // The threshold stage takes the in-phase amplitude too, folded to stay positive like an
    // amplitude: noise crosses its levels less often.
    if (held && m_inPhaseOutput)
        m_output.back() = static_cast<float>(std::abs(y.real()));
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
        // A running sum over the filter: the tick leaving it is the one m_filterTicks back.
        const size_t leaving = (m_head + m_ticks.size() - m_filterTicks) % m_ticks.size();
        m_filterSum += m_tickSum - m_ticks[leaving];
        m_ticks[m_head] = m_tickSum;
        m_tickSum = {0, 0};
        m_head = (m_head + 1) % m_ticks.size();
        // Rounding accumulates in a running sum: it is summed afresh now and then, and at once
        // while a broken sample (infinite, not a number) is in it, so it leaves with the filter.
        if (++m_sinceResum == kResumTicks || !std::isfinite(std::norm(m_filterSum)))
            resum();
        const std::complex<double> sum = m_filterSum;
        // Twice the mean of the mixed product is the tone's amplitude.
        const double samplesSummed = static_cast<double>(m_filterTicks * m_tickSamples);
        const double amplitude = 2.0 * std::abs(sum) / samplesSummed;
        m_output.push_back(static_cast<float>(amplitude));
        if (m_coherent)
            followPhase(sum * (2.0 / samplesSummed), amplitude);
    }
}
