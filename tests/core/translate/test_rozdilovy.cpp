// The translators use indexes; here they are checked against a plain reading of the rules, which
// passes over the table rows in order for every character, on random tables, settings and inputs.
#include <gtest/gtest.h>

#include <random>

#include "core/tables/Zapis.h"
#include "core/text/Cp1250.h"
#include "core/translate/Preklad.h"

namespace
{
bool JeCisliceNeboVelke(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

bool KonecVetyPrimo(const std::string& t, size_t p)
{
    if (p == t.size() - 1) {
        return false;
    }
    const bool cislicePred = p > 0 && t[p - 1] >= '0' && t[p - 1] <= '9';
    for (size_t j = p + 1; j < t.size(); ++j) {
        const char c = t[j];
        if (c == '\t' || c == '\n' || c == '\r' || c == ' ') {
            continue;
        }
        const char f = OdstranDiakritikuZnaku(c);
        return (f >= 'A' && f <= 'Z') || (c >= '0' && c <= '9' && !cislicePred);
    }
    return false;
}

std::string DoPipovkyPrimo(const std::string& vstup, const Tabulka& abeceda, const Tabulka& alternativy,
                           const TNastaveniProgramu& n)
{
    struct Jeden
    {
        char klic;
        char zaklad;
        std::string kod;
    };
    struct Vice
    {
        std::string klic;
        std::string kod;
    };
    std::vector<Jeden> jedny;
    std::vector<Vice> vice;
    std::vector<TRadekTabulky> radky = abeceda.Radky;
    radky.insert(radky.end(), alternativy.Radky.begin(), alternativy.Radky.end());
    for (const TRadekTabulky& r : radky) {
        const std::string velke = AsciiUpperCase(r[0]);
        if (velke.size() == 1) {
            jedny.push_back({r[0][0], OdstranDiakritikuZnaku(r[0][0]), r[1]});
        } else if (!r[0].empty() && (n.VyceznakaPismena == 2 || (n.VyceznakaPismena == 1 && r[0] == "CH"))) {
            vice.push_back({velke, r[1]});
        }
    }
    std::string out;
    size_t preskok = 0;
    int mezera = 0;
    for (size_t p = 0; p < vstup.size(); ++p) {
        if (preskok > 0) {
            --preskok;
            continue;
        }
        const char x = vstup[p];
        const char X = AsciiUpper(x);
        const char Y = AsciiUpper(OdstranDiakritikuZnaku(x));
        if (X == '\r' || X == '\n') {
            out += x;
            continue;
        }
        if (X == '\t' || X == ' ') {
            if (mezera == 0) {
                out += "/";
            }
            mezera = 1;
            continue;
        }
        if (X == '.' && n.TeckaJakoMezera && KonecVetyPrimo(vstup, p)) {
            out += mezera == 0 ? "//" : mezera == 1 ? "/" : "";
            mezera = 2;
            continue;
        }
        mezera = 0;
        bool hotovo = false;
        for (const Vice& v : vice) {
            if (vstup.size() - p >= v.klic.size() &&
                AsciiUpperCase(OdstranDiakritiku(vstup.substr(p, v.klic.size()))) == v.klic) {
                out += v.kod;
                preskok = v.klic.size() - 1;
                hotovo = true;
                break;
            }
        }
        for (size_t i = 0; i < jedny.size() && !hotovo; ++i) {
            if (jedny[i].klic == X) {
                out += jedny[i].kod;
                hotovo = true;
            }
        }
        if (!hotovo) {
            int posledni = -1;
            for (size_t i = 0; i < jedny.size(); ++i) {
                if (jedny[i].zaklad == Y) {
                    posledni = static_cast<int>(i);
                }
            }
            if (posledni >= 0 && !jedny[posledni].kod.empty()) {
                out += jedny[posledni].kod;
                hotovo = true;
            }
        }
        if (!hotovo) {
            out += n.NeprelozitelnyZnak;
        }
        out += "/";
    }
    while (!out.empty() && out.back() == '/') {
        out.pop_back();
    }
    return out;
}

std::string ZPipovkyPrimo(std::string vstup, const Tabulka& abeceda, const Tabulka& qkody,
                          const TNastaveniProgramu& n)
{
    vstup += "/";
    std::string kod;
    std::string out;
    bool velke = true;
    bool zavorka = false;
    for (size_t p = 0; p < vstup.size(); ++p) {
        const char x = vstup[p];
        if (x == '\t' || x == '\n') {
            continue;
        }
        if (x != '\r' && x != ' ' && x != '/') {
            kod += x;
            continue;
        }
        int lomitek = 0;
        if (x == '/' && p != vstup.size() - 1) {
            for (size_t k = p + 1; k < vstup.size() && vstup[k] == '/'; ++k) {
                ++lomitek;
            }
        }
        if (!kod.empty()) {
            bool nalezeno = false;
            std::string pismeno;
            for (const TRadekTabulky& r : abeceda.Radky) {
                if (StandardniZapis(kod, n) == r[1]) {
                    nalezeno = true;
                    pismeno = r[0];
                    if (n.PrekladatZavorky && (pismeno == "(" || pismeno == ")")) {
                        zavorka = !zavorka;
                        pismeno = zavorka ? "(" : ")";
                        break;
                    }
                }
            }
            if (nalezeno) {
                if (n.VelikostPismen == 0) {
                    pismeno = AsciiUpperCase(pismeno);
                } else {
                    pismeno = AsciiLowerCase(pismeno);
                    if (n.VelikostPismen == 2 && velke && !pismeno.empty()) {
                        pismeno[0] = AsciiUpper(pismeno[0]);
                    }
                }
                out += pismeno;
                velke = n.TeckaJakoMezera ? false : pismeno == ".";
                if (pismeno == "?" || pismeno == "!") {
                    velke = true;
                }
            } else {
                out += n.NeprelozitelnyZnak;
            }
        }
        if (x == '\r') {
            out += '\r';
        }
        if (lomitek == 1) {
            out += ' ';
        } else if (lomitek >= 2) {
            out += '.';
            velke = true;
        }
        kod.clear();
    }
    if (!n.PrekladatQKody) {
        return out;
    }
    size_t p = 0;
    while (p < out.size()) {
        const char c = out[p];
        if ((c == 'Q' || c == 'q') &&
            (p == 0 || !JeCisliceNeboVelke(OdstranDiakritikuZnaku(AsciiUpper(out[p - 1]))))) {
            const TRadekTabulky* shoda = nullptr;
            for (const TRadekTabulky& r : qkody.Radky) {
                const size_t d = r[0].size();
                if (out.size() - p >= d && AsciiUpperCase(out.substr(p, d)) == AsciiUpperCase(r[0]) &&
                    (p + d == out.size() || !JeCisliceNeboVelke(AsciiUpper(out[p + d])))) {
                    shoda = &r;
                    break;
                }
            }
            if (shoda != nullptr) {
                const size_t za = p + (*shoda)[0].size();
                std::string text;
                if (n.QKodyForma == 0) {
                    text = (*shoda)[2];
                } else if (n.QKodyForma == 1) {
                    text = (*shoda)[1];
                } else if (n.QKodyForma == 2) {
                    text = (*shoda)[1] + " / " + (*shoda)[2];
                } else {
                    size_t j = za;
                    while (j < out.size() && out[j] == ' ') {
                        ++j;
                    }
                    text = j < out.size() && out[j] == '?' ? (*shoda)[2] : (*shoda)[1];
                }
                const std::string vlozit = AsciiUpperCase((*shoda)[0]) + " (" + text + ") ";
                out = out.substr(0, p) + vlozit + out.substr(za);
                p += vlozit.size();
                continue;
            }
        }
        ++p;
    }
    return out;
}

class Nahoda
{
public:
    explicit Nahoda(unsigned seed) : m_gen(seed) {}
    int Cislo(int pod) { return std::uniform_int_distribution<int>(0, pod - 1)(m_gen); }
    bool Ano() { return Cislo(2) == 0; }
    std::string Ze(const std::string& znaky, int maxDelka)
    {
        std::string s;
        const int delka = Cislo(maxDelka + 1);
        for (int i = 0; i < delka; ++i) {
            s += znaky[Cislo(static_cast<int>(znaky.size()))];
        }
        return s;
    }
    template <typename T>
    const T& Jeden(const std::vector<T>& v)
    {
        return v[Cislo(static_cast<int>(v.size()))];
    }

private:
    std::mt19937 m_gen;
};

TNastaveniProgramu NahodneNastaveni(Nahoda& r)
{
    TNastaveniProgramu n;
    n.VyceznakaPismena = static_cast<uint8_t>(r.Cislo(3));
    n.TeckaJakoMezera = r.Ano();
    n.PrekladatZavorky = r.Ano();
    n.VelikostPismen = static_cast<uint8_t>(r.Cislo(3));
    n.QKodyForma = static_cast<uint8_t>(r.Cislo(4));
    n.PrekladatQKody = r.Cislo(4) != 0;
    n.NeprelozitelnyZnak = r.Ano() ? "#" : (r.Ano() ? "" : "<?>");
    if (r.Cislo(4) == 0) {
        n.ZnakyTecky = ".x";
        n.ZnakyCarky = "_x";
    }
    return n;
}

const std::string kTecka = "\xB7";

Tabulka NahodnaAbeceda(Nahoda& r)
{
    static const std::vector<std::string> znaky = {
        "A", "B", "C", "H", "E", "a", "e", "CH", "ch", "Ch", "AB", "ABC", "BA", "", ".", "?", "!", "(", ")",
        "1", "2", "Q", "R", "L", " x", "..", ".A", Utf8ToCp1250("É"), Utf8ToCp1250("Ě"), Utf8ToCp1250("é"),
        Utf8ToCp1250("Č"), Utf8ToCp1250("č"), Utf8ToCp1250("ČH"), Utf8ToCp1250("Á"), Utf8ToCp1250("ä"),
        Utf8ToCp1250("Ľ"), Utf8ToCp1250("ĺ")};
    Tabulka t;
    const int pocet = r.Cislo(16);
    for (int i = 0; i < pocet; ++i) {
        // Codes mostly of standard dots and dashes, sometimes with other characters or long.
        std::string kod = r.Ze(kTecka + "-", 4);
        if (r.Cislo(8) == 0) {
            kod += r.Jeden(std::vector<std::string> {"x", ".", "#", kTecka + kTecka + kTecka + "------------"});
        }
        t.Radky.push_back({r.Jeden(znaky), kod, ""});
    }
    return t;
}

Tabulka NahodneQKody(Nahoda& r)
{
    static const std::vector<std::string> kody = {"QRL", "qrl", "QTH", "QR", "Q", "QRLL", "", "QA1", "XQ", "QR?", "Q."};
    Tabulka t;
    const int pocet = r.Cislo(6);
    for (int i = 0; i < pocet; ++i) {
        t.Radky.push_back({r.Jeden(kody), r.Ze("ab Q?", 4), r.Ze("cd q?", 4)});
    }
    return t;
}
} // namespace

TEST(Rozdilovy, TextToMorseMatchesThePlainReading)
{
    Nahoda r(20261215);
    const std::string vstupy = "AaBbCcHhEe QqRrLl.?!()12\r\n\t" + Utf8ToCp1250("ÉéĚěČčÁáäĽĺŠ");
    for (int pripad = 0; pripad < 5000; ++pripad) {
        const TNastaveniProgramu n = NahodneNastaveni(r);
        const Tabulka abeceda = NahodnaAbeceda(r);
        const Tabulka alternativy = r.Ano() ? NahodnaAbeceda(r) : Tabulka {};
        const std::string vstup = r.Ze(vstupy, 24);
        const auto vysledek = PrelozitDoPipovky(vstup, abeceda, &alternativy, n);
        ASSERT_TRUE(vysledek.has_value());
        ASSERT_EQ(*vysledek, DoPipovkyPrimo(vstup, abeceda, alternativy, n))
            << "case " << pripad << " input \"" << vstup << '"';
    }
}

TEST(Rozdilovy, MorseToTextMatchesThePlainReading)
{
    Nahoda r(4242);
    const std::string vstupy = kTecka + kTecka + kTecka + "---///  .+*_x\r\n\t#";
    for (int pripad = 0; pripad < 5000; ++pripad) {
        const TNastaveniProgramu n = NahodneNastaveni(r);
        Tabulka abeceda = NahodnaAbeceda(r);
        if (r.Ano()) {
            // Letters of the Q-codes, in random places, so that expansions really happen.
            for (const char* znak : {"Q", "R", "L", "T", "H", "A", "1", "?", ".", "\xE4", "\xE1", "\xC1"}) {
                const int kde = r.Cislo(static_cast<int>(abeceda.Radky.size()) + 1);
                abeceda.Radky.insert(abeceda.Radky.begin() + kde, {znak, r.Ze(kTecka + "-", 5), ""});
            }
        }
        const Tabulka qkody = NahodneQKody(r);
        // Morse noise, or the Morse of a text, so that letters and Q-codes really occur.
        std::string vstup = r.Ze(vstupy, 30);
        if (r.Ano()) {
            vstup = DoPipovkyPrimo(r.Ze("QqRrLlTHA1 ?.!()" + Utf8ToCp1250("áÁä"), 16), abeceda, Tabulka {}, n);
        }
        const auto vysledek = PrelozitZPipovky(vstup, abeceda, qkody, n);
        ASSERT_TRUE(vysledek.has_value());
        ASSERT_EQ(*vysledek, ZPipovkyPrimo(vstup, abeceda, qkody, n))
            << "case " << pripad << " input \"" << vstup << '"';
    }
}
