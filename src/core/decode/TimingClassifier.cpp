#include "core/decode/TimingClassifier.h"

#include "core/decode/EnvelopeThreshold.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr size_t kHeldMarks = 8;       // marks heard before the unit is first estimated
constexpr double kWeight = 0.2;        // how far one element moves its class's length
constexpr double kTwoClasses = 1.8;    // cluster centres this far apart are dots and dashes
constexpr size_t kResyncMarks = 16;
constexpr double kResyncQuality = 0.5;
constexpr double kSoftContrast = 8;   // below this signal over noise a character is decided on its amplitudes
constexpr double kSoftPadDots = 0.75;  // quiet taken in before and after a character
constexpr double kSoftStretches[] = {0.85, 1.0, 1.15};
constexpr double kWeakZ = 3;                  // a character's marks this many noise spreads above the noise
constexpr double kSquelchZ = 10;               // the recent characters' average below which nothing is written
constexpr double kStrongZ = 15;
constexpr double kStrengthWeight = 0.1;
// In a weak signal a character ends at a gap three quarters of the way (on a log scale) from an
// element gap to a character gap, not halfway.
constexpr double kWeakSplit = 0.75;
constexpr double kDecisionShare = 0.9;
// Noise the trigger let through peaks at most about four times the quiet's mean amplitude; the
// marks of a character heard stand further out. While the envelope's contrast is near its floor
// (three, see EnvelopeThreshold) no signal is in sight, and a short burst of noise may peak higher.
constexpr double kStandsOut = 3.5;
constexpr double kStandsOutInNoise = 5.5;
constexpr double kNoSignalContrast = 3.5;
// The sender's spacing is learnt from this many recent gaps between characters, once there are a
// few, and split into character and word gaps where two groups of at least kMinGroup stand this
// far apart.
constexpr size_t kSpacingGaps = 40;
constexpr size_t kMinSpacingGaps = 8;
constexpr size_t kMinGroup = 2;
constexpr double kWordOverCharacter = 1.6;
constexpr double kPauseWordGaps = 4;
constexpr double kLongestSpacingDots = 100;    // slow practice sending leaves up to some 55 between words
constexpr double kWideCharacterGapDots = 5;    // slow practice sending's spacing, worth knowing from the start
constexpr double kParted = 0.8;
constexpr double kCharacterOverElement = 2;
constexpr size_t kMaxCodeStates = size_t {1} << 20;

// Centres of two clusters of lengths (on a log scale, where timing errors are proportional).
std::pair<double, double> TwoMeans(std::vector<double> values)
{
    if (values.empty())
        return {0, 0};
    for (double& v : values)
        v = std::log(std::max(v, 1e-3));
    double low = *std::min_element(values.begin(), values.end());
    double high = *std::max_element(values.begin(), values.end());
    for (int iteration = 0; iteration < 20; ++iteration) {
        const double split = (low + high) / 2;
        double sumLow = 0, sumHigh = 0;
        int countLow = 0, countHigh = 0;
        for (double v : values) {
            if (v <= split) {
                sumLow += v;
                ++countLow;
            } else {
                sumHigh += v;
                ++countHigh;
            }
        }
        if (countLow > 0)
            low = sumLow / countLow;
        if (countHigh > 0)
            high = sumHigh / countHigh;
    }
    return {std::exp(low), std::exp(high)};
}

double Margin(double ms, double split, double halfSpan)
{
    return std::clamp(std::abs(std::log(ms / split)) / halfSpan, 0.0, 1.0);
}
} // namespace

TimingClassifier::TimingClassifier(char dot, char dash)
    : m_dotChar(dot)
    , m_dashChar(dash)
{
}

