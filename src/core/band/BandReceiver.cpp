#include "core/band/BandReceiver.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr size_t kBlock = 256;
// Signal and noise together while the key is down reach this RMS at the output (about -10 dBFS),
// which leaves room for the peaks of noise, other stations and crashes.
constexpr double kOutputRms = 0.3;
constexpr double kEdgeMs = 4;
// Key clicks: keying without a shaped edge.
constexpr double kHardEdgeMs = 0;

double FromDb(double db) { return std::pow(10.0, db / 20); }

// Noise of variance 1 from one random word: four 16-bit uniforms summed (near enough Gaussian, and
// after the narrow filter the sum of many samples is Gaussian anyway), at a fraction of the cost.
inline float NoiseSample(BandRandom& random)
{
    const uint64_t w = random.Next();
    const int sum = static_cast<int>(w & 0xFFFF) + static_cast<int>((w >> 16) & 0xFFFF)
        + static_cast<int>((w >> 32) & 0xFFFF) + static_cast<int>(w >> 48);
    // Each uniform on [0, 65535] has variance 65536^2 / 12.
    constexpr float kScale = 1.7320508f / 65536.0f;   // sqrt(3) / 65536: the sum of four has variance 1
    return (static_cast<float>(sum) - 2.0f * 65535.0f) * kScale;
}
} // namespace

BandReceiver::BandReceiver(const BandConditions& conditions, int rate, double pitchHz, uint64_t seed)
    : m_conditions(Clamped(conditions))
    , m_rate(std::max(rate, 8000))
    , m_random(seed)
    , m_filter(ReceiverFilter::ForPitch(m_rate, pitchHz, m_conditions.bandwidthHz))
    , m_signal(m_rate, m_conditions.keyClicks ? kHardEdgeMs : kEdgeMs, m_conditions.chirpHz)
    , m_qsb(m_rate, m_conditions.qsbDepthDb, m_conditions.qsbRate, m_random.Fork())
    , m_flutter(m_rate, m_conditions.flutterDepthDb, m_conditions.flutterRate, m_random.Fork())
{
    const BandConditions& c = m_conditions;
    // The wanted carrier has amplitude 1 inside the model: power 1/2 at the output of the filter,
    // whose gain at the pitch is 1.
    constexpr double kSignalPower = 0.5;
    m_noisePower = kSignalPower / std::pow(10.0, c.snrDb / 10);
    m_noiseSigma = std::sqrt(m_noisePower / m_filter.NoisePowerGain());

    // Other stations near the pitch and inside the pass band, none right on it.
    const double bandwidth = m_filter.High() - m_filter.Low();
    const double low = std::max(m_filter.Low() + 0.1 * bandwidth, pitchHz - 600);
    const double high = std::min(m_filter.High() - 0.1 * bandwidth, pitchHz + 600);
    const double apart = std::min(60.0, bandwidth / 5);
    for (int i = 0; i < c.qrmStations; ++i) {
        BandRandom own(m_random.Fork());
        QrmStation::Setup s;
        s.rate = m_rate;
        s.pitchHz = own.Uniform(low, high);
        for (int attempt = 0; attempt < 8 && std::abs(s.pitchHz - pitchHz) < apart; ++attempt)
            s.pitchHz = own.Uniform(low, high);
        s.wpm = own.Uniform(16, 36);
        s.amplitude = FromDb(c.qrmLevelDb + own.Uniform(-6, 4));
        s.qsbDepthDb = c.qsbDepthDb;
        s.qsbRate = c.qsbRate;
        s.chirpHz = own.Chance(0.2) ? own.Uniform(20, 80) : 0;
        s.seed = own.Fork();
        m_stations.push_back(std::make_unique<QrmStation>(s));
    }
    if (c.qrnRate > 0) {
        // The crashes' peak is stated at the output: white bursts lose the filter's noise gain.
        const double peak = FromDb(c.qrnLevelDb) / std::sqrt(m_filter.NoisePowerGain());
        m_qrn = std::make_unique<StaticCrashes>(m_rate, c.qrnRate, peak, m_random.Fork());
    }
    m_outputGain = kOutputRms / std::sqrt(kSignalPower + m_noisePower);
}

