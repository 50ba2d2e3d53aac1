#pragma once

#include <string>
#include <string_view>
#include <vector>

// The callsign trainer's history file: one line per finished callsign run or ICR session of any
// user, kept beside the program's other files. Windows-1250, CR LF, fields separated by tabs:
//   run  user  date  score  top speed  right copies  calls  start speed
//   icr  user  date  then one field per character: "<character>=<right>/<wrong>/<mean reaction ms>"
// The first line names the format. A line that does not read makes the whole file corrupt: it is
// then never rewritten, so nothing of another user's history is lost.

struct CallRunRecord
{
    std::string user;
    std::string date;       // "YYYY-MM-DDTHH:MM:SS", local time
    int score = 0;
    int topWpm = 0;
    int right = 0;
    int calls = 0;
    int startWpm = 0;
    bool operator==(const CallRunRecord&) const = default;
};

struct IcrCharacter
{
    char character = 0;
    int right = 0;
    int wrong = 0;
    int meanMs = 0;         // of the right answers
    bool operator==(const IcrCharacter&) const = default;
};

struct IcrRecord
{
    std::string user;
    std::string date;
    std::vector<IcrCharacter> characters;
    bool operator==(const IcrRecord&) const = default;
};

struct CallsHistory
{
    std::vector<CallRunRecord> runs;
    std::vector<IcrRecord> icr;
};

enum class HistoryState
{
    Read,        // read (an empty or missing file reads as no records)
    ReadError,   // exists but cannot be read
    Corrupt,     // not a history file, or a line that does not read
};

struct HistoryRead
{
    HistoryState state = HistoryState::Read;
    int faultLine = 0;      // 1-based line of the first fault when corrupt
    CallsHistory history;
};

inline constexpr std::string_view kCallsHistoryHeader = "RavizivVolacky 1";

std::string FormatRecord(const CallRunRecord& run);
std::string FormatRecord(const IcrRecord& icr);
HistoryRead ParseCallsHistory(std::string_view content);
HistoryRead ReadCallsHistory(const std::string& path);

enum class HistoryWrite
{
    Written,
    Corrupt,     // the file on disk is corrupt (or unreadable) and was left as it is
    WriteError,
};

// Adds one record line (from FormatRecord) to the file as it is on disk now, keeping every other
// line byte for byte; replaced atomically.
HistoryWrite AppendRecord(const std::string& path, const std::string& line);

// One user's runs in file order, and the best score among them (0 without any).
std::vector<CallRunRecord> RunsOf(const CallsHistory& history, std::string_view user);
int HighScore(const CallsHistory& history, std::string_view user);
// One user's ICR answers summed over all sessions, per character in first-seen order; the mean
// reaction time weighted by the right answers.
std::vector<IcrCharacter> IcrSummary(const CallsHistory& history, std::string_view user);
// The users named in the file, in first-seen order.
std::vector<std::string> HistoryUsers(const CallsHistory& history);
