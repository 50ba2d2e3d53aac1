// Prosigns: the option on the settings dialog's translation page, and translations in the window
// with it on and off.
#include <QCheckBox>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "Forms.h"
#include "TMainForm.h"
#include "TNastaveniForm.h"
#include "core/prosign/Prosigny.h"
#include "core/settings/OwnSettings.h"
#include "support/TestFolder.h"
#include "support/UiFixture.h"

namespace
{
// Builds expected Morse from plain ASCII by turning each '.' into the middle dot U+00B7 and
// leaving dashes and slashes as they are, so M("-.-") gives "-·-".
QString M(const char* ascii)
{
    return QString::fromLatin1(ascii).replace(QLatin1Char('.'), QStringLiteral("\u00B7"));
}
} // namespace

class TestProsign : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void optionIsStoredOnOkAndClearedByDefaults();
    void windowTranslatesProsignsOnlyWhenOn();

private:
    // Looks the prosign check box up by object name on the global settings dialog at every call;
    // the first test checks that it exists before using it.
    QCheckBox* volba() const { return NastaveniForm->findChild<QCheckBox*>(QStringLiteral("checkProsigny")); }
    QString preloz(const QString& vstup, bool doPipovky);

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<TMainForm> m_form;
};

void TestProsign::init()
{
    // Clearing the global settings before the window opens makes each test start with prosigns
    // off, the default.
    VlastniNastaveni.Clear();
    m_folder = std::make_unique<TestFolder>();
    m_form = OtevriHlavniOkno(*m_folder, {QStringLiteral("-READONLY")});
}

void TestProsign::cleanup()
{
    m_form.reset();
    m_folder.reset();
    VlastniNastaveni.Clear();
}

// Goes to the translation tab, picks the direction (true means text to Morse), types the input,
// presses translate and returns the output box's text.
QString TestProsign::preloz(const QString& vstup, bool doPipovky)
{
    m_form->pageControl->setCurrentWidget(m_form->tabPreklad);
    // A change of direction exchanges the boxes: it comes first.
    QToolButton* smer = m_form->tool(doPipovky ? "toolTextToMorse" : "toolMorseToText");
    // The direction button is clicked only when it is not already selected, so a direction that is
    // already right is left alone.
    if (!smer->isChecked())
        smer->click();
    m_form->memoZadani->setPlainText(vstup);
    m_form->tool("toolPrelozit")->click();
    return m_form->memoPreklad->toPlainText();
}

void TestProsign::optionIsStoredOnOkAndClearedByDefaults()
{
    QVERIFY(volba() != nullptr);
    QVERIFY(volba()->parentWidget() == NastaveniForm->findChild<QWidget*>(QStringLiteral("tabPreklad")));
    NastaveniForm->show();
    QVERIFY(!volba()->isChecked());
    volba()->setChecked(true);
    // Cancel must throw away the ticked box, so the stored setting stays off.
    NastaveniForm->findChild<QPushButton*>(QStringLiteral("buttonZrusit"))->click();
    QVERIFY(!ProsignyZapnuty(VlastniNastaveni));

    // On reopening, the box is unchecked again: the dialog reloads from the settings and does not
    // keep the cancelled state.
    NastaveniForm->show();
    QVERIFY(!volba()->isChecked());
    volba()->setChecked(true);
    NastaveniForm->findChild<QPushButton*>(QStringLiteral("buttonOK"))->click();
    QVERIFY(ProsignyZapnuty(VlastniNastaveni));

    NastaveniForm->show();
    QVERIFY(volba()->isChecked());
    // The defaults button clears the stored setting at once, before the dialog closes, as the next
    // check shows.
    NastaveniForm->findChild<QPushButton*>(QStringLiteral("buttonPuvodni"))->click();
    QVERIFY(!volba()->isChecked());
    QVERIFY(!ProsignyZapnuty(VlastniNastaveni));
    NastaveniForm->findChild<QPushButton*>(QStringLiteral("buttonZrusit"))->click();
}

void TestProsign::windowTranslatesProsignsOnlyWhenOn()
{
    // Off (the default): angle brackets are brackets, and an unknown code is untranslatable.
    QCOMPARE(preloz(QStringLiteral("CQ <SK>"), true), M("-.-./--.-//-.--./.../-.-/-.--.-"));
    // With prosigns off, "...-.-" is no known character and translates to "#".
    QCOMPARE(preloz(M("...-.-"), false), QStringLiteral("#"));

    // The setting is written directly, without the dialog; the window picks it up at the next
    // translation.
    VlastniNastaveni.SetBool(kProsignSection, kProsignKey, true, false);
    // With prosigns on, "<SK>" becomes the single code "...-.-" instead of codes for the bracket,
    // S, K and bracket.
    QCOMPARE(preloz(QStringLiteral("CQ <SK>"), true), M("-.-./--.-//...-.-"));
    // Going back, only the first letter of the word stays capital ("Cq"), while the code returns
    // as "<SK>".
    QCOMPARE(preloz(M("-.-./--.-//...-.-"), false), QStringLiteral("Cq <SK>"));
}

QTEST_MAIN(TestProsign)
#include "test_prosign.moc"
