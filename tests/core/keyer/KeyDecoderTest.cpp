// The key-timing decoder on key timings generated from texts: exact, jittered, and with the speed
// changing in the middle. The text has to come back right each time.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "KeyTimings.h"
#include "core/keyer/KeyDecoder.h"
#include "core/tables/SouboryTabulek.h"
#include "core/text/Cp1250.h"
#include "core/translate/Preklad.h"

namespace
{
const std::string kData = std::string(RAVIZIV_TEST_DATA) + "/../../data/";

class KeyDecoderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_settings.VelikostPismen = 0;   // upper case, so the text compares as typed
        ASSERT_EQ(NactiAbecedu(m_abeceda, kData + "abeceda.dat", false, m_settings).Stav, TStavNacteni::Nacteno);
    }

    std::string Notation(const std::string& text) const
    {
        return PrelozitDoPipovky(text, m_abeceda, nullptr, m_settings).value_or("");
    }

    // Feeds the presses and returns the decoded text; the silence at the end ends the last character.
    std::string Decode(KeyDecoder& decoder, const std::vector<KeyPress>& presses) const
    {
        for (const KeyPress& p : presses) {
            decoder.KeyDown(p.down);
            decoder.KeyUp(p.up);
        }
        decoder.Idle(presses.back().up + 10000);
        return DecodedText(decoder.Notation(), m_abeceda, m_settings);
    }

    TNastaveniProgramu m_settings;
    Tabulka m_abeceda;
};

// Czech letters with codes of their own and the two-letter CH, digits and punctuation.
const std::string kText = Utf8ToCp1250("PARIS CQ DE OK1RAV ÉRA CHATA MÁ 73? JE TO TAK, 599 5NN QRZ");
} // namespace

TEST_F(KeyDecoderTest, ExactTimingAtTheSetSpeedAndFarOffIt)
{
    const std::string notation = Notation(kText);
    ASSERT_EQ(DecodedText(notation, m_abeceda, m_settings), kText);
    for (const double unit : {50.0, 35.0, 80.0}) {
        SCOPED_TRACE(unit);
        KeyDecoder decoder(m_settings);
        const std::string text = Decode(decoder, KeyTimings(notation, m_settings, {{1, unit / 50}}));
        // Off the set speed too the first word comes out right.
        EXPECT_EQ(decoder.Notation(), notation + "//");
        EXPECT_EQ(text, kText + " ");
        EXPECT_NEAR(decoder.UnitMs(), unit, unit * 0.02);
        EXPECT_NEAR(decoder.Wpm(), 1200.0 / unit, 1200.0 / unit * 0.02);
    }
}

// Settings at 20 WPM; the sender keys at 12, 30 or 5 WPM with some spread of the hand. The decoder
// takes the sender's speed from the first characters and reads them again with it.
TEST_F(KeyDecoderTest, ANewSenderAtAnotherSpeedIsReadFromTheFirstWord)
{
    m_settings.DelkaTecky = 60;
    const std::string text = "PARIS CQ DE OK1RAV TEST";
    const std::string notation = Notation(text);
    for (const double wpm : {12.0, 30.0, 5.0}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(testing::Message() << wpm << " WPM, seed " << seed);
            std::mt19937 random(seed);
            KeyDecoder decoder(m_settings);
            EXPECT_EQ(Decode(decoder, KeyTimings(notation, m_settings, {{1, 20 / wpm}}, &random, 0.1)), text + " ");
            EXPECT_NEAR(decoder.Wpm(), wpm, wpm * 0.1);
        }
    }
    // After Clear a sender at another speed again reads right from the start.
    KeyDecoder decoder(m_settings);
    Decode(decoder, KeyTimings(notation, m_settings, {{1, 20 / 12.0}}));
    decoder.Clear();
    const double later = 1e6;
    std::vector<KeyPress> fast = KeyTimings(notation, m_settings, {{1, 20 / 30.0}});
    for (KeyPress& p : fast) {
        p.down += later;
        p.up += later;
    }
    EXPECT_EQ(Decode(decoder, fast), text + " ");
}

