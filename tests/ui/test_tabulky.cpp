// Editing the two code tables from the main window: insert, add, edit, delete, move, key search,
// and the files written at exit.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "RavizivApp.h"
#include "TMainForm.h"
#include "TabulkaModel.h"
#include "core/text/Cp1250.h"
#include "dialogs/MessageBox.h"
#include "support/UiFixture.h"
#include "support/TestFolder.h"

namespace
{
// Expected text of the message shown when a required field is left empty; the Q-code tests compare
// shownMessages against exactly this one string.
const char* const kNevyplneno = "Operaci nelze provést, protože nebyly vyplněny potřebné údaje.";

// Fills the row editor's three fields and presses OK (or Cancel).
void VyplnRadek(const QString& a, const QString& b, const QString& c, bool ok = true)
{
    // The strings are captured by value because the handler runs only when the row editor later
    // opens, after this function has returned; references to the arguments would dangle by then.
    NaDialog([=](QDialog* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("editZnak"))->setText(a);
        dialog->findChild<QLineEdit*>(QStringLiteral("editRaviziv"))->setText(b);
        dialog->findChild<QLineEdit*>(QStringLiteral("editPopis"))->setText(c);
        // Cancel is pressed by name, so a test can check that a dismissed editor leaves the table
        // and the changed flag as they were.
        dialog->findChild<QPushButton*>(ok ? QStringLiteral("buttonOK") : QStringLiteral("buttonZrusit"))->click();
    });
}

// Table rows hold CP1250 byte strings, so any expected row with non-ASCII characters must go
// through this before being compared with Radky.
std::string W(const char* utf8)
{
    return Utf8ToCp1250(utf8);
}

// The main window on a private data folder, with small tables of its own.
struct Okno
{
    // Read-only by default; only the exit test passes false, because there the window must really
    // write its tables when it closes.
    explicit Okno(bool readOnly = true)
    {
        form = OtevriHlavniOkno(folder, readOnly ? QStringList{QStringLiteral("-READONLY")} : QStringList{});
        // Replaces whatever was loaded with four known rows; "Ch" sits between "B" and "C" so that
        // the key search and move tests have two rows starting with C, and it has an empty
        // description.
        form->Abeceda.Radky = {{"A", W("·-"), "Alfa"}, {"B", W("-···"), "Bravo"}, {"Ch", W("----"), ""},
                               {"C", W("-·-·"), "Charlie"}};
        form->QKody.Radky = {{"QRA", "Jmeno stanice", "Jak se jmenuje?"}, {"QSL", "Potvrzuji", "Potvrdite?"},
                             {"QRZ", "Vola vas", "Kdo me vola?"}};
        // The models are refreshed so the grids show the replaced rows; without it the views would
        // still show the loaded tables.
        form->modelAbeceda->refresh();
        form->modelQKody->refresh();
        // Setting rows directly is not a user edit, so the flag is cleared; each test then checks
        // that only the commands set it.
        form->TabulkyZmeneny = false;
        // Cleared so each test counts only the message boxes its own actions raise.
        MessageBox::shownMessages().clear();
    }

    void stranka(QWidget* page) { form->pageControl->setCurrentWidget(page); }
    // Selection and current row go through the form's own helpers, the same ones the commands use,
    // so the tests see the row the commands act on.
    static void vyber(QTableView* grid, int row) { TMainForm::VyberRadek(grid, row); }
    static int radek(QTableView* grid) { return TMainForm::AktualniRadek(grid); }

    // Declared before the form so it is destroyed after it: the window closes while its data
    // folder still exists.
    TestFolder folder;
    std::unique_ptr<TMainForm> form;
};
} // namespace

// Each test builds its own window on a fresh folder, so no test sees another's rows, messages or
// changed flag.
class TestTabulky : public QObject
{
    Q_OBJECT

private slots:
    void vybratInsertsTheCellByPageAndDirection_data();
    void vybratInsertsTheCellByPageAndDirection();
    void doubleClickInsertsAtTheStartOfTheSelection();
    void pridatAppendsWithStandardNotationAndValidates();
    void editovatFillsTheFieldsAndValidatesByTable();
    void fieldsTheFilesCannotHoldAreRefused_data();
    void fieldsTheFilesCannotHoldAreRefused();
    void loadingOrRelabellingKeepsACurrentRow();
    void smazatAsksAndKeepsTheLastRow();
    void nahoruDoluMoveTheRowAndTheSelection();
    void keySearchFollowsTheComparedCharacter();
    void editedTablesAreWrittenAtExitOnlyWhenEdited();
};

