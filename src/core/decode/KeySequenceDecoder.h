#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/decode/CodeTrie.h"
#include "core/decode/TimingClassifier.h"

// Reads a weak signal as a whole: the most likely sequence of dots, dashes and gaps over every tick
// heard, found by dynamic programming over the ticks with the place in the alphabet's codes as the
// state. A character's edges are judged together with its neighbours and the gaps around it, not
// from where a trigger happened to cut the signal. Each tick's value votes for a mark by how far it
// lies above the decision level. A character is written once it lies a fixed lag behind the newest
// tick, by when later ticks hardly ever change the best reading.
class KeySequenceDecoder
{
public:
    KeySequenceDecoder(const CodeTrie& codes, char dot, char dash);

    // The unit (a dot) in ticks to start from; the characters read then measure it. The lag and
    // the shortest word gap follow it.
    void setUnit(double ticks);
    // The values' level in the quiet and how far single ticks of it stray (standard deviation).
    void setNoise(double level, double spread);
    // The sender's own gaps between characters and between words, in units, when they are known
    // (0 when not). Spacing much wider than the usual three units (slow practice sending) would be
    // read as a word gap after every character: the quiet before a character then decides.
    void setSpacing(double characterGapUnits, double wordGapUnits);
    // The decision level to start from, before the decoded marks have shown the signal's level.
    void startLevel(double level);
    // How far the characters heard before stood above the noise, for the squelch to start from.
    void startStrength(double strength) { m_strength = strength; }
    // One tick's value (the tone's in-phase amplitude).
    void push(float value);
    // End of the stream: writes what is left.
    void finish();

    std::string takeNotation();
    std::vector<DecodedCharacter> takeCharacters();

private:
    struct Back
    {
        uint16_t length = 0;
        uint16_t node = 0;
        char kind = 0;   // '.', '-' into a mark; 'e', 'c', 'q' into a gap; 's' the start
    };
    struct Found
    {
        std::string code;
        long long start = 0, end = 0;   // ticks of its first mark's start and last mark's end
        bool wordBefore = false;
        std::vector<std::pair<long long, long long>> marks;   // [from, to) ticks
    };
    void follow(double ticks);
    void step();
    void commit(bool all);
    void trace(size_t state, long long t, int where, std::vector<Found>& out) const;
    void write(const Found& character);
    double level() const;
    size_t scoreAt(long long t) const { return static_cast<size_t>(t) % kScoreRing; }
    size_t backAt(long long t) const { return static_cast<size_t>(t) % kBackRing; }

    static constexpr size_t kScoreRing = 2048;   // longer than the longest step
    static constexpr size_t kBackRing = 8192;    // longer than the lag and the longest character
    static constexpr size_t kMostNodes = 256;

    CodeTrie m_codes;
    char m_dot, m_dash;
    size_t m_nodes;
    double m_unit = 0;
    double m_unitFollowed = 0;
    struct Step
    {
        size_t length;
        char kind;
        bool stretched;   // longer or shorter than the nominal length
    };
    std::vector<Step> m_markSteps, m_gapSteps;
    size_t m_wordTicks = 0;
    double m_wideWordSplit = 0;   // units; 0 while the spacing is the usual one
    size_t m_lagTicks = 0;
    double m_noise = 0, m_spread = 0;
    double m_markLevel = 0;   // recent decoded marks' mean value
    double m_levelCount = 0;
    bool m_noiseKnown = false;
    double m_strength = 10;
    long long m_tick = 0;
    std::vector<double> m_prefix;      // ring: sum of (value - level) up to each tick
    std::vector<float> m_values;       // ring of the values, for the characters' strength
    std::vector<double> m_afterGap, m_afterMark, m_quiet;
    std::vector<Back> m_fromGap, m_fromMark, m_fromQuiet;
    std::vector<long long> m_quietFrom;   // the tick where the quiet before each tick began
    double m_inQuiet = -1e300;          // see step()
    long long m_inQuietEnd = 0;
    size_t m_inQuietNode = 0;
    long long m_writtenEnd = -1;
    bool m_anyWritten = false;
    std::string m_notation;
    std::vector<DecodedCharacter> m_characters;
};
