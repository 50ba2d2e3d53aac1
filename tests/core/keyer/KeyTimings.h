#pragma once

// Key presses that send Morse notation: the lengths of the settings, in units that may change
// along the notation, each element and gap optionally stretched by a random factor.
#include <random>
#include <string>
#include <vector>

#include "core/settings/NastaveniProgramu.h"
#include "core/tables/Zapis.h"

struct KeyPress
{
    double down;
    double up;
};

// From the notation index `from` on, the unit is `unitMs` (a gap keeps the unit of its start).
struct UnitFrom
{
    size_t from;
    double unitMs;
};

inline std::vector<KeyPress> KeyTimings(const std::string& notation, const TNastaveniProgramu& n,
                                        const std::vector<UnitFrom>& units, std::mt19937* random = nullptr,
                                        double jitter = 0)
{
    std::uniform_real_distribution<double> spread(1 - jitter, 1 + jitter);
    const auto stretch = [&] { return random != nullptr ? spread(*random) : 1.0; };
    std::vector<KeyPress> presses;
    double t = 0;
    double pendingGap = 0;   // silence before the next element, at the unit where it began
    size_t unitIndex = 0;
    for (size_t i = 0; i < notation.size(); ++i) {
        while (unitIndex + 1 < units.size() && units[unitIndex + 1].from <= i)
            ++unitIndex;
        const double u = units[unitIndex].unitMs;
        const char c = notation[i];
        if (c == '/') {
            const bool word = i > 0 && notation[i - 1] == '/';
            pendingGap = (word ? n.MezeraMeziSlovy : n.MezeraMeziZnaky) * u;
            continue;
        }
        const bool dot = JeTecka(c, n);
        if (!dot && !JeCarka(c, n))
            continue;
        if (!presses.empty())
            t += pendingGap * stretch();
        const double length = (dot ? 1 : n.DelkaCarky) * u * stretch();
        presses.push_back({t, t + length});
        t += length;
        pendingGap = n.MezeraMeziZvuky * u;
    }
    return presses;
}
