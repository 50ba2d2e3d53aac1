#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/decode/CodeTrie.h"
#include "core/decode/KeyRun.h"

class EnvelopeThreshold;

// One decoded character: its dots and dashes and how sure the decoder is of it (0..1).
struct DecodedCharacter
{
    std::string code;
    float confidence = 0;
};

// Turns key-down and key-up runs into Morse notation. It learns the lengths of dots and dashes and of
// the three kinds of gap from what it hears (the first runs are held back until a unit can be
// estimated) and keeps adapting them, so speed changes and uneven hand-sent timing decode. Splits
// lie at the geometric middle between neighbouring classes. A character is written as soon as the
// gap after it is long enough to be a character gap; a word gap adds one more slash.
class TimingClassifier
{
public:
    TimingClassifier(char dot, char dash);

    void process(const KeyRun* runs, size_t n);
    // The key has been up for `ms` so far: writes what is complete without waiting for the next mark.
    void idle(double ms);
    // End of the stream: settles the held-back runs and writes the last character.
    void finish();

    // The unit (dot length) in ms once known, else 0.
    double dotMs() const;
    // The shortest run the sender keys: the dot or the gap inside a character, whichever is
    // shorter (heavy weighting shortens the gaps, light weighting the marks); 0 until known.
    double shortestMs() const { return m_ready ? std::min(m_dotMs, m_elementGap) : 0; }
    bool ready() const { return m_ready; }
    // How badly the runs heard so far fit the learnt lengths: the mean distance, on a log scale,
    // from each run to the nearest class. Clean keying fits closely; noise and smearing do not.
    double fitError() const { return m_fitCount > 0 ? m_fitSum / m_fitCount : 1e9; }
    int fitCount() const { return m_fitCount; }
    // The unit first estimated from the held-back runs, 0 before.
    double startUnit() const { return m_startUnit; }
    // Whether a unit could be estimated from the held-back runs (it may change once more arrive).
    double estimateUnit() const;

    // How far recent characters stood above the noise (see decideOnAmplitudes).
    double strength() const { return m_strength; }

    // Starts with the lengths (and the strength of the characters) another classifier has learnt
    // from the same signal in its first pass, instead of guessing them from the first few runs.
    void startFrom(const TimingClassifier& learnt);

    // The sender's own gaps between characters and between words, in dots, once this classifier
    // has told the two apart from the gaps it heard or they were preset; 0 before.
    double characterGapDots() const { return m_spacingKnown && m_dotMs > 0 ? m_characterGap / m_dotMs : 0; }
    double wordGapDots() const { return m_spacingKnown && m_dotMs > 0 ? m_wordGap / m_dotMs : 0; }
    // Gaps to assume from the start instead of 3 and 7 dots (a recording read once before); only
    // spacing far from the usual is taken.
    void presetSpacing(double characterGapDots, double wordGapDots);
    static bool WideSpacing(double characterGapDots, double wordGapDots);

    // With the amplitudes at hand, a character in a weak signal is decided on them as a whole (see
    // decideOnAmplitudes); without, on the run lengths alone.
    void setEnvelope(const EnvelopeThreshold* envelope) { m_envelope = envelope; }
    // The codes a character decided on its amplitudes may be (all, until set).
    void setCodes(const CodeTrie& codes) { m_codes = codes; }

    // Notation and characters written since the last take.
    std::string takeNotation();
    std::vector<DecodedCharacter> takeCharacters();
    // 0..1: how far the signal stands above the noise, which the threshold stage measures.
    void setSignalQuality(double quality) { m_quality = quality; }

private:
    void start(double unit);
    void classify(const KeyRun& run);
    void mark(double ms);
    void gap(double ms);
    void endCharacter();
    // The gap after which a character is complete.
    double characterSplit() const;
    // The gap after which a word is complete.
    double wordSplit() const { return std::sqrt(m_characterGap * m_wordGap); }
    // Learns the sender's own character and word gaps from the gaps between characters heard.
    void learnSpacing(double ms);
    void endWord();
    // The lengths as they stand after a character taken for the sender's.
    void remember();
    // A character dropped as noise: the lengths it and the gap before it moved go back to where
    // they stood after the last character taken.
    void forget();
    void resync();
    // Reads the character's span again from the amplitudes: the marks and gaps that best explain
    // them (maybe several characters), or none when quiet explains them better. False when the
    // character is to be dropped.
    bool decideOnAmplitudes();

    char m_dotChar;
    char m_dashChar;
    bool m_ready = false;
    double m_startUnit = 0;
    double m_fitSum = 0;
    int m_fitCount = 0;
    std::vector<KeyRun> m_held;         // runs before the first unit estimate
    double m_dotMs = 0, m_dashMs = 0;   // learnt lengths, ms
    double m_elementGap = 0, m_characterGap = 0, m_wordGap = 0;
    struct Lengths
    {
        double dot = 0, dash = 0, elementGap = 0, characterGap = 0, wordGap = 0;
    };
    Lengths m_before;                   // the lengths after the last character taken (see forget())
    std::vector<double> m_spacing;      // recent gaps between characters (log ms), a ring
    bool m_spacingKnown = false;        // told apart from the gaps heard, or given beforehand
    double m_presetCharacterDots = 3, m_presetWordDots = 7;
    size_t m_spacingNext = 0;
    std::vector<double> m_recentMarks;  // for finding a sudden change of speed
    double m_suggestedDot = 0;          // the new dot length the last stretch of marks suggested
    std::string m_character;            // elements of the character being heard
    double m_characterMargin = 1;
    double m_characterOwn = 0;          // the character's marks' amplitude summed over their ms
    double m_characterMarkMs = 0;
    bool m_characterWritten = false;    // the current gap already ended the character
    bool m_wordWritten = false;         // and the word
    bool m_anyWritten = false;
    size_t m_lastMarks = 0;             // marks of the last character written; 0 after one dropped as noise
    bool m_wordAfterLast = false;       // a word gap follows the last character written
    bool m_heldOverGap = false;         // the character went on over a gap longer than the usual split
    double m_quality = 1;
    const EnvelopeThreshold* m_envelope = nullptr;
    long long m_characterStart = -1;    // ticks of the current character's first and last edge
    long long m_characterEnd = -1;
    long long m_previousEnd = -1;       // end of the character before
    long long m_decidedFrom = -1;       // where the amplitudes put the decided span's first and last edge
    long long m_decidedTo = -1;
    long long m_writtenEnd = -1;        // and the last written character's end
    double m_strength = 10;             // recent characters' strength over the noise (see decideOnAmplitudes)
    std::vector<float> m_span;
    std::vector<double> m_sums;
    std::vector<double> m_afterGap, m_afterMark;
    struct Back
    {
        uint32_t length = 0;
        uint16_t node = 0;  // the state it came from
        char kind = 0;      // of the step into this state; 's' for the quiet the span starts with
    };
    std::vector<Back> m_fromGap, m_fromMark;
    CodeTrie m_codes;
    struct Piece
    {
        std::string code;
        long long from = -1, to = -1;    // its first and last edge, ticks
        double marks = 0, markTicks = 0;  // its marks' sum over the decision level, and their length
    };
    std::vector<Piece> m_pieces;          // the best reading of the span
    std::vector<Piece> m_decided;         // the characters the amplitudes say the span holds
    std::string m_notation;
    std::vector<DecodedCharacter> m_characters;
};
