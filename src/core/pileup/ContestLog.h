#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/pileup/PileupSimulator.h"

// The runner's log, its check against what the stations really sent and logged, the score by
// prefix multipliers as the WPX rules count them, and the QSO rate.

struct LogQso
{
    double timeMs = 0;        // from the start of the run
    std::string call;
    std::string rstSent = "599";
    std::string exchangeSent;
    std::string rstReceived = "599";
    std::string exchangeReceived;
};

enum class QsoVerdict
{
    Good,
    BustedCall,      // the station worked us, but its call is logged wrong
    WrongExchange,   // the right station, its exchange logged wrong
    NotInLog,        // no station logged this QSO
    Dupe             // the call was logged before
};

struct QsoCheck
{
    QsoVerdict verdict = QsoVerdict::Good;
    std::string rightCall;       // for a busted call
    std::string rightExchange;   // for a wrong exchange
    std::string prefix;          // the WPX prefix of a good QSO, empty otherwise
    bool newMultiplier = false;
};

struct LogCheck
{
    std::vector<QsoCheck> qsos;   // one per logged QSO, in the log's order
    int good = 0;
    int busted = 0;
    int wrongExchange = 0;
    int notInLog = 0;
    int dupes = 0;
    int multipliers = 0;          // distinct prefixes of the good QSOs
    int claimedQsos = 0;          // QSOs that are not dupes
    int claimedMultipliers = 0;
    long long score = 0;          // good QSOs x multipliers
    long long claimedScore = 0;   // as the log claims it, before the check
};

// The prefix of a call as the WPX rules count it: the letters and digits up to and including its
// last digit (N8BJQ -> N8, 9A3X -> 9A3); a call without a digit
// gets 0 after its first two letters; a portable prefix before a "/" counts instead (PA/N8BJQ ->
// PA0, DL/OK1ABC -> DL0, VP2E/K1ABC -> VP2E); a digit after it replaces the call area
// (K1ABC/2 -> K2); /P, /M, /MM, /AM and /QRP are dropped. Empty for something that is no call.
std::string WpxPrefix(std::string_view call);

// Exchanges compare without case, blanks, leading zeros of numbers and with cut numbers read
// (T for 0, N for 9, A for 1).
bool SameExchange(std::string_view a, std::string_view b, bool numeric);

// Checks each logged QSO against the stations' logs. A QSO matched to a station's log is used up,
// so a second QSO logged for one station's single QSO is not in its log.
LogCheck CheckLog(const std::vector<LogQso>& log, const std::vector<StationQso>& stationLogs, bool numericExchange);

// QSOs per hour over the last window (or since the start, while the run is shorter).
double QsoRate(const std::vector<LogQso>& log, double nowMs, double windowMs = 10 * 60000.0);

// QSOs per hour in each bin of the run, from its start to endMs.
std::vector<double> RateByBin(const std::vector<LogQso>& log, double endMs, double binMs);

// The call was logged before.
bool WorkedBefore(const std::vector<LogQso>& log, std::string_view call);
