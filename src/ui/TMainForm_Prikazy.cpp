// The main window's general commands: files, clipboard, exchange, help, dialogs, pages, column widths.
#include "TMainForm.h"

#include <algorithm>

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include "Forms.h"
#include "TAboutForm.h"
#include "TNastaveniForm.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/tables/Zapis.h"
#include "core/text/Cp1250.h"
#include "core/text/FileIO.h"
#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "help/Napoveda.h"
#include "koch/KochStranka.h"
#include "platform/Texts.h"
#include "velkytext/VelkySoubor.h"
#include "window/Shortcuts.h"

namespace
{
// Index of the ASCII entry in the save dialog's filter list.
constexpr int kFiltrAscii = 1;

bool SenderJe(const QObject* sender, std::initializer_list<const char*> names)
{
    if (sender == nullptr) {
        return false;
    }
    for (const char* name : names) {
        if (sender->objectName() == QLatin1String(name)) {
            return true;
        }
    }
    return false;
}

// The position of the current page's tab among the visible tabs; -1 for a page without a tab.
int IndexZalozky(const QTabWidget* pages)
{
    const int current = pages->currentIndex();
    if (current < 0 || !pages->isTabVisible(current)) {
        return -1;
    }
    int index = 0;
    for (int i = 0; i < current; ++i) {
        if (pages->isTabVisible(i)) {
            ++index;
        }
    }
    return index;
}

// Width available to the columns: the grid less its frame and its (always shown) vertical scroll bar.
// Read from the grid itself, as the viewport of a hidden page is laid out only when it is shown.
int SirkaMrizky(const QTableView* grid)
{
    const int scrollBar = grid->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn
                              ? grid->verticalScrollBar()->sizeHint().width()
                              : 0;
    return grid->width() - 2 * grid->frameWidth() - scrollBar;
}
} // namespace

void TMainForm::PripravPrikazy()
{
    setProperty(kHelpKeywordProperty, QStringLiteral("cz/hlavniokno.html"));
    InstalujKlavesuNapovedy();
    // Standard keys where the desktop has them; F1 is the context help of the focused window.
    menu("menuNacist")->setShortcut(QKeySequence::Open);
    menu("menuUlozit")->setShortcut(QKeySequence::Save);
    menu("menuKopirovat")->setShortcut(QKeySequence::Copy);
    menu("menuVlozit")->setShortcut(QKeySequence::Paste);
    menu("menuKonec")->setShortcut(QKeySequence::Quit);
}

void TMainForm::Funkce(QObject* Sender)
{
    if (SenderJe(Sender, {"toolOtevrit", "menuNacist"})) {
        const FileDialog::Result answer = FileDialog::getOpenFileName(
            this, TranslateString(QStringLiteral("Načíst zdrojový text ze souboru")),
            TranslateString(QStringLiteral("Textové soubory|*.txt|Všechny soubory|*.*")), QStringLiteral("txt"));
        if (answer.path.isEmpty()) {
            return;
        }
        std::optional<std::string> bytes = ReadFileBytes(NativePath(answer.path));
        if (!bytes) {
            MessageBox::critical(this, FormatMessage(QStringLiteral("Soubor %s nelze přečíst."), answer.path));
            return;
        }
        if (bytes->size() > kNejvetsiTextVOkne) {
            MessageBox::critical(this, ZpravaPrilisVelky(answer.path));
            return;
        }
        memoZadani->NastavText(DecodeOwnedUserText(std::move(*bytes)));
    } else if (SenderJe(Sender, {"toolUlozit", "menuUlozit"})) {
        const FileDialog::Result answer = FileDialog::getSaveFileName(
            this, TranslateString(QStringLiteral("Uložit překlad do souboru")),
            TranslateString(
                QStringLiteral("Textové soubory|*.txt|Textové soubory (ASCII)|*.txt|Všechny soubory|*.*")),
            QStringLiteral("txt"));
        if (answer.path.isEmpty()) {
            return;
        }
        std::string text = memoPreklad->Text();
        if (answer.filterIndex == kFiltrAscii) {
            const QToolButton* morseToText = tool("toolMorseToText");
            text = morseToText != nullptr && morseToText->isChecked() ? OdstranDiakritiku(text)
                                                                      : AsciiZapis(text, NastaveniProgramu);
        }
        // A failed write leaves an existing file as it was.
        if (!WriteFileAtomic(NativePath(answer.path), text)) {
            MessageBox::critical(this, FormatMessage(QStringLiteral("Do souboru %s nelze zapisovat."), answer.path));
        }
    } else if (SenderJe(Sender, {"toolKopirovat", "menuKopirovat"})) {
        memoPreklad->selectAll();
        memoPreklad->copy();
    } else if (SenderJe(Sender, {"toolVlozit", "menuVlozit"})) {
        memoZadani->paste();
    } else if (SenderJe(Sender, {"menuSmazatText"})) {
        memoZadani->clear();
    } else if (SenderJe(Sender, {"toolKonec", "toolKonec2", "toolKonec3", "menuKonec"})) {
        close();
    } else if (SenderJe(Sender, {"menuNapoveda"})) {
        ZobrazNapovedu(SlozkaNapovedy(ZobrazenyJazyk()) + QStringLiteral("/index.html"));
    }
}

