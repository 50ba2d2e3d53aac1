// The callsign trainer's page: a short run with answers typed by the test (right, wrong, after a
// replay), the marked result, the history file and the high score after a restart; the ICR drill;
// and the band conditions' page of the settings dialog with what it does to the sound.
#include <QAction>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

#include "TMainForm.h"
#include "TNastaveniForm.h"
#include "calls/CallsignPage.h"
#include "core/band/BandConditions.h"
#include "core/calls/CallsHistory.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/settings/OwnSettings.h"
#include "core/tone/TToneGen.h"
#include "dialogs/MessageBox.h"
#include "sound/SilentPlayer.h"
#include "support/UiFixture.h"
#include "support/TestFolder.h"

namespace
{
// Looks up a child of the form by object name at any depth. A missing control calls qFatal, which
// aborts the whole test program rather than failing one case, so a renamed widget stops every
// later test too.
template <class T> T* W(const QObject& form, const char* name)
{
    T* widget = form.findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr)
        qFatal("missing control %s", name);
    return widget;
}

// With RAVIZIV_CALLS_SHOTS naming a folder (and the tests on an X display), the screen is saved there.
void Shot(const QString& name)
{
    // With the variable unset or empty, nothing is waited for or saved. Otherwise the 300 ms wait
    // lets pending paints reach the screen before the external import tool grabs the root window
    // into folder/name.png.
    const QString folder = qEnvironmentVariable("RAVIZIV_CALLS_SHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(300);
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                 folder + QLatin1Char('/') + name + QStringLiteral(".png")});
}
} // namespace

// QtTest runs each private slot in turn, with init before and cleanup after every one. Each test
// therefore gets a fresh folder, form and recording sound output.
class TestVolacky : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aRunScoresMarksErrorsAndKeepsTheHighScore();
    void icrMeasuresTheReactionPerCharacter();
    void bandConditionsAreSetInTheirPageAndHeard();
    void englishLabels();

private:
    // The language names both the .lng file written into the ini and the value appended to
    // -LANGUAGE, as in "-LANGUAGEczech".
    void start(const QString& language = QStringLiteral("czech"));
    CallsignPage* open();
    QString historyPath() const { return m_folder->file(QStringLiteral("volacky-historie.txt")); }

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<TMainForm> m_form;
    // Non-owning pointer to the most recently created recording player; the player itself is owned
    // by whatever took it from the factory.
    RecordingPlayer* m_recorder = nullptr;
    TNastaveniProgramu m_saved;
};

// Global settings are copied here because the tests change them, for example the pitch, and
// cleanup copies them back. The output factory makes every sound player a RecordingPlayer, and
// m_recorder always points at the newest one.
void TestVolacky::init()
{
    m_saved = NastaveniProgramu;
    m_folder = std::make_unique<TestFolder>();
    TToneGen::SetOutputFactory([this] {
        auto player = std::make_unique<RecordingPlayer>();
        m_recorder = player.get();
        return player;
    });
}

// The form goes first so the player it holds is gone before m_recorder is cleared and the factory
// removed. VlastniNastaveni is cleared so band conditions stored by one test are not read by the
// next.
void TestVolacky::cleanup()
{
    m_form.reset();
    m_folder.reset();
    m_recorder = nullptr;
    TToneGen::SetOutputFactory(nullptr);
    NastaveniProgramu = m_saved;
    VlastniNastaveni.Clear();
}

