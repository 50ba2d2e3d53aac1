#include "core/tables/SouboryTabulek.h"

#include "core/tables/Zapis.h"
#include "core/text/FileIO.h"

namespace
{
// A hand-edited line may separate its fields by several blanks or tabs: a run counts as one blank.
// A line that starts with a blank still has an empty first field.
constexpr std::string_view kMezery = " \t";

std::string_view BezMezerNaZacatku(std::string_view text)
{
    const size_t zacatek = text.find_first_not_of(kMezery);
    return zacatek == std::string_view::npos ? std::string_view() : text.substr(zacatek);
}

bool JeDatovyRadek(const std::string& radek)
{
    return !radek.empty() && radek.rfind("//", 0) != 0;
}

// A character and a code of dots and dashes (an alternative may join several codes with "/").
bool JePouzitelnyRadek(const TRadekTabulky& radek, const TNastaveniProgramu& nastaveni)
{
    bool prvek = false;
    for (const char c : radek[1]) {
        if (JeTecka(c, nastaveni) || JeCarka(c, nastaveni)) {
            prvek = true;
        } else if (c != '/') {
            return false;
        }
    }
    return prvek && !radek[0].empty();
}

// Reads the data lines of a file; nothing when it is missing or unreadable.
TStavNacteni CtiRadky(const std::string& cesta, std::vector<std::string>& radky)
{
    if (!FileExists(cesta)) {
        return TStavNacteni::SouborChybi;
    }
    const std::optional<std::string> obsah = ReadFileBytes(cesta);
    if (!obsah) {
        return TStavNacteni::ChybaCteni;
    }
    radky = SplitLines(*obsah);
    return TStavNacteni::Nacteno;
}
} // namespace

TRadekTabulky RadekAbecedy(std::string_view radek, const TNastaveniProgramu& nastaveni)
{
    TRadekTabulky bunky;
    const size_t mezera = radek.find_first_of(kMezery);
    if (mezera == std::string_view::npos) {
        // No code at all: the whole line is the characters.
        bunky[0] = std::string(radek);
        return bunky;
    }
    bunky[0] = std::string(radek.substr(0, mezera));
    const std::string_view zbytek = BezMezerNaZacatku(radek.substr(mezera));
    const size_t druha = zbytek.find_first_of(kMezery);
    bunky[1] = StandardniZapis(zbytek.substr(0, druha), nastaveni);
    if (druha != std::string_view::npos) {
        // The writer puts " (" before the note and ")" after it.
        std::string_view poznamka = BezMezerNaZacatku(zbytek.substr(druha));
        poznamka.remove_prefix(poznamka.empty() ? 0 : 1);
        if (poznamka.size() >= 2 && poznamka.back() == ')') {
            poznamka.remove_suffix(1);
        }
        bunky[2] = std::string(poznamka);
    }
    return bunky;
}

std::string ZapisRadkuAbecedy(const TRadekTabulky& radek, const TNastaveniProgramu& nastaveni)
{
    std::string text = radek[0] + ' ' + AsciiZapis(radek[1], nastaveni);
    if (!radek[2].empty()) {
        text += " (" + radek[2] + ')';
    }
    return text;
}

TRadekTabulky RadekQKodu(std::string_view radek)
{
    TRadekTabulky bunky;
    const size_t mezera = radek.find_first_of(kMezery);
    if (mezera == std::string_view::npos) {
        bunky[0] = std::string(radek);
        return bunky;
    }
    bunky[0] = std::string(radek.substr(0, mezera));
    const std::string_view zbytek = BezMezerNaZacatku(radek.substr(mezera));
    const size_t strednik = zbytek.find(';');
    bunky[1] = std::string(zbytek.substr(0, strednik));
    if (strednik != std::string_view::npos) {
        bunky[2] = std::string(BezMezerNaZacatku(zbytek.substr(strednik + 1)));
    }
    return bunky;
}

std::string ZapisRadkuQKodu(const TRadekTabulky& radek)
{
    std::string text = radek[0] + ' ' + radek[1];
    if (!radek[2].empty()) {
        text += "; " + radek[2];
    }
    return text;
}

