// Relabelling the real windows from the shipped language files, the About dialog's language page
// and starting the language editor.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

#include "RavizivApp.h"
#include "TAboutForm.h"
#include "TMainForm.h"
#include "core/lang/TSETranslator.h"
#include "core/settings/NastaveniProgramu.h"
#include "dialogs/MessageBox.h"
#include "help/Napoveda.h"
#include "lang/LanguageBinding.h"
#include "lang/LanguageEditor.h"
#include "platform/Texts.h"
#include "support/TestFolder.h"

namespace {
// Opening write-only truncates, so each call replaces the whole file. A failed open makes QVERIFY
// record the failure and return from this helper only; the calling test carries on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An unreadable or missing file yields an empty array, so it compares equal to an empty file.
QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the first top-level widget whose object name matches exactly, in the order QApplication
// lists them, or nullptr. The dialogs the tests look up by name are expected among the top-level
// widgets once VytvorDialogy has run.
QWidget* Window(const char* name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(name)) {
            return widget;
        }
    }
    return nullptr;
}

// findChild searches the whole subtree of the named window, not just direct children. The result
// is nullptr when either the window or the child is missing, and callers that dereference it at
// once depend on both existing.
template <typename T> T* Control(const char* window, const char* name)
{
    QWidget* form = Window(window);
    return form != nullptr ? form->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// Encodes with the same local file-name encoding QFile uses, so the std::string given to
// SetLanguageFile names the same file even when the path holds non-ASCII characters.
std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }
} // namespace

// QtTest runs init before and cleanup after every slot, so each test gets its own folder, its own
// settings file and a newly built main window.
class TestLang : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void relabelsEveryWindowInEnglishAndBackInCzech();
    void startsInTheChosenLanguage_data();
    void startsInTheChosenLanguage();
    void pathsAndPropertiesByName();
    void aboutShowsTheLanguageLoadedLastAndTheFlagOfTheSetting();
    void aboutLinksOpenMailAndBrowser();
    void languageEditorRegistersOnceAndGetsTheFile();
    void languageEditorFailuresAreToldPlainly();

private:
    // Tests that pass their own arguments replace this default, so they add -READONLY themselves.
    void start(const QStringList& arguments = { QStringLiteral("-READONLY") });

    std::unique_ptr<TestFolder> m_folder;
    // cleanup resets this before m_folder, so the window and its dialogs go away while the folder
    // they were started from still exists.
    std::unique_ptr<TMainForm> m_form;
};

void TestLang::init()
{
    m_folder = std::make_unique<TestFolder>();
    // The test must not depend on the machine's locale.
    WriteFile(m_folder->file(QStringLiteral("raviziv.ini")), "[Obecne]\r\nJazyk=czech.lng\r\n");
    // The recorded messages are global, so they are cleared here; the checks on last() and
    // filter() then see only messages shown by the current test.
    MessageBox::shownMessages().clear();
}

void TestLang::cleanup()
{
    m_form.reset();
    m_folder.reset();
}

