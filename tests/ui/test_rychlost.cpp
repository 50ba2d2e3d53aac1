// Words per minute and the Farnsworth speed on the settings dialog's sound page.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>
#include <memory>

#include "Forms.h"
#include "TMainForm.h"
#include "TNastaveniForm.h"
#include "core/schedule/PlaybackSchedule.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/settings/OwnSettings.h"
#include "support/TestFolder.h"
#include "support/UiFixture.h"

class TestRychlost : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void wpmFollowsTheDotLength_data();
    void wpmFollowsTheDotLength();
    void typedWpmSetsTheDotLength_data();
    void typedWpmSetsTheDotLength();
    void farnsworthIsStoredOnlyWhenAccepted();

private:
    // Finds a settings dialog control by type and object name, and stops the whole run with qFatal
    // when it is missing, so later lines never use a null pointer.
    template <class T> T* c(const char* name) const
    {
        T* widget = NastaveniForm->findChild<T*>(QString::fromLatin1(name));
        if (widget == nullptr)
            qFatal("no control %s", name);
        return widget;
    }

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<TMainForm> m_form;
    // Copy of the global program settings, taken in init and put back in cleanup, because the
    // slider and OK change them.
    TNastaveniProgramu m_saved;
};

void TestRychlost::init()
{
    m_saved = NastaveniProgramu;
    VlastniNastaveni.Clear();
    m_folder = std::make_unique<TestFolder>();
    m_form = OtevriHlavniOkno(*m_folder, {QStringLiteral("-READONLY")});
    // The dialog is shown for every test and hidden again in cleanup.
    NastaveniForm->show();
}

void TestRychlost::cleanup()
{
    NastaveniForm->hide();
    m_form.reset();
    m_folder.reset();
    NastaveniProgramu = m_saved;
    VlastniNastaveni.Clear();
}

void TestRychlost::wpmFollowsTheDotLength_data()
{
    QTest::addColumn<int>("dot");
    QTest::addColumn<double>("wpm");
    // Each row fits WPM = 1200 / dot length in ms: 1200/60 = 20, 1200/100 = 12, 1200/10 = 120 and
    // 1200/700 = 1.714.
    QTest::newRow("60 ms is 20 WPM") << 60 << 20.0;
    QTest::newRow("100 ms") << 100 << 12.0;
    QTest::newRow("the fastest end") << 10 << 120.0;
    QTest::newRow("the slowest end") << 700 << 1.7;   // 1.714..., shown to one decimal
}

void TestRychlost::wpmFollowsTheDotLength()
{
    QFETCH(int, dot);
    QFETCH(double, wpm);
    // Moving the slider must update both the dot length box and the WPM box.
    c<QSlider>("trackRychlost")->setValue(dot);
    QCOMPARE(c<QSpinBox>("spinDelkaTecky")->value(), dot);
    QCOMPARE(c<QDoubleSpinBox>("spinWpm")->value(), wpm);
}

void TestRychlost::typedWpmSetsTheDotLength_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("dot");
    QTest::addColumn<double>("shown");
    // Dot = 1200 / WPM rounded: 1200/25 = 48, 1200/13 = 92.3 → 92, 1200/7.5 = 160. The shown value
    // stays as typed.
    QTest::newRow("25 WPM") << "25" << 48 << 25.0;
    QTest::newRow("13 WPM rounds the dot") << "13" << 92 << 13.0;   // 92.3 ms; 92 ms is 13.04 WPM
    QTest::newRow("7.5 WPM") << "7.5" << 160 << 7.5;
}

void TestRychlost::typedWpmSetsTheDotLength()
{
    QFETCH(QString, typed);
    QFETCH(int, dot);
    QFETCH(double, shown);
    auto* wpm = c<QDoubleSpinBox>("spinWpm");
    // Keys go to the spin box's inner line edit, and selectAll makes the typed text replace the
    // old value.
    QLineEdit* edit = wpm->findChild<QLineEdit*>();
    wpm->setFocus();
    edit->selectAll();
    // Typing alone moves nothing; the finished entry does.
    QTest::keyClicks(edit, QLocale().toString(typed.toDouble()));
    QCOMPARE(c<QSpinBox>("spinDelkaTecky")->value(), NastaveniProgramu.DelkaTecky);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(c<QSpinBox>("spinDelkaTecky")->value(), dot);
    QCOMPARE(c<QSlider>("trackRychlost")->value(), dot);
    QCOMPARE(wpm->value(), shown);
    // The label must contain round(6000 / (dot + 10)); for example, dot 48 gives 6000/58 = 103.4,
    // which rounds to 103.
    QVERIFY(c<QLabel>("labelRychlost2")->text().contains(QString::number(qRound(6000.0 / (dot + 10)))));
}

void TestRychlost::farnsworthIsStoredOnlyWhenAccepted()
{
    auto* check = c<QCheckBox>("checkFarnsworth");
    auto* spin = c<QDoubleSpinBox>("spinFarnsworthWpm");
    // Off by default, so playback keeps the classic timing.
    QVERIFY(!check->isChecked());
    // The Farnsworth speed box stays disabled while the check box is off.
    QVERIFY(!spin->isEnabled());
    check->setChecked(true);
    QVERIFY(spin->isEnabled());
    spin->setValue(8);
    // 60 ms sets the character speed to 1200/60 = 20 WPM.
    c<QSlider>("trackRychlost")->setValue(60);
    // 20 WPM characters at 8 WPM: the ARRL unit is (60 * 20 - 37.2 * 8) / (8 * 20) / 19 s = 296.84 ms.
    QVERIFY2(c<QLabel>("labelFarnsworth")->text().contains(QStringLiteral("296.8")),
             qPrintable(c<QLabel>("labelFarnsworth")->text()));
    c<QPushButton>("buttonZrusit")->click();
    // After Cancel, the stored Farnsworth speed is 0.0, the same as before the dialog opened.
    QCOMPARE(FarnsworthWpmSetting(VlastniNastaveni), 0.0);

    NastaveniForm->show();
    // On reopening, the check box is unchecked again, so nothing from the cancelled edit was kept.
    QVERIFY(!check->isChecked());
    check->setChecked(true);
    spin->setValue(8);
    c<QPushButton>("buttonOK")->click();
    QCOMPARE(FarnsworthWpmSetting(VlastniNastaveni), 8.0);

    NastaveniForm->show();
    QVERIFY(check->isChecked());
    QCOMPARE(spin->value(), 8.0);
    // The defaults switch it off at once, like the dialog's other settings.
    c<QPushButton>("buttonPuvodni")->click();
    QVERIFY(!check->isChecked());
    QCOMPARE(FarnsworthWpmSetting(VlastniNastaveni), 0.0);
    c<QPushButton>("buttonZrusit")->click();
    // Cancel after the defaults does not bring back the 8 WPM that the defaults button already
    // cleared.
    QCOMPARE(FarnsworthWpmSetting(VlastniNastaveni), 0.0);
}

QTEST_MAIN(TestRychlost)
#include "test_rychlost.moc"
