/*
 * Plays sounds on a device that can open, close or be lost, while keeping one stream clock that
 * never jumps. Play converts an image (cached by id), schedules it on the mixer, and opens the
 * device paused when needed, starting it only once the sound is in place. The device's callback
 * renders the mixer and records how far ahead of the steady clock the stream runs, and SampleAt
 * uses those records to map steady time to stream samples. Maintain, run by the watcher thread
 * each watch period or by the owner, closes an idle or stalled device and reopens a lost one while
 * sound is due. While the device is closed, ClosedClock extends the clock from where the device
 * stopped, and CatchUp brings the mixer up to that point before a reopened device takes samples.
 */
#include "sound/DevicePlayer.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "sound/WaveImage.h"

namespace
{
// CatchUp renders at most this many frames per pass into m_scratch, two samples per frame, and
// discards them.
constexpr int kScratchFrames = 4096;
} // namespace

// Without a clock the steady one is used; m_nextAttempt starts at the minimum so the first open is
// never held back by the retry delay.
DevicePlayer::DevicePlayer(std::unique_ptr<AudioDevice> device, Times times, Clock clock)
    : m_device(std::move(device))
    , m_times(times)
    , m_clock(clock ? std::move(clock) : Clock(&SteadyMicroseconds))
    , m_nextAttempt(std::numeric_limits<int64_t>::min())
{
    // The closed clock starts at position 0 now, so Position before any device opens counts
    // samples since construction.
    m_closedAt = m_clock();
    m_lastPlay = m_closedAt;
    m_scratch.resize(2 * kScratchFrames);
    // With a zero watch period no thread runs, and the owner has to call Maintain itself.
    if (m_times.watch.count() > 0)
        m_watcher = std::thread(&DevicePlayer::Watch, this);
}

DevicePlayer::~DevicePlayer()
{
    {
        std::lock_guard lock(m_deviceMutex);
        // Set under the mutex that Watch holds when it checks m_quit, so the notify cannot fall
        // between that check and its wait.
        m_quit = true;
    }
    m_wake.notify_all();
    // The watcher is joined before the final Close, so Maintain cannot reopen the device behind
    // it.
    if (m_watcher.joinable())
        m_watcher.join();
    std::lock_guard lock(m_deviceMutex);
    if (m_open.load())
        Close(m_clock());
}

void DevicePlayer::Render(void* self, int16_t* frames, int count)
{
    // This runs on the device's audio thread; self is the this pointer handed to Open.
    auto* player = static_cast<DevicePlayer*>(self);
    player->m_mixer.Render(frames, count);
    player->NoteCallback();
}

void DevicePlayer::NoteCallback()
{
    const int64_t at = m_clock();
    // This is the stream position after this callback minus the steady time in samples. With rate
    // R, a position of 2R reached at 1,000,000 µs gives an ahead value of R.
    const int64_t ahead = m_mixer.Position() - at * kStreamRate / 1000000;
    const uint64_t n = m_callbacks.load(std::memory_order_relaxed);
    m_ahead[n % kAheadKept].store(ahead, std::memory_order_relaxed);
    m_aheadAt[n % kAheadKept].store(at, std::memory_order_relaxed);
    // The callback is the only writer. The release store publishes the slot writes above to the
    // acquire load in SampleAt.
    m_callbacks.store(n + 1, std::memory_order_release);
}

int64_t DevicePlayer::SampleAt(int64_t steadyMicros) const
{
    const uint64_t n = m_callbacks.load(std::memory_order_acquire);
    if (!m_open.load() || n == 0) {
        // No callback to go by: the clock the stream continues from when it opens.
        std::lock_guard lock(m_deviceMutex);
        if (!m_open.load())
            return ClosedClock(steadyMicros);
        // The device is open but no callback has come yet: the current position plus how far
        // steadyMicros lies beyond now, never less than the position.
        return m_mixer.Position() + std::max<int64_t>(0, ClosedClock(steadyMicros) - ClosedClock(m_clock()));
    }
    // Until the ring has filled, only the first n slots hold values.
    const size_t kept = static_cast<size_t>(std::min<uint64_t>(n, kAheadKept));
    const int64_t newest = m_aheadAt[(n - 1) % kAheadKept].load(std::memory_order_relaxed);
    int64_t ahead = m_ahead[(n - 1) % kAheadKept].load(std::memory_order_relaxed);
    // This takes the largest ahead value among records made within kAheadWindowMicros of the
    // newest one. Older records are skipped because a server hold-back changes the margin.
    for (size_t i = 0; i < kept; ++i)
        if (m_aheadAt[i].load(std::memory_order_relaxed) >= newest - kAheadWindowMicros)
            ahead = std::max(ahead, m_ahead[i].load(std::memory_order_relaxed));
    // Example: if ahead is 4800 and steadyMicros is 1,000,000, the result is R + 4800.
    return steadyMicros * kStreamRate / 1000000 + ahead;
}

