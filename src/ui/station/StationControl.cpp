/*
 * Keys the transmitter and serves the keyer server by tying devices to the program's sound. Apply
 * first closes everything with Close, then reopens the serial port, a LineDriver, key input, MIDI
 * paddles and the server as the config asks. Server datagrams reach the Qt thread through queued
 * calls and pass through the session into the SendQueue. While a precise timer runs, Pump hands
 * queued elements to the tone generator up to a look-ahead. As ToneListener the object passes each
 * sound-output call to the driver, and a shared generation counter, raised by Close and Abort,
 * voids replies scheduled before.
 */
#include "station/StationControl.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

#include "core/schedule/PlaybackSchedule.h"
#include "core/settings/OwnSettings.h"
#include "core/tone/TToneGen.h"
#include "dialogs/MessageBox.h"
#include "platform/Texts.h"
#include "station/CwDaemonServer.h"
#include "station/KeyerWindowHook.h"
#include "station/LineDriver.h"
#include "station/MidiPaddles.h"
#include "station/SerialPort.h"
#include "station/StationPage.h"

namespace
{
// Milliseconds become sample counts by multiplying with this integer quotient; a rate of 48000
// would give 48 samples per ms.
constexpr int kRate = SoundOutput::kStreamRate;
constexpr int64_t kSamplesPerMs = kRate / 1000;
// How far ahead of its sound an element of the server's messages is handed to the tone generator,
// and how soon an idle station starts a message (room for the PTT lead up to 50 ms).
constexpr int kLookAheadMs = 300;
// Both delays go to SendQueue as sample counts.
constexpr int kStartDelayMs = 150;
// With a look-ahead of 300 ms and a pump every 20 ms, the generator keeps about 280 ms of elements
// in hand when the timer fires on time.
constexpr int kPumpMs = 20;

// The line nothing is wired to: the server's replies still follow the stream's clock.
class NoKeyLine : public KeyLineDevice
{
public:
    // Every change is reported as done and release has nothing to do, so the driver never sees
    // this line fail.
    bool Set(StationLine, bool, int64_t) override { return true; }
    void ReleaseAll() override {}
};

// Converts the millisecond settings to samples, and the longest key-down from seconds. The lead is
// the larger of the user's and the requested one: a set 20 ms with a requested 50 ms gives 50 ms,
// while a requested 0 keeps the user's value.
LineTiming Timing(const StationConfig& c, int requestedLeadMs)
{
    return {c.ptt, std::max(c.pttLeadMs, requestedLeadMs) * kSamplesPerMs, c.pttTailMs * kSamplesPerMs,
            c.pttHangMs * kSamplesPerMs, int64_t(c.longestKeyDownS) * kRate};
}

// Builds a warning naming the port for each open error; None and Other fall through to the general
// message after the switch.
QString PortMessage(SerialPort::Error error, const QString& port)
{
    switch (error) {
    case SerialPort::Error::Missing:
        return FormatMessage(QStringLiteral("Port \"%s\" nebyl nalezen. Vysílač se neklíčuje."), port);
    case SerialPort::Error::Busy:
        return FormatMessage(QStringLiteral("Port \"%s\" používá jiný program. Vysílač se neklíčuje."), port);
    case SerialPort::Error::Denied:
        return FormatMessage(QStringLiteral("K portu \"%s\" nemáte přístup (skupina dialout). Vysílač se neklíčuje."),
                             port);
    case SerialPort::Error::NoModemLines:
        return FormatMessage(QStringLiteral("Port \"%s\" nemá řídicí linky. Vysílač se neklíčuje."), port);
    case SerialPort::Error::None:
    case SerialPort::Error::Other:
        break;
    }
    return FormatMessage(QStringLiteral("Port \"%s\" nelze otevřít. Vysílač se neklíčuje."), port);
}
} // namespace