// Each start writes a fresh ini into the same test folder, so a second start in one test sees the
// files the first left there, such as the history. The fixed geometry gives every run the same
// window size. Waiting for the window to be active lets synthetic key clicks reach it.
void TestVolacky::start(const QString& language)
{
    QFile ini(m_folder->file(QStringLiteral("raviziv.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Obecne]\r\nJazyk=" + language.toLatin1() + ".lng\r\n");
    ini.close();
    TMainForm::setProgramFolderForTesting(m_folder->path(),
                                          {QStringLiteral("-READONLY"), QStringLiteral("-LANGUAGE") + language});
    m_form = std::make_unique<TMainForm>();
    m_form->setGeometry(0, 0, 1270, 860);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // Cleared after start-up so that only messages raised by the test itself are counted.
    MessageBox::shownMessages().clear();
}

// The fixed seed 5 and the 50 ms pause make the calls reproducible and the run quick. Speed 30,
// step 2, four calls and the user Jana are set on every open, including after a restart. Focus
// goes to the copy field, which takes all the test's keys.
CallsignPage* TestVolacky::open()
{
    W<QAction>(*m_form, "menuVolacky")->trigger();
    auto* page = W<CallsignPage>(*m_form, "tabVolacky");
    if (m_form->pageControl->currentWidget() != page)
        qFatal("the page is not shown");
    page->setSeedForTesting(5);
    page->setPauseMsForTesting(50);
    W<QSpinBox>(*page, "spinVolackyRychlost")->setValue(30);
    W<QSpinBox>(*page, "spinVolackyKrok")->setValue(2);
    W<QSpinBox>(*page, "spinVolackyPocet")->setValue(4);
    W<QComboBox>(*page, "comboVolackyUzivatel")->setCurrentText(QStringLiteral("Jana"));
    W<QLineEdit>(*page, "editVolackyOpis")->setFocus();
    return page;
}

void TestVolacky::aRunScoresMarksErrorsAndKeepsTheHighScore()
{
    start();
    NastaveniProgramu.VyskaTonu = 700;
    CallsignPage* page = open();
    Shot(QStringLiteral("calls-setup-cs"));
    auto* copy = W<QLineEdit>(*page, "editVolackyOpis");
    // Return in the empty copy field starts a run.
    QTest::keyClick(copy, Qt::Key_Return);
    QVERIFY(page->Running());
    QVERIFY(page->run() != nullptr);

    int expected = 0;
    std::vector<std::string> calls;
    for (int i = 0; i < 4; ++i) {
        const std::string call = page->run()->Current();
        calls.push_back(call);
        const int wpm = page->run()->Wpm();
        // Traced with step 2: the first call is at 30; a right copy raises the second to 32; the
        // wrong copy at i 1 drops the third to 30; a right copy raises the fourth to 32.
        QCOMPARE(wpm, i == 0 ? 30 : (i == 2 ? 30 : 32));   // up after a right copy, down after a wrong one
        // The call sounds: its elements at the run's speed and the set pitch.
        QTRY_VERIFY_WITH_TIMEOUT(!page->Playing(), 5000);
        QVERIFY(!m_recorder->entries.empty());
        QCOMPARE(m_recorder->entries.back().frequency, 700);
        int replays = 0;
        // Only the third call is replayed. The test waits for new entries and for playback to
        // stop, and the run counts one replay, which is passed to CallPoints and reset to 0 after
        // Return.
        if (i == 2) {
            const size_t before = m_recorder->entries.size();
            QTest::keyClick(copy, Qt::Key_F6);
            QTRY_VERIFY_WITH_TIMEOUT(m_recorder->entries.size() > before && !page->Playing(), 5000);
            replays = 1;
            QCOMPARE(page->run()->Replays(), 1);
        }
        QString typed = QString::fromStdString(call).toLower();
        // The wrong copy changes the last character to 'q', or to 'x' when it already was 'q', so
        // it always differs. Only right copies add their points to the expected score.
        if (i == 1)
            typed[typed.size() - 1] = typed.back() == QLatin1Char('q') ? QLatin1Char('x') : QLatin1Char('q');
        else
            expected += CallPoints(call, wpm, replays);
        if (i == 3)
            Shot(QStringLiteral("calls-running-cs"));
        QTest::keyClicks(copy, typed);
        QTest::keyClick(copy, Qt::Key_Return);
        // Each Return moves the run to the next call; after the fourth the run ends by itself.
        QCOMPARE(page->run()->Index(), static_cast<size_t>(i + 1));
        QCOMPARE(page->run()->Replays(), 0);
    }
    QVERIFY(!page->Running());
    QCOMPARE(page->run()->Score(), expected);
    QVERIFY(expected > 0);

    // The result: each copy against its call, the wrong one marked by colour and by "^".
    const QString html = W<QTextBrowser>(*page, "textVolackyVysledek")->toHtml();
    const QString plain = W<QTextBrowser>(*page, "textVolackyVysledek")->toPlainText();
    for (const std::string& call : calls)
        QVERIFY(plain.contains(QString::fromStdString(call)));
    QVERIFY(plain.contains(QStringLiteral("^")));
    // Three right copies and one wrong one give three ticks and one cross.
    QCOMPARE(plain.count(QStringLiteral("✗")), 1);
    QCOMPARE(plain.count(QStringLiteral("✓")), 3);
    QVERIFY(html.contains(QStringLiteral("#c00000")));
    QVERIFY(W<QLabel>(*page, "labelVolackySkore")->text().startsWith(QStringLiteral("Skóre: %1").arg(expected)));
    QCOMPARE(W<QLabel>(*page, "labelVolackyRekord")->text(), QStringLiteral("Rekord (Jana): %1").arg(expected));
    Shot(QStringLiteral("calls-result-cs"));

    // Recorded in the history file.
    const HistoryRead read = ReadCallsHistory(historyPath().toStdString());
    // The history keeps one run for Jana, with 3 of 4 calls right and 32, the highest of 30, 32,
    // 30 and 32, as its top speed.
    QCOMPARE(read.state, HistoryState::Read);
    QCOMPARE(read.history.runs.size(), size_t(1));
    QCOMPARE(read.history.runs[0].user, std::string("Jana"));
    QCOMPARE(read.history.runs[0].score, expected);
    QCOMPARE(read.history.runs[0].right, 3);
    QCOMPARE(read.history.runs[0].calls, 4);
    QCOMPARE(read.history.runs[0].topWpm, 32);

    // After a restart the high score and the chart are still there.
    m_form.reset();
    start();
    page = open();
    QCOMPARE(W<QLabel>(*page, "labelVolackyRekord")->text(), QStringLiteral("Rekord (Jana): %1").arg(expected));
    QChart* runs = W<QChartView>(*page, "chartVolackyPrubeh")->chart();
    int points = 0;
    for (QAbstractSeries* s : runs->series())
        points += static_cast<int>(qobject_cast<QLineSeries*>(s)->count());
    // Every series is a QLineSeries; one run gives one point each for score and top speed.
    QCOMPARE(points, 2);   // score and top speed of the one run
    Shot(QStringLiteral("calls-chart-cs"));

    // Escape ends a run early: nothing more is recorded.
    QTest::keyClick(W<QLineEdit>(*page, "editVolackyOpis"), Qt::Key_Return);
    QVERIFY(page->Running());
    QTest::keyClick(W<QLineEdit>(*page, "editVolackyOpis"), Qt::Key_Escape);
    QVERIFY(!page->Running());
    QCOMPARE(ReadCallsHistory(historyPath().toStdString()).history.runs.size(), size_t(1));
}

void TestVolacky::icrMeasuresTheReactionPerCharacter()
{
    start();
    CallsignPage* page = open();
    // Index 1 of the mode list makes the page run the drill reached through icr().
    W<QComboBox>(*page, "comboVolackyRezim")->setCurrentIndex(1);
    W<QSpinBox>(*page, "spinVolackyPocet")->setValue(3);
    // Replay is disabled before any run has started.
    QVERIFY(!W<QPushButton>(*page, "buttonVolackyZnovu")->isEnabled());
    auto* copy = W<QLineEdit>(*page, "editVolackyOpis");
    QTest::keyClick(copy, Qt::Key_Return);
    QVERIFY(page->Running());
    std::string asked;
    for (int i = 0; i < 3; ++i) {
        // Waiting for i answers makes Current() the newly asked character.
        QTRY_VERIFY_WITH_TIMEOUT(page->icr()->Answers() == i, 3000);
        const char c = page->icr()->Current();
        asked += c;
        // 150 ms after the end of its sound on the stream's clock.
        QTRY_VERIFY_WITH_TIMEOUT(!page->Playing(), 5000);
        const RecordingPlayer::Entry last = m_recorder->entries.back();
        // The end of the last sound in stream samples: its start position plus its duration
        // converted at kStreamRate. The next line waits until the stream is 150 ms past that
        // point, so every reaction measures at least that long.
        const int64_t end = last.position + static_cast<int64_t>(last.durationMs * SoundOutput::kStreamRate / 1000);
        QTRY_VERIFY_WITH_TIMEOUT(m_recorder->Position() >= end + SoundOutput::kStreamRate * 150 / 1000, 3000);
        // One key answers, with no Return. The second answer is wrong: 'T' when 'E' was asked,
        // otherwise 'E'.
        QTest::keyClicks(copy, QString(QLatin1Char(i == 1 ? (c == 'E' ? 'T' : 'E') : c)).toLower());
    }
    QTRY_VERIFY_WITH_TIMEOUT(!page->Running(), 3000);
    const HistoryRead read = ReadCallsHistory(historyPath().toStdString());
    QCOMPARE(read.history.icr.size(), size_t(1));
    int right = 0;
    int wrong = 0;
    // Totals over the stored characters must be 2 right and 1 wrong. Each stored character was one
    // of those asked, and a right one's mean time lies between a 145 ms tolerance and 2 s.
    for (const IcrCharacter& c : read.history.icr[0].characters) {
        right += c.right;
        wrong += c.wrong;
        QVERIFY(asked.find(c.character) != std::string::npos);
        if (c.right > 0) {
            // The key came 150 ms after the end of the sound (and the test's polling a little later).
            QVERIFY2(c.meanMs >= 145 && c.meanMs < 2000, std::to_string(c.meanMs).c_str());
        }
    }
    QCOMPARE(right, 2);
    QCOMPARE(wrong, 1);
    auto* axis = qobject_cast<QBarCategoryAxis*>(
        W<QChartView>(*page, "chartVolackyIcr")->chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(axis != nullptr);
    QVERIFY(axis->count() >= 1);
    Shot(QStringLiteral("calls-icr-cs"));
}

void TestVolacky::bandConditionsAreSetInTheirPageAndHeard()
{
    start();
    // The settings dialog's sound page opens the conditions' own dialog: off by default; a preset
    // fills the fields; accepting stores them.
    auto settings = std::make_unique<TNastaveniForm>(m_form.get());
    settings->show();
    QVERIFY(QTest::qWaitForWindowExposed(settings.get()));
    W<QTabWidget>(*settings, "pageNastaveni")->setCurrentWidget(W<QWidget>(*settings, "tabZvuk"));
    bool seen = false;
    // The handler fills the dialog that the button click below opens; seen shows that it ran.
    NaDialog([&seen](QDialog* dialog) {
        seen = true;
        QVERIFY(!W<QCheckBox>(*dialog, "checkPasmo")->isChecked());
        QVERIFY(!W<QDoubleSpinBox>(*dialog, "spinPasmoSnr")->isEnabled());
        W<QCheckBox>(*dialog, "checkPasmo")->setChecked(true);
        // The Contest preset fills QRM 3 and SNR 10.0.
        W<QComboBox>(*dialog, "comboPasmoPredvolba")->setCurrentIndex(static_cast<int>(BandPreset::Contest));
        QCOMPARE(W<QSpinBox>(*dialog, "spinPasmoQrm")->value(), 3);
        QCOMPARE(W<QDoubleSpinBox>(*dialog, "spinPasmoSnr")->value(), 10.0);
        Shot(QStringLiteral("band-settings-cs"));
        // A field changed by hand makes the conditions the user's own.
        W<QSpinBox>(*dialog, "spinPasmoSirka")->setValue(800);
        QCOMPARE(W<QComboBox>(*dialog, "comboPasmoPredvolba")->currentIndex(), 0);
        W<QPushButton>(*dialog, "buttonPasmoOK")->click();
    });
    W<QPushButton>(*settings, "buttonPasmo")->click();
    QVERIFY(seen);
    BandConditions expected = PresetConditions(BandPreset::Contest);
    expected.bandwidthHz = 800;
    QVERIFY(ReadBandConditions(VlastniNastaveni) == expected);
    // Cancel leaves them as they are.
    NaDialog([](QDialog* dialog) {
        W<QCheckBox>(*dialog, "checkPasmo")->setChecked(false);
        W<QPushButton>(*dialog, "buttonPasmoZrusit")->click();
    });
    W<QPushButton>(*settings, "buttonPasmo")->click();
    QVERIFY(ReadBandConditions(VlastniNastaveni) == expected);
    settings->hide();

    // A run's call is heard through the band: stretches of the receiver's sound, one right after
    // the other, instead of one image per element.
    CallsignPage* page = open();
    // open() sets four calls, so one is set after it.
    W<QSpinBox>(*page, "spinVolackyPocet")->setValue(1);
    const size_t before = m_recorder->entries.size();
    QTest::keyClick(W<QLineEdit>(*page, "editVolackyOpis"), Qt::Key_Return);
    QTest::qWait(2500);
    const std::vector<RecordingPlayer::Entry> heard(m_recorder->entries.begin() + static_cast<long>(before),
                                                    m_recorder->entries.end());
    QVERIFY(heard.size() >= 2);
    double total = 0;
    // Each entry must start exactly where the previous one ends, converting sample positions to ms
    // at kStreamRate, so the band sound is one continuous stream.
    for (size_t i = 0; i + 1 < heard.size(); ++i) {
        const double ms = static_cast<double>(heard[i + 1].position - heard[i].position) * 1000.0 / SoundOutput::kStreamRate;
        QCOMPARE(ms, heard[i].durationMs);
        total += heard[i].durationMs;
    }
    total += heard.back().durationMs;
    QVERIFY(total > 300);   // a whole call, gaps and all, at 30 WPM
    QTest::keyClick(W<QLineEdit>(*page, "editVolackyOpis"), Qt::Key_Escape);

    // The settings dialog's defaults turn the conditions off again.
    settings->show();
    W<QPushButton>(*settings, "buttonPuvodni")->click();
    W<QPushButton>(*settings, "buttonZrusit")->click();
    QVERIFY(!ReadBandConditions(VlastniNastaveni).enabled);
}

void TestVolacky::englishLabels()
{
    start(QStringLiteral("english"));
    QCOMPARE(W<QAction>(*m_form, "menuVolacky")->text(), QStringLiteral("Callsigns"));
    CallsignPage* page = open();
    QCOMPARE(m_form->pageControl->tabText(m_form->pageControl->indexOf(page)), QStringLiteral("Callsigns"));
    QCOMPARE(W<QPushButton>(*page, "buttonVolackyZnovu")->text(), QStringLiteral("Replay (F6)"));
    Shot(QStringLiteral("calls-setup-en"));
}

// QTEST_MAIN makes the application object and runs the slots. The .moc include is needed because
// Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestVolacky)
#include "test_volacky.moc"
