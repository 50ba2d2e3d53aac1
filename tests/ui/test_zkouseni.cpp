// The quiz driven through its pages: setup, marking, refusals, typed and multiple-choice runs, the
// score, the stop and the statistics file.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "RavizivApp.h"
#include "TMainForm.h"
#include "TabulkaModel.h"
#include "core/settings/IniFile.h"
#include "core/text/Cp1250.h"
#include "core/text/FileIO.h"
#include "dialogs/MessageBox.h"
#include "support/TestFolder.h"

namespace {
std::string Cp(const char* utf8) { return Utf8ToCp1250(utf8); }

const char kTecka[] = "\xB7";

// Small tables with known rows replace the loaded ones, so every question is predictable.
void NastavTabulky(TMainForm& form)
{
    // Each row holds the item, its code and an empty third field. "CH" and "12" are
    // multi-character items, "12" has the non-Morse code "x", and E and E2 share the code of one
    // dot, which gives only four distinct answers over five rows.
    const std::string t = kTecka;
    form.Abeceda.Radky = { { "A", t + "-", "" }, { "B", "-" + t + t + t, "" }, { "CH", "----", "" },
        { Cp("Č"), "-" + t + "-" + t, "" }, { "1", t + "----", "" }, { "12", "x", "" },
        { ".", t + "-" + t + "-" + t + "-", "" }, { "E", t, "" }, { "E2", t, "" } };
    // The model is refreshed after its rows are replaced, so the views built on it read the new
    // rows rather than the loaded ones.
    form.modelAbeceda->refresh();
    form.QKody.Radky = { { "QRA", "Jméno stanice", "" }, { "QRL", "Jsem zaneprázdněn", "" }, { "QRM", "Rušení", "" },
        { "QRN", "Atmosféra", "" }, { "QRO", "Zvyšte výkon", "" } };
    // The meanings are written here in UTF-8 and converted in place to Cp1250, matching how the
    // alphabet rows are built with Cp. The rightCode lambda converts them back before comparing
    // with the label.
    for (auto& row : form.QKody.Radky) {
        row[1] = Utf8ToCp1250(row[1]);
    }
    form.modelQKody->refresh();
}

// Looks up a named child control of the form. qFatal stops the whole test run on a missing name,
// so a renamed control fails at once instead of leaving a null pointer.
template <class T> T* W(const TMainForm& form, const char* name)
{
    T* widget = form.findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr) {
        qFatal("missing control %s", name);
    }
    return widget;
}

// Clears every tick first and then ticks only the given indices, so earlier ticks never leak into
// a case. Each index must be below the list's count, because item() gives null otherwise.
void Zaskrtni(TMainForm& form, std::initializer_list<int> items)
{
    auto* list = W<QListWidget>(form, "checklistZkouseni");
    for (int i = 0; i < list->count(); ++i) {
        list->item(i)->setCheckState(Qt::Unchecked);
    }
    for (int i : items) {
        list->item(i)->setCheckState(Qt::Checked);
    }
}

// Returns the indices of the ticked items in list order, so comparisons with literal lists like
// {0, 1, 2, 4, 7} depend on order.
QList<int> Zaskrtnute(const TMainForm& form)
{
    QList<int> ticked;
    auto* list = W<QListWidget>(form, "checklistZkouseni");
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked) {
            ticked << i;
        }
    }
    return ticked;
}

// Returns the captions as displayed, which means in UTF-8; "Č" is listed as typed even though the
// row holds Cp1250.
QStringList Polozky(const TMainForm& form)
{
    QStringList texts;
    auto* list = W<QListWidget>(form, "checklistZkouseni");
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text();
    }
    return texts;
}

// The statistics file lives in the per-test folder, so each test starts from its own copy, which
// init deletes.
QString Statistika(const TestFolder& folder) { return folder.file(QStringLiteral("statistika.ini")); }
} // namespace

class TestZkouseni : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void setupPageListsRowsMarksAndRefuses();
    void typedRunScoresStopsAndWritesStatistics();
    void enterOnTheRunPageEvaluatesFromAnyControl();
    void multipleChoiceRunOnQCodes();
    void listeningModeAndMorseAnswers();
    void checkListClickTogglesOnce();

private:
    // Both objects are rebuilt in init for every test function, so no quiz state carries over
    // between them.
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<TMainForm> m_form;
};

