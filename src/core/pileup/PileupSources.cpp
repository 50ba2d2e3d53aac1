#include "core/pileup/PileupSources.h"

#include "core/settings/OwnSettings.h"

std::unique_ptr<CallSource> NewPileupCallSource(uint32_t)
{
    return std::make_unique<ListCallSource>(std::vector<std::string> {});
}

std::unique_ptr<PileupBand> NewPileupBand(const OwnSettings&, int, int, uint32_t)
{
    return nullptr;
}
