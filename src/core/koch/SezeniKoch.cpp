/*
 * Builds and queries the plan of one Koch session. NaplanujSezeni keeps drawing groups and
 * appending their Morse code to one string, recording where each group starts in it. After each
 * group it rebuilds the whole playback schedule, until that schedule reaches the set time. The
 * other methods map groups back to tones by comparing each tone's position with ZacatkySkupin, so
 * Skupiny, Morse, ZacatkySkupin and Rozvrh must stay in step. Odeslane walks the tones once in
 * order and GroupTones takes the first tone at or past a start, so both rely on tones being sorted
 * by position.
 */
#include "core/koch/SezeniKoch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/text/Cp1250.h"

std::vector<std::string> PlanSezeni::Odeslane(int64_t vzorek) const
{
    std::vector<std::string> znaky;
    size_t ton = 0;
    for (size_t g = 0; g < Skupiny.size(); ++g) {
        // The group's tones run up to the next group's first element.
        const long long dalsi = g + 1 < ZacatkySkupin.size() ? ZacatkySkupin[g + 1] : std::numeric_limits<long long>::max();
        const ScheduledTone* posledni = nullptr;
        while (ton < Rozvrh.tones.size() && Rozvrh.tones[ton].position < dalsi) {
            posledni = &Rozvrh.tones[ton];
            ++ton;
        }
        // A group with no tones, or one whose last tone ends after `vzorek`, ends the count, and
        // no later group is counted. A tone ending exactly at `vzorek` counts as heard.
        if (posledni == nullptr || posledni->start + posledni->length > vzorek) {
            break;
        }
        znaky.insert(znaky.end(), Skupiny[g].begin(), Skupiny[g].end());
    }
    return znaky;
}

std::string PlanSezeni::Text() const
{
    std::string text;
    for (const std::vector<std::string>& skupina : Skupiny) {
        if (!text.empty()) {
            text += ' ';
        }
        for (const std::string& znak : skupina) {
            text += znak;
        }
    }
    return text;
}

std::pair<size_t, size_t> PlanSezeni::GroupTones(size_t group) const
{
    // A group's tones run from its first element up to the next group's first element.
    const auto from = [this](size_t g) {
        if (g >= ZacatkySkupin.size()) {
            return Rozvrh.tones.size();
        }
        const auto at = std::find_if(Rozvrh.tones.begin(), Rozvrh.tones.end(),
                                     [&](const ScheduledTone& t) { return t.position >= ZacatkySkupin[g]; });
        return static_cast<size_t>(at - Rozvrh.tones.begin());
    };
    // A group index past the last gives tones.size() for both ends, an empty range; the max keeps
    // the range from ending before it starts.
    return {from(group), std::max(from(group), from(group + 1))};
}

PlaybackSchedule PlanSezeni::GroupSchedule(size_t group) const
{
    PlaybackSchedule s;
    s.rate = Rozvrh.rate;
    const auto [first, last] = GroupTones(group);
    // An empty group gives a schedule with only the rate set and no tones.
    if (first >= last) {
        return s;
    }
    const int64_t start = Rozvrh.tones[first].start;
    for (size_t i = first; i < last; ++i) {
        ScheduledTone t = Rozvrh.tones[i];
        // Tones are shifted so the group's first tone starts at sample 0.
        t.start -= start;
        s.tones.push_back(t);
    }
    s.totalLength = s.tones.back().start + s.tones.back().length;
    return s;
}

int64_t PlanSezeni::GroupStart(size_t group) const
{
    const auto [first, last] = GroupTones(group);
    // A group with no tones, or an index past the last group, answers with the session's total
    // length.
    return first < last ? Rozvrh.tones[first].start : Rozvrh.totalLength;
}

int64_t PlanSezeni::GroupEnd(size_t group) const
{
    const auto [first, last] = GroupTones(group);
    return first < last ? Rozvrh.tones[last - 1].start + Rozvrh.tones[last - 1].length : Rozvrh.totalLength;
}

int DelkaTeckyProWpm(int wpm)
{
    // A speed below 1 wpm is treated as 1, and the dot length is rounded to whole milliseconds.
    return static_cast<int>(std::lround(DotMsFromWpm(std::max(1, wpm))));
}

std::string KodZnaku(const Tabulka& abeceda, const std::string& znak)
{
    for (const TRadekTabulky& radek : abeceda.Radky) {
        // The first row whose column 0 matches wins.
        if (AsciiEqualsIgnoreCase(radek[0], znak)) {
            return radek[1];
        }
    }
    return {};
}

PlanSezeni NaplanujSezeni(const ParametrySezeni& p, const Tabulka& abeceda, TNastaveniProgramu nastaveni, int rate,
                          const NahodneCislo& nahoda)
{
    // The settings are a copy, so the caller's dot length is left unchanged.
    nastaveni.DelkaTecky = DelkaTeckyProWpm(p.Wpm);
    // Farnsworth spacing is used only when the effective speed is positive and below the character
    // speed; otherwise 0.0 turns it off.
    const double farnsworth = p.EfektivniWpm > 0 && p.EfektivniWpm < p.Wpm ? p.EfektivniWpm : 0.0;
    // Milliseconds become samples in 64-bit arithmetic; 60000 ms at 44100 Hz gives 2646000
    // samples.
    const int64_t konec = static_cast<int64_t>(p.TrvaniMs) * rate / 1000;

    // Characters the table cannot sound are never drawn.
    std::vector<std::string> znaky;
    std::vector<double> vahy;
    for (size_t i = 0; i < p.Znaky.size(); ++i) {
        if (!KodZnaku(abeceda, p.Znaky[i]).empty()) {
            znaky.push_back(p.Znaky[i]);
            // A character without its own weight gets 1.0, and the weights stay aligned with the
            // filtered character list.
            vahy.push_back(i < p.Vahy.size() ? p.Vahy[i] : 1.0);
        }
    }

    PlanSezeni plan;
    // With no character the table can sound, the plan stays empty: no groups, and a default
    // schedule.
    if (znaky.empty()) {
        return plan;
    }
    // The do-while draws at least one group even when the set time is 0.
    do {
        std::vector<std::string> skupina = SestavSkupinu(znaky, vahy, p.DelkaSkupiny, nahoda);
        if (!plan.Morse.empty()) {
            plan.Morse += "//";
        }
        // The start is 1-based and taken after the "//" separator. After ".-/-..." (7 characters)
        // plus "//", the size is 9, so the next group starts at 10.
        plan.ZacatkySkupin.push_back(static_cast<long long>(plan.Morse.size()) + 1);
        for (size_t i = 0; i < skupina.size(); ++i) {
            if (i > 0) {
                plan.Morse += '/';
            }
            plan.Morse += KodZnaku(abeceda, skupina[i]);
        }
        plan.Skupiny.push_back(std::move(skupina));
        // The schedule is rebuilt from the whole string after every group, so the gaps between
        // groups come from BuildSchedule and its work grows with the session.
        plan.Rozvrh = BuildSchedule(plan.Morse, nastaveni, rate, farnsworth);
    } while (plan.Rozvrh.totalLength < konec);
    return plan;
}
