#include "core/decode/EnvelopeThreshold.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kHigh = 0.45;         // share of the way from noise to signal where a mark starts
constexpr double kLow = 0.3;           // and where it ends
constexpr double kLevelWeight = 0.6;   // each mark's level moves the signal level this far (fading is fast)
constexpr double kFullShare = 0.8;     // how much of the signal level a mark's reference keeps
constexpr double kNoiseMs = 200;       // time constant of the noise level
constexpr double kStartNoiseMs = 30;   // faster at the start, before the first mark
constexpr double kSignalDecayMs = 3000;
constexpr double kReturnRise = 3;      // a mark this far above the signal level sets it at once
constexpr double kMinContrast = 3.0;   // the signal level never sinks below this many times the noise
constexpr double kFloor = 1e-5;        // nor below the quietest a recording can hold
constexpr size_t kHistoryTicks = 8192; // longer than any mark with the gap before it
constexpr size_t kLevelMarks = 64;     // more marks than a held-back step can bring
} // namespace

EnvelopeThreshold::EnvelopeThreshold(double tickMs)
    : m_tickMs(tickMs)
    , m_history(kHistoryTicks, 0.0f)
    , m_detail(kHistoryTicks, 0.0f)
    , m_levels(kLevelMarks)
{
}

void EnvelopeThreshold::setDebounceMs(double ms)
{
    m_debounceTicks = std::max<long long>(1, std::llround(ms / m_tickMs));
}

void EnvelopeThreshold::prime(const float* amplitudes, size_t n, const float* detail)
{
    if (n == 0)
        return;
    std::vector<float> sorted(amplitudes, amplitudes + n);
    std::sort(sorted.begin(), sorted.end());
    m_noise = sorted[n / 5];
    m_signal = std::max<double>(sorted[n * 19 / 20], kMinContrast * m_noise);
    if (detail != nullptr)
        sorted.assign(detail, detail + n);
    std::sort(sorted.begin(), sorted.end());
    m_detailNoise = sorted[n / 5];
    m_detailNoiseSquare = 2 * m_detailNoise * m_detailNoise;
    m_detailSignal = std::max<double>(sorted[n * 19 / 20], kMinContrast * m_detailNoise);
    m_primed = true;
}

void EnvelopeThreshold::startFrom(const EnvelopeThreshold& learnt)
{
    m_signal = learnt.m_signal;
    m_noise = learnt.m_noise;
    m_detailSignal = learnt.m_detailSignal;
    m_detailNoise = learnt.m_detailNoise;
    m_detailNoiseSquare = learnt.m_detailNoiseSquare;
    m_primed = true;
}

double EnvelopeThreshold::spaceMs() const
{
    if (m_mark || m_lastEdge < 0)
        return 0;
    return static_cast<double>(m_tick - m_lastEdge) * m_tickMs;
}

void EnvelopeThreshold::endMark(long long coarseEnd)
{
    // The mark's own level, and the points where it crosses half of it: searched outwards from the
    // trigger's edges when the level was set too high, inwards when too low. The level is the mean
    // over the middle of the mark: its peak is overstated by noise, which would shorten every mark
    // and lengthen every gap in a weak signal.
    const long long earliest = std::max({m_lastEdge + 1, m_tick - static_cast<long long>(kHistoryTicks) + 1, 0LL});
    long long peakTick = m_markStart;
    for (long long t = m_markStart; t < coarseEnd; ++t)
        if (at(t) > at(peakTick))
            peakTick = t;
    double level = at(peakTick);
    if (coarseEnd - m_markStart >= 8) {
        const long long quarter = (coarseEnd - m_markStart) / 4;
        double sum = 0;
        for (long long t = m_markStart + quarter; t < coarseEnd - quarter; ++t)
            sum += at(t);
        level = sum / static_cast<double>(coarseEnd - m_markStart - 2 * quarter);
        double detail = 0;
        for (long long t = m_markStart + quarter; t < coarseEnd - quarter; ++t)
            detail += detailAt(t);
        detail /= static_cast<double>(coarseEnd - m_markStart - 2 * quarter);

        m_detailSignal += kLevelWeight * (detail - m_detailSignal);
    }
    // Half of the mark's own level follows a fade at once; but a dot through a filter longer than
    // itself peaks low and is measured at half the full level, which keeps its length true and
    // lets the speed be followed when the sender speeds up.
    const double reference = std::max(level, kFullShare * m_signal);
    m_signal += kLevelWeight * (level - m_signal);
    const double half = m_noise + 0.5 * (reference - m_noise);
    long long start = m_markStart;
    while (start > earliest && at(start - 1) >= half)
        --start;
    while (start < peakTick && at(start) < half)
        ++start;
    long long end = coarseEnd;
    while (end < m_tick && at(end) >= half)
        ++end;
    while (end > peakTick + 1 && at(end - 1) < half)
        --end;
    if (m_lastEdge >= 0 && start > m_lastEdge)
        m_output.push_back({false, static_cast<double>(start - m_lastEdge) * m_tickMs, m_lastEdge});
    m_output.push_back({true, static_cast<double>(end - start) * m_tickMs, start, level});
    m_lastEdge = end;
    m_levels[m_levelNext] = {end, decisionLevel(), level};
    m_levelNext = (m_levelNext + 1) % m_levels.size();
}

