// Morse code from sound: a recording opened through the File menu, the live path fed by a recorded
// stream instead of a microphone, and the failures.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// Defined before the headers below are included, so any use of RAVIZIV_DATA_DIR in them gets the
// runtime folder.
#define RAVIZIV_DATA_DIR RAVIZIV_RUNTIME_DIR
#include "../core/support/MorseSignal.h"
#include "TMainForm.h"
#include "core/keyer/HeardCopy.h"
#include "core/prosign/Prosigny.h"
#include "core/tone/TToneGen.h"
#include "core/settings/OwnSettings.h"
#include "decode/DekodovaniZvuku.h"
#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "platform/Texts.h"
#include "sound/AudioCapture.h"
#include "sound/SilentPlayer.h"
#include "support/TestFolder.h"
#include "support/UiFixture.h"

namespace ms = morse_signal;

namespace
{
// The sample rate for every generated signal, WAV header and capture here; 8000 samples make one
// second.
constexpr int kRate = 8000;

// Renders the Morse notation of text at kRate with noise at snrDb; a higher value gives a cleaner
// signal.
std::vector<float> Signal(const char* text, double snrDb)
{
    ms::Options o;
    o.rate = kRate;
    o.snrDb = snrDb;
    return ms::Signal(ms::Notation(text), o);
}

// 16-bit mono PCM WAV.
void WriteWav(const QString& path, const std::vector<float>& samples)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    // Two bytes per sample: 4 s of silence is 32000 samples, so 64000 data bytes.
    const auto bytes = static_cast<quint32>(samples.size() * 2);
    out.writeRawData("RIFF", 4);
    // The RIFF size counts everything after this field: 36 header bytes plus the data, for example
    // 36 + 64000 = 64036.
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    // The fmt chunk: 16 bytes long, format 1 (PCM), one channel, kRate samples per second, kRate ×
    // 2 bytes per second, 2 bytes per frame, 16 bits per sample.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(kRate) << quint32(kRate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    // Samples outside [-1, 1] are clamped first, then scaled and rounded: 0.5 × 32767 = 16383.5
    // becomes 16384.
    for (float s : samples)
        out << qint16(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767));
}

// An input whose Start always fails with an error text, so listening can never begin; Take yields
// no samples.
class FailingCapture : public AudioCapture
{
public:
    bool Start(std::string& error) override
    {
        error = "no device";
        return false;
    }
    void Stop() override {}
    int Rate() const override { return kRate; }
    void Take(std::vector<float>& out) override { out.clear(); }
};
} // namespace

// QtTest runs each private slot as a test, with init before it and cleanup after it; a slot ending
// in _data supplies the rows its namesake runs once per.
class TestDekodovani : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void recordingThroughTheMenuIsTranslated();
    void heardMorseIsCopiedAsHeard_data();
    void heardMorseIsCopiedAsHeard();
    void listeningAppendsNotationAndTranslates();
    void badInputGivesAMessageAndKeepsTheText_data();
    void badInputGivesAMessageAndKeepsTheText();
    void noInputDeviceGivesAMessage();
    void listenToggledQuicklyWithTextInTheBoxes();
    void lostInputEndsListeningWithAMessage();
    void transmissionsAfterAPause_data();
    void transmissionsAfterAPause();
    void unattendedInput_data();
    void unattendedInput();

private:
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<TMainForm> m_form;
};

void TestDekodovani::init()
{
    // Every test gets a new folder and a new window opened with -READONLY.
    m_folder = std::make_unique<TestFolder>();
    m_form = OtevriHlavniOkno(*m_folder, {QStringLiteral("-READONLY")});
}

void TestDekodovani::cleanup()
{
    // The window goes before the folder it was opened on, and the capture factory is reset so a
    // later test gets no fake input.
    m_form.reset();
    m_folder.reset();
    SetCaptureFactory(nullptr);
}

