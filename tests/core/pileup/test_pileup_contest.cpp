/*
 * Drives the pileup simulator with scripted runner messages and checks the answers, the repeats,
 * the timing and which stations logged each QSO. Send takes a message and its start time and
 * returns the runner's transmission together with the stations' answers. Advance returns new calls
 * as time goes on, and OnAir keeps everything sent so far. Each message is timed by Quiet so it
 * starts once the air is clear. The same file tests the function-key texts, the choice Enter
 * makes, how runner text is read and how closely calls match. It also tests WPX prefixes, checking
 * the runner's log against the stations' StationLogs, scoring, exchange comparison and QSO rates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "PileupFixture.h"
#include "core/pileup/ContestLog.h"
#include "core/pileup/OperatorMessages.h"
#include "core/pileup/PileupSimulator.h"

namespace pf = pileup_fixture;

namespace
{
// The answers a sent text got, as "CALL:text", sorted.
std::vector<std::string> Answers(const PileupSimulator& sim, const std::vector<Transmission>& sent)
{
    // Drops transmissions with a negative station, such as the runner's own (station -1). Sorting
    // makes the comparison ignore the order in which the stations' random delays put the answers.
    // An answer looks like "K1ABC:5NN 123".
    std::vector<std::string> out;
    for (const Transmission& t : sent) {
        if (t.station >= 0) {
            out.push_back(sim.Station(t.station).call + ":" + t.text);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The runner's next message starts a little after everything on the air has ended.
double Quiet(const PileupSimulator& sim)
{
    // Takes the latest end over all of OnAir, not just the last entry, because answers can
    // overlap. For example, if the last answer ends at 3200 ms the next message starts at 3600 ms;
    // with nothing on air it starts at 400 ms.
    double end = 0;
    for (const Transmission& t : sim.OnAir()) {
        end = std::max(end, t.endMs);
    }
    return end + 400;
}

// One runner message and the sorted answers it must draw; an empty list means nobody may answer.
struct Step
{
    std::string send;
    std::vector<std::string> answers;
};

struct Scenario
{
    const char* name;
    std::vector<SimStation> stations;
    std::vector<Step> steps;
    std::vector<std::string> loggedBy;   // the stations that logged a QSO with us, in order
};

// Works through a pointer to a bool member, so any single habit can be switched on with all the
// others left at their defaults.
StationHabits Habit(bool StationHabits::*flag)
{
    StationHabits h;
    h.*flag = true;
    return h;
}
} // namespace

// A whole QSO at a time, message by message, as the runner sends it and the stations answer.
TEST(PileupSimulator, ScriptedQsos)
{
    const SimStation abc = pf::Station("K1ABC", "123");
    const SimStation xyz = pf::Station("DL2XYZ", "45");
    // Each scenario gets a fresh simulator. An empty loggedBy means the script must end without
    // any station logging us, as in "a call far from any" where the QSO is never closed with TU.
    const std::vector<Scenario> scenarios = {
        { "CQ, call and exchange, TU",
          { abc },
          { { "CQ TEST OK1RAV", { "K1ABC:K1ABC" } }, { "K1ABC 5NN 001", { "K1ABC:5NN 123" } }, { "TU", {} } },
          { "K1ABC" } },
        { "a partial call is asked for with its part",
          { pf::Station("K1ABC", "123", Habit(&StationHabits::partialCall)) },
          { { "CQ TEST OK1RAV", { "K1ABC:ABC" } },
            { "ABC?", { "K1ABC:K1ABC" } },
            { "K1ABC 5NN 001", { "K1ABC:5NN 123" } },
            { "TU", {} } },
          { "K1ABC" } },
        { "? makes every caller repeat; a pattern picks one out",
          { abc, xyz },
          { { "CQ TEST OK1RAV", { "DL2XYZ:DL2XYZ", "K1ABC:K1ABC" } },
            { "?", { "DL2XYZ:DL2XYZ", "K1ABC:K1ABC" } },
            { "DL?", { "DL2XYZ:DL2XYZ" } },
            { "DL2XYZ 5NN 001", { "DL2XYZ:5NN 45" } },
            { "TU", { "K1ABC:K1ABC" } },
            { "K1ABC 5NN 002", { "K1ABC:5NN 123" } },
            { "TU", {} } },
          { "DL2XYZ", "K1ABC" } },
        { "AGN and NR? repeat the exchange",
          { abc },
          { { "CQ TEST OK1RAV", { "K1ABC:K1ABC" } },
            { "K1ABC 5NN 001", { "K1ABC:5NN 123" } },
            { "AGN", { "K1ABC:5NN 123" } },
            { "NR?", { "K1ABC:5NN 123" } },
            { "TU", {} } },
          { "K1ABC" } },
        { "a wrong call is corrected, with the exchange or alone",
          { abc, xyz },
          { { "CQ TEST OK1RAV", { "DL2XYZ:DL2XYZ", "K1ABC:K1ABC" } },
            { "K1ABD 5NN 001", { "K1ABC:K1ABC 5NN 123" } },
            { "TU", { "DL2XYZ:DL2XYZ" } },
            { "DL2XYW", { "DL2XYZ:DL2XYZ DL2XYZ" } },
            { "DL2XYZ 5NN 002", { "DL2XYZ:5NN 45" } },
            { "TU", {} } },
          { "K1ABC", "DL2XYZ" } },
        { "a call far from any is not answered",
          { abc },
          { { "CQ TEST OK1RAV", { "K1ABC:K1ABC" } }, { "W9QQQ 5NN 001", {} }, { "K1ABC 5NN 001", { "K1ABC:5NN 123" } } },
          {} },
        { "a station that needs a repeat asks once",
          { pf::Station("K1ABC", "123", Habit(&StationHabits::needsRepeat)) },
          { { "CQ TEST OK1RAV", { "K1ABC:K1ABC" } },
            { "K1ABC 5NN 001", { "K1ABC:NR?" } },
            { "AGN", { "K1ABC:NR?" } },
            { "5NN 001", { "K1ABC:5NN 123" } },
            { "TU", {} } },
          { "K1ABC" } },
        { "calls twice",
          { pf::Station("K1ABC", "123", Habit(&StationHabits::callsTwice)) },
          { { "CQ TEST OK1RAV", { "K1ABC:K1ABC K1ABC" } } },
          {} },
        { "a lid calls over another's QSO",
          { abc, pf::Station("LZ1LID", "9", Habit(&StationHabits::lid)) },
          { { "CQ TEST OK1RAV", { "K1ABC:K1ABC", "LZ1LID:LZ1LID" } },
            { "K1ABC 5NN 001", { "K1ABC:5NN 123", "LZ1LID:LZ1LID" } } },
          {} },
        { "TU before the exchange was sent logs nothing",
          { abc },
          { { "CQ TEST OK1RAV", { "K1ABC:K1ABC" } }, { "K1ABC", {} }, { "TU", { "K1ABC:K1ABC" } } },
          {} },
        { "QSO B4 sends the station away",
          { abc },
          { { "CQ TEST OK1RAV", { "K1ABC:K1ABC" } }, { "K1ABC", {} }, { "QSO B4", {} }, { "CQ TEST OK1RAV", {} } },
          {} },
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        ListCallSource none({});
        PileupSetup setup;
        // The empty ListCallSource adds nobody, and a cap of twice the added stations is above
        // their count, so only the scripted stations call.
        setup.maxCallers = static_cast<int>(s.stations.size()) * 2;
        PileupSimulator sim(setup, none, pf::Timer());
        for (const SimStation& station : s.stations) {
            sim.AddStation(station);
        }
        for (const Step& step : s.steps) {
            SCOPED_TRACE(step.send);
            // Sending at Quiet means the answers to the previous step have ended, so each step's
            // answers belong to it alone.
            EXPECT_EQ(Answers(sim, sim.Send(step.send, Quiet(sim))), step.answers);
        }
        std::vector<std::string> logged;
        for (const StationQso& q : sim.StationLogs()) {
            logged.push_back(q.call);
            // The copied exchange is stored already normalised: normalising it again must change
            // nothing.
            EXPECT_EQ(q.exchangeCopied, NormalizeText(q.exchangeCopied));
        }
        // Order matters: in the correction scenario K1ABC is finished before DL2XYZ.
        EXPECT_EQ(logged, s.loggedBy);
    }
}

TEST(PileupSimulator, AnswersAfterTheRunnerWithTheirOwnDelay)
{
    ListCallSource none({});
    // Default setup, with no cap set here. The runner keys at 28 WPM and the fixture's stations at
    // 25.
    PileupSimulator sim(PileupSetup {}, none, pf::Timer());
    sim.AddStation(pf::Station("K1ABC", "1"));
    sim.AddStation(pf::Station("OK2SLO", "2", Habit(&StationHabits::slowToAnswer)));
    const std::vector<Transmission> sent = sim.Send("CQ TEST OK1RAV", 1000);
    // Exactly three: the runner's CQ first, then one answer from each station.
    ASSERT_EQ(sent.size(), 3u);
    const Transmission& own = sent[0];
    EXPECT_EQ(own.station, -1);
    EXPECT_NEAR(own.endMs - own.startMs, pf::Keying().DurationMs("CQ TEST OK1RAV", 28), 1e-9);
    for (size_t i = 1; i < sent.size(); ++i) {
        const bool slow = sim.Station(sent[i].station).habits.slowToAnswer;
        // An ordinary station answers 150–700 ms after the runner ends; a slowToAnswer one takes
        // 1200–2500 ms.
        EXPECT_GE(sent[i].startMs - own.endMs, slow ? 1200 : 150);
        EXPECT_LE(sent[i].startMs - own.endMs, slow ? 2500 : 700);
        EXPECT_NEAR(sent[i].endMs - sent[i].startMs, pf::Keying().DurationMs(sent[i].text, 25), 1e-9);
    }
    // The runner starts again before anyone answered: the answers are dropped.
    sim.Send("TEST", own.endMs + 10);
    EXPECT_TRUE(std::none_of(sim.OnAir().begin(), sim.OnAir().end(),
                             [&](const Transmission& t) { return t.station >= 0 && t.startMs > own.endMs + 10; }));
    // Escape stops the runner half way: his transmission ends there, and nobody answers it.
    const double from = own.endMs + 5000;
    const Transmission cq = sim.Send("CQ TEST OK1RAV", from).front();
    sim.StopRunner(from + 1000);
    EXPECT_DOUBLE_EQ(sim.OnAir().back().endMs, from + 1000);
    EXPECT_EQ(sim.OnAir().back().id, cq.id);
    // Cutting the runner short also moves the time he is busy until to the cut.
    EXPECT_DOUBLE_EQ(sim.RunnerBusyUntil(), from + 1000);
}

TEST(PileupSimulator, UnansweredCallersRepeatUntilTheirPatienceEnds)
{
    ListCallSource none({});
    PileupSetup setup;
    // A fixed 3000 ms between repeats makes the count over the minute depend on patience alone.
    setup.minRepeatMs = setup.maxRepeatMs = 3000;
    PileupSimulator sim(setup, none, pf::Timer());
    SimStation s = pf::Station("K1ABC", "1");
    s.patience = 2;
    const int id = sim.AddStation(s);
    sim.Send("CQ TEST OK1RAV", 0);   // the first answer: one call of its patience
    int repeats = 0;
    for (double now = 0; now < 60000; now += 100) {
        repeats += static_cast<int>(sim.Advance(now).size());
    }
    // Advance returns only the calls made at that step, so summing the sizes counts the repeats.
    // After the last repeat the station has left.
    EXPECT_EQ(repeats, 2);
    EXPECT_EQ(sim.State(id), StationState::Left);
}

TEST(PileupSimulator, PileupSizeAndSingleCalls)
{
    std::vector<std::string> calls;
    // Builds 200 distinct calls: a digit from i % 10 and letters from i % 26 and i / 26. For
    // example, i = 27 gives K7BBX. The pair of letters differs for every i below 200.
    for (int i = 0; i < 200; ++i) {
        calls.push_back("K" + std::to_string(i % 10) + std::string(1, static_cast<char>('A' + i % 26))
                        + std::string(1, static_cast<char>('A' + i / 26)) + "X");
    }
    for (const PileupMode mode : { PileupMode::SingleCalls, PileupMode::Pileup }) {
        ListCallSource source(calls);
        PileupSetup setup;
        setup.mode = mode;
        setup.maxCallers = 6;
        PileupSimulator sim(setup, source, pf::Timer());
        int most = 0;
        int fewest = 100;
        double now = 0;
        for (int round = 0; round < 30; ++round) {
            const std::vector<Transmission> sent = sim.Send("CQ TEST OK1RAV", now);
            // The next CQ goes out 500 ms after the end of the last transmission Send returned for
            // this round.
            now = sent.back().endMs + 500;
            most = std::max(most, sim.ActiveCount());
            fewest = std::min(fewest, sim.ActiveCount());
        }
        // SingleCalls never keeps more than one caller. A pileup fills to its cap of 6 but never
        // thins below 3.
        if (mode == PileupMode::SingleCalls) {
            EXPECT_EQ(most, 1);
            EXPECT_EQ(fewest, 1);
        } else {
            EXPECT_EQ(most, 6);
            EXPECT_GE(fewest, 3);
        }
        // Every station has its own call, pitch within 300 Hz and a speed from the mix.
        std::map<std::string, int> seen;
        for (size_t i = 0; i < sim.StationCount(); ++i) {
            const SimStation& st = sim.Station(static_cast<int>(i));
            // ++seen yields the count so far; 1 means this call has not appeared before.
            EXPECT_EQ(++seen[st.call], 1);
            EXPECT_LE(std::abs(st.pitchOffsetHz), 300);
            EXPECT_GE(st.wpm, setup.mix.minWpm);
            EXPECT_LE(st.wpm, setup.mix.maxWpm);
        }
    }
}

// ---- The runner's messages ----

TEST(OperatorMessages, KeysAndEnterSendsMessage)
{
    // Judging by the texts, the fields are my call, his call and the exchange: F1 uses OK1RAV, F5
    // uses K1ABC and F2 uses 007.
    const MessageFields f { "OK1RAV", "K1ABC", "007" };
    EXPECT_EQ(MessageText(MessageKey::F1, f), "CQ TEST OK1RAV");
    EXPECT_EQ(MessageText(MessageKey::F2, f), "5NN 007");
    EXPECT_EQ(MessageText(MessageKey::F3, f), "TU");
    EXPECT_EQ(MessageText(MessageKey::F4, f), "OK1RAV");
    EXPECT_EQ(MessageText(MessageKey::F5, f), "K1ABC");
    EXPECT_EQ(MessageText(MessageKey::F6, f), "QSO B4");
    EXPECT_EQ(MessageText(MessageKey::F7, f), "?");
    EXPECT_EQ(MessageText(MessageKey::F8, f), "AGN");
    EXPECT_EQ(MessageText(MessageKey::Insert, f), "K1ABC 5NN 007");

    struct Case
    {
        EnterState state;
        MessageKey key;
    };
    // Going by position: the first flag alone gives a CQ, and all flags false sends the call with
    // the exchange. The fifth flag gives F5 even when the second is also set.
    const Case cases[] = {
        { { true, false, false, false, false }, MessageKey::F1 },
        { { false, false, false, false, false }, MessageKey::Insert },
        { { false, false, false, true, false }, MessageKey::F6 },
        { { false, true, false, false, false }, MessageKey::F8 },
        { { false, true, true, false, false }, MessageKey::F3 },
        { { false, false, false, false, true }, MessageKey::F5 },
        { { false, true, false, false, true }, MessageKey::F5 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EnterSendsMessage(c.state), c.key);
    }
}

TEST(OperatorMessages, ReadsWhatTheRunnerSent)
{
    // Input is read regardless of case, and the runner's own call is recognised, not taken as a
    // worked call.
    const OperatorMeaning cq = ReadOperatorText("cq test ok1rav", "OK1RAV");
    EXPECT_TRUE(cq.cq);
    EXPECT_TRUE(cq.myCall);
    EXPECT_TRUE(cq.call.empty());
    const OperatorMeaning exchange = ReadOperatorText("K1ABC 5NN 001", "OK1RAV");
    EXPECT_EQ(exchange.call, "K1ABC");
    EXPECT_TRUE(exchange.report);
    EXPECT_EQ(exchange.exchange, "001");
    // A ? inside a call keeps it as a partial-call pattern; only a bare "?" is a query.
    const OperatorMeaning partial = ReadOperatorText("K1A?", "OK1RAV");
    EXPECT_EQ(partial.call, "K1A?");
    EXPECT_FALSE(partial.query);
    EXPECT_TRUE(ReadOperatorText("?", "OK1RAV").query);
    EXPECT_TRUE(ReadOperatorText("NR?", "OK1RAV").again);
    EXPECT_TRUE(ReadOperatorText("TU OK1RAV", "OK1RAV").thanks);
    EXPECT_TRUE(ReadOperatorText("QSO B4", "OK1RAV").before);
}

TEST(OperatorMessages, HowCloseACallIs)
{
    struct Case
    {
        const char* sent;
        const char* call;
        CallMatch match;
    };
    // Close covers one changed, missing or extra character, and also DL3XYW with two changes.
    // Partial covers a fragment or ? wildcards that still fit. ?B?, W? and an empty string match
    // nothing.
    const Case cases[] = {
        { "K1ABC", "K1ABC", CallMatch::Exact },   { "K1ABD", "K1ABC", CallMatch::Close },
        { "K1AB", "K1ABC", CallMatch::Close },    { "K1ABCD", "K1ABC", CallMatch::Close },
        { "K1XYZ", "K1ABC", CallMatch::None },    { "DL2XYW", "DL2XYZ", CallMatch::Close },
        { "DL3XYW", "DL2XYZ", CallMatch::Close }, { "ABC", "K1ABC", CallMatch::Partial },
        { "K1?", "K1ABC", CallMatch::Partial },   { "?ABC", "K1ABC", CallMatch::Partial },
        { "K?C", "K1ABC", CallMatch::Partial },   { "?B?", "K1ABC", CallMatch::None },
        { "W?", "K1ABC", CallMatch::None },       { "", "K1ABC", CallMatch::None },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sent) + " for " + c.call);
        EXPECT_EQ(MatchCall(c.sent, c.call), c.match);
    }
}

// ---- Log check and score ----

TEST(ContestLog, WpxPrefixes)
{
    // A portable prefix with no digit gets a 0 (PA/N8BJQ gives PA0). A /2 suffix replaces the
    // digit (K1ABC/2 gives K2). /P and /QRP are ignored, lowercase is upper-cased, and a call with
    // a space gives an empty prefix.
    const std::pair<const char*, const char*> cases[] = {
        { "N8BJQ", "N8" },      { "WN8BJQ", "WN8" },       { "9A3X", "9A3" },       { "OK1RAV", "OK1" },
        { "S51A", "S51" },      { "2E0ABC", "2E0" },       { "RAEM", "RA0" },       { "PA/N8BJQ", "PA0" },
        { "DL/OK1ABC", "DL0" }, { "VP2E/K1ABC", "VP2E" },  { "K1ABC/2", "K2" },     { "OK1ABC/P", "OK1" },
        { "W1AW/QRP", "W1" },   { "k1abc", "K1" },         { "", "" },              { "K1 ABC", "" },
    };
    for (const auto& [call, prefix] : cases) {
        EXPECT_EQ(WpxPrefix(call), prefix) << call;
    }
}

// A whole run: the runner works the pileup by script, logs each QSO as the page would (the call
// and exchange fields at TU), and the check finds what went wrong.
TEST(ContestLog, WholeRunIsCheckedAndScored)
{
    ListCallSource none({});
    PileupSetup setup;
    setup.maxCallers = 10;
    PileupSimulator sim(setup, none, pf::Timer());
    // A patience of 20 keeps every station calling through the long script, so none leaves before
    // its turn.
    for (const SimStation& s : { pf::Station("K1ABC", "123"), pf::Station("DL2XYZ", "45"), pf::Station("OK2AB", "7"),
                                 pf::Station("W1AW", "300"), pf::Station("K1XX", "12"), pf::Station("JA1ZZ", "99") }) {
        SimStation patient = s;
        patient.patience = 20;
        sim.AddStation(patient);
    }
    std::vector<LogQso> log;
    struct Action
    {
        std::string send;
        std::string loggedCall;       // logged at this TU
        std::string loggedExchange;
    };
    // Entries with an empty send log without transmitting: a second K1ABC as a dupe, and G4NIL,
    // which was never worked.
    const std::vector<Action> script = {
        { "CQ TEST OK1RAV", "", "" },
        { "K1ABC 5NN 001", "", "" },
        { "TU", "K1ABC", "123" },            // good
        { "DL2XYW 5NN 002", "", "" },         // corrected, but the log keeps the wrong call
        { "TU", "DL2XYW", "45" },            // busted call
        { "OK2AB 5NN 003", "", "" },
        { "TU", "OK2AB", "8" },              // wrong exchange
        { "W1AW 5NN 004", "", "" },
        { "TU", "W1AW", "300" },             // good
        { "K1XX 5NN 005", "", "" },
        { "TU", "K1XX", "012" },             // good: leading zeros do not matter
        { "", "K1ABC", "123" },              // logged again: a dupe
        { "", "G4NIL", "5" },                // never worked: not in log
        { "JA1ZZ", "", "" },                 // TU without the exchange: not in its log
        { "TU", "JA1ZZ", "99" },
    };
    for (const Action& a : script) {
        // The log time is the end of the runner's own transmission, which Send returns first.
        // Lines that send nothing are logged at Quiet.
        double now = Quiet(sim);
        if (!a.send.empty()) {
            now = sim.Send(a.send, now).front().endMs;
        }
        if (!a.loggedCall.empty()) {
            log.push_back({ now, a.loggedCall, "599", "", "599", a.loggedExchange });
        }
    }
    const LogCheck check = CheckLog(log, sim.StationLogs(), true);
    const std::vector<QsoVerdict> verdicts = { QsoVerdict::Good, QsoVerdict::BustedCall, QsoVerdict::WrongExchange,
                                               QsoVerdict::Good, QsoVerdict::Good,       QsoVerdict::Dupe,
                                               QsoVerdict::NotInLog, QsoVerdict::NotInLog };
    // Eight entries: six logged at TU plus the two entries that send nothing. JA1ZZ is NotInLog
    // because the runner sent TU without the exchange.
    ASSERT_EQ(check.qsos.size(), verdicts.size());
    for (size_t i = 0; i < verdicts.size(); ++i) {
        EXPECT_EQ(check.qsos[i].verdict, verdicts[i]) << log[i].call;
    }
    EXPECT_EQ(check.qsos[1].rightCall, "DL2XYZ");
    EXPECT_EQ(check.qsos[2].rightExchange, "7");
    // Only good QSOs score: 3 QSOs times 2 multipliers, with K1 counted once although K1ABC and
    // K1XX both carry it.
    EXPECT_EQ(check.good, 3);
    EXPECT_EQ(check.busted, 1);
    EXPECT_EQ(check.wrongExchange, 1);
    EXPECT_EQ(check.notInLog, 2);
    EXPECT_EQ(check.dupes, 1);
    // K1ABC and K1XX share K1; W1AW adds W1.
    EXPECT_EQ(check.multipliers, 2);
    EXPECT_EQ(check.score, 3 * 2);
    EXPECT_TRUE(check.qsos[0].newMultiplier);
    EXPECT_FALSE(check.qsos[4].newMultiplier);
    // Claimed: 7 QSOs that are not dupes; prefixes K1 DL2 OK2 W1 G4 JA1.
    EXPECT_EQ(check.claimedQsos, 7);
    EXPECT_EQ(check.claimedScore, 7 * 6);
}

TEST(ContestLog, ExchangesCompareAsContestersRead)
{
    // With the flag on, leading zeros are dropped and cut numbers are read, so T = 0, N = 9 and A
    // = 1: "1TT" is 100 and "ANN" is 199. Digit order still matters. With the flag off only letter
    // case is ignored, and "ANN" stays text.
    EXPECT_TRUE(SameExchange("001", "1", true));
    EXPECT_TRUE(SameExchange("1TT", "100", true));
    EXPECT_TRUE(SameExchange("ANN", "199", true));
    EXPECT_FALSE(SameExchange("12", "21", true));
    EXPECT_TRUE(SameExchange("ma", "MA", false));
    EXPECT_FALSE(SameExchange("ANN", "199", false));
}

TEST(ContestLog, Rate)
{
    std::vector<LogQso> log;
    for (int i = 1; i <= 30; ++i) {
        // Thirty QSOs from 20 s to 600 s.
        log.push_back({ i * 20000.0, "K1ABC", "599", "1", "599", "1" });   // one every 20 s: 180 an hour
    }
    // Rates are per hour: 30 QSOs in ten minutes is 30 × 6 = 180, and a two-minute window at the
    // same pace also gives 180.
    EXPECT_DOUBLE_EQ(QsoRate(log, 600000), 180);
    EXPECT_DOUBLE_EQ(QsoRate(log, 600000, 120000), 180);
    EXPECT_DOUBLE_EQ(QsoRate(log, 900000), 90);    // none in the last five of the ten minutes
    EXPECT_DOUBLE_EQ(QsoRate(log, 1200000), 0);
    EXPECT_DOUBLE_EQ(QsoRate({}, 60000), 0);
    // 900 s split into 300 s bins gives 3 bins. Each bin's count is scaled by 12 to an hour: 14
    // QSOs at 20–280 s, 15 at 300–580 s and 1 at 600 s.
    const std::vector<double> bins = RateByBin(log, 900000, 300000);
    ASSERT_EQ(bins.size(), 3u);
    EXPECT_DOUBLE_EQ(bins[0], 14 * 12.0);   // 20 s .. 280 s
    EXPECT_DOUBLE_EQ(bins[1], 15 * 12.0);
    EXPECT_DOUBLE_EQ(bins[2], 1 * 12.0);
}
