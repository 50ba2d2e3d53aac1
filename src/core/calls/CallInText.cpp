#include "core/calls/CallInText.h"

#include <algorithm>
#include <vector>

#include "core/calls/CallList.h"

namespace
{
// Stricter than a list's check: the part before any "/" has a digit after its first character with
// a letter after it (OK1RAV, 4X1AB), which report words such as 5NN or 599 have not.
bool SentCall(std::string_view word)
{
    if (!IsCallsign(word))
        return false;
    const std::string_view call = word.substr(0, word.find('/'));
    for (size_t i = 1; i + 1 < call.size(); ++i)
        if (call[i] >= '0' && call[i] <= '9' && call.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ", i) != std::string_view::npos)
            return true;
    return false;
}
} // namespace

std::string CallInText(std::string_view text)
{
    std::vector<std::string_view> words;
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = std::min(text.find(' ', from), text.size());
        if (end > from)
            words.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    std::string_view best;
    int bestRank = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        if (!SentCall(words[i]))
            continue;
        int rank = 0;
        if (i > 0 && words[i - 1] == "DE")
            rank = 3;
        else if (std::count(words.begin(), words.end(), words[i]) > 1)
            rank = 2;
        else if (i + 1 < words.size() && (words[i + 1] == "K" || words[i + 1] == "TU"))
            rank = 1;
        if (rank > 0 && rank >= bestRank) {
            best = words[i];
            bestRank = rank;
        }
    }
    return std::string(best);
}