void TestLang::start(const QStringList& arguments)
{
    // Set before the window is constructed, so the new TMainForm starts from the test folder with
    // these arguments.
    TMainForm::setProgramFolderForTesting(m_folder->path(), arguments);
    // Missing table files are reported while the first relabelling loads them.
    for (int i = 0; i < 4; ++i) {
        // Four Ok answers are queued so that each report shown during start-up is answered without
        // waiting for a click.
        MessageBox::setNextAnswer(QMessageBox::Ok);
    }
    m_form = std::make_unique<TMainForm>();
    // The dialogs are built here, and only then can Window() and Control() find them by object
    // name.
    VytvorDialogy(m_form.get());
    m_form->show();
    // Waits until the window is really shown, so later clicks, column widths and tab texts act on
    // a laid-out window.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void TestLang::relabelsEveryWindowInEnglishAndBackInCzech()
{
    start();
    TMainForm& form = *m_form;
    auto* soubor = form.findChild<QMenu*>(QStringLiteral("menuSoubor"));
    QVERIFY(soubor != nullptr);
    QCOMPARE(soubor->title(), QStringLiteral("Soubor"));

    struct Expected
    {
        QString czech, english;
    };
    // Each call reads every label again. The same list therefore serves before and after each
    // relabelling. The last entry is a TranslateString result, which follows the loaded language
    // at once, while the widgets change only when Translate runs.
    const auto texts = [&] {
        return QList<QString> {
            soubor->title(),
            form.menu("menuPrelozit")->text(),
            form.menu("menuSifry")->text(),
            form.tool("toolOtevrit")->toolTip(),
            form.tool("toolKonec3")->toolTip(), // copied from toolKonec
            form.tool("toolNastaveni2")->toolTip(), // copied from toolNastaveni
            form.pageControl->tabText(0),
            form.pageControl->tabText(2),
            form.StatusPanel[0]->text(),
            form.gridAbeceda->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
            form.gridQKody->model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
            Window("NastaveniForm")->windowTitle(),
            Control<QLabel>("NastaveniForm", "labelTecek4")->text(), // copied from labelTecek
            Control<QAbstractButton>("NastaveniForm", "radioPrelozitCh")->text(),
            Window("AboutForm")->windowTitle(),
            Control<QLabel>("AboutForm", "labelAutorJazyka")->text(),
            Control<QAbstractButton>("AddEditForm", "buttonZrusit")->text(),
            TranslateString(QStringLiteral("Zrušit")),
        };
    };
    // The order matches texts() entry by entry. The tenth entry is the alphabet grid's second
    // heading, which reads Raviziv in Czech and Morse code in English.
    const QList<QString> czech { QStringLiteral("Soubor"), QStringLiteral("Přeložit"), QStringLiteral("Šifry"),
        QStringLiteral("Načíst zdrojový text ze souboru"), QStringLiteral("Konec"), QStringLiteral("Nastavení"),
        QStringLiteral("Překlad"), QStringLiteral("Q-Kódy"), QStringLiteral("0 znaků"), QStringLiteral("Raviziv"),
        QStringLiteral("Otázka"), QStringLiteral("Nastavení"), QStringLiteral("teček"),
        QStringLiteral("Překládat jen \"ch\" (Čeština)"), QStringLiteral("O programu"), QStringLiteral("Autor:"),
        QStringLiteral("Zrušit"), QStringLiteral("Zrušit") };
    const QList<QString> english { QStringLiteral("File"), QStringLiteral("Translate"), QStringLiteral("Ciphers"),
        QStringLiteral("Open the source text from a file"), QStringLiteral("Exit"), QStringLiteral("Settings"),
        QStringLiteral("Translation"), QStringLiteral("Q-codes"), QStringLiteral("0 characters"),
        QStringLiteral("Morse code"), QStringLiteral("Question"), QStringLiteral("Settings"), QStringLiteral("dots"),
        QStringLiteral("Translate only \"ch\" (Czech)"), QStringLiteral("About"), QStringLiteral("Author:"),
        QStringLiteral("Cancel"), QStringLiteral("Cancel") };
    QCOMPARE(texts(), czech);

    int after = 0;
    // The existing hook is copied and called from the new one, so the form's own after-translation
    // work still runs while the test counts calls.
    const auto previous = Prekladac->OnAfterTranslation;
    Prekladac->OnAfterTranslation = [&] {
        ++after;
        previous();
    };
    Prekladac->SetLanguageFile(Native(m_folder->file(QStringLiteral("jazyky/english.lng"))));
    // Loading a language relabels nothing by itself; only messages built from now on change.
    QCOMPARE(texts().mid(0, 17), czech.mid(0, 17));
    QCOMPARE(TranslateString(QStringLiteral("Zrušit")), QStringLiteral("Cancel"));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // Two Ok answers were queued for messages this relabelling may show. The count that follows
    // checks that one Translate call fires the hook exactly once.
    Translate(*Prekladac);
    QCOMPARE(after, 1);
    QCOMPARE(texts(), english);
    // Qt's own dialogs follow: the file dialog's buttons are English now, Czech again below.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    // The application's display name is not relabelled, even though the grid heading that showed
    // the same word now reads Morse code.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Raviziv"));

    Prekladac->SetLanguageFile(Native(m_folder->file(QStringLiteral("jazyky/czech.lng"))));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    Translate(*Prekladac);
    QCOMPARE(texts(), czech);
    // Loading Czech again also switches the translations Qt's own dialogs use back to Czech.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Zrušit"));
}

// The -LANGUAGE argument is the prefix followed by the file's base name, and it outranks the saved
// Jazyk. A setting that names no existing file, together with -LANGUAGEnone, ends in Czech.
void TestLang::startsInTheChosenLanguage_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("english");
    QTest::newRow("setting") << QByteArray("[Obecne]\r\nJazyk=english.lng\r\n") << QStringList {} << true;
    QTest::newRow("command line") << QByteArray("[Obecne]\r\nJazyk=czech.lng\r\n")
                                  << QStringList { QStringLiteral("-LANGUAGEenglish") } << true;
    QTest::newRow("command line Czech over English setting")
        << QByteArray("[Obecne]\r\nJazyk=english.lng\r\n") << QStringList { QStringLiteral("-LANGUAGEczech") }
        << false;
    QTest::newRow("missing file falls back to Czech")
        << QByteArray("[Obecne]\r\nJazyk=klingon.lng\r\n") << QStringList { QStringLiteral("-LANGUAGEnone") }
        << false;
}

