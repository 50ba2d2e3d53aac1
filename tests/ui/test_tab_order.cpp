// Keyboard use without a mouse: Tab walks each page of the main window and each dialog in reading
// order and stays on the page, coming round through the page row rather than the tool bar.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "TMainForm.h"
#include "a11y/TabOrder.h"
#include "koch/KochStranka.h"
#include "support/TestFolder.h"
#include "support/UiFixture.h"

namespace
{
// The names of the controls Tab visits from `start`, Tab by Tab, until it comes back to `start`
// (at most `limit` steps).
QStringList TabWalk(QWidget* start, bool forward = true, int limit = 80)
{
    QStringList names;
    start->setFocus(Qt::TabFocusReason);
    QWidget* at = QApplication::focusWidget();
    if (at == nullptr) {
        return {QStringLiteral("<no focus>")};
    }
    for (int i = 0; i < limit; ++i) {
        names << (at->objectName().isEmpty() ? QString::fromLatin1(at->metaObject()->className()) : at->objectName());
        QTest::keyClick(at, forward ? Qt::Key_Tab : Qt::Key_Backtab);
        at = QApplication::focusWidget();
        if (at == start || at == nullptr) {
            break;
        }
    }
    return names;
}

// The visited controls that lie outside `page` (the page row of `pages` aside).
QStringList Outside(QWidget* window, QWidget* page, QTabBar* pages, const QStringList& walked)
{
    QStringList outside;
    for (const QString& name : walked) {
        const auto found = window->findChildren<QWidget*>(name);
        const bool inside = std::any_of(found.begin(), found.end(), [&](QWidget* w) {
            return w->isVisible() && (w == pages || page->isAncestorOf(w));
        });
        if (!inside) {
            outside << name;
        }
    }
    return outside;
}
} // namespace

class TestTabOrder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pagesAreWalkedInReadingOrder_data();
    void pagesAreWalkedInReadingOrder();
    void everyPageKeepsTheTabInside();
    void kochShortcutWorksFromTheTextBox();
    void dialogsAreWalkedWhole();

private:
    void Open(const char* menuName);

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<TMainForm> m_form;
};

void TestTabOrder::init()
{
    m_folder = std::make_unique<TestFolder>();
    m_form = OtevriHlavniOkno(*m_folder, {QStringLiteral("-READONLY")});
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestTabOrder::cleanup()
{
    m_form.reset();
    m_folder.reset();
}

void TestTabOrder::Open(const char* menuName)
{
    if (menuName != nullptr) {
        m_form->findChild<QAction*>(QString::fromLatin1(menuName))->trigger();
    }
    QTest::qWait(50); // the page's tab order is set once it shows
}

void TestTabOrder::pagesAreWalkedInReadingOrder_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QStringList>("order");
    // From the first control round to it again: the page row comes after the page's last control.
    QTest::newRow("translation") << QString() << "memoZadani"
                                 << QStringList {"memoZadani", "memoPreklad", "qt_tabwidget_tabbar"};
    QTest::newRow("Koch") << "menuKoch" << "comboKochKurz"
                          << QStringList {"comboKochKurz",     "comboKochUzivatel", "comboKochLekce",
                                          "spinKochRychlost",  "spinKochEfektivni", "comboKochSkupina",
                                          "spinKochTrvani",    "buttonKochZacit",   "buttonKochZavrit",
                                          "memoKochOpis",      "chartKochPrubeh",   "chartKochZnaky",
                                          "qt_tabwidget_tabbar"};
}

void TestTabOrder::pagesAreWalkedInReadingOrder()
{
    QFETCH(QString, menu);
    QFETCH(QString, first);
    QFETCH(QStringList, order);
    Open(menu.isEmpty() ? nullptr : qPrintable(menu));
    QWidget* start = m_form->findChild<QWidget*>(first);
    QVERIFY(start != nullptr);
    const QStringList walked = TabWalk(start);
    QCOMPARE(walked, order);
    // Shift+Tab walks the same way back.
    QStringList back = TabWalk(start, false);
    std::reverse(back.begin() + 1, back.end());
    QCOMPARE(back, order);
}

