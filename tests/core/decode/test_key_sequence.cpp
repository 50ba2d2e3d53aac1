#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../support/MorseSignal.h"
#include "core/decode/CodeTrie.h"
#include "core/decode/KeySequenceDecoder.h"

namespace ms = morse_signal;

namespace
{
const TNastaveniProgramu kDefaults {};
constexpr double kUnitTicks = 60;   // 20 WPM at ticks of a millisecond

struct Ticks
{
    std::vector<float> values;
    std::vector<long long> characterEnds;   // the tick where each character's last mark ends
};

// The in-phase amplitude a detector would give tick by tick: 0.5 while the key is down, in
// Gaussian noise of the given spread, with a second of quiet before and after.
Ticks KeyedTicks(const std::string& notation, double spread, unsigned seed)
{
    ms::Options o {.rate = 1000, .wpm = 20};
    const auto tones = ms::Tones(notation, o, 1000);
    Ticks out;
    out.values.assign(static_cast<size_t>(tones.back().start + tones.back().length + 1000), 0.0f);
    for (const auto& tone : tones)
        for (int64_t t = tone.start; t < tone.start + tone.length; ++t)
            out.values[static_cast<size_t>(t)] = 0.5f;
    size_t tone = 0;
    for (size_t i = 0; i < notation.size(); ++i) {
        if (notation[i] == '/')
            continue;
        if (i + 1 == notation.size() || notation[i + 1] == '/')
            out.characterEnds.push_back(tones[tone].start + tones[tone].length);
        ++tone;
    }
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0f, static_cast<float>(spread));
    for (float& value : out.values)
        value += noise(random);
    return out;
}

KeySequenceDecoder Reader(double spread)
{
    KeySequenceDecoder reader(CodeTrie(ms::AlphabetCodes(), kDefaults.StandardniTecka, kDefaults.StandardniCarka),
                              kDefaults.StandardniTecka, kDefaults.StandardniCarka);
    reader.setUnit(kUnitTicks);
    reader.setNoise(0.0, spread);
    reader.startLevel(0.25);
    return reader;
}
} // namespace

TEST(KeySequenceDecoder, ReadsNoisyTicksAndWritesEachCharacterWithinAWordGap)
{
    // A dot stands about six noise spreads out of the noise, as at -10 dB; on this seed every
    // character is read, and each is written before a word gap has passed after its last mark.
    const std::string notation = ms::Notation("PARIS CQ DE OK1RAV 73");
    const Ticks ticks = KeyedTicks(notation, 0.65, 7);
    KeySequenceDecoder reader = Reader(0.65);
    std::string written;
    size_t characters = 0;
    for (size_t t = 0; t < ticks.values.size(); ++t) {
        reader.push(ticks.values[t]);
        for (const DecodedCharacter& c : reader.takeCharacters()) {
            ASSERT_LT(characters, ticks.characterEnds.size()) << c.code;
            EXPECT_LE(static_cast<double>(t + 1 - ticks.characterEnds[characters]), 7 * kUnitTicks)
                << "character " << characters;
            EXPECT_GT(c.confidence, 0.0f);
            ++characters;
        }
        written += reader.takeNotation();
    }
    reader.finish();
    written += reader.takeNotation();
    // The notation as the text-to-Morse translator writes it, with the last slash left to the caller.
    EXPECT_EQ(written, notation + "/");
    EXPECT_EQ(characters, ticks.characterEnds.size());
}

TEST(KeySequenceDecoder, NoiseAloneWritesNothing)
{
    std::mt19937 random(11);
    std::normal_distribution<float> noise(0.0f, 0.65f);
    KeySequenceDecoder reader = Reader(0.65);
    for (int t = 0; t < 60000; ++t)
        reader.push(noise(random));
    reader.finish();
    EXPECT_EQ(reader.takeNotation(), "");
}

TEST(KeySequenceDecoder, CodesTooManyForItsStatesAreLeftOut)
{
    // Three hundred codes of twenty elements are thousands of tree nodes: the reading goes on
    // without them (any code may come out) rather than taking memory for each.
    std::vector<std::string> many;
    std::mt19937 random(3);
    for (int i = 0; i < 300; ++i) {
        std::string code;
        for (int k = 0; k < 20; ++k)
            code += random() % 2 != 0 ? kDefaults.StandardniCarka : kDefaults.StandardniTecka;
        many.push_back(code);
    }
    const CodeTrie tree(many, kDefaults.StandardniTecka, kDefaults.StandardniCarka);
    ASSERT_GT(tree.size(), 1000u);
    const std::string notation = ms::Notation("PARIS");
    const Ticks ticks = KeyedTicks(notation, 0.2, 5);
    KeySequenceDecoder reader(tree, kDefaults.StandardniTecka, kDefaults.StandardniCarka);
    reader.setUnit(kUnitTicks);
    reader.setNoise(0.0, 0.2);
    reader.startLevel(0.25);
    for (float value : ticks.values)
        reader.push(value);
    reader.finish();
    EXPECT_EQ(reader.takeNotation(), notation + "/");
}
