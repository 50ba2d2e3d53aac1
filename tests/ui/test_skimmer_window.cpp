// The whole band's window: a recording of several stations opened in it, listening through the
// main window's "Poslouchat", a click on a signal, and the failures.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#define RAVIZIV_DATA_DIR RAVIZIV_RUNTIME_DIR
#include "../core/support/MorseSignal.h"
#include "TMainForm.h"
#include "decode/DekodovaniZvuku.h"
#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "skimmer/SkimmerWindow.h"
#include "skimmer/WaterfallView.h"
#include "sound/AudioCapture.h"
#include "support/TestFolder.h"
#include "support/UiFixture.h"

namespace ms = morse_signal;

namespace
{
constexpr int kRate = 16000;

struct Station
{
    const char* text;
    double hz;
    double wpm;
    double startSeconds;
};

const Station kStations[] = {{"CQ CQ DE OK1RAV OK1RAV K", 650, 20, 0},
                             {"TEST DE DL2XYZ DL2XYZ TEST", 1100, 26, 1.5},
                             {"QRL DE G4ABC G4ABC K", 1800, 18, 3}};

// The stations at once in a little noise.
std::vector<float> Band(double seconds = 0)
{
    std::vector<float> mix(static_cast<size_t>(seconds * kRate), 0.0f);
    for (const Station& s : kStations) {
        ms::Options o;
        o.rate = kRate;
        o.toneHz = s.hz;
        o.wpm = s.wpm;
        o.amplitude = 0.2;
        const auto samples = ms::Render(ms::Tones(ms::Notation(s.text), o), o);
        const auto start = static_cast<size_t>(s.startSeconds * kRate);
        mix.resize(std::max(mix.size(), start + samples.size()), 0.0f);
        for (size_t i = 0; i < samples.size(); ++i)
            mix[start + i] += samples[i];
    }
    std::mt19937 random(5);
    std::normal_distribution<float> noise(0.0f, 0.02f);
    for (float& s : mix)
        s += noise(random);
    return mix;
}

// 16-bit mono PCM WAV.
void WriteWav(const QString& path, const std::vector<float>& samples, int rate)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    const auto bytes = static_cast<quint32>(samples.size() * 2);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + bytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << bytes;
    for (float s : samples)
        out << qint16(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767));
}

// The line of each station, by pitch; empty when there is none.
QString LineAt(const WaterfallView& view, double hz)
{
    for (const WaterfallView::Lane& lane : view.lanes())
        if (std::abs(lane.hz - hz) < 10)
            return lane.text;
    return {};
}

// With RAVIZIV_SCREENSHOTS set, the window is kept as a picture there for a person to look at.
void KeepPicture(QWidget* window, const char* name)
{
    const QByteArray folder = qgetenv("RAVIZIV_SCREENSHOTS");
    if (!folder.isEmpty())
        window->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QLatin1String(name));
}
} // namespace

class TestSkimmer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void recordingGivesALinePerSignalAndAClickTakesItsText();
    void listeningFillsTheLinesAsItGoes();
    void badRecordingGivesAMessage_data();
    void badRecordingGivesAMessage();

private:
    SkimmerWindow* OpenWindow();

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<TMainForm> m_form;
};

void TestSkimmer::init()
{
    m_folder = std::make_unique<TestFolder>();
    m_form = OtevriHlavniOkno(*m_folder, {QStringLiteral("-READONLY")});
}

void TestSkimmer::cleanup()
{
    m_form.reset();
    m_folder.reset();
    SetCaptureFactory(nullptr);
}

SkimmerWindow* TestSkimmer::OpenWindow()
{
    m_form->menu("menuSkimmer")->trigger();
    auto* window = m_form->findChild<SkimmerWindow*>(QStringLiteral("SkimmerWindow"));
    if (window != nullptr)
        window->resize(1000, 640);
    return window != nullptr && window->isVisible() ? window : nullptr;
}

