/*
 * Queues mixed pileup audio ahead of time on a sound output. Start sets an origin on the output's
 * stream a short delay ahead, NowMs counts milliseconds from it, Fill renders the air in blocks
 * and queues each at its stream position, and Restart and Stop drop what is queued.
 */
#include "pileup/PileupPlayback.h"

#include <algorithm>

#include "core/tone/SoundOutput.h"

namespace
{
constexpr int64_t kStartDelayMs = 150;
constexpr int kBlockMs = 100;
} // namespace

PileupPlayback::PileupPlayback(std::unique_ptr<SoundOutput> output)
    : m_output(std::move(output))
{
}

PileupPlayback::~PileupPlayback()
{
    Stop();
}

void PileupPlayback::Start(int rate)
{
    Stop();
    m_rate = rate;
    // The origin sits a fixed delay past the current position, in stream samples. Without an
    // output it is just that delay.
    m_origin = (m_output ? m_output->Position() : 0) + kStartDelayMs * SoundOutput::kStreamRate / 1000;
    m_renderedTo = 0;
    m_running = true;
}

void PileupPlayback::Stop()
{
    if (m_running && m_output) {
        m_output->DropScheduled();
    }
    m_running = false;
}

double PileupPlayback::NowMs() const
{
    if (!m_output) {
        return 0;
    }
    return static_cast<double>(m_output->Position() - m_origin) * 1000.0 / SoundOutput::kStreamRate;
}

void PileupPlayback::Restart(double fromMs)
{
    if (m_output) {
        m_output->DropScheduled();
    }
    // A negative fromMs is clamped to sample 0.
    m_renderedTo = std::max<int64_t>(0, MsToSamples(fromMs, m_rate));
}

void PileupPlayback::Fill(PileupMixer& mixer, const std::vector<Transmission>& air, double nowMs, double untilMs)
{
    if (!m_running || !m_output) {
        return;
    }
    const int rate = m_rate;
    const int64_t until = mixer.SampleOf(untilMs);
    // What the stream has already passed (the window was held up) is not rendered late.
    m_renderedTo = std::max(m_renderedTo, mixer.SampleOf(nowMs));
    // At a rate of 8000 this gives 800 samples, so each block covers 100 ms.
    const size_t block = static_cast<size_t>(rate) * kBlockMs / 1000;
    while (m_renderedTo < until) {
        m_block.resize(block);
        m_pcm.resize(block);
        mixer.Render(air, m_renderedTo, m_block.data(), block);
        FloatToPcm16(m_block.data(), m_pcm.data(), block);
        const std::vector<uint8_t> image = WavImage(m_pcm, rate);
        // The block's offset is converted from the mixer's rate to the stream's rate, then shifted
        // by the origin.
        const int64_t start = m_origin + m_renderedTo * SoundOutput::kStreamRate / rate;
        m_output->Play(image.data(), image.size(), m_nextId++, false, false, start);
        m_renderedTo += static_cast<int64_t>(block);
    }
}
