/*
 * Installs one handler for a fixed list of signals the first time Instance is called. On such a
 * signal the handler puts every registered descriptor into its released state, with modem bits
 * cleared and set through ioctl or a text written, then restores the signal's earlier action and
 * raises the signal again. Registrations sit in eight slots whose descriptor is atomic, so the
 * handler reads them without taking a lock.
 */
#include "station/CrashRelease.h"

#include <csignal>
#include <cstring>
#include <mutex>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{
enum Kind
{
    Serial = 1,
    File = 2
};
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTERM, SIGINT, SIGHUP, SIGQUIT};
// Filled by the constructor in the same order as kSignals, so the handler finds a signal's earlier
// action at the same index.
struct sigaction s_previous[sizeof kSignals / sizeof kSignals[0]];

void Handler(int signal)
{
    // ReleaseAllNow takes no lock, so it cannot wait on a thread that was stopped inside Add.
    CrashRelease::Instance().ReleaseAllNow();
    // The signal's earlier action (the default one as a rule) finishes the program.
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        if (kSignals[i] == signal)
            sigaction(signal, &s_previous[i], nullptr);
    }
    // The earlier action is back in place, so raising the signal again lets it act.
    raise(signal);
}
} // namespace

CrashRelease& CrashRelease::Instance()
{
    // Built on the first call; a signal that arrives before that call is not caught.
    static CrashRelease instance;
    return instance;
}

CrashRelease::CrashRelease()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = &Handler;
    sigemptyset(&action.sa_mask);
    // The action goes back to the default on entry, so the same signal arriving during the release
    // is not handled twice.
    action.sa_flags = SA_RESETHAND;
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
        sigaction(kSignals[i], &action, &s_previous[i]);
}

void CrashRelease::Add(int fd, int kind, int clearBits, int setBits, const char* text)
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    // When all eight slots hold a descriptor, the registration is not recorded.
    for (Slot& slot : m_slots) {
        if (slot.fd.load() < 0) {
            slot.kind = kind;
            slot.clearBits = clearBits;
            slot.setBits = setBits;
            slot.text = text;
            // The descriptor is stored last because the handler skips slots with a negative fd, so
            // it never reads a slot whose other fields are half written.
            slot.fd.store(fd);
            return;
        }
    }
}

void CrashRelease::AddSerial(int fd, int clearBits, int setBits)
{
    Add(fd, Serial, clearBits, setBits, nullptr);
}

void CrashRelease::AddFile(int fd, const char* text)
{
    Add(fd, File, 0, 0, text);
}

void CrashRelease::Remove(int fd)
{
    for (Slot& slot : m_slots) {
        int expected = fd;
        // Clears only the slots that hold this descriptor, leaving any slot another thread has
        // just filled untouched.
        slot.fd.compare_exchange_strong(expected, -1);
    }
}

void CrashRelease::ReleaseAllNow()
{
    for (Slot& slot : m_slots) {
        const int fd = slot.fd.load();
        if (fd < 0)
            continue;
        if (slot.kind == Serial) {
            // A zero mask skips its ioctl.
            if (slot.clearBits != 0)
                ioctl(fd, TIOCMBIC, &slot.clearBits);
            if (slot.setBits != 0)
                ioctl(fd, TIOCMBIS, &slot.setBits);
        } else if (slot.kind == File && slot.text != nullptr) {
            [[maybe_unused]] const ssize_t written = write(fd, slot.text, std::strlen(slot.text));
        }
    }
}