void EnvelopeThreshold::process(const float* amplitudes, size_t n, const float* detail)
{
    for (size_t i = 0; i < n; ++i) {
        const double x = amplitudes[i];
        const double d = detail != nullptr ? detail[i] : x;
        m_history[static_cast<size_t>(m_tick) % m_history.size()] = static_cast<float>(x);
        m_detail[static_cast<size_t>(m_tick) % m_detail.size()] = static_cast<float>(d);
        if (m_tick == 0 && !m_primed) {
            m_noise = x;
            m_signal = x;
            m_detailNoise = d;
            m_detailNoiseSquare = d * d;
            m_detailSignal = d;
        }
        if (m_lastEdge < 0 && !m_mark && !m_primed) {
            // Before the first mark the loudest moment so far stands for the signal.
            m_signal = std::max(m_signal, x);
            m_detailSignal = std::max(m_detailSignal, d);
        }
        const double high = m_noise + kHigh * (m_signal - m_noise);
        const double low = m_noise + kLow * (m_signal - m_noise);
        if (!m_mark) {
            if (x < low) {
                const double ms = m_lastEdge >= 0 || m_primed ? kNoiseMs : kStartNoiseMs;
                m_noise += (x - m_noise) * std::min(1.0, m_tickMs / ms);
                m_detailNoise += (d - m_detailNoise) * std::min(1.0, m_tickMs / ms);
                m_detailNoiseSquare += (d * d - m_detailNoiseSquare) * std::min(1.0, m_tickMs / ms);
            }
            m_signal -= (m_signal - m_noise) * m_tickMs / kSignalDecayMs;
        }
        // A signal returning after a long pause stands far above the level that sank meanwhile:
        // the level follows its first mark at once, so that mark's gaps are not filled.
        if (m_mark && x > kReturnRise * m_signal)
            m_signal = x;
        m_signal = std::max({m_signal, kMinContrast * m_noise, kFloor});

        // A Schmitt trigger: a change starts at the far threshold and is called off only by a
        // return past the near one, so noise riding on a slope does not restart the debounce.
        const bool starts = m_mark ? x < low : x > high;
        const bool callsOff = m_mark ? x > high : x < low;
        if (m_candidate < 0 && starts)
            m_candidate = m_tick;
        else if (m_candidate >= 0 && callsOff)
            m_candidate = -1;
        ++m_tick;
        if (m_candidate >= 0 && m_tick - m_candidate >= m_debounceTicks) {
            if (m_mark)
                endMark(m_candidate);
            else
                m_markStart = m_candidate;
            m_mark = !m_mark;
            m_candidate = -1;
        }
    }
}

double EnvelopeThreshold::levelVariation() const
{
    // Of the marks' own levels in the order heard: noise (and the mix of dots and dashes) moves
    // each one on its own, a fade moves neighbours alike. What neighbours differ by is the part
    // of the variance that is not the fade's.
    std::vector<LevelMark> marks;
    for (const LevelMark& mark : m_levels)
        if (mark.tick >= 0)
            marks.push_back(mark);
    if (marks.size() < 4)
        return 0;
    std::sort(marks.begin(), marks.end(), [](const LevelMark& a, const LevelMark& b) { return a.tick < b.tick; });
    double sum = 0, square = 0, neighbours = 0;
    for (size_t i = 0; i < marks.size(); ++i) {
        sum += marks[i].mark;
        square += marks[i].mark * marks[i].mark;
        if (i > 0)
            neighbours += (marks[i].mark - marks[i - 1].mark) * (marks[i].mark - marks[i - 1].mark);
    }
    const double count = static_cast<double>(marks.size());
    const double mean = sum / count;
    if (mean <= 0)
        return 0;
    const double variance = square / count - mean * mean;
    const double own = neighbours / (count - 1) / 2;
    return std::sqrt(std::max(0.0, variance - own)) / mean;
}

double EnvelopeThreshold::decisionLevelAt(long long tick) const
{
    const LevelMark* found = nullptr;
    for (const LevelMark& mark : m_levels)
        if (mark.tick >= 0 && mark.tick <= tick && (found == nullptr || mark.tick > found->tick))
            found = &mark;
    return found != nullptr ? found->level : decisionLevel();
}

double EnvelopeThreshold::typicalDecisionLevel() const
{
    std::vector<double> levels;
    for (const LevelMark& mark : m_levels)
        if (mark.tick >= 0)
            levels.push_back(mark.level);
    if (levels.empty())
        return decisionLevel();
    std::nth_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2), levels.end());
    return levels[levels.size() / 2];
}

bool EnvelopeThreshold::amplitudes(long long from, long long to, std::vector<float>& out) const
{
    out.clear();
    if (from < 0 || to > m_tick || from >= to || m_tick - from > static_cast<long long>(m_history.size()))
        return false;
    for (long long t = from; t < to; ++t)
        out.push_back(detailAt(t));
    return true;
}

void EnvelopeThreshold::flush()
{
    if (m_mark) {
        endMark(m_tick);
        m_mark = false;
    }
    m_candidate = -1;
}
