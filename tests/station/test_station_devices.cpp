/*
 * Tests the station's device layer against fakes and real kernel objects. It covers the line
 * driver that switches PTT and key at scheduled sample numbers, release on a fatal signal, serial
 * port open errors, the keying output's WAV length reader and listener hook, the UDP keyer server
 * and the scripted key input. Results arrive asynchronously, so each test drives its object and
 * then polls with WaitFor under a time limit. At kRate, 96 samples are 1 ms.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "station/CrashRelease.h"
#include "station/CwDaemonServer.h"
#include "station/KeyInput.h"
#include "station/KeyingOutput.h"
#include "station/LineDriver.h"
#include "station/SerialPort.h"

namespace
{
using namespace std::chrono_literals;
constexpr int kRate = 96000;

// Polls the predicate every millisecond until it holds and returns false once the limit has
// passed. The predicate is tested before the clock, so one that is already true returns at once,
// even with a zero limit.
template <typename Predicate>
bool WaitFor(Predicate done, std::chrono::milliseconds limit = 3000ms)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Pairs the driver with a non-owning pointer into the fake line that the driver owns, so tests can
// read the line's state. The pointer is valid only while driver lives.
struct Driven
{
    FakeKeyLine* line;
    std::unique_ptr<LineDriver> driver;
};

// Builds a fake line that logs to file when one is given, and takes its address before ownership
// moves into a new driver at kRate. Observe(0) is called on the driver before it is returned.
Driven Drive(const LineTiming& timing, const std::string& file = {})
{
    auto fake = std::make_unique<FakeKeyLine>(file);
    FakeKeyLine* line = fake.get();
    auto driver = std::make_unique<LineDriver>(std::move(fake), timing, kRate);
    driver->Observe(0);
    return {line, std::move(driver)};
}

TEST(LineDriver, SwitchesTheLinesAtTheirSamplesAndThenRunsWhatWaitsForTheEnd)
{
    // PTT 10 ms ahead and 20 ms after: the 30 ms gap between the two tones keeps it on.
    Driven d = Drive({true, 960, 1920, 0, 10 * kRate});
    // 20 ms from now, a 30 ms and a 90 ms tone with a 30 ms gap.
    d.driver->Tone(1920, 4800);
    // PTT goes on at 1920 - 960 = 960 and off at 16320 + 1920 = 18240. The first tone's tail ends
    // at 4800 + 1920 = 6720, exactly where the second tone's lead begins (7680 - 960), so PTT
    // makes no change between the tones.
    d.driver->Tone(7680, 16320);
    std::atomic<bool> replied {false};
    std::atomic<bool> keyUpBeforeReply {false};
    // An action at the last key-up sample records whether the key line is already up when it runs.
    // The test expects it to be up, so the key change at a sample comes before the action at that
    // same sample.
    d.driver->At(16320, [&] {
        keyUpBeforeReply = !d.line->Key();
        replied = true;
    });
    ASSERT_TRUE(WaitFor([&] { return replied.load(); }));
    EXPECT_TRUE(keyUpBeforeReply);
    ASSERT_TRUE(WaitFor([&] { return !d.line->Ptt(); }));
    const auto changes = d.line->Changes();
    std::vector<std::tuple<StationLine, bool, int64_t>> got;
    for (const auto& c : changes)
        got.emplace_back(c.line, c.on, c.sample);
    const std::vector<std::tuple<StationLine, bool, int64_t>> expected {
        {StationLine::Ptt, true, 960},  {StationLine::Key, true, 1920},  {StationLine::Key, false, 4800},
        {StationLine::Key, true, 7680}, {StationLine::Key, false, 16320}, {StationLine::Ptt, false, 18240}};
    EXPECT_EQ(got, expected);
    // The changes come in real time: 30 ms of key-down take about 30 ms.
    const auto keyed = std::chrono::duration<double, std::milli>(changes[2].at - changes[1].at).count();
    EXPECT_GT(keyed, 20);
    EXPECT_LT(keyed, 200);
}

// Every way out leaves the line released: a release (the station turned off, an abort), the longest
// key-down, and the port that disappears. The driver going away and a crash have tests of their own.
TEST(LineDriver, EveryExitPathReleasesKeyAndPtt)
{
    enum class Exit
    {
        Release,
        Longest,
        Unplug
    };
    for (const Exit exit : {Exit::Release, Exit::Longest, Exit::Unplug}) {
        SCOPED_TRACE(static_cast<int>(exit));
        // For Longest, the last timing value is 4800 samples (50 ms) instead of 60 s. Only in that
        // case does the open-ended key-down end without any call.
        Driven d = Drive({true, 0, 0, 0, exit == Exit::Longest ? kRate / 20 : 60 * kRate});
        bool lost = false;
        d.driver->OnLost([&lost] { lost = true; });
        // An open-ended tone keeps the key down until one of the exit paths ends it.
        d.driver->Tone(0, KeyLineTimeline::kOpenEnd);
        ASSERT_TRUE(WaitFor([&] { return d.line->Key() && d.line->Ptt(); }));
        FakeKeyLine* line = d.line;
        switch (exit) {
        case Exit::Release:
            d.driver->Release();
            break;
        case Exit::Longest:
            ASSERT_TRUE(WaitFor([&] { return !line->Key(); }));
            break;
        case Exit::Unplug:
            line->Unplug();
            // The next change meets the missing port.
            d.driver->Tone(d.driver->Now(), d.driver->Now() + 96);
            ASSERT_TRUE(WaitFor([&] { return d.driver->Lost(); }));
            EXPECT_TRUE(lost);
            EXPECT_FALSE(d.driver->KeyOn());
            EXPECT_FALSE(d.driver->PttOn());
            // After an unplug, the driver's own state is checked instead of the fake line, and the
            // shared checks below are skipped.
            continue;
        }
        ASSERT_TRUE(WaitFor([&] { return !line->Key() && !line->Ptt(); }));
        // Nothing keys again by itself.
        std::this_thread::sleep_for(20ms);
        EXPECT_FALSE(line->Key());
    }
}

TEST(LineDriver, DestroyingTheDriverReleasesAKeyedLine)
{
    const std::string file = ::testing::TempDir() + "raviziv-line-destroy.txt";
    // The file is removed first, so a log left by an earlier run cannot satisfy the checks.
    std::remove(file.c_str());
    {
        Driven d = Drive({true, 0, 0, 0, 60 * kRate}, file);
        d.driver->Tone(0, KeyLineTimeline::kOpenEnd);
        ASSERT_TRUE(WaitFor([&] { return d.line->Key(); }));
    }
    // The inner block has ended, so the driver has been destroyed and its writes on the way out
    // are in the file.
    std::ifstream in(file);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Last two changes: key up, PTT up (both 0).
    EXPECT_NE(all.find("key 0"), std::string::npos) << all;
    EXPECT_NE(all.find("ptt 0"), std::string::npos) << all;
    // rfind returns npos, the largest size_t, when nothing is found, so this check also fails if
    // PTT was never logged as on.
    EXPECT_GT(all.rfind("ptt 0"), all.rfind("ptt 1")) << all;
}

TEST(CrashRelease, AFatalSignalReleasesTheLineBeforeTheProcessDies)
{
    for (const int signal : {SIGSEGV, SIGABRT, SIGTERM}) {
        const std::string file = ::testing::TempDir() + "raviziv-crash-" + std::to_string(signal) + ".txt";
        std::remove(file.c_str());
        // Each signal gets a fresh child, because the signal ends the process it is raised in; the
        // parent only waits and reads the child's log.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Driven d = Drive({true, 0, 0, 0, 60 * kRate}, file);
            d.driver->Tone(0, KeyLineTimeline::kOpenEnd);
            WaitFor([&] { return d.line->Key(); });
            raise(signal);
            // _exit skips the exit handlers the child inherited from the test framework. If this
            // line is reached, the signal did not end the process, and status 0 fails the check
            // below.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // The signal ends the process; under a sanitizer its own handler, run after ours, ends it
        // with a failure status instead.
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0)) << signal;
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), signal);
        }
        std::ifstream in(file);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(all.find("key 1"), std::string::npos) << all;
        // The log must end with release: its last 8 bytes are compared, or the whole log when it
        // is shorter.
        EXPECT_EQ(all.substr(all.size() >= 8 ? all.size() - 8 : 0), "release\n") << all;
    }
}

TEST(SerialPort, AMissingBusyOrLinelessPortSaysWhy)
{
    SerialPort::Error error = SerialPort::Error::None;
    EXPECT_EQ(SerialPort::Open("/dev/ttyUSB-raviziv-none", error), nullptr);
    EXPECT_EQ(error, SerialPort::Error::Missing);

    // A pseudo-terminal has no modem lines.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave = ptsname(master);
    EXPECT_EQ(SerialPort::Open(slave, error), nullptr);
    EXPECT_EQ(error, SerialPort::Error::NoModemLines);

    // Held by another program.
    const int other = open(slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    // While another descriptor holds an exclusive lock, Open reports Busy even though this
    // pseudo-terminal also lacks modem lines, so the lock decides first.
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(SerialPort::Open(slave, error), nullptr);
    EXPECT_EQ(error, SerialPort::Error::Busy);
    close(other);
    close(master);
}

// A minimal PCM WAV image: rate, channels, bytes per sample, frames.
std::vector<uint8_t> Wave(uint32_t rate, uint16_t channels, uint16_t bytes, uint32_t frames)
{
    // The image is 44 header bytes followed by zeroed data of frames × channels × bytes; put
    // writes a value little-endian over size bytes.
    std::vector<uint8_t> image(44 + frames * channels * bytes);
    const auto put = [&image](size_t at, uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            image[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    std::memcpy(image.data(), "RIFF", 4);
    put(4, static_cast<uint32_t>(image.size() - 8), 4);
    std::memcpy(image.data() + 8, "WAVEfmt ", 8);
    put(16, 16, 4);
    put(20, 1, 2);
    put(22, channels, 2);
    put(24, rate, 4);
    put(28, rate * channels * bytes, 4);
    put(32, channels * bytes, 2);
    put(34, bytes * 8, 2);
    std::memcpy(image.data() + 36, "data", 4);
    put(40, frames * channels * bytes, 4);
    return image;
}

TEST(KeyingOutput, ImageLengthsComeOutInWholeMs)
{
    struct Case
    {
        uint32_t rate;
        uint16_t channels;
        uint16_t bytes;
        uint32_t frames;
        long long ms;
    };
    // 1367 frames at 44100 Hz are 30.998 ms, yet 31 is expected, so ImageMs rounds rather than
    // truncates. 3969 frames are exactly 90 ms, and 2880 frames at 96 kHz are exactly 30 ms.
    const Case cases[] = {
        {44100, 1, 1, 1367, 31},   // 31 ms at 44.1 kHz is 1367.1 frames: cut to whole frames
        {44100, 2, 2, 3969, 90},
        {96000, 2, 2, 2880, 30},
        {96000, 1, 2, 0, 0},
    };
    for (const Case& c : cases) {
        const auto image = Wave(c.rate, c.channels, c.bytes, c.frames);
        EXPECT_EQ(KeyingOutput::ImageMs(image.data(), image.size()), c.ms) << c.rate << " " << c.frames;
    }
    // This 17-byte string is shorter than the 44-byte header and has no fmt chunk, so it must give
    // -1, as must no data at all.
    const uint8_t junk[] = "RIFF....WAVEdata";
    EXPECT_EQ(KeyingOutput::ImageMs(junk, sizeof junk), -1);
    EXPECT_EQ(KeyingOutput::ImageMs(nullptr, 0), -1);
}

// Acts as both the listener and the wrapped output and logs every call to one list, so the test
// sees whether KeyingOutput tells the listener before passing the call on.
class Recorder : public ToneListener, public SoundOutput
{
public:
    std::vector<std::string> events;
    // Returned by Position; the expected log has kNow plays start here, and drop and stop report
    // this sample.
    int64_t position = 1000;
    void Observe(int64_t) override {}
    void Tone(int64_t start, int64_t end) override { events.push_back("tone " + std::to_string(start) + " " + std::to_string(end)); }
    void Stop(int64_t now) override { events.push_back("stop " + std::to_string(now)); }
    void EndAt(int64_t sample) override { events.push_back("end " + std::to_string(sample)); }
    void DropScheduled(int64_t now) override { events.push_back("drop " + std::to_string(now)); }
    // As the wrapped output:
    void Play(const uint8_t*, size_t, uint64_t, bool, bool, int64_t) override { events.push_back("play"); }
    void Stop() override { events.push_back("out stop"); }
    void DropScheduled() override { events.push_back("out drop"); }
    int64_t Position() const override { return position; }
    bool ReadVolume(uint32_t&, bool&) override { return false; }
    void SetVolume(uint32_t) override {}
    int64_t SampleAt(int64_t steadyMicros) const override { return steadyMicros / 10; }
    void StopAt(int64_t sample) override { events.push_back("out end " + std::to_string(sample)); }
    void KeepOpen(bool keep) override { events.push_back(keep ? "out keep" : "out free"); }
    bool Ready() override { return ready; }
    bool ready = false;
};

TEST(KeyingOutput, TellsTheListenerWhatSoundsWhenAndPassesEverythingOn)
{
    auto inner = std::make_unique<Recorder>();
    Recorder* r = inner.get();
    KeyingOutput output(std::move(inner));
    // 1323 frames at 44100 Hz are 30 ms, which the listener receives as 2880 samples (96 per ms):
    // 5000 + 2880 = 7880.
    const auto image = Wave(44100, 1, 2, 1323);   // 30 ms
    output.Play(image.data(), image.size(), 1, false, false, 5000);
    // The listener is set on the class rather than on output, and it is cleared below so it does
    // not outlive this test.
    KeyingOutput::SetListener(r);
    output.Play(image.data(), image.size(), 1, false, false, 5000);
    output.Play(image.data(), image.size(), 1, false, false, SoundOutput::kNow);
    // With the first flag set, the tone is reported with the open end instead of a length.
    output.Play(image.data(), image.size(), 1, true, false, SoundOutput::kNow);
    output.StopAt(1500);
    output.DropScheduled();
    output.Stop();
    KeyingOutput::SetListener(nullptr);
    // The hand key's timing and the device's state are the wrapped output's.
    EXPECT_EQ(output.SampleAt(123450), 12345);
    EXPECT_FALSE(output.Ready());
    output.KeepOpen(true);
    // Each listener call precedes the matching call on the wrapped output. Calls made after the
    // listener is cleared, such as KeepOpen, reach only the output.
    const std::vector<std::string> expected {
        "play",                                       // no listener: only passed on
        "tone 5000 7880", "play",
        "tone 1000 3880", "play",
        "tone 1000 " + std::to_string(KeyLineTimeline::kOpenEnd), "play",
        "end 1500", "out end 1500",
        "drop 1000", "out drop",
        "stop 1000", "out stop",
        "out keep",
    };
    EXPECT_EQ(r->events, expected);
}

TEST(CwDaemonServer, ReceivesOnLoopbackAndRepliesToTheSender)
{
    std::mutex mutex;
    std::vector<std::string> received;
    std::string error;
    // Port 0 lets the system choose a free port, which Port() then reports. The mutex guards
    // received because the test reads it while waiting.
    auto server = CwDaemonServer::Open("127.0.0.1", 0, [&](std::string d) {
        std::lock_guard lock(mutex);
        received.push_back(std::move(d));
    }, error);
    ASSERT_NE(server, nullptr) << error;

    const int client = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(server->Port()));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    const std::string messages[] = {"\x1b" "hcat", "CQ TEST", std::string(5000, 'E')};
    for (const std::string& m : messages)
        sendto(client, m.data(), m.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(mutex);
        return received.size() == 3;
    }));
    EXPECT_EQ(received[0], "\x1b" "hcat");
    EXPECT_EQ(received[1], "CQ TEST");
    EXPECT_EQ(received[2].size(), 4096u);   // cut, not lost

    // Reply is given no address, yet the client receives it, so it goes to the sender of the last
    // datagram. The 2 s receive timeout keeps recv from blocking forever.
    server->Reply("hcat\r\n");
    timeval wait {2, 0};
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char buffer[64];
    const ssize_t n = recv(client, buffer, sizeof buffer, 0);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(n)), "hcat\r\n");
    close(client);

    // The port is taken now; a bad address is refused.
    EXPECT_EQ(CwDaemonServer::Open("127.0.0.1", server->Port(), [](std::string) {}, error), nullptr);
    EXPECT_FALSE(error.empty());
    // 300 cannot be an IPv4 octet, so this address is refused.
    EXPECT_EQ(CwDaemonServer::Open("300.1.2.3", 6789, [](std::string) {}, error), nullptr);
}

TEST(FakeKeyInput, PlaysItsScriptInOrder)
{
    std::mutex mutex;
    std::vector<std::pair<KeyElement, bool>> got;
    {
        // Each entry is a delay, an element and whether it goes down. got is compared only after
        // the block ends and input is destroyed.
        FakeKeyInput input({{5ms, KeyElement::Dot, true}, {30ms, KeyElement::Dot, false}, {5ms, KeyElement::Dash, true}},
                           [&](KeyElement e, bool down) {
                               std::lock_guard lock(mutex);
                               got.emplace_back(e, down);
                           });
        ASSERT_TRUE(WaitFor([&] {
            std::lock_guard lock(mutex);
            return got.size() == 3;
        }));
    }
    EXPECT_EQ(got, (std::vector<std::pair<KeyElement, bool>> {
                       {KeyElement::Dot, true}, {KeyElement::Dot, false}, {KeyElement::Dash, true}}));
}
} // namespace
