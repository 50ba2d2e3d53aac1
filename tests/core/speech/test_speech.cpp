/*
 * Tests the spoken answer. SpokenForm spells capitals and digits one by one and separates groups
 * and words with comma pauses. PlanSpokenAnswer puts speech either after the Morse plus a pause,
 * or before it. Speech settings round-trip through OwnSettings in a "Speech" section, with the
 * rate clamped. Writing only defaults into a fresh store leaves the section out.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/settings/IniFile.h"
#include "core/settings/OwnSettings.h"
#include "core/speech/SpokenAnswer.h"

TEST(SpokenForm, SpellsCallsGroupsAndCodesAndReadsWords)
{
    struct Case
    {
        const char* text;
        const char* spoken;
    };
    const Case cases[] = {
        {"OK1ABC", "O K 1 A B C"},
        {"KMR KRM", "K M R, K R M"},         // Koch groups: a pause between them
        {"  QTH \r\n", "Q T H"},             // blanks around do not count
        {"?", "?"},
        {"\xC8" "CH", "\xC8 C H"},           // capitals with diacritics (È) are spelled too
        {"Jak\xE1 je va\x9A" "e poloha?", "Jak\xE1, je, va\x9A" "e, poloha?"}, // small letters: words
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpokenForm(c.text), c.spoken) << c.text;
    }
}

TEST(SpokenAnswer, AfterTheMorseComesThePauseThenTheAnswer)
{
    SpeechSettings s;
    s.PauseMs = 700;
    const SpokenAnswerTiming after = PlanSpokenAnswer(s, 2400);
    EXPECT_EQ(after.MorseAtMs, 0);
    // 2400 ms of Morse plus the 700 ms pause puts speech at 3100.
    EXPECT_EQ(after.SpeechAtMs, 3100);
    s.Order = SpeechOrder::BeforeMorse;
    const SpokenAnswerTiming before = PlanSpokenAnswer(s, 2400);
    EXPECT_EQ(before.SpeechAtMs, 0);
    // Speaking first, the plan gives the Morse no fixed start, only -1.
    EXPECT_EQ(before.MorseAtMs, -1);
}

TEST(SpeechSettings, OffByDefaultKeptInItsOwnSectionAndClamped)
{
    OwnSettings own;
    EXPECT_FALSE(ReadSpeechSettings(own).Enabled);

    SpeechSettings s;
    s.Enabled = true;
    s.Voice = "Czech (espeak)";
    s.Rate = 25; // beyond the fastest
    s.PauseMs = 1200;
    s.Order = SpeechOrder::BeforeMorse;
    WriteSpeechSettings(own, s);
    IniFile ini;
    own.WriteTo(ini);
    // Booleans are stored as "Ano"; the order is stored as "before".
    EXPECT_EQ(ini.ReadString("Speech", "Enabled", ""), "Ano");
    EXPECT_EQ(ini.ReadString("Speech", "Order", ""), "before");

    const SpeechSettings read = ReadSpeechSettings(own);
    EXPECT_TRUE(read.Enabled);
    EXPECT_EQ(read.Voice, "Czech (espeak)");
    // A rate of 25 comes back clamped to 10.
    EXPECT_EQ(read.Rate, 10);
    EXPECT_EQ(read.PauseMs, 1200);
    EXPECT_EQ(read.Order, SpeechOrder::BeforeMorse);

    // Defaults written to a fresh file leave it without the section.
    OwnSettings fresh;
    WriteSpeechSettings(fresh, SpeechSettings {});
    IniFile empty;
    fresh.WriteTo(empty);
    // The "none" fallback shows that no Enabled key was written.
    EXPECT_EQ(empty.ReadString("Speech", "Enabled", "none"), "none");
}
