#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core/station/CwDaemonProtocol.h"

// The messages a station keys, one behind the other, as elements on the stream's sample clock.
// A message sent while another is keyed starts where that one's last gap ends; one sent to an idle
// station starts `startDelay` samples from now (room for the PTT lead and the sound's look-ahead).
// The elements are taken a little ahead of time by whoever sounds them; a message's reply falls due
// when its last element has ended. Abort empties the queue at once (in word mode the word being
// keyed is finished first); nothing aborted is answered.
struct QueuedElement
{
    int64_t start;    // sample
    int64_t length;   // samples
    int lengthMs;     // the same, as the tone generator takes it
    int toneHz;
    int volumePercent;
    bool tune;        // a tuning carrier: may outlast the longest key-down
};

struct DueReply
{
    int64_t at;       // the sample at which the last element ended
    std::string text;
};

class SendQueue
{
public:
    // The most elements queued at once (about an hour of keying at 40 WPM); more are refused.
    static constexpr size_t kMostElements = 200000;

    SendQueue(int rate, int64_t startDelay);

    void Queue(const CwMessage& message, int64_t now);
    // A carrier of ms, queued like a message.
    void Tune(int ms, const CwParameters& parameters, int64_t now);
    // Empties the queue; returns the sample after which nothing queued sounds any more. In word mode
    // the rest of the word being keyed is queued again (whoever sounds them drops what it was handed).
    int64_t Abort(int64_t now, bool wordMode);

    // Moves the elements that start before `until` into out.
    void Take(int64_t until, std::vector<QueuedElement>& out);
    // Moves the replies due by now into out.
    void TakeReplies(int64_t now, std::vector<DueReply>& out);

    // The start of the next element not yet taken, or -1.
    int64_t NextStart() const { return m_elements.empty() ? -1 : m_elements.front().element.start; }
    bool Idle(int64_t now) const { return m_elements.empty() && m_replies.empty() && m_end <= now; }
    // Where the last queued element ends (0 before any).
    int64_t End() const { return m_end; }

private:
    struct Pending
    {
        QueuedElement element;
        long long message;
        int word;
    };
    // The start of the next message, as an offset from the run's origin.
    int64_t Sample(double offsetMs) const;
    void Begin(int64_t now);

    int m_rate;
    int64_t m_startDelay;
    std::deque<Pending> m_elements;
    std::deque<DueReply> m_replies;
    int64_t m_origin = 0;       // sample of the run's first element
    double m_offsetMs = 0;      // where the next message starts, from the origin
    int64_t m_end = 0;          // end of the last element queued
    int64_t m_next = 0;         // sample where the next message starts
    long long m_messages = 0;
    // Elements handed out lately, for finishing their word on abort.
    std::deque<Pending> m_taken;
};