// The queue is made here as well as in Apply, so Datagram and Pump always have one. The generation
// counter is shared because reply callbacks running on the driver's clock hold their own reference
// to it.
StationControl::StationControl(QObject* parent, Host host)
    : QObject(parent)
    , m_host(std::move(host))
    , m_generation(std::make_shared<std::atomic<int>>(0))
{
    setObjectName(QStringLiteral("station"));
    m_pump = new QTimer(this);
    // A precise timer keeps the 20 ms pump period close, which the look-ahead margin depends on.
    m_pump->setTimerType(Qt::PreciseTimer);
    m_pump->setInterval(kPumpMs);
    connect(m_pump, &QTimer::timeout, this, [this] { Pump(); });
    m_queue = std::make_unique<SendQueue>(kRate, kStartDelayMs * kSamplesPerMs);
    StationPage::SetAppliedHandler([this](const StationConfig& config) { Apply(config); });
    // A normal end releases the lines before anything else goes.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { Close(); });
}

// The handler is cleared first, so accepting the settings page can no longer reach a destroyed
// station.
StationControl::~StationControl()
{
    StationPage::SetAppliedHandler(nullptr);
    Close();
}

// Returns an empty string when the variable is unset; Apply then keys the real port.
std::string StationControl::FakeLineFile()
{
    const char* file = std::getenv("RAVIZIV_FAKE_KEY_LINE");
    return file != nullptr ? std::string(file) : std::string();
}

int StationControl::ServerPort() const
{
    return m_server ? m_server->Port() : 0;
}

// The text is captured by value, so the deferred call does not depend on the caller's string.
void StationControl::Warn(const QString& text)
{
    // Shown once the current work is done: the program goes on meanwhile.
    QTimer::singleShot(0, this, [this, text] { MessageBox::warning(m_host.window, text); });
}

// The pump stops first, so no Pump runs during teardown. The listener is cleared only when it is
// this station, leaving any other listener in place. The driver releases key and PTT before it is
// destroyed, and the port goes last because the key line and key input share it. Raising the
// generation voids every reply callback already scheduled.
void StationControl::Close()
{
    m_pump->stop();
    if (KeyingOutput::Listener() == this)
        KeyingOutput::SetListener(nullptr);
    m_server.reset();
    m_keyInput.reset();
    m_midi.reset();
    if (m_driver)
        m_driver->Release();
    m_driver.reset();
    m_lineDevice = false;
    m_port.reset();
    ++*m_generation;
}

// Closes first, so a changed setting never meets a device opened for the old one. The fresh queue
// and session drop queued elements and the logger's parameters.
void StationControl::Apply(const StationConfig& config)
{
    Close();
    m_config = config;
    m_queue = std::make_unique<SendQueue>(kRate, kStartDelayMs * kSamplesPerMs);
    m_session = CwDaemonSession();

    // The port, when the key line or the key input wants it.
    const std::string fakeFile = FakeLineFile();
    // The port is opened only for a real key line or for key input that is not supplied by a test
    // factory; with a fake line file and a test factory, no port is touched.
    const bool portWanted = (config.keyOut && fakeFile.empty()) || (config.keyIn && !m_fakeInput);
    if (portWanted) {
        SerialPort::Error error = SerialPort::Error::None;
        m_port = SerialPort::Open(config.port, error);
        if (!m_port)
            Warn(PortMessage(error, QString::fromStdString(config.port)));
    }

    // A fake line file wins over the port. No device is made when keying is off or the port failed
    // to open.
    std::unique_ptr<KeyLineDevice> device;
    if (config.keyOut && !fakeFile.empty())
        device = std::make_unique<FakeKeyLine>(fakeFile);
    else if (config.keyOut && m_port)
        device = std::make_unique<SerialKeyLine>(m_port, config.keyLine, config.keyInverted, config.ptt);
    m_lineDevice = device != nullptr;
    // A driver is also made when only the server is on; it then drives a line wired to nothing, so
    // replies are still timed, and m_lineDevice stays false.
    if (device || config.server) {
        m_driver = std::make_unique<LineDriver>(device ? std::move(device) : std::make_unique<NoKeyLine>(),
                                                Timing(config, 0), kRate);
        // The loss notice is queued onto this object's thread before PortLost runs.
        m_driver->OnLost([this] { QMetaObject::invokeMethod(this, [this] { PortLost(); }, Qt::QueuedConnection); });
        // The driver's clock starts at the stream's current position.
        if (TToneGen* g = m_host.generator())
            m_driver->Observe(g->StreamPosition());
        KeyingOutput::SetListener(this);
    }

    // Each key event from an input device is queued onto this object's thread and reaches KeyIn
    // there.
    const auto handler = [this](KeyElement element, bool down) {
        QMetaObject::invokeMethod(this, [this, element, down] { KeyIn(element, down); }, Qt::QueuedConnection);
    };
    // A test factory takes precedence over the port's status lines.
    if (config.keyIn) {
        if (m_fakeInput)
            m_keyInput = m_fakeInput(handler);
        else if (m_port)
            m_keyInput = std::make_unique<SerialKeyInput>(m_port, config, handler, [this] {
                QMetaObject::invokeMethod(this, [this] { PortLost(); }, Qt::QueuedConnection);
            });
    }
    // A missing MIDI input is only warned about; the rest of the station still opens.
    if (config.midi) {
        std::string error;
        m_midi = MidiPaddles::Open(config.midiPort, config, handler, error);
        if (!m_midi)
            Warn(FormatMessage(QStringLiteral("Vstup MIDI \"%s\" nebyl nalezen. Pádla MIDI se nepoužijí."),
                               QString::fromStdString(config.midiPort)));
    }
    if (config.server) {
        std::string error;
        m_server = CwDaemonServer::Open(config.serverAddress, config.serverPort, [this](std::string datagram) {
            QMetaObject::invokeMethod(this, [this, d = std::move(datagram)] { Datagram(d); }, Qt::QueuedConnection);
        }, error);
        if (!m_server)
            Warn(FormatMessage(QStringLiteral("Server klíčovače nelze spustit na %s (adresa nebo port je obsazený "
                                              "či chybný)."),
                               QString::fromStdString(config.serverAddress + ":" + std::to_string(config.serverPort))));
    }
}