void TestZkouseni::init()
{
    // A fresh folder is pointed at before the form is built, with read-only and Czech-language
    // switches, because the Czech captions and messages are compared literally below.
    m_folder = std::make_unique<TestFolder>();
    QFile::remove(Statistika(*m_folder));
    TMainForm::setProgramFolderForTesting(
        m_folder->path(), { QStringLiteral("-READONLY"), QStringLiteral("-LANGUAGEczech") });
    m_form = std::make_unique<TMainForm>();
    VytvorDialogy(m_form.get());
    // The window must be exposed and active, because QTest key clicks go to the focused control
    // and would be lost otherwise.
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    // The tables are swapped after the form has loaded its own. Any message from startup is then
    // cleared, so each check sees only the messages of its own steps.
    NastavTabulky(*m_form);
    MessageBox::shownMessages().clear();
}

void TestZkouseni::cleanup()
{
    // The form is destroyed first, so it never outlives the folder it was pointed at.
    m_form.reset();
    m_folder.reset();
}

void TestZkouseni::setupPageListsRowsMarksAndRefuses()
{
    TMainForm& form = *m_form;
    // The setup tab's index is taken once so that its visibility can be checked after the quiz
    // stops and hides it.
    const int setupTab = form.pageControl->indexOf(form.tabZkouseniDialog);

    // ZkouseniBezi is 0 when idle, 1 on the setup page and 2 during a run, as the checks below
    // show; entering setup disables both quiz entries and the sound menu.
    form.menu("menuZkouseniQKody")->trigger();
    QCOMPARE(form.ZkouseniBezi, 1);
    QVERIFY(form.ZkouseniQKody);
    QCOMPARE(form.pageControl->currentWidget(), form.tabZkouseniDialog);
    QVERIFY(form.pageControl->isTabVisible(setupTab));
    QVERIFY(!form.menu("menuZkouseniRaviziv")->isEnabled());
    QVERIFY(!form.menu("menuZkouseniQKody")->isEnabled());
    QVERIFY(form.menu("menuZkouseniZastavit")->isEnabled());
    QVERIFY(!form.menu("menuZvuk")->isEnabled());
    // For Q-codes the list shows the first column of each row in table order.
    QCOMPARE(Polozky(form), QStringList({ "QRA", "QRL", "QRM", "QRN", "QRO" }));
    QCOMPARE(W<QRadioButton>(form, "radioZkouseniZMorse")->text(), QStringLiteral("Překlad z Q-Kódu"));
    QCOMPARE(W<QRadioButton>(form, "radioZkouseniDoMorse")->text(), QStringLiteral("Překlad do Q-Kódů"));
    QVERIFY(!W<QPushButton>(form, "buttonZkouseniOznacPismena")->isVisible());
    QVERIFY(!W<QPushButton>(form, "buttonZkouseniOznacCisla")->isVisible());
    QCOMPARE(W<QComboBox>(form, "comboZkouseniUzivatele")->currentText(), QStringLiteral("Anonym"));

    // Q-codes "to" need five rows; the page stays.
    W<QRadioButton>(form, "radioZkouseniDoMorse")->setChecked(true);
    // Four rows are ticked, one short of the minimum; setNextAnswer pre-answers the message box so
    // the click does not block on a modal dialog.
    Zaskrtni(form, { 0, 1, 2, 3 });
    MessageBox::setNextAnswer(QMessageBox::Ok);
    W<QPushButton>(form, "buttonZkouseniZacit")->click();
    QCOMPARE(MessageBox::shownMessages(), QStringList({ "Chyba: Musíte vybrat alespoň 5 položek ke zkoušení!" }));
    QCOMPARE(form.ZkouseniBezi, 1);
    QCOMPARE(form.pageControl->currentWidget(), form.tabZkouseniDialog);

    // Stopping from the setup page records nothing.
    form.menu("menuZkouseniZastavit")->trigger();
    // Stopping goes back to the translation page, hides the setup tab and re-enables the entries
    // and sound menu that setup disabled.
    QCOMPARE(form.ZkouseniBezi, 0);
    QCOMPARE(form.pageControl->currentWidget(), form.tabPreklad);
    QVERIFY(!form.pageControl->isTabVisible(setupTab));
    QVERIFY(form.menu("menuZkouseniRaviziv")->isEnabled());
    QVERIFY(!form.menu("menuZkouseniZastavit")->isEnabled());
    QVERIFY(form.menu("menuZvuk")->isEnabled());
    QVERIFY(!QFile::exists(Statistika(*m_folder)));

    // The alphabet brings the marking buttons back; the direction stays as chosen.
    form.menu("menuZkouseniRaviziv")->trigger();
    // Switching to the alphabet clears the Q-code flag and all ticks.
    QVERIFY(!form.ZkouseniQKody);
    QVERIFY(W<QPushButton>(form, "buttonZkouseniOznacPismena")->isVisible());
    QVERIFY(W<QPushButton>(form, "buttonZkouseniOznacCisla")->isVisible());
    QVERIFY(W<QRadioButton>(form, "radioZkouseniDoMorse")->isChecked());
    QCOMPARE(W<QRadioButton>(form, "radioZkouseniDoMorse")->text(), QStringLiteral("Překlad do pipovky"));
    QCOMPARE(Polozky(form), QStringList({ "A", "B", "CH", "Č", "1", "12", ".", "E", "E2" }));
    QCOMPARE(Zaskrtnute(form), QList<int>());

    // Marking adds to the ticks already there: numbers tick only "1" (index 4), then letters add
    // A, B, CH and E while keeping 4. This leaves Č, 12, "." and E2 unticked, so the result is {0,
    // 1, 2, 4, 7}.
    W<QPushButton>(form, "buttonZkouseniOznacCisla")->click();
    QCOMPARE(Zaskrtnute(form), QList<int>({ 4 }));
    W<QPushButton>(form, "buttonZkouseniOznacPismena")->click();
    QCOMPARE(Zaskrtnute(form), QList<int>({ 0, 1, 2, 4, 7 }));
    W<QPushButton>(form, "buttonZkouseniOznacVse")->click();
    QCOMPARE(Zaskrtnute(form).size(), 9);
    W<QPushButton>(form, "buttonZkouseniOznacNic")->click();
    QCOMPARE(Zaskrtnute(form), QList<int>());

    MessageBox::shownMessages().clear();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // With nothing ticked, the start is refused and the state stays 1.
    W<QPushButton>(form, "buttonZkouseniZacit")->click();
    QCOMPARE(MessageBox::shownMessages(), QStringList({ "Chyba: Není co zkoušet!" }));
    QCOMPARE(form.ZkouseniBezi, 1);

    // Multiple choice over five rows with only four different codes (E and E2 share one).
    W<QCheckBox>(form, "checkZkouseniMoznosti")->setChecked(true);
    // Ticks A, B, CH, E and E2: five rows but only four distinct codes.
    Zaskrtni(form, { 0, 1, 2, 7, 8 });
    MessageBox::shownMessages().clear();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    W<QPushButton>(form, "buttonZkouseniZacit")->click();
    QCOMPARE(MessageBox::shownMessages(),
        QStringList({ "Chyba: Pro výběr z možností musíte vybrat alespoň 5 položek s různými odpověďmi!" }));
    QCOMPARE(form.ZkouseniBezi, 1);

    // Fewer than five rows with multiple choice asked for: typed answers, no message.
    Zaskrtni(form, { 0, 1 });
    // No answer is queued here, because none is expected: two rows fall back to the typed answer,
    // showing the edit box instead of the choice buttons.
    MessageBox::shownMessages().clear();
    W<QPushButton>(form, "buttonZkouseniZacit")->click();
    QVERIFY(MessageBox::shownMessages().isEmpty());
    QCOMPARE(form.ZkouseniBezi, 2);
    QVERIFY(W<QLineEdit>(form, "editlZkouseniOdpoved")->isVisible());
    QVERIFY(!W<QPushButton>(form, "buttonZkouseniMoznost1")->isVisible());
    // The stop is called directly with the form as sender, ending the run before cleanup destroys
    // the form.
    form.ZkouseniZastavit(&form);
}

