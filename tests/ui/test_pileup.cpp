// The contest pileup trainer's page: three QSOs worked by keyboard through the real page, the log
// check and score at the end, the results file, the charts and the exports.
#include <QAction>
#include <QBarSet>
#include <QBarSeries>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScatterSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include "RucniOkno.h"
#include "TMainForm.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/settings/OwnSettings.h"
#include "core/translate/Preklad.h"
#include "keyer/KeyerPanel.h"
#include "core/pileup/PileupResults.h"
#include "core/pileup/PileupSimulator.h"
#include "core/text/FileIO.h"
#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "pileup/PileupPage.h"
#include "platform/Texts.h"
#include "core/tone/TToneGen.h"
#include "sound/SilentPlayer.h"
#include "support/TestFolder.h"
#include "support/UiFixture.h"

namespace
{
template <class T> T* W(const QObject& form, const char* name)
{
    T* widget = form.findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr) {
        qFatal("missing control %s", name);
    }
    return widget;
}

// With RAVIZIV_PILEUP_SHOTS naming a folder, the window is saved there.
void Shot(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("RAVIZIV_PILEUP_SHOTS");
    if (!folder.isEmpty()) {
        QTest::qWait(300);   // the charts lay out their axes on the event loop
        window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
}
} // namespace

class TestPileup : public QObject
{
    Q_OBJECT

private slots:
    void threeQsosByKeyboardAreLoggedCheckedAndStored();
    void timedRunEndsByItselfAndIsStoredAsARun();
    void qsoKeyedWithTheKeyingWindow();

private:
    // Moves the test's clock on and lets the page catch up.
    void wait(double ms);
    // A station calling now that the runner can work plainly, or -1.
    int caller() const;

    double m_now = 0;
    PileupPage* m_page = nullptr;
};

void TestPileup::wait(double ms)
{
    for (double until = m_now + ms; m_now < until; m_now += 50) {
        m_page->tick();
    }
}

int TestPileup::caller() const
{
    const PileupSimulator* sim = m_page->simulator();
    for (size_t i = 0; i < sim->StationCount(); ++i) {
        const int id = static_cast<int>(i);
        const StationHabits& h = sim->Station(id).habits;
        if (sim->State(id) == StationState::Calling && !h.needsRepeat && !h.returnsAsDupe) {
            return id;
        }
    }
    return -1;
}

