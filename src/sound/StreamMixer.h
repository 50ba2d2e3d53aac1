#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// The schedule of sounds on the stream's sample clock and the rendering of it. Render runs on the
// audio thread; everything else on the caller's. Render never frees memory: sounds it lets go are
// handed back and released by the next call on the caller's side.
class StreamMixer
{
public:
    using Frames = std::shared_ptr<const std::vector<int16_t>>;   // interleaved stereo

    StreamMixer();

    // Starts the sound at the stream sample start (negative: at the next sample rendered). At its
    // start it replaces whatever sounds. A sound handed over for now also drops what was scheduled;
    // one handed over for later drops what was scheduled at or after its own start.
    // The token names it for Active.
    void Schedule(Frames frames, int64_t start, bool loop, uint64_t token);
    void Stop();
    void DropScheduled();
    // The sound is playing or still to come.
    bool Active(uint64_t token) const;

    void SetVolume(uint32_t word) { m_volume.store(word); }
    uint32_t Volume() const { return m_volume.load(); }
    // The next sample to be rendered.
    int64_t Position() const { return m_position.load(); }
    // Moves the clock; only while nothing renders (no device is open).
    void SetPosition(int64_t position) { m_position.store(position); }
    // Nothing sounds and nothing is to come. Takes no lock: a watcher may ask while the stream plays.
    bool Idle() const { return m_idle.load(); }
    // The stream sample at which the last sound started, and its token (0 before any).
    int64_t LastStart(uint64_t& token) const
    {
        std::lock_guard lock(m_mutex);
        token = m_lastStartToken;
        return m_lastStart;
    }

    void Render(int16_t* out, int frames);

private:
    struct Item
    {
        Frames frames;
        int64_t start;
        bool loop;
        uint64_t token;
    };
    void Retire(Item& item);
    void ReleaseRetired();

    mutable std::mutex m_mutex;
    std::optional<Item> m_current;
    size_t m_offset = 0;               // frames of m_current already rendered
    std::deque<Item> m_scheduled;      // by start
    std::vector<Frames> m_retired;
    std::atomic<int64_t> m_position {0};
    std::atomic<bool> m_idle {true};   // follows m_current and m_scheduled, set under the lock
    std::atomic<uint32_t> m_volume {0xFFFFFFFFu};
    int64_t m_lastStart = 0;
    uint64_t m_lastStartToken = 0;
};
