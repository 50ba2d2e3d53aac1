/*
 * Compares what a learner sent with a target text, and builds random drill texts. Both texts are
 * first normalized, and characters are compared through FoldCase, so letter case never counts as
 * an error. CompareSending aligns the whole texts; CompareSoFar first finds how much of the target
 * the sent text covers, aligns only that part, and marks the rest pending.
 */
#include "core/keyer/SendingDrill.h"

#include <algorithm>
#include <vector>

namespace
{
// Each run of whitespace becomes one blank; leading and trailing whitespace is dropped. For
// example, " AB \n CD " becomes "AB CD".
std::string Normalize(std::string_view text)
{
    std::string out;
    bool blank = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            // The blank is written only before the next character, so trailing whitespace adds
            // nothing.
            blank = !out.empty();
            continue;
        }
        if (blank)
            out += ' ';
        blank = false;
        out += c;
    }
    return out;
}
} // namespace

// An ASCII lowercase letter loses 32 ('a', 97, becomes 'A', 65). Bytes above 127 go through the
// fixed table and range below, and every other byte is returned as it is.
char FoldCase(char c)
{
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z')
        return static_cast<char>(b - 32);
    switch (b) {
    case 0x9A: case 0x9C: case 0x9D: case 0x9E: case 0x9F:
        return static_cast<char>(b - 0x10);
    case 0xB3: return '\xA3';
    case 0xB9: return '\xA5';
    case 0xBA: return '\xAA';
    case 0xBF: return '\xAF';
    case 0xBE: return '\xBC';
    default:
        break;
    }
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7)
        return static_cast<char>(b - 0x20);
    return c;
}

DrillResult CompareSending(std::string_view targetText, std::string_view sentText)
{
    const std::string target = Normalize(targetText);
    const std::string sent = Normalize(sentText);
    const size_t n = target.size();
    const size_t m = sent.size();
    // Edit distances of the suffixes, so that the walk from the start can pick its steps greedily.
    std::vector<int> d((n + 1) * (m + 1));
    // d(i, j) is the edit distance between the target from i on and the sent text from j on.
    const auto at = [&d, m](size_t i, size_t j) -> int& { return d[i * (m + 1) + j]; };
    for (size_t i = n + 1; i-- > 0;) {
        for (size_t j = m + 1; j-- > 0;) {
            if (i == n || j == m) {
                // When one suffix is empty, the distance is the other's length.
                at(i, j) = static_cast<int>((n - i) + (m - j));
                continue;
            }
            const int same = FoldCase(target[i]) == FoldCase(sent[j]) ? 0 : 1;
            at(i, j) = std::min({at(i + 1, j + 1) + same, at(i + 1, j) + 1, at(i, j + 1) + 1});
        }
    }
    DrillResult result;
    result.targetLength = static_cast<int>(n);
    result.errors = at(0, 0);
    size_t i = 0, j = 0;
    // Each step keeps at(i, j) equal to the step's cost plus the rest, so taking the first step
    // that fits gives an optimal alignment. For example, target "AB" against "B" gives Missing A
    // then Right B, with 1 error.
    while (i < n || j < m) {
        if (i < n && j < m) {
            const int same = FoldCase(target[i]) == FoldCase(sent[j]) ? 0 : 1;
            if (at(i, j) == at(i + 1, j + 1) + same) {
                result.steps.push_back({same == 0 ? DrillStep::Right : DrillStep::Wrong, target[i], sent[j]});
                ++i;
                ++j;
                continue;
            }
        }
        if (i < n && at(i, j) == at(i + 1, j) + 1) {
            result.steps.push_back({DrillStep::Missing, target[i], 0});
            ++i;
        } else {
            result.steps.push_back({DrillStep::Extra, 0, sent[j]});
            ++j;
        }
    }
    return result;
}

DrillResult CompareSoFar(std::string_view targetText, std::string_view sentText)
{
    const std::string target = Normalize(targetText);
    const std::string sent = Normalize(sentText);
    const size_t n = target.size();
    const size_t m = sent.size();
    // Edit distances of the target's prefixes to what was sent (one row per sent character).
    std::vector<int> row(n + 1);
    for (size_t i = 0; i <= n; ++i)
        row[i] = static_cast<int>(i);
    // After the last sent character, row[i] is the distance from the target's first i characters
    // to everything sent.
    for (size_t j = 1; j <= m; ++j) {
        int diagonal = row[0];
        row[0] = static_cast<int>(j);
        for (size_t i = 1; i <= n; ++i) {
            const int above = row[i];
            const int same = FoldCase(target[i - 1]) == FoldCase(sent[j - 1]) ? 0 : 1;
            row[i] = std::min({diagonal + same, row[i] + 1, row[i - 1] + 1});
            diagonal = above;
        }
    }
    // The longest prefix among those sent best: a wrong character beats a missing one.
    size_t done = 0;
    // Using <= makes the longest prefix win ties. For target "ABC" against "AX", "A" and "AB" both
    // cost 1, so done is 2: X counts as a wrong B, and C is pending.
    for (size_t i = 1; i <= n; ++i) {
        if (row[i] <= row[done])
            done = i;
    }
    if (m == 0)
        done = 0;
    DrillResult result = CompareSending(std::string_view(target).substr(0, done), sent);
    // CompareSending counted only the compared prefix; the full normalized target length is put
    // back here.
    result.targetLength = static_cast<int>(n);
    for (size_t i = done; i < n; ++i)
        result.steps.push_back({DrillStep::Pending, target[i], 0});
    return result;
}

// Builds groups of `length` picks each, separated by single blanks; zero groups or an empty list
// gives an empty string.
std::string DrillGroups(const std::vector<std::string>& characters, int groups, int length,
                        const std::function<int(int)>& random)
{
    std::string text;
    if (characters.empty())
        return text;
    const int count = static_cast<int>(characters.size());
    for (int g = 0; g < groups; ++g) {
        if (g > 0)
            text += ' ';
        for (int k = 0; k < length; ++k) {
            // random(count) should give 0 to count-1; anything outside that range is clamped to
            // the first or last entry.
            const int pick = std::clamp(random(count), 0, count - 1);
            for (const char c : characters[static_cast<size_t>(pick)])
                text += FoldCase(c);
        }
    }
    return text;
}
