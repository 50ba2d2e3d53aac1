/*
 * Reads and writes the callsign trainer's history file. ParseCallsHistory checks the header line
 * and hands each non-empty line to ReadLine, which adds a run or icr record to the CallsHistory it
 * is given; one bad line empties the result and reports the line. FormatRecord builds lines in the
 * layout ReadLine expects. AppendRecord writes only when the whole file on disk parses, so a file
 * that does not read is left as it is. The remaining functions pick one user's records out of a
 * parsed history, or list the users.
 */
#include "core/calls/CallsHistory.h"

#include <algorithm>
#include <charconv>

#include "core/text/FileIO.h"
#include "core/text/RecordFields.h"

namespace
{
bool ReadLine(std::string_view line, CallsHistory& history)
{
    const std::vector<std::string_view> f = TabFields(line);
    // Both kinds start with kind, user and date, and a record with an empty user or date is
    // rejected.
    if (f.size() < 3 || f[1].empty() || f[2].empty())
        return false;
    if (f[0] == "run") {
        CallRunRecord r;
        r.user = std::string(f[1]);
        r.date = std::string(f[2]);
        // A run line has exactly eight fields, and a run claiming more right copies than calls is
        // refused.
        if (f.size() != 8 || !ReadCount(f[3], r.score) || !ReadCount(f[4], r.topWpm) || !ReadCount(f[5], r.right)
            || !ReadCount(f[6], r.calls) || !ReadCount(f[7], r.startWpm) || r.right > r.calls)
            return false;
        history.runs.push_back(std::move(r));
        return true;
    }
    if (f[0] == "icr") {
        IcrRecord r;
        r.user = std::string(f[1]);
        r.date = std::string(f[2]);
        // An icr line with no character fields still reads, as a session with no characters.
        for (size_t i = 3; i < f.size(); ++i) {
            // "<c>=<right>/<wrong>/<ms>": the character is one byte and may itself be "=" or "/".
            const std::string_view field = f[i];
            // A NUL is no character a drill plays, and a record could not write it back.
            if (field.size() < 7 || field[1] != '=' || field[0] == '\0')
                return false;
            IcrCharacter c;
            c.character = field[0];
            const std::string_view counts = field.substr(2);
            const size_t a = counts.find('/');
            // Without a first "/", b stays npos, so the field is refused before any substr is
            // taken with npos.
            const size_t b = a == std::string_view::npos ? a : counts.find('/', a + 1);
            if (b == std::string_view::npos || !ReadCount(counts.substr(0, a), c.right)
                || !ReadCount(counts.substr(a + 1, b - a - 1), c.wrong) || !ReadCount(counts.substr(b + 1), c.meanMs))
                return false;
            r.characters.push_back(c);
        }
        history.icr.push_back(std::move(r));
        return true;
    }
    // A line of any other kind makes the whole file corrupt.
    return false;
}
} // namespace

std::string FormatRecord(const CallRunRecord& r)
{
    return "run\t" + OneField(r.user) + "\t" + OneField(r.date) + "\t" + std::to_string(r.score) + "\t"
        + std::to_string(r.topWpm) + "\t" + std::to_string(r.right) + "\t" + std::to_string(r.calls) + "\t"
        + std::to_string(r.startWpm);
}

std::string FormatRecord(const IcrRecord& r)
{
    std::string line = "icr\t" + OneField(r.user) + "\t" + OneField(r.date);
    for (const IcrCharacter& c : r.characters) {
        // A tab, a line break or a NUL as the character would break the line's layout or be
        // refused by ReadLine, so that character is left out of the record.
        if (c.character == '\t' || c.character == '\r' || c.character == '\n' || c.character == '\0')
            continue;
        line += '\t';
        line += c.character;
        line += "=" + std::to_string(c.right) + "/" + std::to_string(c.wrong) + "/" + std::to_string(c.meanMs);
    }
    return line;
}

