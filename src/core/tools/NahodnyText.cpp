#include "core/tools/NahodnyText.h"

#include <string_view>

#include "core/text/Cp1250.h"

namespace {
constexpr std::string_view kSamohlasky = "aeiouy";

// Letters "a" to "y"; after a consonant a vowel comes half of the time, which keeps words pronounceable.
class GeneratorPismen
{
public:
    explicit GeneratorPismen(const NahodneCislo& nahodne)
        : m_nahodne(nahodne)
    {
    }

    char Dalsi()
    {
        const bool poSamohlasce = kSamohlasky.find(m_predchozi) != std::string_view::npos;
        if (poSamohlasce || m_nahodne(4) >= 2) {
            m_predchozi = static_cast<char>('a' + m_nahodne(25));
        } else {
            m_predchozi = kSamohlasky[static_cast<size_t>(m_nahodne(6))];
        }
        return m_predchozi;
    }

private:
    const NahodneCislo& m_nahodne;
    // The run starts as if after a consonant.
    char m_predchozi = 'b';
};
} // namespace

std::string VytvorNahodnyText(const NahodneCislo& nahodne)
{
    GeneratorPismen pismena(nahodne);
    std::string text;
    const int posledniVeta = nahodne(3);
    // The first sentence draws as if a long one came before it: one to eight words.
    int slovPredchoziVety = 3;
    bool predchoziCislo = false;
    for (int veta = 0; veta <= posledniVeta; ++veta) {
        const int posledniSlovo = slovPredchoziVety >= 3 ? nahodne(8) : 2 + nahodne(6);
        for (int slovo = 0; slovo <= posledniSlovo; ++slovo) {
            const bool cislo = !predchoziCislo && nahodne(5) == 0 && slovo > 0;
            const int delka = 1 + nahodne(8);
            for (int i = 0; i < delka; ++i) {
                if (cislo) {
                    text += static_cast<char>('0' + nahodne(9));
                } else {
                    const char pismeno = pismena.Dalsi();
                    text += slovo == 0 && i == 0 ? AsciiUpper(pismeno) : pismeno;
                }
            }
            predchoziCislo = cislo;
            if (slovo == posledniSlovo) {
                const int konec = nahodne(5);
                text += konec <= 2 ? '.' : konec == 3 ? '?' : '!';
                if (veta != posledniVeta) {
                    text += ' ';
                }
            } else {
                text += nahodne(5) <= 3 ? " " : ", ";
            }
        }
        slovPredchoziVety = posledniSlovo + 1;
    }
    return text;
}
