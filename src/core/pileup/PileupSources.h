#pragma once

#include <cstdint>
#include <memory>

#include "core/pileup/PileupMixer.h"
#include "core/pileup/PileupStations.h"

class OwnSettings;

// Where a run's callers and band come from: the calls from the callsign trainer's generator (its
// prefix table), the band as the user set its conditions.
std::unique_ptr<CallSource> NewPileupCallSource(uint32_t seed);
// Null when the band conditions are off: clean tones in silence.
std::unique_ptr<PileupBand> NewPileupBand(const OwnSettings& settings, int rate, int centreHz, uint32_t seed);
