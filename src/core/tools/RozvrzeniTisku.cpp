/*
 * Word-wraps text into printed lines: RozvrhniTisk gathers characters into the current word and
 * line, and Sazec stamps each finished line with the current page and y, advances by the line step
 * and turns the page past the bottom limit.
 */
#include "core/tools/RozvrzeniTisku.h"

namespace {
class Sazec
{
public:
    Sazec(int vyskaStranky, int krokRadku)
        : m_dolniMez(vyskaStranky - kTiskOkrajVpravoDole)
        , m_krok(krokRadku)
    {
    }

    void Radek(std::string text)
    {
        m_radky.push_back({ m_stranka, m_pozice, std::move(text) });
        m_pozice += m_krok;
        // With page height 1000 the limit is 800; a step reaching y 800 keeps the page, 820 turns
        // it.
        if (m_pozice > m_dolniMez) {
            // Only the position moves on: a break after the last line must not cost a blank sheet.
            m_pozice = kTiskHorniOkraj;
            ++m_stranka;
        }
    }

    std::vector<TiskovyRadek> Vysledek() { return std::move(m_radky); }

private:
    const int m_dolniMez;
    const int m_krok;
    int m_pozice = kTiskHorniOkraj;
    int m_stranka = 0;
    std::vector<TiskovyRadek> m_radky;
};
} // namespace

std::vector<TiskovyRadek> RozvrhniTisk(
    std::string_view text, const SirkaTextu& sirkaTextu, int sirkaStranky, int vyskaStranky, int krokRadku)
{
    const int pravaMez = sirkaStranky - kTiskOkrajVpravoDole;
    Sazec sazec(vyskaStranky, krokRadku);
    std::string radek;
    std::string slovo;
    for (char c : text) {
        const auto kod = static_cast<unsigned char>(c);
        if (kod == 13) {
            sazec.Radek(radek + slovo);
            radek.clear();
            slovo.clear();
        } else if (kod <= 30) {
            // LF, tab and the other control characters print nothing.
        } else if (c == ' ' || c == '/') {
            // The width is measured without the separator; when too wide, the line before the word
            // is set and the word with its separator opens the next one.
            if (sirkaTextu(radek + slovo) > pravaMez) {
                sazec.Radek(std::move(radek));
                radek = slovo + c;
            } else {
                radek += slovo;
                radek += c;
            }
            slovo.clear();
        } else {
            slovo += c;
        }
    }
    // Text not ended by CR still sets its last line.
    if (!radek.empty() || !slovo.empty()) {
        sazec.Radek(radek + slovo);
    }
    return sazec.Vysledek();
}
