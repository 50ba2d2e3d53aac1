#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/koch/Zarovnani.h"

// A callsign run: a number of calls, each played once at the run's current speed; the speed rises
// by a step after a right copy and falls by it after a wrong one.
//
// The score (the help page publishes it):
//   a right copy earns  characters of the call x speed in WPM / 2  points (OK1ABC at 30 WPM: 90),
//   each replay of the call takes a quarter of that away (four replays leave nothing),
//   a wrong copy earns nothing.
// A copy is compared without regard to letter case and blanks.

struct RunSettings
{
    int calls = 50;
    int startWpm = 20;
    int stepWpm = 2;
    int minWpm = 5;
    int maxWpm = 80;
};

// The points of a right copy of `call` at `wpm` after `replays` replays.
int CallPoints(std::string_view call, int wpm, int replays);
// The copy as it is compared: ASCII letters in upper case, blanks dropped.
std::string NormalizeCopy(std::string_view copy);

struct CallResult
{
    std::string call;
    std::string copy;        // normalised
    int wpm = 0;             // the speed it was played at
    int replays = 0;
    bool right = false;
    int points = 0;
    // The copy aligned with the call, character by character: what to mark as wrong.
    std::vector<KrokZarovnani> steps;
};

// The call's and the copy's characters aligned (one character each, as written).
std::vector<KrokZarovnani> AlignCopy(std::string_view call, std::string_view copy);

class CallsignRun
{
public:
    CallsignRun(std::vector<std::string> calls, const RunSettings& settings);

    bool Finished() const { return m_results.size() >= m_calls.size(); }
    size_t Index() const { return m_results.size(); }
    size_t Count() const { return m_calls.size(); }
    // The call to copy now (empty when the run is finished).
    const std::string& Current() const;
    int Wpm() const { return m_wpm; }

    // The call is played again; it costs a quarter of its points.
    void Replay() { ++m_replays; }
    int Replays() const { return m_replays; }
    // Scores the copy of the current call, moves the speed and goes on to the next call.
    const CallResult& Answer(std::string_view copy);

    const std::vector<CallResult>& Results() const { return m_results; }
    int Score() const { return m_score; }
    int RightCopies() const;
    // The highest speed of a right copy (0 before any).
    int TopWpm() const;

private:
    std::vector<std::string> m_calls;
    RunSettings m_settings;
    int m_wpm;
    int m_replays = 0;
    int m_score = 0;
    std::vector<CallResult> m_results;
};

// `count` calls drawn from a list without repeating any (the list is used again when it is shorter).
std::vector<std::string> DrawCalls(const std::vector<std::string>& list, size_t count, uint64_t seed);
