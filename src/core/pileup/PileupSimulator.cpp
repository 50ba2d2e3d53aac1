/*
 * Simulates the stations around a runner, with all times in ms of the run. Send records the
 * runner's text, reads it with ReadOperatorText and dispatches on it. A CQ or TU tops up the
 * callers and lets each Calling station answer, a call picks the closest on-air station, a report
 * hands it the exchange, and a query makes it repeat. Advance, polled as time passes, lets
 * unanswered callers call again once the runner is silent, and StopRunner cuts the runner short.
 * Stations live in m_stations indexed by id, m_current is the one being worked, and m_air keeps
 * every transmission.
 */
#include "core/pileup/PileupSimulator.h"

#include <algorithm>

namespace
{
// After the runner stops, a station starts after this delay (ms).
constexpr double kQuickMin = 150;
constexpr double kQuickMax = 700;
constexpr double kSlowMin = 1200;
constexpr double kSlowMax = 2500;
// A station that worked the runner and comes back as a dupe waits at least this long.
constexpr double kDupeReturnMs = 60000;
} // namespace

PileupSimulator::PileupSimulator(PileupSetup setup, CallSource& calls, MessageTimer timer)
    : m_setup(std::move(setup))
    , m_calls(calls)
    , m_timer(std::move(timer))
    , m_random(m_setup.seed)
{
    // At least one caller keeps the DrawInt range in TopUp valid; the own call is normalized so it
    // compares equal to normalized drawn calls and operator text.
    m_setup.maxCallers = std::max(1, m_setup.maxCallers);
    m_setup.myCall = NormalizeText(m_setup.myCall);
}

bool PileupSimulator::OnAirState(StationState s) const
{
    // Waiting, Done and Left stations are off the air.
    return s == StationState::Calling || s == StationState::Addressed || s == StationState::Exchanged;
}

int PileupSimulator::ActiveCount() const
{
    return static_cast<int>(std::count_if(m_stations.begin(), m_stations.end(),
                                          [this](const Runtime& r) { return OnAirState(r.state); }));
}

int PileupSimulator::AddStation(SimStation station)
{
    Runtime r;
    // The id is the index in m_stations, which every lookup by id relies on.
    station.id = static_cast<int>(m_stations.size());
    r.station = std::move(station);
    r.callsLeft = r.station.patience;
    m_stations.push_back(std::move(r));
    return m_stations.back().station.id;
}

void PileupSimulator::TopUp(double nowMs)
{
    // Outside single calls the target is drawn between half the maximum, rounded up, and the
    // maximum: maxCallers 4 gives 2 to 4, and maxCallers 1 gives 1.
    const int target = m_setup.mode == PileupMode::SingleCalls
        ? 1
        : DrawInt(m_random, std::max(1, (m_setup.maxCallers + 1) / 2), m_setup.maxCallers);
    int active = ActiveCount();
    // Stations put on the list first, then dupes whose time has come, then new calls.
    for (Runtime& r : m_stations) {
        // Once the target is reached, the rest stay waiting for a later CQ and no new call is
        // drawn.
        if (active >= target) {
            return;
        }
        const bool returning = r.state == StationState::Done && r.returnAfterMs >= 0 && r.returnAfterMs <= nowMs;
        if (r.state == StationState::Waiting || returning) {
            r.state = StationState::Calling;
            // Per-QSO flags are reset so a returning dupe starts a fresh QSO; partialSent stays
            // set, so a station sends a partial call only once.
            r.callsLeft = r.station.patience;
            r.returnAfterMs = -1;
            r.heardExchange = false;
            r.askedRepeat = false;
            r.copiedExchange.clear();
            ++active;
        }
    }
    while (active < target) {
        std::string call;
        // Up to 20 draws look for a call that is neither the runner's nor already used; if all 20
        // collide, the top-up stops short of the target.
        for (int attempt = 0; attempt < 20 && call.empty(); ++attempt) {
            call = NormalizeText(m_calls.NextCall(m_random));
            if (call.empty()) {
                return;   // the source ran out
            }
            const bool used = call == m_setup.myCall
                || std::any_of(m_stations.begin(), m_stations.end(),
                               [&call](const Runtime& r) { return r.station.call == call; });
            if (used) {
                call.clear();
            }
        }
        if (call.empty()) {
            return;
        }
        SimStation s = MakeStation(0, call, m_setup.exchange, m_setup.mix, m_random);
        if (m_setup.exchange == ExchangeKind::Serial) {
            // Serial numbers grow as the contest goes on.
            s.exchange = DrawExchange(ExchangeKind::Serial, m_random, m_serialBase);
            // The base rises by 0 to 3 with each new station, so later stations draw higher
            // serials.
            m_serialBase += DrawInt(m_random, 0, 3);
        }
        const int id = AddStation(std::move(s));
        m_stations[static_cast<size_t>(id)].state = StationState::Calling;
        ++active;
    }
}

