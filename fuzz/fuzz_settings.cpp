// The settings file: any file reads into a record, and a record saved and read again is the same
// record, except for what the file format itself drops (blanks around a value, one pair of quotes).
// The features' own settings read numbers from the same file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "FuzzSupport.h"
#include "core/settings/IniFile.h"
#include "core/settings/NastaveniIni.h"
#include "core/settings/OwnSettings.h"
#include "core/text/Cp1250.h"

namespace
{
// A text written as a value, as a read gives it back.
std::string ReadBack(const std::string& text)
{
    return IniFile::FromBytes("[s]\r\nk=" + text + "\r\n").ReadString("s", "k", "");
}

char ReadBackCharacter(char c, char builtIn)
{
    const std::string text = ReadBack(c == '\0' ? std::string() : std::string(1, c));
    return text.empty() ? builtIn : text.front();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFile file("settings.ini");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    file.Write(bytes);

    TNastaveniProgramu first;
    NactiNastaveni(first, file.Path(), "cs_CZ.UTF-8");
    FUZZ_CHECK(!AsciiEqualsIgnoreCase(first.Jazyk, "Autodetekce"));

    // Every value of the file read as a number of our own lands in its range.
    OwnSettings own;
    own.Load(file.Path());
    const IniFile ini = IniFile::FromBytes(bytes);
    for (const std::string& section : ini.Sections()) {
        for (const std::string& key : ini.Keys(section)) {
            const int i = own.GetInt(section, key, 7, -5, 100);
            FUZZ_CHECK(i >= -5 && i <= 100);
            const double d = own.GetDouble(section, key, 0.5, -1e6, 1e6);
            FUZZ_CHECK(std::isfinite(d) && d >= -1e6 && d <= 1e6);
        }
    }
    // A number of our own, saved with the settings, reads back exactly (not a number or an infinity
    // reads back as the default).
    double number = 0;
    std::memcpy(&number, data, std::min(size, sizeof number));
    own.SetDouble("Fuzz", "Number", number, 0);
    FUZZ_CHECK(!UlozNastaveni(first, file.Path(), &own).has_value());
    OwnSettings ownAgain;
    ownAgain.Load(file.Path());
    const double max = std::numeric_limits<double>::max();
    const double readBack = ownAgain.GetDouble("Fuzz", "Number", 0, -max, max);
    FUZZ_CHECK(std::isfinite(number) ? readBack == number : readBack == 0);
    TNastaveniProgramu second;
    NactiNastaveni(second, file.Path(), "en_US.UTF-8");

    TNastaveniProgramu expected = first;
    const TNastaveniProgramu builtIn;
    for (std::string* text : {&expected.Pismo, &expected.ZnakyTecky, &expected.ZnakyCarky, &expected.NeprelozitelnyZnak,
                              &expected.Jazyk, &expected.SouborSeSlovy, &expected.SouborSVetami}) {
        *text = ReadBack(*text);
    }
    if (AsciiEqualsIgnoreCase(expected.Jazyk, "Autodetekce")) {
        expected.Jazyk = "english.lng";
    }
    expected.StandardniTecka = ReadBackCharacter(first.StandardniTecka, builtIn.StandardniTecka);
    expected.StandardniCarka = ReadBackCharacter(first.StandardniCarka, builtIn.StandardniCarka);
    FUZZ_CHECK(second == expected);
    return 0;
}
