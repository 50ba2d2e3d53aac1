// Morse to text, with Q-codes, on tables and settings taken from the input, against the plain
// reading of the rules.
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
    Tabulka abeceda = FuzzTable(input, n, "QRLTHA1?.!()\xE1\xC1\xE4");
    Tabulka qkody;
    const size_t qRows = input.ConsumeIntegralInRange<size_t>(0, 8);
    for (size_t i = 0; i < qRows; ++i) {
        std::string kod = FuzzText(input, "QqRLTH1?.", 4);
        std::string vyznam = FuzzText(input, "ab Q?", 4);
        qkody.Radky.push_back({std::move(kod), std::move(vyznam), FuzzText(input, "cd q?", 4)});
    }
    const size_t cancelAt = input.ConsumeIntegral<uint16_t>();
    const std::string morse {n.StandardniTecka, n.StandardniCarka, '/', '/', ' ', '\r', '\n', '\t', '.', '-', '_'};
    const std::string vstup = FuzzText(input, morse, 4096);

    const auto vysledek = PrelozitZPipovky(vstup, abeceda, qkody, n);
    FUZZ_CHECK(vysledek.has_value());
    if (SettingsInRange(n)) {
        FUZZ_CHECK(*vysledek == ZPipovkyPrimo(vstup, abeceda, qkody, n));
    }

    // A cancelled run gives nothing; one that goes on gives the same text.
    size_t reports = 0;
    const auto prubeh = [&](size_t, size_t) { return ++reports == cancelAt; };
    const auto sPrubehem = PrelozitZPipovky(vstup, abeceda, qkody, n, prubeh);
    FUZZ_CHECK(sPrubehem.has_value() == (cancelAt == 0 || cancelAt > reports));
    FUZZ_CHECK(!sPrubehem || *sPrubehem == *vysledek);
    return 0;
}
