/*
 * Drives the key and PTT lines of a KeyLineDevice from a KeyLineTimeline on its own thread,
 * turning the timeline's sample times into steady-clock deadlines. Public methods run on other
 * threads: each takes m_mutex, edits the timeline or the action queue, and wakes the thread.
 * Observe sets the linear sample-to-time mapping that NowLocked and WallLocked share. Loop sleeps
 * until the earliest change or action, writes due changes to the device, then runs due actions and
 * the lost handler with the lock released. Once a write fails, m_isLost keeps further Set calls
 * from reaching the device.
 */
#include "station/LineDriver.h"

#include <cmath>
#include <pthread.h>
#include <sched.h>
#include <vector>

namespace
{
// Seconds since the steady clock's epoch, as a double, which is the unit m_rate and m_offset are
// combined with.
double Seconds(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

} // namespace

// The protocol must be set on the attributes before init; the attribute object is only needed by
// pthread_mutex_init and is destroyed right after it.
InheritingMutex::InheritingMutex()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
    pthread_mutex_init(&m_mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

InheritingMutex::~InheritingMutex()
{
    pthread_mutex_destroy(&m_mutex);
}

void InheritingMutex::lock()
{
    pthread_mutex_lock(&m_mutex);
}

void InheritingMutex::unlock()
{
    pthread_mutex_unlock(&m_mutex);
}

// Any nonzero result, busy or error, reports false, which gives the class the standard Lockable
// interface that std::condition_variable_any needs.
bool InheritingMutex::try_lock()
{
    return pthread_mutex_trylock(&m_mutex) == 0;
}

// Both lines are put up before the thread starts, and m_thread is started last because Loop reads
// every other member.
LineDriver::LineDriver(std::unique_ptr<KeyLineDevice> device, const LineTiming& timing, int rate)
    : m_device(std::move(device))
    , m_rate(rate)
    , m_timeline(timing)
{
    m_device->ReleaseAll();
    m_thread = std::thread([this] { Loop(); });
}

// m_quit is set under the lock so Loop cannot miss it between its check and its wait. The thread
// is joined before Release so nothing switches a line afterwards. ReleaseAll then puts both lines
// up even when the device was marked lost.
LineDriver::~LineDriver()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
    Release();
    m_device->ReleaseAll();
}

void LineDriver::SetTiming(const LineTiming& timing)
{
    std::lock_guard lock(m_mutex);
    m_timeline.SetTiming(timing);
    m_wake.notify_all();
}

void LineDriver::Observe(int64_t position)
{
    // The time is read before taking the lock, so waiting for the loop thread does not shift the
    // moment paired with position.
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(m_mutex);
    // The line keeps the steady clock while it keys: a transmitter's elements must have their
    // lengths in real time, and a stream's position moves in blocks (and, without a sound card,
    // falls behind on a busy machine). Between transmissions it takes up the stream's clock again.
    const bool idle = !m_timeline.KeyOn() && !m_timeline.PttOn() && m_timeline.NextChange() < 0 && m_actions.empty();
    if (!m_synced || idle) {
        // Example: rate 48000 and position 96000 observed at steady time 10.5 s give offset 96000
        // − 504000 = −408000. At 11 s NowLocked yields −408000 + 528000 = 120000.
        m_offset = static_cast<double>(position) - m_rate * Seconds(now);
        m_synced = true;
    }
    m_wake.notify_all();
}

// floor gives the sample already begun, so 120000.7 becomes 120000, and negative values round down
// rather than toward zero.
int64_t LineDriver::NowLocked(std::chrono::steady_clock::time_point t) const
{
    return static_cast<int64_t>(std::floor(m_offset + m_rate * Seconds(t)));
}

// Inverse of NowLocked: with the offset above, sample 120000 maps back to (120000 + 408000) /
// 48000 = 11 s on the steady clock.
std::chrono::steady_clock::time_point LineDriver::WallLocked(int64_t sample) const
{
    const double seconds = (static_cast<double>(sample) - m_offset) / m_rate;
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds)));
}

int64_t LineDriver::Now() const
{
    std::lock_guard lock(m_mutex);
    return NowLocked(std::chrono::steady_clock::now());
}

// While the device is lost, new tones are dropped, but the loop thread is still woken.
void LineDriver::Tone(int64_t start, int64_t end)
{
    std::lock_guard lock(m_mutex);
    if (!m_isLost)
        m_timeline.Tone(start, end);
    m_wake.notify_all();
}

void LineDriver::Stop(int64_t now)
{
    std::lock_guard lock(m_mutex);
    m_timeline.Stop(now);
    m_wake.notify_all();
}

void LineDriver::EndAt(int64_t sample)
{
    std::lock_guard lock(m_mutex);
    m_timeline.EndAt(sample);
    m_wake.notify_all();
}

