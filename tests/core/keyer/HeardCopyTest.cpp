// Heard Morse copied as an operator writes it, beside the translator's own reading of the same code.
#include <gtest/gtest.h>

#include <string>

#include "core/keyer/HeardCopy.h"
#include "core/prosign/Prosigny.h"
#include "core/settings/OwnSettings.h"
#include "core/tables/SouboryTabulek.h"
#include "core/text/Cp1250.h"
#include "core/translate/Preklad.h"

namespace
{
const std::string kData = std::string(RAVIZIV_TEST_DATA) + "/../../data/";

class HeardCopyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(NactiAbecedu(m_abeceda, kData + "abeceda.dat", false, m_settings).Stav, TStavNacteni::Nacteno);
        ASSERT_EQ(NactiQKody(m_qkody, kData + "qkody.dat").Stav, TStavNacteni::Nacteno);
        ASSERT_EQ(NactiAbecedu(m_prosigny, kData + "prosigny.dat", false, m_settings).Stav, TStavNacteni::Nacteno);
    }

    // The code of a text with prosigns, as the sender keys it.
    std::string Notation(const std::string& text) const
    {
        return PrelozitDoPipovkySProsigny(Utf8ToCp1250(text), m_abeceda, nullptr, m_settings, true).value_or("");
    }

    TNastaveniProgramu m_settings;   // the defaults: automatic case, Q-codes expanded
    Tabulka m_abeceda;
    Tabulka m_qkody;
    Tabulka m_prosigny;
};
} // namespace

TEST_F(HeardCopyTest, CapitalsNoQCodeMeaningsProsignsInBrackets)
{
    struct Case
    {
        const char* sent;
        const char* copied;
    };
    const Case cases[] = {
        {"cq cq de ok1abc", "CQ CQ DE OK1ABC"},
        {"qth praha qrz?", "QTH PRAHA QRZ?"},
        {"rst 599 <BT> name jan <KN>", "RST 599 <BT> NAME JAN <KN>"},
        {"tu 73 <SK>", "TU 73 <SK>"},
        {"<AR> <AS>", "<AR> <AS>"},
        {"chata 5nn", "CHATA 5NN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        const std::string notation = Notation(c.sent);
        ASSERT_FALSE(notation.empty());
        EXPECT_EQ(Cp1250ToUtf8(TranslateHeard(notation, m_abeceda, &m_prosigny, m_settings).value_or("?")), c.copied);
    }
}

// With prosigns off, codes that are also characters read as the characters, as an operator copies
// -...- as "="; the prosigns that stand for no character keep their brackets.
TEST_F(HeardCopyTest, ProsignsOffKeepTheCharactersTheirCodesStandFor)
{
    const Tabulka beyond = ProsignsBeyondAlphabet(m_prosigny, m_abeceda);
    ASSERT_FALSE(beyond.Radky.empty());
    ASSERT_LT(beyond.Radky.size(), m_prosigny.Radky.size());
    const std::string notation = Notation("rst 599 <BT> name jan <KN> tu <SK>");
    EXPECT_EQ(Cp1250ToUtf8(TranslateHeard(notation, m_abeceda, &beyond, m_settings).value_or("?")),
              "RST 599 = NAME JAN ( TU <SK>");
}

TEST_F(HeardCopyTest, TheTranslatorKeepsItsOwnReading)
{
    // The same code through the translator: the Q-code's meaning inserted, the rest in small letters.
    const std::string notation = Notation("qth praha");
    const std::string translated =
        Cp1250ToUtf8(PrelozitZPipovky(notation, m_abeceda, m_qkody, m_settings).value_or(""));
    EXPECT_EQ(translated.substr(0, 5), "QTH (");
    EXPECT_TRUE(translated.ends_with(")  praha")) << translated;
    // The settings the copy used were a copy: the caller's are as they were.
    EXPECT_EQ(m_settings.VelikostPismen, 2);
    EXPECT_TRUE(m_settings.PrekladatQKody);
    // Without a prosign table the prosign codes read as the alphabet's characters, still capitals.
    EXPECT_EQ(TranslateHeard(Notation("<AR> <KN>"), m_abeceda, nullptr, m_settings).value_or("?"), "+ (");
}

TEST_F(HeardCopyTest, OnUnlessTurnedOff)
{
    OwnSettings settings;
    EXPECT_TRUE(CopyAsHeard(settings));
    settings.SetBool(kHeardCopySection, kHeardCopyKey, false, true);
    EXPECT_FALSE(CopyAsHeard(settings));
}