double TimingClassifier::estimateUnit() const
{
    std::vector<double> marks, gaps;
    for (const KeyRun& run : m_held)
        (run.mark ? marks : gaps).push_back(run.ms);
    if (marks.empty())
        return 0;
    const auto [shortMark, longMark] = TwoMeans(marks);
    const double shortGap = gaps.empty() ? 0 : TwoMeans(gaps).first;
    double unit = shortMark;
    if (longMark / shortMark < kTwoClasses) {
        // All marks alike: dots if they match the shortest gaps (the gaps inside characters), else dashes.
        const double mean = std::sqrt(shortMark * longMark);
        unit = shortGap <= 0 || mean / shortGap < kTwoClasses ? mean : mean / 3;
    }
    // Noise shortens marks and lengthens gaps by the same amount: their mean cancels it.
    if (shortGap > 0 && shortGap / unit < kTwoClasses && unit / shortGap < kTwoClasses)
        unit = (unit + shortGap) / 2;
    return unit;
}

double TimingClassifier::dotMs() const
{
    if (!m_ready)
        return 0;
    // A dot, a dash and two element gaps are six units; what noise takes from marks it adds to gaps.
    return (m_dotMs + m_dashMs + 2 * m_elementGap) / 6;
}

void TimingClassifier::start(double unit)
{
    m_ready = true;
    m_startUnit = unit;
    m_dotMs = unit;
    m_dashMs = 3 * unit;
    m_elementGap = unit;
    m_characterGap = m_presetCharacterDots * unit;
    m_wordGap = m_presetWordDots * unit;
    remember();
    std::vector<KeyRun> held;
    held.swap(m_held);
    for (const KeyRun& run : held)
        classify(run);
}

bool TimingClassifier::WideSpacing(double characterGapDots, double wordGapDots)
{
    // Only spacing far from the usual is worth assuming: near it, the first words read right
    // anyway, and the speed is better measured against the usual gaps.
    return characterGapDots >= kWideCharacterGapDots && wordGapDots >= 1.4 * characterGapDots;
}

void TimingClassifier::presetSpacing(double characterGapDots, double wordGapDots)
{
    if (!WideSpacing(characterGapDots, wordGapDots))
        return;
    m_presetCharacterDots = characterGapDots;
    m_presetWordDots = std::min(wordGapDots, 4.0 * characterGapDots);
    m_spacingKnown = true;
}

void TimingClassifier::startFrom(const TimingClassifier& learnt)
{
    if (!learnt.m_ready)
        return;
    m_ready = true;
    m_startUnit = learnt.m_startUnit;
    m_dotMs = learnt.m_dotMs;
    m_dashMs = learnt.m_dashMs;
    m_elementGap = learnt.m_elementGap;
    m_characterGap = learnt.m_characterGap;
    m_wordGap = learnt.m_wordGap;
    m_spacing = learnt.m_spacing;
    m_spacingNext = learnt.m_spacingNext;
    m_spacingKnown = learnt.m_spacingKnown;
    m_strength = learnt.m_strength;
    remember();
    std::vector<KeyRun> held;
    held.swap(m_held);
    for (const KeyRun& run : held)
        classify(run);
}

void TimingClassifier::process(const KeyRun* runs, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (m_ready) {
            classify(runs[i]);
            continue;
        }
        m_held.push_back(runs[i]);
        if (std::count_if(m_held.begin(), m_held.end(), [](const KeyRun& r) { return r.mark; }) >=
            static_cast<std::ptrdiff_t>(kHeldMarks))
            start(estimateUnit());
    }
}

void TimingClassifier::classify(const KeyRun& run)
{
    if (run.mark && run.startTick >= 0 && m_envelope != nullptr) {
        if (m_character.empty())
            m_characterStart = run.startTick;
        m_characterEnd = run.startTick + std::llround(run.ms / m_envelope->tickMs());
    }
    if (run.mark && run.level > 0) {
        m_characterOwn += run.level * run.ms;
        m_characterMarkMs += run.ms;
    }
    if (run.mark)
        mark(run.ms);
    else
        gap(run.ms);
}

