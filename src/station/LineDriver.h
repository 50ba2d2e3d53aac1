#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>

#include "core/station/KeyLineTimeline.h"
#include "station/KeyLineDevice.h"

// Runs the key line timeline on a device in real time. Times are samples of the sound stream's
// clock, taken up from observations of it (the stream's position at a moment) whenever the line is
// at rest; while it keys, the driver counts on the steady clock, so every element has its length in
// real time whether or not a sound device runs. Its thread sleeps until the next change. Destroying
// the driver releases both lines.
// A mutex that lends its holder the priority of a thread waiting for it, so the GUI thread, holding
// it for a moment on a busy machine, cannot keep the line's real-time thread waiting.
class InheritingMutex
{
public:
    InheritingMutex();
    ~InheritingMutex();
    InheritingMutex(const InheritingMutex&) = delete;
    InheritingMutex& operator=(const InheritingMutex&) = delete;
    void lock();
    void unlock();
    bool try_lock();

private:
    pthread_mutex_t m_mutex;
};

class LineDriver
{
public:
    LineDriver(std::unique_ptr<KeyLineDevice> device, const LineTiming& timing, int rate);
    ~LineDriver();

    void SetTiming(const LineTiming& timing);
    // The stream takes sample `position` now.
    void Observe(int64_t position);
    // The current sample by the followed clock.
    int64_t Now() const;

    void Tone(int64_t start, int64_t end);
    void Stop(int64_t now);
    void EndAt(int64_t sample);
    void DropScheduled(int64_t now);
    void PermitLongKeyDown(int64_t start, int64_t end);
    void HoldPtt(bool on, int64_t now);
    void ExpectKeyDown(int64_t start);
    // Both lines up at once; what was scheduled is forgotten.
    void Release();

    // Calls `action` on the driver's thread once `sample` is reached, after the line changes due by
    // then were made.
    void At(int64_t sample, std::function<void()> action);
    // Called on the driver's thread when the device has gone (both lines count as released).
    void OnLost(std::function<void()> handler);
    bool Lost() const;
    bool KeyOn() const;
    bool PttOn() const;

private:
    void Loop();
    int64_t NowLocked(std::chrono::steady_clock::time_point t) const;
    std::chrono::steady_clock::time_point WallLocked(int64_t sample) const;

    std::unique_ptr<KeyLineDevice> m_device;
    int m_rate;
    mutable InheritingMutex m_mutex;
    std::condition_variable_any m_wake;
    KeyLineTimeline m_timeline;
    std::multimap<int64_t, std::function<void()>> m_actions;
    std::function<void()> m_lost;
    bool m_isLost = false;
    bool m_quit = false;
    bool m_synced = false;
    double m_offset = 0;   // sample = m_offset + rate · seconds of the steady clock
    std::thread m_thread;
};
