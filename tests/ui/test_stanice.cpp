// The Station page of the settings dialog and the station it drives: everything off by default, the
// keyer server and a missing port as the user turns them on, and a key outside the computer (fake
// serial paddles) keying the keyer window, whose sound keys the (fake) transmitter line.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <arpa/inet.h>
#include <fstream>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "Forms.h"
#include "RucniOkno.h"
#include "TMainForm.h"
#include "TNastaveniForm.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/settings/OwnSettings.h"
#include "core/station/StationConfig.h"
#include "core/tone/TToneGen.h"
#include "dialogs/MessageBox.h"
#include "keyer/KeyerPanel.h"
#include "platform/Texts.h"
#include "sound/SilentPlayer.h"
#include "station/KeyingOutput.h"
#include "station/StationControl.h"
#include "support/TestFolder.h"
#include "support/UiFixture.h"

using namespace std::chrono_literals;

class TestStanice : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pageIsOffByDefault();
    void acceptingStartsAndStopsTheServer();
    void unavailableDevicesAreReportedAndTheProgramGoesOn();
    void fakeSerialPaddlesKeyTheKeyerWindow_data();
    void fakeSerialPaddlesKeyTheKeyerWindow();

private:
    template <class T> T* c(const char* name) const
    {
        T* widget = NastaveniForm->findChild<T*>(QString::fromLatin1(name));
        if (widget == nullptr)
            qFatal("no control %s", name);
        return widget;
    }
    StationControl* Station() const { return m_form->findChild<StationControl*>(QStringLiteral("station")); }
    void OpenStationPage();
    static int FreePort();

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<TMainForm> m_form;
    RecordingPlayer* m_recorder = nullptr;
    TNastaveniProgramu m_saved;
    QString m_lineFile;
};

void TestStanice::init()
{
    m_saved = NastaveniProgramu;
    VlastniNastaveni.Clear();
    MessageBox::shownMessages().clear();
    m_recorder = nullptr;
    // The sound goes to a recording player, heard by the station as the real output would be.
    TToneGen::SetOutputFactory(KeyingOutput::Around([this] {
        auto player = std::make_unique<RecordingPlayer>();
        m_recorder = player.get();
        return player;
    }));
    m_lineFile = QDir::temp().filePath(QStringLiteral("raviziv-stanice-%1.txt").arg(QCoreApplication::applicationPid()));
    QFile::remove(m_lineFile);
    qputenv("RAVIZIV_FAKE_KEY_LINE", m_lineFile.toLocal8Bit());
    m_folder = std::make_unique<TestFolder>();
    m_form = OtevriHlavniOkno(*m_folder, {QStringLiteral("-READONLY")});
    QVERIFY(Station() != nullptr);
}

void TestStanice::cleanup()
{
    NastaveniForm->hide();
    m_form.reset();
    m_folder.reset();
    TToneGen::SetOutputFactory(nullptr);
    qunsetenv("RAVIZIV_FAKE_KEY_LINE");
    QFile::remove(m_lineFile);
    NastaveniProgramu = m_saved;
    VlastniNastaveni.Clear();
}

void TestStanice::OpenStationPage()
{
    NastaveniForm->show();
    auto* pages = c<QTabWidget>("pageNastaveni");
    pages->setCurrentWidget(c<QWidget>("tabStation"));
}

int TestStanice::FreePort()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    close(fd);
    return ntohs(a.sin_port);
}

