#include "core/decode/KeyedToneScanner.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <fftw3.h>
#include <numbers>

namespace
{
constexpr double kFrameSeconds = 0.064;
constexpr double kOnOverFloor = 8;        // 9 dB over the mean noise of a bin: seldom reached by noise
constexpr double kOffShare = 0.5;         // hysteresis
constexpr double kPeakDecayDbPerSecond = 3;
constexpr double kMarksSeconds = 4;       // the count of marks forgets over this time
constexpr double kLongestMarkSeconds = 1.2;
constexpr long kShortestMarkFrames = 2;
constexpr double kKeyedMarks = 5;
constexpr double kFloorPercentile = 0.3;  // of the band's bins: noise even when many signals are on
constexpr double kFloorWeight = 0.05;
constexpr double kOnPowerWeight = 0.1;
constexpr int kNeighbours = 2;            // a keyed tone is the loudest this many bins either way
constexpr double kFollowSeconds = 1;
constexpr double kStandOut = 4;           // 6 dB
constexpr double kLowestFloor = 1e-6;     // 60 dB under the loudest tone
constexpr int kJudgedFrames = 40;         // a keying is compared once it was on this long

// The power of two nearest 64 ms: bins of about 16 Hz at any rate.
size_t FrameSize(double rate)
{
    size_t size = 64;
    while (std::abs(std::log2(static_cast<double>(size) * 2 / (kFrameSeconds * rate))) <
           std::abs(std::log2(static_cast<double>(size) / (kFrameSeconds * rate))))
        size *= 2;
    return size;
}
} // namespace

struct KeyedToneScanner::Plan
{
    float* in = nullptr;
    fftwf_complex* out = nullptr;
    fftwf_plan plan = nullptr;
    ~Plan()
    {
        fftwf_destroy_plan(plan);
        fftwf_free(in);
        fftwf_free(out);
    }
};

KeyedToneScanner::KeyedToneScanner(int sampleRate, double minHz, double maxHz)
    : m_rate(std::max(sampleRate, 1000))
    , m_size(FrameSize(m_rate))
    , m_hop(m_size / 4)
    , m_framer(m_size, m_hop)
    , m_plan(std::make_unique<Plan>())
{
    m_binHz = m_rate / static_cast<double>(m_size);
    m_minBin = std::max<size_t>(static_cast<size_t>(std::floor(minHz / m_binHz)), kNeighbours + 3);
    m_maxBin = std::min(static_cast<size_t>(std::ceil(maxHz / m_binHz)), m_size / 2 - kNeighbours - 3);
    m_maxBin = std::max(m_maxBin, m_minBin);
    m_window.resize(m_size);
    for (size_t i = 0; i < m_size; ++i)
        m_window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                                              static_cast<double>(m_size)));
    m_bins.resize(m_size / 2 + 1);
    m_power.assign(m_size / 2 + 1, 0.0);
    m_longestMark = std::lround(kLongestMarkSeconds / frameSeconds());
    m_plan->in = fftwf_alloc_real(m_size);
    m_plan->out = fftwf_alloc_complex(m_size / 2 + 1);
    m_plan->plan = fftwf_plan_dft_r2c_1d(static_cast<int>(m_size), m_plan->in, m_plan->out, FFTW_ESTIMATE);
}

KeyedToneScanner::~KeyedToneScanner() = default;

void KeyedToneScanner::process(const float* samples, size_t n)
{
    m_framer.push(samples, n, [this](const std::vector<float>& frame) { analyse(frame); });
}