TEST_F(KeyDecoderTest, TwentyPercentJitterOnEveryElementAndGap)
{
    const std::string notation = Notation(kText);
    for (unsigned seed = 1; seed <= 500; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        KeyDecoder decoder(m_settings);
        const std::string text = Decode(decoder, KeyTimings(notation, m_settings, {{1, 1.0}}, &random, 0.2));
        EXPECT_EQ(text, kText + " ");
    }
}

TEST_F(KeyDecoderTest, SpeedChangesByThirtyPercentInTheMiddle)
{
    const std::string notation = Notation(kText + " " + kText);
    // The first element after the word gap between the halves.
    const long long middle = static_cast<long long>(Notation(kText).size()) + 3;
    for (const double factor : {1.3, 1 / 1.3}) {
        SCOPED_TRACE(factor);
        KeyDecoder decoder(m_settings);
        const std::string text = Decode(decoder, KeyTimings(notation, m_settings, {{1, 1.0}, {middle, factor}}));
        EXPECT_EQ(text, kText + " " + kText + " ");
        EXPECT_NEAR(decoder.UnitMs(), 50 * factor, 50 * factor * 0.02);
    }
}

TEST_F(KeyDecoderTest, KeyedProsignsReadAsProsignsWhenTheyAreOn)
{
    Tabulka prosigny;
    ASSERT_EQ(NactiAbecedu(prosigny, kData + "prosigny.dat", false, m_settings).Stav, TStavNacteni::Nacteno);
    const char dot = m_settings.StandardniTecka;
    const char dash = m_settings.StandardniCarka;
    std::string notation;
    for (const char* code : {".-.-.", ".-...", "-...-", "-.--."}) {
        for (const char* c = code; *c != 0; ++c)
            notation += *c == '.' ? dot : dash;
        notation += "//";
    }
    EXPECT_EQ(DecodedText(notation, m_abeceda, m_settings, &prosigny), "<AR> <AS> <BT> <KN> ");
    EXPECT_EQ(DecodedText(notation, m_abeceda, m_settings), "+ & = ( ");
}

TEST_F(KeyDecoderTest, SilenceEndsTheCharacterAndTheWordWithoutTheNextPress)
{
    KeyDecoder decoder(m_settings);
    const char dot = m_settings.StandardniTecka;
    decoder.KeyDown(0);
    decoder.KeyUp(50);
    decoder.Idle(130);   // 1.6 units of silence: still inside the character
    EXPECT_EQ(decoder.Notation(), std::string(1, dot));
    decoder.Idle(200);   // three units: the character has ended
    EXPECT_EQ(decoder.Notation(), std::string(1, dot) + "/");
    decoder.Idle(300);   // five: so has the word, once
    decoder.Idle(900);
    EXPECT_EQ(decoder.Notation(), std::string(1, dot) + "//");
    // The next press after the silence adds nothing more; a repeated key-down is ignored.
    decoder.KeyDown(1000);
    decoder.KeyDown(1010);
    decoder.KeyUp(1150);
    decoder.Idle(5000);
    EXPECT_EQ(decoder.Notation(), std::string(1, dot) + "//" + m_settings.StandardniCarka + "//");
    EXPECT_EQ(DecodedText(decoder.Notation(), m_abeceda, m_settings), "E T ");
    ASSERT_GE(decoder.Marks().size(), 3u);
    const KeyMark& gap = decoder.Marks()[decoder.Marks().size() - 2];
    EXPECT_EQ(gap.kind, KeyMark::WordGap);
    EXPECT_DOUBLE_EQ(gap.lengthMs, 950);
    const KeyMark& dash = decoder.Marks().back();
    EXPECT_EQ(dash.kind, KeyMark::Dash);
    EXPECT_DOUBLE_EQ(dash.lengthMs, 150);
    EXPECT_NEAR(dash.idealMs, 150, 1);
}
