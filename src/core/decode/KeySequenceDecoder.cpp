#include "core/decode/KeySequenceDecoder.h"

#include <algorithm>
#include <cmath>

namespace
{
// Each element and gap may be this much off: room for a sender's uneven timing, but not so much
// that noise finds many ways to fit.
constexpr double kStretches[] = {0.88, 1.0, 1.12};
// A word gap is seven units; one of six at least, so that a lost dot beside a character gap (five
// units of quiet) does not pass for one.
constexpr double kWordUnits = 6;
// Written this long after a character's end, and within a word gap (seven units) with the ticks
// between two looks, as a listener expects.
constexpr double kLagUnits = 6.3;
constexpr double kWordGapUnits = 7;
// Character gaps this many units or more are wide spacing, whose words the quiet between them tells.
constexpr double kWideCharacterGapUnits = 5;
constexpr double kMaxUnitTicks = 290;   // the rings hold a character and the lag at this speed
constexpr double kLevelShare = 0.43;    // the decision level's place from the noise to the marks
constexpr double kLevelWeight = 0.1;
constexpr double kNoiseWeight = 0.05;
constexpr double kWeakZ = 3.5;
constexpr double kFirstZ = 6;
constexpr double kSquelchZ = 10;
constexpr double kStrongZ = 15;
constexpr double kStrengthWeight = 0.1;
constexpr long long kCommitTicks = 8;
constexpr double kUnitWeight = 0.1;
constexpr double kStartCharacters = 5;
constexpr double kStretchCost = 5;   // ticks of a full mark that a stretched element or gap costs
constexpr double kUnitChange = 0.02;   // the steps are measured again after a change this large
constexpr double kNone = -1e300;
} // namespace

KeySequenceDecoder::KeySequenceDecoder(const CodeTrie& codes, char dot, char dash)
    // The states and their rings grow with the codes' tree: a table too large for them (an
    // alphabet has about seventy nodes) is read without its codes.
    : m_codes(codes.size() <= kMostNodes ? codes : CodeTrie())
    , m_dot(dot)
    , m_dash(dash)
    , m_nodes(m_codes.size())
    , m_prefix(kScoreRing, 0.0)
    , m_values(kBackRing, 0.0f)
    , m_afterGap(kScoreRing * m_nodes, kNone)
    , m_afterMark(kScoreRing * m_nodes, kNone)
    , m_quiet(kScoreRing, kNone)
    , m_fromGap(kBackRing * m_nodes)
    , m_fromMark(kBackRing * m_nodes)
    , m_fromQuiet(kBackRing)
    , m_quietFrom(kBackRing, -1)
{
    // Quiet before the first tick: the stream starts as after a word.
    m_quiet[0] = 0;
    m_fromQuiet[0] = {0, 0, 's'};
    m_afterGap[0] = 0;
    m_fromGap[0] = {0, 0, 'q'};
}

void KeySequenceDecoder::setUnit(double ticks)
{
    ticks = std::clamp(ticks, 2.0, kMaxUnitTicks);
    // The unit from outside starts the reading; then the characters it reads measure it (see
    // write()): runs cut by noise lead the outside estimate astray, and a reading whose unit
    // jumps with it loses the signal.
    if (m_unit <= 0)
        m_unitFollowed = ticks;
    follow(m_unitFollowed);
}

void KeySequenceDecoder::follow(double ticks)
{
    ticks = std::clamp(ticks, 2.0, kMaxUnitTicks);
    if (m_unit > 0 && std::abs(ticks / m_unit - 1) < kUnitChange)
        return;
    m_unit = ticks;
    m_markSteps.clear();
    m_gapSteps.clear();
    auto length = [&](double units) { return static_cast<size_t>(std::max(1L, std::lround(units * m_unit))); };
    for (double stretch : kStretches) {
        const bool stretched = stretch != 1.0;
        m_markSteps.push_back({length(stretch), '.', stretched});
        m_markSteps.push_back({length(3 * stretch), '-', stretched});
        m_gapSteps.push_back({length(stretch), 'e', stretched});
        m_gapSteps.push_back({length(3 * stretch), 'c', stretched});
    }
    m_wordTicks = length(kWordUnits);
    m_lagTicks = std::min(length(kLagUnits), length(kWordGapUnits) - static_cast<size_t>(kCommitTicks));
}

