#include "core/station/SendQueue.h"

#include <algorithm>

#include "core/schedule/PlaybackSchedule.h"
#include "core/station/MessageKeying.h"

SendQueue::SendQueue(int rate, int64_t startDelay)
    : m_rate(rate)
    , m_startDelay(startDelay)
{
}

int64_t SendQueue::Sample(double offsetMs) const
{
    return m_origin + MsToSamples(offsetMs, m_rate);
}

void SendQueue::Begin(int64_t now)
{
    // An idle station starts a new run: every start is an exact offset from its origin.
    if (m_elements.empty() && m_next <= now) {
        m_origin = now + m_startDelay;
        m_offsetMs = 0;
    }
}

void SendQueue::Queue(const CwMessage& message, int64_t now)
{
    // A flood of datagrams would queue hours of keying: beyond the limit a message is refused.
    if (m_elements.size() >= kMostElements)
        return;
    Begin(now);
    const KeyedMessage keyed = KeyMessage(message.text, message.parameters);
    const long long id = m_messages++;
    for (const KeyedElement& e : keyed.elements) {
        const int64_t start = Sample(m_offsetMs + e.startMs);
        const int64_t length = MsToSamples(e.lengthMs, m_rate);
        m_elements.push_back({{start, length, e.lengthMs, message.parameters.toneHz,
                               message.parameters.volumePercent, false},
                              id, e.word});
        m_end = std::max(m_end, start + length);
    }
    const int64_t last = keyed.elements.empty() ? Sample(m_offsetMs) : m_elements.back().element.start +
                                                                            m_elements.back().element.length;
    m_offsetMs += keyed.lengthMs;
    m_next = Sample(m_offsetMs);
    if (message.reply)
        m_replies.push_back({last, *message.reply});
}

void SendQueue::Tune(int ms, const CwParameters& parameters, int64_t now)
{
    if (ms <= 0)
        return;
    Begin(now);
    const int64_t start = Sample(m_offsetMs);
    const int64_t length = MsToSamples(ms, m_rate);
    m_elements.push_back({{start, length, ms, parameters.toneHz, parameters.volumePercent, true}, m_messages++, 0});
    m_end = std::max(m_end, start + length);
    // A character gap after it, at the speed in force.
    m_offsetMs += ms + 3.0 * DotMsForWpm(parameters.wpm);
    m_next = Sample(m_offsetMs);
}

int64_t SendQueue::Abort(int64_t now, bool wordMode)
{
    m_replies.clear();
    // The word being keyed: that of the last element that has started.
    const Pending* current = nullptr;
    for (const Pending& p : m_taken) {
        if (p.element.start <= now)
            current = &p;
    }
    std::deque<Pending> kept;
    if (wordMode && current != nullptr) {
        // Its elements still to come stay, also those already handed out (they are handed out again).
        for (const std::deque<Pending>* from : {&m_taken, &m_elements}) {
            for (const Pending& p : *from) {
                if (p.element.start > now && p.message == current->message && p.word == current->word)
                    kept.push_back(p);
            }
        }
    }
    int64_t end = now;
    if (current != nullptr)
        end = std::max(end, current->element.start + current->element.length);
    for (const Pending& p : kept)
        end = std::max(end, p.element.start + p.element.length);
    m_elements.swap(kept);
    m_taken.clear();
    m_end = end;
    // What comes next starts a new run after what still sounds.
    m_origin = end + m_startDelay;
    m_offsetMs = 0;
    m_next = m_elements.empty() ? 0 : m_origin;
    return end;
}

void SendQueue::Take(int64_t until, std::vector<QueuedElement>& out)
{
    while (!m_elements.empty() && m_elements.front().element.start < until) {
        const Pending& p = m_elements.front();
        out.push_back(p.element);
        m_taken.push_back(p);
        m_elements.pop_front();
    }
    // Handed-out elements are kept for an abort until they are long over.
    while (!m_taken.empty() && m_taken.front().element.start + m_taken.front().element.length + m_rate < until &&
           m_taken.size() > 1) {
        m_taken.pop_front();
    }
}

void SendQueue::TakeReplies(int64_t now, std::vector<DueReply>& out)
{
    while (!m_replies.empty() && m_replies.front().at <= now) {
        out.push_back(std::move(m_replies.front()));
        m_replies.pop_front();
    }
}