void LineDriver::DropScheduled(int64_t now)
{
    std::lock_guard lock(m_mutex);
    m_timeline.DropScheduled(now);
    m_wake.notify_all();
}

void LineDriver::PermitLongKeyDown(int64_t start, int64_t end)
{
    std::lock_guard lock(m_mutex);
    m_timeline.PermitLongKeyDown(start, end);
}

void LineDriver::HoldPtt(bool on, int64_t now)
{
    std::lock_guard lock(m_mutex);
    if (!m_isLost)
        m_timeline.HoldPtt(on, now);
    m_wake.notify_all();
}

void LineDriver::ExpectKeyDown(int64_t start)
{
    std::lock_guard lock(m_mutex);
    m_timeline.ExpectKeyDown(start);
    m_wake.notify_all();
}

// The release changes are written from the calling thread while the lock is held, so they cannot
// interleave with Loop's writes; a lost device receives none of them.
void LineDriver::Release()
{
    std::lock_guard lock(m_mutex);
    std::vector<LineChange> changes;
    const int64_t now = NowLocked(std::chrono::steady_clock::now());
    m_timeline.Release(now, changes);
    for (const LineChange& c : changes) {
        if (!m_isLost)
            m_device->Set(c.line, c.on, c.at);
    }
    m_wake.notify_all();
}

// A multimap lets several actions share one sample, and emplace keeps equal keys in the order they
// were added, so they run in that order.
void LineDriver::At(int64_t sample, std::function<void()> action)
{
    std::lock_guard lock(m_mutex);
    m_actions.emplace(sample, std::move(action));
    m_wake.notify_all();
}

void LineDriver::OnLost(std::function<void()> handler)
{
    std::lock_guard lock(m_mutex);
    m_lost = std::move(handler);
}

bool LineDriver::Lost() const
{
    std::lock_guard lock(m_mutex);
    return m_isLost;
}

bool LineDriver::KeyOn() const
{
    std::lock_guard lock(m_mutex);
    return m_timeline.KeyOn();
}

bool LineDriver::PttOn() const
{
    std::lock_guard lock(m_mutex);
    return m_timeline.PttOn();
}

void LineDriver::Loop()
{
    // A keyer keeps time before everything else when the system allows it (a real-time priority);
    // otherwise it runs as any thread. It sleeps but for the moments it switches a line.
    sched_param priority {};
    priority.sched_priority = 10;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
    std::unique_lock lock(m_mutex);
    std::vector<LineChange> changes;
    std::vector<std::function<void()>> due;
    while (!m_quit) {
        // A negative NextChange means the timeline has nothing pending; a queued action replaces
        // it when it is due earlier.
        int64_t next = m_timeline.NextChange();
        if (!m_actions.empty() && (next < 0 || m_actions.begin()->first < next))
            next = m_actions.begin()->first;
        // Before the first Observe there is no sample-to-time mapping, so the thread waits for a
        // notify instead of a deadline.
        if (next < 0 || !m_synced) {
            m_wake.wait(lock);
            continue;
        }
        const auto deadline = WallLocked(next);
        if (std::chrono::steady_clock::now() < deadline) {
            m_wake.wait_until(lock, deadline);
            continue;   // something may have changed meanwhile: look again
        }
        // A late wake applies the changes at the current sample, never earlier than the one they
        // were due at. Example: due at 120000 but woken at 120050, Advance gets 120050.
        const int64_t now = std::max(next, NowLocked(std::chrono::steady_clock::now()));
        changes.clear();
        m_timeline.Advance(now, changes);
        bool lost = false;
        // A false return from Set marks the device gone, but the rest of this batch is still
        // tried, because m_isLost is only set after the loop.
        for (const LineChange& c : changes) {
            if (!m_isLost && !m_device->Set(c.line, c.on, c.at))
                lost = true;
        }
        if (lost) {
            // The port went away: whatever it was keying, it keys nothing now, and nothing more is
            // sent to it.
            m_isLost = true;
            changes.clear();
            m_timeline.Release(now, changes);
        }
        due.clear();
        // Due actions are moved out under the lock, so At can keep adding entries while they run.
        while (!m_actions.empty() && m_actions.begin()->first <= now) {
            due.push_back(std::move(m_actions.begin()->second));
            m_actions.erase(m_actions.begin());
        }
        // The handler is copied so OnLost can replace m_lost while it runs unlocked, and it is
        // invoked only on the pass that detected the loss.
        auto lostHandler = lost ? m_lost : nullptr;
        // Callbacks run without the lock, so they can call back into the driver without relocking
        // the non-recursive mutex.
        lock.unlock();
        if (lostHandler)
            lostHandler();
        for (auto& action : due)
            action();
        lock.lock();
    }
}
