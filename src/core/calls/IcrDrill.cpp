/*
 * The drill keeps one Stat per distinct upper-cased character. Next draws a character with chance
 * proportional to Weight, and Answer updates that character's counts and moving averages, which
 * shape the weights of later draws.
 */
#include "core/calls/IcrDrill.h"

#include <algorithm>

namespace
{
// How much the latest answer counts in the moving averages.
constexpr double kRecent = 0.3;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
} // namespace

IcrDrill::IcrDrill(std::string characters, uint64_t seed)
    : m_engine(seed)
{
    for (char c : characters) {
        c = Upper(c);
        // Lower case is folded into upper case, and spaces and repeated characters are skipped.
        if (c != ' ' && Find(c) == nullptr) {
            Stat s;
            s.character = c;
            m_stats.push_back(s);
        }
    }
}

IcrDrill::Stat* IcrDrill::Find(char c)
{
    for (Stat& s : m_stats) {
        if (s.character == c)
            return &s;
    }
    return nullptr;
}

double IcrDrill::MedianMs() const
{
    std::vector<double> times;
    for (const Stat& s : m_stats) {
        if (s.right > 0)
            times.push_back(s.recentMs);
    }
    if (times.empty())
        return 0;
    // The median covers only characters with a right answer. With an even count it takes the upper
    // middle, index 2 of 4.
    std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
    return times[times.size() / 2];
}

double IcrDrill::Weight(char c) const
{
    const auto found = std::find_if(m_stats.begin(), m_stats.end(), [c](const Stat& s) { return s.character == c; });
    if (found == m_stats.end())
        return 0;
    if (found->right + found->wrong == 0)
        return 2;
    const double median = MedianMs();
    // Example: recentMs 900 against a median of 450 gives slowness 2; with recentErrors 0.5 the
    // weight is (1 + 2) × 2 = 6.
    const double slowness = median > 0 && found->right > 0 ? std::clamp(found->recentMs / median, 0.5, 3.0) : 1.0;
    return (1 + 4 * found->recentErrors) * slowness;
}

char IcrDrill::Next()
{
    if (m_stats.empty())
        return m_current = 0;
    std::vector<double> weights;
    double total = 0;
    for (const Stat& s : m_stats) {
        weights.push_back(Weight(s.character));
        total += weights.back();
    }
    // The top 53 bits of the engine's output, scaled to [0, 1) and then by total, select a point
    // on the summed weights.
    double pick = static_cast<double>(m_engine() >> 11) * 0x1.0p-53 * total;
    for (size_t i = 0; i < m_stats.size(); ++i) {
        if (pick < weights[i])
            return m_current = m_stats[i].character;
        pick -= weights[i];
    }
    // Used if rounding leaves pick past the last weight.
    return m_current = m_stats.back().character;
}

bool IcrDrill::Answer(char typed, double reactionMs)
{
    Stat* s = Find(m_current);
    // Before any Next, or with no characters, nothing is counted and false is returned.
    if (s == nullptr)
        return false;
    const bool right = Upper(typed) == m_current;
    ++m_answers;
    if (right) {
        const double ms = std::max(0.0, reactionMs);
        // The first right answer sets recentMs directly. Later ones move 30% toward the new time:
        // 500, then 800, gives 590.
        s->recentMs = s->right == 0 ? ms : s->recentMs + kRecent * (ms - s->recentMs);
        s->totalMs += ms;
        ++s->right;
    } else {
        ++s->wrong;
    }
    s->recentErrors += kRecent * ((right ? 0.0 : 1.0) - s->recentErrors);
    return right;
}