void TestLang::startsInTheChosenLanguage()
{
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, arguments);
    QFETCH(bool, english);
    WriteFile(m_folder->file(QStringLiteral("raviziv.ini")), settings);
    // The data's arguments replace start's default list, so -READONLY is put in front of them
    // again.
    start(QStringList { QStringLiteral("-READONLY") } + arguments);
    QCOMPARE(m_form->menu("menuNastaveni")->text(), english ? QStringLiteral("Settings") : QStringLiteral("Nastavení"));
    QCOMPARE(
        m_form->tool("toolPrelozit")->toolTip(), english ? QStringLiteral("Translate") : QStringLiteral("Přeložit"));
    QCOMPARE(m_form->pageControl->tabText(1), english ? QStringLiteral("Alphabet") : QStringLiteral("Abeceda"));
    // The language name is stored in CP1250 and is converted before comparing.
    QCOMPARE(
        FromCp1250(Prekladac->FLanguageInfo.Language), english ? QStringLiteral("English") : QStringLiteral("Čeština"));
    // Help pages follow the language the windows show, whatever the saved setting says.
    QCOMPARE(TemaProJazyk(QStringLiteral("cz/nastaveni.html#zvuk"), ZobrazenyJazyk()),
             english ? QStringLiteral("en/nastaveni.html#zvuk") : QStringLiteral("cz/nastaveni.html#zvuk"));
    // The first column is as wide as its heading needs, and never narrower than before.
    QHeaderView* header = m_form->gridAbeceda->horizontalHeader();
    QCOMPARE(m_form->gridAbeceda->model()->headerData(0, Qt::Horizontal).toString(),
             english ? QStringLiteral("Character") : QStringLiteral("Znak"));
    // The lower bound is whichever is larger, 55 pixels or the heading's size hint. If Character
    // needs 70 pixels the column must be at least 70. If Znak needs 40, it must still be at least
    // 55.
    QVERIFY(m_form->gridAbeceda->columnWidth(0) >= std::max(55, header->sectionSizeHint(0)));
    QVERIFY(m_form->gridQKody->columnWidth(0) >= m_form->gridQKody->horizontalHeader()->sectionSizeHint(0));

    // The About page names the file in use, while its flag follows the setting.
    auto* about = qobject_cast<TAboutForm*>(Window("AboutForm"));
    // Zobrazit refreshes the About page from the translator and the settings before the labels are
    // read.
    about->Zobrazit(about);
    QCOMPARE(about->labelJmenoJ->text(), english ? QStringLiteral("English") : QStringLiteral("Čeština"));
    // Only in the command-line row does the loaded language (English) differ from the saved one
    // (Czech). Switching Jazyk there must change the flag while the name label stays English.
    if (QByteArray(QTest::currentDataTag()) == "command line") {
        QVERIFY(!about->imageJazyk->isHidden());
        const QImage flag = about->imageJazyk->pixmap().toImage();
        NastaveniProgramu.Jazyk = "english.lng";
        about->Zobrazit(about);
        QVERIFY(about->imageJazyk->pixmap().toImage() != flag);
        QCOMPARE(about->labelJmenoJ->text(), QStringLiteral("English"));
        // NastaveniProgramu is shared by all tests, so Jazyk is put back to the value init writes.
        NastaveniProgramu.Jazyk = "czech.lng";
    }
}