void TestStanice::pageIsOffByDefault()
{
    OpenStationPage();
    auto* pages = c<QTabWidget>("pageNastaveni");
    QCOMPARE(pages->tabText(pages->indexOf(c<QWidget>("tabStation"))), QStringLiteral("Stanice"));
    for (const char* name : {"checkKeyOut", "checkPtt", "checkKeyIn", "checkMidi", "checkServer", "checkKeyInverted"})
        QVERIFY2(!c<QCheckBox>(name)->isChecked(), name);
    QCOMPARE(c<QLineEdit>("editServerAddress")->text(), QStringLiteral("127.0.0.1"));
    QCOMPARE(c<QSpinBox>("spinServerPort")->value(), 6789);
    QCOMPARE(c<QSpinBox>("spinLongestKeyDown")->value(), 10);
    QCOMPARE(c<QSpinBox>("spinMidiDot")->value(), 1);
    QCOMPARE(c<QSpinBox>("spinMidiDash")->value(), 2);
    // What depends on a switch that is off cannot be set.
    QVERIFY(!c<QSpinBox>("spinPttLead")->isEnabled());
    QVERIFY(!c<QLineEdit>("editServerAddress")->isEnabled());
    QCOMPARE(Station()->ServerPort(), 0);
    QVERIFY(!Station()->LineOpen());

    const QString output = qEnvironmentVariable("RAVIZIV_TEST_OUTPUT");
    if (!output.isEmpty()) {
        c<QCheckBox>("checkKeyOut")->setChecked(true);
        c<QCheckBox>("checkPtt")->setChecked(true);
        c<QCheckBox>("checkServer")->setChecked(true);
        QTest::qWait(100);
        NastaveniForm->grab().save(output + QStringLiteral("/stanice.png"));
    }
    c<QPushButton>("buttonZrusit")->click();
    // Cancelled: nothing was stored or opened.
    QCOMPARE(Station()->ServerPort(), 0);
    QVERIFY(!VlastniNastaveni.GetBool(kStationSection, "Server", false));
}

void TestStanice::acceptingStartsAndStopsTheServer()
{
    const int port = FreePort();
    OpenStationPage();
    c<QCheckBox>("checkServer")->setChecked(true);
    c<QSpinBox>("spinServerPort")->setValue(port);
    c<QPushButton>("buttonOK")->click();
    QCOMPARE(ReadStationConfig(VlastniNastaveni).server, true);
    QCOMPARE(ReadStationConfig(VlastniNastaveni).serverPort, port);
    QCOMPARE(Station()->ServerPort(), port);
    QVERIFY(MessageBox::shownMessages().isEmpty());

    OpenStationPage();
    QVERIFY(c<QCheckBox>("checkServer")->isChecked());
    c<QCheckBox>("checkServer")->setChecked(false);
    c<QPushButton>("buttonOK")->click();
    QCOMPARE(Station()->ServerPort(), 0);
}