void KeySequenceDecoder::setNoise(double level, double spread)
{
    // The threshold's noise estimates wander from one stretch of quiet to the next; the decision
    // level must not wander with them.
    if (m_noiseKnown) {
        m_noise += kNoiseWeight * (level - m_noise);
        m_spread += kNoiseWeight * (spread - m_spread);
    } else {
        m_noise = level;
        m_spread = spread;
        m_noiseKnown = true;
    }
}

void KeySequenceDecoder::startLevel(double level)
{
    m_markLevel = m_noise + (level - m_noise) / kLevelShare;
    // It counts as a few characters heard: a burst of noise before the first does not move it far.
    m_levelCount = kStartCharacters;
}

double KeySequenceDecoder::level() const
{
    return m_noise + kLevelShare * (m_markLevel - m_noise);
}

void KeySequenceDecoder::push(float value)
{
    if (m_unit <= 0)
        return;
    const double x = std::isfinite(value) ? value : 0.0;
    m_values[backAt(m_tick)] = static_cast<float>(x);
    m_prefix[scoreAt(m_tick + 1)] = m_prefix[scoreAt(m_tick)] + (x - level());
    ++m_tick;
    step();
    if (m_tick % kCommitTicks == 0)
        commit(false);
}

void KeySequenceDecoder::step()
{
    const long long t = m_tick;
    const size_t here = scoreAt(t) * m_nodes;
    const size_t backHere = backAt(t) * m_nodes;
    std::fill_n(m_afterGap.begin() + static_cast<std::ptrdiff_t>(here), m_nodes, kNone);
    std::fill_n(m_afterMark.begin() + static_cast<std::ptrdiff_t>(here), m_nodes, kNone);
    auto sum = [&](long long from) { return m_prefix[scoreAt(t)] - m_prefix[scoreAt(from)]; };
    // A machine keys its elements and gaps at their lengths; a length off them is less likely.
    const double stretchCost = kStretchCost * std::max(0.0, m_markLevel - level());

    for (const Step& step : m_markSteps) {
        const long long from = t - static_cast<long long>(step.length);
        if (from < 0)
            continue;
        const size_t before = scoreAt(from) * m_nodes;
        const double marked = sum(from) - (step.stretched ? stretchCost : 0.0);
        for (size_t node = 0; node < m_nodes; ++node) {
            const double score = m_afterGap[before + node];
            if (score == kNone)
                continue;
            const int next = m_codes.child(node, step.kind == '-');
            if (next < 0)
                continue;
            const auto n = static_cast<size_t>(next);
            if (score + marked > m_afterMark[here + n]) {
                m_afterMark[here + n] = score + marked;
                m_fromMark[backHere + n] = {static_cast<uint16_t>(step.length), static_cast<uint16_t>(node), step.kind};
            }
        }
    }
    for (const Step& step : m_gapSteps) {
        const long long from = t - static_cast<long long>(step.length);
        if (from < 0)
            continue;
        const size_t before = scoreAt(from) * m_nodes;
        const double quiet = -sum(from) - (step.stretched ? stretchCost : 0.0);
        for (size_t node = 0; node < m_nodes; ++node) {
            const double score = m_afterMark[before + node];
            if (score == kNone || (step.kind == 'c' && !m_codes.complete(node)))
                continue;
            const size_t n = step.kind == 'c' ? 0 : node;
            if (score + quiet > m_afterGap[here + n]) {
                m_afterGap[here + n] = score + quiet;
                m_fromGap[backHere + n] = {static_cast<uint16_t>(step.length), static_cast<uint16_t>(node), step.kind};
            }
        }
    }
    // The best reading whose last mark ended at any tick so far, quiet since: one in the middle of
    // a gap has no state of its own yet, and the best state alone would pass it over.
    m_inQuiet = m_inQuiet == kNone ? kNone : m_inQuiet - sum(t - 1);
    for (size_t node = 0; node < m_nodes; ++node) {
        if (m_afterMark[here + node] > m_inQuiet) {
            m_inQuiet = m_afterMark[here + node];
            m_inQuietEnd = t;
            m_inQuietNode = node;
        }
    }
    // The quiet between words goes on tick by tick, or starts a word gap after a complete character.
    const size_t at = scoreAt(t), backAtT = backAt(t), backBefore = backAt(t - 1);
    m_quiet[at] = m_quiet[scoreAt(t - 1)] == kNone ? kNone : m_quiet[scoreAt(t - 1)] - sum(t - 1);
    m_fromQuiet[backAtT] = m_fromQuiet[backBefore];
    m_quietFrom[backAtT] = m_quietFrom[backBefore];
    const long long wordFrom = t - static_cast<long long>(m_wordTicks);
    if (wordFrom >= 0) {
        const size_t before = scoreAt(wordFrom) * m_nodes;
        const double quiet = -sum(wordFrom);
        for (size_t node = 0; node < m_nodes; ++node) {
            const double score = m_afterMark[before + node];
            if (score == kNone || !m_codes.complete(node))
                continue;
            if (score + quiet > m_quiet[at]) {
                m_quiet[at] = score + quiet;
                m_fromQuiet[backAtT] = {0, static_cast<uint16_t>(node), 'q'};
                m_quietFrom[backAtT] = wordFrom;
            }
        }
    }
    if (m_quiet[at] != kNone && m_quiet[at] > m_afterGap[here]) {
        m_afterGap[here] = m_quiet[at];
        m_fromGap[backHere] = {0, 0, 'q'};
    }
}