void TestLang::pathsAndPropertiesByName()
{
    start();
    TSETranslator translator;
    // The form name and property match in any letter case, and blanks or tabs around the names and
    // the dot are ignored. The title is reset on every pass, so each spelling must set it by
    // itself.
    for (const char* path : { "MainForm.Caption", "mainform.caption", "  MainForm .\tCaption  " }) {
        m_form->setWindowTitle(QStringLiteral("before"));
        QVERIFY2(ApplyTranslation(translator, path, "after"), path);
        QCOMPARE(m_form->windowTitle(), QStringLiteral("after"));
    }

    struct NoChange
    {
        const char* path;
        const char* value;
    };
    // Each case must return false: an empty value, an unknown control, form or property, a nested
    // Font.Name, an integer with a stray letter, a lineWrapMode value and a blank path. The check
    // after the loop shows that the empty value also left the title alone.
    for (const NoChange& c : { NoChange { "MainForm.Caption", "" }, NoChange { "MainForm.noSuchControl.Caption", "x" },
             NoChange { "NoSuchForm.Caption", "x" }, NoChange { "MainForm.toolPrelozit.NoSuch", "x" },
             NoChange { "MainForm.gridAbeceda.Font.Name", "Courier" },
             NoChange { "MainForm.memoZadani.maximumBlockCount", "12a" },
             NoChange { "MainForm.memoZadani.lineWrapMode", "0" }, NoChange { "  ", "x" } }) {
        QVERIFY2(!ApplyTranslation(translator, c.path, c.value), c.path);
    }
    QCOMPARE(m_form->windowTitle(), QStringLiteral("after"));

    // Real properties by their own names, any ASCII letter case; integers read as decimals.
    QVERIFY(ApplyTranslation(translator, "MainForm.memoZadani.MAXIMUMBLOCKCOUNT", " 7"));
    QCOMPARE(m_form->memoZadani->maximumBlockCount(), 7);
    QVERIFY(ApplyTranslation(translator, "MainForm.memoZadani.placeholderText", "type here"));
    QCOMPARE(m_form->memoZadani->placeholderText(), QStringLiteral("type here"));
    // Group titles, tab captions and hints of any control.
    QVERIFY(ApplyTranslation(translator, "MainForm.groupStatistika.Caption", "Score"));
    QCOMPARE(m_form->findChild<QGroupBox*>(QStringLiteral("groupStatistika"))->title(), QStringLiteral("Score"));
    QVERIFY(ApplyTranslation(translator, "MainForm.tabZkouseni.Caption", "Run"));
    QCOMPARE(m_form->pageControl->tabText(4), QStringLiteral("Run"));
    QVERIFY(ApplyTranslation(translator, "MainForm.menuKonec.Hint", "Leave"));
    QCOMPARE(m_form->menu("menuKonec")->toolTip(), QStringLiteral("Leave"));
    // A dialog's controls are reached through the dialog, not through the window that owns it.
    QVERIFY(!ApplyTranslation(translator, "MainForm.labelTecek.Caption", "x"));
    QVERIFY(ApplyTranslation(translator, "NastaveniForm.labelTecek.Caption", "dots"));
    // A tool window the main window owns (not a dialog) is relabelled from the main window's items.
    QVERIFY(ApplyTranslation(translator, "MainForm.labelSkimmerSpots.Caption", "Calls"));
    QCOMPARE(m_form->findChild<QLabel*>(QStringLiteral("labelSkimmerSpots"))->text(), QStringLiteral("Calls"));

    // String lists: cut at the separator; without one the whole value is one line.
    auto* combo = m_form->findChild<QComboBox*>(QStringLiteral("comboZkouseniUzivatele"));
    // With no separator set, the value stays one item, comma and blank included.
    QVERIFY(ApplyTranslation(translator, "MainForm.comboZkouseniUzivatele.Items", "Anna, Bob"));
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->itemText(0), QStringLiteral("Anna, Bob"));
    translator.SetSeparator(",");
    // With a comma separator, "Anna,,Bob," becomes Anna, an empty item and Bob. The empty item in
    // the middle is kept and the trailing one is not, so the count is 3 and item 2 is Bob.
    QVERIFY(ApplyTranslation(translator, "MainForm.comboZkouseniUzivatele.Items", "Anna,,Bob,"));
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(2), QStringLiteral("Bob"));
    // Items on a group box relabel its radio buttons in order. The blank after the comma is
    // dropped, so the second button reads To.
    QVERIFY(ApplyTranslation(translator, "MainForm.groupZkouseniSmer.Items", "From, To"));
    QCOMPARE(m_form->findChild<QAbstractButton*>(QStringLiteral("radioZkouseniDoMorse"))->text(), QStringLiteral("To"));
}