void TestStanice::unavailableDevicesAreReportedAndTheProgramGoesOn()
{
    // The port is taken by another program; the serial port does not exist.
    const int taken = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    QCOMPARE(bind(taken, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t length = sizeof a;
    getsockname(taken, reinterpret_cast<sockaddr*>(&a), &length);
    qunsetenv("RAVIZIV_FAKE_KEY_LINE");

    OpenStationPage();
    c<QCheckBox>("checkServer")->setChecked(true);
    c<QSpinBox>("spinServerPort")->setValue(ntohs(a.sin_port));
    c<QCheckBox>("checkKeyOut")->setChecked(true);
    c<QComboBox>("comboPort")->setEditText(QStringLiteral("/dev/ttyUSB-raviziv-none"));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    c<QPushButton>("buttonOK")->click();
    QTRY_COMPARE(MessageBox::shownMessages().size(), 2);
    const QString messages = MessageBox::shownMessages().join(QLatin1Char('\n'));
    QVERIFY2(messages.contains(QStringLiteral("/dev/ttyUSB-raviziv-none")) &&
                 messages.contains(QStringLiteral("nebyl nalezen")),
             qPrintable(messages));
    QVERIFY2(messages.contains(QStringLiteral("Server klíčovače nelze spustit")), qPrintable(messages));
    QCOMPARE(Station()->ServerPort(), 0);
    QVERIFY(!Station()->LineOpen());
    // The settings stay as the user chose them, and the window goes on working.
    QVERIFY(ReadStationConfig(VlastniNastaveni).keyOut);
    QVERIFY(m_form->isVisible());
    close(taken);
}

void TestStanice::fakeSerialPaddlesKeyTheKeyerWindow_data()
{
    QTest::addColumn<bool>("paddles");
    QTest::newRow("paddles, iambic A") << true;
    QTest::newRow("straight key") << false;
}

// "K" from the port's status lines: on the paddles, a tap of the dash paddle, then the dot paddle
// tapped while the dash sounds, then the dash paddle while the dot sounds (the keyer's memory keeps
// the rhythm exact); on a straight key, held for each element at 6 WPM.
void TestStanice::fakeSerialPaddlesKeyTheKeyerWindow()
{
    QFETCH(bool, paddles);
    NastaveniProgramu.DelkaTecky = paddles ? 60 : 200;
    NastaveniProgramu.VelikostPismen = 0;
    StationControl* station = Station();
    using Step = FakeKeyInput::Step;
    const std::vector<Step> script = paddles
        ? std::vector<Step> {{300ms, KeyElement::Dash, true}, {30ms, KeyElement::Dash, false},
                             {70ms, KeyElement::Dot, true},   {30ms, KeyElement::Dot, false},
                             {130ms, KeyElement::Dash, true}, {30ms, KeyElement::Dash, false}}
        // A slow hand: the key's thread keeps real time, and a busy machine must not blur a gap.
        : std::vector<Step> {{300ms, KeyElement::Straight, true}, {600ms, KeyElement::Straight, false},
                             {200ms, KeyElement::Straight, true}, {200ms, KeyElement::Straight, false},
                             {200ms, KeyElement::Straight, true}, {600ms, KeyElement::Straight, false}};
    station->SetKeyInputForTesting(
        [script](KeyInputHandler handler) { return std::make_unique<FakeKeyInput>(script, std::move(handler)); });
    StationConfig config;
    config.keyOut = true;
    config.keyIn = true;
    config.paddlesIn = paddles;
    VlastniNastaveni.SetInt("Klicovani", "Rezim", static_cast<int>(paddles ? KeyerMode::IambicA : KeyerMode::Straight), 0);
    VlastniNastaveni.SetBool("Klicovani", "Rozsireno", true, false);

    QString decoded;
    size_t tones = 0;
    size_t before = 0;
    m_form->RucniVysilani(m_form->tool("toolRucniVysilani"));
    {
        auto* okno = dynamic_cast<RucniOknoDialog*>(m_form->RucniOkno);
        auto* panel = okno != nullptr ? okno->findChild<KeyerPanel*>(QStringLiteral("panelKlicovani")) : nullptr;
        if (panel != nullptr) {
            before = m_recorder->entries.size();
            // The key input starts with the window open, as a user plugs in and keys.
            station->Apply(config);
            QTest::qWait(paddles ? 2500 : 5000);
            decoded = FromCp1250(panel->decodedText()).trimmed();
            tones = m_recorder->entries.size() - before;
            const QString output = qEnvironmentVariable("RAVIZIV_TEST_OUTPUT");
            if (!output.isEmpty())
                okno->grab().save(output + QStringLiteral("/klic-%1.png").arg(paddles ? "padla" : "rucni"));
        }
        if (okno != nullptr)
            okno->close();
    }
    QTRY_VERIFY(m_form->RucniOkno == nullptr);
    station->Apply(StationConfig {});
    QCOMPARE(decoded, QStringLiteral("K"));
    QCOMPARE(tones, size_t {3});

    // The line followed the sound: three key-downs of the elements' lengths, and it ended up.
    std::ifstream in(m_lineFile.toStdString());
    std::vector<std::pair<int, int64_t>> keyChanges;
    std::string kind;
    int on = 0;
    int64_t sample = 0;
    long long ns = 0;
    while (in >> kind) {
        if (kind == "release")
            continue;
        in >> on >> sample >> ns;
        if (kind == "key")
            keyChanges.emplace_back(on, sample);
    }
    QCOMPARE(keyChanges.size(), size_t {6});
    if (paddles) {
        const int64_t unit = 60 * 96;
        QCOMPARE(keyChanges[1].second - keyChanges[0].second, 3 * unit);
        QCOMPARE(keyChanges[2].second - keyChanges[1].second, unit);
        QCOMPARE(keyChanges[3].second - keyChanges[2].second, unit);
        QCOMPARE(keyChanges[5].second - keyChanges[4].second, 3 * unit);
    }
    QCOMPARE(keyChanges.back().first, 0);
}

QTEST_MAIN(TestStanice)
#include "test_stanice.moc"