// With only the server on there is no real line, and the timing is left as it is. The session's
// delay is read after Handle, so it is the new one.
void StationControl::ApplyPttDelay()
{
    // A logger's PTT delay lengthens the lead; it never shortens what the user set.
    if (!m_driver || !m_lineDevice)
        return;
    m_driver->SetTiming(Timing(m_config, m_session.Parameters().pttDelayMs));
}

// Returns at once when neither a port nor a driver is left.
void StationControl::PortLost()
{
    if (!m_port && !m_driver)
        return;
    const QString port = QString::fromStdString(m_config.port);
    // Nothing more goes to the port; the server and the MIDI paddles go on.
    m_keyInput.reset();
    if (m_lineDevice && m_driver) {
        m_driver->Release();
        m_driver.reset();
        m_lineDevice = false;
        if (KeyingOutput::Listener() == this)
            KeyingOutput::SetListener(nullptr);
        if (m_server) {
            // A server that is still on gets a driver on a line wired to nothing, with default
            // timing, so its replies keep being timed.
            m_driver = std::make_unique<LineDriver>(std::make_unique<NoKeyLine>(), LineTiming {}, kRate);
            KeyingOutput::SetListener(this);
        }
    }
    m_port.reset();
    Warn(FormatMessage(QStringLiteral("Port \"%s\" zmizel. Klíč i PTT jsou uvolněné."), port));
}

// Without a driver the stream position is used, and 0 without a generator.
int64_t StationControl::Now()
{
    // The line's clock, which is the stream's at the start of a transmission.
    TToneGen* g = m_host.generator();
    if (m_driver) {
        if (g != nullptr)
            m_driver->Observe(g->StreamPosition());
        return m_driver->Now();
    }
    return g != nullptr ? g->StreamPosition() : 0;
}

// This and the other ToneListener calls pass through to the driver and do nothing without one, for
// example after the port is lost with the server off.
void StationControl::Observe(int64_t position)
{
    if (m_driver)
        m_driver->Observe(position);
}

void StationControl::Tone(int64_t start, int64_t end)
{
    if (m_driver)
        m_driver->Tone(start, end);
}

void StationControl::Stop(int64_t now)
{
    if (m_driver)
        m_driver->Stop(now);
}

void StationControl::EndAt(int64_t sample)
{
    if (m_driver)
        m_driver->EndAt(sample);
}

void StationControl::DropScheduled(int64_t now)
{
    if (m_driver)
        m_driver->DropScheduled(now);
}