void KeyedToneScanner::analyse(const std::vector<float>& input)
{
    for (size_t i = 0; i < m_size; ++i)
        m_plan->in[i] = input[i] * m_window[i];
    fftwf_execute(m_plan->plan);
    const size_t from = m_minBin - kNeighbours - 2;
    const size_t to = m_maxBin + kNeighbours + 2;
    for (size_t k = from; k <= to; ++k) {
        const double re = m_plan->out[k][0];
        const double im = m_plan->out[k][1];
        m_power[k] = re * re + im * im;
    }

    // The noise of a bin is exponentially distributed: its mean from a low percentile of the band,
    // which the signals (a few bins each) hardly reach.
    std::vector<double> sorted(m_power.begin() + static_cast<std::ptrdiff_t>(m_minBin),
                               m_power.begin() + static_cast<std::ptrdiff_t>(m_maxBin) + 1);
    const size_t at = static_cast<size_t>(kFloorPercentile * static_cast<double>(sorted.size() - 1));
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
    const double floor = std::max(sorted[at] / -std::log(1 - kFloorPercentile), 1e-20);
    m_floor = m_frames == 0 ? floor : m_floor + kFloorWeight * (floor - m_floor);
    // In digital silence the floor would sink to nothing and the faintest rounding would stand out
    // of it: the floor is kept within a set range below the loudest tone of the last seconds.
    const double frame = frameSeconds();
    m_loudest = std::max(*std::max_element(sorted.begin(), sorted.end()),
                         m_loudest * std::pow(10.0, -kPeakDecayDbPerSecond * frame / 10));
    m_floor = std::max(m_floor, m_loudest * kLowestFloor);

    const double peakDecay = std::pow(10.0, -kPeakDecayDbPerSecond * frame / 10);
    const double marksDecay = std::exp(-frame / kMarksSeconds);
    std::vector<float> row(bins());
    for (size_t k = from; k <= to; ++k) {
        Bin& bin = m_bins[k];
        const double power = m_power[k];
        bin.peak = std::max(power, bin.peak * peakDecay);
        const double on = std::max(kOnOverFloor * m_floor, std::sqrt(bin.peak * kOnOverFloor * m_floor));
        bin.marks *= marksDecay;
        if (!bin.on && power > on) {
            bin.on = true;
            bin.run = 0;
        } else if (bin.on && power < kOffShare * on) {
            bin.on = false;
            if (bin.run >= kShortestMarkFrames && bin.run <= m_longestMark)
                bin.marks += 1;
        }
        for (size_t w = bin.history.size() - 1; w > 0; --w)
            bin.history[w] = (bin.history[w] << 1) | (bin.history[w - 1] >> 63);
        bin.history[0] = (bin.history[0] << 1) | (bin.on ? 1u : 0u);
        if (bin.on) {
            ++bin.run;
            bin.lastOn = m_frames;
            bin.onPower = bin.onPower == 0 ? power : bin.onPower + kOnPowerWeight * (power - bin.onPower);
            // On for longer than any dash: a carrier, whatever it counted before.
            if (bin.run > m_longestMark)
                bin.marks = 0;
        }
        if (k >= m_minBin && k <= m_maxBin)
            row[k - m_minBin] = static_cast<float>(10 * std::log10(std::max(power / m_floor, 1e-3)));
    }
    m_rows.push_back(std::move(row));
    ++m_frames;
}

std::vector<KeyedToneScanner::Tone> KeyedToneScanner::keyedTones() const
{
    std::vector<Tone> tones;
    const long long recent = m_frames - static_cast<long long>(kFollowSeconds / frameSeconds());
    for (size_t k = m_minBin; k <= m_maxBin; ++k) {
        const Bin& bin = m_bins[k];
        // Keyed lately, and keyed now: the count of marks outlasts a tone that has ended.
        if (bin.marks < kKeyedMarks || bin.onPower < kOnOverFloor * m_floor || bin.lastOn < recent)
            continue;
        bool loudest = true;
        for (int d = -kNeighbours; d <= kNeighbours && loudest; ++d) {
            const Bin& other = m_bins[static_cast<size_t>(static_cast<long>(k) + d)];
            if (d != 0 && (other.onPower > bin.onPower || (other.onPower == bin.onPower && d < 0)))
                loudest = false;
        }
        if (!loudest)
            continue;
        // A tone stands out of the bins a little further off on one side at least; the clicks of
        // hard keying, heard in every bin at the same moments, do not.
        const auto side = [&](int direction) {
            double power = 0;
            for (int d = kNeighbours + 1; d <= kNeighbours + 2; ++d)
                power = std::max(power, m_bins[static_cast<size_t>(static_cast<long>(k) + direction * d)].onPower);
            return power;
        };
        if (bin.onPower < kStandOut * std::min(side(-1), side(1)))
            continue;
        tones.push_back({pitchAt(k), 10 * std::log10(bin.onPower / m_floor), bin.marks});
    }
    return tones;
}

