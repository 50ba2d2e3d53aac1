#include "core/koch/Zarovnani.h"

#include <algorithm>

#include "core/text/Cp1250.h"

std::vector<std::string> ZnakyKopie(std::string_view kopie, const std::vector<std::string>& zname)
{
    std::vector<std::string> delsiNejdriv;
    for (const std::string& znak : zname) {
        delsiNejdriv.push_back(AsciiUpperCase(znak));
    }
    std::stable_sort(delsiNejdriv.begin(), delsiNejdriv.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    std::vector<std::string> znaky;
    const std::string text = AsciiUpperCase(kopie);
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        size_t delka = 1;
        for (const std::string& znak : delsiNejdriv) {
            if (!znak.empty() && text.compare(i, znak.size(), znak) == 0) {
                delka = znak.size();
                break;
            }
        }
        znaky.push_back(text.substr(i, delka));
        i += delka;
    }
    return znaky;
}

std::vector<KrokZarovnani> Zarovnej(const std::vector<std::string>& odeslane, const std::vector<std::string>& opsane)
{
    const size_t n = odeslane.size();
    // Only the start of a copy far longer than what was sent is aligned: the table grows with the
    // product of both lengths. Every character past it is an extra one (see the end).
    const size_t m = std::min(opsane.size(), NejdelsiZarovnanaKopie(n));
    // Cost of aligning the first i sent with the first j copied characters: errors first, then
    // fewer right characters counts as dearer. Two rows of costs and one byte per cell for the way
    // back keep a ten-minute session at 40 WPM (some 2000 characters a side) to a few megabytes.
    struct Cena
    {
        int chyby = 0;
        int shody = 0;
        bool operator<(const Cena& o) const { return chyby != o.chyby ? chyby < o.chyby : shody > o.shody; }
    };
    enum : unsigned char { Diagonala, Nahoru, Doleva };
    std::vector<unsigned char> cesta((n + 1) * (m + 1), Diagonala);
    const auto smer = [&cesta, m](size_t i, size_t j) -> unsigned char& { return cesta[i * (m + 1) + j]; };
    std::vector<Cena> predchozi(m + 1);
    std::vector<Cena> radek(m + 1);
    for (size_t j = 1; j <= m; ++j) {
        predchozi[j] = { static_cast<int>(j), 0 };
        smer(0, j) = Doleva;
    }
    for (size_t i = 1; i <= n; ++i) {
        radek[0] = { static_cast<int>(i), 0 };
        smer(i, 0) = Nahoru;
        for (size_t j = 1; j <= m; ++j) {
            const bool stejne = odeslane[i - 1] == opsane[j - 1];
            // Ties go to the diagonal, then to a missed character, then to an extra one.
            Cena nejlepsi = { predchozi[j - 1].chyby + (stejne ? 0 : 1), predchozi[j - 1].shody + (stejne ? 1 : 0) };
            unsigned char kam = Diagonala;
            const Cena vynechany = { predchozi[j].chyby + 1, predchozi[j].shody };
            if (vynechany < nejlepsi) {
                nejlepsi = vynechany;
                kam = Nahoru;
            }
            const Cena navic = { radek[j - 1].chyby + 1, radek[j - 1].shody };
            if (navic < nejlepsi) {
                nejlepsi = navic;
                kam = Doleva;
            }
            radek[j] = nejlepsi;
            smer(i, j) = kam;
        }
        std::swap(predchozi, radek);
    }
    std::vector<KrokZarovnani> kroky;
    size_t i = n;
    size_t j = m;
    while (i > 0 || j > 0) {
        switch (smer(i, j)) {
        case Diagonala:
            kroky.push_back({ odeslane[i - 1] == opsane[j - 1] ? DruhKroku::Shoda : DruhKroku::Zamena,
                              static_cast<int>(i - 1), static_cast<int>(j - 1) });
            --i;
            --j;
            break;
        case Nahoru:
            kroky.push_back({ DruhKroku::Vynechany, static_cast<int>(i - 1), -1 });
            --i;
            break;
        default:
            kroky.push_back({ DruhKroku::Navic, -1, static_cast<int>(j - 1) });
            --j;
            break;
        }
    }
    std::reverse(kroky.begin(), kroky.end());
    for (size_t navic = m; navic < opsane.size(); ++navic) {
        kroky.push_back({ DruhKroku::Navic, -1, static_cast<int>(navic) });
    }
    return kroky;
}

size_t NejdelsiZarovnanaKopie(size_t odeslanych)
{
    return 2 * odeslanych + 64;
}

void DropTrailingExtras(std::vector<KrokZarovnani>& kroky)
{
    while (!kroky.empty() && kroky.back().Druh == DruhKroku::Navic) {
        kroky.pop_back();
    }
}

int HodnoceniKopie::Procenta() const
{
    return Celkem() == 0 ? 0 : static_cast<int>(Zasahy * 100LL / Celkem());
}

bool HodnoceniKopie::Postup() const
{
    return PostupDoDalsiLekce(Zasahy, Celkem());
}

bool PostupDoDalsiLekce(int zasahy, int celkem)
{
    return celkem > 0 && zasahy * 10LL >= celkem * 9LL;
}

HodnoceniKopie Ohodnot(const std::vector<std::string>& odeslane, const std::vector<KrokZarovnani>& kroky,
                       const std::vector<std::string>& poradi)
{
    HodnoceniKopie h;
    for (const std::string& znak : poradi) {
        h.PoZnacich.push_back({ znak, 0, 0 });
    }
    const auto pocet = [&h](const std::string& znak) -> PocetZnaku& {
        for (PocetZnaku& p : h.PoZnacich) {
            if (p.Znak == znak) {
                return p;
            }
        }
        h.PoZnacich.push_back({ znak, 0, 0 });
        return h.PoZnacich.back();
    };
    for (const KrokZarovnani& k : kroky) {
        if (k.Druh == DruhKroku::Navic) {
            ++h.Navic;
            continue;
        }
        PocetZnaku& p = pocet(odeslane[static_cast<size_t>(k.Odeslany)]);
        if (k.Druh == DruhKroku::Shoda) {
            ++h.Zasahy;
            ++p.Zasahy;
        } else {
            ++h.Chyby;
            ++p.Chyby;
        }
    }
    // Characters of the course that were not sent this time are left out.
    std::erase_if(h.PoZnacich, [](const PocetZnaku& p) { return p.Zasahy == 0 && p.Chyby == 0; });
    return h;
}
