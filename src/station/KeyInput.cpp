#include "station/KeyInput.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <sys/ioctl.h>

#include "station/SerialPort.h"

namespace
{
// Wakes the watching thread out of the kernel's wait: a signal of our own with a handler that does
// nothing, installed without SA_RESTART so the wait returns.
int WakeSignal()
{
    static const int signal = [] {
        const int s = SIGRTMIN + 3;
        struct sigaction action;
        std::memset(&action, 0, sizeof action);
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        sigaction(s, &action, nullptr);
        return s;
    }();
    return signal;
}
} // namespace

int SerialKeyInput::Bit(StatusLine line)
{
    switch (line) {
    case StatusLine::Cts:
        return TIOCM_CTS;
    case StatusLine::Dsr:
        return TIOCM_DSR;
    case StatusLine::Dcd:
        return TIOCM_CD;
    }
    return TIOCM_CTS;
}

SerialKeyInput::SerialKeyInput(std::shared_ptr<SerialPort> port, const StationConfig& config,
                               KeyInputHandler handler, std::function<void()> lost)
    : m_port(std::move(port))
    , m_handler(std::move(handler))
    , m_lost(std::move(lost))
{
    if (config.paddlesIn) {
        m_lines.push_back({KeyElement::Dot, Bit(config.dotIn)});
        m_lines.push_back({KeyElement::Dash, Bit(config.dashIn)});
    } else {
        m_lines.push_back({KeyElement::Straight, Bit(config.straightIn)});
    }
    WakeSignal();
    m_thread = std::thread([this] { Watch(); });
}

SerialKeyInput::~SerialKeyInput()
{
    m_quit = true;
    // The wait may begin just after a signal: keep waking the thread until it has ended.
    while (!m_done.load()) {
        pthread_kill(m_thread.native_handle(), WakeSignal());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    m_thread.join();
}

void SerialKeyInput::Watch()
{
    int mask = 0;
    for (const auto& [element, bit] : m_lines)
        mask |= bit;
    int last = 0;
    bool lost = !m_port->GetBits(last);
    // The paddles as they are now; a key held at the start counts from its first change.
    while (!m_quit && !lost) {
        if (ioctl(m_port->Fd(), TIOCMIWAIT, mask) != 0 && errno != EINTR) {
            lost = true;
            break;
        }
        int bits = 0;
        if (!m_port->GetBits(bits)) {
            lost = true;
            break;
        }
        for (const auto& [element, bit] : m_lines) {
            if ((bits & bit) != (last & bit) && !m_quit)
                m_handler(element, (bits & bit) != 0);
        }
        last = bits;
    }
    if (lost && !m_quit && m_lost)
        m_lost();
    m_done = true;
}

FakeKeyInput::FakeKeyInput(std::vector<Step> script, KeyInputHandler handler)
{
    m_thread = std::thread([this, script = std::move(script), handler = std::move(handler)] {
        auto at = std::chrono::steady_clock::now();
        for (const Step& step : script) {
            at += step.delay;
            while (!m_quit && std::chrono::steady_clock::now() < at)
                std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                    at - std::chrono::steady_clock::now(), std::chrono::milliseconds(5)));
            if (m_quit)
                return;
            handler(step.element, step.down);
        }
    });
}

FakeKeyInput::~FakeKeyInput()
{
    m_quit = true;
    m_thread.join();
}
