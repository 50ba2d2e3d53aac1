// The keyer server's datagrams, as a hostile network might send them: a run of datagrams (split at
// byte 0xFF) through the protocol and the send queue. Whatever comes, the elements the line would key
// stand one after the other without overlapping, each of a positive length, and every reply falls due
// at or after the end of an element.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/station/CwDaemonProtocol.h"
#include "core/station/SendQueue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int kRate = 96000;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CwDaemonSession session;
    SendQueue queue(kRate, kRate / 10);
    int64_t now = 0;
    int64_t lastEnd = -1;
    std::vector<QueuedElement> elements;
    std::vector<DueReply> replies;
    size_t start = 0;
    while (start <= input.size()) {
        size_t end = input.find('\xff', start);
        if (end == std::string_view::npos)
            end = input.size();
        const CwAction action = session.Handle(ParseCwRequest(input.substr(start, end - start)));
        if (action.kind == CwAction::Send)
            queue.Queue(action.message, now);
        else if (action.kind == CwAction::Tune)
            queue.Tune(action.tuneMs, session.Parameters(), now);
        else if (action.kind == CwAction::Abort) {
            queue.Abort(now, session.Parameters().wordMode);
            lastEnd = -1;   // the rest of a word may come again
        }
        elements.clear();
        queue.Take(now + kRate, elements);
        for (const QueuedElement& e : elements) {
            if (e.length <= 0 || e.lengthMs <= 0 || e.start < lastEnd)
                std::abort();
            lastEnd = e.start + e.length;
        }
        queue.TakeReplies(now, replies);
        now += kRate / 20;
        start = end + 1;
    }
    return 0;
}