void TestLang::aboutShowsTheLanguageLoadedLastAndTheFlagOfTheSetting()
{
    start();
    auto* about = qobject_cast<TAboutForm*>(Window("AboutForm"));
    QVERIFY(about != nullptr);
    about->Zobrazit(about);
    QCOMPARE(about->labelJmenoJ->text(), QStringLiteral("Čeština"));
    QVERIFY(!about->imageJazyk->isHidden());
    const QImage czechFlag = about->imageJazyk->pixmap().toImage();

    // English without an author line of its own keeps the author loaded before.
    WriteFile(m_folder->file(QStringLiteral("jazyky/bare.lng")), "LANGUAGE=Bare\r\nVERSION=0.1\r\n");
    Prekladac->SetLanguageFile(Native(m_folder->file(QStringLiteral("jazyky/english.lng"))));
    NastaveniProgramu.Jazyk = "english.lng";
    about->Zobrazit(about);
    QCOMPARE(about->labelJmenoJ->text(), QStringLiteral("English"));
    // Version and author come from english.lng, which is loaded in the step before, while the flag
    // follows the Jazyk setting.
    QCOMPARE(about->labelVerzeJ->text(), QStringLiteral("1.0"));
    QCOMPARE(about->labelAutorJ->text(), QStringLiteral("Raviziv Project Team\nEnglish translation"));
    QVERIFY(!about->imageJazyk->isHidden());
    QVERIFY(about->imageJazyk->pixmap().toImage() != czechFlag);

    Prekladac->SetLanguageFile(Native(m_folder->file(QStringLiteral("jazyky/bare.lng"))));
    NastaveniProgramu.Jazyk = "bare.lng"; // no flag bitmap
    about->Zobrazit(about);
    QCOMPARE(about->labelJmenoJ->text(), QStringLiteral("Bare"));
    QCOMPARE(about->labelAutorJ->text(), QStringLiteral("Raviziv Project Team\nEnglish translation"));
    // No flag picture exists for bare.lng, so the picture is hidden rather than left showing the
    // English flag.
    QVERIFY(about->imageJazyk->isHidden());
    NastaveniProgramu.Jazyk = "czech.lng";
}

void TestLang::aboutLinksOpenMailAndBrowser()
{
    start();
    auto* about = qobject_cast<TAboutForm*>(Window("AboutForm"));
    QList<QUrl> opened;
    // The hook collects URLs instead of opening a mail program or a browser.
    TAboutForm::setLinkOpenerForTesting([&](const QUrl& url) { opened << url; });
    about->pageControlAbout->setCurrentIndex(0);
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QTest::mouseClick(about->labelEmailPriv, Qt::LeftButton);
    QTest::mouseClick(about->labelWwwPriv, Qt::LeftButton);
    QTest::mouseClick(about->labelEmail, Qt::LeftButton); // the caption beside it is no link
    // A right click is not a link click. The press and release that follow are off the label, so
    // neither counts as one either.
    QTest::mouseClick(about->labelWwwPriv, Qt::RightButton);
    // Pressed on the link, let go beside it: no click.
    QTest::mousePress(about->labelEmailPriv, Qt::LeftButton);
    QTest::mouseRelease(about->labelEmailPriv, Qt::LeftButton, {}, QPoint(-20, -20));
    about->hide();
    // The hook is cleared before the comparisons, because a failing QCOMPARE returns at once and
    // would leave the hook installed for later tests.
    TAboutForm::setLinkOpenerForTesting({});
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened[0].toString(), QStringLiteral("mailto:") + about->labelEmailPriv->text());
    QCOMPARE(opened[1].host(), about->labelWwwPriv->text());
    QVERIFY(opened[0].toString().endsWith(QStringLiteral("example.org")));
}

