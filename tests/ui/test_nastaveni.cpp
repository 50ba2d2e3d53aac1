// The settings dialog: filling, accepting, cancelling, defaults, speed read-out, language list and editor.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

#include "Forms.h"
#include "RavizivApp.h"
#include "TMainForm.h"
#include "TNastaveniForm.h"
#include "core/lang/TSETranslator.h"
#include "core/settings/NastaveniIni.h"
#include "core/settings/NastaveniProgramu.h"
#include "dialogs/MessageBox.h"
#include "platform/Texts.h"
#include "support/UiFixture.h"
#include "support/TestFolder.h"

namespace
{
// Opens a read-only main window over a new test folder and keeps a pointer to the settings dialog,
// so each test starts from a fresh window and folder.
struct Okno
{
    Okno()
    {
        form = OtevriHlavniOkno(folder, {QStringLiteral("-READONLY")});
        // The dialog is taken from the global NastaveniForm only after the main window has been
        // opened.
        dialog = NastaveniForm;
    }

    // Finds a dialog control by type and object name; a missing control stops the whole run
    // through qFatal instead of failing one check, so callers dereference the result without
    // testing it.
    template <class T> T* c(const char* name) const
    {
        T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            qFatal("no control %s", name);
        }
        return widget;
    }
    // Each showing refills the controls from NastaveniProgramu, as
    // acceptingStoresEveryControlAndCancelNothing checks.
    void otevri() { dialog->show(); }
    void ok() { c<QPushButton>("buttonOK")->click(); }
    void zrusit() { c<QPushButton>("buttonZrusit")->click(); }

    // Declared before form, so the folder is destroyed after the window that uses it.
    TestFolder folder;
    std::unique_ptr<TMainForm> form;
    TNastaveniForm* dialog = nullptr;
};

// A record with a value other than the default in every field, all within the controls' ranges.
TNastaveniProgramu JinyZaznam()
{
    TNastaveniProgramu n;
    n.Pismo = "DejaVu Sans Mono";
    n.VelikostPisma = 20;
    n.StandardniTecka = '*';
    n.ZnakyTecky = ".";
    n.StandardniCarka = '=';
    n.ZnakyCarky = "_~";
    n.NeprelozitelnyZnak = "?";
    n.Jazyk = "english.lng";
    n.AutodetekceSmeru = false;
    n.ZalamovaniRadku = false;
    n.PrekladatQKody = false;
    n.TeckaJakoMezera = false;
    // 1 differs from the 0 stored by radioPismenaVelka, as the end of
    // acceptingStoresEveryControlAndCancelNothing shows.
    n.VelikostPismen = 1;
    n.VyceznakaPismena = 0;
    // 2 is the value for which radioQOboji must be selected.
    n.QKodyForma = 2;
    n.PrekladatZavorky = false;
    n.AlternativniPreklad = false;
    n.DelkaTecky = 120;
    n.DelkaCarky = 4;
    n.MezeraMeziZvuky = 2;
    n.MezeraMeziZnaky = 4;
    n.MezeraMeziSlovy = 7;
    n.MezeraMeziVetami = 9;
    n.VyskaTonu = 880;
    n.VyskaChybovehoTonu = 220;
    n.ZobrazitSpravnouOdpoved = false;
    n.OpakovatSpatneOtazky = false;
    n.CasovyLimit = true;
    n.DelkaCasovehoLimitu = 15;
    n.SouborSeSlovy = "slova.txt";
    n.SouborSVetami = "vety.txt";
    return n;
}
} // namespace

// Every test opens its own window and dialog through Okno and changes the global NastaveniProgramu
// directly.
class TestNastaveni : public QObject
{
    Q_OBJECT

private slots:
    void dialogHasItsPagesAndControls();
    void acceptingStoresEveryControlAndCancelNothing();
    void outOfRangeValuesAreShownAtTheRangeEnd();
    void emptyFieldsFallBackAndABlankDotIsKept();
    void typedSpinTextIsBroughtIntoTheRange();
    void speedReadOut_data();
    void speedReadOut();
    void restoreDefaultsStaysAfterCancel();
    void languageListSelectsAndRelabels();
    void languageFlagsAreDrawn();
    void languageEditorNeedsAnEditorAndOpensTheTemplate();
    void settingsCommandAppliesTheDisplaySettingsAfterClosing();
};