size_t KeyedToneScanner::binOf(double hz) const
{
    const auto k = static_cast<long>(std::lround(hz / m_binHz));
    return static_cast<size_t>(std::clamp<long>(k, static_cast<long>(m_minBin), static_cast<long>(m_maxBin)));
}

double KeyedToneScanner::follow(double hz) const
{
    const size_t centre = binOf(hz);
    size_t best = 0;
    for (size_t k = centre - 1; k <= centre + 1; ++k)
        if (m_bins[k].on && (best == 0 || m_bins[k].onPower > m_bins[best].onPower))
            best = k;
    if (best == 0 || m_bins[best - 1].onPower > m_bins[best].onPower || m_bins[best + 1].onPower > m_bins[best].onPower)
        return hz;
    return pitchAt(best);
}

double KeyedToneScanner::pitchAt(size_t k) const
{
    const auto level = [this](size_t at) { return std::log(m_bins[at].onPower + m_floor); };
    return (static_cast<double>(k) + PeakOffset(level(k - 1), level(k), level(k + 1))) * m_binHz;
}

double KeyedToneScanner::silentSeconds(double hz) const
{
    const size_t centre = binOf(hz);
    long long last = m_bins[centre].lastOn;
    for (size_t k = centre - 1; k <= centre + 1; ++k)
        last = std::max(last, m_bins[k].lastOn);
    return static_cast<double>(m_frames - 1 - last) * frameSeconds();
}

double KeyedToneScanner::levelDb(double hz) const
{
    const Bin& bin = m_bins[binOf(hz)];
    return bin.onPower > 0 ? 10 * std::log10(bin.onPower / m_floor) : 0.0;
}

double KeyedToneScanner::keyingWithin(double hz, double otherHz) const
{
    // Each pitch's keying is its bin's and the bins beside it together.
    const auto keying = [this](double at) {
        const size_t centre = binOf(at);
        std::array<uint64_t, 4> on {};
        for (size_t k = centre - 1; k <= centre + 1; ++k)
            for (size_t w = 0; w < on.size(); ++w)
                on[w] |= m_bins[k].history[w];
        return on;
    };
    const auto one = keying(hz);
    // The other's marks widened by two frames either way: the clicks of hard keying come in the
    // frames where a mark begins or ends, before or after its bin counts as on.
    const auto marks = keying(otherHz);
    std::array<uint64_t, 4> other = marks;
    for (unsigned by = 1; by <= 2; ++by) {
        for (size_t w = 0; w < other.size(); ++w) {
            const uint64_t older = (marks[w] << by) | (w > 0 ? marks[w - 1] >> (64 - by) : 0);
            const uint64_t newer = (marks[w] >> by) | (w + 1 < marks.size() ? marks[w + 1] << (64 - by) : 0);
            other[w] |= older | newer;
        }
    }
    int both = 0, own = 0;
    for (size_t w = 0; w < one.size(); ++w) {
        both += std::popcount(one[w] & other[w]);
        own += std::popcount(one[w]);
    }
    return own >= kJudgedFrames ? static_cast<double>(both) / own : 0.0;
}

std::vector<std::vector<float>> KeyedToneScanner::takeRows()
{
    std::vector<std::vector<float>> out;
    out.swap(m_rows);
    return out;
}