// Row 1 is "B" in the alphabet and "QSL" in the Q-codes; only the alphabet inserts a different
// column by direction (the code "-···" when going Morse to text), while the Q-codes insert the
// code itself either way.
void TestTabulky::vybratInsertsTheCellByPageAndDirection_data()
{
    QTest::addColumn<bool>("abeceda");
    QTest::addColumn<bool>("zMorse");
    QTest::addColumn<QString>("expected");
    QTest::newRow("alphabet, text to Morse") << true << false << QStringLiteral("xBy");
    QTest::newRow("alphabet, Morse to text") << true << true << QStringLiteral("x-···y");
    QTest::newRow("Q-codes, text to Morse") << false << false << QStringLiteral("xQSLy");
    QTest::newRow("Q-codes, Morse to text") << false << true << QStringLiteral("xQSLy");
}

void TestTabulky::vybratInsertsTheCellByPageAndDirection()
{
    QFETCH(bool, abeceda);
    QFETCH(bool, zMorse);
    QFETCH(QString, expected);
    Okno okno;
    TMainForm& f = *okno.form;
    f.memoZadani->setPlainText(QStringLiteral("xy"));
    f.tool("toolMorseToText")->setChecked(zMorse);
    f.tool("toolTextToMorse")->setChecked(!zMorse);
    QTextCursor cursor = f.memoZadani->textCursor();
    // The cursor sits between "x" and "y", so the inserted text lands there.
    cursor.setPosition(1);
    f.memoZadani->setTextCursor(cursor);
    okno.stranka(abeceda ? f.tabAbeceda : f.tabQKody);
    okno.vyber(abeceda ? f.gridAbeceda : f.gridQKody, 1);

    f.tool("toolVybrat")->click();

    QCOMPARE(f.memoZadani->toPlainText(), expected);
    // The cursor ends right after the insertion, just before the "y": for "x-···y" (6 characters)
    // it is at 5.
    QCOMPARE(f.memoZadani->textCursor().position(), expected.size() - 1);
    QCOMPARE(f.pageControl->currentWidget(), abeceda ? f.tabAbeceda : f.tabQKody);
}

// With "bc" selected (positions 1 to 3), double-clicking row 3 ("C") inserts at position 1 without
// replacing the selection: "a" + "C" + "bcd", with the cursor at 2, after the inserted text.
void TestTabulky::doubleClickInsertsAtTheStartOfTheSelection()
{
    Okno okno;
    TMainForm& f = *okno.form;
    f.memoZadani->setPlainText(QStringLiteral("abcd"));
    QTextCursor cursor = f.memoZadani->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);  // "bc" selected
    f.memoZadani->setTextCursor(cursor);
    okno.stranka(f.tabAbeceda);
    // Lets the page lay out, so visualRect gives the cell's real place on screen.
    QTest::qWait(20);

    const QRect cell = f.gridAbeceda->visualRect(f.modelAbeceda->index(3, 0));
    // The single click selects the cell first, as a user's double-click would.
    QTest::mouseClick(f.gridAbeceda->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(f.gridAbeceda->viewport(), Qt::LeftButton, {}, cell.center());

    QCOMPARE(f.memoZadani->toPlainText(), QStringLiteral("aCbcd"));
    QCOMPARE(f.memoZadani->textCursor().position(), 2);
}

