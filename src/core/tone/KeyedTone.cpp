#include "core/tone/KeyedTone.h"

#include "core/tone/SoundOutput.h"
#include "core/tone/TToneGen.h"

namespace
{
int64_t Samples(int64_t micros)
{
    return micros * SoundOutput::kStreamRate / 1000000;
}
} // namespace

KeyedTone::KeyedTone(TToneGen& generator)
    : m_generator(generator)
    , m_sampleAt([this](int64_t micros) { return m_generator.SampleAt(micros); })
{
}

void KeyedTone::Down(int64_t micros)
{
    m_downAt = micros;
    m_down = m_sampleAt(micros) + Samples(kMarginMicros);
    m_up = m_down;
    m_sounding = true;
    m_generator.PlayAt(m_down);
}

void KeyedTone::Up(int64_t micros)
{
    if (!m_sounding) {
        // Nothing sounds: the stop only repeats, at once.
        m_generator.Stop();
        return;
    }
    // The tone's length is the key's, to the sample.
    m_up = m_down + Samples(micros - m_downAt);
    m_sounding = false;
    // With soft edges the tone falls from there; square, it stops there.
    m_generator.FallAt(m_up, m_up - m_down);
}

void KeyedTone::Resume(int64_t micros)
{
    if (m_sounding)
        return;
    // Where the stream stands now: the earliest sample it can still take.
    const int64_t position = m_sampleAt(micros);
    if (position >= m_up) {
        // The stop was already heard: the tone starts again.
        Down(micros);
        return;
    }
    // Only the stop, or the tone and the stop, are still to come: both go, the tone comes back.
    m_generator.CancelScheduled();
    if (position < m_down)
        m_generator.PlayAt(m_down);
    m_sounding = true;
}
