/*
 * Keeps the runner's contest log and scores it against the simulated stations' own logs. WpxPrefix
 * reduces a call, with its slashed parts, to the prefix that counts as a multiplier. CheckLog
 * walks the log in order: a repeated call is a dupe, and otherwise it looks for an unused station
 * entry with the same call, or failing that a nearby one in time with a close call. Each station
 * entry can be matched once. QsoRate and RateByBin turn logged times into QSOs per hour.
 */
#include "core/pileup/ContestLog.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/pileup/OperatorMessages.h"

namespace
{
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

std::vector<std::string> SplitSlash(const std::string& call)
{
    std::vector<std::string> parts;
    size_t from = 0;
    // "A/B/" gives "A", "B" and an empty part; a call without a slash stays one part. Empty parts
    // are dropped by the caller.
    for (size_t at = call.find('/'); at != std::string::npos; at = call.find('/', from)) {
        parts.push_back(call.substr(from, at - from));
        from = at + 1;
    }
    parts.push_back(call.substr(from));
    return parts;
}

// The prefix of a plain call: up to and including its last digit.
std::string PlainPrefix(const std::string& call)
{
    const size_t lastDigit = call.find_last_of("0123456789");
    if (lastDigit == std::string::npos) {
        // "DL" gives "DL0", and a single letter "F" gives "F0".
        return call.substr(0, std::min<size_t>(2, call.size())) + "0";
    }
    return call.substr(0, lastDigit + 1);
}

std::string CleanExchange(std::string_view text, bool numeric)
{
    std::string out;
    for (const char raw : NormalizeText(text)) {
        if (raw == ' ') {
            continue;
        }
        char c = raw;
        if (numeric) {
            // Reads cut numbers, so "5NN" compares as "599" and "T14" as "014".
            c = c == 'T' || c == 'O' ? '0' : c == 'N' ? '9' : c == 'A' ? '1' : c;
        }
        out += c;
    }
    if (numeric) {
        const size_t first = out.find_first_not_of('0');
        // Leading zeros go, so "014" becomes "14"; an all-zero exchange stays "0" and an empty one
        // stays empty.
        out = first == std::string::npos ? (out.empty() ? out : "0") : out.substr(first);
    }
    return out;
}
} // namespace

std::string WpxPrefix(std::string_view callText)
{
    const std::string call = NormalizeText(callText);
    // Text with a space is more than one call.
    if (call.empty() || call.find(' ') != std::string::npos) {
        return {};
    }
    std::vector<std::string> parts = SplitSlash(call);
    std::erase_if(parts, [](const std::string& p) {
        return p.empty() || p == "P" || p == "M" || p == "MM" || p == "AM" || p == "QRP";
    });
    if (parts.empty()) {
        return {};
    }
    // The call itself is the part with both a letter and a digit, the longest one.
    auto home = std::max_element(parts.begin(), parts.end(), [](const std::string& a, const std::string& b) {
        const bool aCall = std::any_of(a.begin(), a.end(), IsDigit) && std::any_of(a.begin(), a.end(), IsLetter);
        const bool bCall = std::any_of(b.begin(), b.end(), IsDigit) && std::any_of(b.begin(), b.end(), IsLetter);
        // A part holding both a letter and a digit outranks one that does not, and among equals
        // the longer wins. In VP2E/K1ABC the 5-character K1ABC is the home call.
        return aCall != bCall ? bCall : a.size() < b.size();
    });
    const std::string base = *home;
    // A home call with any other character gives no prefix at all.
    if (!std::all_of(base.begin(), base.end(), [](char c) { return IsDigit(c) || IsLetter(c); })) {
        return {};
    }
    std::string prefix = PlainPrefix(base);
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        if (it == home) {
            continue;
        }
        const std::string& other = *it;
        if (other.size() == 1 && IsDigit(other[0])) {
            // A new call area: the digit replaces the last digit of the prefix.
            prefix.back() = other[0];
        } else if (it < home && std::all_of(other.begin(), other.end(), [](char c) { return IsDigit(c) || IsLetter(c); })) {
            // Only parts before the home call replace the prefix; other letter-only parts after it
            // are ignored.
            prefix = std::any_of(other.begin(), other.end(), IsDigit) ? other : other + "0";
        }
    }
    return prefix;
}

bool SameExchange(std::string_view a, std::string_view b, bool numeric)
{
    return CleanExchange(a, numeric) == CleanExchange(b, numeric);
}

bool WorkedBefore(const std::vector<LogQso>& log, std::string_view call)
{
    const std::string wanted = NormalizeText(call);
    // An empty call never counts as worked.
    return !wanted.empty()
        && std::any_of(log.begin(), log.end(), [&wanted](const LogQso& q) { return NormalizeText(q.call) == wanted; });
}