void TestTabulky::pridatAppendsWithStandardNotationAndValidates()
{
    Okno okno;
    TMainForm& f = *okno.form;
    okno.stranka(f.tabAbeceda);
    okno.vyber(f.gridAbeceda, 1);

    // Cancel: nothing happens.
    VyplnRadek(QStringLiteral("Ž"), QStringLiteral("--.."), QString(), false);
    f.tool("toolPridat")->click();
    QCOMPARE(f.Abeceda.Radky.size(), size_t(4));
    QVERIFY(!f.TabulkyZmeneny);

    // Dots and dashes typed with the other characters are stored in the standard ones.
    QString caption;
    QString label;
    // The handler records the editor's caption and label and checks that the fields start empty
    // before filling them.
    NaDialog([&](QDialog* dialog) {
        caption = dialog->windowTitle();
        label = dialog->findChild<QLabel*>(QStringLiteral("labelRaviziv"))->text();
        QVERIFY(dialog->findChild<QLineEdit*>(QStringLiteral("editZnak"))->text().isEmpty());
        // "_+*." becomes one dash and three dots, stored as the alphabet's "-···" code.
        VyplnRadek(QStringLiteral("Ž"), QStringLiteral("_+*."), QStringLiteral("Žofie"));
    });
    f.tool("toolPridat")->click();
    QCOMPARE(caption, QStringLiteral("Přidat"));
    QCOMPARE(label, QStringLiteral("Kód v pipovce"));
    QCOMPARE(f.Abeceda.Radky.size(), size_t(5));
    QCOMPARE(f.Abeceda.Radky.back(), (TRadekTabulky{W("Ž"), W("-···"), W("Žofie")}));
    // Adding appends at the end and leaves the current row where it was.
    QCOMPARE(okno.radek(f.gridAbeceda), 1);  // the selection stays
    QVERIFY(f.TabulkyZmeneny);

    // Q-codes: meaning required for a new row, even with a question.
    okno.stranka(f.tabQKody);
    NaDialog([&](QDialog* dialog) {
        label = dialog->findChild<QLabel*>(QStringLiteral("labelZnak"))->text();
        VyplnRadek(QStringLiteral("QTH"), QString(), QStringLiteral("Kde jste?"));
    });
    MessageBox::setNextAnswer(QMessageBox::Ok);
    f.menu("menuNova")->trigger();
    QCOMPARE(label, QStringLiteral("Q-Kód"));
    QCOMPARE(f.QKody.Radky.size(), size_t(3));
    QCOMPARE(MessageBox::shownMessages(), QStringList{QString::fromUtf8(kNevyplneno)});

    // Q-code meanings are stored as typed.
    VyplnRadek(QStringLiteral("QTH"), QStringLiteral("Poloha ._"), QString());
    f.menu("menuNova")->trigger();
    QCOMPARE(f.QKody.Radky.back(), (TRadekTabulky{"QTH", "Poloha ._", ""}));
}

void TestTabulky::editovatFillsTheFieldsAndValidatesByTable()
{
    Okno okno;
    TMainForm& f = *okno.form;
    okno.stranka(f.tabQKody);
    okno.vyber(f.gridQKody, 2);

    // A Q-code with an empty meaning but a question is accepted when edited.
    QStringList shown;
    QString caption;
    NaDialog([&](QDialog* dialog) {
        caption = dialog->windowTitle();
        for (const char* name : {"editZnak", "editRaviziv", "editPopis"}) {
            shown << dialog->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
        }
        VyplnRadek(QStringLiteral("QRZ"), QString(), QStringLiteral("Kdo?"));
    });
    f.tool("toolEditovat")->click();
    QCOMPARE(caption, QStringLiteral("Upravit"));
    QCOMPARE(shown, (QStringList{QStringLiteral("QRZ"), QStringLiteral("Vola vas"), QStringLiteral("Kdo me vola?")}));
    // The meaning may be empty here because a question is given.
    QCOMPARE(f.QKody.Radky[2], (TRadekTabulky{"QRZ", "", W("Kdo?")}));
    QCOMPARE(okno.radek(f.gridQKody), 2);
    QVERIFY(f.TabulkyZmeneny);

    // Neither meaning nor question: refused, the row stays.
    VyplnRadek(QStringLiteral("QRZ"), QString(), QString());
    MessageBox::setNextAnswer(QMessageBox::Ok);
    f.tool("toolEditovat")->click();
    QCOMPARE(f.QKody.Radky[2], (TRadekTabulky{"QRZ", "", W("Kdo?")}));
    QCOMPARE(MessageBox::shownMessages().size(), 1);

    // The alphabet needs the code; its code is rewritten to the standard notation.
    okno.stranka(f.tabAbeceda);
    okno.vyber(f.gridAbeceda, 0);
    VyplnRadek(QStringLiteral("A"), QString(), QStringLiteral("x"));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    f.tool("toolEditovat")->click();
    QCOMPARE(f.Abeceda.Radky[0], (TRadekTabulky{"A", W("·-"), "Alfa"}));
    QCOMPARE(MessageBox::shownMessages().size(), 2);
    VyplnRadek(QStringLiteral("A"), QStringLiteral("._"), QString());
    f.tool("toolEditovat")->click();
    QCOMPARE(f.Abeceda.Radky[0], (TRadekTabulky{"A", W("·-"), ""}));
}

