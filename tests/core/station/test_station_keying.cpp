#include <gtest/gtest.h>

#include "core/station/KeyLineTimeline.h"
#include "core/station/SendQueue.h"

namespace
{
constexpr auto K = StationLine::Key;
constexpr auto P = StationLine::Ptt;

struct Tone
{
    int64_t start;
    int64_t end;
};

struct TimelineCase
{
    const char* name;
    LineTiming timing;
    std::vector<Tone> tones;
    std::vector<LineChange> expected;
};

std::vector<LineChange> Changes(KeyLineTimeline& t, int64_t until)
{
    std::vector<LineChange> out;
    t.Advance(until, out);
    return out;
}

TEST(KeyLineTimeline, KeyAndPttFollowTheTones)
{
    const TimelineCase cases[] = {
        {"key only", {false, 0, 0, 0, 1000}, {{100, 130}, {160, 250}},
         {{100, K, true}, {130, K, false}, {160, K, true}, {250, K, false}}},
        {"touching tones are one key-down", {false, 0, 0, 0, 1000}, {{100, 130}, {130, 200}},
         {{100, K, true}, {200, K, false}}},
        {"PTT lead and tail", {true, 20, 30, 0, 1000}, {{100, 130}},
         {{80, P, true}, {100, K, true}, {130, K, false}, {160, P, false}}},
        {"a gap shorter than tail plus lead keeps PTT", {true, 20, 30, 0, 1000}, {{100, 130}, {170, 200}},
         {{80, P, true}, {100, K, true}, {130, K, false}, {170, K, true}, {200, K, false}, {230, P, false}}},
        {"a longer gap drops PTT and raises it again", {true, 20, 30, 0, 1000}, {{100, 130}, {300, 330}},
         {{80, P, true}, {100, K, true}, {130, K, false}, {160, P, false}, {280, P, true}, {300, K, true},
          {330, K, false}, {360, P, false}}},
        {"the hang bridges a word gap", {true, 20, 30, 200, 1000}, {{100, 130}, {300, 330}},
         {{80, P, true}, {100, K, true}, {130, K, false}, {300, K, true}, {330, K, false}, {360, P, false}}},
        {"longest key-down cuts a long tone", {true, 0, 10, 0, 500}, {{100, 5000}},
         {{100, P, true}, {100, K, true}, {600, K, false}, {610, P, false}}},
        {"a tone that never ends is cut too", {false, 0, 0, 0, 500}, {{100, KeyLineTimeline::kOpenEnd}},
         {{100, K, true}, {600, K, false}}},
        {"a later tone replaces what was scheduled from its start", {false, 0, 0, 0, 1000},
         {{100, 200}, {300, 400}, {150, 160}},
         {{100, K, true}, {160, K, false}}},
    };
    for (const TimelineCase& c : cases) {
        KeyLineTimeline t(c.timing);
        for (const Tone& tone : c.tones)
            t.Tone(tone.start, tone.end);
        EXPECT_EQ(Changes(t, 100000), c.expected) << c.name;
        EXPECT_FALSE(t.KeyOn()) << c.name;
        EXPECT_FALSE(t.PttOn()) << c.name;
        EXPECT_EQ(t.NextChange(), -1) << c.name;
    }
}

TEST(KeyLineTimeline, ChangesComeOnlyWhenDueAndLiveTonesExtendTheKeyDown)
{
    KeyLineTimeline t({true, 20, 30, 0, 1000});
    t.Tone(100, 130);
    EXPECT_EQ(t.NextChange(), 80);
    EXPECT_TRUE(Changes(t, 79).empty());
    EXPECT_EQ(Changes(t, 115), (std::vector<LineChange> {{80, P, true}, {100, K, true}}));
    // A tone handed over while the key is down, from inside the sounding one, continues it.
    t.Tone(120, 180);
    EXPECT_EQ(Changes(t, 1000), (std::vector<LineChange> {{180, K, false}, {210, P, false}}));
}

TEST(KeyLineTimeline, AHandKeysReleaseEndsTheKeyDownAtItsOwnSample)
{
    // Released before its press was reached: the key-down still keeps its length.
    KeyLineTimeline early({false, 0, 0, 0, 1000});
    early.Tone(100, KeyLineTimeline::kOpenEnd);
    early.EndAt(160);
    EXPECT_EQ(Changes(early, 1000), (std::vector<LineChange> {{100, K, true}, {160, K, false}}));
    // Released while down, pressed again after the release; a later release leaves earlier ones as they were.
    KeyLineTimeline down({false, 0, 0, 0, 1000});
    down.Tone(100, KeyLineTimeline::kOpenEnd);
    EXPECT_EQ(Changes(down, 120), (std::vector<LineChange> {{100, K, true}}));
    down.EndAt(200);
    down.Tone(300, KeyLineTimeline::kOpenEnd);
    down.EndAt(350);
    EXPECT_EQ(Changes(down, 1000),
              (std::vector<LineChange> {{200, K, false}, {300, K, true}, {350, K, false}}));
}

TEST(KeyLineTimeline, TuneMayOutlastTheLongestKeyDownOnlyWhereItAsked)
{
    KeyLineTimeline t({false, 0, 0, 0, 500});
    t.PermitLongKeyDown(100, 3100);
    t.Tone(100, 3100);
    t.Tone(4000, 9000);
    EXPECT_EQ(Changes(t, 100000),
              (std::vector<LineChange> {{100, K, true}, {3100, K, false}, {4000, K, true}, {4500, K, false}}));
    EXPECT_EQ(t.Cuts(), 1);
}

TEST(KeyLineTimeline, AnAnnouncedKeyDownKeepsPttThroughTheHang)
{
    // A sender's next word is queued but not yet handed over when the tail runs out.
    KeyLineTimeline t({true, 20, 30, 200, 1000});
    t.Tone(100, 130);
    t.ExpectKeyDown(300);
    EXPECT_EQ(Changes(t, 299), (std::vector<LineChange> {{80, P, true}, {100, K, true}, {130, K, false}}));
    t.Tone(300, 330);
    t.ExpectKeyDown(-1);
    EXPECT_EQ(Changes(t, 1000), (std::vector<LineChange> {{300, K, true}, {330, K, false}, {360, P, false}}));
    // Announced too far ahead for the hang, it does not hold PTT.
    t.Tone(1000, 1030);
    t.ExpectKeyDown(1500);
    EXPECT_EQ(Changes(t, 1499),
              (std::vector<LineChange> {{980, P, true}, {1000, K, true}, {1030, K, false}, {1060, P, false}}));
}

TEST(KeyLineTimeline, PttRequestHoldsUntilWithdrawnAndTheTailEnds)
{
    KeyLineTimeline t({true, 20, 30, 0, 1000});
    t.HoldPtt(true, 50);
    t.Tone(100, 130);
    EXPECT_EQ(Changes(t, 400), (std::vector<LineChange> {{50, P, true}, {100, K, true}, {130, K, false}}));
    t.HoldPtt(false, 500);
    EXPECT_EQ(Changes(t, 1000), (std::vector<LineChange> {{500, P, false}}));
}

// Every way out of keying leaves both lines up, at once, and nothing scheduled comes back.
TEST(KeyLineTimeline, EveryExitReleasesBothLines)
{
    enum class Exit
    {
        Release,        // program exit, crash, lost port, the station turned off
        Stop,           // the sound stopped (abort)
        DropScheduled,  // only what was still to come is dropped: the tone heard ends by itself
    };
    struct ExitCase
    {
        const char* name;
        Exit exit;
        std::vector<LineChange> after;  // changes from the exit on
    };
    const ExitCase cases[] = {
        {"release", Exit::Release, {{150, K, false}, {150, P, false}}},
        {"stop", Exit::Stop, {{150, K, false}, {180, P, false}}},
        {"drop scheduled", Exit::DropScheduled, {{200, K, false}, {230, P, false}}},
    };
    for (const ExitCase& c : cases) {
        KeyLineTimeline t({true, 20, 30, 0, 1000});
        t.Tone(100, 200);
        t.Tone(300, 400);
        t.HoldPtt(c.exit == Exit::Release, 60);
        std::vector<LineChange> before;
        t.Advance(150, before);
        ASSERT_TRUE(t.KeyOn()) << c.name;
        std::vector<LineChange> out;
        switch (c.exit) {
        case Exit::Release:
            t.Release(150, out);
            break;
        case Exit::Stop:
            t.Stop(150);
            break;
        case Exit::DropScheduled:
            t.DropScheduled(150);
            break;
        }
        t.Advance(100000, out);
        EXPECT_EQ(out, c.after) << c.name;
        EXPECT_FALSE(t.KeyOn()) << c.name;
        EXPECT_FALSE(t.PttOn()) << c.name;
    }
}

TEST(SendQueue, MessagesQueueBehindEachOtherAndRepliesFallDueAtTheLastElementsEnd)
{
    // 1 kHz clock: samples are ms. 40 WPM: dot 30.
    SendQueue q(1000, 100);
    CwParameters p;
    p.wpm = 40;
    q.Queue({"E", p, "first"}, 0);
    q.Queue({"T", p, std::nullopt}, 50);
    q.Queue({"E", p, "third"}, 60);
    std::vector<QueuedElement> out;
    q.Take(100000, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].start, 100);
    EXPECT_EQ(out[0].length, 30);
    EXPECT_EQ(out[1].start, 100 + 4 * 30);    // after a character gap
    EXPECT_EQ(out[1].length, 90);
    EXPECT_EQ(out[2].start, 100 + 10 * 30);
    std::vector<DueReply> replies;
    q.TakeReplies(129, replies);
    EXPECT_TRUE(replies.empty());
    q.TakeReplies(130, replies);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].text, "first");
    q.TakeReplies(100000, replies);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[1].at, 100 + 11 * 30);
    EXPECT_TRUE(q.Idle(100000));

    // An idle station starts anew from now.
    q.Queue({"E", p, std::nullopt}, 5000);
    out.clear();
    q.Take(100000, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].start, 5100);
}

