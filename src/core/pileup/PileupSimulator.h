#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/pileup/OperatorMessages.h"
#include "core/pileup/PileupStations.h"

enum class PileupMode
{
    SingleCalls,   // one station answers each CQ
    Pileup,        // several answer, up to a set number
    TimedRun       // a pileup for a set time, with the rate shown
};

struct PileupSetup
{
    PileupMode mode = PileupMode::Pileup;
    int maxCallers = 4;
    ExchangeKind exchange = ExchangeKind::Serial;
    std::string myCall = "OK1RAV";
    int myWpm = 28;
    StationMix mix;
    uint32_t seed = 1;
    // A station that did not get through tries again after this long without an answer.
    double minRepeatMs = 2500;
    double maxRepeatMs = 4500;
};

// One transmission on the band: the runner's (station -1) or a station's.
struct Transmission
{
    int id = 0;            // in the order they were made
    int station = -1;
    std::string text;
    double startMs = 0;
    double endMs = 0;
    int wpm = 0;
    int pitchOffsetHz = 0;
    double strengthDb = 0;
};

enum class StationState
{
    Waiting,     // not on the air yet
    Calling,
    Addressed,   // the runner sent its call (or close to it)
    Exchanged,   // it sent its exchange and waits for TU
    Done,        // logged the QSO and went on
    Left         // lost patience, or was told it worked the runner before
};

// A QSO as a station logged it.
struct StationQso
{
    int station = 0;
    std::string call;             // its own call
    std::string exchangeSent;     // what it really sent
    std::string exchangeCopied;   // what it copied of the runner's
    double timeMs = 0;
};

// How long a text takes at a speed, in ms.
using MessageTimer = std::function<double(std::string_view text, int wpm)>;

// The band around the runner: stations join at a CQ, answer when called by a close enough call,
// correct a wrong call, ask for repeats, send their exchange, log the QSO at TU, and give up when
// nobody answers them. All times are ms from the start of the run.
class PileupSimulator
{
public:
    // The call source must outlive the simulator.
    PileupSimulator(PileupSetup setup, CallSource& calls, MessageTimer timer);

    // The runner sends text starting at now. Answers not yet started are dropped (they heard the
    // runner start). Returns what this starts: the runner's transmission first, then the answers.
    std::vector<Transmission> Send(std::string_view text, double nowMs);
    // The runner stops sending at now: his transmission ends there, and the answers to it that had
    // not started are dropped.
    void StopRunner(double nowMs);
    // Stations that call again on their own by now (the runner is silent). Returns what starts.
    std::vector<Transmission> Advance(double nowMs);

    // Every transmission made (the runner's too), in order of id.
    const std::vector<Transmission>& OnAir() const { return m_air; }
    const PileupSetup& Setup() const { return m_setup; }
    size_t StationCount() const { return m_stations.size(); }
    const SimStation& Station(int id) const { return m_stations[static_cast<size_t>(id)].station; }
    StationState State(int id) const { return m_stations[static_cast<size_t>(id)].state; }
    // The station being worked, or -1.
    int Current() const { return m_current; }
    const std::vector<StationQso>& StationLogs() const { return m_logs; }
    // The end of the runner's last transmission.
    double RunnerBusyUntil() const { return m_runnerUntil; }
    // Stations on the air (calling or being worked).
    int ActiveCount() const;

    // Puts a station of our own on the waiting list: it joins at the next CQ before any drawn one.
    int AddStation(SimStation station);

private:
    struct Runtime
    {
        SimStation station;
        StationState state = StationState::Waiting;
        int callsLeft = 0;
        bool partialSent = false;
        bool askedRepeat = false;
        bool heardExchange = false;
        std::string copiedExchange;
        double nextRepeatMs = 0;   // when it calls again if nobody answers
        double returnAfterMs = -1; // a dupe returns after this
    };

    void Answer(std::vector<Transmission>& out, int id, const std::string& text, double afterMs, bool quick = false);
    std::string CallText(Runtime& r, bool allowPartial);
    std::string ExchangeText(const Runtime& r) const;
    void TopUp(double nowMs);
    void CallersAnswer(std::vector<Transmission>& out, double nowMs, double afterMs, bool newCall);
    void ReceiveExchange(std::vector<Transmission>& out, int id, const std::string& exchange, bool corrected,
                         double afterMs);
    void Release(int id, StationState state);
    bool OnAirState(StationState s) const;

    PileupSetup m_setup;
    CallSource& m_calls;
    MessageTimer m_timer;
    std::mt19937 m_random;
    std::vector<Runtime> m_stations;
    std::vector<Transmission> m_air;
    std::vector<StationQso> m_logs;
    int m_current = -1;
    int m_nextId = 0;
    double m_runnerUntil = 0;
    int m_serialBase = 1;
};