void TestTabOrder::everyPageKeepsTheTabInside()
{
    QTabBar* pages = m_form->pageControl->tabBar();
    for (const char* menu : {"menuZobrazitAbecedu", "menuZobrazitQKody", "menuZkouseniRaviziv", "menuKoch",
                             "menuVolacky", "menuPileup"}) {
        Open(menu);
        QWidget* page = m_form->pageControl->currentWidget();
        const QStringList walked = TabWalk(pages);
        QVERIFY2(walked.size() > 1, menu);
        QVERIFY2(Outside(m_form.get(), page, pages, walked).isEmpty(),
                 qPrintable(QStringLiteral("%1: %2").arg(QString::fromLatin1(menu), walked.join(QLatin1Char(' ')))));
        // Every control of the page that takes Tab is reached.
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0 && w->focusProxy() == nullptr
                && !w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) {
                QVERIFY2(walked.contains(w->objectName()), qPrintable(QString::fromLatin1(menu) + QLatin1Char(' ')
                                                                       + w->objectName()));
            }
        }
    }
}

void TestTabOrder::kochShortcutWorksFromTheTextBox()
{
    // The input box has the focus at start; Ctrl+K is the Koch page's key, not the box's.
    m_form->memoZadani->setFocus();
    QTest::keyClick(m_form->memoZadani, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(m_form->pageControl->currentWidget(), static_cast<QWidget*>(m_form->tabKoch));
    // The focus lands on Start, and Tab goes on within the page.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("buttonKochZacit"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("buttonKochZavrit"));
}

void TestTabOrder::dialogsAreWalkedWhole()
{
    // Every control of each page of a dialog that takes Tab is reached once, from the page row or
    // the first control, and the dialog's own buttons come last.
    const auto walkWhole = [](QWidget* dialog) {
        QStringList problems;
        auto* tabs = dialog->findChild<QTabWidget*>();
        const int pages = tabs != nullptr ? tabs->count() : 1;
        for (int p = 0; p < pages; ++p) {
            if (tabs != nullptr) {
                tabs->setCurrentIndex(p);
                QTest::qWait(20);
            }
            QWidget* start = tabs != nullptr ? static_cast<QWidget*>(tabs->tabBar()) : ReadingOrder(dialog).value(0);
            const QStringList walked = TabWalk(start);
            for (QWidget* w : dialog->findChildren<QWidget*>()) {
                if (w->window() == dialog && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) != 0
                    && w->focusProxy() == nullptr && !w->objectName().isEmpty()
                    && walked.count(w->objectName()) != 1) {
                    problems << QStringLiteral("%1 on page %2: %3").arg(w->objectName()).arg(p).arg(walked.join(' '));
                }
            }
        }
        return problems;
    };
    QStringList problems;
    QStringList settingsFirstPage;
    NaDialog([&](QDialog* dialog) {
        QTest::qWait(50);
        settingsFirstPage = TabWalk(dialog->findChild<QTabWidget*>()->tabBar());
        problems << walkWhole(dialog);
        dialog->reject();
    });
    m_form->findChild<QAction*>(QStringLiteral("menuNastaveni"))->trigger();
    QCOMPARE(settingsFirstPage, (QStringList {"qt_tabwidget_tabbar", "comboPismo", "spinVelikost", "checkZalamovani",
                                              "listJazyky", "buttonNovy", "buttonUpravit", "buttonPuvodni", "buttonOK",
                                              "buttonZrusit"}));
    for (const char* opener : {"menuOProgramu", "menuUlozitZvuk"}) {
        NaDialog([&](QDialog* dialog) {
            QTest::qWait(50);
            problems << walkWhole(dialog);
            dialog->reject();
        });
        m_form->findChild<QAction*>(QString::fromLatin1(opener))->trigger();
    }
    for (const char* opener : {"menuZobrazitRucni", "menuSkimmer"}) {
        m_form->findChild<QAction*>(QString::fromLatin1(opener))->trigger();
        QWidget* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w != m_form.get()
                && (qobject_cast<QDialog*>(w) != nullptr || w->objectName() == QLatin1String("SkimmerWindow"))) {
                window = w;
            }
        }
        QVERIFY2(window != nullptr, opener);
        QTest::qWait(50);
        problems << walkWhole(window);
        window->close();
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestTabOrder)
#include "test_tab_order.moc"
