// The three ciphers under arbitrary dot and dash settings: lengths stay, and each cipher is its own
// inverse on a text in standard notation when no character counts as both a dot and a dash.
#include <cstddef>
#include <cstdint>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "core/tables/Zapis.h"
#include "core/tools/Sifry.h"

namespace
{
bool DotsAndDashesApart(const TNastaveniProgramu& n)
{
    for (int c = 0; c < 256; ++c) {
        if (JeTecka(static_cast<char>(c), n) && JeCarka(static_cast<char>(c), n)) {
            return false;
        }
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    TNastaveniProgramu n;
    if (input.ConsumeBool()) {
        n.StandardniTecka = input.ConsumeIntegral<char>();
        n.StandardniCarka = input.ConsumeIntegral<char>();
        n.ZnakyTecky = input.ConsumeRandomLengthString(8);
        n.ZnakyCarky = input.ConsumeRandomLengthString(8);
    }
    const std::string heslo = input.ConsumeRandomLengthString(64);
    const std::string text = input.ConsumeRemainingBytesAsString();

    const std::string heslem = SifraHeslem(text, heslo, n);
    const std::string zamena = ZamenaTeckyACarky(text, n);
    const std::string prevraceni = PrevraceniPismen(text);
    FUZZ_CHECK(heslem.size() == text.size() && zamena.size() == text.size() && prevraceni.size() == text.size());
    FUZZ_CHECK(PrevraceniPismen(prevraceni) == text);
    FUZZ_CHECK(KlicHesla(heslo).size() == 7 * heslo.size());
    if (heslo.empty()) {
        FUZZ_CHECK(heslem == text);
    }
    if (DotsAndDashesApart(n)) {
        const std::string standardni = StandardniZapis(text, n);
        FUZZ_CHECK(ZamenaTeckyACarky(zamena, n) == standardni);
        FUZZ_CHECK(SifraHeslem(SifraHeslem(standardni, heslo, n), heslo, n) == standardni);
    }
    return 0;
}
