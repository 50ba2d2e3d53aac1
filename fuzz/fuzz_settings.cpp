// The settings file: any file reads into a record, and a record saved and read again is the same
// record, except for what the file format itself drops (blanks around a value, one pair of quotes).
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "core/settings/IniFile.h"
#include "core/settings/NastaveniIni.h"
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
    FUZZ_CHECK(!UlozNastaveni(first, file.Path()).has_value());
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
