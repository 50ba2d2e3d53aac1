#include "core/keyer/KeyDecoder.h"

#include <algorithm>
#include <cmath>

#include "core/prosign/Prosigny.h"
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
// The start of the keying is read again until it holds this many characters with dots and dashes
// among them (or twice as many of one kind).
constexpr int kCharactersToLearn = 3;
// Fitting the unit: how far one length may count against a unit (a pause, a slip of the hand) and
// how much a unit far from the one before costs, so that keying that fits two units equally well
// (a few dashes alone) is read at the speed the decoder already had.
constexpr double kWorstFit = 0.22;   // log(1.6) squared
constexpr double kPriorWeight = 0.05;
constexpr double kGridStep = 1.02;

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
    , m_startUnit(m_unit)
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
    ++m_characters;
}

void KeyDecoder::KeyDown(double ms)
{
    if (m_down)
        return;
    if (m_learning) {
        m_edges.push_back({true, ms});
        Relearn();
    } else {
        Press(ms);
    }
}

void KeyDecoder::KeyUp(double ms)
{
    if (!m_down)
        return;
    if (m_learning) {
        m_edges.push_back({false, ms});
        Relearn();
    } else {
        Release(ms);
    }
}

double KeyDecoder::FitUnit() const
{
    // Everything in logarithms: a length fits an ideal of k units at unit u when log(length) is
    // near log(k) + log(u).
    std::vector<double> marks;
    std::vector<double> gaps;
    for (size_t i = 1; i < m_edges.size(); ++i) {
        const double length = std::max(1.0, m_edges[i].ms - m_edges[i - 1].ms);
        (m_edges[i].down ? gaps : marks).push_back(std::log(length));
    }
    if (marks.empty())
        return m_startUnit;
    const double markUnits[] = {0, std::log(m_dashUnits)};
    const double gapUnits[] = {std::log(m_elementGapUnits), std::log(m_characterGapUnits), std::log(m_wordGapUnits)};
    // The squared distance of a length from the nearest ideal, and that ideal (-1: none fits).
    const auto nearest = [](double length, double logUnit, const auto& units, double& ideal) {
        double best = kWorstFit;
        ideal = -1;
        for (const double k : units) {
            const double d = length - k - logUnit;
            if (d * d < best) {
                best = d * d;
                ideal = k;
            }
        }
        return best;
    };
    const double start = std::log(m_startUnit);
    const auto cost = [&](double logUnit) {
        double c = kPriorWeight * (logUnit - start) * (logUnit - start);
        double ideal = 0;
        for (const double m : marks)
            c += nearest(m, logUnit, markUnits, ideal);
        for (const double g : gaps)
            c += nearest(g, logUnit, gapUnits, ideal);
        return c;
    };
    double best = start;
    double bestCost = cost(start);
    for (double u = std::log(5.0); u <= std::log(2000.0); u += std::log(kGridStep)) {
        const double c = cost(u);
        if (c < bestCost) {
            bestCost = c;
            best = u;
        }
    }
    // The grid's step refined: the mean unit of every length that fits one of its ideals.
    double sum = 0;
    int n = 0;
    const auto add = [&](double length, const auto& units) {
        double ideal = 0;
        nearest(length, best, units, ideal);
        if (ideal >= 0) {
            sum += length - ideal;
            ++n;
        }
    };
    for (const double m : marks)
        add(m, markUnits);
    for (const double g : gaps)
        add(g, gapUnits);
    return std::clamp(std::exp(n > 0 ? sum / n : best), 5.0, 2000.0);
}

void KeyDecoder::Relearn()
{
    m_unit = FitUnit();
    Restart();
    for (const Edge& e : m_edges) {
        if (e.down)
            Press(e.ms);
        else
            Release(e.ms);
    }
    bool dots = false;
    bool dashes = false;
    for (const KeyMark& mark : m_marks) {
        dots = dots || mark.kind == KeyMark::Dot;
        dashes = dashes || mark.kind == KeyMark::Dash;
    }
    if ((m_characters >= kCharactersToLearn && dots && dashes) || m_characters >= 2 * kCharactersToLearn) {
        m_learning = false;
        m_edges.clear();
    }
}

void KeyDecoder::Press(double ms)
{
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

void KeyDecoder::Release(double ms)
{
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
    Restart();
    // Whoever keys next may key at another speed.
    m_learning = true;
    m_startUnit = m_unit;
    m_edges.clear();
}

void KeyDecoder::Restart()
{
    m_notation.clear();
    m_marks.clear();
    m_inCharacter = false;
    m_wordEnded = true;
    m_started = false;
    m_down = false;
    m_run = 0;
    m_fast = 0;
    m_characters = 0;
}

std::string DecodedText(const std::string& notation, const Tabulka& abeceda, const TNastaveniProgramu& settings,
                        const Tabulka* prosigny)
{
    TNastaveniProgramu n = settings;
    n.PrekladatQKody = false;
    const Tabulka zadneQKody;
    // A word that has ended shows as a blank after it; the translator would read the last "//" as
    // the end of a sentence.
    const size_t konec = notation.find_last_not_of('/');
    if (konec == std::string::npos)
        return std::string();
    std::string text =
        PrelozitZPipovkySProsigny(std::string_view(notation).substr(0, konec + 1), abeceda, zadneQKody, prosigny, n)
            .value_or(std::string());
    if (notation.size() - konec > 2)
        text += ' ';
    return text;
}
