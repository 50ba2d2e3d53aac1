#include <gtest/gtest.h>

#include "core/station/CwDaemonProtocol.h"
#include "core/station/MessageKeying.h"

namespace
{
struct RequestCase
{
    const char* datagram;
    CwRequestKind kind;
    int value;
    const char* text;
};

TEST(CwRequest, ParsesEveryRequestAndRefusesBadValues)
{
    const RequestCase cases[] = {
        {"CQ TEST", CwRequestKind::Text, 0, "CQ TEST"},
        {"\x1b" "0", CwRequestKind::Reset, 0, ""},
        {"\x1b" "228", CwRequestKind::Speed, 28, ""},
        {"\x1b" "2 40\r\n", CwRequestKind::Speed, 40, ""},
        {"\x1b" "23", CwRequestKind::Invalid, 0, ""},          // below 4 WPM
        {"\x1b" "261", CwRequestKind::Invalid, 0, ""},         // above 60 WPM
        {"\x1b" "2", CwRequestKind::Invalid, 0, ""},           // no value
        {"\x1b" "2fast", CwRequestKind::Invalid, 0, ""},
        {"\x1b" "3700", CwRequestKind::Tone, 700, ""},
        {"\x1b" "30", CwRequestKind::Tone, 0, ""},
        {"\x1b" "34001", CwRequestKind::Invalid, 0, ""},
        {"\x1b" "4", CwRequestKind::Abort, 0, ""},
        {"\x1b" "5", CwRequestKind::Exit, 0, ""},
        {"\x1b" "6", CwRequestKind::WordMode, 0, ""},
        {"\x1b" "7-50", CwRequestKind::Weight, -50, ""},
        {"\x1b" "751", CwRequestKind::Invalid, 0, ""},
        {"\x1b" "8ttyS0", CwRequestKind::Device, 0, "ttyS0"},
        {"\x1b" "a1", CwRequestKind::Ptt, 1, ""},
        {"\x1b" "a0", CwRequestKind::Ptt, 0, ""},
        {"\x1b" "a2", CwRequestKind::Invalid, 0, ""},
        {"\x1b" "c3", CwRequestKind::Tune, 3, ""},
        {"\x1b" "c99", CwRequestKind::Tune, 10, ""},           // tuning stops at 10 s
        {"\x1b" "d30", CwRequestKind::PttDelay, 30, ""},
        {"\x1b" "d200", CwRequestKind::PttDelay, 50, ""},      // brought down to 50 ms
        {"\x1b" "d-5", CwRequestKind::Invalid, 0, ""},
        {"\x1b" "g55", CwRequestKind::Volume, 55, ""},
        {"\x1b" "hcat", CwRequestKind::Reply, 0, "cat"},
        {"\x1b" "h", CwRequestKind::Reply, 0, ""},
        {"\x1b" "z", CwRequestKind::Invalid, 0, ""},
        {"\x1b", CwRequestKind::Invalid, 0, ""},
        {"", CwRequestKind::Invalid, 0, ""},
    };
    for (const RequestCase& c : cases) {
        const CwRequest r = ParseCwRequest(c.datagram);
        EXPECT_EQ(r.kind, c.kind) << c.datagram + (c.datagram[0] == 27);
        EXPECT_EQ(r.value, c.value) << c.datagram + (c.datagram[0] == 27);
        EXPECT_EQ(r.text, c.text) << c.datagram + (c.datagram[0] == 27);
    }
}

TEST(CwDaemonSession, ParametersTravelWithTheTextAndTheReplyServesOneText)
{
    CwDaemonSession session;
    const auto handle = [&session](const char* datagram) { return session.Handle(ParseCwRequest(datagram)); };
    handle("\x1b" "235");
    handle("\x1b" "7" "20");
    handle("\x1b" "hcat");
    const CwAction first = handle("purring");
    ASSERT_EQ(first.kind, CwAction::Send);
    EXPECT_EQ(first.message.text, "purring");
    EXPECT_EQ(first.message.parameters.wpm, 35);
    EXPECT_EQ(first.message.parameters.weight, 20);
    ASSERT_TRUE(first.message.reply.has_value());
    EXPECT_EQ(*first.message.reply, "cat");
    EXPECT_FALSE(handle("again").message.reply.has_value());

    // A refused value changes nothing; tone 0 silences without losing the pitch.
    handle("\x1b" "299");
    handle("\x1b" "3650");
    EXPECT_EQ(handle("\x1b" "30").kind, CwAction::Parameters);
    EXPECT_EQ(session.Parameters().wpm, 35);
    EXPECT_EQ(session.Parameters().toneHz, 650);
    EXPECT_EQ(session.Parameters().volumePercent, 0);

    // A reply waiting when the queue is aborted is not given to a later text.
    handle("\x1b" "hdog");
    EXPECT_EQ(handle("\x1b" "4").kind, CwAction::Abort);
    EXPECT_FALSE(handle("later").message.reply.has_value());

    EXPECT_EQ(handle("\x1b" "a1").kind, CwAction::PttOn);
    EXPECT_EQ(handle("\x1b" "a0").kind, CwAction::PttOff);
    const CwAction tune = handle("\x1b" "c4");
    EXPECT_EQ(tune.kind, CwAction::Tune);
    EXPECT_EQ(tune.tuneMs, 4000);
    // Exit and device requests from the network change nothing.
    EXPECT_EQ(handle("\x1b" "5").kind, CwAction::None);
    EXPECT_EQ(handle("\x1b" "8/dev/ttyS0").kind, CwAction::None);

    EXPECT_EQ(handle("\x1b" "0").kind, CwAction::Parameters);
    EXPECT_EQ(session.Parameters(), CwParameters {});
    EXPECT_EQ(CwReplyDatagram("cat"), "hcat\r\n");
}

// Elements as (start, length) in dot units at a speed whose dot is a whole number of ms.
std::vector<std::pair<double, double>> Units(const KeyedMessage& m, int dotMs)
{
    std::vector<std::pair<double, double>> units;
    for (const KeyedElement& e : m.elements)
        units.push_back({e.startMs / dotMs, static_cast<double>(e.lengthMs) / dotMs});
    return units;
}

TEST(KeyMessage, StandardGapsAtAnySpeed)
{
    CwParameters p;
    p.wpm = 40;   // dot 30 ms
    // "PARIS " is 50 units: its elements, gaps of 1, 3 and (at the end) 7.
    const KeyedMessage paris = KeyMessage("PARIS ", p);
    EXPECT_DOUBLE_EQ(paris.lengthMs, 50 * 30);
    const std::vector<std::pair<double, double>> expected {
        {0, 1}, {2, 3}, {6, 3}, {10, 1},        // P
        {14, 1}, {16, 3},                       // A
        {22, 1}, {24, 3}, {28, 1},              // R
        {32, 1}, {34, 1},                       // I
        {38, 1}, {40, 1}, {42, 1},              // S
    };
    EXPECT_EQ(Units(paris, 30), expected);

    // Two words: the second starts 7 units after the first one's last element.
    const KeyedMessage two = KeyMessage("E  E", p);
    EXPECT_EQ(Units(two, 30), (std::vector<std::pair<double, double>> {{0, 1}, {8, 1}}));
    EXPECT_EQ(two.elements[1].word, two.elements[0].word + 1);
    // Without a trailing space the next message follows a character gap.
    EXPECT_DOUBLE_EQ(two.lengthMs, 12 * 30);
}

TEST(KeyMessage, SpeedChangesPrositgnsWeightingAndUnknownCharacters)
{
    CwParameters p;
    p.wpm = 20;   // dot 60 ms
    // "+" raises the speed by 2 WPM for the rest: 22 WPM is a 55 ms dot (to the whole ms).
    const KeyedMessage faster = KeyMessage("E+E", p);
    ASSERT_EQ(faster.elements.size(), 2u);
    EXPECT_EQ(faster.elements[0].lengthMs, 60);
    EXPECT_EQ(faster.elements[1].lengthMs, 55);
    EXPECT_DOUBLE_EQ(faster.elements[1].startMs, 4 * 60);

    // "=" is BT (-...-) as one sign; "#" has no code and is left out; letters in either case.
    EXPECT_EQ(KeyMessage("=", p).elements.size(), 5u);
    EXPECT_EQ(KeyMessage("k#", p).elements.size(), 3u);
    EXPECT_DOUBLE_EQ(KeyMessage("#", p).lengthMs, 0);

    // Weight 50 lengthens a dot by half a dot; the element's start and the rhythm stay.
    p.weight = 50;
    const KeyedMessage heavy = KeyMessage("EE", p);
    EXPECT_EQ(heavy.elements[0].lengthMs, 90);
    EXPECT_DOUBLE_EQ(heavy.elements[1].startMs, 4 * 60);
    p.weight = -50;
    EXPECT_EQ(KeyMessage("E", p).elements[0].lengthMs, 30);

    // "~" adds half a character gap.
    p.weight = 0;
    EXPECT_DOUBLE_EQ(KeyMessage("E~E", p).elements[1].startMs, 4 * 60 + 90);
}
} // namespace