std::string PileupSimulator::CallText(Runtime& r, bool allowPartial)
{
    const std::string& call = r.station.call;
    if (allowPartial && r.station.habits.partialCall && !r.partialSent) {
        r.partialSent = true;
        // Keeps half the call plus one character, at least 2 and at most the whole call: "OK1RAV"
        // keeps 4 and sends "1RAV".
        const size_t keep = std::min(call.size(), std::max<size_t>(2, call.size() / 2 + 1));
        return call.substr(call.size() - keep);
    }
    return r.station.habits.callsTwice ? call + " " + call : call;
}

std::string PileupSimulator::ExchangeText(const Runtime& r) const
{
    return "5NN " + r.station.exchange;
}

void PileupSimulator::Answer(std::vector<Transmission>& out, int id, const std::string& text, double afterMs,
                             bool quick)
{
    Runtime& r = m_stations[static_cast<size_t>(id)];
    // Only answers to a CQ or TU, made through CallersAnswer, can be slow; replies to the runner's
    // call or report are quick.
    const bool slow = r.station.habits.slowToAnswer && !quick;
    const double delay = slow ? DrawReal(m_random, kSlowMin, kSlowMax) : DrawReal(m_random, kQuickMin, kQuickMax);
    Transmission t;
    t.id = m_nextId++;
    t.station = id;
    t.text = text;
    t.startMs = afterMs + delay;
    t.endMs = t.startMs + m_timer(text, r.station.wpm);
    t.wpm = r.station.wpm;
    t.pitchOffsetHz = r.station.pitchOffsetHz;
    t.strengthDb = r.station.strengthDb;
    // The next repeat is due a random gap after this answer ends; Advance sends it if the runner
    // has not answered by then.
    r.nextRepeatMs = t.endMs + DrawReal(m_random, m_setup.minRepeatMs, m_setup.maxRepeatMs);
    // m_air keeps the full history, while out holds only what this call started.
    m_air.push_back(t);
    out.push_back(std::move(t));
}

void PileupSimulator::CallersAnswer(std::vector<Transmission>& out, double nowMs, double afterMs, bool newCall)
{
    // At a CQ or TU each station still Calling spends one call, as each repeat in Advance does;
    // with callsLeft 2, the third charge takes it below zero and it leaves. Stations joining in
    // TopUp are not charged for this CQ.
    if (newCall) {
        // Those who called and were not answered count one call more; the new ones join.
        for (Runtime& r : m_stations) {
            if (r.state == StationState::Calling && --r.callsLeft < 0) {
                r.state = StationState::Left;
            }
        }
        TopUp(nowMs);
    }
    // Without a new call (a query or the own call), callers answer again without spending a call.
    for (Runtime& r : m_stations) {
        if (r.state == StationState::Calling) {
            Answer(out, r.station.id, CallText(r, true), afterMs);
        }
    }
}

void PileupSimulator::Release(int id, StationState state)
{
    Runtime& r = m_stations[static_cast<size_t>(id)];
    r.state = state;
    if (m_current == id) {
        m_current = -1;
    }
}