void TestPileup::threeQsosByKeyboardAreLoggedCheckedAndStored()
{
    TestFolder folder;
    // Earlier runs: three of this user's, one of another's.
    std::vector<PileupResult> earlier;
    for (int day = 1; day <= 3; ++day) {
        earlier.push_back({ "Anonym", "2026-12-1" + std::to_string(day) + "T20:00:00", "run", 10, 20 + day, 18 + day,
                            12 + day, static_cast<long long>((18 + day) * (12 + day)), 1, 1, 0, 0, 126.0 + day });
    }
    earlier.push_back({ "Jana", "2026-12-14T20:00:00", "pileup", 5, 9, 9, 8, 72, 0, 0, 0, 0, 108.0 });
    QVERIFY(WriteFileAtomic(folder.file(QStringLiteral("pileup-results.txt")).toStdString(), FormatResults(earlier)));
    std::unique_ptr<TMainForm> form = OtevriHlavniOkno(folder, { QStringLiteral("-READONLY") });
    form->setGeometry(0, 0, 1270, 900);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    W<QAction>(*form, "menuPileup")->trigger();
    m_page = W<PileupPage>(*form, "tabPileup");
    QCOMPARE(form->pageControl->currentWidget(), static_cast<QWidget*>(m_page));
    RecordingPlayer* player = nullptr;
    m_page->setSoundForTesting([&player] {
        auto recording = std::make_unique<RecordingPlayer>();
        player = recording.get();
        return recording;
    });
    m_page->setClockForTesting([this] { return m_now; });
    m_page->setSeedForTesting(5);
    W<QComboBox>(*form, "comboPileupRezim")->setCurrentIndex(1);
    W<QSpinBox>(*form, "spinPileupStanic")->setValue(3);
    W<QComboBox>(*form, "comboPileupVymena")->setCurrentIndex(0);
    W<QLineEdit>(*form, "editPileupZnacka")->setText(QStringLiteral("OK1RAV"));
    W<QSpinBox>(*form, "spinPileupRychlost")->setValue(30);

    auto* call = W<QLineEdit>(*form, "editPileupCall");
    auto* exch = W<QLineEdit>(*form, "editPileupExch");
    // Enter in the setup starts the run.
    W<QLineEdit>(*form, "editPileupZnacka")->setFocus();
    QTest::keyClick(W<QLineEdit>(*form, "editPileupZnacka"), Qt::Key_Return);
    QVERIFY(m_page->Running());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(call));

    std::vector<std::string> worked;
    for (int qso = 0; qso < 3; ++qso) {
        // Enter on an empty call sends CQ; the callers answer after it.
        QTest::keyClick(call, Qt::Key_Return);
        wait(8000);
        const int id = caller();
        QVERIFY2(id >= 0, "nobody calls");
        const SimStation station = m_page->simulator()->Station(id);   // a copy: more stations may join
        // The call typed, Enter sends it with the exchange; a blank moves to the exchange field.
        QTest::keyClicks(call, QString::fromLatin1(station.call.c_str()).toLower());
        QCOMPARE(call->text(), QString::fromLatin1(station.call.c_str()));
        QTest::keyClick(call, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(exch));
        wait(6000);
        QCOMPARE(m_page->simulator()->State(id), StationState::Exchanged);
        QTest::keyClicks(exch, QString::fromLatin1(station.exchange.c_str()));
        if (qso == 1) {
            Shot(form.get(), QStringLiteral("pileup-run"));
        }
        // Enter with the exchange copied sends TU and logs the QSO.
        QTest::keyClick(exch, Qt::Key_Return);
        QCOMPARE(m_page->log().size(), static_cast<size_t>(qso + 1));
        QVERIFY(call->text().isEmpty());
        worked.push_back(station.call);
        wait(500);
        QCOMPARE(m_page->simulator()->State(id), StationState::Done);
    }
    // F5 with an empty call sends nothing; F1 calls CQ again.
    const auto lastSent = [this] {
        const std::vector<Transmission>& air = m_page->simulator()->OnAir();
        const auto own = std::find_if(air.rbegin(), air.rend(), [](const Transmission& t) { return t.station < 0; });
        return own == air.rend() ? -1 : own->id;
    };
    const int before = lastSent();
    QTest::keyClick(call, Qt::Key_F5);
    QCOMPARE(lastSent(), before);
    QTest::keyClick(call, Qt::Key_F1);
    QVERIFY(lastSent() > before);
    QCOMPARE(m_page->simulator()->OnAir()[0].text, std::string("CQ TEST OK1RAV"));
    // Text keyed by hand goes on the air the same way.
    m_page->SendKeyed(QStringLiteral("tu ok1rav"));
    const std::vector<Transmission>& air = m_page->simulator()->OnAir();
    const auto own = std::find_if(air.rbegin(), air.rend(), [](const Transmission& t) { return t.station < 0; });
    QCOMPARE(own->text, std::string("TU OK1RAV"));
    wait(3000);
    QVERIFY(player != nullptr);
    QVERIFY(player->entries.size() > 100);   // the band, 100 ms at a time

    // The buttons take no focus, so that Tab stays in the log fields; their Alt keys press them.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::AltModifier);
    QTRY_VERIFY(!m_page->Running());   // a button pressed by its key shows the press a moment first
    QCOMPARE(m_page->check().good, 3);
    QCOMPARE(m_page->check().score, 3LL * m_page->check().multipliers);
    auto* grid = W<QTableWidget>(*form, "tablePileupDenik");
    QCOMPARE(grid->rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(grid->item(r, 2)->text(), QString::fromLatin1(worked[static_cast<size_t>(r)].c_str()));
        QVERIFY(grid->item(r, 7)->text().startsWith(QStringLiteral("Dobře")));
    }
    QVERIFY(W<QLabel>(*form, "labelPileupSkore")->text().contains(QStringLiteral("Skóre: ")));
    auto* rate = W<QChartView>(*form, "chartPileupRate");
    QCOMPARE(rate->chart()->series().size(), 1);
    Shot(form.get(), QStringLiteral("pileup-check"));

    // The run is in the user's results, and in the score chart.
    QFile results(folder.file(QStringLiteral("pileup-results.txt")));
    QVERIFY(results.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = results.readAll().split('\n');
    QCOMPARE(lines.size(), 7);   // the header, four earlier runs, this one, the end after the last line break
    QVERIFY(lines[5].startsWith("Anonym\t"));
    QVERIFY(lines[5].contains("\tpileup\t"));
    const QList<QAbstractSeries*> scores = W<QChartView>(*form, "chartPileupSkore")->chart()->series();
    QCOMPARE(scores.size(), 2);
    auto* points = qobject_cast<QScatterSeries*>(scores[1]);
    QVERIFY(points != nullptr);
    QCOMPARE(points->count(), 4);   // this user's three earlier runs and this one
    QCOMPARE(points->at(3).y(), static_cast<qreal>(m_page->check().score));
    QVERIFY(W<QComboBox>(*form, "comboPileupUzivatel")->findText(QStringLiteral("Jana")) >= 0);

    // The exports.
    FileDialog::setNextAnswer(folder.file(QStringLiteral("log.adi")));
    W<QPushButton>(*form, "buttonPileupAdif")->click();
    QFile adif(folder.file(QStringLiteral("log.adi")));
    QVERIFY(adif.open(QIODevice::ReadOnly));
    QCOMPARE(adif.readAll().count("<EOR>"), 3);
    FileDialog::setNextAnswer(folder.file(QStringLiteral("log.cbr")));
    W<QPushButton>(*form, "buttonPileupCabrillo")->click();
    QFile cabrillo(folder.file(QStringLiteral("log.cbr")));
    QVERIFY(cabrillo.open(QIODevice::ReadOnly));
    QCOMPARE(cabrillo.readAll().count("QSO: "), 3);
    QVERIFY(MessageBox::shownMessages().isEmpty());
}