void TestTabulky::fieldsTheFilesCannotHoldAreRefused_data()
{
    QTest::addColumn<bool>("abeceda");
    QTest::addColumn<QStringList>("pole");
    QTest::addColumn<QString>("zprava");
    // The message names the offending character: a blank as "(mezera)", a tab as "(tabulátor)",
    // any other in quotes.
    const QString nelze = QStringLiteral("Znak %1 nelze v tomto poli uložit do souboru tabulky.");
    QTest::newRow("blank in the characters") << true << QStringList {QStringLiteral("A B"), QStringLiteral(".-"), QString()}
                                             << nelze.arg(QStringLiteral("(mezera)"));
    QTest::newRow("trailing blank in the code") << true << QStringList {QStringLiteral("A"), QStringLiteral(".- "), QString()}
                                                << nelze.arg(QStringLiteral("(mezera)"));
    QTest::newRow("tab in the code") << true << QStringList {QStringLiteral("A"), QStringLiteral(".\t-"), QString()}
                                     << nelze.arg(QStringLiteral("(tabulátor)"));
    QTest::newRow("outside the code page") << true << QStringList {QStringLiteral("A"), QStringLiteral(".-"), QStringLiteral("жук")}
                                           << nelze.arg(QStringLiteral("\"ж\""));
    QTest::newRow("outside the basic plane") << true << QStringList {QStringLiteral("A😀"), QStringLiteral(".-"), QString()}
                                             << nelze.arg(QStringLiteral("\"😀\""));
    QTest::newRow("comment") << true << QStringList {QStringLiteral("//"), QStringLiteral(".-"), QString()}
                             << QStringLiteral("Pole nesmí začínat znaky \"//\": soubor tabulky by takový řádek "
                                               "přečetl jako poznámku.");
    QTest::newRow("semicolon in the meaning") << false << QStringList {QStringLiteral("QTH"), QStringLiteral("a;b"), QString()}
                                              << nelze.arg(QStringLiteral("\";\""));
    QTest::newRow("blank in the Q-code") << false << QStringList {QStringLiteral("Q TH"), QStringLiteral("a"), QString()}
                                         << nelze.arg(QStringLiteral("(mezera)"));
    QTest::newRow("leading blank in the question") << false << QStringList {QStringLiteral("QTH"), QStringLiteral("a"), QStringLiteral(" b")}
                                                   << nelze.arg(QStringLiteral("(mezera)"));
}

// Such a row would load back from its file as a different row: both Add and Edit refuse it.
void TestTabulky::fieldsTheFilesCannotHoldAreRefused()
{
    QFETCH(bool, abeceda);
    QFETCH(QStringList, pole);
    QFETCH(QString, zprava);
    Okno okno;
    TMainForm& f = *okno.form;
    okno.stranka(abeceda ? f.tabAbeceda : f.tabQKody);
    QTableView* grid = abeceda ? f.gridAbeceda : f.gridQKody;
    okno.vyber(grid, 0);
    // A copy of the table taken before both attempts, so each refusal can be checked against the
    // untouched rows.
    const Tabulka puvodni = abeceda ? f.Abeceda : f.QKody;
    for (const char* tlacitko : {"toolPridat", "toolEditovat"}) {
        VyplnRadek(pole[0], pole[1], pole[2]);
        // One Ok is queued per attempt, because each refusal raises its own message box.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        f.tool(tlacitko)->click();
        QCOMPARE((abeceda ? f.Abeceda : f.QKody).Radky, puvodni.Radky);
    }
    // Add and Edit refuse the row with the same message, and the flag stays false.
    QCOMPARE(MessageBox::shownMessages(), (QStringList {zprava, zprava}));
    QVERIFY(!f.TabulkyZmeneny);
}

