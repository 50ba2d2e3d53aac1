#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/decode/KeyRun.h"

// Turns the detector's amplitudes into key-down and key-up runs. It follows the signal level (the
// peaks of recent marks) and the noise level (the quiet between them) and finds marks with a
// Schmitt trigger between the two; a change must last a while (the debounce) to count, so that a
// noise spike neither starts a mark nor splits one. Each mark is then measured where it crosses
// half its own peak, which keeps lengths true while the signal fades faster than a level can follow.
class EnvelopeThreshold
{
public:
    explicit EnvelopeThreshold(double tickMs);

    // A change shorter than this is taken for noise; the decoder sets about a third of a dot.
    void setDebounceMs(double ms);
    // Sets the levels from a stretch of amplitudes heard before (the noise from the quiet part, the
    // signal from the loud part), so the first marks are judged like the rest.
    // `detail`, when given, holds the same ticks as another view of the tone (its in-phase
    // amplitude): it is kept for amplitudes(), with levels of its own, and does not move the trigger.
    void prime(const float* amplitudes, size_t n, const float* detail = nullptr);
    void process(const float* amplitudes, size_t n, const float* detail = nullptr);
    // Takes the levels another threshold has settled on in the same signal instead of priming.
    void startFrom(const EnvelopeThreshold& learnt);

    // Runs completed since the last clear; a gap is reported with the mark after it.
    const std::vector<KeyRun>& output() const { return m_output; }
    void clearOutput() { m_output.clear(); }

    bool keyDown() const { return m_mark; }
    // How long the key has been up since the last mark (0 while it is down).
    double spaceMs() const;
    double signalLevel() const { return m_signal; }
    double noiseLevel() const { return m_noise; }
    // Signal over noise amplitude of the envelope (1 when nothing stands out).
    double contrast() const { return m_noise > 0 ? m_signal / m_noise : 1.0; }
    double tickMs() const { return m_tickMs; }
    // The detail amplitudes' level halfway between the noise and the signal: above it a tick
    // speaks for a mark.
    double decisionLevel() const { return m_detailNoise + 0.5 * (m_detailSignal - m_detailNoise); }
    // The decision level as it stood once the mark ending at or before `tick` had been measured: a
    // character is judged by the level of its own time, not by a stronger or weaker one heard after.
    double decisionLevelAt(long long tick) const;
    // The median of the decision levels after recent marks: a level that a few marks of noise
    // (in a pause, at the end) do not move.
    double typicalDecisionLevel() const;
    // How much the level of recent marks varied over their mean, beyond what neighbouring marks
    // differ by: a steady signal in noise varies little; a fading one a lot.
    double levelVariation() const;
    double detailNoiseLevel() const { return m_detailNoise; }
    // How far the detail amplitudes of noise stray from their mean (standard deviation).
    double detailNoiseSpread() const { return std::sqrt(std::max(0.0, m_detailNoiseSquare - m_detailNoise * m_detailNoise)); }
    // Over how many ticks the detail amplitudes of noise stay alike (the filter's length).
    void setDetailTicks(double ticks) { m_detailTicks = ticks; }
    double detailTicks() const { return m_detailTicks; }
    // Copies the detail amplitudes of ticks [from, to) still held; false when they are no longer
    // (or not yet) there.
    bool amplitudes(long long from, long long to, std::vector<float>& out) const;
    // Closes the current run (end of the stream).
    void flush();

private:
    float at(long long tick) const { return m_history[static_cast<size_t>(tick) % m_history.size()]; }
    float detailAt(long long tick) const { return m_detail[static_cast<size_t>(tick) % m_detail.size()]; }
    void endMark(long long coarseEnd);

    double m_tickMs;
    long long m_debounceTicks = 5;
    long long m_tick = 0;
    long long m_markStart = 0;        // where the trigger saw the current mark start
    long long m_lastEdge = -1;        // measured end of the previous mark, -1 before the first
    long long m_candidate = -1;       // tick where a change began, -1 when none is pending
    bool m_mark = false;
    bool m_primed = false;
    double m_signal = 0;
    double m_noise = 0;
    std::vector<float> m_history;     // the latest amplitudes, by tick
    std::vector<float> m_detail;      // and their detail
    double m_detailSignal = 0;
    double m_detailNoise = 0;
    double m_detailNoiseSquare = 0;
    double m_detailTicks = 1;
    std::vector<KeyRun> m_output;
    struct LevelMark
    {
        long long tick = -1;
        double level = 0;
        double mark = 0;   // the mark's own level
    };
    std::vector<LevelMark> m_levels;  // decision level after each recent mark, by its end
    size_t m_levelNext = 0;
};
