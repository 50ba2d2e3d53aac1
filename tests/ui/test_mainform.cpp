// The main window as it starts and closes: its controls, tool bars, pages, and the settings file.
#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

#include "RavizivApp.h"
#include "TMainForm.h"
#include "core/cmdline/Parametry.h"
#include "support/TestFolder.h"

class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void startsWithNamedControlsInTheirInitialState();
    void closingWritesSettingsInKeyOrder();
    void readOnlyWritesNothing();
};

void TestMainForm::startsWithNamedControlsInTheirInitialState()
{
    TestFolder folder;
    {
        QFile ini(folder.file(QStringLiteral("raviziv.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Obecne]\r\nJazyk=czech.lng\r\n");
    }
    TMainForm::setProgramFolderForTesting(folder.path(), {QStringLiteral("-READONLY")});
    TMainForm form;
    VytvorDialogy(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.objectName(), QStringLiteral("MainForm"));
    QCOMPARE(form.minimumSize(), QSize(390, 250));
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
    QCOMPARE(form.tool("toolPrelozit")->toolTip(), QStringLiteral("Přeložit"));
    QCOMPARE(form.menu("menuPrelozit")->text(), QStringLiteral("Přeložit"));

    // The second sound button carries its hint but shows none; the first one shows it.
    const auto showsToolTip = [](QWidget* button) {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(button, &help);
        return QToolTip::isVisible();
    };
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
        QCOMPARE(grid->model()->columnCount(), 3);
        QCOMPARE(grid->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(grid->verticalHeader()->defaultSectionSize(), 18);
    }
    form.close();
}

void TestMainForm::closingWritesSettingsInKeyOrder()
{
    TestFolder folder;
    // An unknown section and key survive the rewrite.
    {
        QFile ini(folder.file(QStringLiteral("raviziv.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Moje]\r\nKlic=1\r\n[Zvuk]\r\nDelka tecky=70\r\nNeznamy=ano\r\n");
    }
    TMainForm::setProgramFolderForTesting(folder.path());
    {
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
    QVERIFY(text.contains("Mezera mezi vetami=10\r\n"));
}

void TestMainForm::readOnlyWritesNothing()
{
    TestFolder folder;
    TMainForm::setProgramFolderForTesting(folder.path(), {QStringLiteral("/readonly")});
    {
        TMainForm form;
        VytvorDialogy(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(Parametry.JenCist);
        form.close();
    }
    QVERIFY(!QFile::exists(folder.file(QStringLiteral("raviziv.ini"))));
}

QTEST_MAIN(TestMainForm)
#include "test_mainform.moc"
