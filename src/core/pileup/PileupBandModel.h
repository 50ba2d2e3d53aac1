#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "core/band/BandConditions.h"
#include "core/band/BandRandom.h"
#include "core/band/Fading.h"
#include "core/band/QrmStation.h"
#include "core/band/ReceiverFilter.h"
#include "core/band/StaticCrashes.h"
#include "core/pileup/PileupMixer.h"

// The band conditions applied to a whole pileup: each caller fades on its own path (QSB and
// flutter), the band adds noise, other stations' traffic and static crashes, and everything passes
// the receiver's filter centred on the receiver's pitch.
//
// Levels follow the band model: a carrier of amplitude 1 has the conditions' SNR over the noise in
// the receiver's bandwidth. A caller's strength spreads around that: one of kMeanStrengthDb has
// the conditions' SNR, each dB more or less is a dB of SNR.
class PileupBandModel : public PileupBand
{
public:
    static constexpr double kMeanStrengthDb = 18;
    // A pileup spreads over +-300 Hz: the filter is never narrower than this.
    static constexpr int kNarrowestHz = 700;

    PileupBandModel(const BandConditions& conditions, int rate, int centreHz, uint64_t seed);

    double Amplitude(double strengthDb) const override;
    void Fade(int station, float* samples, size_t n, int64_t start) override;
    void Finish(float* mix, size_t n, int64_t start) override;

    const ReceiverFilter& Filter() const { return m_filter; }

private:
    struct Path
    {
        std::unique_ptr<Fading> qsb;
        std::unique_ptr<Fading> flutter;
    };

    BandConditions m_conditions;
    int m_rate;
    BandRandom m_random;
    ReceiverFilter m_filter;
    double m_noiseSigma = 0;
    float m_outputGain = 1;
    std::vector<std::unique_ptr<QrmStation>> m_qrm;
    std::unique_ptr<StaticCrashes> m_qrn;
    std::map<int, Path> m_paths;
    std::vector<float> m_gain;
    std::vector<float> m_flutter;
};