void TestSkimmer::recordingGivesALinePerSignalAndAClickTakesItsText()
{
    const QString wav = m_folder->file(QStringLiteral("band.wav"));
    WriteWav(wav, Band(25), kRate);
    SkimmerWindow* window = OpenWindow();
    QVERIFY(window != nullptr);
    // Fast enough that the recording is longer than the waterfall shows at once.
    window->findChild<QComboBox*>(QStringLiteral("comboSkimmerSpeed"))->setCurrentIndex(3);
    FileDialog::setNextAnswer(wav);
    window->findChild<QPushButton*>(QStringLiteral("buttonSkimmerOpen"))->click();
    QVERIFY2(MessageBox::shownMessages().isEmpty(), qPrintable(MessageBox::shownMessages().join(QLatin1Char('\n'))));

    auto* view = window->findChild<WaterfallView*>(QStringLiteral("waterfallSkimmer"));
    QVERIFY(view != nullptr);
    QCOMPARE(view->lanes().size(), std::size(kStations));
    for (const Station& s : kStations)
        QCOMPARE(LineAt(*view, s.hz), QString::fromLatin1(s.text));
    // Each call in the spot list, with its pitch.
    auto* spots = window->findChild<QTableWidget*>(QStringLiteral("tableSkimmerSpots"));
    QCOMPARE(spots->rowCount(), 3);
    QStringList calls;
    for (int row = 0; row < spots->rowCount(); ++row)
        calls << spots->item(row, 0)->text() + QLatin1Char(' ') + spots->item(row, 1)->text();
    calls.sort();
    QCOMPARE(calls, QStringList({QStringLiteral("DL2XYZ 1100"), QStringLiteral("G4ABC 1800"), QStringLiteral("OK1RAV 650")}));
    // The recording is shown from its start and scrolls to its end.
    auto* scroll = window->findChild<QScrollBar*>(QStringLiteral("scrollSkimmerTime"));
    QCOMPARE(scroll->value(), 0);
    QVERIFY(scroll->maximum() > 0);
    KeepPicture(window, "skimmer-recording-start.png");
    scroll->setValue(scroll->maximum());
    QVERIFY(view->viewEnd() > view->totalSeconds() - 0.5);
    KeepPicture(window, "skimmer-recording-end.png");

    // A click on a line, then on the waterfall at another pitch: that signal's text in the source box.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->lanesLeft() + 30, view->yOfPitch(1100)));
    QCOMPARE(m_form->memoZadani->toPlainText(), QStringLiteral("TEST DE DL2XYZ DL2XYZ TEST"));
    QVERIFY(m_form->tool("toolTextToMorse")->isChecked());
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->lanesLeft() / 2, view->yOfPitch(650) + 3));
    QCOMPARE(m_form->memoZadani->toPlainText(), QStringLiteral("CQ CQ DE OK1RAV OK1RAV K"));
    // Far from every signal a click changes nothing.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(view->lanesLeft() + 30, view->yOfPitch(2500)));
    QCOMPARE(m_form->memoZadani->toPlainText(), QStringLiteral("CQ CQ DE OK1RAV OK1RAV K"));

    // From the keyboard: Down picks the top signal and then the next lower, Up the next higher (none
    // above the top); Enter or Space takes the picked one's text.
    view->setFocus();
    const auto keys = [view](std::initializer_list<Qt::Key> pressed) {
        for (const Qt::Key key : pressed)
            QTest::keyClick(view, key);
    };
    keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
    QCOMPARE(m_form->memoZadani->toPlainText(), QStringLiteral("TEST DE DL2XYZ DL2XYZ TEST"));
    keys({Qt::Key_Up, Qt::Key_Up, Qt::Key_Space});
    QCOMPARE(m_form->memoZadani->toPlainText(), QStringLiteral("QRL DE G4ABC G4ABC K"));
    KeepPicture(window, "skimmer-picked.png");
    // Enter on a spot takes its text too.
    spots->setFocus();
    for (int row = 0; row < spots->rowCount(); ++row)
        if (spots->item(row, 0)->text() == QLatin1String("OK1RAV"))
            spots->setCurrentCell(row, 0);
    QTest::keyClick(spots, Qt::Key_Return);
    QCOMPARE(m_form->memoZadani->toPlainText(), QStringLiteral("CQ CQ DE OK1RAV OK1RAV K"));
    // Escape closes the window.
    QTest::keyClick(spots, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
}

void TestSkimmer::listeningFillsTheLinesAsItGoes()
{
    BufferCapture* capture = nullptr;
    // Ten times real time: 0.4 s of sound at each 40 ms tick of the listening.
    SetCaptureFactory([&capture] {
        auto made = std::make_unique<BufferCapture>(Band(40), kRate, 6400);
        capture = made.get();
        return made;
    });
    SkimmerWindow* window = OpenWindow();
    QVERIFY(window != nullptr);
    auto* listen = window->findChild<QCheckBox*>(QStringLiteral("checkSkimmerListen"));
    listen->click();
    QVERIFY(m_form->Dekodovani->Posloucha());
    QVERIFY(listen->isChecked());
    auto* view = window->findChild<WaterfallView*>(QStringLiteral("waterfallSkimmer"));
    // The lines fill while the stream still runs.
    QTRY_VERIFY_WITH_TIMEOUT(LineAt(*view, 1100).contains(QStringLiteral("DL2XYZ")), 20000);
    QVERIFY(!capture->Finished());
    KeepPicture(window, "skimmer-live.png");
    QTRY_VERIFY_WITH_TIMEOUT(capture->Finished(), 20000);
    // Listening stopped in the main window ends it here too, each signal decoded to its end.
    m_form->findChild<QToolButton*>(QStringLiteral("toolPoslouchat"))->click();
    QTRY_VERIFY(!listen->isChecked());
    QTRY_COMPARE(view->lanes().size(), std::size(kStations));
    for (const Station& s : kStations)
        QCOMPARE(LineAt(*view, s.hz), QString::fromLatin1(s.text));
}

void TestSkimmer::badRecordingGivesAMessage_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a recording") << 0 << QByteArray("CQ DE OK1RAV\r\n") << QStringLiteral("není čitelná nahrávka");
    QTest::newRow("rate too low") << 4000 << QByteArray() << QStringLiteral("4000 Hz");
}

void TestSkimmer::badRecordingGivesAMessage()
{
    QFETCH(int, rate);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const QString path = m_folder->file(QStringLiteral("bad.wav"));
    if (rate > 0) {
        WriteWav(path, std::vector<float>(static_cast<size_t>(rate), 0.0f), rate);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    SkimmerWindow* window = OpenWindow();
    QVERIFY(window != nullptr);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QVERIFY(!window->OpenRecording(path));
    QCOMPARE(MessageBox::shownMessages().size(), 1);
    QVERIFY2(MessageBox::shownMessages().front().contains(message), qPrintable(MessageBox::shownMessages().front()));
    QVERIFY(window->findChild<WaterfallView*>(QStringLiteral("waterfallSkimmer"))->lanes().empty());
}

QTEST_MAIN(TestSkimmer)
#include "test_skimmer_window.moc"
