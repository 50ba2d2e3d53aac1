// The translation page: direction by buttons, menu and detection, stale and current results, counts,
// progress, Cancel, the translators' Senders, and the table files behind them.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "TMainForm.h"
#include "TabulkaModel.h"
#include "core/settings/NastaveniProgramu.h"
#include "dialogs/MessageBox.h"
#include "support/TestFolder.h"

namespace
{
const QString kTecka = QStringLiteral("\u00B7");

// Codes written with "." for the standard dot.
QString M(const char* ascii)
{
    // Only '.' is replaced. Dashes, slashes, spaces and line breaks pass through unchanged, so
    // M(".-/-...") keeps its separators and changes only its four dots.
    return QString::fromLatin1(ascii).replace(QLatin1Char('.'), kTecka);
}

// Reads the colour the box paints its text with. The tests treat grey (128, 128, 128) as a stale
// result and black as a current one.
QColor Barva(const QPlainTextEdit* memo)
{
    return memo->palette().color(QPalette::Text);
}
} // namespace

// Drives a real main window through its buttons and menus. Before each test function, init gives a
// fresh folder and an empty record of shown messages.
class TestPreklad : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void directionByButtonsAndMenuExchangesTheBoxes();
    void directionIsDetectedFromTheFirstTenCharacters();
    void translateMarksTheResultCurrentAndEditsMarkItStale();
    void countsTreatALineBreakAsTwo();
    void lineBreaksSurviveTheWayBack();
    void progressRoundsHalvesToEven_data();
    void progressRoundsHalvesToEven();
    void cancelMidTranslationLeavesNothingBehind();
    void sendersChooseInputAndTarget();
    void tablesFollowTheLanguageAndReportMissingFiles();
    void failedTableWriteIsReportedOnce();

private:
    // Writes the settings file, opens the main window on it and checks that the setting and the
    // alphabet were loaded. detekce is the autodetection value written to the file.
    void start(bool detekce);

    // Owns the program folder that TMainForm is pointed at in start, so it must outlive m_form.
    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<TMainForm> m_form;
};

void TestPreklad::init()
{
    // A new folder for every test function. MessageBox's record is emptied too, because several
    // tests count the messages shown.
    m_folder = std::make_unique<TestFolder>();
    MessageBox::shownMessages().clear();
}

void TestPreklad::cleanup()
{
    // The window is destroyed first, while the folder it reads and writes still exists.
    m_form.reset();
    m_folder.reset();
}

