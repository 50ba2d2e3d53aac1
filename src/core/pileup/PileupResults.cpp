/*
 * Stores each finished run as one tab-separated CR LF line under a header line. FormatResults
 * renders the lines and ReadResults parses them back. AppendResult reads the whole file, adds one
 * run and rewrites the file with WriteFileAtomic. A missing file reads as Loaded and empty, while
 * one bad data line marks the whole file Damaged, and AppendResult then writes nothing. ResultsOf
 * filters the list by user and keeps file order.
 */
#include "core/pileup/PileupResults.h"

#include <charconv>
#include <algorithm>
#include <cmath>

#include "core/text/FileIO.h"
#include "core/text/RecordFields.h"

namespace
{
constexpr const char* kHeader = "# user\tdate\tmode\tminutes\tqsos\tgood\tmultipliers\tscore\tbusted\tnil\tdupes\t"
                                "wrong exchange\trate";

// Succeeds only when the whole text is one number that fits T: empty text, trailing characters or
// an out-of-range value fail.
template <typename T>
bool Number(std::string_view text, T& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && ptr == end && !text.empty();
}

// The rate has one decimal, written and read without the locale.
bool Real(std::string_view text, double& value)
{
    // Accepts exactly one digit after the dot: "12.5" gives 12.5, while "12" and "12.50" fail.
    const size_t dot = text.find('.');
    long long whole = 0;
    int tenth = 0;
    if (dot == std::string::npos || text.size() != dot + 2 || !Number(text.substr(0, dot), whole)
        || !Number(text.substr(dot + 1), tenth) || whole < 0) {
        return false;
    }
    value = static_cast<double>(whole) + tenth / 10.0;
    return true;
}

std::string Decimal(double value)
{
    // Negatives become 0 and the value is rounded to tenths: 12.46 gives 124.6, rounded to 125,
    // written "12.5".
    const long long tenths = std::llround(std::max(0.0, value) * 10);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

} // namespace

std::string FormatResults(const std::vector<PileupResult>& results)
{
    std::string out = std::string(kHeader) + "\r\n";
    for (const PileupResult& r : results) {
        // The field order here must match the indices that ReadResults reads.
        out += OneField(r.user) + '\t' + OneField(r.date) + '\t' + OneField(r.mode) + '\t' + std::to_string(r.minutes) + '\t'
            + std::to_string(r.qsos) + '\t' + std::to_string(r.good) + '\t' + std::to_string(r.multipliers) + '\t'
            + std::to_string(r.score) + '\t' + std::to_string(r.busted) + '\t' + std::to_string(r.notInLog) + '\t'
            + std::to_string(r.dupes) + '\t' + std::to_string(r.wrongExchange) + '\t' + Decimal(r.rate) + "\r\n";
    }
    return out;
}

ResultsFile ReadResults(const std::string& path)
{
    ResultsFile file;
    // A file that does not exist yet leaves the default Loaded status with no results.
    if (!FileExists(path)) {
        return file;
    }
    const std::optional<std::string> bytes = ReadFileBytes(path);
    if (!bytes) {
        file.status = ResultsStatus::Unreadable;
        return file;
    }
    int number = 0;
    for (const std::string& line : SplitLines(*bytes)) {
        // Counted before the skip, so comment and blank lines still count and damagedLine matches
        // the line's place in the file.
        ++number;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::vector<std::string_view> f = TabFields(line);
        PileupResult r;
        const bool ok = f.size() == 13 && Number(f[3], r.minutes) && Number(f[4], r.qsos) && Number(f[5], r.good)
            && Number(f[6], r.multipliers) && Number(f[7], r.score) && Number(f[8], r.busted)
            && Number(f[9], r.notInLog) && Number(f[10], r.dupes) && Number(f[11], r.wrongExchange) && Real(f[12], r.rate);
        if (!ok) {
            file.status = ResultsStatus::Damaged;
            file.damagedLine = number;
            // No partial list is returned: the caller gets only the status and the line number.
            file.results.clear();
            return file;
        }
        r.user = std::string(f[0]);
        r.date = std::string(f[1]);
        r.mode = std::string(f[2]);
        file.results.push_back(std::move(r));
    }
    return file;
}

ResultsWrite AppendResult(const std::string& path, const PileupResult& result)
{
    // The file is read again on every append, so the new run is added to what the file holds now.
    ResultsFile file = ReadResults(path);
    if (file.status == ResultsStatus::Damaged) {
        return ResultsWrite::Damaged;
    }
    if (file.status == ResultsStatus::Unreadable) {
        return ResultsWrite::Failed;
    }
    file.results.push_back(result);
    return WriteFileAtomic(path, FormatResults(file.results)) ? ResultsWrite::Written : ResultsWrite::Failed;
}

std::vector<PileupResult> ResultsOf(const std::vector<PileupResult>& all, const std::string& user)
{
    std::vector<PileupResult> out;
    for (const PileupResult& r : all) {
        if (r.user == user) {
            out.push_back(r);
        }
    }
    return out;
}
