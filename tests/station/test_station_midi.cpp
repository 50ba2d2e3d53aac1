/*
 * Runs MIDI paddle input end to end over a private JACK server. A fake adapter built with RtMidi
 * plays notes into a virtual port that MidiPaddles opens, and listens on a second virtual port for
 * what MidiPaddles sends back. The test checks which notes become key changes, which are ignored,
 * and that the adapter was switched mode. It skips when jackd cannot be spawned or the server
 * never accepts a client.
 */
#include <gtest/gtest.h>

#include <RtMidi.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "station/MidiPaddles.h"

extern char** environ;

namespace
{
using namespace std::chrono_literals;

// A JACK server of its own on the dummy backend, for as long as the test runs.
class DummyJack
{
public:
    DummyJack()
    {
        // The process id in the name keeps parallel runs from sharing a server. The two variables
        // point this process's JACK clients at that server and stop them from starting a default
        // one.
        m_name = "raviziv-test-" + std::to_string(getpid());
        setenv("JACK_DEFAULT_SERVER", m_name.c_str(), 1);
        setenv("JACK_NO_START_SERVER", "1", 1);
        const char* argv[] = {"jackd", "-n", m_name.c_str(), "-d", "dummy", "-r", "48000", "-p", "256", nullptr};
        // posix_spawnp searches PATH. Only a failed spawn marks the server as missing, so Started
        // says nothing about whether the server is ready.
        if (posix_spawnp(&m_pid, "jackd", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            m_pid = -1;
    }
    ~DummyJack()
    {
        if (m_pid > 0) {
            // SIGTERM ends the server, and waitpid reaps it so no zombie is left.
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Started() const { return m_pid > 0; }

private:
    std::string m_name;
    pid_t m_pid = -1;
};

TEST(MidiPaddles, NotesFromAnAdapterOverJackBecomeKeyChanges)
{
    DummyJack jack;
    if (!jack.Started())
        GTEST_SKIP() << "jackd is not installed";
    // The adapter: an output that plays the notes and an input that hears the mode switch.
    std::mutex mutex;
    std::vector<unsigned char> modeSwitch;
    std::pair<std::mutex*, std::vector<unsigned char>*> sink {&mutex, &modeSwitch};
    std::unique_ptr<RtMidiOut> adapter;
    std::unique_ptr<RtMidiIn> adapterIn;
    const auto until = std::chrono::steady_clock::now() + 10s;
    // The spawned server needs time to come up, so creating the output client is retried every 100
    // ms for up to 10 s.
    while (!adapter && std::chrono::steady_clock::now() < until) {
        try {
            auto out = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, "adapter");
            out->openVirtualPort("paddle");
            adapter = std::move(out);
        } catch (const RtMidiError&) {
            std::this_thread::sleep_for(100ms);
        }
    }
    if (!adapter)
        GTEST_SKIP() << "the dummy JACK server did not start";
    adapterIn = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, "adapter");
    // A capture-less lambda serves as the C-style callback. sink reaches it as the user pointer,
    // and each message's bytes are appended to modeSwitch under the mutex.
    adapterIn->setCallback(
        [](double, std::vector<unsigned char>* m, void* self) {
            auto* p = static_cast<std::pair<std::mutex*, std::vector<unsigned char>*>*>(self);
            std::lock_guard lock(*p->first);
            p->second->insert(p->second->end(), m->begin(), m->end());
        },
        &sink);
    adapterIn->openVirtualPort("mode");

    std::vector<std::pair<KeyElement, bool>> got;
    StationConfig config;
    // With the dash note moved to 5, the notes below expect note 1 as dot, note 0 as straight key
    // and note 2 as unused.
    config.midiDashNote = 5;   // a note set by the user
    std::string error;
    auto paddles = MidiPaddles::Open("adapter:paddle", config, [&](KeyElement e, bool down) {
        std::lock_guard lock(mutex);
        got.emplace_back(e, down);
    }, error, MidiPaddles::Api::Jack);
    ASSERT_NE(paddles, nullptr) << error;

    const std::vector<std::vector<unsigned char>> notes {
        {0x90, 1, 100}, {0x80, 1, 0},   // dot down, up
        {0x90, 5, 100}, {0x90, 5, 0},   // dash down, up (note on with velocity 0)
        {0x90, 2, 100},                 // note 2 is no paddle here
        {0x90, 0, 64}, {0x80, 0, 64},   // straight key
        {0xB0, 7, 100},                 // a control change is no key
    };
    for (const auto& n : notes)
        adapter->sendMessage(&n);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard lock(mutex);
            if (got.size() >= 6 && modeSwitch.size() >= 3)
                break;
        }
        std::this_thread::sleep_for(5ms);
    }
    // A short extra wait lets any event wrongly made from note 2 or the control change arrive
    // before the check.
    std::this_thread::sleep_for(50ms);
    std::lock_guard lock(mutex);
    EXPECT_EQ(got, (std::vector<std::pair<KeyElement, bool>> {{KeyElement::Dot, true},
                                                              {KeyElement::Dot, false},
                                                              {KeyElement::Dash, true},
                                                              {KeyElement::Dash, false},
                                                              {KeyElement::Straight, true},
                                                              {KeyElement::Straight, false}}));
    // The adapter was switched to MIDI mode with controller 0, and to plain paddles.
    ASSERT_GE(modeSwitch.size(), 3u);
    EXPECT_EQ(std::vector<unsigned char>(modeSwitch.begin(), modeSwitch.begin() + 3),
              (std::vector<unsigned char> {0xB0, 0x00, 0x7F}));
}
} // namespace
