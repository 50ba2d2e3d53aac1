#include "core/keyer/KeyDecoder.h"

#include <algorithm>
#include <cmath>

#include "core/translate/Preklad.h"

namespace
{
// Slow learning keeps the jitter of single elements out of the unit; fast learning catches up
// with a new speed within a character or two.
constexpr double kSlowGain = 0.04;
constexpr double kFastGain = 0.5;
constexpr double kOffBy = 1.24;       // an observation this far off the unit counts towards a change
constexpr int kRunForChange = 3;
constexpr int kFastSteps = 5;

// Between two ideal lengths a < b: where a stretched by some fraction and b shortened by the same
// fraction are equally far off (for 20 %), rather than the plain geometric mean.
double Threshold(double a, double b)
{
    return std::sqrt(a * b * (1 - 0.2 * 0.2));
}
} // namespace

KeyDecoder::KeyDecoder(const TNastaveniProgramu& settings)
    : m_dotChar(settings.StandardniTecka)
    , m_dashChar(settings.StandardniCarka)
    , m_dashUnits(std::max(1, settings.DelkaCarky))
    , m_elementGapUnits(std::max(1, settings.MezeraMeziZvuky))
    , m_characterGapUnits(std::max(1, settings.MezeraMeziZnaky))
    , m_wordGapUnits(std::max(1, settings.MezeraMeziSlovy))
    , m_unit(std::max(1, settings.DelkaTecky))
{
    // Gaps that the settings make equal still have to be told apart: keep them ordered.
    m_characterGapUnits = std::max(m_characterGapUnits, m_elementGapUnits * 1.5);
    m_wordGapUnits = std::max(m_wordGapUnits, m_characterGapUnits * 1.4);
    m_dashUnits = std::max(m_dashUnits, 1.5);
}

void KeyDecoder::Learn(double unitSeen)
{
    const double ratio = unitSeen / m_unit;
    if (ratio > kOffBy)
        m_run = m_run > 0 ? m_run + 1 : 1;
    else if (ratio < 1 / kOffBy)
        m_run = m_run < 0 ? m_run - 1 : -1;
    else
        m_run = 0;
    if (m_run >= kRunForChange || m_run <= -kRunForChange) {
        m_fast = kFastSteps;
        m_run = 0;
    }
    const double gain = m_fast > 0 ? kFastGain : kSlowGain;
    if (m_fast > 0)
        --m_fast;
    m_unit += gain * (unitSeen - m_unit);
    m_unit = std::clamp(m_unit, 5.0, 2000.0);
}

void KeyDecoder::AddMark(KeyMark::Kind kind, double start, double length, double idealUnits)
{
    if (m_marks.size() == kMarksKept)
        m_marks.pop_front();
    m_marks.push_back({kind, start, length, idealUnits * m_unit});
}

void KeyDecoder::EndCharacter()
{
    if (!m_inCharacter)
        return;
    m_notation += '/';
    m_inCharacter = false;
}

void KeyDecoder::KeyDown(double ms)
{
    if (m_down)
        return;
    m_down = true;
    m_downAt = ms;
    if (!m_started)
        return;
    const double gap = std::max(0.0, ms - m_upAt);
    const double u = m_unit;
    if (gap < Threshold(m_elementGapUnits, m_characterGapUnits) * u) {
        if (m_inCharacter) {
            AddMark(KeyMark::ElementGap, m_upAt, gap, m_elementGapUnits);
            Learn(gap / m_elementGapUnits);
        }
        return;
    }
    const bool word = gap >= Threshold(m_characterGapUnits, m_wordGapUnits) * u;
    AddMark(word ? KeyMark::WordGap : KeyMark::CharacterGap, m_upAt, gap,
            word ? m_wordGapUnits : m_characterGapUnits);
    EndCharacter();
    if (word && !m_wordEnded) {
        m_notation += '/';
        m_wordEnded = true;
    }
}

void KeyDecoder::KeyUp(double ms)
{
    if (!m_down)
        return;
    m_down = false;
    const double length = std::max(0.0, ms - m_downAt);
    const bool dash = length >= Threshold(1, m_dashUnits) * m_unit;
    AddMark(dash ? KeyMark::Dash : KeyMark::Dot, m_downAt, length, dash ? m_dashUnits : 1);
    Learn(dash ? length / m_dashUnits : length);
    m_notation += dash ? m_dashChar : m_dotChar;
    m_inCharacter = true;
    m_wordEnded = false;
    m_started = true;
    m_upAt = ms;
}

void KeyDecoder::Idle(double ms)
{
    if (m_down || !m_started || ms <= m_upAt)
        return;
    const double gap = ms - m_upAt;
    if (gap >= Threshold(m_elementGapUnits, m_characterGapUnits) * m_unit)
        EndCharacter();
    if (gap >= Threshold(m_characterGapUnits, m_wordGapUnits) * m_unit && !m_wordEnded) {
        m_notation += '/';
        m_wordEnded = true;
    }
}

void KeyDecoder::Clear()
{
    m_notation.clear();
    m_marks.clear();
    m_inCharacter = false;
    m_wordEnded = true;
    m_started = false;
    m_down = false;
    m_run = 0;
    m_fast = 0;
}

std::string DecodedText(const std::string& notation, const Tabulka& abeceda, const TNastaveniProgramu& settings)
{
    TNastaveniProgramu n = settings;
    n.PrekladatQKody = false;
    const Tabulka zadneQKody;
    // A word that has ended shows as a blank after it; the translator would read the last "//" as
    // the end of a sentence.
    const size_t konec = notation.find_last_not_of('/');
    if (konec == std::string::npos)
        return std::string();
    std::string text = PrelozitZPipovky(std::string_view(notation).substr(0, konec + 1), abeceda, zadneQKody, n)
                           .value_or(std::string());
    if (notation.size() - konec > 2)
        text += ' ';
    return text;
}