TEST(SendQueue, AbortEmptiesTheQueueOrFinishesTheWordInWordMode)
{
    CwParameters p;
    p.wpm = 40;
    // The second E may already have been handed out, or not: in word mode it comes (again) either way.
    for (const auto& [wordMode, handedOut] : {std::pair {false, 101}, {true, 101}, {true, 400}, {false, 400}}) {
        SCOPED_TRACE(handedOut);
        SendQueue q(1000, 100);
        q.Queue({"EE EE", p, "never"}, 0);
        std::vector<QueuedElement> out;
        q.Take(handedOut, out);   // the first E sounds
        q.Abort(110, wordMode);
        out.clear();
        q.Take(100000, out);
        std::vector<DueReply> replies;
        q.TakeReplies(100000, replies);
        EXPECT_TRUE(replies.empty()) << wordMode;
        // In word mode the second E of the word still comes, the next word not.
        ASSERT_EQ(out.size(), wordMode ? 1u : 0u) << wordMode;
        if (wordMode) {
            EXPECT_EQ(out[0].start, 100 + 4 * 30);
        }

        // What is sent after the abort starts on its own, soon.
        q.Queue({"T", p, std::nullopt}, 200);
        out.clear();
        q.Take(100000, out);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_LT(out[0].start, 600) << wordMode;
        EXPECT_GE(out[0].start, 200) << wordMode;
    }
}

