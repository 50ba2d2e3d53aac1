/*
 * Builds a run's call source and band. Calls come from a CallGenerator over the prefix table read
 * from prefixy.dat, or over the built-in prefixes when the file cannot be read or parses to
 * nothing. The band uses the user's conditions, or the contest preset while those are switched
 * off.
 */
#include "core/pileup/PileupSources.h"

#include "core/band/BandConditions.h"
#include "core/calls/CallGenerator.h"
#include "core/paths/ProgramPaths.h"
#include "core/pileup/PileupBandModel.h"
#include "core/settings/OwnSettings.h"
#include "core/text/FileIO.h"

namespace
{
class GeneratedCalls : public CallSource
{
public:
    GeneratedCalls(std::vector<PrefixEntry> table, uint64_t seed) : m_generator(std::move(table), seed) {}
    // The caller's engine is not used; the generator draws with the seed it was built with.
    std::string NextCall(std::mt19937&) override { return m_generator.Next(); }

private:
    CallGenerator m_generator;
};
} // namespace

std::unique_ptr<CallSource> NewPileupCallSource(uint32_t seed)
{
    std::vector<PrefixEntry> table;
    if (const std::optional<std::string> text = ReadFileBytes(UmisteniSouboru.Find("prefixy.dat"))) {
        table = ParsePrefixTable(*text);
    }
    if (table.empty()) {
        table = BuiltInPrefixes();
    }
    return std::make_unique<GeneratedCalls>(std::move(table), seed);
}

std::unique_ptr<PileupBand> NewPileupBand(const OwnSettings& settings, int rate, int centreHz, uint32_t seed)
{
    BandConditions conditions = ReadBandConditions(settings);
    if (!conditions.enabled) {
        conditions = PresetConditions(BandPreset::Contest);
    }
    return std::make_unique<PileupBandModel>(conditions, rate, centreHz, seed);
}