LogCheck CheckLog(const std::vector<LogQso>& log, const std::vector<StationQso>& stationLogs, bool numericExchange)
{
    LogCheck check;
    std::vector<bool> used(stationLogs.size(), false);
    std::set<std::string> seen;
    std::set<std::string> multipliers;
    std::set<std::string> claimedMultipliers;
    for (const LogQso& q : log) {
        QsoCheck c;
        const std::string call = NormalizeText(q.call);
        // Only the first QSO with a call is judged; later ones are dupes and count neither as
        // claimed nor toward the score.
        if (!seen.insert(call).second) {
            c.verdict = QsoVerdict::Dupe;
            ++check.dupes;
            check.qsos.push_back(c);
            continue;
        }
        ++check.claimedQsos;
        // Claimed multipliers come from every non-dupe QSO, whatever its verdict turns out to be.
        const std::string claimedPrefix = WpxPrefix(call);
        if (!claimedPrefix.empty()) {
            claimedMultipliers.insert(claimedPrefix);
        }
        // The station's own log, by its call.
        size_t match = stationLogs.size();
        for (size_t i = 0; i < stationLogs.size(); ++i) {
            // The first unused entry with exactly this call is taken, so two stations with one
            // call match in order.
            if (!used[i] && stationLogs[i].call == call) {
                match = i;
                break;
            }
        }
        if (match < stationLogs.size()) {
            used[match] = true;
            const StationQso& s = stationLogs[match];
            if (SameExchange(q.exchangeReceived, s.exchangeSent, numericExchange)) {
                c.verdict = QsoVerdict::Good;
                c.prefix = claimedPrefix;
                // The multiplier is new only for the first good QSO with that prefix, in the log's
                // order.
                c.newMultiplier = !c.prefix.empty() && multipliers.insert(c.prefix).second;
                ++check.good;
            } else {
                c.verdict = QsoVerdict::WrongExchange;
                c.rightExchange = s.exchangeSent;
                ++check.wrongExchange;
            }
            check.qsos.push_back(c);
            continue;
        }
        // A station that logged us near that time under a call close to the one logged.
        size_t closest = stationLogs.size();
        int closestDistance = 0;
        for (size_t i = 0; i < stationLogs.size(); ++i) {
            // Only entries within 120000 ms (two minutes) either side of the logged time are
            // considered.
            if (used[i] || std::abs(stationLogs[i].timeMs - q.timeMs) > 120000) {
                continue;
            }
            const int distance = EditDistance(call, stationLogs[i].call);
            // At most two edits away; on a tie the earlier entry is kept, because the comparison
            // is strict.
            if (distance <= 2 && (closest == stationLogs.size() || distance < closestDistance)) {
                closest = i;
                closestDistance = distance;
            }
        }
        if (closest < stationLogs.size()) {
            used[closest] = true;
            c.verdict = QsoVerdict::BustedCall;
            c.rightCall = stationLogs[closest].call;
            ++check.busted;
        } else {
            c.verdict = QsoVerdict::NotInLog;
            ++check.notInLog;
        }
        check.qsos.push_back(c);
    }
    check.multipliers = static_cast<int>(multipliers.size());
    check.claimedMultipliers = static_cast<int>(claimedMultipliers.size());
    // Busted, wrong-exchange and not-in-log QSOs add nothing, while the claimed score counts them
    // all.
    check.score = static_cast<long long>(check.good) * check.multipliers;
    check.claimedScore = static_cast<long long>(check.claimedQsos) * check.claimedMultipliers;
    return check;
}

double QsoRate(const std::vector<LogQso>& log, double nowMs, double windowMs)
{
    if (nowMs <= 0 || windowMs <= 0) {
        return 0;
    }
    const double from = std::max(0.0, nowMs - windowMs);
    const auto count = std::count_if(log.begin(), log.end(),
                                     [from, nowMs](const LogQso& q) { return q.timeMs > from && q.timeMs <= nowMs; });
    // A run shorter than a minute would read as thousands per hour.
    const double span = std::max(nowMs - from, 60000.0);
    return static_cast<double>(count) * 3600000.0 / span;
}

std::vector<double> RateByBin(const std::vector<LogQso>& log, double endMs, double binMs)
{
    std::vector<double> bins;
    if (binMs <= 0 || endMs <= 0) {
        return bins;
    }
    // There are ceil(endMs / binMs) bins, so a partial last bin still gets one.
    bins.assign(static_cast<size_t>(std::ceil(endMs / binMs)), 0.0);
    for (const LogQso& q : log) {
        if (q.timeMs >= 0 && q.timeMs < endMs) {
            // Each QSO adds 3600000 / binMs, so a bin reads in QSOs per hour: with 10-minute bins
            // each QSO adds 6. The check on timeMs < endMs keeps the index inside the vector.
            bins[static_cast<size_t>(q.timeMs / binMs)] += 3600000.0 / binMs;
        }
    }
    return bins;
}