void TestDekodovani::recordingThroughTheMenuIsTranslated()
{
    const QString wav = m_folder->file(QStringLiteral("qso.wav"));
    // SNR 0 dB: noise as strong as the signal, and the call must still come out whole.
    WriteWav(wav, Signal("CQ DE OK1RAV K", 0));
    // The next file dialog answers with this path, so triggering the menu opens the recording
    // without any interaction.
    FileDialog::setNextAnswer(wav);
    m_form->menu("menuNacistNahravku")->trigger();

    QVERIFY(MessageBox::shownMessages().isEmpty());
    QCOMPARE(m_form->memoPreklad->toPlainText().toUpper(), QStringLiteral("CQ DE OK1RAV K"));
    QVERIFY(m_form->tool("toolMorseToText")->isChecked());
    // The notation in the source box is in the settings' own dot.
    QVERIFY(m_form->memoZadani->toPlainText().startsWith(QStringLiteral("-·-·/--·-//")));
    const auto* stav = m_form->findChild<QLabel*>(QStringLiteral("StatusDekodovani"));
    QVERIFY(stav != nullptr);
    // The label reports the tone and speed that were found; the generated signal is expected at
    // 600 Hz and 20 WPM, and the confidence that follows is not checked.
    QVERIFY2(stav->text().startsWith(QStringLiteral("600 Hz, 20 WPM, ")), qPrintable(stav->text()));
    QVERIFY2(stav->toolTip().startsWith(QStringLiteral("Tón 600 Hz, 20 WPM, jistota ")), qPrintable(stav->toolTip()));
}

void TestDekodovani::heardMorseIsCopiedAsHeard_data()
{
    QTest::addColumn<bool>("asHeard");     // the style's setting
    QTest::addColumn<bool>("prosigns");    // prosigns turned on
    QTest::addColumn<bool>("edited");      // the user changes the source box afterwards
    QTest::addColumn<QString>("copy");     // the result box exactly, or (ending in "…") its start
    QTest::newRow("copied as heard") << true << false << false << QStringLiteral("CQ DE OK1RAV QTH PRAHA +");
    QTest::newRow("copied as heard, prosigns on") << true << true << false
                                                  << QStringLiteral("CQ DE OK1RAV QTH PRAHA <AR>");
    // Rows whose copy ends in … are compared by prefix in the test, so only the start of the
    // translator's reading is fixed here.
    QTest::newRow("style off: the translator's reading") << false << false << false
                                                         << QStringLiteral("Cq de ok1rav QTH (…");
    QTest::newRow("edited: the translator's reading") << true << false << true << QStringLiteral("Cq de ok1rav QTH (…");
}

// A recording (and so what Listen hears) goes into the result box as an operator copies it: capitals,
// no Q-code meaning, the prosign in angle brackets when prosigns are on; a source the user changed
// is translated as usual.
void TestDekodovani::heardMorseIsCopiedAsHeard()
{
    QFETCH(bool, asHeard);
    QFETCH(bool, prosigns);
    QFETCH(bool, edited);
    QFETCH(QString, copy);
    VlastniNastaveni.SetBool(kHeardCopySection, kHeardCopyKey, asHeard, true);
    VlastniNastaveni.SetBool(kProsignSection, kProsignKey, prosigns, false);
    const QString wav = m_folder->file(QStringLiteral("qth.wav"));
    WriteWav(wav, Signal("CQ DE OK1RAV QTH PRAHA +", 6));
    FileDialog::setNextAnswer(wav);
    m_form->menu("menuNacistNahravku")->trigger();
    // Appending to the source and translating again makes the box differ from what was heard.
    if (edited) {
        QTextCursor cursor(m_form->memoZadani->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("//-.-"));
        m_form->SpustitPrelozit(m_form->menu("menuPrelozit"));
    }
    const QString result = m_form->memoPreklad->toPlainText();
    // The settings are cleared before any check, because a failing check leaves the test at once
    // and would otherwise carry them into the next test.
    VlastniNastaveni.Clear();
    QVERIFY(MessageBox::shownMessages().isEmpty());
    // chopped(1) drops the single … character, so "Cq de ok1rav QTH (…" is checked as a prefix "Cq
    // de ok1rav QTH (".
    if (copy.endsWith(QStringLiteral("…")))
        QVERIFY2(result.startsWith(copy.chopped(1)), qPrintable(result));
    else
        QCOMPARE(result, copy);
}

