#pragma once

#include <chrono>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "core/station/KeyLineTimeline.h"

// Where the key and PTT lines go: a serial port's modem lines, or, for tests, a fake that records
// every change.
class KeyLineDevice
{
public:
    virtual ~KeyLineDevice() = default;
    // Sets a line as the stream sample `sample` falls due; false when the device has gone.
    virtual bool Set(StationLine line, bool on, int64_t sample) = 0;
    // Both lines up, whatever was set (also the first thing a device does when it opens).
    virtual void ReleaseAll() = 0;
};

// Records the changes with their stream samples and the steady clock; with a file named, each
// change is also appended to it as a line "<key|ptt> <0|1> <sample> <steady ns>", written at once.
class FakeKeyLine : public KeyLineDevice
{
public:
    struct Change
    {
        StationLine line;
        bool on;
        int64_t sample;
        std::chrono::steady_clock::time_point at;
    };

    explicit FakeKeyLine(const std::string& file = {});
    ~FakeKeyLine() override;

    bool Set(StationLine line, bool on, int64_t sample) override;
    void ReleaseAll() override;
    std::vector<Change> Changes() const;
    // The device disappears: every later change fails.
    void Unplug() { m_gone = true; }
    bool Key() const;
    bool Ptt() const;

private:
    void Write(const Change& change);

    mutable std::mutex m_mutex;
    std::vector<Change> m_changes;
    bool m_key = false;
    bool m_ptt = false;
    bool m_gone = false;
    int m_fd = -1;
};