// Six pages, of which the five listed have visible tabs; the controls' ranges, limits and labels
// are checked too.
void TestNastaveni::dialogHasItsPagesAndControls()
{
    Okno o;
    QCOMPARE(o.dialog->objectName(), QStringLiteral("NastaveniForm"));
    QCOMPARE(o.dialog->windowTitle(), QStringLiteral("Nastavení"));
    auto* pages = o.c<QTabWidget>("pageNastaveni");
    QCOMPARE(pages->count(), 6);
    QStringList visible;
    for (int i = 0; i < pages->count(); ++i) {
        if (pages->isTabVisible(i)) {
            visible << pages->tabText(i);
        }
    }
    QCOMPARE(visible, (QStringList{QStringLiteral("Obecné"), QStringLiteral("Překlad"), QStringLiteral("Překlad 2"),
                                   QStringLiteral("Zvuk"), QStringLiteral("Stanice")}));
    // Each row names a spin box and its inclusive minimum and maximum.
    struct Range
    {
        const char* name;
        int min;
        int max;
    };
    for (const Range r : {Range{"spinVelikost", 8, 128}, Range{"spinDelkaTecky", 10, 700}, Range{"spinDelkaCarky", 1, 10},
                          Range{"spinDelkaMzvuky", 1, 10}, Range{"spinDelkaMznaky", 1, 10},
                          Range{"spinDelkaMslovy", 1, 10}, Range{"spinDelkaMvetami", 1, 10},
                          Range{"spinVyska", 50, 5000}, Range{"spinTonNeprelozZnaku", 50, 5000},
                          Range{"spinCasovyLimit", 1, 1000}}) {
        QCOMPARE(o.c<QSpinBox>(r.name)->minimum(), r.min);
        QCOMPARE(o.c<QSpinBox>(r.name)->maximum(), r.max);
    }
    QCOMPARE(o.c<QSlider>("trackRychlost")->minimum(), 10);
    QCOMPARE(o.c<QSlider>("trackRychlost")->maximum(), 700);
    // The slider spans the same 10 to 700 as spinDelkaTecky, and the two stay in step as
    // speedReadOut checks.
    QCOMPARE(o.c<QSlider>("trackRychlost")->pageStep(), 10);
    // One character per field, matching the single char that StandardniTecka and StandardniCarka
    // hold.
    QCOMPARE(o.c<QLineEdit>("editTeckaStd")->maxLength(), 1);
    QCOMPARE(o.c<QLineEdit>("editCarkaStd")->maxLength(), 1);
    QCOMPARE(o.c<QRadioButton>("radioPrelozitCh")->text(), QStringLiteral("Překládat jen \"ch\" (Čeština)"));
    QVERIFY(o.c<QPushButton>("buttonOK")->isDefault());
    QCOMPARE(o.c<QPushButton>("buttonPuvodni")->text(), QStringLiteral("Obnovit původní"));
    for (const char* name : {"labelTecek", "labelTecek2", "labelTecek3", "labelTecek4", "labelTecek5"}) {
        QCOMPARE(o.c<QLabel>(name)->text(), QStringLiteral("teček"));
    }
}