void TimingClassifier::mark(double ms)
{
    m_characterWritten = false;
    m_wordWritten = false;
    m_fitSum += std::min(std::abs(std::log(ms / m_dotMs)), std::abs(std::log(ms / m_dashMs)));
    ++m_fitCount;
    const double split = std::sqrt(m_dotMs * m_dashMs);
    const double halfSpan = std::log(m_dashMs / m_dotMs) / 2;
    m_characterMargin = std::min(m_characterMargin, Margin(ms, split, halfSpan));
    const double unitBefore = m_dotMs + m_dashMs / 3;
    if (ms > split) {
        m_character += m_dashChar;
        m_dashMs += kWeight * (ms - m_dashMs);
        m_dashMs = std::clamp(m_dashMs, 2.0 * m_dotMs, 4.5 * m_dotMs);
    } else {
        m_character += m_dotChar;
        m_dotMs += kWeight * (ms - m_dotMs);
        m_dotMs = std::clamp(m_dotMs, m_dashMs / 4.5, m_dashMs / 2.0);
    }
    // A change of speed stretches the gaps as much as the marks; the gaps' own observations then
    // refine their proportions (Farnsworth spacing, a sender's habits).
    const double scale = (m_dotMs + m_dashMs / 3) / unitBefore;
    m_elementGap *= scale;
    m_characterGap *= scale;
    m_wordGap *= scale;
    m_recentMarks.push_back(ms);
    if (m_recentMarks.size() == kResyncMarks)
        resync();
}

void TimingClassifier::resync()
{
    // A sudden large change of speed leaves every new mark in one class; start over from them.
    const auto [shortMark, longMark] = TwoMeans(m_recentMarks);
    m_recentMarks.clear();
    // In a weak signal (a fade) noise blips and lost dots look like a new speed; the lengths then
    // follow only by the slow adaptation of each class.
    const double suggested = m_suggestedDot;
    m_suggestedDot = 0;
    if (m_quality < kResyncQuality)
        return;
    if (longMark / shortMark < kTwoClasses)
        return;
    if (std::abs(std::log(shortMark / m_dotMs)) > std::log(1.6) ||
        std::abs(std::log(longMark / m_dashMs)) > std::log(1.6)) {
        // Only when the marks after say the same: one stretch may be a burst of noise.
        m_suggestedDot = shortMark;
        if (suggested <= 0 || std::abs(std::log(shortMark / suggested)) > std::log(1.25))
            return;
        m_suggestedDot = 0;
        const double scale = shortMark / m_dotMs;
        m_dotMs = shortMark;
        m_dashMs = longMark;
        m_elementGap *= scale;
        m_characterGap *= scale;
        m_wordGap *= scale;
    }
}

double TimingClassifier::characterSplit() const
{
    // In a weak signal noise moves the edges: an element gap may look longer than the split and
    // cut a character in two, which no later reading can join again. The amplitudes then decide
    // where characters end, so the span is ended later and may hold more than one.
    if (m_envelope != nullptr && m_envelope->contrast() <= kSoftContrast)
        return std::pow(m_elementGap, 1 - kWeakSplit) * std::pow(m_characterGap, kWeakSplit);
    return std::sqrt(m_elementGap * m_characterGap);
}

void TimingClassifier::gap(double ms)
{
    const double firstSplit = std::sqrt(m_elementGap * m_characterGap);
    const double secondSplit = wordSplit();
    if (ms > firstSplit)
        learnSpacing(ms);
    if (ms < 2 * m_wordGap) {
        m_fitSum += std::min({std::abs(std::log(ms / m_elementGap)), std::abs(std::log(ms / m_characterGap)),
                              std::abs(std::log(ms / m_wordGap))});
        ++m_fitCount;
    }
    if (ms <= firstSplit) {
        m_elementGap += kWeight * (ms - m_elementGap);
        m_elementGap = std::clamp(m_elementGap, m_dotMs / 3, m_characterGap / 1.8);
        return;
    }
    if (ms > characterSplit())
        endCharacter();
    else
        m_heldOverGap = true;
    if (ms <= secondSplit) {
        m_characterGap += kWeight * (ms - m_characterGap);
        m_characterGap = std::clamp(m_characterGap, 1.8 * m_elementGap, m_wordGap / 1.4);
        return;
    }
    endWord();
    // A long pause says nothing about the word gap.
    if (ms < 3 * m_wordGap) {
        m_wordGap += kWeight * (ms - m_wordGap);
        m_wordGap = std::clamp(m_wordGap, 1.4 * m_characterGap, 4.0 * m_characterGap);
    }
}

