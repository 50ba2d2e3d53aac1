/*
 * Implements the callsign run. CallPoints prices a right copy, NormalizeCopy and AlignCopy prepare
 * the copy for comparison and marking, CallsignRun moves through its calls one Answer at a time,
 * and DrawCalls chooses a run's calls from a seed, in a repeatable order.
 */
#include "core/calls/CallsignRun.h"

#include <algorithm>
#include <random>

int CallPoints(std::string_view call, int wpm, int replays)
{
    // Integer arithmetic: OK1ABC at 30 WPM gives 6 × 30 / 2 = 90, and after two replays 90 × 2 / 4
    // = 45. A negative speed or replay count counts as 0.
    const int full = static_cast<int>(call.size()) * std::max(wpm, 0) / 2;
    const int kept = std::max(0, 4 - std::max(replays, 0));
    return full * kept / 4;
}

std::string NormalizeCopy(std::string_view copy)
{
    std::string out;
    for (char c : copy) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

std::vector<KrokZarovnani> AlignCopy(std::string_view call, std::string_view copy)
{
    // Each byte becomes its own one-character string for Zarovnej.
    const auto characters = [](std::string_view s) {
        std::vector<std::string> out;
        for (char c : s)
            out.emplace_back(1, c);
        return out;
    };
    return Zarovnej(characters(call), characters(copy));
}

CallsignRun::CallsignRun(std::vector<std::string> calls, const RunSettings& settings)
    : m_calls(std::move(calls))
    , m_settings(settings)
    , m_wpm(std::clamp(settings.startWpm, settings.minWpm, settings.maxWpm))
{
}

const std::string& CallsignRun::Current() const
{
    static const std::string none;
    // The static empty string lets a reference be returned after the last call. The current call's
    // index is the number of results so far.
    return Finished() ? none : m_calls[m_results.size()];
}

const CallResult& CallsignRun::Answer(std::string_view copy)
{
    CallResult r;
    r.call = Current();
    r.copy = NormalizeCopy(copy);
    r.wpm = m_wpm;
    r.replays = m_replays;
    // Once the run is finished the call is empty, and no copy, not even an empty one, counts as
    // right.
    r.right = !r.call.empty() && r.copy == r.call;
    r.points = r.right ? CallPoints(r.call, r.wpm, r.replays) : 0;
    r.steps = AlignCopy(r.call, r.copy);
    m_score += r.points;
    // The speed moves only after the result has stored the speed the call was played at.
    m_wpm = std::clamp(m_wpm + (r.right ? m_settings.stepWpm : -m_settings.stepWpm), m_settings.minWpm,
                       m_settings.maxWpm);
    m_replays = 0;
    m_results.push_back(std::move(r));
    // The reference points into m_results and may dangle after the next Answer adds a result.
    return m_results.back();
}

int CallsignRun::RightCopies() const
{
    return static_cast<int>(std::count_if(m_results.begin(), m_results.end(), [](const CallResult& r) { return r.right; }));
}

int CallsignRun::TopWpm() const
{
    int top = 0;
    for (const CallResult& r : m_results) {
        if (r.right)
            top = std::max(top, r.wpm);
    }
    return top;
}

std::vector<std::string> DrawCalls(const std::vector<std::string>& list, size_t count, uint64_t seed)
{
    std::vector<std::string> out;
    if (list.empty())
        return out;
    std::mt19937_64 engine(seed);
    std::vector<std::string> pool;
    // When count exceeds the list, the pool is refilled and shuffled again, so a call repeats only
    // in a later round.
    while (out.size() < count) {
        if (pool.empty()) {
            pool = list;
            // Fisher-Yates with the engine's raw output: the same order on every standard library.
            for (size_t i = pool.size(); i > 1; --i)
                std::swap(pool[i - 1], pool[static_cast<size_t>(engine() % i)]);
        }
        out.push_back(std::move(pool.back()));
        pool.pop_back();
    }
    return out;
}
