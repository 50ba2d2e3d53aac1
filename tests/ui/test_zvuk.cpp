// Morse playback and manual keying, heard through a recording player.
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "TMainForm.h"
#include "core/settings/OwnSettings.h"
#include "core/settings/SoundStyle.h"
#include "soundstyle/SoundStyleOptions.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/tone/TToneGen.h"
#include "dialogs/MessageBox.h"
#include "platform/Texts.h"
#include "sound/SilentPlayer.h"
#include "support/TestFolder.h"

namespace
{
constexpr int64_t kMs = 96;   // stream samples per millisecond
}

class TestZvuk : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void examplePlaysOnItsSamplesAndHighlightsWhatIsHeard();
    void elementsAndGaps_data();
    void elementsAndGaps();
    void cancelDropsWhatWasScheduled();
    void translationDuringPlaybackDropsWhatWasScheduled();
    void editedSourceIsTranslatedFirst();
    void alphabetPagePlaysTheCurrentRow();
    void keyingStateTable_data();
    void keyingStateTable();
    void playWithoutASoundDeviceSaysSo();
    void volumeAndSoftEdges_data();
    void volumeAndSoftEdges();

private:
    // The form on a private data folder, its generator on a recording player, Morse-to-text direction.
    void start(const QString& text);
    static void defaultLengths();
    void waitForEnd();

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<TMainForm> m_form;
    RecordingPlayer* m_recorder = nullptr;
    TNastaveniProgramu m_saved;
};

void TestZvuk::init()
{
    m_saved = NastaveniProgramu;
    m_recorder = nullptr;
    TToneGen::SetOutputFactory([this] {
        auto player = std::make_unique<RecordingPlayer>();
        m_recorder = player.get();
        return player;
    });
    m_folder = std::make_unique<TestFolder>();
    TMainForm::setProgramFolderForTesting(m_folder->path(), {QStringLiteral("-READONLY")});
    m_form = std::make_unique<TMainForm>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QVERIFY(m_recorder != nullptr);
}

void TestZvuk::cleanup()
{
    VlastniNastaveni.Clear();
    ApplySoundStyle();
    m_form.reset();
    m_folder.reset();
    TToneGen::SetOutputFactory(nullptr);
    NastaveniProgramu = m_saved;
}

void TestZvuk::defaultLengths()
{
    TNastaveniProgramu& n = NastaveniProgramu;
    n.DelkaTecky = 10;
    n.MezeraMeziZnaky = 3;
    n.DelkaCarky = 3;
    n.MezeraMeziZvuky = 1;
    n.MezeraMeziSlovy = 5;
    n.MezeraMeziVetami = 10;
    n.VyskaTonu = 600;
    n.VyskaChybovehoTonu = 100;
}

void TestZvuk::start(const QString& text)
{
    defaultLengths();
    m_form->pageControl->setCurrentWidget(m_form->tabPreklad);
    m_form->memoZadani->setPlainText(text);
    m_form->tool("toolTextToMorse")->setChecked(false);
    m_form->tool("toolMorseToText")->setChecked(true);
}

void TestZvuk::waitForEnd()
{
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->timerPipani->isActive(), 10000);
    // The last highlighting and the clearing follow the sound of the last element.
    QTest::qWait(150);
}

