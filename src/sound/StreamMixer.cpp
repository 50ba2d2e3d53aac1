/*
 * Mixes interleaved stereo items into the device stream, with a queue kept in ascending order of
 * start. Render runs on the audio thread: for each frame it promotes the items that are due, plays
 * the current item and scales it by volume, then advances the position. Items removed under the
 * mutex are retired into a vector reserved ahead of time, so the callback does not free memory;
 * ReleaseRetired frees them later on the calling thread.
 */
#include "sound/StreamMixer.h"

#include <algorithm>

namespace
{
constexpr size_t kRetiredCapacity = 256;
}

StreamMixer::StreamMixer()
{
    m_retired.reserve(kRetiredCapacity);
}

void StreamMixer::Retire(Item& item)
{
    // Called under the lock; the capacity was reserved, so this does not allocate in the callback.
    if (m_retired.size() < m_retired.capacity())
        m_retired.push_back(std::move(item.frames));
    else
        item.frames.reset();   // full: the rare free on the audio thread beats a leak
}

void StreamMixer::ReleaseRetired()
{
    std::vector<Frames> released;
    {
        std::lock_guard lock(m_mutex);
        // The retired frames are freed when released leaves scope, after the lock is let go. The
        // fresh reserve keeps Retire from allocating.
        released.swap(m_retired);
        m_retired.reserve(kRetiredCapacity);
    }
}

void StreamMixer::Schedule(Frames frames, int64_t start, bool loop, uint64_t token)
{
    ReleaseRetired();
    // Anything shorter than one frame is ignored.
    if (!frames || frames->size() < 2)
        return;
    std::lock_guard lock(m_mutex);
    // A play for now replaces every queued item. Its start of -1 is due at the next frame
    // rendered.
    if (start < 0) {
        for (Item& item : m_scheduled)
            Retire(item);
        m_scheduled.clear();
        m_scheduled.push_back({std::move(frames), -1, loop, token});
        m_idle.store(false);
        return;
    }
    // This keeps starts ascending. Example: with starts 100, 200 and 300 queued, a schedule at 200
    // drops 300 and 200 and then appends the new 200.
    while (!m_scheduled.empty() && m_scheduled.back().start >= start) {
        Retire(m_scheduled.back());
        m_scheduled.pop_back();
    }
    m_scheduled.push_back({std::move(frames), start, loop, token});
    m_idle.store(false);
}

void StreamMixer::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        for (Item& item : m_scheduled)
            Retire(item);
        m_scheduled.clear();
        if (m_current)
            Retire(*m_current);
        m_current.reset();
        m_idle.store(true);
    }
    ReleaseRetired();
}

void StreamMixer::DropScheduled()
{
    {
        std::lock_guard lock(m_mutex);
        for (Item& item : m_scheduled)
            Retire(item);
        m_scheduled.clear();
        // The mixer is idle only if nothing is sounding either.
        m_idle.store(!m_current);
    }
    ReleaseRetired();
}

bool StreamMixer::Active(uint64_t token) const
{
    std::lock_guard lock(m_mutex);
    if (m_current && m_current->token == token)
        return true;
    return std::any_of(m_scheduled.begin(), m_scheduled.end(), [token](const Item& i) { return i.token == token; });
}

void StreamMixer::Render(int16_t* out, int frames)
{
    const uint32_t volume = m_volume.load();
    // The low 16 bits give the left level and the high 16 bits the right; all ones skips scaling.
    const int32_t left = static_cast<int32_t>(volume & 0xFFFF);
    const int32_t right = static_cast<int32_t>(volume >> 16);
    const bool full = volume == 0xFFFFFFFFu;

    std::lock_guard lock(m_mutex);
    const int64_t base = m_position.load();
    for (int f = 0; f < frames; ++f) {
        const int64_t now = base + f;
        // If several items are due on the same frame, only the last one becomes current; the
        // earlier ones are retired unheard.
        while (!m_scheduled.empty() && m_scheduled.front().start <= now) {
            if (m_current)
                Retire(*m_current);
            m_current = std::move(m_scheduled.front());
            m_scheduled.pop_front();
            m_offset = 0;
            m_lastStart = now;
            m_lastStartToken = m_current->token;
        }
        int16_t l = 0, r = 0;
        if (m_current) {
            const std::vector<int16_t>& data = *m_current->frames;
            l = data[2 * m_offset];
            r = data[2 * m_offset + 1];
            // m_offset counts frames, and the item ends when 2 × offset reaches its size. A
            // looping item restarts at 0.
            if (++m_offset * 2 >= data.size()) {
                m_offset = 0;
                if (!m_current->loop) {
                    Retire(*m_current);
                    m_current.reset();
                }
            }
        }
        if (!full) {
            // Example: l = 1000 at a left level of 32767 gives 1000 × 32767 / 65535 = 499.
            l = static_cast<int16_t>(l * left / 65535);
            r = static_cast<int16_t>(r * right / 65535);
        }
        out[2 * f] = l;
        out[2 * f + 1] = r;
    }
    m_idle.store(!m_current && m_scheduled.empty());
    // The position is stored last, after the frames and the idle flag.
    m_position.store(base + frames);
}