void TimingClassifier::learnSpacing(double ms)
{
    // The runs noise cuts out of a weak signal say nothing about the spacing. A gap beyond the
    // usual pause counts only after a character of several marks: slow practice sending leaves
    // such gaps between its characters, static crashes (lone marks) between themselves.
    const size_t marks = m_character.empty() ? m_lastMarks : m_character.size();
    if (ms > kLongestSpacingDots * m_dotMs || m_quality < kResyncQuality ||
        (ms > kPauseWordGaps * m_wordGap && marks < 2))
        return;
    if (m_spacing.size() < kSpacingGaps)
        m_spacing.push_back(std::log(ms));
    else
        m_spacing[m_spacingNext] = std::log(ms);
    m_spacingNext = (m_spacingNext + 1) % kSpacingGaps;
    if (m_spacing.size() < kMinSpacingGaps)
        return;
    // A pause in the sending says nothing about the spacing: one well beyond the word gaps, judged
    // by the gaps this sender usually leaves too, as slow practice sending leaves more between
    // characters than the word gap first assumed.
    std::vector<double> sorted = m_spacing;
    std::sort(sorted.begin(), sorted.end());
    const double typical = std::exp(sorted[sorted.size() / 2]);
    const double pause = std::log(kPauseWordGaps * std::max(m_wordGap, typical));
    sorted.erase(std::upper_bound(sorted.begin(), sorted.end(), pause), sorted.end());
    if (sorted.size() < kMinSpacingGaps)
        return;
    // The gaps between characters fall in two groups when the sender keeps words apart: the
    // character gaps and the longer word gaps, wherever this sender puts them (a hand-sender's
    // short word gaps, Farnsworth spacing's long character gaps). They are parted where the two
    // groups are each the tightest (on a log scale, where timing errors are proportional).
    const double count = static_cast<double>(sorted.size());
    double total = 0;
    for (double v : sorted)
        total += v;
    size_t cut = 0;
    double best = 0, below = 0;
    for (size_t i = 1; i < sorted.size(); ++i) {
        below += sorted[i - 1];
        if (i < kMinGroup || i + kMinGroup > sorted.size())
            continue;
        const double n = static_cast<double>(i);
        const double difference = below / n - (total - below) / (count - n);
        const double between = n * (count - n) * difference * difference;
        if (between > best) {
            best = between;
            cut = i;
        }
    }
    // Two groups only when they stand clearly apart: most of the spread lies between them.
    double spread = 0;
    for (double v : sorted)
        spread += (v - total / count) * (v - total / count);
    if (cut == 0 || best < kParted * count * spread)
        return;
    double low = 0, high = 0;
    for (size_t i = 0; i < sorted.size(); ++i)
        (i < cut ? low : high) += sorted[i];
    low = std::exp(low / static_cast<double>(cut));
    high = std::exp(high / static_cast<double>(sorted.size() - cut));
    if (high / low < kWordOverCharacter || low < kCharacterOverElement * m_elementGap)
        return;
    m_characterGap = std::max(low, 1.8 * m_elementGap);
    m_wordGap = std::clamp(high, 1.4 * m_characterGap, 4.0 * m_characterGap);
    m_spacingKnown = true;
}

void TimingClassifier::idle(double ms)
{
    if (!m_ready)
        return;
    if (ms > characterSplit())
        endCharacter();
    if (ms > wordSplit())
        endWord();
}