void TestZvuk::examplePlaysOnItsSamplesAndHighlightsWhatIsHeard()
{
    start(QStringLiteral(".-//-"));
    NastaveniProgramu.DelkaTecky = 50;
    NastaveniProgramu.MezeraMeziZnaky = 3;
    // What the input box highlights, and where the stream was when it did.
    QList<QPair<int64_t, int>> highlighted;
    connect(m_form->memoZadani, &QPlainTextEdit::selectionChanged, this, [&] {
        const QTextCursor c = m_form->memoZadani->textCursor();
        highlighted.append({m_recorder->Position(), c.selectionEnd() - c.selectionStart()});
    });
    const int64_t before = m_recorder->Position();
    m_form->Zapipat(m_form->tool("toolZvuk"));
    QCOMPARE(m_form->tool("toolPrelozit")->toolTip(), TranslateString(QStringLiteral("Zrušit")));
    QVERIFY(m_form->AkceToolPrelozit != nullptr);
    waitForEnd();

    const auto& e = m_recorder->entries;
    QCOMPARE(e.size(), size_t(3));
    // 100 ms after the start, then 100 ms and 400 ms after the first: exact samples.
    QVERIFY(e[0].position - before >= 100 * kMs);
    QVERIFY(e[0].position - before < 110 * kMs);
    QCOMPARE(e[1].position - e[0].position, 100 * kMs);
    QCOMPARE(e[2].position - e[0].position, 500 * kMs);
    const double durations[] = {50, 150, 150};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(e[i].frequency, 600);
        QCOMPARE(e[i].durationMs, durations[i]);
        QVERIFY(!e[i].loop);
        QVERIFY(!e[i].dropped);
    }

    // The played part grows as it is heard (never more than the display's one millisecond ahead of
    // its element's sample), then is cleared.
    const int64_t oneMs = 96;
    QList<int> lengths;
    for (const auto& [position, length] : highlighted) {
        if (!lengths.isEmpty() && lengths.last() == length)
            continue;
        lengths.append(length);
        if (length == 1)
            QVERIFY(position + oneMs >= e[0].position);
        if (length == 2)
            QVERIFY(position + oneMs >= e[1].position);
    }
    QCOMPARE(lengths, (QList<int> {1, 2, 4, 0}));
    QVERIFY(!m_form->memoZadani->textCursor().hasSelection());
    QVERIFY(m_form->StatusPanel[2]->text().isEmpty());
    QCOMPARE(m_form->tool("toolPrelozit")->toolTip(), TranslateString(QStringLiteral("Přeložit")));
    QVERIFY(m_form->AkceToolPrelozit == nullptr);
}

// Each case: the string, the dot length and a character gap, then the sounds expected as
// (milliseconds after the first, frequency, duration).
void TestZvuk::elementsAndGaps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("charGap");
    QTest::addColumn<QList<QList<int>>>("sounds");
    QTest::newRow("line break: sentence gap, then a 5 ms skip")
        << QStringLiteral(".\n-") << 3 << QList<QList<int>> {{0, 600, 10}, {115, 600, 30}};
    QTest::newRow("three slashes one sentence gap, a fourth a character gap")
        << QStringLiteral(".////.") << 3 << QList<QList<int>> {{0, 600, 10}, {130, 600, 10}};
    QTest::newRow("space beside a slash: two character gaps")
        << QStringLiteral(". /.") << 3 << QList<QList<int>> {{0, 600, 10}, {60, 600, 10}};
    QTest::newRow("untranslatable mark and a letter sound the error tone")
        << QStringLiteral("#a_") << 3 << QList<QList<int>> {{0, 100, 10}, {20, 100, 10}, {40, 600, 30}};
    QTest::newRow("a gap setting of 1 adds no pause")
        << QStringLiteral(". .") << 1 << QList<QList<int>> {{0, 600, 10}, {20, 600, 10}};
    QTest::newRow("one character finishes in the first tick") << QStringLiteral("-") << 3 << QList<QList<int>> {{0, 600, 30}};
}

void TestZvuk::elementsAndGaps()
{
    QFETCH(QString, text);
    QFETCH(int, charGap);
    QFETCH(QList<QList<int>>, sounds);
    start(text);
    NastaveniProgramu.DelkaTecky = 10;
    NastaveniProgramu.MezeraMeziZnaky = charGap;
    m_form->Zapipat(m_form->menu("menuZvuk"));
    waitForEnd();
    const auto& e = m_recorder->entries;
    QCOMPARE(e.size(), size_t(sounds.size()));
    for (int i = 0; i < sounds.size(); ++i) {
        QCOMPARE(e[i].position - e[0].position, sounds[i][0] * kMs);
        QCOMPARE(e[i].frequency, sounds[i][1]);
        QCOMPARE(e[i].durationMs, double(sounds[i][2]));
    }
}

