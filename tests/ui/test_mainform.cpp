// The main window as it starts and closes: its controls, tool bars, pages, and the settings file.
#include <cerrno>
#include <cstring>

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

#include "RavizivApp.h"
#include "window/WindowPlacement.h"
#include "TMainForm.h"
#include "core/cmdline/Parametry.h"
#include "dialogs/MessageBox.h"
#include "support/TestFolder.h"
#include "support/UiFixture.h"

// Qt Test runs each private slot as a test case in declaration order; a slot whose name ends in
// _data supplies the rows for the slot of the same name without that ending.
class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void startsWithNamedControlsInTheirInitialState();
    void closingWritesSettingsInKeyOrder();
    void readOnlyWritesNothing();
    void settingsThatCannotBeWrittenAreReportedAndTheTablesStillSaved_data();
    void settingsThatCannotBeWrittenAreReportedAndTheTablesStillSaved();
    void aMissingInputIsSaidInTheEmptyInputBox();
    void pageOptionsChooseTheStartPage_data();
    void pageOptionsChooseTheStartPage();
    void closingDuringTheStartUpTranslationEndsTheRun_data();
    void closingDuringTheStartUpTranslationEndsTheRun();
    void opensWholeWithTheFocusInTheSourceAndKeepsItsPlace();
    void commandsHaveKeysAndNoKeyIsTakenTwice();
    void trainerPagesGetTheRoomTheyAskFor();
};