void TestNastaveni::acceptingStoresEveryControlAndCancelNothing()
{
    Okno o;
    // Every field differs from its default, so showing and accepting without changes, and getting
    // an equal record back, proves that each control reads and writes its field.
    const TNastaveniProgramu jiny = JinyZaznam();
    NastaveniProgramu = jiny;
    o.otevri();
    QCOMPARE(o.c<QLineEdit>("editSlova")->text(), QStringLiteral("slova.txt"));  // the hidden page is filled
    QVERIFY(o.c<QRadioButton>("radioQOboji")->isChecked());
    o.ok();
    QVERIFY(!o.dialog->isVisible());
    QVERIFY(NastaveniProgramu == jiny);

    // Changed controls, then Cancel (and the close box): nothing reaches the record.
    for (const bool closeBox : {false, true}) {
        // closeBox false uses the Cancel button, true closes the window directly; one control of
        // each kind is changed first.
        o.otevri();
        o.c<QSpinBox>("spinVyska")->setValue(1000);
        o.c<QCheckBox>("checkCasovyLimit")->setChecked(false);
        o.c<QRadioButton>("radioPismenaVelka")->setChecked(true);
        o.c<QLineEdit>("editVety")->setText(QStringLiteral("jine.txt"));
        if (closeBox) {
            o.dialog->close();
        } else {
            o.zrusit();
        }
        QVERIFY(!o.dialog->isVisible());
        QVERIFY(NastaveniProgramu == jiny);
    }

    // Minimising and restoring the dialog is no new showing: the edits stay.
    o.otevri();
    o.c<QSpinBox>("spinVyska")->setValue(1000);
    // Minimised and restored without hiding, so the edited 1000 must survive.
    o.dialog->setWindowState(Qt::WindowMinimized);
    o.dialog->setWindowState(Qt::WindowNoState);
    QCOMPARE(o.c<QSpinBox>("spinVyska")->value(), 1000);
    o.zrusit();

    // Each showing starts from the record again.
    o.otevri();
    // 880 is VyskaTonu from JinyZaznam, not the 1000 that was cancelled above.
    QCOMPARE(o.c<QSpinBox>("spinVyska")->value(), 880);
    o.c<QSpinBox>("spinVyska")->setValue(1000);
    o.c<QRadioButton>("radioPismenaVelka")->setChecked(true);
    o.ok();
    QCOMPARE(NastaveniProgramu.VyskaTonu, 1000);
    // radioPismenaVelka stores 0 in VelikostPismen.
    QCOMPARE(NastaveniProgramu.VelikostPismen, 0);
}

void TestNastaveni::outOfRangeValuesAreShownAtTheRangeEnd()
{
    Okno o;
    // 1000 is above the 700 maximum, 2 below the 8 minimum, and 5 matches no radio button in any
    // of the three groups.
    NastaveniProgramu.DelkaTecky = 1000;
    NastaveniProgramu.VelikostPisma = 2;
    NastaveniProgramu.VelikostPismen = 5;
    NastaveniProgramu.VyceznakaPismena = 5;
    NastaveniProgramu.QKodyForma = 5;
    o.otevri();
    QCOMPARE(o.c<QSpinBox>("spinDelkaTecky")->value(), 700);
    QCOMPARE(o.c<QSlider>("trackRychlost")->value(), 700);
    QCOMPARE(o.c<QSpinBox>("spinVelikost")->value(), 8);
    for (const char* name : {"radioPismenaVelka", "radioPismenaMala", "radioPismenaAuto", "radioNeprekladat",
                             "radioPrelozitCh", "radioPrelozitVse", "radioQOtazky", "radioQOdpovedi", "radioQOboji",
                             "radioQAutodetekce"}) {
        QVERIFY2(!o.c<QRadioButton>(name)->isChecked(), name);
    }
    o.ok();
    // Accepting writes back the shown range ends, and where no radio button is selected it stores
    // 2 for VelikostPismen and VyceznakaPismena and 3 for QKodyForma.
    QCOMPARE(NastaveniProgramu.DelkaTecky, 700);
    QCOMPARE(NastaveniProgramu.VelikostPisma, 8);
    QCOMPARE(NastaveniProgramu.VelikostPismen, 2);
    QCOMPARE(NastaveniProgramu.VyceznakaPismena, 2);
    QCOMPARE(NastaveniProgramu.QKodyForma, 3);

    // A known value selects its button and clears the others.
    NastaveniProgramu.QKodyForma = 1;
    // QKodyForma 1 selects radioQOdpovedi.
    o.otevri();
    QVERIFY(o.c<QRadioButton>("radioQOdpovedi")->isChecked());
    QVERIFY(!o.c<QRadioButton>("radioQAutodetekce")->isChecked());
    o.zrusit();
}