void TestZvuk::cancelDropsWhatWasScheduled()
{
    start(QStringLiteral("-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-."));
    m_form->Zapipat(m_form->tool("toolZvuk"));
    const auto heard = [this] {
        const QTextCursor c = m_form->memoZadani->textCursor();
        return c.selectionEnd() - c.selectionStart();
    };
    QTRY_VERIFY_WITH_TIMEOUT(m_recorder->entries.size() >= 3 && heard() >= 2, 5000);
    // The Translate tool button is Cancel now.
    QTest::mouseClick(m_form->tool("toolPrelozit"), Qt::LeftButton);
    // The player judged what was still to come at the moment of the cancel, not when this line runs.
    const int64_t cancelledAt = m_recorder->lastDropAt;
    QVERIFY(cancelledAt >= 0);
    const size_t count = m_recorder->entries.size();
    const int highlighted = heard();
    QVERIFY(highlighted >= 2);
    QVERIFY(!m_form->timerPipani->isActive());
    QVERIFY(m_form->PrekladZrusen);
    QCOMPARE(m_form->tool("toolPrelozit")->toolTip(), TranslateString(QStringLiteral("Přeložit")));
    QTest::qWait(400);
    QCOMPARE(m_recorder->entries.size(), count);
    QVERIFY(m_recorder->drops >= 1);
    for (const auto& entry : m_recorder->entries)
        QCOMPARE(entry.dropped, entry.position > cancelledAt);
    // What was heard stays highlighted and grows no further; only the progress text goes.
    QCOMPARE(heard(), highlighted);
    QVERIFY(m_form->StatusPanel[2]->text().isEmpty());
}

void TestZvuk::translationDuringPlaybackDropsWhatWasScheduled()
{
    start(QStringLiteral("-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-.-."));
    m_form->Zapipat(m_form->tool("toolZvuk"));
    QTRY_VERIFY_WITH_TIMEOUT(m_recorder->entries.size() >= 3, 5000);
    // The menu's Translate is not playback's Cancel: it translates, and its end stops playback.
    m_form->menu("menuPrelozit")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!m_form->timerPipani->isActive(), 5000);
    const int64_t stoppedAt = m_recorder->lastDropAt;   // when the player judged what was still to come
    const size_t count = m_recorder->entries.size();
    QVERIFY(!m_form->memoPreklad->toPlainText().isEmpty());
    QTest::qWait(400);
    QCOMPARE(m_recorder->entries.size(), count);
    QVERIFY(m_recorder->drops >= 1);
    bool droppedAhead = false;
    for (const auto& entry : m_recorder->entries) {
        QCOMPARE(entry.dropped, entry.position > stoppedAt);
        droppedAhead = droppedAhead || entry.dropped;
    }
    QVERIFY(droppedAhead);
}

void TestZvuk::editedSourceIsTranslatedFirst()
{
    defaultLengths();
    m_form->pageControl->setCurrentWidget(m_form->tabPreklad);
    m_form->tool("toolTextToMorse")->setChecked(true);
    m_form->tool("toolMorseToText")->setChecked(false);
    QTest::keyClicks(m_form->memoZadani, QStringLiteral("ee"));
    QVERIFY(m_form->memoZadani->document()->isModified());
    m_form->Zapipat(m_form->tool("toolZvuk"));
    QVERIFY(!m_form->memoPreklad->toPlainText().isEmpty());
    waitForEnd();
    // "e" is one dot: dot, character gap, dot.
    const auto& e = m_recorder->entries;
    QCOMPARE(e.size(), size_t(2));
    QCOMPARE(e[1].position - e[0].position, 40 * kMs);
    QCOMPARE(e[1].durationMs, 10.0);
    QVERIFY(!m_form->memoPreklad->textCursor().hasSelection());
}

void TestZvuk::alphabetPagePlaysTheCurrentRow()
{
    defaultLengths();
    QVERIFY(m_form->Abeceda.Radky.size() > 2);
    m_form->pageControl->setCurrentWidget(m_form->tabAbeceda);
    TMainForm::VyberRadek(m_form->gridAbeceda, 2);
    const std::string code = m_form->Abeceda.Radky[2][1];
    m_form->Zapipat(m_form->tool("toolZvuk2"));
    QCOMPARE(m_form->TextKPrehrani, code);
    waitForEnd();
    const auto& e = m_recorder->entries;
    QCOMPARE(e.size(), code.size());
    for (size_t i = 0; i < code.size(); ++i)
        QCOMPARE(e[i].durationMs, code[i] == '-' ? 30.0 : 10.0);
}

