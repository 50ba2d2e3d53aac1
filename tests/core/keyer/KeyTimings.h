#pragma once

// Key presses that send Morse notation, taken from the playback schedule: each tone is a press,
// each silence between tones a gap. Lengths can be scaled from a point of the notation on (a gap
// keeps the scale of the tone before it) and stretched each by a random factor.
#include <random>
#include <string>
#include <vector>

#include "core/schedule/PlaybackSchedule.h"
#include "core/settings/NastaveniProgramu.h"

struct KeyPress
{
    double down;
    double up;
};

// From the 1-based notation position `from` on, lengths are multiplied by `scale`.
struct ScaleFrom
{
    long long from;
    double scale;
};

inline std::vector<KeyPress> KeyTimings(const std::string& notation, const TNastaveniProgramu& n,
                                        const std::vector<ScaleFrom>& scales = {{1, 1.0}},
                                        std::mt19937* random = nullptr, double jitter = 0)
{
    constexpr int kRate = 96000;
    std::uniform_real_distribution<double> spread(1 - jitter, 1 + jitter);
    const auto stretch = [&] { return random != nullptr ? spread(*random) : 1.0; };
    const auto scaleAt = [&scales](long long position) {
        double s = 1;
        for (const ScaleFrom& f : scales) {
            if (f.from <= position)
                s = f.scale;
        }
        return s;
    };
    const PlaybackSchedule schedule = BuildSchedule(notation, n, kRate);
    std::vector<KeyPress> presses;
    double t = 0;
    for (size_t i = 0; i < schedule.tones.size(); ++i) {
        const ScheduledTone& tone = schedule.tones[i];
        if (i > 0) {
            const ScheduledTone& before = schedule.tones[i - 1];
            const double gap = static_cast<double>(tone.start - before.start - before.length) * 1000 / kRate;
            t += gap * scaleAt(before.position) * stretch();
        }
        const double length = static_cast<double>(tone.length) * 1000 / kRate * scaleAt(tone.position) * stretch();
        presses.push_back({t, t + length});
        t += length;
    }
    return presses;
}