void TestZkouseni::typedRunScoresStopsAndWritesStatistics()
{
    TMainForm& form = *m_form;
    // Another user's results stay.
    QVERIFY(WriteFileAtomic(Statistika(*m_folder).toStdString(), "[Petr]\r\n1.1.2020 10:00:00=3;2;0:01:00;x\r\n"));

    form.menu("menuZkouseniRaviziv")->trigger();
    QCOMPARE(W<QComboBox>(form, "comboZkouseniUzivatele")->count(), 1);
    W<QComboBox>(form, "comboZkouseniUzivatele")->setEditText(QStringLiteral("Jiří Tester"));
    Zaskrtni(form, { 0 }); // one pair: the same question every time
    // Enter anywhere on the setup page starts, as "Začít" does.
    W<QListWidget>(form, "checklistZkouseni")->setFocus();
    // Return on the checklist starts the run; the state becomes 2 and the run page replaces the
    // setup tab.
    QTest::keyClick(W<QListWidget>(form, "checklistZkouseni"), Qt::Key_Return);

    QCOMPARE(form.ZkouseniBezi, 2);
    QCOMPARE(form.pageControl->currentWidget(), form.tabZkouseni);
    QVERIFY(form.pageControl->isTabVisible(form.pageControl->indexOf(form.tabZkouseni)));
    QVERIFY(!form.pageControl->isTabVisible(form.pageControl->indexOf(form.tabZkouseniDialog)));
    QVERIFY(form.timerZkouseni->isActive());
    QVERIFY(form.menu("menuZvuk")->isEnabled());
    QVERIFY(form.tool("toolZvuk3")->isEnabled());
    QVERIFY(W<QToolButton>(form, "buttonZkouseniPrehrat")->isEnabled());
    QCOMPARE(W<QLabel>(form, "labelZkouseniPrelozte")->text(), QStringLiteral("Přeložte z pipovky:"));
    // The question label shows A's code converted for display, while OtazkaZkouseni keeps the raw
    // Cp1250 bytes.
    const QString code = QString::fromUtf8("\u00B7-");
    QCOMPARE(W<QLabel>(form, "labelZkouseniOtazka")->text(), code);
    QCOMPARE(form.OtazkaZkouseni(), std::string("\xB7-"));
    QCOMPARE(W<QLabel>(form, "labelCasN")->text(), QStringLiteral("0:00:00"));
    QCOMPARE(W<QLabel>(form, "labelUspesnostN")->text(), QStringLiteral("Úspěšnost 0 %"));

    auto* edit = W<QLineEdit>(form, "editlZkouseniOdpoved");
    // Lower-case "a" is accepted for "A": answered 1, right 1, score 100 %.
    QTest::keyClicks(edit, QStringLiteral("a"));
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(MessageBox::shownMessages().isEmpty());
    QCOMPARE(W<QLabel>(form, "labelZodpovezenoN")->text(), QStringLiteral("1"));
    QCOMPARE(W<QLabel>(form, "labelSpravneN")->text(), QStringLiteral("1"));
    QCOMPARE(W<QLabel>(form, "labelUspesnostN")->text(), QStringLiteral("Úspěšnost 100 %"));
    QCOMPARE(edit->text(), QString()); // the next question starts empty

    // A blank counts: "a " is wrong and the right answer is shown.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // With 2 answered and 1 right, the score is 1/2 = 50 %, and the label, gauge and Uspesnost all
    // carry that value.
    QTest::keyClicks(edit, QStringLiteral("a "));
    W<QPushButton>(form, "buttonZkouseniOK")->click();
    QCOMPARE(MessageBox::shownMessages(), QStringList({ "Špatně. Správná odpověď je :\nA" }));
    QCOMPARE(W<QLabel>(form, "labelZodpovezenoN")->text(), QStringLiteral("2"));
    QCOMPARE(W<QLabel>(form, "labelSpravneN")->text(), QStringLiteral("1"));
    QCOMPARE(W<QLabel>(form, "labelUspesnostN")->text(), QStringLiteral("Úspěšnost 50 %"));
    QCOMPARE(W<QProgressBar>(form, "gaugeUspesnost")->value(), 50);
    QCOMPARE(form.Uspesnost, 50);

    // Calling the timer slot directly advances the clock display without waiting a real second;
    // only the h:mm:ss shape is checked.
    form.ZkouseniDalsiSekunda(form.timerZkouseni);
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{1,2}:\\d\\d:\\d\\d"))
                .match(W<QLabel>(form, "labelCasN")->text())
                .hasMatch());

    // Other pages stay reachable without ending the run.
    form.pageControl->setCurrentWidget(form.tabAbeceda);
    // The run state and timer survive a page switch.
    QCOMPARE(form.ZkouseniBezi, 2);
    QVERIFY(form.timerZkouseni->isActive());

    form.tool("toolKonecZkouseni")->click();
    // The toolbar's end button stops the timer, returns to the translation page, hides the run tab
    // and writes the statistics entry read below.
    QCOMPARE(form.ZkouseniBezi, 0);
    QVERIFY(!form.timerZkouseni->isActive());
    QCOMPARE(form.pageControl->currentWidget(), form.tabPreklad);
    QVERIFY(!form.pageControl->isTabVisible(form.pageControl->indexOf(form.tabZkouseni)));
    QVERIFY(form.menu("menuZkouseniRaviziv")->isEnabled());
    QVERIFY(form.menu("menuZkouseniQKody")->isEnabled());
    QVERIFY(!form.menu("menuZkouseniZastavit")->isEnabled());

    IniFile ini;
    QVERIFY(ini.Load(Statistika(*m_folder).toStdString()));
    // The new user's section follows Petr's, so writing adds a section and leaves the existing one
    // intact.
    QCOMPARE(ini.Sections(), (std::vector<std::string> { "Petr", Cp("Jiří Tester") }));
    QCOMPARE(ini.ReadString("Petr", "1.1.2020 10:00:00", ""), std::string("3;2;0:01:00;x"));
    const std::vector<std::string> keys = ini.Keys(Cp("Jiří Tester"));
    QCOMPARE(keys.size(), size_t(1));
    const QStringList fields
        = QString::fromStdString(Cp1250ToUtf8(ini.ReadString(Cp("Jiří Tester"), keys[0], ""))).split(QLatin1Char(';'));
    QCOMPARE(fields.size(), 4);
    QCOMPARE(fields[0], QStringLiteral("2"));
    QCOMPARE(fields[1], QStringLiteral("1"));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{1,2}:\\d\\d:\\d\\d")).match(fields[2]).hasMatch(),
        qPrintable(fields[2]));
    QCOMPARE(fields[3], QStringLiteral("Překlad z pipovky"));
    // The key is the start: a date, one blank, a time.
    const QString key = QString::fromStdString(keys[0]);
    QVERIFY2(
        key.startsWith(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat) + ' '), keys[0].c_str());
    QVERIFY2(QRegularExpression(QStringLiteral(" \\d{1,2}:\\d\\d:\\d\\d$")).match(key).hasMatch(), keys[0].c_str());

    // The next setup lists the new user; the typed name stays.
    form.menu("menuZkouseniRaviziv")->trigger();
    // The combo now lists the new user as item 1 and keeps the typed name as its current text,
    // while the ticks are cleared again.
    auto* combo = W<QComboBox>(form, "comboZkouseniUzivatele");
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(1), QStringLiteral("Jiří Tester"));
    QCOMPARE(combo->currentText(), QStringLiteral("Jiří Tester"));
    QCOMPARE(Zaskrtnute(form), QList<int>());
    form.ZkouseniZastavit(&form);
}

