/*
 * Turns contest text into Morse notation from the alphabet and then into a playback schedule. The
 * timing is fixed to standard ratios whatever the settings hold, and DurationMs measures a text
 * through Schedule.
 */
#include "core/pileup/PileupKeying.h"

#include <algorithm>
#include <cmath>

#include "core/koch/SezeniKoch.h"

PileupKeying::PileupKeying(const Tabulka& alphabet, const TNastaveniProgramu& settings)
    : m_alphabet(alphabet)
    , m_settings(settings)
{
    // These ratios override the settings passed in, so every station keys with the same
    // proportions.
    m_settings.DelkaCarky = 3;
    m_settings.MezeraMeziZvuky = 1;
    m_settings.MezeraMeziZnaky = 3;
    m_settings.MezeraMeziSlovy = 7;
    m_settings.MezeraMeziVetami = 7;
}

std::string PileupKeying::Notation(std::string_view text) const
{
    std::string out;
    bool gap = false;
    for (const char c : text) {
        if (c == ' ') {
            // A blank marks a gap only after something has been sent, so leading, repeated and
            // trailing blanks add no extra "/".
            gap = !out.empty();
            continue;
        }
        const std::string code = KodZnaku(m_alphabet, std::string(1, c));
        if (code.empty()) {
            continue;
        }
        if (gap) {
            out += '/';   // a word gap: the character's "/" and one more
        }
        out += code;
        out += '/';
        gap = false;
    }
    return out;
}

TNastaveniProgramu PileupKeying::Timing(int wpm, int pitchHz) const
{
    TNastaveniProgramu n = m_settings;
    n.DelkaTecky = DelkaTeckyProWpm(std::clamp(wpm, 5, 99));
    n.VyskaTonu = std::clamp(pitchHz, 20, 20000);
    return n;
}

PlaybackSchedule PileupKeying::Schedule(std::string_view text, int wpm, int pitchHz, int rate) const
{
    return BuildSchedule(Notation(text), Timing(wpm, pitchHz), rate);
}

double PileupKeying::DurationMs(std::string_view text, int wpm) const
{
    constexpr int kRate = 1000;
    // At 1000 samples per second, a schedule's length in samples reads directly as milliseconds.
    return static_cast<double>(Schedule(text, wpm, 600, kRate).totalLength);
}