HistoryRead ParseCallsHistory(std::string_view content)
{
    HistoryRead result;
    const std::vector<std::string> lines = SplitLines(content);
    // Content that splits into no lines, such as an empty file, reads as no records with state
    // Read.
    if (lines.empty())
        return result;
    if (lines[0] != kCallsHistoryHeader) {
        result.state = HistoryState::Corrupt;
        result.faultLine = 1;
        return result;
    }
    // The search starts after the header, and blank lines are skipped anywhere.
    for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        if (!ReadLine(lines[i], result.history)) {
            result.state = HistoryState::Corrupt;
            result.faultLine = static_cast<int>(i + 1);
            // The records read so far are dropped, so a caller never works from part of a file.
            result.history = {};
            return result;
        }
    }
    return result;
}

HistoryRead ReadCallsHistory(const std::string& path)
{
    // A missing file gives the default result: state Read, with no records.
    if (!FileExists(path))
        return {};
    const std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) {
        HistoryRead failed;
        failed.state = HistoryState::ReadError;
        return failed;
    }
    return ParseCallsHistory(*bytes);
}

HistoryWrite AppendRecord(const std::string& path, const std::string& line)
{
    std::string content;
    if (FileExists(path)) {
        const std::optional<std::string> bytes = ReadFileBytes(path);
        // An unreadable file, or one that does not fully parse, is never rewritten, so its lines
        // stay on disk.
        if (!bytes || ParseCallsHistory(*bytes).state != HistoryState::Read)
            return HistoryWrite::Corrupt;
        content = *bytes;
    }
    // A file with no lines is started with the header. Content without a final line break gets
    // one, so the new record starts on its own line.
    if (SplitLines(content).empty())
        content = std::string(kCallsHistoryHeader) + "\r\n";
    else if (content.back() != '\n')
        content += "\r\n";
    content += line + "\r\n";
    return WriteFileAtomic(path, content) ? HistoryWrite::Written : HistoryWrite::WriteError;
}

std::vector<CallRunRecord> RunsOf(const CallsHistory& history, std::string_view user)
{
    std::vector<CallRunRecord> runs;
    for (const CallRunRecord& r : history.runs) {
        if (r.user == user)
            runs.push_back(r);
    }
    return runs;
}

int HighScore(const CallsHistory& history, std::string_view user)
{
    // Starting at 0 makes a user with no runs score 0.
    int best = 0;
    for (const CallRunRecord& r : history.runs) {
        if (r.user == user)
            best = std::max(best, r.score);
    }
    return best;
}

std::vector<IcrCharacter> IcrSummary(const CallsHistory& history, std::string_view user)
{
    std::vector<IcrCharacter> summary;
    // totalMs runs in parallel with summary, index for index, and holds each character's sum of
    // meanMs × right.
    std::vector<double> totalMs;
    for (const IcrRecord& r : history.icr) {
        if (r.user != user)
            continue;
        for (const IcrCharacter& c : r.characters) {
            auto found = std::find_if(summary.begin(), summary.end(),
                                      [&c](const IcrCharacter& s) { return s.character == c.character; });
            if (found == summary.end()) {
                summary.push_back({c.character, 0, 0, 0});
                totalMs.push_back(0);
                found = summary.end() - 1;
            }
            found->right += c.right;
            found->wrong += c.wrong;
            // Weighting each session's mean by its right answers makes the final mean exact. For
            // example, 2 right at 400 ms and 6 right at 600 ms give 4400 / 8 = 550.
            totalMs[static_cast<size_t>(found - summary.begin())] += static_cast<double>(c.meanMs) * c.right;
        }
    }
    for (size_t i = 0; i < summary.size(); ++i)
        summary[i].meanMs = summary[i].right > 0 ? static_cast<int>(totalMs[i] / summary[i].right + 0.5) : 0;
    return summary;
}

std::vector<std::string> HistoryUsers(const CallsHistory& history)
{
    std::vector<std::string> users;
    const auto add = [&users](const std::string& u) {
        if (std::find(users.begin(), users.end(), u) == users.end())
            users.push_back(u);
    };
    // Users of runs come first, then any user found only in icr records.
    for (const CallRunRecord& r : history.runs)
        add(r.user);
    for (const IcrRecord& r : history.icr)
        add(r.user);
    return users;
}