void TimingClassifier::endCharacter()
{
    if (m_characterWritten || m_character.empty())
        return;
    m_characterWritten = true;
    m_lastMarks = 0;
    // Squelch by contrast: a character whose marks stand no higher above the quiet between them
    // than noise peaks do is noise the trigger let through (after the sending ends, in a fade).
    // While the envelope shows no signal at all it must stand out further.
    const bool known = m_characterMarkMs > 0 && m_envelope != nullptr && m_envelope->noiseLevel() > 0;
    const double own = known ? m_characterOwn / m_characterMarkMs / m_envelope->noiseLevel() : kStandsOutInNoise;
    const double standsOut = known && m_envelope->contrast() < kNoSignalContrast ? kStandsOutInNoise : kStandsOut;
    m_characterOwn = m_characterMarkMs = 0;
    if (own < standsOut) {
        forget();
        m_decidedFrom = m_decidedTo = -1;
        m_characterStart = m_characterEnd = -1;
        m_heldOverGap = false;
        m_character.clear();
        m_characterMargin = 1;
        return;
    }
    if (!decideOnAmplitudes()) {
        remember();
        m_character.clear();
        m_characterMargin = 1;
        return;
    }
    m_lastMarks = m_character.size();
    if (m_decided.empty())
        m_decided.push_back({m_character, m_decidedFrom, m_decidedTo});
    for (const Piece& piece : m_decided) {
        // Noise the amplitudes dropped may have cut a word gap in two gaps that each looked
        // shorter: the quiet from the last character written to this one decides.
        if (piece.from >= 0 && m_writtenEnd >= 0 && !m_wordAfterLast && m_anyWritten &&
            static_cast<double>(piece.from - m_writtenEnd) * m_envelope->tickMs() > wordSplit())
            m_notation += '/';
        if (piece.to >= 0)
            m_writtenEnd = piece.to;
        m_notation += piece.code;
        m_notation += '/';
        m_characters.push_back({piece.code, static_cast<float>(std::min(m_characterMargin, m_quality))});
        m_anyWritten = true;
        m_wordAfterLast = false;
    }
    m_decided.clear();
    m_character.clear();
    m_characterMargin = 1;
    remember();
}