void TestPreklad::start(bool detekce)
{
    // Czech tables whatever the locale of the machine.
    QFile ini(m_folder->file(QStringLiteral("raviziv.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The file is written as raw bytes with CR LF line ends. The autodetection key gets Ano when
    // detekce is true and Ne otherwise.
    ini.write(QByteArrayLiteral("[Obecne]\r\nJazyk=czech.lng\r\n[Preklad 2]\r\nAutodetekce sm\xEC" "ru p\xF8" "ekladu=") +
              (detekce ? "Ano" : "Ne") + "\r\n");
    ini.close();
    // Must come before the window is built, because the window takes its settings and table paths
    // from this folder. -READONLY is passed as the program's arguments.
    TMainForm::setProgramFolderForTesting(m_folder->path(), {QStringLiteral("-READONLY")});
    m_form = std::make_unique<TMainForm>();
    m_form->show();
    // Waits until the window is on screen, since later steps click its widgets and type into its
    // boxes.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QCOMPARE(NastaveniProgramu.AutodetekceSmeru, detekce);
    // A non-empty alphabet shows that the table files were found and loaded.
    QVERIFY(!m_form->Abeceda.Radky.empty());
}

void TestPreklad::directionByButtonsAndMenuExchangesTheBoxes()
{
    start(false);
    TMainForm& f = *m_form;
    f.memoZadani->setPlainText(QStringLiteral("Ahoj"));

    // Clicking a direction button exchanges the two boxes' texts, so the typed Ahoj moves to the
    // result box and the input is left empty. The button, the menu item and AkcePrelozit all
    // switch to Morse-to-text together.
    f.tool("toolMorseToText")->click();
    QVERIFY(f.tool("toolMorseToText")->isChecked());
    QVERIFY(!f.tool("toolTextToMorse")->isChecked());
    QVERIFY(f.menu("menuMorseToText")->isChecked());
    // AkcePrelozit holds the member that the Translate command runs, so the direction controls and
    // translation must agree.
    QVERIFY(f.AkcePrelozit == &TMainForm::PrelozitZPipovky);
    QCOMPARE(f.memoZadani->toPlainText(), QString());
    QCOMPARE(f.memoPreklad->toPlainText(), QStringLiteral("Ahoj"));

    // The active direction chosen again still exchanges the boxes.
    f.tool("toolMorseToText")->click();
    QVERIFY(f.tool("toolMorseToText")->isChecked());
    QCOMPARE(f.memoZadani->toPlainText(), QStringLiteral("Ahoj"));
    QCOMPARE(f.memoPreklad->toPlainText(), QString());

    // The menu command does the same as the button, including the exchange. Ahoj comes back to the
    // result box and the text-to-Morse pair is checked.
    f.menu("menuTextToMorse")->trigger();
    QVERIFY(f.tool("toolTextToMorse")->isChecked());
    QVERIFY(!f.tool("toolMorseToText")->isChecked());
    QVERIFY(f.menu("menuTextToMorse")->isChecked());
    QVERIFY(!f.menu("menuMorseToText")->isChecked());
    QVERIFY(f.AkcePrelozit == &TMainForm::PrelozitDoPipovky);
    QCOMPARE(f.memoPreklad->toPlainText(), QStringLiteral("Ahoj"));
}

void TestPreklad::directionIsDetectedFromTheFirstTenCharacters()
{
    start(true);
    TMainForm& f = *m_form;
    // Reads the direction from the tool button alone. The menu item is checked separately where it
    // matters.
    const auto morse = [&f] { return f.tool("toolMorseToText")->isChecked(); };

    // Typing goes through the editor, so detection runs on the change. One letter is already
    // enough to pick text-to-Morse.
    QTest::keyClicks(f.memoZadani, QStringLiteral("a"));
    QVERIFY(!morse());
    QVERIFY(f.menu("menuTextToMorse")->isChecked());
    f.memoZadani->clear(); // an empty text counts as Morse
    QVERIFY(morse());
    // The empty box switches AkcePrelozit to decoding as well, not just the button.
    QVERIFY(f.AkcePrelozit == &TMainForm::PrelozitZPipovky);
    f.memoZadani->clear();
    QTest::keyClicks(f.memoZadani, QStringLiteral("x"));
    QVERIFY(!morse());
    f.memoZadani->clear();
    QTest::keyClicks(f.memoZadani, QStringLiteral(".-"));
    QVERIFY(morse());
    QVERIFY(f.menu("menuMorseToText")->isChecked());

    // Counting starts at the first character, and a line break counts as two. In "\t.\n.\n.\nA"
    // the tab is 1, the dots are 2, 5 and 8 and the breaks 3-4, 6-7 and 9-10, so A is the eleventh
    // character and the text stays Morse. Without the last break, A is the ninth. In "-.-.-/-.-A"
    // the A is the tenth.
    const struct
    {
        QString text;
        bool morse;
    } pripady[] = {
        {QStringLiteral("-.-.-/-.-.ABC"), true}, // letters only after the tenth character
        {QStringLiteral("-.-.-/-.-A"), false},
        {M("..--") + QStringLiteral(" _+*#\n/"), true},
        {QStringLiteral("\t.\n.\n.\nA"), true}, // line breaks count as two characters
        {QStringLiteral("\t.\n.\n.A"), false},
        {QStringLiteral("Ahoj"), false},
    };
    for (const auto& pripad : pripady) {
        f.memoZadani->setPlainText(pripad.text);
        // The case text is used as the failure message, to tell which case went wrong.
        QVERIFY2(morse() == pripad.morse, qPrintable(pripad.text));
    }

    // Detection off: typing leaves the direction alone.
    NastaveniProgramu.AutodetekceSmeru = false;
    f.memoZadani->setPlainText(QStringLiteral(".-.-"));
    QVERIFY(!morse());
}

void TestPreklad::translateMarksTheResultCurrentAndEditsMarkItStale()
{
    start(false);
    TMainForm& f = *m_form;
    // Setting the text marks the document modified and shows the result grey, because no
    // translation of it exists yet.
    f.memoZadani->setPlainText(QStringLiteral("Chata, Ahoj. QRL"));
    QVERIFY(f.memoZadani->document()->isModified());
    QCOMPARE(Barva(f.memoPreklad), QColor(128, 128, 128));

    f.tool("toolPrelozit")->click();
    // CH is a single sign from the Czech alphabet and the comma has its own code. Words are split
    // by //, and the full stop after Ahoj shows only as a third slash before QRL.
    const QString morse = M("----/.-/-/.-/--..--//.-/..../---/.---///--.-/.-./.-..");
    QCOMPARE(f.memoPreklad->toPlainText(), morse);
    QCOMPARE(Barva(f.memoPreklad), QColor(Qt::black));
    // A translation clears the input's modified flag. The next keystroke sets it again and turns
    // the result grey.
    QVERIFY(!f.memoZadani->document()->isModified());
    QCOMPARE(f.tool("toolPrelozit")->toolTip(), QStringLiteral("Přeložit"));
    QCOMPARE(f.StatusPanel[2]->text(), QString());

    QTest::keyClicks(f.memoZadani, QStringLiteral("x"));
    QCOMPARE(Barva(f.memoPreklad), QColor(128, 128, 128));
    QVERIFY(f.memoZadani->document()->isModified());

    // Back through the other direction, by the menu command.
    f.menu("menuMorseToText")->trigger();
    QCOMPARE(f.memoZadani->toPlainText(), morse);
    f.menu("menuPrelozit")->trigger();
    // Decoding keeps only the text's first letter as a capital, except for the recognised Q-code.
    // The Q-code stays in capitals and is followed by its meaning in parentheses and a space.
    QCOMPARE(f.memoPreklad->toPlainText(), QStringLiteral("Chata, ahoj. QRL (Jsem zaneprázdněn, prosím nerušte) "));
    QCOMPARE(Barva(f.memoPreklad), QColor(Qt::black));
}

void TestPreklad::countsTreatALineBreakAsTwo()
{
    start(false);
    TMainForm& f = *m_form;
    QCOMPARE(f.StatusPanel[0]->text(), QStringLiteral("0 znaků"));
    QCOMPARE(f.StatusPanel[1]->text(), QStringLiteral("0 znaků"));
    // Two letters and one break per line: 4 + 2 × 2 = 8.
    f.memoZadani->setPlainText(QStringLiteral("ab\ncd\n"));
    QCOMPARE(f.StatusPanel[0]->text(), QStringLiteral("8 znaků"));
    f.tool("toolPrelozit")->click();
    // ".-/-.../\r\n-.-./-../\r\n"
    QCOMPARE(f.StatusPanel[1]->text(), QStringLiteral("21 znaků"));
    f.memoZadani->clear();
    QCOMPARE(f.StatusPanel[0]->text(), QStringLiteral("0 znaků"));
}

void TestPreklad::lineBreaksSurviveTheWayBack()
{
    start(false);
    TMainForm& f = *m_form;
    f.memoZadani->setPlainText(QStringLiteral("AB\nA"));
    f.tool("toolPrelozit")->click();
    // Each letter's code ends in a slash except the last one in the text, and the line break stays
    // between them.
    QCOMPARE(f.memoPreklad->toPlainText(), M(".-/-.../\n.-"));
    // The decoder keeps the CR of a line break and drops its LF: the box still shows two lines.
    f.tool("toolMorseToText")->click();
    f.tool("toolPrelozit")->click();
    // The A that starts the second line comes back in lower case. Only the text's first letter is
    // capitalised here.
    QCOMPARE(f.memoPreklad->toPlainText(), QStringLiteral("Ab\na"));
    QCOMPARE(f.memoPreklad->document()->blockCount(), 2);
}

void TestPreklad::progressRoundsHalvesToEven_data()
{
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("panel");
    // Each row gives done, total and the expected panel text. Percentages are rounded half to
    // even, so 12.5 gives 12 and 37.5 gives 38.
    QTest::newRow("half way") << 100 << 200 << QStringLiteral("Hotovo: 50%");
    QTest::newRow("12.5 down") << 1 << 8 << QStringLiteral("Hotovo: 12%");
    QTest::newRow("37.5 up") << 3 << 8 << QStringLiteral("Hotovo: 38%");
    QTest::newRow("0.5 down") << 1 << 200 << QStringLiteral("Hotovo: 0%");
    // 300 of 200 would be 150%, and it is held at 100.
    QTest::newRow("above all") << 300 << 200 << QStringLiteral("Hotovo: 100%");
    // A negative done empties the panel.
    QTest::newRow("cleared") << -1 << 1 << QString();
    // With a zero total the panel is left as it was, so the preset text must survive.
    QTest::newRow("no total") << 5 << 0 << QStringLiteral("before");
}

void TestPreklad::progressRoundsHalvesToEven()
{
    QFETCH(int, done);
    QFETCH(int, total);
    QFETCH(QString, panel);
    start(false);
    // The preset text shows whether ProcentHotovo wrote to the panel at all.
    m_form->StatusPanel[2]->setText(QStringLiteral("before"));
    m_form->ProcentHotovo(done, total);
    QCOMPARE(m_form->StatusPanel[2]->text(), panel);
}

void TestPreklad::cancelMidTranslationLeavesNothingBehind()
{
    start(false);
    TMainForm& f = *m_form;
    // The row count before the run, to show that the alternatives' rows are taken out again after
    // Cancel.
    const size_t radku = f.Abeceda.Radky.size();
    // Characters that only the alternatives file knows, so that its rows are in use.
    f.memoZadani->setPlainText(QString(200000, QLatin1Char('[')));

    QString hintBehem;
    QString panelBehem;
    int pocetAlternativBehem = 0;
    // A zero timer fires only when the event loop runs, which here means during the long
    // translation. It records the state mid-run and then clicks the same button, which at that
    // point works as Cancel.
    QTimer::singleShot(0, &f, [&] {
        hintBehem = f.tool("toolPrelozit")->toolTip();
        panelBehem = f.StatusPanel[2]->text();
        pocetAlternativBehem = f.PocetAlternativ;
        f.tool("toolPrelozit")->click();
    });
    // This click starts the translation and returns only after it has ended, so the checks below
    // see the state after Cancel.
    f.tool("toolPrelozit")->click();

    QCOMPARE(hintBehem, QStringLiteral("Zrušit"));
    QVERIFY2(panelBehem.startsWith(QStringLiteral("Hotovo: ")), qPrintable(panelBehem));
    // While the run was going, alternative rows were in use. After Cancel the count is 0 again and
    // the alphabet has its old size.
    QVERIFY(pocetAlternativBehem > 0);
    QCOMPARE(f.memoPreklad->toPlainText(), QString());
    QCOMPARE(f.StatusPanel[2]->text(), QString());
    QCOMPARE(f.tool("toolPrelozit")->toolTip(), QStringLiteral("Přeložit"));
    QCOMPARE(f.menu("menuPrelozit")->text(), QStringLiteral("Přeložit"));
    QVERIFY(f.AkcePrelozit == &TMainForm::PrelozitDoPipovky);
    // Cancel leaves the input modified, because no result was made current.
    QVERIFY(f.memoZadani->document()->isModified());
    QCOMPARE(f.Abeceda.Radky.size(), radku);
    QCOMPARE(f.PocetAlternativ, 0);

    // The next run goes through.
    f.memoZadani->setPlainText(QStringLiteral("[A"));
    f.tool("toolPrelozit")->click();
    // [ maps to -.--. once the alternatives are loaded again, and A maps to .-.
    QCOMPARE(f.memoPreklad->toPlainText(), M("-.--./.-"));
}

void TestPreklad::sendersChooseInputAndTarget()
{
    start(false);
    TMainForm& f = *m_form;
    f.memoZadani->setPlainText(QStringLiteral("stale"));

    // A caller without a box of its own: VstupPrekladu in, VystupPrekladu out; the page's result
    // is marked current all the same.
    f.VstupPrekladu = "AB";
    // The random-text menu item is used here as such a sender. The encoded text goes to
    // VystupPrekladu and the result box stays empty.
    f.PrelozitDoPipovky(f.menu("menuNahodnyText"));
    // The output string is read as Latin-1 and compared with the dot form of the codes.
    QCOMPARE(QString::fromLatin1(f.VystupPrekladu.c_str()), M(".-/-..."));
    QVERIFY(!f.memoZadani->document()->isModified());
    QCOMPARE(f.memoPreklad->toPlainText(), QString());

    // The input is given as bytes, the form VstupPrekladu holds. With the form itself as sender,
    // the strings are used as well.
    f.VstupPrekladu = "\xB7-/-\xB7\xB7\xB7";
    f.PrelozitZPipovky(&f);
    QCOMPARE(QString::fromStdString(f.VystupPrekladu), QStringLiteral("Ab"));

    // An empty input changes nothing.
    f.VstupPrekladu.clear();
    // Nothing is written back, so the previous Ab remains.
    f.PrelozitDoPipovky(&f);
    QCOMPARE(QString::fromStdString(f.VystupPrekladu), QStringLiteral("Ab"));

    // The Q-code page's play button: the code of the current row into TextKPrehrani.
    int qrl = -1;
    // Finds the row whose first cell is QRL. If there were several, the last match would win.
    for (size_t i = 0; i < f.QKody.Radky.size(); ++i) {
        if (f.QKody.Radky[i][0] == "QRL") {
            qrl = static_cast<int>(i);
        }
    }
    QVERIFY(qrl >= 0);
    f.gridQKody->setCurrentIndex(f.modelQKody->index(qrl, 0));
    f.TextKPrehrani = "old";
    // The Q-code page's play button sends the current row's code, encoded, to TextKPrehrani and
    // leaves the page's boxes alone.
    f.PrelozitDoPipovky(f.tool("toolZvuk2"));
    QCOMPARE(QString::fromLatin1(f.TextKPrehrani.c_str()), M("--.-/.-./.-.."));
    QCOMPARE(f.memoPreklad->toPlainText(), QString());
}

void TestPreklad::tablesFollowTheLanguageAndReportMissingFiles()
{
    start(false);
    TMainForm& f = *m_form;
    // True when any row's first cell equals znaky. CH is a row only the Czech alphabet has.
    const auto hasRow = [](const Tabulka& t, const char* znaky) {
        for (const TRadekTabulky& r : t.Radky) {
            if (r[0] == znaky) {
                return true;
            }
        }
        return false;
    };
    QVERIFY(hasRow(f.Abeceda, "CH"));
    // Under Czech, the alphabet comes from the folder's general abeceda.dat.
    QCOMPARE(QString::fromStdString(f.SouborAbecedy), m_folder->file(QStringLiteral("abeceda.dat")));

    // A language with its own files; then back to one without: exactly the general file's rows.
    NastaveniProgramu.Jazyk = "english.lng";
    // Reloading under English switches both table paths to the language's own files in jazyky, and
    // the alphabet model follows the new row count.
    f.NactiTabulky();
    QVERIFY(!hasRow(f.Abeceda, "CH"));
    QCOMPARE(QString::fromStdString(f.SouborAbecedy), m_folder->file(QStringLiteral("jazyky/english-abeceda.dat")));
    QCOMPARE(QString::fromStdString(f.SouborQKodu), m_folder->file(QStringLiteral("jazyky/english-qkody.dat")));
    QCOMPARE(f.modelAbeceda->rowCount(), static_cast<int>(f.Abeceda.Radky.size()));
    NastaveniProgramu.Jazyk = "czech.lng";
    // Back under Czech, the general file is loaded again and CH returns.
    f.NactiTabulky();
    QVERIFY(hasRow(f.Abeceda, "CH"));
    QVERIFY(MessageBox::shownMessages().isEmpty());

    // Missing files: one message each, and the tables and their paths stay as they were.
    const size_t radku = f.Abeceda.Radky.size();
    QVERIFY(QFile::remove(m_folder->file(QStringLiteral("abeceda.dat"))));
    QVERIFY(QFile::remove(m_folder->file(QStringLiteral("qkody.dat"))));
    // One queued answer for each of the two messages this load must show.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    f.NactiTabulky();
    QCOMPARE(MessageBox::shownMessages(),
             QStringList({QStringLiteral("Soubor \"%1\" nebyl nalezen. Tento soubor je nezbytný pro překlad.")
                              .arg(m_folder->file(QStringLiteral("abeceda.dat"))),
                          QStringLiteral("Soubor \"%1\" nebyl nalezen. Bez tohoto souboru nebude možné používat Q-Kódy.")
                              .arg(m_folder->file(QStringLiteral("qkody.dat")))}));
    // The failed load keeps the old rows and the old path instead of emptying the table.
    QCOMPARE(f.Abeceda.Radky.size(), radku);
    QCOMPARE(QString::fromStdString(f.SouborAbecedy), m_folder->file(QStringLiteral("abeceda.dat")));

    // A missing alternatives file is reported at every translation, which still goes on.
    QVERIFY(QFile::remove(m_folder->file(QStringLiteral("alternativy.dat"))));
    MessageBox::shownMessages().clear();
    // One answer is queued, because the missing alternatives file is reported once for this
    // translation.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    f.memoZadani->setPlainText(QStringLiteral("A["));
    f.tool("toolPrelozit")->click();
    QCOMPARE(MessageBox::shownMessages().size(), 1);
    QVERIFY(MessageBox::shownMessages().first().contains(QStringLiteral("alternativy.dat")));
    // A is still encoded, while [, which only the alternatives know, comes out as #.
    QCOMPARE(f.memoPreklad->toPlainText(), M(".-/#"));
}

void TestPreklad::failedTableWriteIsReportedOnce()
{
    start(false);
    TMainForm& f = *m_form;
    f.Abeceda.Radky.push_back({"~", "\xB7\xB7", "new"});
    // UlozTabulky writes the added row to the path in SouborAbecedy without any message.
    f.UlozTabulky();
    QVERIFY(MessageBox::shownMessages().isEmpty());
    QFile abeceda(m_folder->file(QStringLiteral("abeceda.dat")));
    QVERIFY(abeceda.open(QIODevice::ReadOnly));
    // The saved line gives the characters, then the code, then the description in parentheses, and
    // ends in CR LF.
    QVERIFY(abeceda.readAll().endsWith("~ .. (new)\r\n"));

    // A path inside a folder that does not exist makes the write fail, and exactly one message
    // names that path.
    f.SouborAbecedy = m_folder->file(QStringLiteral("no/such/abeceda.dat")).toStdString();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    f.UlozTabulky();
    QCOMPARE(MessageBox::shownMessages().size(), 1);
    QVERIFY(MessageBox::shownMessages().first().contains(QStringLiteral("no/such/abeceda.dat")));
}

QTEST_MAIN(TestPreklad)
#include "test_preklad.moc"
