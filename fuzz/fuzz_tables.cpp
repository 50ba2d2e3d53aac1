// Table lines and files of both formats. A file read, written and read again gives the same table
// (the written form is the format's own, so it must be a fixed point).
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "core/tables/SouboryTabulek.h"
#include "core/text/FileIO.h"

namespace
{
size_t DataLines(std::string_view bytes)
{
    size_t count = 0;
    for (const std::string& line : SplitLines(bytes)) {
        count += !line.empty() && line.rfind("//", 0) != 0 ? 1 : 0;
    }
    return count;
}

// The data lines of a file in both formats, as the loaders take them.
Tabulka ReadAlphabet(std::string_view bytes, const TNastaveniProgramu& nastaveni)
{
    Tabulka tabulka;
    for (const std::string& line : SplitLines(bytes)) {
        if (!line.empty() && line.rfind("//", 0) != 0) {
            tabulka.Radky.push_back(RadekAbecedy(line, nastaveni));
        }
    }
    return tabulka;
}

Tabulka ReadQCodes(std::string_view bytes)
{
    Tabulka tabulka;
    for (const std::string& line : SplitLines(bytes)) {
        if (!line.empty() && line.rfind("//", 0) != 0) {
            tabulka.Radky.push_back(RadekQKodu(line));
        }
    }
    return tabulka;
}

// The loaders read a file into exactly those rows, replacing or appending.
void CheckLoaders(std::string_view bytes, const TNastaveniProgramu& nastaveni, const Tabulka& abeceda,
                  const Tabulka& qkody, const FuzzFile& file)
{
    file.Write(bytes);
    Tabulka nactena;
    nactena.Radky.push_back({"x", "y", "z"});
    const TVysledekNacteni a = NactiAbecedu(nactena, file.Path(), false, nastaveni);
    if (a.Stav == TStavNacteni::Nacteno) {
        FUZZ_CHECK(static_cast<size_t>(a.PocetRadku) == abeceda.Radky.size());
        FUZZ_CHECK(nactena.Radky == abeceda.Radky);
    } else {
        // An alphabet without a single character and its code is refused; the table stays as it was.
        FUZZ_CHECK(a.Stav == TStavNacteni::ChybaCteni && nactena.Radky.size() == 1 && nactena.Radky[0][0] == "x");
        nactena.Radky = abeceda.Radky;
    }
    NactiAbecedu(nactena, file.Path(), true, nastaveni);
    FUZZ_CHECK(nactena.Radky.size() == 2 * abeceda.Radky.size());
    Tabulka q;
    const TVysledekNacteni b = NactiQKody(q, file.Path());
    FUZZ_CHECK(b.Stav == TStavNacteni::Nacteno && q.Radky == qkody.Radky);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFile file("table.dat");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The notation the program ships with: dots written "." read back as dots.
    const TNastaveniProgramu nastaveni;
    const Tabulka abeceda = ReadAlphabet(bytes, nastaveni);
    const Tabulka qkody = ReadQCodes(bytes);
    FUZZ_CHECK(abeceda.Radky.size() == DataLines(bytes) && qkody.Radky.size() == DataLines(bytes));
    FUZZ_CHECK(ReadAlphabet(ZapisAbecedy(abeceda, nastaveni), nastaveni).Radky == abeceda.Radky);
    FUZZ_CHECK(ReadQCodes(ZapisQKodu(qkody)).Radky == qkody.Radky);
    // A file costs far more than its parse: one input in eight goes through the loaders.
    if (size % 8 == 0) {
        CheckLoaders(bytes, nastaveni, abeceda, qkody, file);
    }

    // Single lines under other dot and dash settings: the cells are parts of the line, and a line's
    // code comes out in standard notation.
    if (size >= 2) {
        TNastaveniProgramu jine;
        jine.StandardniTecka = static_cast<char>(data[0]);
        jine.StandardniCarka = static_cast<char>(data[1]);
        const std::string_view line = bytes.substr(2, bytes.find_first_of("\r\n", 2) - 2);
        const TRadekTabulky radek = RadekAbecedy(line, jine);
        FUZZ_CHECK(radek[0].size() + radek[1].size() + radek[2].size() <= line.size());
        for (const char c : radek[1]) {
            FUZZ_CHECK(jine.ZnakyTecky.find(c) == std::string::npos || c == jine.StandardniTecka
                       || c == jine.StandardniCarka);
        }
        const TRadekTabulky q = RadekQKodu(line);
        FUZZ_CHECK(q[0].size() + q[1].size() + q[2].size() <= line.size());
        FUZZ_CHECK(q[1].find(';') == std::string::npos);
    }
    return 0;
}
