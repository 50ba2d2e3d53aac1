#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "core/settings/NastaveniProgramu.h"
#include "core/tables/Tabulka.h"

// What the key did, for the timing view: a tone or a silence, what the decoder took it for, and
// the length that would have been right at the speed the decoder followed at that moment.
struct KeyMark
{
    enum Kind
    {
        Dot,
        Dash,
        ElementGap,
        CharacterGap,
        WordGap
    };
    Kind kind;
    double startMs;
    double lengthMs;
    double idealMs;
};

// Turns key-down and key-up times into Morse notation, the way the text-to-Morse translator writes
// it: the settings' dot and dash, "/" after every character, one more "/" between words. The unit
// starts at the set dot length and then follows what the user keys: dots, dashes and the gaps inside
// characters all measure it, slowly while they agree with it and fast once several in a row say the
// speed has changed. Lengths in between are told apart near the geometric mean of the two ideals.
// A new sender may key at any speed: until the first few characters are in, the unit is fitted to
// everything keyed so far and the whole start is read again with it, so the first word comes out
// right too.
class KeyDecoder
{
public:
    static constexpr std::size_t kMarksKept = 64;

    explicit KeyDecoder(const TNastaveniProgramu& settings);

    // Times in ms on any clock that only goes forward. A key-down without a key-up before it, or a
    // key-up without a key-down, is ignored (a repeating key sends such).
    void KeyDown(double ms);
    void KeyUp(double ms);
    // The key has been up until `ms`: a silence long enough ends the character or the word now,
    // without waiting for the next key-down.
    void Idle(double ms);
    // Forgets what was keyed; the speed it learnt stays until the next keying shows another.
    void Clear();

    const std::string& Notation() const { return m_notation; }
    const std::deque<KeyMark>& Marks() const { return m_marks; }
    // The unit (a dot) the decoder now follows, and the same as words per minute (PARIS).
    double UnitMs() const { return m_unit; }
    double Wpm() const { return 1200.0 / m_unit; }
    bool Down() const { return m_down; }

private:
    struct Edge
    {
        bool down;
        double ms;
    };
    void Press(double ms);
    void Release(double ms);
    // While the start is being learnt: fits the unit to what was keyed and reads it all again.
    void Relearn();
    double FitUnit() const;
    // Forgets what was keyed, not the unit.
    void Restart();
    void Learn(double unitSeen);
    void EndCharacter();
    void AddMark(KeyMark::Kind kind, double start, double length, double idealUnits);

    char m_dotChar;
    char m_dashChar;
    double m_dashUnits;
    double m_elementGapUnits;
    double m_characterGapUnits;
    double m_wordGapUnits;
    double m_unit;
    int m_run = 0;            // observations in a row off the unit in one direction (+ longer, - shorter)
    int m_fast = 0;           // observations still to be learnt fast
    bool m_down = false;
    bool m_started = false;   // a key-up has been seen, so the silence since m_upAt counts
    double m_downAt = 0;
    double m_upAt = 0;
    bool m_inCharacter = false;
    bool m_wordEnded = true;  // nothing keyed yet, or the last word already ended
    std::string m_notation;
    std::deque<KeyMark> m_marks;
    bool m_learning = true;   // the start of the keying is still read again at every edge
    double m_startUnit;       // the unit when the start began
    std::vector<Edge> m_edges;
    int m_characters = 0;     // characters ended since the start
};

// Text of keyed notation through the alphabet, as the Morse-to-text translator reads it
// (letter case as set; no Q-codes, which would rewrite a half-keyed word), with the prosigns'
// codes read as prosigns when a table of them is given.
std::string DecodedText(const std::string& notation, const Tabulka& abeceda, const TNastaveniProgramu& settings,
                        const Tabulka* prosigny = nullptr);
