#include "core/tables/Zapis.h"

#include <array>

#include "core/text/Cp1250.h"

namespace
{
// The fold table: a letter of the first string stands for the letter at the same place in the second.
// The capitals hold Ĺ and no Ľ, the small letters ľ and no ĺ; the table is kept as it has always been.
constexpr const char* kZnakySDiakritikou =
    "ÁĄÂĂÄĆÇČĎĐÉĘËĚÍÎŁĹŃŇÓÔŐÖŔŘŚŞŠŢŤŮÚŰÜÝŹŽŻáąâăäćçčďđéęëěíîłľńňóôőöŕřśşšţťůúűüýźžż";
constexpr const char* kZnakyBezDiakritiky =
    "AAAAACCCDDEEEEIILLNNOOOORRSSSTTUUUUYZZZaaaaacccddeeeeiillnnoooorrsssttuuuuyzzz";

const std::array<char, 256>& FoldTable()
{
    static const std::array<char, 256> table = [] {
        std::array<char, 256> map {};
        for (int i = 0; i < 256; ++i) {
            map[i] = static_cast<char>(i);
        }
        const std::string from = Utf8ToCp1250(kZnakySDiakritikou);
        const std::string to = kZnakyBezDiakritiky;
        for (size_t i = 0; i < from.size() && i < to.size(); ++i) {
            map[static_cast<unsigned char>(from[i])] = to[i];
        }
        return map;
    }();
    return table;
}

bool Contains(const std::string& set, char c)
{
    return set.find(c) != std::string::npos;
}
} // namespace

bool JeTecka(char c, const TNastaveniProgramu& nastaveni)
{
    return c == nastaveni.StandardniTecka || Contains(nastaveni.ZnakyTecky, c);
}

bool JeCarka(char c, const TNastaveniProgramu& nastaveni)
{
    return c == nastaveni.StandardniCarka || Contains(nastaveni.ZnakyCarky, c);
}

std::string StandardniZapis(std::string_view kod, const TNastaveniProgramu& nastaveni)
{
    std::string out(kod);
    for (char& c : out) {
        if (Contains(nastaveni.ZnakyTecky, c)) {
            c = nastaveni.StandardniTecka;
        } else if (Contains(nastaveni.ZnakyCarky, c)) {
            c = nastaveni.StandardniCarka;
        }
    }
    return out;
}

std::string AsciiZapis(std::string_view kod, const TNastaveniProgramu& nastaveni)
{
    std::string out(kod);
    for (char& c : out) {
        if (JeTecka(c, nastaveni)) {
            c = '.';
        } else if (JeCarka(c, nastaveni)) {
            c = '-';
        }
    }
    return out;
}

char OdstranDiakritikuZnaku(char c)
{
    return FoldTable()[static_cast<unsigned char>(c)];
}

std::string OdstranDiakritiku(std::string_view text)
{
    std::string out(text);
    const std::array<char, 256>& table = FoldTable();
    for (char& c : out) {
        c = table[static_cast<unsigned char>(c)];
    }
    return out;
}
