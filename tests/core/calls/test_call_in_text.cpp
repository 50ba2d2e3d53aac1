#include <gtest/gtest.h>

#include <string>

#include "core/calls/CallInText.h"

TEST(CallInText, FindsTheSendersCall)
{
    struct Case
    {
        const char* text;
        const char* call;
    };
    const Case cases[] = {
        {"CQ CQ DE OK1RAV K", "OK1RAV"},
        {"DL2XYZ DE OK1RAV OK1RAV K", "OK1RAV"},       // after DE beats the one before it and the repeat
        {"OK1RAV OK1RAV TEST", "OK1RAV"},              // sent twice
        {"5NN 001 G4ABC TU", "G4ABC"},                 // before TU
        {"UR 599 OK2ABC K", "OK2ABC"},                 // before K
        {"TEST 599 OK2ABC 5NN", ""},                   // a call-shaped word alone is nobody's
        {"DE 5NN K", ""},                              // after DE but no call
        {"CQ DE OK1RAV/P K", "OK1RAV/P"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CallInText(c.text), c.call) << c.text;
}
