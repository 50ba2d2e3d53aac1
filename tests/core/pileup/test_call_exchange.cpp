#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/pileup/CallExchange.h"

// A call names where its station is; zones and states drawn for it must agree with that, and
// the forms operators use on the air (/P, DL/OK1ABC, K1ABC/6) must not mislead the lookup.
TEST(CallExchange, ZoneAndStatesFollowTheCall)
{
    struct Case
    {
        const char* call;
        int zone;
        const char* states;
    } const cases[] = {
        { "OK1ABC", 15, "" },
        { "OK1ABC/P", 15, "" },
        { "DL/OK1ABC", 14, "" },         // works from Germany
        { "2E0XYZ", 14, "" },
        { "9A1AA", 15, "" },
        { "KH6XX", 31, "HI" },           // Hawaii, not the mainland K
        { "K1ABC", 5, "CT ME MA NH RI VT" },
        { "W6XYZ", 3, "CA" },
        { "K1ABC/6", 3, "CA" },          // the area it works from, not its home area
        { "W6/K1ABC", 3, "CA" },
        { "N0AA", 4, "CO IA KS MN MO NE ND SD" },
        { "VE3XY", 4, "ON" },
        { "VE7AB", 3, "BC" },
        { "UA9ABC", 17, "" },
        { "UA3ABC", 16, "" },
        { "VK6AA", 29, "" },
        { "VK2AA", 30, "" },
        { "EA8AA", 33, "" },             // the Canaries, not Spain
        { "QQ1ABC", 0, "" },             // no such prefix
        { "ABC", 0, "" },                // no call at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(CqZoneOfCall(c.call), c.zone);
        EXPECT_EQ(StatesOfCall(c.call), c.states);
    }
}

TEST(CallExchange, ExchangesAgreeWithTheCall)
{
    std::mt19937 random(7);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(DrawExchangeForCall(ExchangeKind::Zone, "OK1ABC", random), "15");
        const std::string state = DrawExchangeForCall(ExchangeKind::State, "W2XYZ", random);
        EXPECT_TRUE(state == "NY" || state == "NJ") << state;
        EXPECT_EQ(DrawExchangeForCall(ExchangeKind::State, "OK1ABC", random), "DX");
    }
    // Where the call says nothing, the free draw still gives a plausible exchange.
    const int zone = std::stoi(DrawExchangeForCall(ExchangeKind::Zone, "QQ1ABC", random));
    EXPECT_GE(zone, 1);
    EXPECT_LE(zone, 40);
    EXPECT_FALSE(DrawExchangeForCall(ExchangeKind::Name, "OK1ABC", random).empty());
}