// The row commands act on the current row: after a reload there must be one, and the user sees it.
void TestTabulky::loadingOrRelabellingKeepsACurrentRow()
{
    Okno okno;
    TMainForm& f = *okno.form;
    okno.stranka(f.tabAbeceda);
    // Checks both that a current index exists and that its row is selected, so the user sees which
    // row the commands will use.
    const auto vybrano = [&f] {
        const QModelIndex current = f.gridAbeceda->currentIndex();
        QVERIFY(current.isValid());
        QVERIFY(f.gridAbeceda->selectionModel()->isRowSelected(current.row(), {}));
    };

    // The row of "C" is found again in a reordered table.
    okno.vyber(f.gridAbeceda, 3);
    // "C" moves from row 3 to row 0 and stays current.
    f.Abeceda.Radky = {{"C", W("-·-·"), ""}, {"A", W("·-"), ""}};
    f.modelAbeceda->refresh();
    vybrano();
    QCOMPARE(okno.radek(f.gridAbeceda), 0);
    okno.vyber(f.gridAbeceda, 1);
    // "A" was current at row 1 and is found again at row 2 of the new order.
    f.Abeceda.Radky = {{"X", W("-··-"), ""}, {"Y", W("-·--"), ""}, {"A", W("·-"), ""}};
    f.modelAbeceda->refresh();
    vybrano();
    QCOMPARE(okno.radek(f.gridAbeceda), 2);

    // Loading the files (as relabelling does): "A" is still there; a row the file lacks gives the first row.
    f.NactiTabulky();
    vybrano();
    QCOMPARE(f.Abeceda.Radky[static_cast<size_t>(okno.radek(f.gridAbeceda))][0], std::string("A"));
    // A row absent from the file: after the reload its row cannot be found, so the first row
    // becomes current.
    f.Abeceda.Radky.push_back({"Q9", "-", ""});
    f.modelAbeceda->refresh();
    okno.vyber(f.gridAbeceda, static_cast<int>(f.Abeceda.Radky.size()) - 1);
    f.NactiTabulky();
    vybrano();
    QCOMPARE(okno.radek(f.gridAbeceda), 0);

    // A grid never clicked has its first row current as well.
    f.QKody.Radky.push_back({"QTH", "Poloha", ""});
    f.modelQKody->refresh();
    QVERIFY(f.gridQKody->currentIndex().isValid());
    QVERIFY(f.gridQKody->selectionModel()->isRowSelected(f.gridQKody->currentIndex().row(), {}));
}

void TestTabulky::smazatAsksAndKeepsTheLastRow()
{
    Okno okno;
    TMainForm& f = *okno.form;
    okno.stranka(f.tabAbeceda);
    okno.vyber(f.gridAbeceda, 1);

    // Answering No keeps all four rows and leaves the flag clear, with exactly this question shown
    // once.
    MessageBox::setNextAnswer(QMessageBox::No);
    f.tool("toolSmazat")->click();
    QCOMPARE(f.Abeceda.Radky.size(), size_t(4));
    QVERIFY(!f.TabulkyZmeneny);
    QCOMPARE(MessageBox::shownMessages(), QStringList{QStringLiteral("Opravdu chcete smazat tuto položku ?")});

    MessageBox::setNextAnswer(QMessageBox::Yes);
    // Deleting "B" at row 1 moves "Ch" up into row 1, and the current row stays at 1.
    f.tool("toolSmazat")->click();
    QCOMPARE(f.Abeceda.Radky.size(), size_t(3));
    QCOMPARE(f.Abeceda.Radky[1][0], std::string("Ch"));
    QCOMPARE(okno.radek(f.gridAbeceda), 1);
    QVERIFY(f.TabulkyZmeneny);

    // The only row of a table is never removed, yet the tables count as changed.
    f.QKody.Radky.resize(1);
    f.modelQKody->refresh();
    f.TabulkyZmeneny = false;
    okno.stranka(f.tabQKody);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    f.menu("menuSmazat")->trigger();
    QCOMPARE(f.QKody.Radky.size(), size_t(1));
    QVERIFY(f.TabulkyZmeneny);
}

void TestTabulky::nahoruDoluMoveTheRowAndTheSelection()
{
    Okno okno;
    TMainForm& f = *okno.form;
    okno.stranka(f.tabAbeceda);
    okno.vyber(f.gridAbeceda, 1);

    // "B" moves from row 1 to row 0 and the selection follows it.
    f.tool("toolNahoru")->click();
    QCOMPARE(f.Abeceda.Radky[0], (TRadekTabulky{"B", W("-···"), "Bravo"}));
    QCOMPARE(f.Abeceda.Radky[1][0], std::string("A"));
    QCOMPARE(okno.radek(f.gridAbeceda), 0);
    QVERIFY(f.TabulkyZmeneny);

    // At the top: nothing moves, but the tables count as changed.
    f.TabulkyZmeneny = false;
    f.tool("toolNahoru")->click();
    QCOMPARE(f.Abeceda.Radky[0][0], std::string("B"));
    QVERIFY(f.TabulkyZmeneny);

    // The order is now B, A, Ch, C; moving "Ch" down swaps it with "C" and the selection follows
    // to row 3.
    okno.vyber(f.gridAbeceda, 2);
    f.tool("toolDolu")->click();
    QCOMPARE(f.Abeceda.Radky[3][0], std::string("Ch"));
    QCOMPARE(f.Abeceda.Radky[2][0], std::string("C"));
    QCOMPARE(okno.radek(f.gridAbeceda), 3);
    // At the bottom nothing moves and the current row stays at 3.
    f.tool("toolDolu")->click();
    QCOMPARE(f.Abeceda.Radky[3][0], std::string("Ch"));
    QCOMPARE(okno.radek(f.gridAbeceda), 3);
}

