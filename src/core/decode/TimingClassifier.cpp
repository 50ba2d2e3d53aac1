#include "core/decode/TimingClassifier.h"

#include "core/decode/EnvelopeThreshold.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
constexpr size_t kHeldMarks = 8;       // marks heard before the unit is first estimated
constexpr double kWeight = 0.2;        // how far one element moves its class's length
constexpr double kTwoClasses = 1.8;    // cluster centres this far apart are dots and dashes
constexpr size_t kResyncMarks = 16;
constexpr double kResyncQuality = 0.5;
constexpr double kSoftContrast = 6;   // below this signal over noise a character is decided on its amplitudes
constexpr int kSoftMaxElements = 7;
constexpr double kWeakZ = 3;                  // a character's marks this many noise spreads above the noise
constexpr double kSquelchZ = 8;                // the recent characters' average below which nothing is written
constexpr double kStrongZ = 15;
constexpr double kStrengthWeight = 0.1;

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
    m_characterGap = 3 * unit;
    m_wordGap = 7 * unit;
    std::vector<KeyRun> held;
    held.swap(m_held);
    for (const KeyRun& run : held)
        classify(run);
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

void TimingClassifier::gap(double ms)
{
    const double firstSplit = std::sqrt(m_elementGap * m_characterGap);
    const double secondSplit = std::sqrt(m_characterGap * m_wordGap);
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
    endCharacter();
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

void TimingClassifier::idle(double ms)
{
    if (!m_ready)
        return;
    if (ms > std::sqrt(m_elementGap * m_characterGap))
        endCharacter();
    if (ms > std::sqrt(m_characterGap * m_wordGap))
        endWord();
}

void TimingClassifier::endCharacter()
{
    if (m_characterWritten || m_character.empty())
        return;
    m_characterWritten = true;
    if (!decideOnAmplitudes()) {
        m_character.clear();
        m_characterMargin = 1;
        return;
    }
    m_notation += m_character;
    m_notation += '/';
    m_characters.push_back({m_character, static_cast<float>(std::min(m_characterMargin, m_quality))});
    m_character.clear();
    m_characterMargin = 1;
    m_anyWritten = true;
}

bool TimingClassifier::decideOnAmplitudes()
{
    if (m_envelope == nullptr || m_characterStart < 0 || m_characterEnd <= m_characterStart)
        return true;
    const long long start = m_characterStart;
    const long long end = m_characterEnd;
    m_characterStart = m_characterEnd = -1;
    // In a clear signal the edges are exact and uneven hand-sent timing must stay as it was sent.
    if (m_envelope->contrast() > kSoftContrast)
        return true;
    const double unit = dotMs() / m_envelope->tickMs();
    if (unit <= 0)
        return true;
    const auto pad = static_cast<long long>(std::llround(0.75 * unit));
    const long long from = std::max(start - pad, m_previousEnd);
    m_previousEnd = end;
    if (!m_envelope->amplitudes(from, end + pad, m_span))
        return true;
    // Each tick votes for a mark by how far it stands above the decision level: a pattern's score is
    // the sum over its marks less the sum over the rest, which is how well it explains the span.
    const double level = m_envelope->decisionLevel();
    m_sums.assign(m_span.size() + 1, 0.0);
    for (size_t i = 0; i < m_span.size(); ++i)
        m_sums[i + 1] = m_sums[i] + (m_span[i] - level);
    const auto n = static_cast<double>(m_span.size());
    const double total = m_sums.back();
    auto sum = [&](double a, double b) {
        const auto i = static_cast<size_t>(std::clamp(std::lround(a), 0L, static_cast<long>(n)));
        const auto j = static_cast<size_t>(std::clamp(std::lround(b), 0L, static_cast<long>(n)));
        return j > i ? m_sums[j] - m_sums[i] : 0.0;
    };
    const double centre = 0.5 * static_cast<double>(start + end) - static_cast<double>(from);
    const double measured = static_cast<double>(end - start);
    double best = -total;   // nothing at all: noise that got past the trigger
    double bestMarks = 0;
    double bestTicks = 0;
    std::string bestCode;
    std::string code;
    for (int length = 1; length <= kSoftMaxElements; ++length) {
        for (unsigned pattern = 0; pattern < (1u << length); ++pattern) {
            int units = length - 1;
            for (int k = 0; k < length; ++k)
                units += (pattern >> k) & 1u ? 3 : 1;
            for (double stretch : {0.85, 1.0, 1.15}) {
                const double span = units * unit * stretch;
                if (std::abs(span - measured) > 1.5 * unit)
                    continue;
                for (double shift : {-unit / 3, 0.0, unit / 3}) {
                    double at = centre + shift - span / 2;
                    double marks = 0;
                    for (int k = 0; k < length; ++k) {
                        const double element = ((pattern >> k) & 1u ? 3 : 1) * unit * stretch;
                        marks += sum(at, at + element);
                        at += element + unit * stretch;
                    }
                    const double score = 2 * marks - total;
                    if (score > best) {
                        best = score;
                        bestMarks = marks;
                        bestTicks = (units - length + 1) * unit * stretch;
                        code.clear();
                        for (int k = 0; k < length; ++k)
                            code += (pattern >> k) & 1u ? m_dashChar : m_dotChar;
                        bestCode = code;
                    }
                }
            }
        }
    }
    if (bestCode.empty())
        return false;
    // How far the marks stand above what noise alone would give: the noise amplitude spreads by
    // about half its mean, and its values are alike over about a unit.
    const double noise = m_envelope->noiseLevel();
    const double excess = bestMarks + (level - noise) * bestTicks;
    const double spread = 0.52 * noise * std::sqrt(bestTicks * unit);
    const double z = spread > 0 ? excess / spread : 1e9;
    // Noise that a tone was found in gives mostly weak characters: a squelch stays shut while the
    // recent ones are weak on average, and a weak one alone is dropped.
    m_strength += kStrengthWeight * (std::min(z, kStrongZ) - m_strength);
    if (z < kWeakZ || m_strength < kSquelchZ)
        return false;
    m_character = bestCode;
    return true;
}

void TimingClassifier::endWord()
{
    endCharacter();
    if (m_wordWritten || !m_anyWritten)
        return;
    m_wordWritten = true;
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
