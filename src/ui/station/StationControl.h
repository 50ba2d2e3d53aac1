#pragma once

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "core/station/CwDaemonProtocol.h"
#include "core/station/SendQueue.h"
#include "core/station/StationConfig.h"
#include "station/KeyInput.h"
#include "station/KeyingOutput.h"

class CwDaemonServer;
class LineDriver;
class QTimer;
class QWidget;
class SerialPort;
class TToneGen;

// The station: the transmitter's key and PTT lines keyed by everything the program sounds as Morse,
// keys and paddles outside the computer played into the keyer window, and the keyer server for
// loggers, whose messages sound (and key) through the program's tone generator. Everything is off
// until the settings turn it on; a device that is missing or busy is reported and left out.
class StationControl : public QObject, public ToneListener
{
    Q_OBJECT

public:
    struct Host
    {
        QWidget* window;                        // messages are shown over it
        std::function<TToneGen*()> generator;   // the program's tone generator, made when first asked
    };

    StationControl(QObject* parent, Host host);
    ~StationControl() override;

    // Opens what the settings turn on and closes the rest.
    void Apply(const StationConfig& config);
    const StationConfig& Config() const { return m_config; }
    // What keys the line: a fake that appends its changes to this file instead of the port, when the
    // environment names one (RAVIZIV_FAKE_KEY_LINE), for tests without a transmitter.
    static std::string FakeLineFile();
    // Tests play their own key input instead of the port's.
    using KeyInputFactory = std::function<std::unique_ptr<KeyInputSource>(KeyInputHandler)>;
    void SetKeyInputForTesting(KeyInputFactory factory) { m_fakeInput = std::move(factory); }
    // The keyer server's port once open, or 0.
    int ServerPort() const;
    bool LineOpen() const { return m_driver != nullptr && m_lineDevice; }

    // ToneListener: what the sound output hands over.
    void Observe(int64_t position) override;
    void Tone(int64_t start, int64_t end) override;
    void Stop(int64_t now) override;
    void EndAt(int64_t sample) override;
    void DropScheduled(int64_t now) override;

private:
    void Close();
    void Warn(const QString& text);
    void Datagram(const std::string& datagram);
    void Pump();
    void Abort();
    void KeyIn(KeyElement element, bool down);
    void PortLost();
    void ApplyPttDelay();
    int64_t Now();

    Host m_host;
    StationConfig m_config;
    std::shared_ptr<SerialPort> m_port;
    std::unique_ptr<LineDriver> m_driver;
    bool m_lineDevice = false;                  // the driver keys a real (or fake) line
    std::unique_ptr<KeyInputSource> m_keyInput;
    std::unique_ptr<KeyInputSource> m_midi;
    std::unique_ptr<CwDaemonServer> m_server;
    KeyInputFactory m_fakeInput;
    CwDaemonSession m_session;
    std::unique_ptr<SendQueue> m_queue;
    std::shared_ptr<std::atomic<int>> m_generation;   // replies of aborted messages are not given
    QTimer* m_pump;
};

// The program's station, owned by the window: opens what the settings turn on.
StationControl* StartStation(QWidget* window, std::function<TToneGen*()> generator);