// OK is the run page's default button: Enter evaluates the answer once, whichever control has focus.
void TestZkouseni::enterOnTheRunPageEvaluatesFromAnyControl()
{
    TMainForm& form = *m_form;
    form.menu("menuZkouseniRaviziv")->trigger();
    Zaskrtni(form, { 0 });
    W<QPushButton>(form, "buttonZkouseniZacit")->click();
    QCOMPARE(form.ZkouseniBezi, 2);
    auto* edit = W<QLineEdit>(form, "editlZkouseniOdpoved");
    int answered = 0;
    // The three controls are the play button, the end button and the edit box. In each round "a"
    // is typed, focus moves, and Return must evaluate once: the edit empties, the answered count
    // rises by one, and even the end button's Return leaves the run going.
    for (const char* name : { "buttonZkouseniPrehrat", "buttonZkouseniKonec", "editlZkouseniOdpoved" }) {
        QTest::keyClicks(edit, QStringLiteral("a"));
        auto* control = W<QWidget>(form, name);
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Return);
        QVERIFY2(edit->text().isEmpty(), name);
        QCOMPARE(W<QLabel>(form, "labelZodpovezenoN")->text(), QString::number(++answered));
        QCOMPARE(form.ZkouseniBezi, 2);
    }
    QCOMPARE(W<QLabel>(form, "labelSpravneN")->text(), QStringLiteral("3"));
    form.ZkouseniZastavit(&form);
}