void KeySequenceDecoder::trace(size_t state, long long t, int where, std::vector<Found>& out) const
{
    // where: 0 after a gap, 1 after a mark, 2 in the quiet between words. Characters are collected
    // from the last back; a character begun before the last one written ends the walk.
    std::vector<Found> reversed;
    Found current;
    current.end = t;
    size_t node = state;
    while (t > m_writtenEnd && m_tick - t < static_cast<long long>(kBackRing) - 1) {
        if (where == 2) {
            const Back back = m_fromQuiet[backAt(t)];
            if (back.kind == 's')
                break;
            if (!reversed.empty())
                reversed.back().wordBefore = true;
            t = m_quietFrom[backAt(t)];
            node = back.node;
            where = 1;
            current = Found {};
            current.end = t;
            continue;
        }
        if (where == 1) {
            const Back back = m_fromMark[backAt(t) * m_nodes + node];
            current.code += back.kind == '-' ? m_dash : m_dot;
            current.marks.emplace_back(t - back.length, t);
            t -= back.length;
            node = back.node;
            where = 0;
            continue;
        }
        const Back back = m_fromGap[backAt(t) * m_nodes + node];
        if (back.kind == 'q') {
            if (!current.code.empty()) {
                current.start = t;
                reversed.push_back(current);
            }
            where = 2;
            continue;
        }
        if (back.kind == 'c') {
            current.start = t;
            reversed.push_back(current);
            current = Found {};
            current.end = t - back.length;
        }
        t -= back.length;
        node = back.node;
        where = 1;
    }
    out.assign(reversed.rbegin(), reversed.rend());
    for (Found& found : out)
        std::reverse(found.code.begin(), found.code.end());
}