bool TimingClassifier::decideOnAmplitudes()
{
    m_decided.clear();
    m_decidedFrom = m_decidedTo = -1;
    const bool heldOverGap = m_heldOverGap;
    m_heldOverGap = false;
    if (m_envelope == nullptr || m_characterStart < 0 || m_characterEnd <= m_characterStart)
        return true;
    const long long start = m_characterStart;
    const long long end = m_characterEnd;
    m_characterStart = m_characterEnd = -1;
    const double unit = dotMs() / m_envelope->tickMs();
    if (unit <= 0)
        return true;
    const auto pad = static_cast<long long>(std::llround(kSoftPadDots * unit));
    const long long from = std::max(start - pad, m_previousEnd);
    m_previousEnd = end;
    if (!m_envelope->amplitudes(from, end + pad, m_span))
        return true;

    // Each tick votes for a mark by how far it stands above the decision level; a sequence of marks
    // and gaps scores the sum over its marks less the sum over its gaps. The best sequence (found by
    // dynamic programming over the ticks, with every element and gap a little longer or shorter
    // than its nominal length) is the most likely reading of the span; quiet throughout is one of
    // them. Gaps of three units inside the span split it into several characters.
    // The signal level follows the peaks of marks, which noise lifts: the level ticks are weighed
    // against sits a little below the middle.
    const double noiseLevel = m_envelope->detailNoiseLevel();
    const double level = noiseLevel + kDecisionShare * (m_envelope->decisionLevelAt(end) - noiseLevel);
    const size_t n = m_span.size();
    m_sums.assign(n + 1, 0.0);
    for (size_t i = 0; i < n; ++i)
        m_sums[i + 1] = m_sums[i] + (m_span[i] - level);
    auto sum = [&](size_t i, size_t j) { return m_sums[j] - m_sums[i]; };

    struct Step
    {
        size_t length;
        char kind;   // '.', '-' for marks; 'e', 'c' for gaps inside and between characters
    };
    std::vector<Step> markSteps, gapSteps;
    for (double stretch : kSoftStretches) {
        auto ticks = [&](double units) { return static_cast<size_t>(std::max(1L, std::lround(units * unit * stretch))); };
        markSteps.push_back({ticks(1), '.'});
        markSteps.push_back({ticks(3), '-'});
        gapSteps.push_back({ticks(1), 'e'});
        gapSteps.push_back({ticks(3), 'c'});
    }
    constexpr double kNone = -1e300;
    // afterGap[t, node]: best score of a reading whose gap ends at t (a mark may start there) with
    // the character so far at `node` of the codes; afterMark[t, node]: whose mark ends at t. A gap
    // between characters needs a complete code before it and starts the next at the root.
    // The codes multiply the states: a span so long that they would take too much memory (a slow
    // word held over its gaps), or codes too many to number here, are read without them.
    static const CodeTrie kAnyCode;
    const bool useCodes = m_codes.size() <= UINT16_MAX && (n + 1) * m_codes.size() <= kMaxCodeStates;
    const CodeTrie& codes = useCodes ? m_codes : kAnyCode;
    const size_t nodes = codes.size();
    m_afterGap.assign((n + 1) * nodes, kNone);
    m_afterMark.assign((n + 1) * nodes, kNone);
    m_fromGap.assign((n + 1) * nodes, {});
    m_fromMark.assign((n + 1) * nodes, {});
    const size_t slack = std::min(n, static_cast<size_t>(2 * pad));
    for (size_t t = 0; t <= slack; ++t) {
        m_afterGap[t * nodes] = -sum(0, t);
        m_fromGap[t * nodes] = {static_cast<uint32_t>(t), 0, 's'};
    }
    for (size_t t = 1; t <= n; ++t) {
        for (const Step& step : markSteps) {
            if (step.length > t)
                continue;
            const size_t before = (t - step.length) * nodes;
            const double marked = sum(t - step.length, t);
            for (size_t node = 0; node < nodes; ++node) {
                if (m_afterGap[before + node] == kNone)
                    continue;
                const int next = codes.child(node, step.kind == '-');
                if (next < 0)
                    continue;
                const double score = m_afterGap[before + node] + marked;
                const size_t here = t * nodes + static_cast<size_t>(next);
                if (score > m_afterMark[here]) {
                    m_afterMark[here] = score;
                    m_fromMark[here] = {static_cast<uint32_t>(step.length), static_cast<uint16_t>(node), step.kind};
                }
            }
        }
        for (const Step& step : gapSteps) {
            if (step.length > t)
                continue;
            const size_t before = (t - step.length) * nodes;
            const double quiet = -sum(t - step.length, t);
            for (size_t node = 0; node < nodes; ++node) {
                if (m_afterMark[before + node] == kNone)
                    continue;
                if (step.kind == 'c' && !codes.complete(node))
                    continue;
                const size_t next = step.kind == 'c' ? 0 : node;
                const double score = m_afterMark[before + node] + quiet;
                const size_t here = t * nodes + next;
                if (score > m_afterGap[here]) {
                    m_afterGap[here] = score;
                    m_fromGap[here] = {static_cast<uint32_t>(step.length), static_cast<uint16_t>(node), step.kind};
                }
            }
        }
    }
    double best = -sum(0, n);   // nothing at all: noise that got past the trigger
    size_t bestEnd = 0;
    size_t bestNode = 0;
    for (size_t t = n - slack; t <= n; ++t) {
        for (size_t node = 0; node < nodes; ++node) {
            if (m_afterMark[t * nodes + node] == kNone || !codes.complete(node))
                continue;
            const double score = m_afterMark[t * nodes + node] - sum(t, n);
            if (score > best) {
                best = score;
                bestEnd = t;
                bestNode = node;
            }
        }
    }
    if (bestEnd == 0)
        return false;
    // Back along the best reading, collecting its characters and how far their marks stand above
    // the noise.
    m_pieces.assign(1, Piece {});
    m_pieces.back().to = from + static_cast<long long>(bestEnd);
    size_t t = bestEnd;
    size_t node = bestNode;
    bool inMark = true;
    while (true) {
        const Back back = inMark ? m_fromMark[t * nodes + node] : m_fromGap[t * nodes + node];
        Piece& piece = m_pieces.back();
        if (back.kind == 's') {
            piece.from = from + static_cast<long long>(t);
            break;
        }
        if (inMark) {
            piece.marks += sum(t - back.length, t);
            piece.markTicks += static_cast<double>(back.length);
            piece.code += back.kind == '-' ? m_dashChar : m_dotChar;
        } else if (back.kind == 'c') {
            piece.from = from + static_cast<long long>(t);
            m_pieces.push_back(Piece {});
            m_pieces.back().to = from + static_cast<long long>(t - back.length);
        }
        t -= back.length;
        node = back.node;
        inMark = !inMark;
    }
    std::reverse(m_pieces.begin(), m_pieces.end());
    m_decidedFrom = m_pieces.front().from;
    m_decidedTo = m_pieces.back().to;
    // How far the marks stand above what noise alone would give, in spreads of the noise (whose
    // values are alike over about a filter length). Noise that a tone was found in gives mostly
    // weak characters: a squelch stays shut while the recent ones are weak on average, and a weak
    // one alone is dropped.
    const double noise = m_envelope->detailNoiseLevel();
    auto strength = [&](double marks, double markTicks) {
        const double spread = m_envelope->detailNoiseSpread() * std::sqrt(markTicks * m_envelope->detailTicks());
        return spread > 0 ? (marks + (level - noise) * markTicks) / spread : kStrongZ;
    };
    double marks = 0, markTicks = 0;
    for (const Piece& piece : m_pieces) {
        marks += piece.marks;
        markTicks += piece.markTicks;
    }
    const double z = strength(marks, markTicks);
    m_strength += kStrengthWeight * (std::min(z, kStrongZ) - m_strength);
    if (z < kWeakZ || m_strength < kSquelchZ)
        return false;
    // In a clear signal the edges are exact and uneven hand-sent timing must stay as it was sent.
    // (A character held over a gap that may have ended it is parted by the amplitudes, whatever
    // the contrast is now.)
    if (m_envelope->contrast() > kSoftContrast && !heldOverGap) {
        // And so are its edges, which the amplitudes' reading places by the nominal lengths.
        m_decidedFrom = start;
        m_decidedTo = end;
        return true;
    }
    // Of several characters, each must stand out on its own: noise in a word gap that the trigger
    // joined to the next character is no character.
    for (Piece& piece : m_pieces) {
        std::reverse(piece.code.begin(), piece.code.end());
        if (m_pieces.size() == 1 || strength(piece.marks, piece.markTicks) >= kWeakZ)
            m_decided.push_back(piece);
    }
    return !m_decided.empty();
}

void TimingClassifier::remember()
{
    m_before = {m_dotMs, m_dashMs, m_elementGap, m_characterGap, m_wordGap};
}

void TimingClassifier::forget()
{
    m_dotMs = m_before.dot;
    m_dashMs = m_before.dash;
    m_elementGap = m_before.elementGap;
    m_characterGap = m_before.characterGap;
    m_wordGap = m_before.wordGap;
}

void TimingClassifier::endWord()
{
    endCharacter();
    // Characters dropped as noise between two word gaps leave one word gap, not a longer pause.
    if (m_wordWritten || !m_anyWritten || m_wordAfterLast)
        return;
    m_wordWritten = true;
    m_wordAfterLast = true;
    m_notation += '/';
}

void TimingClassifier::finish()
{
    if (!m_ready && estimateUnit() > 0)
        start(estimateUnit());
    endCharacter();
}

std::string TimingClassifier::takeNotation()
{
    std::string out;
    out.swap(m_notation);
    return out;
}

std::vector<DecodedCharacter> TimingClassifier::takeCharacters()
{
    std::vector<DecodedCharacter> out;
    out.swap(m_characters);
    return out;
}
