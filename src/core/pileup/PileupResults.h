#pragma once

#include <string>
#include <vector>

// Each user's finished runs, one line per run in a text file of our own (Windows-1250, CR LF,
// fields separated by tabs), rewritten atomically with each new run.

struct PileupResult
{
    std::string user;
    std::string date;         // ISO 8601, local time
    std::string mode;         // "single", "pileup" or "run"
    int minutes = 0;
    int qsos = 0;
    int good = 0;
    int multipliers = 0;
    long long score = 0;
    int busted = 0;
    int notInLog = 0;
    int dupes = 0;
    int wrongExchange = 0;
    double rate = 0;          // QSOs per hour over the whole run
};

enum class ResultsStatus
{
    Loaded,    // also when the file does not exist yet
    Unreadable,
    Damaged
};

struct ResultsFile
{
    ResultsStatus status = ResultsStatus::Loaded;
    std::vector<PileupResult> results;
    int damagedLine = 0;      // 1-based, for a damaged file
};

ResultsFile ReadResults(const std::string& path);

enum class ResultsWrite
{
    Written,
    Damaged,   // the file is damaged: it is left as it is
    Failed
};

// Appends the run. A damaged file is never overwritten.
ResultsWrite AppendResult(const std::string& path, const PileupResult& result);

// The user's runs, oldest first.
std::vector<PileupResult> ResultsOf(const std::vector<PileupResult>& all, const std::string& user);

std::string FormatResults(const std::vector<PileupResult>& results);