void TestTabulky::keySearchFollowsTheComparedCharacter()
{
    Okno okno;
    TMainForm& f = *okno.form;
    // Rows are now QRA, QSL, QRZ, QRV, giving two more rows with R as the second character besides
    // QRA.
    f.QKody.Radky.push_back({"QRV", "Jsem pripraven", ""});
    f.modelQKody->refresh();
    okno.stranka(f.tabQKody);
    okno.vyber(f.gridQKody, 0);
    f.gridQKody->setFocus();

    // R as the second character: QRZ, then QRV, then round to QRA; never the header.
    QTest::keyClick(f.gridQKody, 'r');
    QCOMPARE(okno.radek(f.gridQKody), 2);
    QTest::keyClick(f.gridQKody, 'r');
    QCOMPARE(okno.radek(f.gridQKody), 3);
    QTest::keyClick(f.gridQKody, 'R');
    QCOMPARE(okno.radek(f.gridQKody), 0);
    // No row matches: the current row stays.
    QTest::keyClick(f.gridQKody, 'x');
    QCOMPARE(okno.radek(f.gridQKody), 0);

    // Alphabet: C matches "Ch" and "C" in turn; A matches only the current row, which stays.
    okno.stranka(f.tabAbeceda);
    okno.vyber(f.gridAbeceda, 0);
    // From row 0 the first C match is "Ch" at 2, then "C" at 3.
    QTest::keyClick(f.gridAbeceda, 'c');
    QCOMPARE(okno.radek(f.gridAbeceda), 2);
    QTest::keyClick(f.gridAbeceda, 'c');
    QCOMPARE(okno.radek(f.gridAbeceda), 3);
    okno.vyber(f.gridAbeceda, 0);
    // Only the current row matches "a", so the search stays on it.
    QTest::keyClick(f.gridAbeceda, 'a');
    QCOMPARE(okno.radek(f.gridAbeceda), 0);
}

void TestTabulky::editedTablesAreWrittenAtExitOnlyWhenEdited()
{
    QByteArray abecedaPred;
    {
        // A writable window that makes no edit: closing it must leave abeceda.dat byte for byte as
        // before.
        Okno okno(false);
        TMainForm& f = *okno.form;
        QFile file(okno.folder.file(QStringLiteral("abeceda.dat")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        abecedaPred = file.readAll();
        file.close();
        f.close();
        QFile after(okno.folder.file(QStringLiteral("abeceda.dat")));
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), abecedaPred);
    }
    {
        Okno okno(false);
        TMainForm& f = *okno.form;
        // Replaces the small in-memory rows with the files', so the row count reflects the file
        // that closing will write.
        f.NactiTabulky();  // the files' own rows
        const size_t rows = f.QKody.Radky.size();
        okno.stranka(f.tabQKody);
        VyplnRadek(QStringLiteral("QZZ"), QStringLiteral("Zkouska"), QStringLiteral("Zkousite?"));
        f.tool("toolPridat")->click();
        QCOMPARE(f.QKody.Radky.size(), rows + 1);
        f.close();

        // A fresh window reads the edited file back.
        TMainForm::setProgramFolderForTesting(okno.folder.path(), {QStringLiteral("-READONLY")});
        TMainForm reread;
        reread.NactiTabulky();
        QCOMPARE(reread.QKody.Radky.size(), rows + 1);
        QCOMPARE(reread.QKody.Radky.back(), (TRadekTabulky{"QZZ", "Zkouska", "Zkousite?"}));
    }
}

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(TestTabulky)
#include "test_tabulky.moc"
