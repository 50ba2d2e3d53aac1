/*
 * Models the pileup's band. The constructor turns the conditions into a noise level, a receiver
 * filter, background QRM stations and optional static, each seeded from forks of one random
 * source. Fade applies each caller's own QSB and flutter, which are created on that caller's first
 * block. Finish adds noise, QRM and static to the mix, filters it and scales it to the output
 * level.
 */
#include "core/pileup/PileupBandModel.h"

#include <algorithm>
#include <cmath>

namespace
{
// Signal and noise reach about this RMS at the output, as the band model's own receiver gives.
constexpr double kOutputRms = 0.3;

double FromDb(double db) { return std::pow(10.0, db / 20); }
} // namespace

PileupBandModel::PileupBandModel(const BandConditions& conditions, int rate, int centreHz, uint64_t seed)
    : m_conditions(Clamped(conditions))
    , m_rate(rate)
    , m_random(seed)
    , m_filter(ReceiverFilter::ForPitch(rate, centreHz, std::max(m_conditions.bandwidthHz, kNarrowestHz)))
{
    // m_conditions is declared before m_filter, so the filter above is built from the already
    // clamped conditions.
    const BandConditions& c = m_conditions;
    constexpr double kSignalPower = 0.5;
    // A unit-amplitude sine has power 0.5, so 10 dB SNR gives noise power 0.05. Dividing by the
    // filter's noise power gain leaves that much noise in the passband after filtering.
    const double noisePower = kSignalPower / std::pow(10.0, c.snrDb / 10);
    m_noiseSigma = std::sqrt(noisePower / m_filter.NoisePowerGain());
    // Other stations anywhere in the pass band.
    for (int i = 0; i < c.qrmStations; ++i) {
        BandRandom own(m_random.Fork());
        QrmStation::Setup s;
        s.rate = rate;
        s.pitchHz = own.Uniform(m_filter.Low() + 50, m_filter.High() - 50);
        s.wpm = own.Uniform(16, 36);
        s.amplitude = FromDb(c.qrmLevelDb + own.Uniform(-6, 4));
        s.qsbDepthDb = c.qsbDepthDb;
        s.qsbRate = c.qsbRate;
        s.seed = own.Fork();
        m_qrm.push_back(std::make_unique<QrmStation>(s));
    }
    if (c.qrnRate > 0) {
        const double peak = FromDb(c.qrnLevelDb) / std::sqrt(m_filter.NoisePowerGain());
        m_qrn = std::make_unique<StaticCrashes>(rate, c.qrnRate, peak, m_random.Fork());
    }
    // This gain brings signal plus noise to kOutputRms; with noise power 0.05 it is 0.3 /
    // sqrt(0.55), about 0.40.
    m_outputGain = static_cast<float>(kOutputRms / std::sqrt(kSignalPower + noisePower));
}

double PileupBandModel::Amplitude(double strengthDb) const
{
    // A strength of kMeanStrengthDb gives amplitude 1, and 24 dB gives about 2, because FromDb
    // works in amplitude decibels.
    return FromDb(strengthDb - kMeanStrengthDb);
}

void PileupBandModel::Fade(int station, float* samples, size_t n, int64_t)
{
    const BandConditions& c = m_conditions;
    // With no fading at all, the samples pass unchanged and no paths or random forks are created.
    if (c.qsbDepthDb <= 0 && c.flutterDepthDb <= 0) {
        return;
    }
    Path& path = m_paths[station];
    if (!path.qsb) {
        // Each caller has a path of its own.
        path.qsb = std::make_unique<Fading>(m_rate, c.qsbDepthDb, c.qsbRate, m_random.Fork());
        path.flutter = std::make_unique<Fading>(m_rate, c.flutterDepthDb, c.flutterRate, m_random.Fork());
    }
    m_gain.resize(n);
    if (path.qsb->Active()) {
        path.qsb->Gains(m_gain.data(), n);
    } else {
        std::fill(m_gain.begin(), m_gain.end(), 1.0f);
    }
    if (path.flutter->Active()) {
        m_flutter.resize(n);
        path.flutter->Gains(m_flutter.data(), n);
        for (size_t i = 0; i < n; ++i) {
            m_gain[i] *= m_flutter[i];
        }
    }
    for (size_t i = 0; i < n; ++i) {
        samples[i] *= m_gain[i];
    }
}

void PileupBandModel::Finish(float* mix, size_t n, int64_t)
{
    const float sigma = static_cast<float>(m_noiseSigma);
    for (size_t i = 0; i < n; ++i) {
        mix[i] += sigma * static_cast<float>(m_random.Gaussian());
    }
    for (const auto& station : m_qrm) {
        station->Mix(mix, n);
    }
    if (m_qrn) {
        m_qrn->Mix(mix, n);
    }
    m_filter.Process(mix, n);
    for (size_t i = 0; i < n; ++i) {
        mix[i] *= m_outputGain;
    }
}
