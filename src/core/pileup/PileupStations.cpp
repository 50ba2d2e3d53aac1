/*
 * Provides the random helpers and the station building that the pileup draws on. DrawInt and
 * DrawReal fall back to lo on an empty or reversed range, which the standard distributions do not
 * accept. MakeStation draws every trait from the StationMix in a fixed order from one engine, so
 * reordering the draws changes every later station for the same seed. ListCallSource hands out
 * each call in its list once, shuffled on the first draw.
 */
#include "core/pileup/PileupStations.h"

#include "core/pileup/CallExchange.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::array kStates = { "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "FL", "GA", "HI", "ID", "IL", "IN",
                                 "IA", "KS", "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV",
                                 "NH", "NJ", "NM", "NY", "NC", "ND", "OH", "OK", "OR", "PA", "RI", "SC", "SD", "TN",
                                 "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY", "ON", "QC", "BC", "AB", "MB", "NS", "SK", "NB", "NT" };
constexpr std::array kNames = { "AL",  "ANN", "BOB", "BILL", "DAN", "DAVE", "ED",  "FRED", "GARY", "HANS", "IVAN",
                                "JAN", "JIM", "JOE", "JOHN", "KEN", "LEE",  "MIKE", "NICK", "OLGA", "PAT",  "PETR",
                                "RON", "SAM", "STAN", "SUE", "TOM", "TONY", "VIC", "WALT", "YURI", "ZDENEK" };
} // namespace

int DrawInt(std::mt19937& random, int lo, int hi)
{
    if (hi <= lo) {
        return lo;
    }
    return std::uniform_int_distribution<int>(lo, hi)(random);
}

double DrawReal(std::mt19937& random, double lo, double hi)
{
    if (hi <= lo) {
        return lo;
    }
    return std::uniform_real_distribution<double>(lo, hi)(random);
}

bool DrawChance(std::mt19937& random, double p)
{
    // A probability of 0 or less returns false without drawing, so it consumes no random number; a
    // probability of 1 or more always succeeds.
    return p > 0 && DrawReal(random, 0, 1) < p;
}

ListCallSource::ListCallSource(std::vector<std::string> calls, bool shuffle)
    : m_calls(std::move(calls))
    , m_shuffle(shuffle)
{
}

std::string ListCallSource::NextCall(std::mt19937& random)
{
    // Shuffled lazily with the caller's engine, so the order follows that engine's seed.
    if (m_shuffle && !m_shuffled) {
        std::shuffle(m_calls.begin(), m_calls.end(), random);
        m_shuffled = true;
    }
    // Each call is given once; after the last one, the empty string tells the caller the source
    // ran out.
    return m_next < m_calls.size() ? m_calls[m_next++] : std::string();
}

std::string DrawExchange(ExchangeKind kind, std::mt19937& random, int serialBase)
{
    switch (kind) {
    case ExchangeKind::Serial:
        // The serial is the base plus 0 to 800: base 5 gives 5 to 805.
        return std::to_string(serialBase + DrawInt(random, 0, 800));
    case ExchangeKind::Zone:
        return std::to_string(DrawInt(random, 1, 40));
    case ExchangeKind::State:
        // The index is drawn from 0 to size - 1, so it stays inside the table.
        return kStates[static_cast<size_t>(DrawInt(random, 0, static_cast<int>(kStates.size()) - 1))];
    case ExchangeKind::Name:
        return kNames[static_cast<size_t>(DrawInt(random, 0, static_cast<int>(kNames.size()) - 1))];
    }
    return {};
}

SimStation MakeStation(int id, const std::string& call, ExchangeKind kind, const StationMix& mix, std::mt19937& random)
{
    SimStation s;
    s.id = id;
    s.call = call;
    // The draws come in this fixed order; moving one changes every later value for a given seed.
    s.pitchOffsetHz = DrawInt(random, -300, 300);
    s.wpm = DrawInt(random, mix.minWpm, mix.maxWpm);
    s.strengthDb = DrawReal(random, mix.minStrengthDb, mix.maxStrengthDb);
    s.patience = DrawInt(random, mix.minPatience, mix.maxPatience);
    s.habits.callsTwice = DrawChance(random, mix.callsTwice);
    s.habits.slowToAnswer = DrawChance(random, mix.slowToAnswer);
    s.habits.partialCall = DrawChance(random, mix.partialCall);
    s.habits.needsRepeat = DrawChance(random, mix.needsRepeat);
    s.habits.lid = DrawChance(random, mix.lid);
    s.habits.returnsAsDupe = DrawChance(random, mix.returnsAsDupe);
    s.exchange = DrawExchangeForCall(kind, call, random);
    return s;
}