// Steps: m/M mouse down/up (any button), k/K key down/up, r an auto-repeat (release and press pair).
// After each step: the key state; at the end: how many tones were started and how often the
// generator was stopped (a release stops its tone on the stream's clock; a start replaces what
// sounded at its sample without a stop of its own).
void TestZvuk::keyingStateTable_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("states");
    QTest::addColumn<int>("plays");
    QTest::addColumn<int>("stops");
    QTest::newRow("mouse press and release") << "mM" << "02" << 1 << 1;
    QTest::newRow("key held with auto-repeat") << "krrK" << "1112" << 1 << 1;
    QTest::newRow("key takes over from the mouse") << "mkMK" << "0112" << 1 << 1;
    QTest::newRow("mouse does nothing while a key holds") << "kmMK" << "1112" << 1 << 1;
    QTest::newRow("release with nothing sounding only stops") << "M" << "2" << 0 << 1;
    QTest::newRow("second key press while held") << "kkK" << "112" << 1 << 1;
    QTest::newRow("each press starts anew") << "mMkK" << "0212" << 2 << 2;
    QTest::newRow("closing while it sounds does not stop it") << "m" << "0" << 1 << 0;
}

void TestZvuk::keyingStateTable()
{
    QFETCH(QString, steps);
    QFETCH(QString, states);
    QFETCH(int, plays);
    QFETCH(int, stops);
    NastaveniProgramu.VyskaTonu = 700;

    QString seen;
    QString caption;
    QSize size;
    uint64_t imageBefore = 0;
    uint64_t imageAfter = 0;
    int stopsBefore = 0;
    m_form->RucniVysilani(m_form->tool("toolRucniVysilani"));
    {
        QWidget* okno = m_form->RucniOkno;
        QVERIFY(okno != nullptr && m_form->RucniTlacitko != nullptr);
        caption = okno->windowTitle();
        size = okno->size();
        imageBefore = m_form->Generator->ImageId();
        stopsBefore = m_recorder->stops + static_cast<int>(m_recorder->stopsAt.size());
        for (const QChar step : steps) {
            switch (step.toLatin1()) {
            case 'm':
                QTest::mousePress(m_form->RucniTlacitko, Qt::RightButton);
                break;
            case 'M':
                QTest::mouseRelease(m_form->RucniTlacitko, Qt::RightButton);
                break;
            case 'k':
                QTest::keyPress(okno, Qt::Key_Space);
                break;
            case 'K':
                QTest::keyRelease(okno, Qt::Key_Space);
                break;
            case 'r': {
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
                QCoreApplication::sendEvent(okno, &release);
                QCoreApplication::sendEvent(okno, &press);
                break;
            }
            }
            seen += QString::number(m_form->StavKlice);
        }
        imageAfter = m_form->Generator->ImageId();
        okno->close();
    }
    QTRY_VERIFY(m_form->RucniOkno == nullptr);

    QCOMPARE(seen, states);
    // The menu item's caption as the language file left it, without its first "&".
    QString expected = m_form->menu("menuZobrazitRucni")->text();
    if (expected.contains(QLatin1Char('&')))
        expected.remove(expected.indexOf(QLatin1Char('&')), 1);
    QCOMPARE(caption, expected);
    // At least the classic size, and wide enough for the title beside the window manager's buttons.
    QVERIFY2(size.width() >= 200 && size.height() >= 100,
             qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
    QVERIFY(size.width() > QFontMetrics(QApplication::font()).horizontalAdvance(caption) + 100);
    QVERIFY(m_form->RucniOkno == nullptr);
    QCOMPARE(static_cast<int>(m_recorder->entries.size()), plays);
    QCOMPARE(m_recorder->stops + static_cast<int>(m_recorder->stopsAt.size()) - stopsBefore, stops);
    QCOMPARE(imageAfter, imageBefore);   // prepared before the window opened, never rebuilt by a press
    for (const auto& entry : m_recorder->entries) {
        QCOMPARE(entry.frequency, 700);
        QCOMPARE(entry.durationMs, 5000.0);
        QVERIFY(!entry.loop);
        QVERIFY(!entry.wait);
    }
    QCOMPARE(m_form->Generator->Duration(), int16_t(5000));
    QVERIFY(!m_form->Generator->Loop());
}

// No sound server: Play says so, as Listen does, and leaves no playback running and no button
// waiting for it.
void TestZvuk::playWithoutASoundDeviceSaysSo()
{
    struct NoDevice : RecordingPlayer
    {
        bool Ready() override { return false; }
    };
    m_form.reset();
    TToneGen::SetOutputFactory([] { return std::make_unique<NoDevice>(); });
    m_form = std::make_unique<TMainForm>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    start(QStringLiteral("-.-//.-"));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    m_form->tool("toolZvuk")->click();
    QCOMPARE(MessageBox::shownMessages().size(), 1);
    QCOMPARE(MessageBox::shownMessages().first(),
             TranslateString(QStringLiteral("Žádné zvukové zařízení pro přehrávání není k dispozici.")));
    QVERIFY(!m_form->timerPipani->isActive());
    QCOMPARE(m_form->tool("toolPrelozit")->toolTip(), TranslateString(QStringLiteral("Přeložit")));
}

void TestZvuk::volumeAndSoftEdges_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<bool>("softEdges");
    QTest::addColumn<uint>("word");       // the stream's volume while it plays
    QTest::newRow("classic: full and square") << 100 << false << 0xFFFFFFFFu;
    QTest::newRow("soft edges at 40 %") << 40 << true << 0x66666666u;
    QTest::newRow("silent, square") << 0 << false << 0u;
}

