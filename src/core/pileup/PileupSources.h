#pragma once

#include <cstdint>
#include <memory>

#include "core/pileup/PileupMixer.h"
#include "core/pileup/PileupStations.h"

class OwnSettings;

// Where a run's callers and band come from.

// Calls from the callsign trainer's generator, on the prefix table of the data folder (the
// generator's own small table when the file is missing or holds none).
std::unique_ptr<CallSource> NewPileupCallSource(uint32_t seed);

// The band as the user set its conditions; while they are switched off, the contest preset.
std::unique_ptr<PileupBand> NewPileupBand(const OwnSettings& settings, int rate, int centreHz, uint32_t seed);
