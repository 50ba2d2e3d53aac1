#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "core/station/StationConfig.h"

class SerialPort;

// A key or paddles outside the computer. A source reports every change on its own thread.
enum class KeyElement
{
    Straight,
    Dot,
    Dash
};

using KeyInputHandler = std::function<void(KeyElement element, bool down)>;

class KeyInputSource
{
public:
    virtual ~KeyInputSource() = default;
};

// A straight key, or dot and dash paddles, on a serial port's status lines. The thread sleeps in
// the kernel's wait for a line change (TIOCMIWAIT) and reads the lines when one comes; a port that
// goes away ends the watch and is reported once.
class SerialKeyInput : public KeyInputSource
{
public:
    SerialKeyInput(std::shared_ptr<SerialPort> port, const StationConfig& config, KeyInputHandler handler,
                   std::function<void()> lost);
    ~SerialKeyInput() override;

    // The modem bit of a status line.
    static int Bit(StatusLine line);

private:
    void Watch();

    std::shared_ptr<SerialPort> m_port;
    std::vector<std::pair<KeyElement, int>> m_lines;   // element and its bit
    KeyInputHandler m_handler;
    std::function<void()> m_lost;
    std::atomic<bool> m_quit {false};
    std::atomic<bool> m_done {false};
    std::thread m_thread;
};

// Plays a script of key changes, for tests and demonstrations: each step waits its delay after the
// one before.
class FakeKeyInput : public KeyInputSource
{
public:
    struct Step
    {
        std::chrono::milliseconds delay;
        KeyElement element;
        bool down;
    };
    FakeKeyInput(std::vector<Step> script, KeyInputHandler handler);
    ~FakeKeyInput() override;

private:
    std::atomic<bool> m_quit {false};
    std::thread m_thread;
};
