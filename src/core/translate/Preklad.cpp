#include "core/translate/Preklad.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "core/tables/Zapis.h"
#include "core/text/Cp1250.h"
#include "core/text/VelkeStranky.h"

// The translators look characters and codes up through indexes built once per call. Every index
// keeps the first-match or last-match choice of a plain pass over the table rows in table order.

namespace
{
constexpr std::size_t kKrokPrubehu = 100;
constexpr std::size_t kKrokPrubehuQKodu = 50;

bool JeAsciiCisliceNeboVelke(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

bool JeCislice(char c)
{
    return c >= '0' && c <= '9';
}

// The capital form of a character folded to its plain letter, for every byte.
const std::array<char, 256>& VelkeBezDiakritiky()
{
    static const std::array<char, 256> table = [] {
        std::array<char, 256> map {};
        for (int i = 0; i < 256; ++i) {
            map[i] = AsciiUpper(OdstranDiakritikuZnaku(static_cast<char>(i)));
        }
        return map;
    }();
    return table;
}

// Made capital first, then folded: the test for the character before a Q-code.
const std::array<char, 256>& BezDiakritikyVelkych()
{
    static const std::array<char, 256> table = [] {
        std::array<char, 256> map {};
        for (int i = 0; i < 256; ++i) {
            map[i] = OdstranDiakritikuZnaku(AsciiUpper(static_cast<char>(i)));
        }
        return map;
    }();
    return table;
}

// ---- Text to Morse ----

struct TJednoznakovy
{
    const std::string* Kod;
};

struct TViceznakovy
{
    std::string Klic; // the characters cell with its ASCII letters made capital
    const std::string* Kod;
};

class TIndexDoPipovky
{
public:
    TIndexDoPipovky(const Tabulka& abeceda, const Tabulka* alternativy, const TNastaveniProgramu& nastaveni)
    {
        m_prvniPodleZnaku.fill(-1);
        m_posledniPodleZakladu.fill(-1);
        const auto pridej = [&](const TRadekTabulky& radek) {
            const std::string& znaky = radek[0];
            if (znaky.size() == 1) {
                const int index = static_cast<int>(m_jednoznakove.size());
                m_jednoznakove.push_back({&radek[1]});
                const auto klic = static_cast<unsigned char>(znaky[0]);
                if (m_prvniPodleZnaku[klic] < 0) {
                    m_prvniPodleZnaku[klic] = index;
                }
                m_posledniPodleZakladu[static_cast<unsigned char>(OdstranDiakritikuZnaku(znaky[0]))] = index;
            } else if (znaky.size() >= 2 &&
                       (nastaveni.VyceznakaPismena == 2 || (nastaveni.VyceznakaPismena == 1 && znaky == "CH"))) {
                std::string klic = AsciiUpperCase(znaky);
                const auto prvni = static_cast<unsigned char>(klic[0]);
                m_viceznakove[prvni].push_back({std::move(klic), &radek[1]});
            }
        };
        for (const TRadekTabulky& radek : abeceda.Radky) {
            pridej(radek);
        }
        if (alternativy != nullptr) {
            for (const TRadekTabulky& radek : alternativy->Radky) {
                pridej(radek);
            }
        }
    }

    // Some multi-character entry has a key starting with this (capital, folded) character.
    bool MuzeZacitJednotku(char velky) const { return !m_viceznakove[static_cast<unsigned char>(velky)].empty(); }

    // The first multi-character entry matching the input at `p`, in list order.
    const TViceznakovy* Viceznakovy(std::string_view vstup, std::size_t p) const
    {
        const std::array<char, 256>& velke = VelkeBezDiakritiky();
        const auto prvni = static_cast<unsigned char>(velke[static_cast<unsigned char>(vstup[p])]);
        for (const TViceznakovy& polozka : m_viceznakove[prvni]) {
            const std::size_t delka = polozka.Klic.size();
            if (vstup.size() - p < delka) {
                continue;
            }
            bool shoda = true;
            for (std::size_t k = 1; k < delka && shoda; ++k) {
                shoda = velke[static_cast<unsigned char>(vstup[p + k])] == polozka.Klic[k];
            }
            if (shoda) {
                return &polozka;
            }
        }
        return nullptr;
    }

    // The code of the first single-character entry whose key is `X`, else of the last one whose plain
    // key is `Y` when that code is not empty.
    const std::string* Jednoznakovy(char X, char Y) const
    {
        const int prvni = m_prvniPodleZnaku[static_cast<unsigned char>(X)];
        if (prvni >= 0) {
            return m_jednoznakove[prvni].Kod;
        }
        const int posledni = m_posledniPodleZakladu[static_cast<unsigned char>(Y)];
        if (posledni >= 0 && !m_jednoznakove[posledni].Kod->empty()) {
            return m_jednoznakove[posledni].Kod;
        }
        return nullptr;
    }

private:
    std::vector<TJednoznakovy> m_jednoznakove;
    std::array<int, 256> m_prvniPodleZnaku {};
    std::array<int, 256> m_posledniPodleZakladu {};
    // Multi-character entries by the first character of their key, in list order.
    std::array<std::vector<TViceznakovy>, 256> m_viceznakove;
};

// ---- Morse to text ----

struct TPismeno
{
    std::string Velka;      // all ASCII letters capital
    std::string Mala;       // all ASCII letters small
    std::string Zacatek;    // small, the first character capital
    bool Zavorka = false;   // "(" or ")" while brackets are guessed
    bool Tecka = false;     // the letter is "."
    bool Veta = false;      // the letter is "?" or "!": a capital follows
};

struct TShodaKodu
{
    int Posledni = -1;      // the last row with this code
    int PrvniZavorka = -1;  // the first bracket row with this code (the search stops there)
};

// Codes of dots and dashes only, up to this length, are looked up in a flat array.
constexpr int kMaxKratkyKod = 12;

class TIndexZPipovky
{
public:
    TIndexZPipovky(const Tabulka& abeceda, const TNastaveniProgramu& nastaveni)
        : m_tecka(nastaveni.StandardniTecka), m_carka(nastaveni.StandardniCarka),
          m_kratke(std::size_t {1} << (kMaxKratkyKod + 1))
    {
        m_pismena.reserve(abeceda.Radky.size());
        for (std::size_t i = 0; i < abeceda.Radky.size(); ++i) {
            const TRadekTabulky& radek = abeceda.Radky[i];
            TPismeno pismeno;
            pismeno.Velka = AsciiUpperCase(radek[0]);
            pismeno.Mala = AsciiLowerCase(radek[0]);
            pismeno.Zacatek = pismeno.Mala;
            if (!pismeno.Zacatek.empty()) {
                pismeno.Zacatek[0] = AsciiUpper(pismeno.Zacatek[0]);
            }
            pismeno.Zavorka = nastaveni.PrekladatZavorky && (radek[0] == "(" || radek[0] == ")");
            pismeno.Tecka = radek[0] == ".";
            pismeno.Veta = radek[0] == "?" || radek[0] == "!";
            m_pismena.push_back(std::move(pismeno));

            TShodaKodu& shoda = Shoda(radek[1]);
            shoda.Posledni = static_cast<int>(i);
            if (m_pismena.back().Zavorka && shoda.PrvniZavorka < 0) {
                shoda.PrvniZavorka = static_cast<int>(i);
            }
        }
    }

    const TPismeno& Pismeno(int radek) const { return m_pismena[radek]; }

    // The code being gathered, character by character in standard notation. Short codes of dots and
    // dashes are kept as bits; anything else is written out as text.
    class TKod
    {
    public:
        void Pridej(char c, char tecka, char carka)
        {
            if (m_textovy) {
                m_text += c;
                return;
            }
            if (c == tecka) {
                m_bity <<= 1;
            } else if (c == carka) {
                m_bity = (m_bity << 1) | 1;
            } else {
                Rozepis(tecka, carka);
                m_text += c;
                return;
            }
            if (++m_delka > kMaxKratkyKod) {
                Rozepis(tecka, carka);
            }
        }
        void Vymaz()
        {
            // The written-out form is read only while m_textovy holds.
            if (m_textovy) {
                m_text.clear();
            }
            m_bity = 0;
            m_delka = 0;
            m_textovy = false;
        }
        bool Prazdny() const { return !m_textovy && m_delka == 0; }

    private:
        friend class TIndexZPipovky;
        void Rozepis(char tecka, char carka)
        {
            m_text.clear();
            for (int k = m_delka - 1; k >= 0; --k) {
                m_text += ((m_bity >> k) & 1) != 0 ? carka : tecka;
            }
            m_textovy = true;
        }
        std::string m_text;
        std::uint64_t m_bity = 0;
        int m_delka = 0;
        bool m_textovy = false;
    };

    const TShodaKodu* Najdi(const TKod& kod) const
    {
        if (!kod.m_textovy) {
            const TShodaKodu& shoda = m_kratke[(std::size_t {1} << kod.m_delka) | kod.m_bity];
            return shoda.Posledni >= 0 ? &shoda : nullptr;
        }
        const auto it = m_ostatni.find(kod.m_text);
        return it != m_ostatni.end() ? &it->second : nullptr;
    }

private:
    TShodaKodu& Shoda(const std::string& kod)
    {
        if (kod.size() <= kMaxKratkyKod) {
            std::uint64_t bity = 0;
            bool cisty = true;
            for (const char c : kod) {
                if (c == m_tecka) {
                    bity <<= 1;
                } else if (c == m_carka) {
                    bity = (bity << 1) | 1;
                } else {
                    cisty = false;
                    break;
                }
            }
            if (cisty) {
                return m_kratke[(std::size_t {1} << kod.size()) | bity];
            }
        }
        return m_ostatni[kod];
    }

    char m_tecka;
    char m_carka;
    std::vector<TPismeno> m_pismena;
    std::vector<TShodaKodu> m_kratke;
    std::unordered_map<std::string, TShodaKodu> m_ostatni;
};

// Expands Q-codes in the decoded text. Builds a new text in one pass: the inserted texts are never
// scanned again, so this stays linear in the length of the text. A text without a code is handed
// back as it is.
std::optional<std::string> RozvinQKody(std::string&& text, const Tabulka& qkody,
                                       const TNastaveniProgramu& nastaveni, const TPrubehPrekladu& prubeh)
{
    // The first row of every code (made capital) and the lengths that occur.
    std::unordered_map<std::string, int> prvniRadek;
    std::vector<std::size_t> delky;
    for (std::size_t i = 0; i < qkody.Radky.size(); ++i) {
        const std::string& kod = qkody.Radky[i][0];
        if (kod.empty()) {
            continue; // the character after an empty code is the "Q" itself: it never matches
        }
        prvniRadek.emplace(AsciiUpperCase(kod), static_cast<int>(i));
        if (std::find(delky.begin(), delky.end(), kod.size()) == delky.end()) {
            delky.push_back(kod.size());
        }
    }

    const std::array<char, 256>& predchozi = BezDiakritikyVelkych();
    std::string vysledek; // begun at the first code found
    bool rozvinuto = false;
    std::string klic;
    std::size_t i = 0;
    std::size_t dalsiHlaseni = prubeh ? kKrokPrubehuQKodu : 0;
    while (i < text.size()) {
        // Positions passed over inside a matched code still count towards the next report.
        while (dalsiHlaseni != 0 && i + 1 >= dalsiHlaseni) {
            if (prubeh(dalsiHlaseni, 0)) {
                return std::nullopt;
            }
            dalsiHlaseni += kKrokPrubehuQKodu;
        }
        // Only a Q starts a code: the run up to the next one (or to the next report) is copied whole.
        const std::size_t konecUseku = dalsiHlaseni != 0 ? std::min(text.size(), dalsiHlaseni - 1) : text.size();
        std::size_t dalsiQ = i;
        while (dalsiQ < konecUseku && text[dalsiQ] != 'Q' && text[dalsiQ] != 'q') {
            ++dalsiQ;
        }
        if (dalsiQ > i) {
            if (rozvinuto) {
                vysledek.append(text, i, dalsiQ - i);
            }
            i = dalsiQ;
            continue;
        }
        const char c = text[i];
        const bool muzeZacit = (c == 'Q' || c == 'q') &&
                               (i == 0 || !JeAsciiCisliceNeboVelke(predchozi[static_cast<unsigned char>(text[i - 1])]));
        int nejlepsi = -1;
        std::size_t delkaShody = 0;
        if (muzeZacit) {
            for (const std::size_t delka : delky) {
                if (text.size() - i < delka) {
                    continue;
                }
                if (i + delka < text.size() && JeAsciiCisliceNeboVelke(AsciiUpper(text[i + delka]))) {
                    continue;
                }
                klic.assign(text, i, delka);
                for (char& k : klic) {
                    k = AsciiUpper(k);
                }
                const auto it = prvniRadek.find(klic);
                if (it != prvniRadek.end() && (nejlepsi < 0 || it->second < nejlepsi)) {
                    nejlepsi = it->second;
                    delkaShody = delka;
                }
            }
        }
        if (nejlepsi < 0) {
            if (rozvinuto) {
                vysledek += c;
            }
            ++i;
            continue;
        }
        if (!rozvinuto) {
            vysledek.reserve(text.size() + text.size() / 4);
            vysledek.append(text, 0, i);
            rozvinuto = true;
        }
        const TRadekTabulky& radek = qkody.Radky[nejlepsi];
        const std::size_t za = i + delkaShody;
        std::string vlozeno;
        switch (nastaveni.QKodyForma) {
        case 0:
            vlozeno = radek[2];
            break;
        case 2:
            vlozeno = radek[1] + " / " + radek[2];
            break;
        case 3: {
            std::size_t j = za;
            while (j < text.size() && text[j] == ' ') {
                ++j;
            }
            vlozeno = (j < text.size() && text[j] == '?') ? radek[2] : radek[1];
            break;
        }
        default:
            vlozeno = radek[1];
            break;
        }
        vysledek += AsciiUpperCase(radek[0]);
        vysledek += " (";
        vysledek += vlozeno;
        vysledek += ") ";
        i = za;
    }
    if (!rozvinuto) {
        return std::move(text);
    }
    return vysledek;
}
} // namespace

bool KonecVety(std::string_view text, std::size_t p)
{
    if (p + 1 >= text.size()) {
        return false;
    }
    const bool cislicePred = p > 0 && JeCislice(text[p - 1]);
    for (std::size_t j = p + 1; j < text.size(); ++j) {
        const char c = text[j];
        if (c == '\t' || c == '\n' || c == '\r' || c == ' ') {
            continue;
        }
        const char zaklad = OdstranDiakritikuZnaku(c);
        return (zaklad >= 'A' && zaklad <= 'Z') || (JeCislice(c) && !cislicePred);
    }
    return false;
}

std::optional<std::string> PrelozitDoPipovky(std::string_view vstup, const Tabulka& abeceda,
                                             const Tabulka* alternativy, const TNastaveniProgramu& nastaveni,
                                             const TPrubehPrekladu& prubeh)
{
    const TIndexDoPipovky index(abeceda, alternativy, nastaveni);
    const std::array<char, 256>& velke = VelkeBezDiakritiky();

    // What each byte does, and for a byte that no multi-character unit can start, its code with
    // the "/" after it, looked up once.
    enum : unsigned char { kZnak, kRadek, kMezera, kTecka, kJednotka };
    std::array<unsigned char, 256> druh {};
    std::array<std::string, 256> kodSLomitkem;
    for (int b = 0; b < 256; ++b) {
        const char x = static_cast<char>(b);
        const char X = AsciiUpper(x);
        if (X == '\r' || X == '\n') {
            druh[b] = kRadek;
        } else if (X == '\t' || X == ' ') {
            druh[b] = kMezera;
        } else if (X == '.' && nastaveni.TeckaJakoMezera) {
            druh[b] = kTecka;
        } else if (index.MuzeZacitJednotku(velke[b])) {
            druh[b] = kJednotka;
        } else {
            druh[b] = kZnak;
        }
        const std::string* kod = index.Jednoznakovy(X, velke[b]);
        kodSLomitkem[b] = (kod != nullptr ? *kod : nastaveni.NeprelozitelnyZnak) + '/';
    }

    std::string vystup;
    vystup.reserve(vstup.size() * 4);
    VelkeStranky(vystup);
    std::size_t preskocit = 0;
    int mezera = 0; // 0 after a character, 1 after a word gap, 2 after a sentence gap
    std::size_t dalsiHlaseni = prubeh ? kKrokPrubehu : 0;
    for (std::size_t i = 0; i < vstup.size(); ++i) {
        if (i + 1 == dalsiHlaseni) {
            if (prubeh(i + 1, vstup.size())) {
                return std::nullopt;
            }
            dalsiHlaseni += kKrokPrubehu;
        }
        if (preskocit > 0) {
            --preskocit;
            continue;
        }
        const auto b = static_cast<unsigned char>(vstup[i]);
        switch (druh[b]) {
        case kRadek:
            vystup += vstup[i];
            continue;
        case kMezera:
            if (mezera == 0) {
                vystup += '/';
            }
            mezera = 1;
            continue;
        case kTecka:
            if (KonecVety(vstup, i)) {
                if (mezera == 0) {
                    vystup += "//";
                } else if (mezera == 1) {
                    vystup += '/';
                }
                mezera = 2;
                continue;
            }
            // A full stop inside a sentence is a character like any other.
            [[fallthrough]];
        case kJednotka:
            if (const TViceznakovy* jednotka = index.Viceznakovy(vstup, i)) {
                mezera = 0;
                vystup += *jednotka->Kod;
                vystup += '/';
                preskocit = jednotka->Klic.size() - 1;
                continue;
            }
            break;
        default:
            break;
        }
        mezera = 0;
        vystup += kodSLomitkem[b];
    }
    const std::size_t konec = vystup.find_last_not_of('/');
    vystup.resize(konec == std::string::npos ? 0 : konec + 1);
    return vystup;
}

std::optional<std::string> PrelozitZPipovky(std::string_view vstup, const Tabulka& abeceda, const Tabulka& qkody,
                                            const TNastaveniProgramu& nastaveni, const TPrubehPrekladu& prubeh)
{
    const TIndexZPipovky index(abeceda, nastaveni);
    // Standard notation of every byte, as StandardniZapis gives it.
    std::array<char, 256> standardni {};
    for (int c = 0; c < 256; ++c) {
        standardni[c] = StandardniZapis(std::string(1, static_cast<char>(c)), nastaveni)[0];
    }

    // The appended "/" ends the last code.
    const std::size_t delka = vstup.size() + 1;
    const auto znak = [&](std::size_t i) { return i < vstup.size() ? vstup[i] : '/'; };

    // Room for the usual result at once: growing it on the way copies a large text again, and
    // room never written takes no memory.
    std::string vystup;
    vystup.reserve(vstup.size() + 16);
    VelkeStranky(vystup);
    // Settings read at every character, held where writing the result cannot change them.
    const char tecka = nastaveni.StandardniTecka;
    const char carka = nastaveni.StandardniCarka;
    const int velikostPismen = nastaveni.VelikostPismen;
    const bool teckaJakoMezera = nastaveni.TeckaJakoMezera;
    const std::string& neprelozitelny = nastaveni.NeprelozitelnyZnak;
    TIndexZPipovky::TKod kod;
    bool velke = true;
    bool zavorka = false;
    std::size_t konecLomitek = 0; // index after the run of "/" that holds the current position
    std::size_t dalsiHlaseni = prubeh ? kKrokPrubehu : 0;
    for (std::size_t i = 0; i < delka; ++i) {
        if (i + 1 == dalsiHlaseni) {
            if (prubeh(i + 1, delka)) {
                return std::nullopt;
            }
            dalsiHlaseni += kKrokPrubehu;
        }
        const char x = znak(i);
        if (x == '\t' || x == '\n') {
            continue;
        }
        if (x != '\r' && x != ' ' && x != '/') {
            kod.Pridej(standardni[static_cast<unsigned char>(x)], tecka, carka);
            continue;
        }
        std::size_t lomitek = 0;
        if (x == '/') {
            if (konecLomitek <= i) {
                konecLomitek = i + 1;
                while (konecLomitek < delka && znak(konecLomitek) == '/') {
                    ++konecLomitek;
                }
            }
            lomitek = konecLomitek - i - 1;
        }
        // An empty code is no character: a table row with an empty code must not appear at every gap.
        if (!kod.Prazdny()) {
            if (const TShodaKodu* shoda = index.Najdi(kod)) {
                if (shoda->PrvniZavorka >= 0) {
                    zavorka = !zavorka;
                    vystup += zavorka ? '(' : ')';
                    velke = false;
                } else {
                    const TPismeno& radek = index.Pismeno(shoda->Posledni);
                    const std::string& pismeno = velikostPismen == 0   ? radek.Velka
                                                 : velikostPismen == 1 ? radek.Mala
                                                 : velke               ? radek.Zacatek
                                                                       : radek.Mala;
                    // Mostly one character: no call to append a whole string.
                    if (pismeno.size() == 1) {
                        vystup.push_back(pismeno[0]);
                    } else {
                        vystup += pismeno;
                    }
                    velke = (!teckaJakoMezera && radek.Tecka) || radek.Veta;
                }
            } else {
                vystup += neprelozitelny;
            }
        }
        if (x == '\r') {
            vystup += '\r';
        }
        if (lomitek == 1) {
            vystup += ' ';
        } else if (lomitek >= 2) {
            vystup += '.';
            velke = true;
        }
        kod.Vymaz();
    }

    if (!nastaveni.PrekladatQKody || qkody.Radky.empty()) {
        return vystup;
    }
    return RozvinQKody(std::move(vystup), qkody, nastaveni, prubeh);
}