void TestNastaveni::emptyFieldsFallBackAndABlankDotIsKept()
{
    Okno o;
    o.otevri();
    // A single space is a valid dot symbol and is kept; an empty dash field falls back to '-',
    // only the first character of "%$" is kept, and an empty dot list stays empty.
    o.c<QLineEdit>("editTeckaStd")->setText(QStringLiteral(" "));
    o.c<QLineEdit>("editCarkaStd")->clear();
    o.c<QLineEdit>("editNeprelozitelny")->setText(QStringLiteral("%$"));
    o.c<QLineEdit>("editTecka")->clear();
    // A spin edit whose text is no number gives its minimum.
    o.c<QSpinBox>("spinDelkaCarky")->findChild<QLineEdit*>()->setText(QString());
    // The empty inner line edit of spinDelkaCarky stores its minimum, 1.
    o.ok();
    QCOMPARE(NastaveniProgramu.StandardniTecka, ' ');
    QCOMPARE(NastaveniProgramu.StandardniCarka, '-');
    QCOMPARE(NastaveniProgramu.NeprelozitelnyZnak, std::string("%"));
    QCOMPARE(NastaveniProgramu.ZnakyTecky, std::string());
    QCOMPARE(NastaveniProgramu.DelkaCarky, 1);

    o.otevri();
    o.c<QLineEdit>("editTeckaStd")->clear();
    o.c<QLineEdit>("editNeprelozitelny")->clear();
    o.ok();
    // With both fields cleared, the dot symbol and the untranslatable symbol fall back to their
    // default characters, the latter to '#'.
    QCOMPARE(NastaveniProgramu.StandardniTecka, '\xB7');
    QCOMPARE(NastaveniProgramu.NeprelozitelnyZnak, std::string("#"));
}

void TestNastaveni::typedSpinTextIsBroughtIntoTheRange()
{
    Okno o;
    NastaveniProgramu.VyskaTonu = 880;
    NastaveniProgramu.DelkaCarky = 3;
    NastaveniProgramu.DelkaTecky = 120;
    o.otevri();
    // The dialog is made the active window and the Zvuk page shown so that key presses reach its
    // spin boxes.
    QApplication::setActiveWindow(o.dialog);
    QVERIFY(QTest::qWaitForWindowActive(o.dialog));
    o.c<QTabWidget>("pageNastaveni")->setCurrentWidget(o.c<QWidget>("tabZvuk"));
    // Selects all and deletes with Backspace before typing, so the typed text replaces the old
    // value; with no text the field is left empty.
    const auto typeInto = [](QSpinBox* spin, const QString& text) {
        spin->setFocus();
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Backspace);
        if (!text.isEmpty()) {
            QTest::keyClicks(spin, text);
        }
    };

    // Leaving the field: a number below the range goes to its near end, an empty text to the minimum.
    auto* vyska = o.c<QSpinBox>("spinVyska");
    typeInto(vyska, QStringLiteral("20"));
    auto* carky = o.c<QSpinBox>("spinDelkaCarky");
    // Setting the focus on spinDelkaCarky takes it from spinVyska, and at that moment the typed 20
    // becomes 50, the minimum.
    typeInto(carky, QString());
    QCOMPARE(vyska->value(), 50);
    QCOMPARE(vyska->text(), QStringLiteral("50"));

    // Enter in the field accepts the dialog with the text read as a number, or the minimum.
    auto* tecky = o.c<QSpinBox>("spinDelkaTecky");
    typeInto(tecky, QString());
    // Return in the empty spinDelkaTecky accepts the dialog: VyskaTonu keeps the corrected 50, and
    // the empty spinDelkaCarky and spinDelkaTecky give their minimums 1 and 10.
    QTest::keyClick(tecky, Qt::Key_Return);
    QVERIFY(!o.dialog->isVisible());
    QCOMPARE(NastaveniProgramu.VyskaTonu, 50);
    QCOMPARE(NastaveniProgramu.DelkaCarky, 1);
    QCOMPARE(NastaveniProgramu.DelkaTecky, 10);
}