// Queued datagrams can still arrive after the server was closed; they are dropped.
void StationControl::Datagram(const std::string& datagram)
{
    if (!m_server)
        return;
    const CwRequest request = ParseCwRequest(datagram);
    const CwAction action = m_session.Handle(request);
    const int64_t now = Now();
    if (request.kind == CwRequestKind::PttDelay || request.kind == CwRequestKind::Reset)
        ApplyPttDelay();
    switch (action.kind) {
    case CwAction::Send: {
        m_queue->Queue(action.message, now);
        std::vector<DueReply> replies;
        // The open end takes every pending reply of the queue at once. Each reply is scheduled on
        // the driver at its own sample, and the callback sends only if the generation read now is
        // still current, so a Close or Abort in between drops it.
        m_queue->TakeReplies(KeyLineTimeline::kOpenEnd, replies);
        // The reply goes from the line's own thread as soon as the last element has ended.
        for (DueReply& reply : replies) {
            if (m_driver) {
                m_driver->At(reply.at, [server = m_server.get(), generation = m_generation,
                                        expected = m_generation->load(), text = CwReplyDatagram(reply.text)] {
                    if (generation->load() == expected)
                        server->Reply(text);
                });
            }
        }
        // One pump at once hands over the first elements without waiting a timer period, and the
        // timer carries on from there.
        Pump();
        m_pump->start();
        break;
    }
    case CwAction::Abort:
        Abort();
        break;
    case CwAction::PttOn:
    case CwAction::PttOff:
        if (m_driver)
            m_driver->HoldPtt(action.kind == CwAction::PttOn, now);
        break;
    // Queues one key-down of tuneMs, sounded with the session's current parameters.
    case CwAction::Tune:
        m_queue->Tune(action.tuneMs, m_session.Parameters(), now);
        Pump();
        m_pump->start();
        break;
    case CwAction::Parameters:
    case CwAction::None:
        break;
    }
}

// The generation is raised before anything else, so replies of messages queued so far are voided.
// CancelScheduled removes tones already handed to the generator inside the look-ahead, and the
// final Pump hands over what the queue keeps and stops the timer if the queue is idle.
void StationControl::Abort()
{
    // Replies of what was queued are not given; what is still to sound is dropped (in word mode the
    // word being keyed is finished).
    ++*m_generation;
    const int64_t now = Now();
    m_queue->Abort(now, m_session.Parameters().wordMode);
    if (TToneGen* g = m_host.generator())
        g->CancelScheduled();
    Pump();
}

// Does nothing until a generator exists. Elements are taken up to now plus the look-ahead, so at
// 48 kHz with now at 48000 every element starting before 62400 is handed over.
void StationControl::Pump()
{
    TToneGen* g = m_host.generator();
    if (g == nullptr)
        return;
    const int64_t now = Now();
    std::vector<QueuedElement> elements;
    m_queue->Take(now + kLookAheadMs * kSamplesPerMs, elements);
    for (const QueuedElement& e : elements) {
        // A tune element is allowed a key-down longer than the set maximum.
        if (e.tune && m_driver)
            m_driver->PermitLongKeyDown(e.start, e.start + e.length);
        if (e.volumePercent == 0) {
            // A silent sidetone still keys the line.
            if (m_driver)
                m_driver->Tone(e.start, e.start + e.length);
            continue;
        }
        // Each element becomes one non-looping tone of its own frequency and length, placed at its
        // start sample.
        g->SetLoop(false);
        g->SetFrequency(e.toneHz);
        g->SetDuration(e.lengthMs);
        g->PlayAt(e.start);
    }
    // What the queue holds beyond the look-ahead keeps PTT on through the pauses it bridges.
    if (m_driver)
        m_driver->ExpectKeyDown(m_queue->NextStart());
    // An idle queue stops the timer; Datagram starts it again for the next message or tune.
    if (m_queue->Idle(now))
        m_pump->stop();
}

void StationControl::KeyIn(KeyElement element, bool down)
{
    KeyerWindowHook::Press(element, down);
}

// The window is the station's parent, so the station is deleted with it, and it starts with the
// stored settings applied.
StationControl* StartStation(QWidget* window, std::function<TToneGen*()> generator)
{
    auto* station = new StationControl(window, {window, std::move(generator)});
    station->Apply(ReadStationConfig(VlastniNastaveni));
    return station;
}
