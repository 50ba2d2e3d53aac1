/*
 * Makes random callsigns from a weighted prefix table. ParsePrefixTable reads the table from text
 * and BuiltInPrefixes supplies a fixed one. CallGenerator draws a prefix by weight, adds a
 * call-area digit and a one- to three-letter suffix, and then sometimes adds a foreign prefix or
 * /P, /M or /QRP. All numbers come from one seeded mt19937_64, so the same seed, table and shapes
 * give the same calls.
 */
#include "core/calls/CallGenerator.h"

#include <algorithm>
#include <charconv>

#include "core/text/FileIO.h"

namespace
{
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Splits on blanks and tabs only, skipping runs of them.
std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t')
            ++at;
        if (at > start)
            words.push_back(line.substr(start, at - start));
    }
    return words;
}

// "0-9", "1-2" or "3" as the list of digits; empty when it does not read.
std::string Digits(std::string_view text)
{
    if (text.size() == 1 && IsDigit(text[0]))
        return std::string(text);
    // A range must run upward: "1-3" gives "123", and "3-1" gives nothing.
    if (text.size() == 3 && IsDigit(text[0]) && text[1] == '-' && IsDigit(text[2]) && text[0] <= text[2]) {
        std::string digits;
        for (char c = text[0]; c <= text[2]; ++c)
            digits += c;
        return digits;
    }
    return {};
}

bool ValidPrefix(std::string_view p)
{
    if (p.empty() || p.size() > 3)
        return false;
    int letters = 0;
    for (char c : p) {
        if (IsLetter(c))
            ++letters;
        else if (!IsDigit(c))
            return false;
    }
    // A prefix holds a letter (S5, 9A and 4X hold a digit too); its call-area digit follows it.
    return letters > 0;
}
} // namespace

std::vector<PrefixEntry> ParsePrefixTable(std::string_view text)
{
    std::vector<PrefixEntry> table;
    for (const std::string& raw : SplitLines(text)) {
        const std::vector<std::string_view> words = Words(raw);
        // Comment lines are told by the first character of their first word, after any leading
        // blanks. Lines with fewer than three words are skipped.
        if (words.empty() || words[0][0] == ';' || words[0][0] == '#' || words.size() < 3)
            continue;
        PrefixEntry entry;
        entry.prefix = std::string(words[0]);
        for (char& c : entry.prefix) {
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        }
        const auto [end, error] = std::from_chars(words[1].data(), words[1].data() + words[1].size(), entry.weight);
        // The weight must fill the whole word and lie between 1 and 1000.
        if (error != std::errc() || end != words[1].data() + words[1].size() || entry.weight < 1 || entry.weight > 1000)
            continue;
        entry.digits = Digits(words[2]);
        // "-": the prefix holds its call area already (HB9, KH6).
        const bool holdsDigit = words[2] == "-" && !entry.prefix.empty() && IsDigit(entry.prefix.back());
        if (!ValidPrefix(entry.prefix) || (entry.digits.empty() && !holdsDigit))
            continue;
        table.push_back(std::move(entry));
    }
    return table;
}

const std::vector<PrefixEntry>& BuiltInPrefixes()
{
    static const std::vector<PrefixEntry> table = {
        {"K", 20, "0123456789"}, {"W", 16, "0123456789"}, {"N", 8, "0123456789"}, {"AA", 3, "0123456789"},
        {"VE", 4, "1234567"},    {"G", 6, "034"},         {"M", 4, "0567"},       {"F", 6, "123456"},
        {"DL", 10, "1234567890"}, {"DK", 4, "1234567890"}, {"I", 6, "12345678"},   {"EA", 6, "1234567"},
        {"OK", 8, "12"},         {"OM", 3, "12345678"},   {"SP", 6, "123456789"}, {"HA", 3, "1234567"},
        {"S5", 2, "0123456789"}, {"9A", 2, "1234567"},    {"OH", 4, "123456789"}, {"SM", 4, "1234567"},
        {"LA", 2, "123456789"},  {"OZ", 2, "1234567"},    {"PA", 4, "0123"},      {"ON", 3, "4567"},
        {"UA", 6, "1346"},       {"UR", 3, "0123456789"}, {"YO", 2, "2345689"},   {"LZ", 2, "12345"},
        {"JA", 8, "1234567890"}, {"VK", 3, "2345678"},    {"ZL", 2, "1234"},      {"PY", 3, "12345"},
        {"LU", 2, "1234567"},    {"ZS", 2, "1246"},       {"4X", 1, "0123456"},   {"E7", 1, "0123456789"},
    };
    return table;
}

// An empty table falls back to the built-in one, so DrawPrefix has entries to walk.
CallGenerator::CallGenerator(std::vector<PrefixEntry> table, uint64_t seed)
    : m_table(table.empty() ? BuiltInPrefixes() : std::move(table))
    , m_engine(seed)
{
    for (const PrefixEntry& e : m_table)
        m_totalWeight += e.weight;
}

double CallGenerator::Uniform()
{
    // The top 53 bits as a fraction of 2^53, in [0, 1).
    return static_cast<double>(m_engine() >> 11) * 0x1.0p-53;
}

int CallGenerator::Range(int low, int high)
{
    if (high <= low)
        return low;
    // Reduced by remainder; high at or below low gives low.
    return low + static_cast<int>(m_engine() % static_cast<uint64_t>(high - low + 1));
}

const PrefixEntry& CallGenerator::DrawPrefix()
{
    // Walks the table subtracting weights: with K at 20 and W at 16 first, a pick of 0 to 19 gives
    // K and 20 to 35 gives W.
    int pick = Range(0, m_totalWeight - 1);
    for (const PrefixEntry& e : m_table) {
        if (pick < e.weight)
            return e;
        pick -= e.weight;
    }
    return m_table.back();
}

std::string CallGenerator::Next()
{
    const PrefixEntry& home = DrawPrefix();
    std::string call = home.prefix;
    if (!home.digits.empty())
        call += home.digits[static_cast<size_t>(Range(0, static_cast<int>(home.digits.size()) - 1))];
    // Suffixes of three letters are the most common, one-letter ones rare.
    const double r = Uniform();
    // One letter 8% of the time, two 37%, three 55%.
    const int letters = r < 0.08 ? 1 : (r < 0.45 ? 2 : 3);
    for (int i = 0; i < letters; ++i)
        call += static_cast<char>('A' + Range(0, 25));

    if (Uniform() < m_shapes.prefixed) {
        const PrefixEntry& abroad = DrawPrefix();
        // A foreign prefix equal to the home one is dropped, so fewer than shapes.prefixed of the
        // calls carry one. The draw is made either way.
        if (abroad.prefix != home.prefix)
            call = abroad.prefix + "/" + call;
    }
    const double modifier = Uniform();
    // The shares are stacked: with the defaults, 0 to 0.06 gives /P, up to 0.08 gives /M, up to
    // 0.10 gives /QRP, and the rest get none.
    if (modifier < m_shapes.portable)
        call += "/P";
    else if (modifier < m_shapes.portable + m_shapes.mobile)
        call += "/M";
    else if (modifier < m_shapes.portable + m_shapes.mobile + m_shapes.qrp)
        call += "/QRP";
    return call;
}