void TestDekodovani::listeningAppendsNotationAndTranslates()
{
    // The sound output of a window made now records whether it is kept open.
    RecordingPlayer* output = nullptr;
    // Set before the window is rebuilt, so the new window's player is this recorder and output
    // points at it.
    TToneGen::SetOutputFactory([&output] {
        auto player = std::make_unique<RecordingPlayer>();
        output = player.get();
        return player;
    });
    // The old window is destroyed before the new one is made, so only one window holds a player.
    m_form.reset();
    m_form = OtevriHlavniOkno(*m_folder, {QStringLiteral("-READONLY")});
    QVERIFY(output != nullptr);
    // Before listening starts the device is not held open.
    QVERIFY(!output->keptOpen);
    BufferCapture* capture = nullptr;
    // Four times real time: 160 ms of sound at each 40 ms tick.
    SetCaptureFactory([&capture] {
        auto made = std::make_unique<BufferCapture>(Signal("PARIS PARIS DE OK1RAV TEST", 6), kRate, 1280);
        capture = made.get();
        return made;
    });
    m_form->memoZadani->clear();
    auto* toggle = m_form->findChild<QToolButton*>(QStringLiteral("toolPoslouchat"));
    QVERIFY(toggle != nullptr);
    toggle->click();
    QVERIFY(toggle->isChecked());
    QVERIFY(m_form->Dekodovani->Posloucha());
    QVERIFY(m_form->findChild<QWidget*>(QStringLiteral("ukazatelPoslechu"))->isVisible());
    // Notation and translation arrive while the stream still runs.
    QTRY_VERIFY_WITH_TIMEOUT(m_form->memoPreklad->toPlainText().toUpper().contains(QStringLiteral("PARIS PARIS")),
                             20000);
    // The translation was already checked while the input still had sound left, so text arrives
    // during the stream.
    QVERIFY(!capture->Finished());
    // While listening the sound device stays open.
    QVERIFY(output->keptOpen);
    // What is translated meanwhile ends with a word, not with a gap read as punctuation.
    QVERIFY2(!m_form->memoPreklad->toPlainText().contains(QLatin1Char('.')),
             qPrintable(m_form->memoPreklad->toPlainText()));
    QTRY_VERIFY_WITH_TIMEOUT(capture->Finished(), 20000);
    toggle->click();
    QVERIFY(!m_form->Dekodovani->Posloucha());
    // Once listening stops, the whole call is translated exactly, in capitals and with no trailing
    // punctuation.
    QCOMPARE(m_form->memoPreklad->toPlainText(), QStringLiteral("PARIS PARIS DE OK1RAV TEST"));
    QVERIFY(MessageBox::shownMessages().isEmpty());
    QVERIFY(!output->keptOpen);
    m_form.reset();
    // cleanup resets only the capture factory, so the output factory set above is cleared here,
    // after the window that used it is gone.
    TToneGen::SetOutputFactory(nullptr);
}

void TestDekodovani::badInputGivesAMessageAndKeepsTheText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("text") << QByteArray("-.-. --.-\r\n") << QStringLiteral("není text ani čitelná nahrávka");
    // The literal is split after \x7f because E is a hex digit and would otherwise join the
    // escape; the length 10 keeps the bytes after the embedded zeros.
    QTest::newRow("binary") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10)
                            << QStringLiteral("není text ani čitelná nahrávka");
    // An empty row means silence: the test writes a valid WAV of zeros instead of raw bytes.
    QTest::newRow("silence") << QByteArray() << QStringLiteral("nebyla nalezena žádná morseovka");
}

void TestDekodovani::badInputGivesAMessageAndKeepsTheText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = m_folder->file(QStringLiteral("input.wav"));
    if (bytes.isEmpty()) {
        // Four seconds of zeros: 32000 samples at kRate.
        WriteWav(path, std::vector<float>(kRate * 4, 0.0f));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    m_form->memoZadani->setPlainText(QStringLiteral("kept"));
    FileDialog::setNextAnswer(path);
    // Answers the message box ahead of time, so the failure message does not wait for a user.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    m_form->menu("menuNacistNahravku")->trigger();
    QCOMPARE(MessageBox::shownMessages().size(), 1);
    QVERIFY2(MessageBox::shownMessages().first().contains(message), qPrintable(MessageBox::shownMessages().first()));
    QCOMPARE(m_form->memoZadani->toPlainText(), QStringLiteral("kept"));
}

void TestDekodovani::noInputDeviceGivesAMessage()
{
    SetCaptureFactory([] { return std::make_unique<FailingCapture>(); });
    MessageBox::setNextAnswer(QMessageBox::Ok);
    auto* toggle = m_form->findChild<QToolButton*>(QStringLiteral("toolPoslouchat"));
    toggle->click();
    // A failed start leaves the button unchecked again and the decoder not listening.
    QVERIFY(!toggle->isChecked());
    QVERIFY(!m_form->Dekodovani->Posloucha());
    QCOMPARE(MessageBox::shownMessages().size(), 1);
    QVERIFY(MessageBox::shownMessages().first().contains(QStringLiteral("vstupní zařízení")));
}

