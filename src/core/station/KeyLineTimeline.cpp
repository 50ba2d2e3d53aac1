/*
 * Keeps the tones not yet started in a map ordered by start, together with the state of the key
 * and PTT lines, and produces one line change at a time. NextDue finds the earliest change without
 * altering anything, Apply commits it, and Advance repeats the two up to a sample. NextChange
 * gives the caller the sample to wake at. Tone, Stop, EndAt and DropScheduled edit the schedule
 * between those calls, and Release forces both lines off.
 */
#include "core/station/KeyLineTimeline.h"

#include <algorithm>

KeyLineTimeline::KeyLineTimeline(const LineTiming& timing)
    : m_timing(timing)
{
}

void KeyLineTimeline::Tone(int64_t start, int64_t end)
{
    // An empty or reversed tone is ignored.
    if (end <= start)
        return;
    // What was scheduled at or after the new tone's start is replaced.
    m_tones.erase(m_tones.lower_bound(start), m_tones.end());
    // Example: with the key down to 1000, a tone 1000..1500 keeps the key down to 1500 instead of
    // being queued.
    if (m_key && start <= m_keyEnd) {
        // It follows on from (or cuts into) the tone that sounds: the key stays down.
        m_keyEnd = end;
        return;
    }
    // Everything at or after start was erased above, so only the last remaining tone can touch
    // this one. Merging into it keeps the map's entries apart.
    auto before = m_tones.empty() ? m_tones.end() : std::prev(m_tones.end());
    if (before != m_tones.end() && before->second >= start) {
        before->second = end;
        return;
    }
    m_tones.emplace(start, end);
}

void KeyLineTimeline::Stop(int64_t now)
{
    m_tones.clear();
    if (m_key)
        m_keyEnd = std::min(m_keyEnd, std::max(now, m_keySince));
}

void KeyLineTimeline::EndAt(int64_t sample)
{
    for (auto& [start, end] : m_tones) {
        // Only a tone that straddles the sample is shortened. One starting exactly there, and any
        // later one, stays as it is.
        if (start < sample && end > sample)
            end = sample;
    }
    if (m_key && m_keyEnd > sample)
        m_keyEnd = std::max(sample, m_keySince);
}

void KeyLineTimeline::DropScheduled(int64_t now)
{
    // upper_bound keeps a tone that starts exactly at now.
    m_tones.erase(m_tones.upper_bound(now), m_tones.end());
}

void KeyLineTimeline::PermitLongKeyDown(int64_t start, int64_t end)
{
    m_permitStart = start;
    m_permitEnd = end;
}

void KeyLineTimeline::HoldPtt(bool on, int64_t now)
{
    // A repeated request keeps the time of the first one.
    if (on == m_pttHeld)
        return;
    m_pttHeld = on;
    m_pttRequestAt = now;
}

bool KeyLineTimeline::NextDue(Due& due) const
{
    if (m_key) {
        // A longest of 0 or less still gives a limit of 1 sample. Example: key down since 100,
        // longest 50, permit 80..5000; the key goes up at 5000 instead of 150. A key-down that
        // began outside the span gets no extension.
        int64_t limit = m_keySince + std::max<int64_t>(1, m_timing.longest);
        if (m_keySince >= m_permitStart && m_keySince < m_permitEnd)
            limit = std::max(limit, m_permitEnd);
        // cut is set when the tone outlasts the limit. Apply already removed that tone from the
        // map, so its remainder stays up.
        due = {{std::min(m_keyEnd, limit), StationLine::Key, false}, m_keyEnd > limit};
        return true;
    }
    const bool next = !m_tones.empty();
    const int64_t start = next ? m_tones.begin()->first : 0;
    if (!m_timing.ptt) {
        if (!next)
            return false;
        due = {{start, StationLine::Key, true}};
        return true;
    }
    if (!m_ptt) {
        if (m_pttHeld) {
            // A held request turns PTT on at the sample it came, even with no tone scheduled.
            due = {{m_pttRequestAt, StationLine::Ptt, true}};
            return true;
        }
        if (!next)
            return false;
        // Example: a tone at 1000 with lead 200 puts PTT on at 800. The key follows at 1000 on a
        // later round.
        due = {{start - m_timing.lead, StationLine::Ptt, true}};
        return true;
    }
    if (!m_pttHeld) {
        // A pause short enough keeps PTT on through it.
        const int64_t bridge = std::max(m_timing.hang, m_timing.tail + m_timing.lead);
        // PTT goes off no earlier than tail after the last key-up, the withdrawal of the request,
        // or its own switch-on.
        const int64_t off = std::max({m_lastUp + m_timing.tail, m_pttRequestAt, m_pttSince});
        // PTT that went on for a key-down still to come waits for it.
        const bool keyedSince = m_lastUp >= m_pttSince;
        // The next key-down: the first tone, or one a sender announced.
        const bool coming = next || m_expected > m_lastUp;
        const int64_t comingAt = next ? start : m_expected;
        // PTT goes off when no key-down is coming. It also goes off when keying has happened since
        // it went on, the next key-down lies beyond the bridge, and off falls before it. Otherwise
        // the next key-down is due with PTT left on.
        if (!coming || (keyedSince && comingAt - m_lastUp > bridge && off < comingAt)) {
            due = {{off, StationLine::Ptt, false}};
            return true;
        }
    }
    if (!next)
        return false;
    due = {{start, StationLine::Key, true}};
    return true;
}

void KeyLineTimeline::Apply(const Due& due)
{
    const LineChange& c = due.change;
    if (c.line == StationLine::Ptt) {
        m_ptt = c.on;
        if (c.on)
            m_pttSince = c.at;
        return;
    }
    m_key = c.on;
    if (c.on) {
        m_keySince = c.at;
        // NextDue only offers a key-down for the first scheduled tone. Its end becomes the key's
        // end, and the tone leaves the map.
        m_keyEnd = m_tones.begin()->second;
        m_tones.erase(m_tones.begin());
    } else {
        m_lastUp = c.at;
        if (due.cut)
            ++m_cuts;
    }
}

void KeyLineTimeline::Advance(int64_t now, std::vector<LineChange>& out)
{
    Due due {};
    // Changes due exactly at now are applied too; the loop stops at the first change later than
    // now.
    while (NextDue(due) && due.change.at <= now) {
        Apply(due);
        out.push_back(due.change);
    }
}

int64_t KeyLineTimeline::NextChange() const
{
    Due due {};
    // Overdue changes, such as a PTT lead reaching before sample 0, are reported as 0.
    return NextDue(due) ? std::max<int64_t>(0, due.change.at) : -1;
}

void KeyLineTimeline::Release(int64_t now, std::vector<LineChange>& out)
{
    m_tones.clear();
    m_pttHeld = false;
    m_expected = -1;
    // An empty span lifts any permit.
    m_permitEnd = m_permitStart;
    if (m_key) {
        m_key = false;
        m_lastUp = now;
        out.push_back({now, StationLine::Key, false});
    }
    if (m_ptt) {
        m_ptt = false;
        out.push_back({now, StationLine::Ptt, false});
    }
}