void TestNastaveni::speedReadOut_data()
{
    QTest::addColumn<bool>("bySlider");
    QTest::addColumn<int>("dot");
    QTest::addColumn<int>("perMinute");
    // Each row pairs a dot length with the expected characters per minute; the last two are marked
    // as readings that fall on a half, 86 rounding down to 62 and 470 rounding up to 13.
    QTest::newRow("slider 100") << true << 100 << 55;
    QTest::newRow("typed 10") << false << 10 << 300;
    QTest::newRow("slider 50") << true << 50 << 100;
    QTest::newRow("typed 700") << false << 700 << 8;
    QTest::newRow("slider 86, a half down") << true << 86 << 62;
    QTest::newRow("typed 470, a half up") << false << 470 << 13;
}

void TestNastaveni::speedReadOut()
{
    QFETCH(bool, bySlider);
    QFETCH(int, dot);
    QFETCH(int, perMinute);
    Okno o;
    // 333 is in range and differs from every row's length, so each row really changes the value.
    NastaveniProgramu.DelkaTecky = 333;
    o.otevri();
    auto* slider = o.c<QSlider>("trackRychlost");
    auto* spin = o.c<QSpinBox>("spinDelkaTecky");
    if (bySlider) {
        slider->setValue(dot);
    } else {
        // Typing goes into the spin box's inner line edit; slider, spin box and label must all
        // follow before the dialog is accepted.
        QLineEdit* edit = spin->findChild<QLineEdit*>();
        edit->selectAll();
        QTest::keyClicks(edit, QString::number(dot));
    }
    QCOMPARE(spin->value(), dot);
    QCOMPARE(slider->value(), dot);
    QCOMPARE(o.c<QLabel>("labelRychlost2")->text(),
             QStringLiteral("To je přibližně %1 znaků za minutu.").arg(perMinute));
    o.ok();
    QCOMPARE(NastaveniProgramu.DelkaTecky, dot);
}

void TestNastaveni::restoreDefaultsStaysAfterCancel()
{
    Okno o;
    NastaveniProgramu = JinyZaznam();
    NastaveniProgramu.Jazyk = "czech.lng";
    o.otevri();
    // buttonPuvodni puts the defaults into NastaveniProgramu at once and shows them; the Cancel
    // below does not undo it.
    o.c<QPushButton>("buttonPuvodni")->click();
    // In force at once, shown at once.
    TNastaveniProgramu defaults;
    VychoziNastaveni(defaults);
    QVERIFY(NastaveniProgramu == defaults);
    // 50 is the default dot length, and the read-out agrees with the "slider 50" row of
    // speedReadOut: 100 per minute.
    QCOMPARE(o.c<QSpinBox>("spinDelkaTecky")->value(), 50);
    QCOMPARE(o.c<QLabel>("labelRychlost2")->text(), QStringLiteral("To je přibližně 100 znaků za minutu."));
    QVERIFY(o.c<QCheckBox>("checkZalamovani")->isChecked());
    o.zrusit();
    QCOMPARE(NastaveniProgramu.DelkaTecky, 50);
    QVERIFY(NastaveniProgramu == defaults);
}