void DevicePlayer::StopAt(int64_t sample)
{
    // A sound of one silent frame replaces what sounds at its start.
    static const StreamMixer::Frames silence = std::make_shared<const std::vector<int16_t>>(2, int16_t {0});
    // A negative sample is clamped to 0. The mixer drops every queued item starting at or after
    // this sample, so from here on nothing that was scheduled sounds.
    m_mixer.Schedule(silence, std::max<int64_t>(sample, 0), false, 0);
}

bool DevicePlayer::Ready()
{
    std::lock_guard lock(m_deviceMutex);
    if (m_open.load())
        return true;
    const int64_t now = m_clock();
    // An explicit request ignores the retry delay.
    m_nextAttempt = std::numeric_limits<int64_t>::min();
    if (!OpenPaused(now))
        return false;
    // This resets the idle timer, so the device stays open for a full idleClose after this call.
    m_lastPlay = now;
    Start();
    return true;
}

void DevicePlayer::KeepOpen(bool keep)
{
    std::lock_guard lock(m_deviceMutex);
    const bool was = m_keepers > 0;
    // The count never goes below zero. Only a change between zero and nonzero touches the device.
    m_keepers = std::max(0, m_keepers + (keep ? 1 : -1));
    const bool now = m_keepers > 0;
    if (was == now)
        return;
    m_device->SetLowLatency(now);
    const int64_t at = m_clock();
    // Dropping to zero does not close the device; Maintain closes it idleClose after this point if
    // nothing plays.
    m_lastPlay = at;
    if (now) {
        // Reopened with short buffers, and open from now on.
        if (m_open.load())
            Close(at);
        m_nextAttempt = std::numeric_limits<int64_t>::min();
        if (OpenPaused(at))
            Start();
    }
}

int64_t DevicePlayer::ClosedClock(int64_t now) const
{
    // Example: with a closed position of 1000, closedAt at 2,000,000 µs and now at 2,500,000 µs,
    // the result is 1000 + R/2.
    return m_closedPosition + (now - m_closedAt) * kStreamRate / 1000000;
}

bool DevicePlayer::OpenPaused(int64_t now)
{
    if (now < m_nextAttempt)
        return false;
    // The next attempt is set before trying, so a failed open waits for the retry delay before the
    // next one.
    m_nextAttempt = now + std::chrono::microseconds(m_times.retry).count();
    const int frames = m_device->Open(&DevicePlayer::Render, this);
    if (frames <= 0) {
        // A failed open counts as lost, so Maintain keeps trying while sound is due.
        m_lost = true;
        return false;
    }
    m_bufferFrames.store(frames);
    m_lost = false;
    // The stall watch starts over for the new device.
    m_watchedPosition = -1;
    // Opening took a moment: the clock goes on from where the steady clock has it now.
    CatchUp(ClosedClock(m_clock()));
    return true;
}

void DevicePlayer::Start()
{
    // m_open is set before the device starts, so Position's lock-free path is taken from the first
    // callback on.
    m_open.store(true);
    m_device->Start();
}

void DevicePlayer::Close(int64_t now)
{
    // The device is closed first, so no callback moves the mixer while its position is taken. The
    // callback count is reset so SampleAt falls back until a new callback arrives.
    m_device->Close();
    m_callbacks.store(0);
    m_closedPosition = m_mixer.Position();
    m_closedAt = now;
    m_open.store(false);
}

void DevicePlayer::CatchUp(int64_t position)
{
    // What was due while no device took samples passes silently, so the rest keeps its sample.
    while (m_mixer.Position() < position && !m_mixer.Idle()) {
        // Example: a gap of 10000 frames renders in passes of 4096, 4096 and 1808.
        const auto frames = static_cast<int>(std::min<int64_t>(kScratchFrames, position - m_mixer.Position()));
        m_mixer.Render(m_scratch.data(), frames);
    }
    if (m_mixer.Position() < position)
        m_mixer.SetPosition(position);
}