void TMainForm::Oprogramu(QObject*)
{
    if (AboutForm != nullptr) {
        AboutForm->exec();
    }
}

void TMainForm::Nastaveni(QObject*)
{
    if (NastaveniForm != nullptr) {
        NastaveniForm->exec();
    }
    // Also after Cancel: "Obnovit původní" has already put the defaults in force.
    AplikujNastaveni();
}

void TMainForm::PrehodObsah(QObject*)
{
    const std::string zadani = memoZadani->Text();
    const std::string preklad = memoPreklad->Text();
    // The input last, so that its change marks the result stale and detects the direction.
    memoPreklad->NastavText(zadani);
    memoZadani->NastavText(preklad);
}

void TMainForm::ZmenaStranky(QObject* Sender)
{
    if (SenderJe(Sender, {"menuZobrazitAbecedu"})) {
        pageControl->setCurrentWidget(tabAbeceda);
    } else if (SenderJe(Sender, {"menuZobrazitQKody"})) {
        pageControl->setCurrentWidget(tabQKody);
    }

    const int index = IndexZalozky(pageControl);
    // The Koch page, and pages that ask for it, keep the main bar: the quiz bar's commands act on the quiz.
    QToolBar* shown = index == 0 || pageControl->currentWidget() == tabKoch
            || pageControl->currentWidget()->property("keepsMainBar").toBool() ? toolbarHlavni
        : (index == 1 || index == 2)                                         ? toolbarTabulky
                                                                             : toolbarZkouseni;
    // The bar being left goes first, so the window never holds two bars at once.
    for (QToolBar* bar : {toolbarHlavni, toolbarTabulky, toolbarZkouseni}) {
        if (bar != shown) {
            bar->hide();
        }
    }
    shown->show();
    const bool tables = shown == toolbarTabulky;
    for (const char* name : {"menuVybrat", "menuNova", "menuUpravit", "menuSmazat", "menuNahoru", "menuDolu"}) {
        menu(name)->setEnabled(tables);
    }
    const QWidget* page = pageControl->currentWidget();
    AssignShortcuts(this, page == nullptr || !page->property("ownsFunctionKeys").toBool());
}

void TMainForm::ZmenaVelikosti(QObject*)
{
    // The first columns are 55 pixels wide, or as wide as their translated headings need.
    const auto prvni = [](QTableView* grid) { return std::max(55, grid->horizontalHeader()->sectionSizeHint(0)); };
    const int abeceda = SirkaMrizky(gridAbeceda);
    const int znak = prvni(gridAbeceda);
    gridAbeceda->setColumnWidth(0, znak);
    gridAbeceda->setColumnWidth(1, 70);
    gridAbeceda->setColumnWidth(2, std::max(0, abeceda - znak - 70));

    const int qkody = SirkaMrizky(gridQKody);
    const int kod = prvni(gridQKody);
    const int half = std::max(0, (qkody - kod) / 2);
    gridQKody->setColumnWidth(0, kod);
    gridQKody->setColumnWidth(1, half);
    gridQKody->setColumnWidth(2, half);
}