void TestNastaveni::languageListSelectsAndRelabels()
{
    Okno o;
    // Only regular *.lng files are listed: not a folder so named, not other files.
    QDir(o.folder.path()).mkpath(QStringLiteral("jazyky/slozka.lng"));
    // A folder named slozka.lng and a text file are added to the language folder, and neither may
    // appear among the list's two entries.
    QFile(o.folder.file(QStringLiteral("jazyky/poznamky.txt"))).open(QIODevice::WriteOnly);
    // The upper-case name still selects English, so the match ignores letter case; accepting
    // stores the lower-case file name carried by the list item.
    NastaveniProgramu.Jazyk = "ENGLISH.LNG";
    o.otevri();
    auto* list = o.c<QListWidget>("listJazyky");
    // Each shows the name its file gives the language, and carries the file name.
    QStringList names;
    QStringList files;
    for (int i = 0; i < list->count(); ++i) {
        names << list->item(i)->text();
        files << list->item(i)->data(Qt::UserRole).toString();
    }
    QCOMPARE(names, (QStringList{QStringLiteral("Čeština"), QStringLiteral("English")}));
    QCOMPARE(files, (QStringList{QStringLiteral("czech.lng"), QStringLiteral("english.lng")}));
    QCOMPARE(list->currentItem()->text(), QStringLiteral("English"));
    // Rows are 18 pixels high, like the rows of the main window's grids.
    QCOMPARE(list->sizeHintForRow(0), 18);

    // Accepting relabels the program and reloads the tables, replacing unsaved edits.
    o.form->Abeceda.Radky.clear();
    // The alphabet rows were emptied first, so rows after OK prove the tables were loaded again.
    o.ok();
    QCOMPARE(NastaveniProgramu.Jazyk, std::string("english.lng"));
    QVERIFY(QString::fromStdString(Prekladac->LanguageFile()).endsWith(QStringLiteral("jazyky/english.lng")));
    QCOMPARE(o.form->menu("menuPrelozit")->text(), QStringLiteral("Translate"));
    QVERIFY(!o.form->Abeceda.Radky.empty());

    // Again with the same language: the tables are reloaded again.
    o.form->Abeceda.Radky.clear();
    o.otevri();
    o.ok();
    QVERIFY(!o.form->Abeceda.Radky.empty());

    // A language that is not listed leaves nothing selected, and accepting keeps it.
    NastaveniProgramu.Jazyk = "klingon.lng";
    // klingon.lng has no file in the folder, so no row is selected and OK leaves the name
    // unchanged.
    o.otevri();
    QVERIFY(list->selectedItems().isEmpty());
    o.ok();
    QCOMPARE(NastaveniProgramu.Jazyk, std::string("klingon.lng"));
}

void TestNastaveni::languageFlagsAreDrawn()
{
    Okno o;
    // none.lng matches no entry, so nothing is selected in the first grab.
    NastaveniProgramu.Jazyk = "none.lng";
    // english.lng keeps its flag; a third language without one draws none.
    QFile::copy(o.folder.file(QStringLiteral("jazyky/czech.lng")), o.folder.file(QStringLiteral("jazyky/zulu.lng")));
    // zulu.lng is a copy of czech.lng without an image of its own, which makes three entries.
    o.otevri();
    auto* list = o.c<QListWidget>("listJazyky");
    QCOMPARE(list->count(), 3);
    QVERIFY(QTest::qWaitForWindowExposed(o.dialog));
    const QImage image = list->viewport()->grab().toImage();
    const QImage flag(o.folder.file(QStringLiteral("jazyky/english.bmp")));
    QVERIFY(!flag.isNull());
    const QRect english = list->visualItemRect(list->item(1));
    const QRect zulu = list->visualItemRect(list->item(2));
    // The point sampled is the centre of the flag, offset from each row's top-left corner; row and
    // point are in logical pixels, so they are scaled by the grab's device pixel ratio to index
    // the image.
    const QPoint inFlag(flag.width() / 2, flag.height() / 2);
    const qreal dpr = image.devicePixelRatio();
    QCOMPARE(QColor(image.pixel((english.topLeft() + inFlag) * dpr)), QColor(flag.pixel(inFlag)));
    // Where a flag would be drawn, the row without one shows the list's base colour.
    QCOMPARE(QColor(image.pixel((zulu.topLeft() + inFlag) * dpr)), list->palette().color(QPalette::Base));

    // The selected entry is drawn on blue.
    list->setCurrentRow(2);
    const QImage selected = list->viewport()->grab().toImage();
    QCOMPARE(QColor(selected.pixel((zulu.topLeft() + inFlag) * dpr)), QColor(Qt::blue));
    o.zrusit();
}

