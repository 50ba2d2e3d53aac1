// Text to Morse on tables and settings taken from the input, against the plain reading of the rules.
#include <cstddef>
#include <cstdint>

#include "../tests/core/support/PrimyPreklad.h"
#include "FuzzSupport.h"
#include "TranslatorInput.h"
#include "core/translate/Preklad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const TNastaveniProgramu n = FuzzSettings(input);
    // Letters with and without diacritics (Windows-1250), multi-letter units, sentence ends.
    static constexpr std::string_view kLetters = "ACHEQacheq.?!()1\xC1\xE1\xC8\xE8\xC9\xCC\xE4";
    const Tabulka abeceda = FuzzTable(input, n, kLetters);
    const Tabulka alternativy = FuzzTable(input, n, kLetters);
    const size_t cancelAt = input.ConsumeIntegral<uint16_t>();
    const std::string vstup = FuzzText(input, std::string(kLetters) + " \t\r\n. ", 4096);

    const auto vysledek = PrelozitDoPipovky(vstup, abeceda, &alternativy, n);
    FUZZ_CHECK(vysledek.has_value());
    // The gaps after the last character are dropped.
    FUZZ_CHECK(vysledek->empty() || vysledek->back() != '/');
    if (SettingsInRange(n)) {
        FUZZ_CHECK(*vysledek == DoPipovkyPrimo(vstup, abeceda, alternativy, n));
    }

    // A run cancelled at a progress report gives nothing; one that goes on gives the same text.
    size_t reports = 0;
    const auto prubeh = [&](size_t hotovo, size_t celkem) {
        FUZZ_CHECK(celkem == vstup.size() && hotovo <= celkem && hotovo % 100 == 0);
        return ++reports == cancelAt;
    };
    const auto sPrubehem = PrelozitDoPipovky(vstup, abeceda, &alternativy, n, prubeh);
    FUZZ_CHECK(sPrubehem.has_value() == (cancelAt == 0 || cancelAt > vstup.size() / 100));
    FUZZ_CHECK(!sPrubehem || *sPrubehem == *vysledek);
    return 0;
}