TEST(SendQueue, AFloodOfMessagesIsCutOffAtTheLimit)
{
    SendQueue q(1000, 100);
    CwParameters p;
    const std::string text(4096, 'E');   // a datagram's most: 4096 dots
    int queued = 0;
    while (queued < 100) {
        q.Queue({text, p, std::nullopt}, 0);
        ++queued;
    }
    std::vector<QueuedElement> out;
    q.Take(INT64_MAX, out);
    EXPECT_GE(out.size(), SendQueue::kMostElements);
    EXPECT_LT(out.size(), SendQueue::kMostElements + text.size());
    // Once it has been keyed, messages are taken again.
    q.Queue({"E", p, std::nullopt}, out.back().start + 1);
    out.clear();
    q.Take(INT64_MAX, out);
    EXPECT_EQ(out.size(), 1u);
}

TEST(SendQueue, FortyParisAtFortyWpmTakeSixtySeconds)
{
    const int rate = 96000;
    SendQueue q(rate, 0);
    CwParameters p;
    p.wpm = 40;
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "PARIS ";
    q.Queue({text, p, "done"}, 0);
    std::vector<QueuedElement> out;
    q.Take(INT64_MAX, out);
    ASSERT_EQ(out.size(), 40u * 14u);
    // The 41st word would start at exactly 60 s; the last element ends 7 units before it.
    const int64_t unit = 30 * rate / 1000;
    EXPECT_EQ(out.back().start + out.back().length, 60 * rate - 7 * unit);
    for (size_t i = 14; i < out.size(); i += 14)
        EXPECT_EQ(out[i].start - (out[i - 1].start + out[i - 1].length), 7 * unit) << i;
    std::vector<DueReply> replies;
    q.TakeReplies(INT64_MAX, replies);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].at, out.back().start + out.back().length);
}
} // namespace