void DevicePlayer::Maintain()
{
    std::lock_guard lock(m_deviceMutex);
    const int64_t now = m_clock();
    const bool idle = m_mixer.Idle();
    if (m_open.load()) {
        bool lost = m_device->Lost();
        if (idle) {
            m_watchedPosition = -1;
        } else if (m_mixer.Position() != m_watchedPosition) {
            m_watchedPosition = m_mixer.Position();
            m_watchedAt = now;
        } else if (now - m_watchedAt >= std::chrono::microseconds(m_times.stall).count()) {
            lost = true;
        }
        if (lost) {
            Close(now);
            m_lost = true;
            // Setting the next attempt to now lets the reopen below try at once.
            m_nextAttempt = now;
        } else if (idle && m_keepers == 0 &&
                   now - m_lastPlay >= std::chrono::microseconds(m_times.idleClose).count()) {
            Close(now);
        }
    }
    // A closed device is reopened only if it was lost and sound is due or a keeper holds it.
    if (!m_open.load() && m_lost && (!idle || m_keepers > 0)) {
        if (OpenPaused(now))
            Start();
        else
            CatchUp(ClosedClock(now));
    }
}

void DevicePlayer::Watch()
{
    std::unique_lock lock(m_deviceMutex);
    while (!m_quit) {
        // m_wake is notified only by the destructor, so in practice this waits the full period.
        m_wake.wait_for(lock, m_times.watch);
        if (m_quit)
            break;
        // Maintain takes the mutex itself.
        lock.unlock();
        Maintain();
        lock.lock();
    }
    m_device->ThreadEnds();
}

void DevicePlayer::Play(const uint8_t* image, size_t size, uint64_t id, bool loop, bool wait, int64_t start)
{
    // The conversion happens before the device lock is taken.
    const StreamMixer::Frames frames = Converted(image, size, id);
    const uint64_t token = ++m_nextToken;
    {
        std::lock_guard lock(m_deviceMutex);
        const int64_t now = m_clock();
        m_lastPlay = now;
        // A device that opens now starts only once the sound is in place, so that it is not late.
        const bool opened = !m_open.load() && OpenPaused(now);
        m_mixer.Schedule(frames, start, loop, token);
        if (opened)
            Start();
    }
    if (!wait || loop)
        return;
    // Until the image has ended, or a little longer if the device stalls.
    const auto count = static_cast<int64_t>(frames->size() / 2);
    // The wait limit is the image's length in ms plus 2000. Example: R/2 frames give 500 + 2000
    // ms.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(count * 1000 / kStreamRate + 2000);
    while (m_mixer.Active(token) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

const StreamMixer::Frames& DevicePlayer::Converted(const uint8_t* image, size_t size, uint64_t id)
{
    // An id of 0 is never looked up. The four slots are filled round-robin, so a new image
    // replaces the oldest one.
    if (id != 0)
        for (const Cached& c : m_cached)
            if (c.id == id && c.frames)
                return c.frames;
    Cached& slot = m_cached[m_nextCached];
    m_nextCached = (m_nextCached + 1) % m_cached.size();
    slot.id = id;
    slot.frames = std::make_shared<const std::vector<int16_t>>(ConvertToStream(image, size));
    return slot.frames;
}

void DevicePlayer::Preload(const uint8_t* image, size_t size, uint64_t id)
{
    Converted(image, size, id);
}

int64_t DevicePlayer::LastStart() const
{
    uint64_t token = 0;
    const int64_t start = m_mixer.LastStart(token);
    // The result is -1 unless the last start belongs to the most recent Play.
    return token == m_nextToken && token != 0 ? start : -1;
}

void DevicePlayer::Stop()
{
    m_mixer.Stop();
}

void DevicePlayer::DropScheduled()
{
    m_mixer.DropScheduled();
}

int64_t DevicePlayer::Position() const
{
    // While the device is open its callback alone moves the clock: no lock on this path.
    if (m_open.load())
        return m_mixer.Position();
    std::lock_guard lock(m_deviceMutex);
    // m_open is checked again under the lock, because the device may have opened or closed since
    // the first check.
    return m_open.load() ? m_mixer.Position() : ClosedClock(m_clock());
}

bool DevicePlayer::ReadVolume(uint32_t& word, bool& separate)
{
    word = m_mixer.Volume();
    // The word holds left and right as separate 16-bit halves, as StreamMixer::Render reads them.
    separate = true;
    return true;
}

void DevicePlayer::SetVolume(uint32_t word)
{
    m_mixer.SetVolume(word);
}