void TestLang::languageEditorRegistersOnceAndGetsTheFile()
{
    start();
    // The editor's system-wide configuration, redirected into the test folder.
    const QString config = m_folder->file(QStringLiteral("etc"));
    // System-wide native settings are read from the test folder, so the editor's Path is written
    // and read there.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, config);
    const QString editor = m_folder->file(QStringLiteral("glosar dir"));
    QVERIFY(QDir().mkpath(editor));
    {
        QSettings settings(QSettings::SystemScope, QStringLiteral("Brubel"), QStringLiteral("Glosar"));
        settings.setValue(QStringLiteral("Path"), editor);
    }
    // CestaEditoruJazyku returns the Path value stored under these names.
    QCOMPARE(CestaEditoruJazyku(), editor);
    const QString ini = editor + QStringLiteral("/programs.ini");
    // An existing entry is written first, so the check below shows that the registration is added
    // at the end and keeps it.
    WriteFile(ini, "Other = C:\\x\\other.lnd;C:\\x\\other.exe\r\n");
    const QString received = m_folder->file(QStringLiteral("received.txt"));
    // The script writes each argument on its own line to a temporary file and then renames it.
    // QTRY_VERIFY polls for the file's existence, so it never reads a file that is only half
    // written.
    WriteFile(editor + QStringLiteral("/glosar"),
        QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n").arg(received).toUtf8());
    QFile::setPermissions(editor + QStringLiteral("/glosar"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // With no file name given, the editor receives the path of the raviziv26.lnd template in the
    // language folder.
    QVERIFY(SpustitEditorJazyku(*Prekladac, QString(), m_form.get()));
    QTRY_VERIFY(QFile::exists(received));
    const QString templatePath = m_folder->file(QStringLiteral("jazyky/raviziv26.lnd"));
    QCOMPARE(QString::fromUtf8(ReadFile(received)), templatePath + QLatin1Char('\n'));
    const QByteArray registered = ReadFile(ini);
    // The registration line has the form name = template;program followed by CRLF and comes last
    // in the file, after Other.
    QVERIFY2(registered.endsWith((QStringLiteral("Raviziv 2.6 = ") + templatePath + QLatin1Char(';')
                 + QCoreApplication::applicationFilePath() + QStringLiteral("\r\n"))
                                     .toUtf8()),
        registered.constData());

    // A file name with blanks and quotes reaches the editor as one argument; no second registration.
    QFile::remove(received);
    // Blanks, quotes and $() must arrive as a single, unexpanded argument. The bare name is
    // resolved inside the jazyky folder.
    QVERIFY(SpustitEditorJazyku(*Prekladac, QStringLiteral("my \"odd\" $(name).lng"), m_form.get()));
    QTRY_VERIFY(QFile::exists(received));
    QCOMPARE(QString::fromUtf8(ReadFile(received)),
        m_folder->file(QStringLiteral("jazyky/my \"odd\" $(name).lng")) + QLatin1Char('\n'));
    // The file is unchanged, so a second start does not register the program again.
    QCOMPARE(ReadFile(ini), registered);
    QVERIFY(MessageBox::shownMessages().filter(QStringLiteral("Glosar")).isEmpty());
    // The system scope is pointed at a folder that is never written to, so later tests do not see
    // this Path.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_folder->file(QStringLiteral("none")));
}

void TestLang::languageEditorFailuresAreToldPlainly()
{
    start();
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_folder->file(QStringLiteral("etc")));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // The etc folder holds no Path yet, so the message names Glosar as not installed.
    QVERIFY(!SpustitEditorJazyku(*Prekladac, QString(), m_form.get()));
    QVERIFY(MessageBox::shownMessages().last().contains(QStringLiteral("Glosar")));

    // Installed, but its list of programs is missing: said so, and nothing is created.
    const QString editor = m_folder->file(QStringLiteral("editor"));
    QVERIFY(QDir().mkpath(editor));
    {
        QSettings settings(QSettings::SystemScope, QStringLiteral("Brubel"), QStringLiteral("Glosar"));
        settings.setValue(QStringLiteral("Path"), editor);
    }
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QVERIFY(!SpustitEditorJazyku(*Prekladac, QString(), m_form.get()));
    QVERIFY(MessageBox::shownMessages().last().contains(QStringLiteral("programs.ini")));
    // The failure only reports the missing programs.ini; it does not create the file.
    QVERIFY(!QFile::exists(editor + QStringLiteral("/programs.ini")));

    // Registered, but no editor program in its folder.
    WriteFile(editor + QStringLiteral("/programs.ini"), "");
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QVERIFY(!SpustitEditorJazyku(*Prekladac, QString(), m_form.get()));
    QVERIFY(MessageBox::shownMessages().last().contains(QStringLiteral("glosar")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_folder->file(QStringLiteral("none")));
}

// QTEST_MAIN builds the QApplication the widgets need and runs every private slot. The moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestLang)
#include "test_lang.moc"
