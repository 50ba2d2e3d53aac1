#pragma once

#include <array>
#include <atomic>

// A transmitter must not stay keyed when the program dies. The handlers of the fatal signals (and
// of SIGTERM, SIGINT, SIGHUP and SIGQUIT) release every registered line with system calls alone,
// then let the signal take its usual course.
class CrashRelease
{
public:
    static CrashRelease& Instance();

    // A serial port: the modem bits to clear and to set for "released".
    void AddSerial(int fd, int clearBits, int setBits);
    // A file a fake writes to: the text is appended.
    void AddFile(int fd, const char* text);
    void Remove(int fd);

    // What the handler does, callable by tests and the normal exit alike.
    void ReleaseAllNow();

private:
    CrashRelease();
    void Add(int fd, int kind, int clearBits, int setBits, const char* text);

    struct Slot
    {
        std::atomic<int> fd {-1};
        int kind = 0;
        int clearBits = 0;
        int setBits = 0;
        const char* text = nullptr;
    };
    std::array<Slot, 8> m_slots;
};
