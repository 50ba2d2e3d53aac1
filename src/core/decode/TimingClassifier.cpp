#include "core/decode/TimingClassifier.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr size_t kHeldMarks = 8;       // marks heard before the unit is first estimated
constexpr double kWeight = 0.2;        // how far one element moves its class's length
constexpr double kTwoClasses = 1.8;    // cluster centres this far apart are dots and dashes
constexpr size_t kResyncMarks = 16;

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
    if (longMark / shortMark < kTwoClasses)
        return;
    if (std::abs(std::log(shortMark / m_dotMs)) > std::log(1.6) ||
        std::abs(std::log(longMark / m_dashMs)) > std::log(1.6)) {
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
    m_notation += m_character;
    m_notation += '/';
    m_characters.push_back({m_character, static_cast<float>(std::min(m_characterMargin, m_quality))});
    m_character.clear();
    m_characterMargin = 1;
    m_anyWritten = true;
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