// Playback and the straight key at the user's volume, square as the classic generator makes them
// or with soft edges: the first millisecond of a soft tone stays far below its peak, and the key's
// release falls instead of stopping.
void TestZvuk::volumeAndSoftEdges()
{
    QFETCH(int, volume);
    QFETCH(bool, softEdges);
    QFETCH(uint, word);
    SoundStyle style;
    style.volume = volume;
    style.softEdges = softEdges;
    WriteSoundStyle(VlastniNastaveni, style);
    ApplySoundStyle();
    start(QStringLiteral(".-"));
    m_form->Zapipat(m_form->menu("menuZvuk"));
    waitForEnd();
    QCOMPARE(m_recorder->entries.size(), size_t {2});
    for (const auto& e : m_recorder->entries) {
        QVERIFY(e.peak > 10000);
        if (softEdges)
            QVERIFY2(e.startPeak < e.peak / 3, qPrintable(QStringLiteral("%1 %2").arg(e.startPeak).arg(e.peak)));
        else
            QCOMPARE(e.startPeak, e.peak);
    }
    uint32_t heard = 0;
    bool separate = true;
    QVERIFY(m_recorder->ReadVolume(heard, separate));
    QCOMPARE(heard, word);

    m_form->RucniVysilani(m_form->tool("toolRucniVysilani"));
    QWidget* okno = m_form->RucniOkno;
    QVERIFY(okno != nullptr);
    const size_t before = m_recorder->entries.size();
    const size_t stopsBefore = m_recorder->stopsAt.size();
    QTest::keyPress(okno, Qt::Key_Space);
    QTest::qWait(50);
    QTest::keyRelease(okno, Qt::Key_Space);
    okno->close();
    QTRY_VERIFY(m_form->RucniOkno == nullptr);
    const std::vector<RecordingPlayer::Entry> key(m_recorder->entries.begin() + static_cast<long>(before),
                                                  m_recorder->entries.end());
    QVERIFY(!key.empty());
    QCOMPARE(key[0].durationMs, 5000.0);
    if (softEdges) {
        QVERIFY(key[0].startPeak < key[0].peak / 3);
        // The fall: one edge long, from the tone's level down, where the key rose.
        QCOMPARE(key.size(), size_t {2});
        QCOMPARE(key[1].durationMs, double(SoundStyle::kEdgeMs));
        QCOMPARE(m_recorder->stopsAt.size(), stopsBefore);
    } else {
        QCOMPARE(key.size(), size_t {1});
        QCOMPARE(key[0].startPeak, key[0].peak);
        QCOMPARE(m_recorder->stopsAt.size(), stopsBefore + 1);
    }
}

QTEST_MAIN(TestZvuk)
#include "test_zvuk.moc"