void TestPileup::timedRunEndsByItselfAndIsStoredAsARun()
{
    TestFolder folder;
    std::unique_ptr<TMainForm> form = OtevriHlavniOkno(folder, { QStringLiteral("-READONLY") });
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    W<QAction>(*form, "menuPileup")->trigger();
    m_page = W<PileupPage>(*form, "tabPileup");
    SilentPlayer* player = nullptr;
    m_page->setSoundForTesting([&player] {
        auto silent = std::make_unique<SilentPlayer>();
        player = silent.get();
        return silent;
    });
    m_page->setSeedForTesting(8);
    TToneGen::SetMasterVolume(40);   // the program's volume reaches the run's sound
    W<QSpinBox>(*form, "spinPileupStanic")->setValue(6);
    m_now = 0;
    m_page->setClockForTesting([this] { return m_now; });
    W<QComboBox>(*form, "comboPileupRezim")->setCurrentIndex(2);
    auto* length = W<QComboBox>(*form, "comboPileupTrvani");
    QVERIFY(length->isEnabled());
    length->setCurrentIndex(0);   // 10 minutes
    W<QComboBox>(*form, "comboPileupVymena")->setCurrentIndex(1);   // a zone
    W<QLineEdit>(*form, "editPileupMojeVymena")->setText(QStringLiteral("15"));
    W<QPushButton>(*form, "buttonPileupZacit")->click();
    TToneGen::SetMasterVolume(100);
    QVERIFY(m_page->Running());
    QVERIFY(player != nullptr);
    uint32_t volume = 0;
    bool separate = false;
    QVERIFY(player->ReadVolume(volume, separate));
    QCOMPARE(volume, (0xFFFFu * 40 / 100) * 0x10001u);
    QVERIFY(!length->isEnabled());
    QTest::keyClick(W<QLineEdit>(*form, "editPileupCall"), Qt::Key_Return);
    wait(6000);
    const int id = caller();
    QVERIFY(id >= 0);
    const SimStation station = m_page->simulator()->Station(id);
    QTest::keyClicks(W<QLineEdit>(*form, "editPileupCall"), QString::fromLatin1(station.call.c_str()));
    // Insert sends the call and the zone.
    QTest::keyClick(W<QLineEdit>(*form, "editPileupCall"), Qt::Key_Insert);
    const std::vector<Transmission>& air = m_page->simulator()->OnAir();
    const auto own = std::find_if(air.rbegin(), air.rend(), [](const Transmission& t) { return t.station < 0; });
    QCOMPARE(own->text, station.call + " 5NN 15");
    QVERIFY(W<QLabel>(*form, "labelPileupStav")->text().contains(QStringLiteral("Zbývá: 9:")));
    wait(5000);
    QTest::keyClicks(W<QLineEdit>(*form, "editPileupExch"), QString::fromLatin1(station.exchange.c_str()));
    QTest::keyClick(W<QLineEdit>(*form, "editPileupExch"), Qt::Key_Return);
    QCOMPARE(m_page->log().size(), size_t { 1 });
    QCOMPARE(m_page->log()[0].exchangeSent, std::string("15"));
    // The window was held up past the end: the run ends at the next tick.
    m_now = 10 * 60000.0 + 1;
    m_page->tick();
    QVERIFY(!m_page->Running());
    QCOMPARE(m_page->check().good, 1);
    QFile results(folder.file(QStringLiteral("pileup-results.txt")));
    QVERIFY(results.open(QIODevice::ReadOnly));
    QVERIFY(results.readAll().contains("\trun\t10\t1\t1\t1\t1\t"));
    QVERIFY(MessageBox::shownMessages().isEmpty());
}

