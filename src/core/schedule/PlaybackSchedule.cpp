/*
 * Turns Morse text into timed tones. NextScheduleStep reads the character at one 1-based position
 * and returns its kind, how many characters it takes, its pitch, its tone length and the time
 * until the next element. ScheduleWalker calls it repeatedly, adding each interval to a
 * millisecond offset and converting only sounding elements to samples. BuildSchedule collects
 * every tone of a string. Settings pass through the dialog limits before any arithmetic.
 */
#include "core/schedule/PlaybackSchedule.h"

#include <algorithm>
#include <cmath>

#include "core/settings/DialogLimits.h"
#include "core/settings/OwnSettings.h"
#include "core/tables/Zapis.h"

namespace
{
// The tone generator's longest tone.
constexpr int kLongestToneMs = 32767;
// A skipped character (a line feed, the end of the string) still takes this long.
constexpr double kSkipMs = 5;
} // namespace

double WpmFromDotMs(double dotMs)
{
    // Example: a 60 ms dot gives 1200 / 60 = 20 WPM; an input of 0 or below gives 0.
    return dotMs > 0 ? 1200.0 / dotMs : 0;
}

double DotMsFromWpm(double wpm)
{
    return wpm > 0 ? 1200.0 / wpm : 0;
}

double FarnsworthUnitMs(double characterWpm, double effectiveWpm)
{
    if (characterWpm <= 0 || effectiveWpm <= 0)
        return DotMsFromWpm(characterWpm);
    // Example: 20 WPM characters at 10 WPM effective give 1000 * (1200 - 372) / (19 * 20 * 10) ≈
    // 217.9 ms, against a 60 ms dot. A speed of 0 or below falls back to the dot length.
    return 1000.0 * (60.0 * characterWpm - 37.2 * effectiveWpm) / (19.0 * characterWpm * effectiveWpm);
}

int64_t MsToSamples(double ms, int rate)
{
    // Example: 1 ms at 44100 Hz is 44.1 samples, rounded to 44.
    return std::llround(ms * rate / 1000.0);
}

ScheduleStep NextScheduleStep(std::string_view text, long long position, const TNastaveniProgramu& n,
                              double farnsworthWpm)
{
    const long long length = static_cast<long long>(text.size());
    const auto at = [&text, length](long long p) {
        // Position 0 and any position past the end read as '\0'.
        return p >= 1 && p <= length ? text[static_cast<size_t>(p - 1)] : '\0';
    };
    const char ch = at(position);
    // Values beyond the dialog's ranges (from a hand-edited file) are brought into them.
    const double u = kDotMsLimit(n.DelkaTecky);
    farnsworthWpm = FarnsworthWithinLimits(farnsworthWpm);
    // Gaps between characters, words and sentences count in this unit; the element gap that
    // already passed counts in dot lengths.
    double gapUnit = u;
    const double characterWpm = WpmFromDotMs(u);
    if (farnsworthWpm > 0 && farnsworthWpm < characterWpm)
        gapUnit = FarnsworthUnitMs(characterWpm, farnsworthWpm);
    // Example: a 60 ms dot and a character gap of 3 give 3 * 60 - 60 = 120 ms; with the 217.9 ms
    // Farnsworth unit they give 3 * 217.9 - 60 ≈ 593.7 ms.
    const auto gap = [&](int32_t units) { return std::max(0.0, kDotUnitsLimit(units) * gapUnit - u); };
    const auto tone = [&](ScheduleElementKind kind, int frequency, double units) {
        const double toneMs = std::clamp(units * u, 0.0, static_cast<double>(kLongestToneMs));
        // Tone and interval both count in the character-speed dot. For example, a dash of 3 with
        // an element gap of 1 at 60 ms sounds 180 ms, and the next element starts 240 ms later.
        return ScheduleStep {kind, 1, kPitchLimit(frequency), static_cast<int>(toneMs),
                             std::max(0.0, (units + kDotUnitsLimit(n.MezeraMeziZvuky)) * u)};
    };

    if (ch == '\r')
        return {ScheduleElementKind::SentenceGap, 1, 0, 0, gap(n.MezeraMeziVetami)};
    if (ch == '\t' || ch == ' ')
        return {ScheduleElementKind::CharacterGap, 1, 0, 0, gap(n.MezeraMeziZnaky)};
    // Slashes are checked before dots and dashes. "///" is one sentence gap taking three
    // characters, "//" one word gap taking two, and a lone "/" a character gap.
    if (ch == '/') {
        if (at(position + 1) == '/' && at(position + 2) == '/')
            return {ScheduleElementKind::SentenceGap, 3, 0, 0, gap(n.MezeraMeziVetami)};
        if (at(position + 1) == '/')
            return {ScheduleElementKind::WordGap, 2, 0, 0, gap(n.MezeraMeziSlovy)};
        return {ScheduleElementKind::CharacterGap, 1, 0, 0, gap(n.MezeraMeziZnaky)};
    }
    if (JeTecka(ch, n))
        return tone(ScheduleElementKind::Dot, n.VyskaTonu, 1);
    if (JeCarka(ch, n))
        return tone(ScheduleElementKind::Dash, n.VyskaTonu, kDotUnitsLimit(n.DelkaCarky));
    // Any other character sounds for one dot length at the error pitch.
    if (ch == '\0' || ch == '\n')
        return {ScheduleElementKind::Skip, 1, 0, 0, kSkipMs};
    return tone(ScheduleElementKind::Error, n.VyskaChybovehoTonu, 1);
}

ScheduleWalker::ScheduleWalker(std::string_view text, const TNastaveniProgramu& n, int rate, double farnsworthWpm)
    : m_text(text)
    , m_settings(n)
    , m_rate(rate)
    , m_farnsworthWpm(farnsworthWpm)
{
}

bool ScheduleWalker::Next(ScheduledTone& tone)
{
    const long long length = static_cast<long long>(m_text.size());
    // Silent elements only move the offset; the loop returns at the first sounding element.
    while (!m_done) {
        const ScheduleStep step = NextScheduleStep(m_text, m_position, m_settings, m_farnsworthWpm);
        const double startMs = m_offsetMs;
        const long long position = m_position;
        m_offsetMs += step.intervalMs;
        // Playback ends in the tick whose step reaches past the string.
        if (length < m_position + step.step)
            m_done = true;
        m_position += step.step;
        if (step.frequency != 0) {
            tone = {MsToSamples(startMs, m_rate), MsToSamples(step.toneMs, m_rate), step.frequency, step.toneMs,
                    position};
            // Trailing gaps never extend End, which is the latest tone end seen.
            m_end = std::max(m_end, tone.start + tone.length);
            return true;
        }
    }
    m_position = std::max(m_position, length + 1);
    return false;
}

PlaybackSchedule BuildSchedule(std::string_view text, const TNastaveniProgramu& n, int rate, double farnsworthWpm)
{
    PlaybackSchedule schedule;
    schedule.rate = rate;
    ScheduleWalker walker(text, n, rate, farnsworthWpm);
    ScheduledTone tone {};
    while (walker.Next(tone))
        schedule.tones.push_back(tone);
    // The length ends with the last tone; silence after it is not counted.
    schedule.totalLength = walker.End();
    return schedule;
}

double FarnsworthWpmSetting(const OwnSettings& settings)
{
    // A stored value between 0 and 1 becomes 1, while 0, a negative value or a non-number turns
    // the speed off.
    return FarnsworthWithinLimits(settings.GetDouble(kSpeedSection, kFarnsworthKey, 0, 0, kHighestFarnsworthWpm));
}
