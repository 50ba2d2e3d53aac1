// Comparing what was to be sent with what was decoded.
#include <gtest/gtest.h>

#include <string>

#include "core/keyer/SendingDrill.h"
#include "core/text/Cp1250.h"

namespace
{
// Each step as one character: = right, x wrong, - missing, + extra.
std::string Steps(const DrillResult& r)
{
    std::string s;
    for (const DrillStep& step : r.steps)
        s += "=x-+."[step.kind];
    return s;
}
} // namespace

TEST(SendingDrill, StepsAndErrors)
{
    struct Case
    {
        const char* target;
        const char* sent;
        const char* steps;
        int errors;
    };
    const Case cases[] = {
        {"CQ DE OK", "CQ DE OK", "========", 0},
        {"cq  de\r\nok ", " CQ DE OK", "========", 0},   // case and blanks do not count
        {"PARIS", "PARIS", "=====", 0},
        {"PARIS", "PAIS", "==-==", 1},                  // a missed letter
        {"PARIS", "PARRIS", "===+==", 1},               // one sent twice: the second R is the extra one
        {"PARIS", "PANIS", "==x==", 1},
        {"AB", "", "--", 2},
        {"", "EE", "++", 2},
        {"CQ CQ", "CQCQ", "==-==", 1},                  // a word gap too short to be heard
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " / " + c.sent);
        const DrillResult r = CompareSending(c.target, c.sent);
        EXPECT_EQ(Steps(r), c.steps);
        EXPECT_EQ(r.errors, c.errors);
    }
}

TEST(SendingDrill, CzechLettersCompareWithoutCase)
{
    const DrillResult r = CompareSending(Utf8ToCp1250("Čáp šel, ŽÁBA"), Utf8ToCp1250("ČÁP ŠEL, žába"));
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(FoldCase('\xE8'), '\xC8');   // č
    EXPECT_EQ(FoldCase('\xF7'), '\xF7');   // the division sign has no case
    EXPECT_EQ(FoldCase('\xFF'), '\xFF');   // the dot above, no letter
}

// Part of the text sent: what follows it waits, and counts as no error.
TEST(SendingDrill, SoFarLeavesTheRestPending)
{
    struct Case
    {
        const char* target;
        const char* sent;
        const char* steps;
        int errors;
    };
    const Case cases[] = {
        {"CQ DE OK", "", "........", 0},             // nothing sent yet: no errors at all
        {"CQ DE OK", "CQ D", "====....", 0},
        {"CQ DE OK", "CQ DX", "====x...", 1},          // a wrong character, not a missing one
        {"CQ DE OK", "CQDE", "==-==...", 1},           // the word gap was too short
        {"EEE", "E", "=..", 0},                         // the first E, not the last
        {"PARIS", "PARISS", "=====+", 1},
        {"PARIS", "PARIS", "=====", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " / " + c.sent);
        const DrillResult r = CompareSoFar(c.target, c.sent);
        EXPECT_EQ(Steps(r), c.steps);
        EXPECT_EQ(r.errors, c.errors);
        EXPECT_EQ(r.targetLength, static_cast<int>(std::string(c.target).size()));
    }
}

// Drill texts: groups of the given characters only, in capitals, a two-letter character whole.
TEST(SendingDrill, GroupsDrawOnlyFromTheCharacters)
{
    int next = 0;
    const auto cycle = [&next](int n) { return next++ % n; };
    EXPECT_EQ(DrillGroups({"k", "M", "CH"}, 2, 4, cycle), "KMCHK MCHKM");
    EXPECT_EQ(DrillGroups({}, 5, 5, cycle), "");
    EXPECT_EQ(DrillGroups({"E"}, 3, 2, [](int) { return 99; }), "EE EE EE");   // out of range: clamped
}