void TestZkouseni::multipleChoiceRunOnQCodes()
{
    TMainForm& form = *m_form;
    form.menu("menuZkouseniQKody")->trigger();
    W<QRadioButton>(form, "radioZkouseniDoMorse")->setChecked(true);
    // With Q-codes toward the code, the choice buttons appear even though the multiple-choice box
    // is off.
    W<QCheckBox>(form, "checkZkouseniMoznosti")->setChecked(false); // Q-codes "to" choose anyway
    // All five rows are ticked, exactly the five the choice buttons need.
    W<QPushButton>(form, "buttonZkouseniOznacVse")->click();
    W<QPushButton>(form, "buttonZkouseniZacit")->click();
    QCOMPARE(form.ZkouseniBezi, 2);

    // In this mode there is no typed answer and no OK, the question is 12 pt, and every playback
    // control is disabled.
    QVERIFY(!W<QLineEdit>(form, "editlZkouseniOdpoved")->isVisible());
    QVERIFY(!W<QPushButton>(form, "buttonZkouseniOK")->isVisible());
    QCOMPARE(W<QLabel>(form, "labelZkouseniPrelozte")->text(), QStringLiteral("Který Q-Kód znamená:"));
    QCOMPARE(W<QLabel>(form, "labelZkouseniOtazka")->font().pointSize(), 12);
    QVERIFY(!W<QToolButton>(form, "buttonZkouseniPrehrat")->isEnabled());
    QVERIFY(!form.tool("toolZvuk3")->isEnabled());
    QVERIFY(!form.menu("menuZvuk")->isEnabled());

    // The five buttons are looked up anew on each call, because their captions change with each
    // question.
    const auto buttons = [&] {
        QList<QPushButton*> list;
        for (const char* name : { "buttonZkouseniMoznost1", "buttonZkouseniMoznost2", "buttonZkouseniMoznost3",
                 "buttonZkouseniMoznost4", "buttonZkouseniMoznost5" }) {
            list << W<QPushButton>(form, name);
        }
        return list;
    };
    QStringList captions;
    for (QPushButton* b : buttons()) {
        QVERIFY(b->isVisible());
        QCOMPARE(b->font().pointSize(), 12);
        QVERIFY(b->font().bold());
        captions << b->text();
    }
    // After sorting, the captions equal the five codes, so each row's code is on exactly one
    // button.
    captions.sort();
    QCOMPARE(captions, QStringList({ "QRA", "QRL", "QRM", "QRN", "QRO" }));

    // The meaning on screen names the row; its Q-code is the right button.
    const auto rightCode = [&] {
        // Finds the row whose meaning, converted to UTF-8, equals the label and returns its code,
        // or an empty string if none matches.
        const QString meaning = W<QLabel>(form, "labelZkouseniOtazka")->text();
        for (const auto& row : form.QKody.Radky) {
            if (QString::fromStdString(Cp1250ToUtf8(row[1])) == meaning) {
                return QString::fromStdString(row[0]);
            }
        }
        return QString();
    };
    QString right = rightCode();
    QVERIFY(!right.isEmpty());
    for (QPushButton* b : buttons()) {
        if (b->text() == right) {
            b->click();
            break;
        }
    }
    QVERIFY(MessageBox::shownMessages().isEmpty());
    // The right code is recomputed for the new question; the first other button is then clicked
    // and the message names the right code. The counts become answered 2 and right 1.
    right = rightCode();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    for (QPushButton* b : buttons()) {
        if (b->text() != right) {
            b->click();
            break;
        }
    }
    QCOMPARE(MessageBox::shownMessages(), QStringList({ "Špatně. Správná odpověď je :\n" + right }));
    QCOMPARE(W<QLabel>(form, "labelZodpovezenoN")->text(), QStringLiteral("2"));
    QCOMPARE(W<QLabel>(form, "labelSpravneN")->text(), QStringLiteral("1"));

    W<QPushButton>(form, "buttonZkouseniKonec")->setFocus();
    // Escape with focus on the end button stops the run and writes statistics.
    QTest::keyClick(W<QPushButton>(form, "buttonZkouseniKonec"), Qt::Key_Escape);
    QCOMPARE(form.ZkouseniBezi, 0);
    IniFile ini;
    QVERIFY(ini.Load(Statistika(*m_folder).toStdString()));
    // No name was typed, so the entry goes under the default "Anonym" section.
    const std::vector<std::string> keys = ini.Keys("Anonym");
    QCOMPARE(keys.size(), size_t(1));
    const std::string value = ini.ReadString("Anonym", keys[0], "");
    // The value starts with "2;1;" and ends with the mode caption in Cp1250, with the time between
    // them unchecked.
    QVERIFY2(value.rfind("2;1;", 0) == 0, value.c_str());
    QVERIFY(value.size() > 4 && value.substr(value.size() - Cp("Překlad do Q-Kódů").size()) == Cp("Překlad do Q-Kódů"));
}