void TestDekodovani::lostInputEndsListeningWithAMessage()
{
    // An input that hears the call, then goes away for good.
    class LostCapture : public BufferCapture
    {
    public:
        using BufferCapture::BufferCapture;
        // Reports the input as lost as soon as its buffer is used up, so listening must end by
        // itself after the call.
        bool Lost() const override { return Finished(); }
    };
    // SNR 20 dB for a clean call; kRate / 2 is 4000 samples, half a second of sound per take.
    SetCaptureFactory([] { return std::make_unique<LostCapture>(Signal("PARIS PARIS", 20), kRate, kRate / 2); });
    m_form->memoZadani->clear();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    auto* toggle = m_form->findChild<QToolButton*>(QStringLiteral("toolPoslouchat"));
    toggle->click();
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->Dekodovani->Posloucha(), 20000);
    QVERIFY(!toggle->isChecked());
    QVERIFY(!m_form->menu("menuPoslouchat")->isChecked());
    QCOMPARE(MessageBox::shownMessages().size(), 1);
    QCOMPARE(MessageBox::shownMessages().first(),
             TranslateString(QStringLiteral("Poslech skončil: vstupní zařízení se ztratilo.")));
    // What was heard before the loss stays translated.
    QCOMPARE(m_form->memoPreklad->toPlainText().toUpper(), QStringLiteral("PARIS PARIS"));
}

void TestDekodovani::listenToggledQuicklyWithTextInTheBoxes()
{
    SetCaptureFactory([] { return std::make_unique<BufferCapture>(Signal("PARIS PARIS", 6), kRate, 1280); });
    // Long enough that a translation lets events through on its way.
    m_form->memoZadani->setPlainText(QStringLiteral("CQ CQ DE OK1RAV ").repeated(50));
    m_form->SpustitPrelozit(m_form->menu("menuPrelozit"));
    auto* toggle = m_form->findChild<QToolButton*>(QStringLiteral("toolPoslouchat"));
    QVERIFY(toggle != nullptr);
    // Twelve clicks as fast as events come: the later ones arrive while stopping translates.
    int clicks = 0;
    std::vector<std::unique_ptr<QTimer>> timers;
    for (int i = 0; i < 12; ++i) {
        auto& timer = timers.emplace_back(std::make_unique<QTimer>());
        timer->setSingleShot(true);
        // The toggle is the connection's context, so a click never runs after the button is gone;
        // the timers live in the vector until the test ends.
        connect(timer.get(), &QTimer::timeout, toggle, [toggle, &clicks] {
            toggle->click();
            ++clicks;
        });
        // Zero-interval single shots all fire from the event loop, one after another, as soon as
        // it runs.
        timer->start(0);
    }
    QTRY_COMPARE(clicks, 12);
    // Lets any stopping or translation still in progress finish before the states are compared.
    QTest::qWait(200);
    // Whatever the last click left, the button, the menu and the state agree, and a further
    // click still works.
    QCOMPARE(toggle->isChecked(), m_form->Dekodovani->Posloucha());
    QCOMPARE(m_form->menu("menuPoslouchat")->isChecked(), m_form->Dekodovani->Posloucha());
    // Either final state is accepted; if listening was left on, one more click must turn it off.
    if (m_form->Dekodovani->Posloucha())
        toggle->click();
    QVERIFY(!m_form->Dekodovani->Posloucha());
    QVERIFY(!toggle->isChecked());
    // The source text typed before the clicks is still at the start of the box.
    QVERIFY(m_form->memoZadani->toPlainText().startsWith(QStringLiteral("CQ CQ DE OK1RAV")));
}

void TestDekodovani::transmissionsAfterAPause_data()
{
    QTest::addColumn<double>("pauseSeconds");
    QTest::addColumn<double>("snrDb");
    // An infinite SNR is used by the two rows named as silence; the third row has a 10 dB noise
    // floor.
    QTest::newRow("5 s of silence") << 5.0 << std::numeric_limits<double>::infinity();
    QTest::newRow("45 s of silence") << 45.0 << std::numeric_limits<double>::infinity();
    QTest::newRow("30 s of a noise floor") << 30.0 << 10.0;
}

