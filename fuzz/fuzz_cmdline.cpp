// The command line: arguments are the input cut at NUL bytes.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "core/cmdline/Parametry.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/text/Cp1250.h"
#include "core/text/FileIO.h"

namespace
{
bool Contains(const std::vector<std::string>& list, const std::string& text)
{
    for (const std::string& item : list) {
        if (item == text) {
            return true;
        }
    }
    return false;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> arguments = SplitAt(std::string_view(reinterpret_cast<const char*>(data), size), '\0');
    SlozkaProgramu = "/nonexistent-raviziv/";
    SouborNastaveni = "/nonexistent-raviziv/raviziv.ini";
    NactiParametry(arguments);
    FUZZ_CHECK(Argumenty == arguments);
    // A -CONFIG value is a full path, or one put into the program's folder, and always names a file.
    FUZZ_CHECK(!SouborNastaveni.empty());
    ZpracujParametry();

    FUZZ_CHECK(Parametry.VstupniSoubor.empty()
               || (Contains(arguments, Parametry.VstupniSoubor) && FileExists(Parametry.VstupniSoubor)));
    FUZZ_CHECK(Parametry.VystupniSoubor.empty() || Contains(arguments, Parametry.VystupniSoubor));
    FUZZ_CHECK(Parametry.SouborJazyka.empty() || Parametry.SouborJazyka.find('.') != std::string::npos);
    bool readOnly = false;
    for (const std::string& argument : arguments) {
        readOnly = readOnly || AsciiUpperCase(argument) == "-READONLY";
    }
    FUZZ_CHECK(!readOnly || Parametry.JenCist);
    return 0;
}