double BandReceiver::NoiseRms() const
{
    return std::sqrt(m_noisePower) * m_outputGain;
}

std::vector<double> BandReceiver::QrmPitches() const
{
    std::vector<double> pitches;
    for (const auto& s : m_stations)
        pitches.push_back(s->Pitch());
    return pitches;
}

void BandReceiver::Key(int64_t start, int64_t length, int frequency)
{
    m_signal.Key(start, length, frequency);
}

void BandReceiver::Key(const PlaybackSchedule& schedule, int64_t offset)
{
    for (const ScheduledTone& tone : schedule.tones) {
        if (tone.frequency > 0)
            m_signal.Key(offset + tone.start, tone.length, tone.frequency);
    }
}

void BandReceiver::Render(float* out, size_t n)
{
    float gain[kBlock];
    float flutter[kBlock];
    const bool fading = m_qsb.Active() || m_flutter.Active();
    const float sigma = static_cast<float>(m_noiseSigma);
    const float outputGain = static_cast<float>(m_outputGain);
    for (size_t done = 0; done < n;) {
        const size_t part = std::min(kBlock, n - done);
        float* block = out + done;
        std::fill(block, block + part, 0.0f);
        if (fading) {
            m_qsb.Gains(gain, part);
            m_flutter.Gains(flutter, part);
            for (size_t i = 0; i < part; ++i)
                gain[i] *= flutter[i];
        }
        m_signal.Mix(block, part, 1.0f, fading ? gain : nullptr);
        for (const auto& station : m_stations)
            station->Mix(block, part);
        for (size_t i = 0; i < part; ++i)
            block[i] += sigma * NoiseSample(m_random);
        if (m_qrn)
            m_qrn->Mix(block, part);
        m_filter.Process(block, part);
        for (size_t i = 0; i < part; ++i)
            block[i] *= outputGain;
        done += part;
    }
    m_position += static_cast<int64_t>(n);
}

void ToPcm16(const float* in, int16_t* out, size_t n, int channels, int32_t leftVolume, int32_t rightVolume)
{
    for (size_t i = 0; i < n; ++i) {
        const float v = std::clamp(in[i] * 32767.0f, -32768.0f, 32767.0f);
        const auto sample = static_cast<int32_t>(std::lrint(v));
        out[i * channels] = static_cast<int16_t>(sample * leftVolume / 65535);
        if (channels == 2)
            out[i * 2 + 1] = static_cast<int16_t>(sample * rightVolume / 65535);
    }
}

BandRenderer::BandRenderer(const PlaybackSchedule& schedule, const BandConditions& conditions, double pitchHz,
                           uint64_t seed, int channels, int leftVolume, int rightVolume)
    : m_receiver(conditions, schedule.rate, pitchHz, seed)
    , m_total(schedule.totalLength)
    , m_channels(std::clamp(channels, 1, 2))
    , m_left(static_cast<int32_t>(std::clamp(leftVolume, 0, 100) * 65535 / 100))
    , m_right(static_cast<int32_t>(std::clamp(rightVolume, 0, 100) * 65535 / 100))
{
    m_receiver.Key(schedule);
}

size_t BandRenderer::Render(int16_t* out, size_t frames)
{
    const int64_t left = m_total - m_receiver.Position();
    const size_t count = static_cast<size_t>(std::clamp<int64_t>(left, 0, static_cast<int64_t>(frames)));
    if (count == 0)
        return 0;
    m_block.resize(count);
    m_receiver.Render(m_block.data(), count);
    ToPcm16(m_block.data(), out, count, m_channels, m_left, m_right);
    return count;
}
