#include "core/decode/ChannelFilterBank.h"

#include <algorithm>
#include <cmath>
#include <fftw3.h>
#include <numbers>

namespace
{
constexpr double kCutoffHz = 35;        // the channel's half width (half amplitude)
constexpr double kResponseHz = 120;     // beyond this the low-pass lets nothing through worth a bin
constexpr double kLowestOutputRate = 2000;
constexpr double kToneHz = 600;         // where a channel's tone is placed for the decoder
constexpr double kLowestHz = 50;        // the spectra kept cover the band the channels may take
constexpr double kHighestHz = 3300;
constexpr double kFloorFromHz = 200;
constexpr double kFloorToHz = 3000;

size_t PowerOfTwoAtLeast(double value)
{
    size_t size = 256;
    while (static_cast<double>(size) < value)
        size *= 2;
    return size;
}
} // namespace

struct ChannelFilterBank::Plans
{
    float* wideIn = nullptr;
    fftwf_complex* wideOut = nullptr;
    fftwf_plan wide = nullptr;
    fftwf_complex* smallIn = nullptr;
    fftwf_complex* smallOut = nullptr;
    fftwf_plan small = nullptr;
    size_t lowBin = 0;    // the bins kept of each block's spectrum
    size_t highBin = 0;
    size_t floorFrom = 0; // the bins the noise floor is measured in
    size_t floorTo = 0;

    ~Plans()
    {
        fftwf_destroy_plan(wide);
        fftwf_destroy_plan(small);
        fftwf_free(wideIn);
        fftwf_free(wideOut);
        fftwf_free(smallIn);
        fftwf_free(smallOut);
    }
};

ChannelFilterBank::ChannelFilterBank(int sampleRate, double historySeconds)
    : m_rate(std::max(sampleRate, 8000))
    , m_plans(std::make_unique<Plans>())
{
    // Blocks of about half a second, bins of about 2 Hz; the filter is a quarter of a block long,
    // which gives it a transition of about 25 Hz.
    m_size = PowerOfTwoAtLeast(m_rate / 2);
    m_decimation = 1;
    while (m_rate / static_cast<double>(m_decimation * 2) >= kLowestOutputRate)
        m_decimation *= 2;
    m_small = m_size / m_decimation;
    m_overlap = m_size / 4;
    m_hop = m_size - m_overlap;
    m_binHz = m_rate / static_cast<double>(m_size);
    m_outputRate = m_rate / static_cast<double>(m_decimation);
    m_toneBin = std::lround(kToneHz / m_binHz);

    // A Hann-windowed sinc of overlap + 1 taps; its response at each bin offset, delay included.
    const size_t taps = m_overlap + 1;
    const double middle = static_cast<double>(taps - 1) / 2;
    std::vector<double> h(taps);
    double sum = 0;
    for (size_t n = 0; n < taps; ++n) {
        const double x = static_cast<double>(n) - middle;
        const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(n) / static_cast<double>(taps - 1));
        const double sinc = x == 0 ? 2 * kCutoffHz / m_rate
                                   : std::sin(2 * std::numbers::pi * kCutoffHz * x / m_rate) / (std::numbers::pi * x);
        h[n] = window * sinc;
        sum += h[n];
    }
    m_halfWidth = std::lround(kResponseHz / m_binHz);
    m_response.assign(static_cast<size_t>(2 * m_halfWidth + 1), 0.0f);
    for (long m = -m_halfWidth; m <= m_halfWidth; ++m) {
        // Symmetric taps: a real gain about the middle; the delay is the same for every channel.
        double gain = 0;
        for (size_t n = 0; n < taps; ++n)
            gain += h[n] * std::cos(2 * std::numbers::pi * static_cast<double>(m) * (static_cast<double>(n) - middle) /
                                    static_cast<double>(m_size));
        m_response[static_cast<size_t>(m + m_halfWidth)] = static_cast<float>(gain / sum);
    }

    // The first block starts with a filter's length of silence.
    m_framer = std::make_unique<SlidingFrames>(m_size, m_hop, m_overlap);
    m_blockStart = -static_cast<long long>(m_overlap);
    m_historyBlocks = static_cast<size_t>(std::ceil(std::max(0.0, historySeconds) * m_rate / static_cast<double>(m_hop)));

    m_plans->lowBin = static_cast<size_t>(std::max<long>(0, std::lround(kLowestHz / m_binHz) - m_halfWidth));
    m_plans->highBin = std::min(m_size / 2, static_cast<size_t>(std::lround(kHighestHz / m_binHz) + m_halfWidth));
    m_plans->floorFrom = static_cast<size_t>(std::lround(kFloorFromHz / m_binHz));
    m_plans->floorTo = static_cast<size_t>(std::lround(kFloorToHz / m_binHz));
    m_plans->wideIn = fftwf_alloc_real(m_size);
    m_plans->wideOut = fftwf_alloc_complex(m_size / 2 + 1);
    m_plans->wide = fftwf_plan_dft_r2c_1d(static_cast<int>(m_size), m_plans->wideIn, m_plans->wideOut, FFTW_ESTIMATE);
    m_plans->smallIn = fftwf_alloc_complex(m_small);
    m_plans->smallOut = fftwf_alloc_complex(m_small);
    m_plans->small = fftwf_plan_dft_1d(static_cast<int>(m_small), m_plans->smallIn, m_plans->smallOut, FFTW_BACKWARD,
                                       FFTW_ESTIMATE);
}

ChannelFilterBank::~ChannelFilterBank() = default;

void ChannelFilterBank::process(const float* samples, size_t n)
{
    m_position += static_cast<long long>(n);
    m_framer->push(samples, n, [this](const std::vector<float>& block) {
        transformBlock(block);
        m_blockStart += static_cast<long long>(m_hop);
    });
}

