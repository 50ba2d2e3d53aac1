#include "core/keyer/HeardCopy.h"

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

std::optional<std::string> TranslateHeard(std::string_view notation, const Tabulka& abeceda, const Tabulka* prosigny,
                                          const TNastaveniProgramu& settings, const TPrubehPrekladu& prubeh)
{
    const Tabulka noQCodes;
    std::optional<std::string> text =
        PrelozitZPipovkySProsigny(notation, abeceda, noQCodes, prosigny, HeardCopySettings(settings), prubeh);
    if (text)
        HeardCopyCase(*text);
    return text;
}
