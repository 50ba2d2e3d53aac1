// The main window's general commands: open, save (also ASCII), clipboard, exchange, exit, help,
// the About and settings dialogs, page switching with its tool bars, and the column widths.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "Forms.h"
#include "RavizivApp.h"
#include "TMainForm.h"
#include "TNastaveniForm.h"
#include "core/lang/TSETranslator.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/text/Cp1250.h"
#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "help/Napoveda.h"
#include "platform/Texts.h"
#include "support/UiFixture.h"
#include "support/TestFolder.h"

namespace
{
// Returns the file's bytes, or the <missing> marker when the file cannot be opened, so a missing
// file never compares equal to an empty one.
QByteArray Precti(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Replaces the file's whole content. The QFile closes when it goes out of scope.
void Zapis(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Windows-1250 bytes of a UTF-8 literal, for writing and comparing files in that encoding.
QByteArray W(const char* utf8)
{
    return QByteArray::fromStdString(Utf8ToCp1250(utf8));
}

// The help window and the page it shows.
NapovedaOkno* HelpWindow()
{
    // Returns the first visible help window. A closed one counts as none, which the Escape check
    // and Okno's destructor rely on.
    for (QWidget* w : QApplication::allWidgets()) {
        if (auto* help = qobject_cast<NapovedaOkno*>(w); help != nullptr && help->isVisible()) {
            return help;
        }
    }
    return nullptr;
}

// One main window on a fresh folder for each test. Direction detection is switched off so that
// setting box texts leaves the direction as it was set.
struct Okno
{
    Okno()
    {
        // folder is declared before form, so it already exists here and is destroyed after the
        // window.
        form = OtevriHlavniOkno(folder, {QStringLiteral("-READONLY")});
        NastaveniProgramu.AutodetekceSmeru = false;
    }
    ~Okno()
    {
        // Closes any help window left open, because HelpWindow searches every widget of the
        // application and would otherwise find it in the next test.
        if (NapovedaOkno* help = HelpWindow()) {
            help->close();
        }
    }

    // Sets the two direction buttons' checked states directly rather than clicking them.
    void smer(bool zMorse) const
    {
        form->tool("toolMorseToText")->setChecked(zMorse);
        form->tool("toolTextToMorse")->setChecked(!zMorse);
    }

    TestFolder folder;
    std::unique_ptr<TMainForm> form;
};
} // namespace

// Each test builds its own Okno. File dialogs, messages and modal dialogs are answered through
// FileDialog's and MessageBox's queued answers and through NaDialog handlers.
class TestPrikazy : public QObject
{
    Q_OBJECT

private slots:
    void openReplacesTheInputAndReportsErrors();
    void saveWritesByFilter_data();
    void saveWritesByFilter();
    void saveFailureIsReportedAndEmptyResultMakesAnEmptyFile();
    void clipboardAndClear();
    void everyExitCommandCloses_data();
    void everyExitCommandCloses();
    void helpFollowsTheLanguageAndTheFocusedWindow();
    void helpWindowFollowsLinksAndGoesBack();
    void closingTheMainWindowEndsTheProgramWhileHelpIsOpen();
    void aboutAndSettingsDialogsAreShown();
    void exchangeKeepsOrDetectsTheDirection();
    void pageSwitchingShowsOneToolBar();
    void resizeSetsTheColumnWidths();
};

void TestPrikazy::openReplacesTheInputAndReportsErrors()
{
    Okno o;
    QPlainTextEdit* memo = o.form->memoZadani;
    // UTF-8 and Windows-1250 files both read; LF and CR LF alike.
    Zapis(o.folder.file(QStringLiteral("utf8.txt")), QByteArray("Žluťoučký\nkůň"));
    Zapis(o.folder.file(QStringLiteral("cp1250.txt")), W("Žluťoučký\r\nkůň"));
    for (const char* name : {"utf8.txt", "cp1250.txt"}) {
        memo->setPlainText(QStringLiteral("staré"));
        // The next file dialog answers with this path, so the click opens the file with no user
        // input.
        FileDialog::setNextAnswer(o.folder.file(QString::fromLatin1(name)));
        o.form->tool("toolOtevrit")->click();
        QCOMPARE(memo->toPlainText(), QStringLiteral("Žluťoučký\nkůň"));
    }

    // Cancel changes nothing; an unreadable file is reported and the box keeps its text.
    FileDialog::setNextAnswer(QString());
    o.form->menu("menuNacist")->trigger();
    QCOMPARE(memo->toPlainText(), QStringLiteral("Žluťoučký\nkůň"));
    QVERIFY(MessageBox::shownMessages().isEmpty());
    // The queued Ok answers the error message this open is expected to show.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    FileDialog::setNextAnswer(o.folder.file(QStringLiteral("chybi.txt")));
    o.form->menu("menuNacist")->trigger();
    QCOMPARE(memo->toPlainText(), QStringLiteral("Žluťoučký\nkůň"));
    QCOMPARE(MessageBox::shownMessages().size(), 1);
    QVERIFY(MessageBox::shownMessages().first().contains(QStringLiteral("chybi.txt")));
    // The menu command carries the platform's standard Open shortcut.
    QCOMPARE(o.form->menu("menuNacist")->shortcut(), QKeySequence(QKeySequence::Open));
}

void TestPrikazy::saveWritesByFilter_data()
{
    QTest::addColumn<bool>("zMorse");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QByteArray>("expected");
    const QString morse = QStringLiteral("·-/--··//Ž.\n-·-·/");
    // Filter 1 is the ASCII choice. For text-to-Morse it turns the dot character into '.', leaves
    // the Ž as a Windows-1250 byte and writes the break as CR LF.
    QTest::newRow("ASCII, to Morse: dots and dashes only")
        << false << 1 << morse << QByteArray(".-/--..//Ž.\r\n-.-./").replace("Ž", W("Ž"));
    // From Morse, the ASCII choice strips diacritics instead and keeps the dot character, written
    // in Windows-1250.
    QTest::newRow("ASCII, from Morse: diacritics only") << true << 1 << QStringLiteral("Žluťoučký kůň ·_")
                                                         << QByteArray("Zlutoucky kun ") + W("·") + "_";
    // Filters 0 and 2 write the box unchanged in Windows-1250 with CR LF, whatever the direction.
    QTest::newRow("text files: as the box holds it") << false << 0 << morse << W("·-/--··//Ž.\r\n-·-·/");
    QTest::newRow("all files: as the box holds it") << true << 2 << morse << W("·-/--··//Ž.\r\n-·-·/");
}

void TestPrikazy::saveWritesByFilter()
{
    QFETCH(bool, zMorse);
    QFETCH(int, filter);
    QFETCH(QString, result);
    QFETCH(QByteArray, expected);
    Okno o;
    o.form->memoPreklad->setPlainText(result);
    o.smer(zMorse);
    const QString path = o.folder.file(QStringLiteral("vysledek.txt"));
    // A longer old file shows that saving replaces the whole file rather than only its start.
    Zapis(path, "an older, longer file that is replaced entirely");
    // The path and the chosen filter index come back as the dialog's answer.
    FileDialog::setNextAnswer(path, filter);
    o.form->tool("toolUlozit")->click();
    QCOMPARE(Precti(path), expected);
    // Saving never changes the result box.
    QCOMPARE(o.form->memoPreklad->toPlainText(), result);
}

void TestPrikazy::saveFailureIsReportedAndEmptyResultMakesAnEmptyFile()
{
    Okno o;
    // An empty result still creates the file, with no bytes in it.
    o.form->memoPreklad->setPlainText(QString());
    const QString empty = o.folder.file(QStringLiteral("prazdny.txt"));
    FileDialog::setNextAnswer(empty, 1);
    o.form->menu("menuUlozit")->trigger();
    QVERIFY(QFile::exists(empty));
    QCOMPARE(Precti(empty), QByteArray());

    // A folder that does not exist: reported, nothing else happens; Cancel is silent.
    o.form->memoPreklad->setPlainText(QStringLiteral("·-"));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // The folder neni does not exist, so the write fails and one message names the path.
    FileDialog::setNextAnswer(o.folder.file(QStringLiteral("neni/vysledek.txt")), 0);
    o.form->menu("menuUlozit")->trigger();
    QCOMPARE(MessageBox::shownMessages().size(), 1);
    QVERIFY(MessageBox::shownMessages().first().contains(QStringLiteral("neni/vysledek.txt")));
    QCOMPARE(o.form->memoPreklad->toPlainText(), QStringLiteral("·-"));
    // The count stays at 1, because Cancel shows nothing.
    FileDialog::setNextAnswer(QString());
    o.form->menu("menuUlozit")->trigger();
    QCOMPARE(MessageBox::shownMessages().size(), 1);
}

void TestPrikazy::clipboardAndClear()
{
    Okno o;
    o.form->memoPreklad->setPlainText(QStringLiteral("·-/-···/"));
    // Copy puts the whole result on the clipboard and leaves it selected in the box.
    o.form->tool("toolKopirovat")->click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("·-/-···/"));
    QCOMPARE(o.form->memoPreklad->textCursor().selectedText(), QStringLiteral("·-/-···/"));

    // Pasted at the caret, replacing the selection.
    QApplication::clipboard()->setText(QStringLiteral("XY"));
    o.form->memoZadani->setPlainText(QStringLiteral("1234"));
    // Selects the 23 of 1234, from position 1 to position 3.
    QTextCursor cursor = o.form->memoZadani->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    o.form->memoZadani->setTextCursor(cursor);
    // Paste replaces the 23 with XY. The button then pastes again at the caret after it, giving
    // 1XYXY4.
    o.form->menu("menuVlozit")->trigger();
    QCOMPARE(o.form->memoZadani->toPlainText(), QStringLiteral("1XY4"));
    o.form->tool("toolVlozit")->click();
    QCOMPARE(o.form->memoZadani->toPlainText(), QStringLiteral("1XYXY4"));

    // Clearing empties only the input box, and the result stays.
    o.form->menu("menuSmazatText")->trigger();
    QVERIFY(o.form->memoZadani->toPlainText().isEmpty());
    QCOMPARE(o.form->memoPreklad->toPlainText(), QStringLiteral("·-/-···/"));
}

void TestPrikazy::everyExitCommandCloses_data()
{
    QTest::addColumn<QString>("name");
    // Three exit buttons and the menu command, one row each.
    for (const char* name : {"toolKonec", "toolKonec2", "toolKonec3", "menuKonec"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

void TestPrikazy::everyExitCommandCloses()
{
    QFETCH(QString, name);
    Okno o;
    // tool() gives no button for a menu name, so such rows trigger the menu action.
    if (QToolButton* button = o.form->tool(name.toLatin1().constData())) {
        button->click();
    } else {
        o.form->menu(name.toLatin1().constData())->trigger();
    }
    QVERIFY(!o.form->isVisible());
}

void TestPrikazy::helpFollowsTheLanguageAndTheFocusedWindow()
{
    struct Case
    {
        const char* jazyk;
        const char* page;
    };
    Okno o;
    // Help follows the language file the windows show; the saved setting stays Czech throughout.
    const auto zobrazit = [](const char* jazyk) {
        Prekladac->SetLanguageFile(SlozkaProgramu + "jazyky/" + jazyk);
        NastaveniProgramu.Jazyk = "czech.lng";
    };
    // The expected pages show that the help folder is chosen from the language file's name.
    // Lower-case english in the name, as in my-english-2.lng, gives en, while English.lng gives
    // cz.
    for (const Case c : {Case{"english.lng", "en/index.html"}, Case{"czech.lng", "cz/index.html"},
                         Case{"English.lng", "cz/index.html"}, Case{"my-english-2.lng", "en/index.html"}}) {
        zobrazit(c.jazyk);
        o.form->menu("menuNapoveda")->trigger();
        NapovedaOkno* help = HelpWindow();
        QVERIFY(help != nullptr);
        // Only the end of the local path is compared, so both the help folder and the page are
        // checked.
        QVERIFY2(help->browser()->source().toLocalFile().endsWith(QString::fromLatin1(c.page)), c.jazyk);
    }

    // F1: the main window's keyword; in the settings dialog the page's own keyword.
    zobrazit("czech.lng");
    // Makes the main window active and focuses the input, so the F1 key goes to it.
    QApplication::setActiveWindow(o.form.get());
    o.form->memoZadani->setFocus();
    QTest::keyClick(o.form->memoZadani, Qt::Key_F1);
    // From the main window, F1 opens hlavniokno.html in the folder of the shown language.
    QVERIFY(HelpWindow()->browser()->source().toLocalFile().endsWith(QStringLiteral("cz/hlavniokno.html")));
    // An English user gets the same page in English.
    zobrazit("english.lng");
    QTest::keyClick(o.form->memoZadani, Qt::Key_F1);
    QVERIFY(HelpWindow()->browser()->source().toLocalFile().endsWith(QStringLiteral("en/hlavniokno.html")));
    zobrazit("czech.lng");

    QString source;
    // The handler runs while the dialog opened by the next click is shown. It presses F1 on the
    // sound page's spin box, closes the help and cancels the dialog so that the click can return.
    NaDialog([&](QDialog* dialog) {
        auto* pages = dialog->findChild<QTabWidget*>(QStringLiteral("pageNastaveni"));
        pages->setCurrentWidget(dialog->findChild<QWidget*>(QStringLiteral("tabZvuk")));
        QWidget* spin = dialog->findChild<QWidget*>(QStringLiteral("spinVyska"));
        spin->setFocus();
        QTest::keyClick(spin, Qt::Key_F1);
        if (NapovedaOkno* help = HelpWindow()) {
            source = help->browser()->source().toString();
            help->close();
        }
        dialog->findChild<QPushButton*>(QStringLiteral("buttonZrusit"))->click();
    });
    o.form->tool("toolNastaveni")->click();
    // The settings page's keyword becomes the zvuk anchor of nastaveni.html.
    QVERIFY2(source.endsWith(QStringLiteral("cz/nastaveni.html#zvuk")), qPrintable(source));
}

void TestPrikazy::helpWindowFollowsLinksAndGoesBack()
{
    Okno o;
    // The same checks run for the Czech and the English help folders.
    for (const char* folder : {"cz", "en"}) {
        ZobrazNapovedu(QString::fromLatin1(folder) + QStringLiteral("/index.html"));
        NapovedaOkno* help = HelpWindow();
        QVERIFY(help != nullptr);
        QTextBrowser* browser = help->browser();
        // Every topic the program names exists, in both languages.
        for (const char* page : {"index.html", "hlavniokno.html", "nastaveni.html", "o_programu.html", "tabulky.html",
                                 "rychlost.html", "klicovani.html", "koch.html", "zvuk.html", "dekodovani.html",
                                 "prosigny.html", "volacky.html"}) {
            // OtevriTema returns false for a topic it cannot open, and each page must also show
            // some text.
            QVERIFY2(help->OtevriTema(QString::fromLatin1(folder) + QLatin1Char('/') + QString::fromLatin1(page)), page);
            QVERIFY2(!browser->toPlainText().trimmed().isEmpty(), page);
        }
        // With RAVIZIV_HELP_SHOTS naming a folder, the Koch page of help is saved there as a picture.
        if (const QString shots = qEnvironmentVariable("RAVIZIV_HELP_SHOTS"); !shots.isEmpty()) {
            // The Koch page and the contents are grabbed as images, and the run goes on whether or
            // not the saves succeed.
            help->OtevriTema(QString::fromLatin1(folder) + QStringLiteral("/koch.html"));
            help->grab().save(shots + QStringLiteral("/help-koch-") + QString::fromLatin1(folder) + QStringLiteral(".png"));
            help->OtevriTema(QString::fromLatin1(folder) + QStringLiteral("/index.html"));
            help->grab().save(shots + QStringLiteral("/help-index-") + QString::fromLatin1(folder) + QStringLiteral(".png"));
        }
        // Every page is linked from the contents, so a reader can reach it.
        help->OtevriTema(QString::fromLatin1(folder) + QStringLiteral("/index.html"));
        // The contents page's HTML, searched for a plain href to each topic page.
        const QString contents = browser->toHtml();
        for (const char* page : {"rychlost.html", "klicovani.html", "koch.html", "zvuk.html", "dekodovani.html",
                                 "prosigny.html", "volacky.html"}) {
            QVERIFY2(contents.contains(QStringLiteral("href=\"%1\"").arg(QString::fromLatin1(page))), page);
        }
        // Follow the first link of the contents (the main window page) from the keyboard.
        help->OtevriTema(QString::fromLatin1(folder) + QStringLiteral("/index.html"));
        browser->setFocus();
        // Tab moves to the first link of the contents and Return follows it. This must lead to
        // hlavniokno.html and make Back available.
        QTest::keyClick(browser, Qt::Key_Tab);
        QTest::keyClick(browser, Qt::Key_Return);
        QVERIFY(browser->source().toLocalFile().endsWith(QStringLiteral("/hlavniokno.html")));
        QVERIFY(browser->isBackwardAvailable());
        // The Back and Forward buttons move through the browser's history.
        help->findChild<QToolButton*>(QStringLiteral("buttonZpet"))->click();
        QVERIFY(browser->source().toLocalFile().endsWith(QStringLiteral("/index.html")));
        help->findChild<QToolButton*>(QStringLiteral("buttonVpred"))->click();
        QVERIFY(browser->source().toLocalFile().endsWith(QStringLiteral("/hlavniokno.html")));
        // An anchor of a page.
        QVERIFY(help->OtevriTema(QString::fromLatin1(folder) + QStringLiteral("/nastaveni.html#zvuk")));
        // The anchor is kept as the URL's fragment.
        QCOMPARE(browser->source().fragment(), QStringLiteral("zvuk"));
        // The Obsah button goes to the contents of the current language folder.
        help->findChild<QToolButton*>(QStringLiteral("buttonObsah"))->click();
        QVERIFY(browser->source().toLocalFile().endsWith(QString::fromLatin1(folder) + QStringLiteral("/index.html")));
    }
    // A topic that does not exist says so in the window.
    QVERIFY(!HelpWindow()->OtevriTema(QStringLiteral("cz/neni.html")));
    // The failed topic's name appears in the window's own text.
    QVERIFY(HelpWindow()->browser()->toPlainText().contains(QStringLiteral("cz/neni.html")));

    // Whole on the screen, and Escape closes it.
    NapovedaOkno* help = HelpWindow();
    QVERIFY(QTest::qWaitForWindowExposed(help));
    // The whole frame must fit inside the screen's available area.
    QVERIFY(help->screen()->availableGeometry().contains(help->frameGeometry()));
    help->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(help));
    // Escape closes the window, and a closed window counts as none for HelpWindow.
    QTest::keyClick(help->browser(), Qt::Key_Escape);
    QVERIFY(HelpWindow() == nullptr);
}

void TestPrikazy::closingTheMainWindowEndsTheProgramWhileHelpIsOpen()
{
    Okno o;
    o.form->menu("menuNapoveda")->trigger();
    QVERIFY(HelpWindow() != nullptr);
    // The event loop ends by itself when the last window that counts is closed; the guard ends
    // it when the help window keeps it going.
    bool stillRunning = false;
    // The guard fires after 5 seconds only if exec is still running then. It records that and
    // quits, so the test cannot hang.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [&stillRunning] {
        stillRunning = true;
        QApplication::quit();
    });
    guard.start(5000);
    // Queued with a zero delay, so the close happens once exec has started its loop.
    QTimer::singleShot(0, o.form.get(), &QWidget::close);
    // Returns when the application quits, either by itself after the main window closes or through
    // the guard.
    QApplication::exec();
    QVERIFY(!stillRunning);
    QVERIFY(!o.form->isVisible());
}

void TestPrikazy::aboutAndSettingsDialogsAreShown()
{
    Okno o;
    QStringList shown;
    // The three About buttons and then the menu command must all open the same dialog.
    for (const char* name : {"toolOProgramu", "toolOProgramu2", "toolOProgramu3"}) {
        // Each handler is registered before its click. It records the dialog's object name and
        // rejects the dialog so the click returns.
        NaDialog([&](QDialog* dialog) {
            shown << dialog->objectName();
            dialog->reject();
        });
        o.form->tool(name)->click();
    }
    NaDialog([&](QDialog* dialog) {
        shown << dialog->objectName();
        dialog->reject();
    });
    o.form->menu("menuOProgramu")->trigger();
    QCOMPARE(shown, QStringList(4, QStringLiteral("AboutForm")));

    shown.clear();
    for (const char* name : {"toolNastaveni", "toolNastaveni2", "toolNastaveni3"}) {
        NaDialog([&](QDialog* dialog) {
            shown << dialog->objectName();
            dialog->reject();
        });
        o.form->tool(name)->click();
    }
    // Each of the three settings buttons opens NastaveniForm once.
    QCOMPARE(shown, QStringList(3, QStringLiteral("NastaveniForm")));
}

void TestPrikazy::exchangeKeepsOrDetectsTheDirection()
{
    Okno o;
    TMainForm& f = *o.form;
    f.memoZadani->setPlainText(QStringLiteral("ahoj"));
    f.memoPreklad->setPlainText(QStringLiteral("·-/····/"));
    // Text-to-Morse is set without clicking, so the boxes keep their texts.
    o.smer(false);

    // Without detection the direction stays.
    f.tool("toolPrehodit")->click();
    QCOMPARE(f.memoZadani->toPlainText(), QStringLiteral("·-/····/"));
    QCOMPARE(f.memoPreklad->toPlainText(), QStringLiteral("ahoj"));
    QVERIFY(f.tool("toolTextToMorse")->isChecked());

    // With detection the new input decides.
    NastaveniProgramu.AutodetekceSmeru = true;
    // With detection on, the exchanged input ahoj reads as text, so text-to-Morse stays. The
    // second exchange brings the Morse back and turns the direction round.
    f.menu("menuPrehodit")->trigger();
    QCOMPARE(f.memoZadani->toPlainText(), QStringLiteral("ahoj"));
    QVERIFY(f.tool("toolTextToMorse")->isChecked());
    f.menu("menuPrehodit")->trigger();
    QCOMPARE(f.memoZadani->toPlainText(), QStringLiteral("·-/····/"));
    QVERIFY(f.tool("toolMorseToText")->isChecked());
}

void TestPrikazy::pageSwitchingShowsOneToolBar()
{
    Okno o;
    TMainForm& f = *o.form;
    // Visibility of the main, tables and quiz tool bars, in that order.
    const auto bars = [&f] {
        return QList<bool>{f.toolbarHlavni->isVisible(), f.toolbarTabulky->isVisible(), f.toolbarZkouseni->isVisible()};
    };
    // Counts how many of the six table commands are enabled.
    const auto tableItems = [&f] {
        int enabled = 0;
        for (const char* name : {"menuVybrat", "menuNova", "menuUpravit", "menuSmazat", "menuNahoru", "menuDolu"}) {
            enabled += f.menu(name)->isEnabled() ? 1 : 0;
        }
        return enabled;
    };

    // A table page shows only the tables tool bar and enables all six table commands.
    f.menu("menuZobrazitAbecedu")->trigger();
    QCOMPARE(f.pageControl->currentWidget(), f.tabAbeceda);
    QCOMPARE(bars(), (QList<bool>{false, true, false}));
    QCOMPARE(tableItems(), 6);

    f.menu("menuZobrazitQKody")->trigger();
    QCOMPARE(f.pageControl->currentWidget(), f.tabQKody);
    QCOMPARE(bars(), (QList<bool>{false, true, false}));

    // Any other sender keeps the page.
    f.ZmenaStranky(f.tool("toolPrelozit"));
    QCOMPARE(f.pageControl->currentWidget(), f.tabQKody);

    // Choosing the tab directly updates the tool bars and disables the table commands, with no
    // explicit call to ZmenaStranky.
    f.pageControl->setCurrentWidget(f.tabPreklad);
    QCOMPARE(bars(), (QList<bool>{true, false, false}));
    QCOMPARE(tableItems(), 0);

    // A quiz page, with its tab hidden or shown after the table tabs.
    f.pageControl->setCurrentWidget(f.tabZkouseni);
    f.ZmenaStranky(f.pageControl);
    QCOMPARE(bars(), (QList<bool>{false, false, true}));
    QCOMPARE(tableItems(), 0);
    // The dialog quiz tab is made visible first. Its page also shows only the quiz tool bar.
    f.pageControl->setTabVisible(f.pageControl->indexOf(f.tabZkouseniDialog), true);
    f.pageControl->setCurrentWidget(f.tabZkouseniDialog);
    f.ZmenaStranky(f.pageControl);
    QCOMPARE(bars(), (QList<bool>{false, false, true}));
    f.pageControl->setCurrentWidget(f.tabPreklad);
    QCOMPARE(bars(), (QList<bool>{true, false, false}));
}

void TestPrikazy::resizeSetsTheColumnWidths()
{
    Okno o;
    TMainForm& f = *o.form;
    // Wrong widths are set beforehand, so the checks prove that resizing sets the columns anew.
    f.gridAbeceda->setColumnWidth(0, 200);
    f.gridQKody->setColumnWidth(2, 10);
    for (const QSize size : {QSize(640, 480), QSize(391, 300)}) {
        f.pageControl->setCurrentWidget(f.tabPreklad);
        f.resize(size);
        // Waits until the window system has applied the new width.
        QTRY_COMPARE(f.width(), size.width());
        // The table pages were not shown while the window changed size.
        f.pageControl->setCurrentWidget(f.tabAbeceda);
        f.pageControl->setCurrentWidget(f.tabQKody);
        // The columns fill the width inside the frame and the scroll bar.
        const int abeceda = f.gridAbeceda->width() - 2 * f.gridAbeceda->frameWidth() -
                            f.gridAbeceda->verticalScrollBar()->sizeHint().width();
        // The alphabet grid keeps 55 and 70 for its first two columns and gives the rest to the
        // third. With 400 of room, the third column would be 400 - 125 = 275.
        QCOMPARE(f.gridAbeceda->columnWidth(0), 55);
        QCOMPARE(f.gridAbeceda->columnWidth(1), 70);
        QCOMPARE(f.gridAbeceda->columnWidth(2), abeceda - 125);
        const int qkody = f.gridQKody->width() - 2 * f.gridQKody->frameWidth() -
                          f.gridQKody->verticalScrollBar()->sizeHint().width();
        // In the Q-code grid the first column is 55 and the other two split the rest, rounded
        // down. 400 of room gives 55, 172 and 172.
        QCOMPARE(f.gridQKody->columnWidth(0), 55);
        QCOMPARE(f.gridQKody->columnWidth(1), (qkody - 55) / 2);
        QCOMPARE(f.gridQKody->columnWidth(2), (qkody - 55) / 2);
        // Even in the 391-wide window, the Q-code grid stays wider than 300.
        QVERIFY(f.gridQKody->width() > 300);
    }
}

QTEST_MAIN(TestPrikazy)
#include "test_prikazy.moc"