// The same call heard twice with a pause between: both read as the first one does, and the pause is
// no text.
void TestDekodovani::transmissionsAfterAPause()
{
    QFETCH(double, pauseSeconds);
    QFETCH(double, snrDb);
    ms::Options o;
    o.rate = kRate;
    o.snrDb = snrDb;
    const std::vector<float> call = ms::Signal(ms::Notation("CQ DE OK1RAV K"), o);
    ms::Options pause = o;
    // leadMs is pauseSeconds × 500: 5 s gives 2500 ms, 45 s gives 22500 ms.
    pause.leadMs = pauseSeconds * 500;
    pause.seed = 2;
    std::vector<float> heard = call;
    const std::vector<float> between = ms::Render({}, pause);
    // The stream is the call, then the rendered pause, then the same call again.
    heard.insert(heard.end(), between.begin(), between.end());
    heard.insert(heard.end(), call.begin(), call.end());
    BufferCapture* capture = nullptr;
    // Half a second of sound at each tick.
    SetCaptureFactory([&capture, &heard] {
        auto made = std::make_unique<BufferCapture>(heard, kRate, kRate / 2);
        capture = made.get();
        return made;
    });
    m_form->memoZadani->clear();
    auto* toggle = m_form->findChild<QToolButton*>(QStringLiteral("toolPoslouchat"));
    toggle->click();
    // Waits until every sample has been taken, then 100 ms more before listening is switched off.
    QTRY_VERIFY_WITH_TIMEOUT(capture->Finished(), 30000);
    QTest::qWait(100);
    toggle->click();
    // Both calls come out alike, joined by a single space, and the pause adds no text.
    QCOMPARE(m_form->memoPreklad->toPlainText().toUpper(), QStringLiteral("CQ DE OK1RAV K CQ DE OK1RAV K"));
    QVERIFY(MessageBox::shownMessages().isEmpty());
}

void TestDekodovani::unattendedInput_data()
{
    QTest::addColumn<QByteArray>("bytes");   // empty: a recording of the text
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("output");     // null: no output, a message instead
    QTest::newRow("recording, translated") << QByteArray() << QStringLiteral("-MORSETOTEXT")
                                           << QStringLiteral("CQ DE OK1RAV K");
    QTest::newRow("recording, as notation") << QByteArray() << QStringLiteral("-TEXTTOMORSE")
                                            << QStringLiteral("-·-·/--·-//-··/·//---/-·-/·----/·-·/·-/···-//-·-");
    // Binary content with the recording option: a message is expected and no output.
    QTest::newRow("binary") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0", 10) << QStringLiteral("-MORSETOTEXT")
                            << QString();
    // A file of notation is read as text, not as a recording.
    QTest::newRow("text stays text") << QByteArray("-.-. --.-") << QStringLiteral("-MORSETOTEXT")
                                     << QStringLiteral("CQ");
}

void TestDekodovani::unattendedInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, option);
    QFETCH(QString, output);
    // The run needs a window built with these arguments, so the one made by init goes first.
    m_form.reset();
    // The input's name says nothing: the content decides.
    const QString input = m_folder->file(QStringLiteral("input.dat"));
    if (bytes.isEmpty()) {
        WriteWav(input, Signal("CQ DE OK1RAV K", 3));
    } else {
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const QString result = m_folder->file(QStringLiteral("output.txt"));
    // The language is fixed and the messages are cleared by hand here, as OtevriHlavniOkno would
    // do.
    CeskeNastaveni(*m_folder);
    // The arguments are the mode, then the input file, then the output file.
    TMainForm::setProgramFolderForTesting(m_folder->path(), {QStringLiteral("-READONLY"), option, input, result});
    MessageBox::shownMessages().clear();
    if (output.isNull())
        MessageBox::setNextAnswer(QMessageBox::Ok);
    m_form = std::make_unique<TMainForm>();
    // The run starts when the window is first shown, and closes it once the output is written.
    m_form->show();
    if (output.isNull()) {
        QTRY_COMPARE(MessageBox::shownMessages().size(), 1);
        QVERIFY(MessageBox::shownMessages().first().contains(QStringLiteral("není text ani čitelná nahrávka")));
        // On failure no output file is written at all.
        QVERIFY(!QFile::exists(result));
        return;
    }
    QTRY_VERIFY(QFile::exists(result));
    QFile file(result);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The output is read as CP1250 and compared in capitals on both sides, so case does not
    // matter.
    QCOMPARE(FromCp1250(file.readAll().toStdString()).toUpper(), output.toUpper());
    QVERIFY(MessageBox::shownMessages().isEmpty());
}

// QTEST_MAIN builds the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(TestDekodovani)
#include "test_dekodovani.moc"