TVysledekNacteni NactiAbecedu(Tabulka& tabulka, const std::string& cesta, bool pripojit,
                              const TNastaveniProgramu& nastaveni)
{
    std::vector<std::string> radky;
    TVysledekNacteni vysledek;
    vysledek.Stav = CtiRadky(cesta, radky);
    if (vysledek.Stav != TStavNacteni::Nacteno) {
        return vysledek;
    }
    std::vector<TRadekTabulky> nove;
    bool pouzitelna = false;
    for (const std::string& radek : radky) {
        if (JeDatovyRadek(radek)) {
            nove.push_back(RadekAbecedy(radek, nastaveni));
            pouzitelna = pouzitelna || JePouzitelnyRadek(nove.back(), nastaveni);
        }
    }
    // An alphabet without a single character and its code (an empty file, or one that is not a
    // table at all) would translate everything to "#": it counts as a file that cannot be read.
    if (!pripojit && !pouzitelna) {
        vysledek.Stav = TStavNacteni::ChybaCteni;
        return vysledek;
    }
    if (!pripojit) {
        tabulka.Radky.clear();
    }
    vysledek.PocetRadku = static_cast<int>(nove.size());
    for (TRadekTabulky& radek : nove) {
        tabulka.Radky.push_back(std::move(radek));
    }
    return vysledek;
}

TVysledekNacteni NactiQKody(Tabulka& tabulka, const std::string& cesta)
{
    std::vector<std::string> radky;
    TVysledekNacteni vysledek;
    vysledek.Stav = CtiRadky(cesta, radky);
    if (vysledek.Stav != TStavNacteni::Nacteno) {
        return vysledek;
    }
    tabulka.Radky.clear();
    for (const std::string& radek : radky) {
        if (JeDatovyRadek(radek)) {
            tabulka.Radky.push_back(RadekQKodu(radek));
            ++vysledek.PocetRadku;
        }
    }
    return vysledek;
}

std::string ZapisAbecedy(const Tabulka& tabulka, const TNastaveniProgramu& nastaveni)
{
    std::string obsah;
    for (const TRadekTabulky& radek : tabulka.Radky) {
        obsah += ZapisRadkuAbecedy(radek, nastaveni) + "\r\n";
    }
    return obsah;
}

std::string ZapisQKodu(const Tabulka& tabulka)
{
    std::string obsah;
    for (const TRadekTabulky& radek : tabulka.Radky) {
        obsah += ZapisRadkuQKodu(radek) + "\r\n";
    }
    return obsah;
}

std::string UlozTabulky(const Tabulka& abeceda, const std::string& souborAbecedy, const Tabulka& qkody,
                        const std::string& souborQKodu, const TNastaveniProgramu& nastaveni)
{
    std::string chyba;
    if (!souborAbecedy.empty() && !WriteFileAtomic(souborAbecedy, ZapisAbecedy(abeceda, nastaveni))) {
        chyba = souborAbecedy;
    }
    // The second table is written even when the first could not be.
    if (!souborQKodu.empty() && !WriteFileAtomic(souborQKodu, ZapisQKodu(qkody)) && chyba.empty()) {
        chyba = souborQKodu;
    }
    return chyba;
}

std::string SouborTabulky(const std::string& slozka, const std::string& jazyk, const std::string& nazev)
{
    const std::string jmeno = jazyk.substr(0, jazyk.find('.'));
    const std::string jazykova = slozka + "jazyky/" + jmeno + "-" + nazev;
    return FileExists(jazykova) ? jazykova : slozka + nazev;
}

std::string SouborTabulky(const ProgramPaths& cesty, const std::string& jazyk, const std::string& nazev)
{
    const std::string jmeno = jazyk.substr(0, jazyk.find('.'));
    const std::string jazykova = "jazyky/" + jmeno + "-" + nazev;
    return cesty.Exists(jazykova) ? cesty.Find(jazykova) : cesty.Find(nazev);
}