void ChannelFilterBank::flush()
{
    const long long position = m_position;
    const std::vector<float> silence(m_size, 0.0f);
    process(silence.data(), silence.size());
    m_position = position;
}

void ChannelFilterBank::transformBlock(const std::vector<float>& input)
{
    std::copy(input.begin(), input.end(), m_plans->wideIn);
    fftwf_execute(m_plans->wide);
    Block block;
    block.start = m_blockStart;
    block.spectrum.resize(m_plans->highBin - m_plans->lowBin + 1);
    std::vector<float> powers;
    for (size_t k = m_plans->lowBin; k <= m_plans->highBin; ++k) {
        const std::complex<float> value(m_plans->wideOut[k][0], m_plans->wideOut[k][1]);
        block.spectrum[k - m_plans->lowBin] = value;
        if (k >= m_plans->floorFrom && k <= m_plans->floorTo)
            powers.push_back(std::norm(value));
    }
    // The bins' noise is exponentially distributed; its mean from the median, which the signals
    // (a few bins each) hardly move.
    std::nth_element(powers.begin(), powers.begin() + static_cast<std::ptrdiff_t>(powers.size() / 2), powers.end());
    block.noise = powers.empty() ? 0.0f : static_cast<float>(powers[powers.size() / 2] / std::numbers::ln2);
    for (Channel& channel : m_channels)
        extract(channel, block);
    if (m_historyBlocks > 0) {
        m_history.push_back(std::move(block));
        while (m_history.size() > m_historyBlocks)
            m_history.pop_front();
    }
}

void ChannelFilterBank::extract(Channel& channel, const Block& block)
{
    // Outside the channel the band's noise is put back at its own level, and inside the filter's
    // slopes what the filter took of it: the decoder hears its signal alone in a band of white noise,
    // as a receiver tuned to it would give it with the neighbours gone.
    // Only positive frequencies: the real part taken in the end is then the signal itself, where
    // negative ones would fold onto it and double the noise.
    const float spread = std::sqrt(block.noise / 2);
    for (size_t at = 0; at < m_small; ++at) {
        const bool positive = at > 0 && at < m_small / 2;
        m_plans->smallIn[at][0] = positive ? spread * channel.noise(channel.random) : 0.0f;
        m_plans->smallIn[at][1] = positive ? spread * channel.noise(channel.random) : 0.0f;
    }
    const long small = static_cast<long>(m_small);
    for (long m = -m_halfWidth; m <= m_halfWidth; ++m) {
        const long bin = channel.centreBin + m;
        if (bin < static_cast<long>(m_plans->lowBin) || bin > static_cast<long>(m_plans->highBin))
            continue;
        const float gain = m_response[static_cast<size_t>(m + m_halfWidth)];
        const float rest = std::sqrt(std::max(0.0f, 1 - gain * gain));
        const size_t at = static_cast<size_t>(((m_toneBin + m) % small + small) % small);
        const std::complex<float> value = block.spectrum[static_cast<size_t>(bin) - m_plans->lowBin] * gain;
        m_plans->smallIn[at][0] = value.real() + rest * m_plans->smallIn[at][0];
        m_plans->smallIn[at][1] = value.imag() + rest * m_plans->smallIn[at][1];
    }
    fftwf_execute(m_plans->small);
    // Each block's transform counts phase from its own start; turning it by the centre's offset
    // from the tone's place over the block's start joins the blocks without a step.
    const long long size = static_cast<long long>(m_size);
    const long long turns = (((m_toneBin - channel.centreBin) * block.start) % size + size) % size;
    const double angle = 2 * std::numbers::pi * static_cast<double>(turns) / static_cast<double>(size);
    const std::complex<double> turn(std::cos(angle), std::sin(angle));
    const double scale = 2.0 / static_cast<double>(m_size);
    // The gains are real (no delay): the filter reaches half its length either way, so the first
    // and the last half of the overlap are wrapped around and the middle is kept.
    const size_t edge = m_overlap / 2 / m_decimation;
    for (size_t j = edge; j < m_small - edge; ++j) {
        const std::complex<double> y(m_plans->smallOut[j][0], m_plans->smallOut[j][1]);
        channel.out.push_back(static_cast<float>(scale * (y * turn).real()));
    }
}

int ChannelFilterBank::open(double hz)
{
    Channel channel;
    channel.id = m_nextId++;
    channel.centreBin = std::lround(hz / m_binHz);
    channel.random.seed(static_cast<unsigned>(channel.id));
    for (const Block& block : m_history)
        extract(channel, block);
    m_channels.push_back(std::move(channel));
    return m_channels.back().id;
}

void ChannelFilterBank::close(int id)
{
    m_channels.erase(std::remove_if(m_channels.begin(), m_channels.end(), [id](const Channel& c) { return c.id == id; }),
                     m_channels.end());
}

void ChannelFilterBank::retune(int id, double hz)
{
    if (Channel* channel = find(id))
        channel->centreBin = std::lround(hz / m_binHz);
}

double ChannelFilterBank::centreHz(int id) const
{
    const Channel* channel = find(id);
    return channel != nullptr ? static_cast<double>(channel->centreBin) * m_binHz : 0.0;
}

std::vector<float> ChannelFilterBank::take(int id)
{
    std::vector<float> out;
    if (Channel* channel = find(id))
        out.swap(channel->out);
    return out;
}

ChannelFilterBank::Channel* ChannelFilterBank::find(int id)
{
    for (Channel& channel : m_channels)
        if (channel.id == id)
            return &channel;
    return nullptr;
}

const ChannelFilterBank::Channel* ChannelFilterBank::find(int id) const
{
    for (const Channel& channel : m_channels)
        if (channel.id == id)
            return &channel;
    return nullptr;
}