void TestZkouseni::listeningModeAndMorseAnswers()
{
    TMainForm& form = *m_form;
    form.menu("menuZkouseniRaviziv")->trigger();
    W<QCheckBox>(form, "checkZkouseniPoslechem")->setChecked(true);
    W<QRadioButton>(form, "radioZkouseniZMorse")->setChecked(true);
    Zaskrtni(form, { 1 });
    W<QPushButton>(form, "buttonZkouseniZacit")->click();
    QCOMPARE(W<QLabel>(form, "labelZkouseniOtazka")->text(), QStringLiteral("???"));
    QCOMPARE(W<QLabel>(form, "labelZkouseniOtazka")->font().pointSize(), 24);
    // The question is kept for playback, but not as a tooltip that would give it away.
    QCOMPARE(form.OtazkaZkouseni(), std::string("-\xB7\xB7\xB7"));
    QVERIFY(W<QLabel>(form, "labelZkouseniOtazka")->toolTip().isEmpty());
    // A run stopped before any answer still leaves its entry.
    form.ZkouseniZastavit(&form);
    {
        IniFile ini;
        QVERIFY(ini.Load(Statistika(*m_folder).toStdString()));
        const std::vector<std::string> keys = ini.Keys("Anonym");
        QCOMPARE(keys.size(), size_t(1));
        const std::string value = ini.ReadString("Anonym", keys[0], "");
        // With no answers, the entry starts "0;0;".
        QVERIFY2(value.rfind("0;0;", 0) == 0, value.c_str());
    }

    // Listening has no effect "to" Morse; a typed code in other dot and dash characters is right.
    form.menu("menuZkouseniRaviziv")->trigger();
    // The listening tick persists into the next setup.
    QVERIFY(W<QCheckBox>(form, "checkZkouseniPoslechem")->isChecked());
    W<QRadioButton>(form, "radioZkouseniDoMorse")->setChecked(true);
    Zaskrtni(form, { 0 });
    W<QPushButton>(form, "buttonZkouseniZacit")->click();
    QCOMPARE(W<QLabel>(form, "labelZkouseniPrelozte")->text(), QStringLiteral("Přeložte do pipovky:"));
    QCOMPARE(W<QLabel>(form, "labelZkouseniOtazka")->text(), QStringLiteral("A"));
    // "._" is accepted for A's code of dot and dash, so no message appears and right becomes 1.
    QTest::keyClicks(W<QLineEdit>(form, "editlZkouseniOdpoved"), QStringLiteral("._"));
    W<QPushButton>(form, "buttonZkouseniOK")->click();
    QVERIFY(MessageBox::shownMessages().isEmpty());
    QCOMPARE(W<QLabel>(form, "labelSpravneN")->text(), QStringLiteral("1"));
    form.ZkouseniZastavit(&form);
}

