#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// Callsigns made up from a table of real ITU prefixes: a prefix, a call-area digit and a suffix of
// one to three letters (so the 1x2 shape of K1AB, the 2x3 of OK1ABC, and the others), now and then
// portable (/P), mobile (/M), low power (/QRP) or operating abroad with a prefix before the call
// (DL/OK1ABC).

struct PrefixEntry
{
    std::string prefix;     // letters, or a letter and a digit as in S5, 9A, 4X
    int weight = 1;         // how often it is drawn, against the other prefixes
    std::string digits;     // the call-area digits it is used with; none when it holds one (HB9)
};

// The prefix table file: one prefix a line, then its weight and its digits ("0-9", "1-2", "3", or
// "-" for a prefix ending in its call-area digit).
// Blank lines and lines starting with ";" or "#" are comments; lines that do not read are skipped.
std::vector<PrefixEntry> ParsePrefixTable(std::string_view text);
// A small table of common prefixes, for when the file is missing and for the band's other stations.
const std::vector<PrefixEntry>& BuiltInPrefixes();

struct CallShapes
{
    double portable = 0.06;   // /P
    double mobile = 0.02;     // /M
    double qrp = 0.02;        // /QRP
    double prefixed = 0.05;   // another country's prefix before the call
};

class CallGenerator
{
public:
    explicit CallGenerator(std::vector<PrefixEntry> table = BuiltInPrefixes(), uint64_t seed = 1);

    void Seed(uint64_t seed) { m_engine.seed(seed); }
    void SetShapes(const CallShapes& shapes) { m_shapes = shapes; }
    // The next call (upper case ASCII).
    std::string Next();
    // A uniform integer in [low, high] from the generator's own numbers.
    int Range(int low, int high);

private:
    const PrefixEntry& DrawPrefix();
    double Uniform();

    std::vector<PrefixEntry> m_table;
    int m_totalWeight = 0;
    CallShapes m_shapes;
    std::mt19937_64 m_engine;    // its output is the same in every standard library
};