// Starts the window read-only over a folder whose settings file only picks the language, then
// checks names, icons, texts, visibility, check states and grid set-up right after the first
// showing.
void TestMainForm::startsWithNamedControlsInTheirInitialState()
{
    TestFolder folder;
    {
        QFile ini(folder.file(QStringLiteral("raviziv.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Written with CR LF line ends; Czech is chosen so that the tool tip and menu text
        // compared below are the Czech ones.
        ini.write("[Obecne]\r\nJazyk=czech.lng\r\n");
    }
    // The program folder and options are set before the form is constructed, as in every test
    // here; -READONLY is the option that readOnlyWritesNothing shows writes no settings file.
    TMainForm::setProgramFolderForTesting(folder.path(), {QStringLiteral("-READONLY")});
    TMainForm form;
    VytvorDialogy(&form);
    form.show();
    // Waits until the window is really mapped, so the visibility checks below do not see a pending
    // show.
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.objectName(), QStringLiteral("MainForm"));
    QCOMPARE(form.minimumSize(), QSize(390, 250));
    // Every listed tool button must exist and carry an icon; the name is the failure message, so a
    // missing button is named in the output.
    for (const char* name : {"toolPrelozit", "toolTextToMorse", "toolMorseToText", "toolOtevrit", "toolUlozit",
                             "toolKopirovat", "toolVlozit", "toolPrehodit", "toolZvuk", "toolRucniVysilani",
                             "toolNastaveni", "toolOProgramu", "toolKonec", "toolVybrat", "toolPridat",
                             "toolEditovat", "toolSmazat", "toolNahoru", "toolDolu", "toolZvuk2",
                             "toolRucniVysilani2", "toolNastaveni2", "toolOProgramu2", "toolKonec2",
                             "toolKonecZkouseni", "toolZvuk3", "toolStatistiky", "toolNastaveni3",
                             "toolOProgramu3", "toolKonec3"}) {
        QVERIFY2(form.tool(name) != nullptr, name);
        QVERIFY2(!form.tool(name)->icon().isNull(), name);
    }
    for (const char* name : {"menuPrelozit", "menuTextToMorse", "menuMorseToText", "menuNacist", "menuUlozit",
                             "menuTisk", "menuEmail", "menuOProgramu", "menuNapoveda", "menuKonec", "menuKopirovat",
                             "menuVlozit", "menuSmazatText", "menuNahodnyText", "menuPrehodit", "menuVybrat",
                             "menuNova", "menuUpravit", "menuSmazat", "menuNahoru", "menuDolu",
                             "menuZobrazitAbecedu", "menuZobrazitQKody", "menuZkouseniRaviziv", "menuZkouseniQKody",
                             "menuZkouseniZastavit", "menuZkouseniStatistika", "menuZvuk", "menuZobrazitRucni",
                             "menuSifry", "menuZasifrovat", "menuSifryZamena", "menuSifryPrevraceni",
                             "menuNastaveni"}) {
        QVERIFY2(form.menu(name) != nullptr, name);
        QVERIFY2(!form.menu(name)->icon().isNull(), name);
    }
    // One tool tip and one menu text confirm that the language from the settings file was applied.
    QCOMPARE(form.tool("toolPrelozit")->toolTip(), QStringLiteral("Přeložit"));
    QCOMPARE(form.menu("menuPrelozit")->text(), QStringLiteral("Přeložit"));

    // The second sound button carries its hint but shows none; the first one shows it.
    const auto showsToolTip = [](QWidget* button) {
        // Hides any tip first so an earlier one cannot make the check pass, then sends a tool-tip
        // help event at (5, 5) inside the button and reports whether a tip is visible afterwards.
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(button, &help);
        return QToolTip::isVisible();
    };
    // The table tool bar is shown only while its button gets the help event, and hidden again so
    // the start state that the tool-bar checks below expect is restored.
    form.toolbarTabulky->show();
    QVERIFY(!form.tool("toolZvuk2")->toolTip().isEmpty());
    QVERIFY(!showsToolTip(form.tool("toolZvuk2")));
    QVERIFY(showsToolTip(form.tool("toolZvuk")));
    QToolTip::hideText();
    form.toolbarTabulky->hide();

    // One tool bar at a time: the main one.
    QVERIFY(form.toolbarHlavni->isVisible());
    QVERIFY(!form.toolbarTabulky->isVisible());
    QVERIFY(!form.toolbarZkouseni->isVisible());

    // Translation page first, quiz pages without tabs.
    QCOMPARE(form.pageControl->currentWidget(), form.tabPreklad);
    // Five pages: indexes 0 and 2 have visible tabs, 3 and 4 have none, and index 1 is not checked
    // here.
    QCOMPARE(form.pageControl->count(), 5);
    QVERIFY(form.pageControl->isTabVisible(0));
    QVERIFY(form.pageControl->isTabVisible(2));
    QVERIFY(!form.pageControl->isTabVisible(3));
    QVERIFY(!form.pageControl->isTabVisible(4));

    // Direction text to Morse; row commands and quiz stop disabled.
    QVERIFY(form.tool("toolTextToMorse")->isChecked());
    QVERIFY(!form.tool("toolMorseToText")->isChecked());
    QVERIFY(form.menu("menuTextToMorse")->isChecked());
    for (const char* name : {"menuVybrat", "menuNova", "menuUpravit", "menuSmazat", "menuNahoru", "menuDolu",
                             "menuZkouseniZastavit"}) {
        QVERIFY2(!form.menu(name)->isEnabled(), name);
    }
    QVERIFY(!form.tool("toolZvuk3")->isEnabled());
    QVERIFY(!form.menu("menuZkouseniStatistika")->isVisible());
    QVERIFY(form.memoPreklad->isReadOnly());
    QVERIFY(!form.timerPipani->isActive());
    QVERIFY(!form.timerZkouseni->isActive());

    // Both grids: three columns, rows 18 pixels high, whole rows selected.
    for (QTableView* grid : {form.gridAbeceda, form.gridQKody}) {
        // The same column count, selection mode and row height hold for the alphabet grid and the
        // Q-code grid alike.
        QCOMPARE(grid->model()->columnCount(), 3);
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(grid->verticalHeader()->defaultSectionSize(), 18);
    }
    form.close();
}

// Closing rewrites the settings file: the lines the test wrote first stay as they are at the
// front, and the program's own sections and keys follow in a fixed order.
void TestMainForm::closingWritesSettingsInKeyOrder()
{
    TestFolder folder;
    // An unknown section and key survive the rewrite.
    {
        QFile ini(folder.file(QStringLiteral("raviziv.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // After closing, the file must still begin with exactly these bytes, CR LF ends included.
        ini.write("[Moje]\r\nKlic=1\r\n[Zvuk]\r\nDelka tecky=70\r\nNeznamy=ano\r\n");
    }
    // No options here, so unlike the read-only tests the form may write the settings file when it
    // closes.
    TMainForm::setProgramFolderForTesting(folder.path());
    {
        // The inner scope destroys the form before the file is read back.
        TMainForm form;
        VytvorDialogy(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.close();
    }
    QFile ini(folder.file(QStringLiteral("raviziv.ini")));
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    QVERIFY(text.startsWith("[Moje]\r\nKlic=1\r\n[Zvuk]\r\nDelka tecky=70\r\nNeznamy=ano\r\n"));
    // Each entry is searched from the position of the previous match, so the list asserts relative
    // order, not adjacency; because the search starts at that match and not after it, two entries
    // could match at the same place.
    const QList<QByteArray> order = {"[Obecne]", "Pismo=", "Velikost pisma=12", "Zalamovani radku=Ano", "Jazyk=",
                                     "[Preklad]", "Prekladat QKody=Ano", "QKody=3", "[Preklad 2]",
                                     "Standartdni tecka=\xB7", "Znaky tecky=.+*", "[Zkouseni]",
                                     "Soubor s vetami=zkouseni-vety.txt"};
    qsizetype at = 0;
    for (const QByteArray& part : order) {
        const qsizetype found = text.indexOf(part, at);
        QVERIFY2(found >= 0, part.constData());
        at = found;
    }
    // Checked without a position, so this key may stand anywhere; the trailing CR LF makes sure
    // the value is exactly 10 and not, for example, 100.
    QVERIFY(text.contains("Mezera mezi vetami=10\r\n"));
}

// The option is given as /readonly, lower case with a slash, and the JenCist check below confirms
// that it is taken like -READONLY.
void TestMainForm::readOnlyWritesNothing()
{
    TestFolder folder;
    TMainForm::setProgramFolderForTesting(folder.path(), {QStringLiteral("/readonly")});
    QString tableFile;
    {
        TMainForm form;
        VytvorDialogy(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(Parametry.JenCist);
        // Edited tables are not written either.
        QVERIFY(!form.Abeceda.Radky.empty());
        // Edits the third field of the first alphabet row and marks the tables changed; the
        // settings-failure test shows that such an edit is saved on close when writing is allowed.
        form.Abeceda.Radky.front()[2] = "Upraveno";
        form.TabulkyZmeneny = true;
        // The table path is taken while the form exists and decoded from the local 8-bit encoding,
        // so the file can be opened after the form is gone.
        tableFile = QFile::decodeName(form.SouborAbecedy.c_str());
        form.close();
    }
    // The table file must already exist, since it is opened for reading; the check is only that
    // the edit did not reach it.
    QVERIFY(!QFile::exists(folder.file(QStringLiteral("raviziv.ini"))));
    QFile table(tableFile);
    QVERIFY(table.open(QIODevice::ReadOnly));
    QVERIFY(!table.readAll().contains("Upraveno"));
}

void TestMainForm::settingsThatCannotBeWrittenAreReportedAndTheTablesStillSaved_data()
{
    QTest::addColumn<QString>("name");
    // Both rows point into a subfolder that is never created, so writing the settings fails with
    // ENOENT.
    QTest::newRow("ascii") << QStringLiteral("missing/r.ini");
    // The path is shown as the file system spells it, not read as Windows-1250.
    QTest::newRow("non-ascii") << QStringLiteral("složka čeština/r.ini");
}

// -CONFIG: names the settings file; the failed write must give exactly one message, and the close
// must still finish and save the changed tables.
void TestMainForm::settingsThatCannotBeWrittenAreReportedAndTheTablesStillSaved()
{
    QFETCH(QString, name);
    TestFolder folder;
    const QString settings = folder.file(name);
    TMainForm::setProgramFolderForTesting(folder.path(), {QStringLiteral("-CONFIG:") + settings});
    QString tableFile;
    {
        TMainForm form;
        VytvorDialogy(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!form.Abeceda.Radky.empty());
        form.Abeceda.Radky.front()[2] = "Upraveno";
        form.TabulkyZmeneny = true;
        tableFile = QFile::decodeName(form.SouborAbecedy.c_str());
        // Clears messages recorded earlier and sets OK as the next answer, so the list compared
        // below holds only the message raised while closing.
        MessageBox::shownMessages().clear();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        // The expected message is "Unable to write to ", the path exactly as passed, ": " and the
        // C library's text for ENOENT, converted from the local 8-bit encoding.
        form.close();
        QVERIFY(!form.isVisible());
    }
    // With the system's reason: the folder is not there.
    QCOMPARE(MessageBox::shownMessages(), QStringList {QStringLiteral("Unable to write to ") + settings
                                                       + QStringLiteral(": ")
                                                       + QString::fromLocal8Bit(std::strerror(ENOENT))});
    QFile table(tableFile);
    QVERIFY(table.open(QIODevice::ReadOnly));
    QVERIFY(table.readAll().contains("Upraveno"));
}

void TestMainForm::aMissingInputIsSaidInTheEmptyInputBox()
{
    TestFolder folder;
    const QString missing = folder.file(QStringLiteral("nope.txt"));
    // Arguments are the read-only flag, an input file that does not exist and an output file; no
    // message box may appear for the missing input.
    const auto form = OtevriHlavniOkno(
        folder, {QStringLiteral("-READONLY"), missing, folder.file(QStringLiteral("out.txt"))});
    // The window stays open for the user, the box is empty and the status bar counts as always.
    QVERIFY(form->isVisible());
    QCOMPARE(form->memoZadani->toPlainText(), QString());
    QCOMPARE(form->memoZadani->placeholderText(),
             QStringLiteral("Vstupní soubor \"%1\" nebyl nalezen.").arg(missing));
    // Both count panels read zero characters and the third panel is empty.
    QCOMPARE(form->StatusPanel[0]->text(), QStringLiteral("0 znaků"));
    QCOMPARE(form->StatusPanel[1]->text(), QStringLiteral("0 znaků"));
    QCOMPARE(form->StatusPanel[2]->text(), QString());
    QVERIFY(MessageBox::shownMessages().isEmpty());
    form->close();
}

void TestMainForm::pageOptionsChooseTheStartPage_data()
{
    // Options are accepted with - or / and in either letter case, as the rows mix them; in the
    // "both" row the Q-code option comes first on the command line and still wins, so the result
    // does not follow the argument order.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("page");
    QTest::newRow("none") << QStringList {} << QStringLiteral("tabPreklad");
    QTest::newRow("alphabet") << QStringList {QStringLiteral("-alphabet")} << QStringLiteral("tabAbeceda");
    QTest::newRow("q-codes") << QStringList {QStringLiteral("/QCODES")} << QStringLiteral("tabQKody");
    // The Q-code page is switched to last.
    QTest::newRow("both") << QStringList {QStringLiteral("-QCODES"), QStringLiteral("-ALPHABET")}
                          << QStringLiteral("tabQKody");
}

void TestMainForm::pageOptionsChooseTheStartPage()
{
    QFETCH(QStringList, options);
    QFETCH(QString, page);
    TestFolder folder;
    // -READONLY always comes first so these runs write no settings; the page options follow it.
    TMainForm::setProgramFolderForTesting(folder.path(), QStringList {QStringLiteral("-READONLY")} + options);
    TMainForm form;
    VytvorDialogy(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.pageControl->currentWidget()->objectName(), page);
    form.close();
}

void TestMainForm::closingDuringTheStartUpTranslationEndsTheRun_data()
{
    QTest::addColumn<bool>("sound");
    // The first row ends the run with an output file, the second with -SOUND in place of that
    // file.
    QTest::newRow("output file") << false;
    QTest::newRow("sound") << true;
}

// The start-up translation lets the window be closed meanwhile; what follows it must not run then.
void TestMainForm::closingDuringTheStartUpTranslationEndsTheRun()
{
    // Closes the window while show() is still running the start-up translation, then checks that
    // neither the output file nor the beeping follows.
    QFETCH(bool, sound);
    TestFolder folder;
    const QString input = folder.file(QStringLiteral("in.txt"));
    const QString output = folder.file(QStringLiteral("out.txt"));
    {
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 5000 copies of "SOS " make 20,000 bytes of input for the start-up translation.
        file.write(QByteArray("SOS ").repeated(5000));
    }
    QStringList arguments {QStringLiteral("-READONLY"), QStringLiteral("-TEXTTOMORSE"), input};
    // With -SOUND no output path is passed, so for that row the file check is trivially true and
    // the beep timer check carries the test.
    arguments << (sound ? QStringLiteral("-SOUND") : output);
    TMainForm::setProgramFolderForTesting(folder.path(), arguments);
    TMainForm form;
    VytvorDialogy(&form);
    // Queued before show(): a zero-delay single shot runs only from the event loop, so the close
    // happens once show() lets events through during the translation.
    QTimer::singleShot(0, &form, &QWidget::close);
    form.show();
    // By the time show() returns the window is already hidden, no output file was written and the
    // beep timer never started.
    QVERIFY(!form.isVisible());
    QVERIFY(!QFile::exists(output));
    QVERIFY(!form.timerPipani->isActive());
}



// Three forms in turn over one folder: the first checks the tool bar, the focus and that an
// unmoved window saves no place; the second resizes and moves; the third, never shown, must start
// at the saved size and position.
void TestMainForm::opensWholeWithTheFocusInTheSourceAndKeepsItsPlace()
{
    TestFolder folder;
    TMainForm::setProgramFolderForTesting(folder.path());
    const QString iniPath = folder.file(QStringLiteral("raviziv.ini"));
    QSize first;
    {
        TMainForm form;
        VytvorDialogy(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Every button of the main tool bar is on it, none in its overflow menu.
        for (QToolButton* button : form.toolbarHlavni->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            // Buttons whose names start with qt_ are Qt's own tool bar parts, such as the
            // extension button, and are skipped.
            if (!button->objectName().startsWith(QLatin1String("qt_"))) {
                QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
            }
        }
        QVERIFY(form.findChild<QToolButton*>(QStringLiteral("toolPoslouchat"))->isVisible());
        // The keyboard focus must be in memoZadani right after the window is activated.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.memoZadani));
        first = form.size();
        form.close();
    }
    // Not moved: nothing of the place is written.
    QFile ini(iniPath);
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QVERIFY(!ini.readAll().contains("[HlavniOkno]"));
    ini.close();

    // 60 pixels wider and 40 pixels taller than the first size, with the top-left corner at (40,
    // 30).
    const QRect moved(QPoint(40, 30), first + QSize(60, 40));
    {
        TMainForm form;
        VytvorDialogy(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Nothing was saved by the first form, so the second opens at the same size.
        QCOMPARE(form.size(), first);
        form.resize(moved.size());
        form.move(moved.topLeft());
        form.close();
    }
    {
        TMainForm form;
        VytvorDialogy(&form);
        // This form is never shown, so size and position come from construction alone, read back
        // from what the second form saved.
        QCOMPARE(form.size(), moved.size());
        QCOMPARE(form.pos(), moved.topLeft());
        form.close();
    }
}

// Checks the exact keys of eight commands, then that no key sequence is bound to two actions or to
// F1.
void TestMainForm::commandsHaveKeysAndNoKeyIsTakenTwice()
{
    TestFolder folder;
    TMainForm::setProgramFolderForTesting(folder.path(), {QStringLiteral("-READONLY")});
    TMainForm form;
    VytvorDialogy(&form);
    const struct
    {
        const char* action;
        QKeySequence keys;
    } cases[] = {
        {"menuPrelozit", QKeySequence(Qt::Key_F5)},
        {"menuZvuk", QKeySequence(Qt::Key_F6)},
        {"menuPoslouchat", QKeySequence(Qt::Key_F7)},
        {"menuNacistNahravku", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
        {"menuUlozitZvuk", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"menuKoch", QKeySequence(Qt::CTRL | Qt::Key_K)},
        {"menuNacist", QKeySequence(QKeySequence::Open)},
        {"menuUlozit", QKeySequence(QKeySequence::Save)},
    };
    for (const auto& c : cases) {
        auto* action = form.findChild<QAction*>(QString::fromLatin1(c.action));
        QVERIFY2(action != nullptr, c.action);
        QCOMPARE(action->shortcut(), c.keys);
    }
    // F1 is help everywhere; no command may take it or another command's key.
    QMap<QKeySequence, QString> taken{{QKeySequence(Qt::Key_F1), QStringLiteral("help")}};
    // findChildren searches recursively, so every action under the form is checked; the map starts
    // with F1, so any action using F1 fails, and each key is added as it is seen, so the failure
    // text names both actions sharing a key.
    for (QAction* action : form.findChildren<QAction*>()) {
        for (const QKeySequence& keys : action->shortcuts()) {
            QVERIFY2(!taken.contains(keys), qPrintable(keys.toString() + QLatin1Char(' ') + action->objectName() + QLatin1Char(' ') + taken.value(keys)));
            taken.insert(keys, action->objectName());
        }
    }
    form.close();
}

QTEST_MAIN(TestMainForm)
#include "test_mainform.moc"

void TestMainForm::trainerPagesGetTheRoomTheyAskFor()
{
    // For each of the three trainer commands a fresh form triggers it, then checks that the
    // current page got at least its size hint in each direction, unless the window already reached
    // the available screen size in that direction.
    TestFolder folder;
    TMainForm::setProgramFolderForTesting(folder.path());
    for (const char* menuName : { "menuKoch", "menuVolacky", "menuPileup" }) {
        TMainForm form;
        VytvorDialogy(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* action = form.findChild<QAction*>(QString::fromLatin1(menuName));
        QVERIFY2(action != nullptr, menuName);
        action->trigger();
        // Lets the page switch and any resize take effect before sizes are read.
        QApplication::processEvents();
        QWidget* page = form.pageControl->currentWidget();
        // The window grows until the page has its room, or fills the screen.
        const QSize screen = form.screen()->availableGeometry().size();
        // Width and height are judged separately, so a page may be cut in one direction only when
        // the window fills the screen that way.
        QVERIFY2(page->width() >= page->sizeHint().width() || form.width() >= screen.width(), menuName);
        QVERIFY2(page->height() >= page->sizeHint().height() || form.height() >= screen.height(), menuName);
        form.close();
    }
}