void PileupSimulator::ReceiveExchange(std::vector<Transmission>& out, int id, const std::string& exchange,
                                      bool corrected, double afterMs)
{
    Runtime& r = m_stations[static_cast<size_t>(id)];
    // A different station still being worked goes back to Calling, because only one station is
    // worked at a time.
    if (m_current >= 0 && m_current != id && OnAirState(m_stations[static_cast<size_t>(m_current)].state)) {
        m_stations[static_cast<size_t>(m_current)].state = StationState::Calling;
    }
    m_current = id;
    r.copiedExchange = exchange;
    // A station that needs a repeat asks once and stays Addressed; the next report is taken
    // because askedRepeat is already set.
    if (r.station.habits.needsRepeat && !r.askedRepeat) {
        r.askedRepeat = true;
        r.state = StationState::Addressed;
        Answer(out, id, m_setup.exchange == ExchangeKind::Serial ? "NR?" : "AGN", afterMs, true);
        return;
    }
    r.heardExchange = true;
    r.state = StationState::Exchanged;
    // When the runner's call was not exact, the station sends its right call before the exchange.
    const std::string text = corrected ? r.station.call + " " + ExchangeText(r) : ExchangeText(r);
    Answer(out, id, text, afterMs, true);
}

std::vector<Transmission> PileupSimulator::Send(std::string_view text, double nowMs)
{
    std::vector<Transmission> out;
    const std::string sent = NormalizeText(text);
    if (sent.empty()) {
        return out;
    }
    // Stations that had not started yet heard the runner begin and hold back.
    std::erase_if(m_air, [nowMs](const Transmission& t) { return t.station >= 0 && t.startMs >= nowMs; });

    Transmission own;
    own.id = m_nextId++;
    own.station = -1;
    own.text = sent;
    own.startMs = nowMs;
    own.endMs = nowMs + m_timer(sent, m_setup.myWpm);
    own.wpm = m_setup.myWpm;
    m_air.push_back(own);
    out.push_back(own);
    const double end = own.endMs;
    m_runnerUntil = std::max(m_runnerUntil, end);

    const OperatorMeaning m = ReadOperatorText(sent, m_setup.myCall);

    // A CQ puts the worked station back among the callers without logging it.
    if (m.cq) {
        if (m_current >= 0) {
            Release(m_current, StationState::Calling);
        }
        CallersAnswer(out, nowMs, end, true);
        return out;
    }
    if (m.before) {
        if (m_current >= 0) {
            // The station leaves and is not revived by TopUp; nobody answers this message.
            Release(m_current, StationState::Left);
        }
        return out;
    }
    if (m.thanks) {
        if (m_current >= 0) {
            Runtime& r = m_stations[static_cast<size_t>(m_current)];
            // A QSO is logged only if the station got the runner's exchange; otherwise the station
            // goes back to calling. A returnsAsDupe station may rejoin 60 s after the TU.
            if (r.heardExchange) {
                m_logs.push_back({ r.station.id, r.station.call, r.station.exchange, r.copiedExchange, end });
                r.returnAfterMs = r.station.habits.returnsAsDupe ? end + kDupeReturnMs : -1;
                Release(m_current, StationState::Done);
            } else {
                Release(m_current, StationState::Calling);
            }
        }
        // TU is the next CQ.
        CallersAnswer(out, nowMs, end, true);
        return out;
    }
    if (!m.call.empty()) {
        // Among on-air stations, Exact or Close matches compete on edit distance, with ties going
        // to the stronger signal; Partial matches count only when there is no Exact or Close
        // match.
        int best = -1;
        int bestDistance = 0;
        bool bestExact = false;
        std::vector<int> partial;
        for (const Runtime& r : m_stations) {
            if (!OnAirState(r.state)) {
                continue;
            }
            const CallMatch match = MatchCall(m.call, r.station.call);
            if (match == CallMatch::Partial) {
                partial.push_back(r.station.id);
            } else if (match == CallMatch::Exact || match == CallMatch::Close) {
                const int distance = EditDistance(m.call, r.station.call);
                const bool better = best < 0 || distance < bestDistance
                    || (distance == bestDistance
                        && r.station.strengthDb > m_stations[static_cast<size_t>(best)].station.strengthDb);
                if (better) {
                    best = r.station.id;
                    bestDistance = distance;
                    bestExact = match == CallMatch::Exact;
                }
            }
        }
        if (best >= 0) {
            if (m.report) {
                ReceiveExchange(out, best, m.exchange, !bestExact, end);
                // Lids call over the QSO.
                for (Runtime& r : m_stations) {
                    // Each Calling lid sends its call right after the runner, over the exchange
                    // that has just started.
                    if (r.state == StationState::Calling && r.station.habits.lid) {
                        Answer(out, r.station.id, r.station.call, end, true);
                    }
                }
            } else {
                // A call alone makes this station the worked one; with an exact call it stays
                // silent and waits for the report.
                if (m_current >= 0 && m_current != best) {
                    Release(m_current, StationState::Calling);
                }
                m_current = best;
                Runtime& r = m_stations[static_cast<size_t>(best)];
                if (r.state == StationState::Calling) {
                    r.state = StationState::Addressed;
                }
                if (!bestExact) {
                    // Not quite its call: it says it again, twice.
                    Answer(out, best, r.station.call + " " + r.station.call, end, true);
                }
            }
            return out;
        }
        // With no full match, every partly matching station sends its whole call.
        for (const int id : partial) {
            Runtime& r = m_stations[static_cast<size_t>(id)];
            Answer(out, id, r.station.call, end, true);
        }
        return out;
    }
    // A report without a call goes to the worked station and is never treated as a correction.
    if (m.report) {
        if (m_current >= 0) {
            ReceiveExchange(out, m_current, m.exchange, false, end);
        }
        return out;
    }
    if (m.query || m.again) {
        if (m_current >= 0) {
            Runtime& r = m_stations[static_cast<size_t>(m_current)];
            // It repeats what it sent last: its exchange, its request for ours, or its call.
            const std::string request = m_setup.exchange == ExchangeKind::Serial ? "NR?" : "AGN";
            // An Exchanged station repeats its exchange, one still waiting after asking for a
            // repeat asks again, and any other station sends its call.
            const std::string text = r.state == StationState::Exchanged ? ExchangeText(r)
                : r.askedRepeat && !r.heardExchange                  ? request
                                                                     : r.station.call;
            Answer(out, m_current, text, end, true);
        } else {
            // With nobody being worked, the callers answer again without spending a call.
            CallersAnswer(out, nowMs, end, false);
        }
        return out;
    }
    if (m.myCall) {
        CallersAnswer(out, nowMs, end, false);
    }
    return out;
}

