// The iambic keyer's element sequences for the classic paddle cases, in both modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/keyer/IambicKeyer.h"

namespace
{
// Dot 10 samples, dash 30, element gap 10.
constexpr int64_t kDot = 10;
constexpr int64_t kDash = 30;
constexpr int64_t kGap = 10;

// One paddle press or release at sample t; events are applied in the order listed, so their times
// must not decrease.
struct Event
{
    char paddle;   // '.' or '-'
    bool down;
    int64_t t;
};

struct Case
{
    const char* name;
    std::vector<Event> events;
    // Each element is its symbol followed by its start sample, separated by spaces; mode B lists
    // the output expected from the same events.
    std::string modeA;   // elements and their starts, e.g. ".0 -20"
    std::string modeB;
};

// After the last event, Run to sample 100000 lets the keyer finish any element it owes. Every tone
// must be exactly a dot or a dash long.
std::string Keyed(KeyerMode mode, const std::vector<Event>& events)
{
    IambicKeyer keyer(mode, kDot, kDash, kGap);
    std::vector<KeyerTone> tones;
    for (const Event& e : events)
        keyer.SetPaddle(e.paddle == '.' ? Paddle::Dot : Paddle::Dash, e.down, e.t, tones);
    keyer.Run(100000, tones);
    std::string out;
    for (const KeyerTone& tone : tones) {
        EXPECT_EQ(tone.length, tone.element == Paddle::Dot ? kDot : kDash);
        out += (out.empty() ? "" : " ") + std::string(tone.element == Paddle::Dot ? "." : "-") +
               std::to_string(tone.start);
    }
    EXPECT_EQ(keyer.NextDecision(), -1) << "the keyer rests once both paddles are up";
    return out;
}

// In the squeeze dot-first case, the dot runs 0-10 and the gap 10-20, so the dash pressed at 5
// starts at 20 and ends at 50. Releasing both paddles at 45 ends mode A there, while mode B adds
// one opposite element after the gap, at 60.
const std::vector<Case> kCases = {
    {"dot held through two dots", {{'.', true, 0}, {'.', false, 25}}, ".0 .20", ".0 .20"},
    {"dot released in the gap", {{'.', true, 0}, {'.', false, 15}}, ".0", ".0"},
    {"dash held", {{'-', true, 0}, {'-', false, 35}}, "-0", "-0"},
    {"press during the gap waits for its end", {{'.', true, 0}, {'.', false, 5}, {'-', true, 12}, {'-', false, 40}},
     ".0 -20", ".0 -20"},
    {"squeeze dot first, released during the dash",
     {{'.', true, 0}, {'-', true, 5}, {'.', false, 45}, {'-', false, 45}},
     ".0 -20", ".0 -20 .60"},
    {"squeeze dash first, released during the dot",
     {{'-', true, 0}, {'.', true, 5}, {'.', false, 45}, {'-', false, 45}},
     "-0 .40", "-0 .40 -60"},
    {"squeeze released in the gap after the dash",
     {{'.', true, 0}, {'-', true, 5}, {'.', false, 55}, {'-', false, 55}},
     ".0 -20", ".0 -20 .60"},
    {"both pressed together and held",
     {{'.', true, 0}, {'-', true, 0}, {'.', false, 100}, {'-', false, 100}},
     ".0 -20 .60 -80", ".0 -20 .60 -80 .120"},
    {"dash tapped during a held dot is remembered",
     {{'.', true, 0}, {'-', true, 3}, {'-', false, 6}, {'.', false, 15}},
     ".0 -20", ".0 -20"},
    {"dot tapped during a dash, dash still held",
     {{'-', true, 0}, {'.', true, 10}, {'.', false, 12}, {'-', false, 70}},
     "-0 .40 -60", "-0 .40 -60"},
    {"repeated presses of a held paddle change nothing",
     {{'.', true, 0}, {'.', true, 5}, {'.', true, 12}, {'.', true, 22}, {'.', false, 25}},
     ".0 .20", ".0 .20"},
    {"a new press after rest starts at once", {{'.', true, 0}, {'.', false, 5}, {'-', true, 57}, {'-', false, 60}},
     ".0 -57", ".0 -57"},
};
} // namespace

TEST(IambicKeyer, ClassicPaddleCases)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Keyed(KeyerMode::IambicA, c.events), c.modeA);
        EXPECT_EQ(Keyed(KeyerMode::IambicB, c.events), c.modeB);
    }
}

// The paddle is never released, so dashes repeat every 30 + 10 = 40 samples from 7. The last Run,
// at 138, has started the dash at 127, and the next decision falls at the end of its gap: 127 + 40
// = 167.
TEST(IambicKeyer, DecisionsFollowTheClockNotTheEvents)
{
    // Run at arbitrary moments in between gives the same samples as one run at the end.
    IambicKeyer keyer(KeyerMode::IambicB, kDot, kDash, kGap);
    std::vector<KeyerTone> tones;
    keyer.SetPaddle(Paddle::Dash, true, 7, tones);
    for (int64_t t = 8; t < 150; t += 13)
        keyer.Run(t, tones);
    ASSERT_EQ(tones.size(), 4u);   // dashes at 7, 47, 87, 127
    for (size_t i = 0; i < tones.size(); ++i)
        EXPECT_EQ(tones[i].start, 7 + static_cast<int64_t>(i) * (kDash + kGap));
    EXPECT_EQ(keyer.NextDecision(), 167);
}