void TestZkouseni::checkListClickTogglesOnce()
{
    TMainForm& form = *m_form;
    form.menu("menuZkouseniRaviziv")->trigger();
    auto* list = W<QListWidget>(form, "checklistZkouseni");
    QListWidgetItem* item = list->item(1);
    // Builds a style option like the one used to paint item 1, so the current style reports where
    // its check indicator and text sit instead of using fixed pixel positions.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualItemRect(item);
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text();
    const QPoint box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list).center();
    const QPoint text = list->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, list).center();
    // Both points must fall inside item 1, otherwise a click could land on another row.
    QVERIFY(option.rect.contains(box));
    QVERIFY(option.rect.contains(text));

    // Both on the check box and on the text, one click is one change of the tick.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box);
    // Each click toggles once, on the box and on the text alike; two clicks on each leave nothing
    // ticked.
    QCOMPARE(item->checkState(), Qt::Checked);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box);
    QCOMPARE(item->checkState(), Qt::Unchecked);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, text);
    QCOMPARE(item->checkState(), Qt::Checked);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, text);
    QCOMPARE(item->checkState(), Qt::Unchecked);
    QCOMPARE(Zaskrtnute(form), QList<int>());
    form.ZkouseniZastavit(&form);
}

// Creates the application and runs each private slot in turn, with init before it and cleanup
// after it.
QTEST_MAIN(TestZkouseni)
#include "test_zkouseni.moc"
