#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <vector>

// The key line and the PTT line of a transmitter, driven by what the program sounds as Morse.
//
// The sound hands over tones on the stream's sample clock (the same rules as the mixer: a tone
// replaces what sounds at its start and whatever was scheduled at or after it), and this turns them
// into line changes at exact samples:
//   - the key is down while a tone sounds; tones that touch make one key-down;
//   - with a PTT line, PTT goes on `lead` samples before a key-down, stays on through a pause up to
//     `hang` when the next key-down is already known, and goes off `tail` samples after the last
//     key-up (or when the PTT request is withdrawn, whichever is later);
//   - no key-down lasts longer than `longest`, unless a tune permitted it for a span explicitly;
//     the rest of that tone stays up.
// Release turns both lines off at once and forgets everything scheduled; every way out of keying
// ends there.
enum class StationLine
{
    Key,
    Ptt
};

struct LineChange
{
    int64_t at;        // sample
    StationLine line;
    bool on;
    bool operator==(const LineChange&) const = default;
};

struct LineTiming
{
    bool ptt = false;      // a PTT line is used
    int64_t lead = 0;
    int64_t tail = 0;
    int64_t hang = 0;
    int64_t longest = 0;   // the longest key-down
};

class KeyLineTimeline
{
public:
    static constexpr int64_t kOpenEnd = std::numeric_limits<int64_t>::max();

    explicit KeyLineTimeline(const LineTiming& timing = {});
    void SetTiming(const LineTiming& timing) { m_timing = timing; }
    const LineTiming& Timing() const { return m_timing; }

    // A tone sounds from start to end (kOpenEnd: until stopped).
    void Tone(int64_t start, int64_t end);
    // Everything ends at now.
    void Stop(int64_t now);
    // What sounds at the sample ends there; what starts later stays.
    void EndAt(int64_t sample);
    // What has not started by now is dropped; what sounds goes on.
    void DropScheduled(int64_t now);
    // A key-down that starts within the span may last to its end (tuning).
    void PermitLongKeyDown(int64_t start, int64_t end);
    // PTT held on by request from now on, or no longer.
    void HoldPtt(bool on, int64_t now);
    // A key-down is known to come at `start` although its tone is not handed over yet (a sender's
    // queue); -1 when none is. The hang bridges a pause up to it as it does one up to a known tone.
    void ExpectKeyDown(int64_t start) { m_expected = start; }

    // The changes due up to now, in order.
    void Advance(int64_t now, std::vector<LineChange>& out);
    // The sample of the next change, or -1 when nothing is due.
    int64_t NextChange() const;
    // Both lines off at now; everything scheduled is forgotten.
    void Release(int64_t now, std::vector<LineChange>& out);

    bool KeyOn() const { return m_key; }
    bool PttOn() const { return m_ptt; }
    // Key-downs cut short by the longest key-down.
    int Cuts() const { return m_cuts; }

private:
    struct Due
    {
        LineChange change;
        bool cut = false;
    };
    bool NextDue(Due& due) const;
    void Apply(const Due& due);

    LineTiming m_timing;
    std::map<int64_t, int64_t> m_tones;   // start → end; not started yet, apart and not touching
    bool m_key = false;
    bool m_ptt = false;
    int64_t m_keySince = 0;
    int64_t m_keyEnd = 0;                 // end of the tone the key is down for
    int64_t m_lastUp = std::numeric_limits<int64_t>::min() / 2;
    int64_t m_pttSince = 0;
    bool m_pttHeld = false;
    int64_t m_pttRequestAt = 0;           // when the request came or was withdrawn
    int64_t m_expected = -1;
    int64_t m_permitStart = 0;
    int64_t m_permitEnd = 0;
    int m_cuts = 0;
};