void PileupSimulator::StopRunner(double nowMs)
{
    bool cut = false;
    for (Transmission& t : m_air) {
        // Only a runner transmission in progress at now is cut; if there is none, the runner has
        // already finished and nothing changes.
        if (t.station < 0 && t.startMs <= nowMs && t.endMs > nowMs) {
            t.endMs = nowMs;
            cut = true;
        }
    }
    if (cut) {
        m_runnerUntil = nowMs;
        std::erase_if(m_air, [nowMs](const Transmission& t) { return t.station >= 0 && t.startMs >= nowMs; });
    }
}

std::vector<Transmission> PileupSimulator::Advance(double nowMs)
{
    std::vector<Transmission> out;
    if (nowMs < m_runnerUntil) {
        return out;
    }
    for (Runtime& r : m_stations) {
        // A nextRepeatMs of 0 means no call has been scheduled for the station yet.
        if (r.state != StationState::Calling || r.nextRepeatMs <= 0 || r.nextRepeatMs > nowMs) {
            continue;
        }
        // While the runner works someone, only lids call.
        if (m_current >= 0 && !r.station.habits.lid) {
            continue;
        }
        // It waited for its turn since its last call and the runner said nothing.
        const double due = r.nextRepeatMs;
        // A repeat spends a call; the station leaves instead of sending when none is left.
        if (--r.callsLeft < 0) {
            r.state = StationState::Left;
            continue;
        }
        Transmission t;
        t.id = m_nextId++;
        t.station = r.station.id;
        t.text = CallText(r, false);
        // The repeat starts when it was due, but not before the runner's last transmission ends.
        t.startMs = std::max(due, m_runnerUntil);
        t.endMs = t.startMs + m_timer(t.text, r.station.wpm);
        t.wpm = r.station.wpm;
        t.pitchOffsetHz = r.station.pitchOffsetHz;
        t.strengthDb = r.station.strengthDb;
        r.nextRepeatMs = t.endMs + DrawReal(m_random, m_setup.minRepeatMs, m_setup.maxRepeatMs);
        m_air.push_back(t);
        out.push_back(std::move(t));
    }
    return out;
}