// A QSO worked with the keying window's straight key: what is keyed goes on the air as the
// runner's message once the key rests, and the stations take it as they take typed messages.
void TestPileup::qsoKeyedWithTheKeyingWindow()
{
    TestFolder folder;
    std::unique_ptr<TMainForm> form = OtevriHlavniOkno(folder, { QStringLiteral("-READONLY") });
    VlastniNastaveni.Clear();
    W<QAction>(*form, "menuPileup")->trigger();
    m_page = W<PileupPage>(*form, "tabPileup");
    m_page->setSoundForTesting([] { return std::make_unique<SilentPlayer>(); });
    m_page->setSeedForTesting(5);
    m_now = 0;
    m_page->setClockForTesting([this] { return m_now; });
    W<QComboBox>(*form, "comboPileupRezim")->setCurrentIndex(0);
    W<QComboBox>(*form, "comboPileupVymena")->setCurrentIndex(0);
    W<QLineEdit>(*form, "editPileupZnacka")->setText(QStringLiteral("OK1RAV"));
    W<QPushButton>(*form, "buttonPileupZacit")->click();
    QVERIFY(m_page->Running());

    form->RucniVysilani(form->tool("toolRucniVysilani"));
    auto* okno = dynamic_cast<RucniOknoDialog*>(form->RucniOkno);
    QVERIFY(okno != nullptr);
    auto* panel = okno->findChild<KeyerPanel*>(QStringLiteral("panelKlicovani"));
    QVERIFY(panel != nullptr);
    QCOMPARE(panel->mode(), KeyerMode::Straight);
    int64_t clock = 1000000;   // stream samples, 96 per ms
    panel->setClockForTesting([&clock] { return clock; });
    const int64_t unit = static_cast<int64_t>(panel->DotMs() * 96);
    QStringList heard;
    connect(panel, &KeyerPanel::keyed, this, [&heard](const QString& text) { heard << text; });
    // The text's Morse code on the straight key, exactly timed; then the key rests.
    const auto keyText = [&](const std::string& text) {
        const std::string morse = PrelozitDoPipovky(text, form->Abeceda, nullptr, NastaveniProgramu).value_or("");
        QVERIFY(!morse.empty());
        for (const char c : morse) {
            if (c == '/') {
                clock += 2 * unit;   // with the element gap after each tone, 3 units between characters
                continue;
            }
            QTest::keyPress(okno, Qt::Key_Space);
            clock += (c == NastaveniProgramu.StandardniTecka ? 1 : 3) * unit;
            panel->Pump();
            QTest::keyRelease(okno, Qt::Key_Space);
            clock += unit;
            panel->Pump();
        }
        for (int i = 0; i < 40; ++i) {
            clock += 50 * 96;
            panel->Pump();
        }
    };
    const auto runnerSent = [this] {
        const std::vector<Transmission>& air = m_page->simulator()->OnAir();
        const auto own = std::find_if(air.rbegin(), air.rend(), [](const Transmission& t) { return t.station < 0; });
        return own != air.rend() ? own->text : std::string();
    };

    keyText("CQ OK1RAV");
    QCOMPARE(heard, QStringList { QStringLiteral("CQ OK1RAV") });
    QCOMPARE(runnerSent(), std::string("CQ OK1RAV"));
    wait(8000);
    const int id = caller();
    QVERIFY2(id >= 0, "nobody calls");
    const SimStation station = m_page->simulator()->Station(id);
    keyText(station.call + " 599 001");
    QCOMPARE(runnerSent(), station.call + " 599 001");
    wait(6000);
    QCOMPARE(m_page->simulator()->State(id), StationState::Exchanged);
    // Copied into the fields as an operator types them; the keyed TU logs the QSO.
    W<QLineEdit>(*form, "editPileupCall")->setText(QString::fromStdString(station.call));
    W<QLineEdit>(*form, "editPileupExch")->setText(QString::fromStdString(station.exchange));
    keyText("TU");
    QCOMPARE(heard.size(), 3);
    wait(500);
    QCOMPARE(m_page->simulator()->State(id), StationState::Done);
    QCOMPARE(W<QTableWidget>(*form, "tablePileupDenik")->rowCount(), 1);
    QCOMPARE(W<QTableWidget>(*form, "tablePileupDenik")->item(0, 2)->text(), QString::fromStdString(station.call));
    okno->close();
    QTRY_VERIFY(form->RucniOkno == nullptr);
    m_page->Close();
}

QTEST_MAIN(TestPileup)
#include "test_pileup.moc"
