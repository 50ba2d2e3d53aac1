/*
 * Gives heard Morse the copy-as-heard style. The setting decides whether the style is on, and the
 * translator runs on a copy of the settings with Q-codes off. Its output is then folded to
 * capitals letter by letter. Prosigns whose codes match no alphabet character are picked out into
 * a table of their own.
 */
#include "core/keyer/HeardCopy.h"

#include <algorithm>

#include "core/keyer/SendingDrill.h"
#include "core/prosign/Prosigny.h"
#include "core/settings/OwnSettings.h"

bool CopyAsHeard(const OwnSettings& settings)
{
    return settings.GetBool(kHeardCopySection, kHeardCopyKey, true);
}

TNastaveniProgramu HeardCopySettings(const TNastaveniProgramu& settings)
{
    TNastaveniProgramu n = settings;
    n.VelikostPismen = 0;
    n.PrekladatQKody = false;
    return n;
}

void HeardCopyCase(std::string& text)
{
    for (char& c : text)
        c = FoldCase(c);
}

Tabulka ProsignsBeyondAlphabet(const Tabulka& prosigns, const Tabulka& alphabet)
{
    Tabulka beyond;
    beyond.Hlavicka = prosigns.Hlavicka;
    for (const TRadekTabulky& row : prosigns.Radky) {
        // A prosign counts as a character when its second column exactly equals the second column
        // of any alphabet row. With an empty alphabet, every prosign is kept.
        const bool isCharacter = std::any_of(alphabet.Radky.begin(), alphabet.Radky.end(),
                                             [&row](const TRadekTabulky& a) { return a[1] == row[1]; });
        if (!isCharacter)
            beyond.Radky.push_back(row);
    }
    return beyond;
}

std::optional<std::string> TranslateHeard(std::string_view notation, const Tabulka& abeceda, const Tabulka* prosigny,
                                          const TNastaveniProgramu& settings, const TPrubehPrekladu& prubeh)
{
    // An empty Q-code table goes with the settings that turn Q-codes off.
    const Tabulka noQCodes;
    std::optional<std::string> text =
        PrelozitZPipovkySProsigny(notation, abeceda, noQCodes, prosigny, HeardCopySettings(settings), prubeh);
    // A cancelled translation comes back as nothing and is passed on unchanged.
    if (text)
        HeardCopyCase(*text);
    return text;
}