void KeySequenceDecoder::commit(bool all)
{
    const long long t = m_tick;
    const size_t here = scoreAt(t) * m_nodes;
    double best = m_quiet[scoreAt(t)];
    size_t state = 0;
    int where = 2;
    for (size_t node = 0; node < m_nodes; ++node) {
        // At the end a character may stop with the stream; before it, the reading may be anywhere.
        if (m_afterMark[here + node] > best && (!all || m_codes.complete(node))) {
            best = m_afterMark[here + node];
            state = node;
            where = 1;
        }
        if (!all && m_afterGap[here + node] > best) {
            best = m_afterGap[here + node];
            state = node;
            where = 0;
        }
    }
    if (all && m_afterGap[here] > best) {
        best = m_afterGap[here];
        state = 0;
        where = 0;
    }
    long long from = t;
    if (m_inQuiet > best && m_codes.complete(m_inQuietNode)) {
        best = m_inQuiet;
        state = m_inQuietNode;
        where = 1;
        from = m_inQuietEnd;
    }
    if (best == kNone)
        return;
    std::vector<Found> found;
    trace(state, from, where, found);
    bool wordPending = false;
    for (const Found& character : found) {
        if (character.start <= m_writtenEnd || character.code.empty())
            continue;
        if (!all && character.end > t - static_cast<long long>(m_lagTicks))
            break;
        Found written = character;
        if (m_wideWordSplit > 0 && m_writtenEnd >= 0)
            written.wordBefore = static_cast<double>(character.start - m_writtenEnd) > m_wideWordSplit * m_unit;
        written.wordBefore = written.wordBefore || wordPending;
        wordPending = false;
        const long long endBefore = m_writtenEnd;
        write(written);
        // A character dropped as noise passes its word gap on to the next one.
        if (m_writtenEnd == endBefore)
            wordPending = written.wordBefore;
        m_writtenEnd = std::max(m_writtenEnd, character.end);
    }
}

void KeySequenceDecoder::setSpacing(double characterGapUnits, double wordGapUnits)
{
    m_wideWordSplit = characterGapUnits >= kWideCharacterGapUnits && wordGapUnits > characterGapUnits
                          ? std::sqrt(characterGapUnits * wordGapUnits)
                          : 0;
}

void KeySequenceDecoder::write(const Found& character)
{
    // How far the marks stand above the noise, in spreads of it: noise that the reading took for
    // a character is weak, and a run of weak ones (noise alone) keeps the squelch shut.
    double sum = 0, ticks = 0;
    for (const auto& [from, to] : character.marks) {
        for (long long k = from; k < to; ++k)
            sum += m_values[backAt(k)];
        ticks += static_cast<double>(to - from);
    }
    if (ticks <= 0)
        return;
    const double z = m_spread > 0 ? (sum - m_noise * ticks) / (m_spread * std::sqrt(ticks)) : kStrongZ;
    m_strength += kStrengthWeight * (std::min(z, kStrongZ) - m_strength);
    // The first character has nothing before it to stand on: a burst of noise in the quiet before
    // the sending starts must not pass for one.
    if (z < (m_anyWritten ? kWeakZ : kFirstZ) || m_strength < kSquelchZ)
        return;
    // A character's span from its first mark's start to its last mark's end holds as many units
    // as its marks and the gaps between them, whatever the keyer's weighting.
    size_t units = character.code.size() - 1;
    for (char c : character.code)
        units += c == m_dash ? 3 : 1;
    // The first characters set the unit and the level quickly; later ones move them slowly.
    ++m_levelCount;
    const double measured = static_cast<double>(character.end - character.start) / static_cast<double>(units);
    m_unitFollowed += std::max(kUnitWeight, 1.0 / (m_levelCount + 1)) * (measured - m_unitFollowed);
    follow(m_unitFollowed);
    m_markLevel += std::max(kLevelWeight, 1.0 / m_levelCount) * (sum / ticks - m_markLevel);
    if (character.wordBefore && m_anyWritten)
        m_notation += '/';
    m_notation += character.code;
    m_notation += '/';
    m_anyWritten = true;
    m_writtenEnd = character.end;
    m_characters.push_back({character.code, static_cast<float>(std::clamp((z - kWeakZ) / (kStrongZ - kWeakZ), 0.0, 1.0))});
}

void KeySequenceDecoder::finish()
{
    if (m_unit > 0)
        commit(true);
}

std::string KeySequenceDecoder::takeNotation()
{
    std::string out;
    out.swap(m_notation);
    return out;
}

std::vector<DecodedCharacter> KeySequenceDecoder::takeCharacters()
{
    std::vector<DecodedCharacter> out;
    out.swap(m_characters);
    return out;
}
