/*
 * Tests the own-settings store that UlozNastaveni merges into a saved INI file. In a fresh file,
 * an own key is written only when its value differs from the default it was set with. A key
 * already present in a loaded file is rewritten even when it is back at its default. Lookups
 * ignore the case of section and key. Number reads fall back to the default on unparsable, empty
 * or NaN text, and clamp to the given range.
 */
#include "core/settings/OwnSettings.h"

#include <string>

#include <gtest/gtest.h>

#include "../support/TempDir.h"
#include "core/settings/NastaveniIni.h"
#include "core/text/FileIO.h"

namespace
{
// Saves default program settings together with `own` into `file` (the test expects UlozNastaveni
// to return false), then returns the file's bytes, or an empty string if it cannot be read.
std::string Saved(const std::string& file, const OwnSettings& own)
{
    TNastaveniProgramu defaults;
    VychoziNastaveni(defaults);
    EXPECT_FALSE(UlozNastaveni(defaults, file, &own));
    return ReadFileBytes(file).value_or("");
}
} // namespace

TEST(OwnSettings, FreshFileKeepsOnlyTheClassicKeysUntilAValueDiffersFromItsDefault)
{
    TempDir dir;
    OwnSettings own;
    own.SetInt("Export", "Rate", 44100, 44100);
    own.SetBool("Export", "Stereo", false, false);
    TNastaveniProgramu defaults;
    VychoziNastaveni(defaults);
    ASSERT_FALSE(UlozNastaveni(defaults, dir.File("plain.ini")));
    // Both own values equal their defaults, so the file written with them matches the plain file
    // byte for byte.
    EXPECT_EQ(Saved(dir.File("own.ini"), own), ReadFileBytes(dir.File("plain.ini")).value());

    own.SetInt("Export", "Rate", 8000, 44100);
    const std::string bytes = Saved(dir.File("own.ini"), own);
    EXPECT_NE(bytes.find("[Export]\r\nRate=8000\r\n"), std::string::npos) << bytes;
    // Stereo is still false, its own default, so it never reaches the file.
    EXPECT_EQ(bytes.find("Stereo"), std::string::npos);
}

TEST(OwnSettings, ReadsBackWhatWasWrittenAndRewritesKeysTheFileHolds)
{
    TempDir dir;
    const std::string file = dir.File("r.ini");
    ASSERT_TRUE(WriteFileAtomic(file, "[Rychlost]\r\nFarnsworthWpm=12.5\r\nPoznamka=x\r\n"));
    OwnSettings own;
    own.Load(file);
    // Section and key are looked up without regard to case, and 12.5 lies inside the 0 to 60
    // range, so it is returned as read.
    EXPECT_DOUBLE_EQ(own.GetDouble("rychlost", "farnsworthwpm", 0, 0, 60), 12.5);
    // Back to the default: the key is in the file, so the default is written over it.
    own.SetDouble("Rychlost", "FarnsworthWpm", 0, 0);
    const std::string bytes = Saved(file, own);
    // Poznamka was never set through `own`, yet it survives right after the rewritten key.
    EXPECT_NE(bytes.find("[Rychlost]\r\nFarnsworthWpm=0\r\nPoznamka=x\r\n"), std::string::npos) << bytes;
    OwnSettings again;
    again.Load(file);
    EXPECT_DOUBLE_EQ(again.GetDouble("Rychlost", "FarnsworthWpm", 7, 0, 60), 0);
}

TEST(OwnSettings, BadOrOutOfRangeNumbersFallBackOrClamp)
{
    OwnSettings own;
    own.Set("S", "A", "12x", "0");
    own.Set("S", "B", "500", "0");
    own.Set("S", "C", "", "0");
    own.Set("S", "D", "nan", "0");
    own.Set("S", "E", "Ano", "Ne");
    EXPECT_EQ(own.GetInt("S", "A", 7, 0, 100), 7);
    EXPECT_EQ(own.GetInt("S", "B", 7, 0, 100), 100);
    EXPECT_EQ(own.GetInt("S", "C", 7, 0, 100), 7);
    EXPECT_DOUBLE_EQ(own.GetDouble("S", "D", 1.5, 0, 10), 1.5);
    // The stored text "Ano" reads as true.
    EXPECT_TRUE(own.GetBool("S", "E", false));
    EXPECT_TRUE(own.GetBool("S", "missing", true));
    EXPECT_EQ(own.GetString("s", "a", "-"), "12x");
}