void TestNastaveni::languageEditorNeedsAnEditorAndOpensTheTemplate()
{
    Okno o;
    // No editor installed: the message, and nothing else.
    Prekladac->EditorPathSource = [] { return std::string(); };
    // With an empty editor path, clicking Upravit must show only the message about the missing
    // Glosar program.
    NastaveniProgramu.Jazyk = "none.lng";
    o.otevri();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    o.c<QPushButton>("buttonUpravit")->click();
    QCOMPARE(MessageBox::shownMessages(),
             QStringList{QStringLiteral("K provedení této operace musíte mít nainstalovaný program Glosar. Více "
                                        "informací v dokumentaci.")});

    // A stand-in editor that records the file it was given.
    QTemporaryDir editor;
    const QString record = editor.filePath(QStringLiteral("opened.txt"));
    QFile script(editor.filePath(QStringLiteral("glosar")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script writes its first argument with printf '%s' and no newline, so the record holds
    // exactly the path passed to it and can be compared as it is.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n").arg(record).toUtf8());
    script.close();
    // Owner execute permission lets the script be run as a program.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile ini(editor.filePath(QStringLiteral("programs.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.close();
    // The folder path is encoded to the local 8-bit form before being returned as the editor path.
    const std::string editorPath = QFile::encodeName(editor.path()).toStdString();
    Prekladac->EditorPathSource = [editorPath] { return editorPath; };

    // "Upravit" with no language selected opens the template, like "Nový".
    o.c<QPushButton>("buttonUpravit")->click();
    // QTRY_VERIFY keeps processing events and retries until the file appears or its timeout
    // passes, since the script runs as a separate process.
    QTRY_VERIFY(QFile::exists(record));
    QFile opened(record);
    QVERIFY(opened.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(opened.readAll()), o.folder.file(QStringLiteral("jazyky/raviziv26.lnd")));
    QVERIFY(o.dialog->isVisible());  // the dialog stays open
    o.zrusit();
}

void TestNastaveni::settingsCommandAppliesTheDisplaySettingsAfterClosing()
{
    Okno o;
    NastaveniProgramu.VelikostPisma = 12;
    // The handler sets the font size to 20 and clicks OK in the dialog it is given; after the tool
    // button's command ends, the record and the font of memoZadani must both say 20.
    NaDialog([](QDialog* dialog) {
        dialog->findChild<QSpinBox*>(QStringLiteral("spinVelikost"))->setValue(20);
        dialog->findChild<QPushButton*>(QStringLiteral("buttonOK"))->click();
    });
    o.form->tool("toolNastaveni")->click();
    QCOMPARE(NastaveniProgramu.VelikostPisma, 20);
    QCOMPARE(o.form->memoZadani->font().pointSize(), 20);

    // Cancel after restoring the defaults applies the defaults all the same.
    NaDialog([](QDialog* dialog) {
        dialog->findChild<QPushButton*>(QStringLiteral("buttonPuvodni"))->click();
        dialog->findChild<QPushButton*>(QStringLiteral("buttonZrusit"))->click();
    });
    o.form->menu("menuNastaveni")->trigger();
    // The font is back to 12, the default size also written by closingWritesSettingsInKeyOrder,
    // though the dialog was cancelled.
    QCOMPARE(o.form->memoZadani->font().pointSize(), 12);
}

// QTEST_MAIN creates the application object and runs the slots; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestNastaveni)
#include "test_nastaveni.moc"
