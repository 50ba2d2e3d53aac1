// Builds every control of the main window: menu, tool bars, pages, boxes, grids, status bar, timers.
#include "TMainForm.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "TabulkaModel.h"
#include "export/AudioExport.h"
#include "calls/CallsignPage.h"
#include "koch/KochStranka.h"
#include "pileup/PileupTrainer.h"
#include "skimmer/BandSkimmer.h"
#include "platform/ImageList.h"

namespace
{
// One entry of the tables that VytvorMenu's addMenu walks: a null name makes a separator, and a
// null handler leaves the item unconnected.
struct MenuItem
{
    // The name is also how menu() finds the item later, so the direction group and the disabling
    // at the end of VytvorMenu depend on these names being spelled the same way.
    const char* name;     // objectName; nullptr for a separator
    const char* caption;
    // Passed as it stands to ObrazekListy for the item's icon.
    int picture;
    // Called with the item's own action as Sender, so one handler such as Funkce can serve several
    // items and tell them apart by the action's name.
    TMainForm::Handler handler;
};

// The same shape for tool buttons; there is no separator entry here, and the hint becomes the
// button's tool tip, which PoPrekladu later copies from the main tool bar to the other two.
struct ToolItem
{
    const char* name;
    const char* hint;
    int picture;
    TMainForm::Handler handler;
};

// Only the null name is checked; the other fields are never read for a separator.
constexpr MenuItem kSeparator {nullptr, nullptr, -1, nullptr};

// Keeps a button's tool tip from showing while the button still carries its hint text.
class HintSuppressor : public QObject
{
public:
    using QObject::QObject;

protected:
    // Returning true swallows every ToolTip event, so the watched button never shows its tip;
    // every other event passes on. The filter is parented to the button it watches and goes away
    // with it.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip; }
};
} // namespace

// Menus are built before the pages because VytvorStranky finds the quiz menu through
// menu("menuKoch"); PripravPrikazy and PripravTabulky run last, once every control they reach
// exists.
void TMainForm::VytvorOvladaci()
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Raviziv"));
    resize(466, 354);
    setMinimumSize(390, 250);
    VytvorMenu();
    VytvorNastrojoveListy();
    VytvorStranky();

    // Ticks every 100 ms into ZapipatTimer with the timer as Sender; it is created stopped, as a
    // QTimer is until started.
    timerPipani = new QTimer(this);
    timerPipani->setObjectName(QStringLiteral("timerPipani"));
    timerPipani->setInterval(100);
    connect(timerPipani, &QTimer::timeout, this, [this] { ZapipatTimer(timerPipani); });
    timerZkouseni = new QTimer(this);
    timerZkouseni->setObjectName(QStringLiteral("timerZkouseni"));
    // One tick per second into ZkouseniDalsiSekunda; also created stopped.
    timerZkouseni->setInterval(1000);
    connect(timerZkouseni, &QTimer::timeout, this, [this] { ZkouseniDalsiSekunda(timerZkouseni); });

    PripravPrikazy();
    PripravTabulky();
}

// Builds the five menus from item tables, then adds by hand the quiz and tool entries that need
// their own wiring, and finally sets the direction radio pair and the initially disabled commands.
void TMainForm::VytvorMenu()
{
    // Adds a submenu to the menu bar, names it and its menu action ("<name>Action", so menu()
    // never finds the submenu's own action under the plain name), fills it from the table and
    // returns it so the caller can append more.
    const auto addMenu = [this](const char* name, const char* caption, std::initializer_list<MenuItem> items) {
        QMenu* submenu = menuBar()->addMenu(QString::fromUtf8(caption));
        submenu->setObjectName(QString::fromLatin1(name));
        submenu->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Action"));
        for (const MenuItem& item : items) {
            if (item.name == nullptr) {
                submenu->addSeparator();
                continue;
            }
            QAction* action = submenu->addAction(ObrazekListy(item.picture), QString::fromUtf8(item.caption));
            action->setObjectName(QString::fromLatin1(item.name));
            action->setIconVisibleInMenu(true);
            if (item.handler != nullptr) {
                // Copied out of the table first: item refers into an initializer_list that is gone
                // once addMenu returns, so the lambda must hold the pointer by value.
                const Handler handler = item.handler;
                // The action, not the lambda, is the Sender the handler sees.
                connect(action, &QAction::triggered, this, [this, action, handler] { (this->*handler)(action); });
            }
        }
        return submenu;
    };

    addMenu("menuSoubor", "Soubor",
            {{"menuPrelozit", "Přeložit", 0, &TMainForm::SpustitPrelozit},
             kSeparator,
             {"menuTextToMorse", "Překládat do pipovky", 2, &TMainForm::ZmenitSmerPrekladu},
             {"menuMorseToText", "Překládat z pipovky", 3, &TMainForm::ZmenitSmerPrekladu},
             kSeparator,
             {"menuNacist", "Načíst text", 4, &TMainForm::Funkce},
             {"menuUlozit", "Uložit překlad", 5, &TMainForm::Funkce},
             {"menuUlozitZvuk", "Uložit jako zvuk…", -1, &TMainForm::UlozitJakoZvuk},
             kSeparator,
             {"menuTisk", "Vytisknout překlad", 8, &TMainForm::Tisk},
             {"menuEmail", "Odeslat překlad e-mailem", 26, &TMainForm::OdeslatEmailem},
             kSeparator,
             {"menuOProgramu", "O programu", 16, &TMainForm::Oprogramu},
             {"menuNapoveda", "Nápověda", 19, &TMainForm::Funkce},
             kSeparator,
             {"menuKonec", "Konec", 20, &TMainForm::Funkce}});
    addMenu("menuUpravy", "Úpravy",
            {{"menuKopirovat", "Kopírovat překlad", 6, &TMainForm::Funkce},
             {"menuVlozit", "Vložit zdrojový text", 7, &TMainForm::Funkce},
             kSeparator,
             {"menuSmazatText", "Smazat text", 25, &TMainForm::Funkce},
             kSeparator,
             {"menuNahodnyText", "Náhodný text", 27, &TMainForm::NahodnyText},
             {"menuPrehodit", "Vyměnit obsah", 18, &TMainForm::PrehodObsah}});
    addMenu("menuTabulka", "Tabulka",
            {{"menuVybrat", "Vybrat", 10, &TMainForm::Vybrat},
             kSeparator,
             {"menuNova", "Nová položka", 11, &TMainForm::Pridat},
             {"menuUpravit", "Upravit", 12, &TMainForm::Editovat},
             {"menuSmazat", "Smazat", 13, &TMainForm::Smazat},
             kSeparator,
             {"menuNahoru", "Posunout nahoru", 14, &TMainForm::Nahoru},
             {"menuDolu", "Posunout dolu", 15, &TMainForm::Dolu},
             kSeparator,
             {"menuZobrazitAbecedu", "Zobrazit abecedu", 22, &TMainForm::ZmenaStranky},
             {"menuZobrazitQKody", "Zobrazit Q-Kódy", 23, &TMainForm::ZmenaStranky}});
    // Kept so that items which have no handler of this table's form can be appended after the
    // three table entries.
    QMenu* zkouseni = addMenu("menuZkouseni", "Zkoušení",
                              {{"menuZkouseniRaviziv", "Přezkoušet z pipovky", 28, &TMainForm::ZkouseniDialog},
                               {"menuZkouseniQKody", "Přezkoušet z Q-Kódů", 28, &TMainForm::ZkouseniDialog},
                               {"menuZkouseniZastavit", "Zastavit zkoušení", 30, &TMainForm::ZkouseniZastavit}});
    // The separator and the statistics item are both created hidden, and the statistics item is
    // given no handler here.
    QAction* hiddenSeparator = zkouseni->addSeparator();
    hiddenSeparator->setVisible(false);
    QAction* statistika = zkouseni->addAction(ObrazekListy(29), QStringLiteral("Statistika"));
    statistika->setObjectName(QStringLiteral("menuZkouseniStatistika"));
    statistika->setVisible(false);
    zkouseni->addSeparator();
    // Connected by hand since it is added outside the table; VytvorStranky later reaches this quiz
    // menu as the parent of this action to install the callsign trainer.
    QAction* koch = zkouseni->addAction(ObrazekListy(28), QStringLiteral("Kochova metoda"));
    koch->setObjectName(QStringLiteral("menuKoch"));
    connect(koch, &QAction::triggered, this, [this, koch] { KochovaMetoda(koch); });
    // The pileup trainer's entries follow the Koch item in the quiz menu.
    AddPileupTrainer(this, zkouseni);

    QMenu* nastroje = addMenu("menuNastroje", "Nástroje",
                              {{"menuZvuk", "Zvukový výstup", 9, &TMainForm::Zapipat},
                               {"menuZobrazitRucni", "Ruční vysílání", 24, &TMainForm::RucniVysilani}});
    // The band skimmer's entries go in before the cipher submenu.
    AddBandSkimmer(this, nastroje);
    // The cipher submenu is parented to the tools menu, which therefore owns it.
    QMenu* sifry = new QMenu(QStringLiteral("Šifry"), nastroje);
    sifry->setObjectName(QStringLiteral("menuSifryPodmenu"));
    sifry->setIcon(ObrazekListy(21));
    QAction* sifryItem = nastroje->addMenu(sifry);
    sifryItem->setObjectName(QStringLiteral("menuSifry"));
    // All cipher items go to Sifra, which tells them apart by the triggering action; the table's
    // handler field is not read here.
    for (const MenuItem& item : {MenuItem {"menuZasifrovat", "Zašifrovat / dešifrovat text", 21, &TMainForm::Sifra},
                                 kSeparator,
                                 MenuItem {"menuSifryZamena", "Záměna tečky a čárky", 21, &TMainForm::Sifra},
                                 MenuItem {"menuSifryPrevraceni", "Převrácení písmen", 21, &TMainForm::Sifra}}) {
        if (item.name == nullptr) {
            sifry->addSeparator();
            continue;
        }
        QAction* action = sifry->addAction(ObrazekListy(item.picture), QString::fromUtf8(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        connect(action, &QAction::triggered, this, [this, action] { Sifra(action); });
    }
    nastroje->addSeparator();
    // Connected by hand like the Koch item, with the action as Sender.
    QAction* nastaveni = nastroje->addAction(ObrazekListy(17), QStringLiteral("Nastavení"));
    nastaveni->setObjectName(QStringLiteral("menuNastaveni"));
    connect(nastaveni, &QAction::triggered, this, [this, nastaveni] { Nastaveni(nastaveni); });

    // The direction is a pair of radio items.
    auto* direction = new QActionGroup(this);
    // An exclusive QActionGroup (the default), so checking one direction unchecks the other.
    for (const char* name : {"menuTextToMorse", "menuMorseToText"}) {
        QAction* action = menu(name);
        action->setCheckable(true);
        direction->addAction(action);
    }
    // Text-to-Morse is the starting direction, in step with toolTextToMorse being checked in
    // VytvorNastrojoveListy.
    menu("menuTextToMorse")->setChecked(true);
    // The export command supplies its own icon; the table's picture of -1 is replaced here.
    menu("menuUlozitZvuk")->setIcon(AudioExportCommand::Icon());

    // These table and quiz-stop commands start disabled.
    for (const char* name : {"menuVybrat", "menuNova", "menuUpravit", "menuSmazat", "menuNahoru", "menuDolu",
                             "menuZkouseniZastavit"}) {
        menu(name)->setEnabled(false);
    }
}

// Builds the main, tables and quiz tool bars from item tables; only the main bar is left visible
// at the end.
void TMainForm::VytvorNastrojoveListy()
{
    // Each bar is fixed in place: not movable, not floatable, and its toggle action is disabled so
    // the user cannot hide it from the tool bar context menu.
    const auto addBar = [this](const char* name, Qt::ToolBarArea area, std::initializer_list<ToolItem> items) {
        auto* bar = new QToolBar(this);
        bar->setObjectName(QString::fromLatin1(name));
        bar->setIconSize(QSize(20, 20));
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->toggleViewAction()->setEnabled(false);
        addToolBar(area, bar);
        for (const ToolItem& item : items) {
            auto* button = new QToolButton(bar);
            button->setObjectName(QString::fromLatin1(item.name));
            button->setIcon(ObrazekListy(item.picture));
            button->setToolTip(QString::fromUtf8(item.hint));
            button->setAutoRaise(true);
            // No tab stop, as in any tool bar: its commands are in the menus, with their keys.
            button->setFocusPolicy(Qt::NoFocus);
            // A fixed button size keeps the three bars' buttons the same size whatever their icon.
            button->setFixedSize(27, 26);
            button->setIconSize(QSize(20, 20));
            bar->addWidget(button);
            if (item.handler != nullptr) {
                const Handler handler = item.handler;
                // The clicked button is the Sender, so handlers shared between bars, such as
                // Zapipat for the three sound buttons, can tell which was pressed.
                connect(button, &QToolButton::clicked, this, [this, button, handler] { (this->*handler)(button); });
            }
        }
        return bar;
    };

    // toolPrelozit goes through SpustitPrelozit, which runs whatever AkcePrelozit currently points
    // to instead of a fixed translator.
    toolbarHlavni = addBar("toolbarHlavni", Qt::TopToolBarArea,
                           {{"toolPrelozit", "Přeložit", 0, &TMainForm::SpustitPrelozit},
                            {"toolTextToMorse", "Překládat text do pipovky", 2, &TMainForm::ZmenitSmerPrekladu},
                            {"toolMorseToText", "Přeložit z pipovky do normálního textu ", 3,
                             &TMainForm::ZmenitSmerPrekladu},
                            {"toolOtevrit", "Načíst zdrojový text ze souboru", 4, &TMainForm::Funkce},
                            {"toolUlozit", "Uložit přeložený text do souboru", 5, &TMainForm::Funkce},
                            {"toolUlozitZvuk", "Uložit jako zvuk", -1, &TMainForm::UlozitJakoZvuk},
                            {"toolKopirovat", "Kopírovat překlad do schránky", 6, &TMainForm::Funkce},
                            {"toolVlozit", "Vložit zdrojový textu ze schránky", 7, &TMainForm::Funkce},
                            {"toolPrehodit", "Vyměnit obsah editačních polí", 18, &TMainForm::PrehodObsah},
                            {"toolZvuk", "Zvukový výstup", 9, &TMainForm::Zapipat},
                            {"toolRucniVysilani", "Ruční vysílání", 24, &TMainForm::RucniVysilani},
                            {"toolNastaveni", "Nastavení", 17, &TMainForm::Nastaveni},
                            {"toolOProgramu", "O programu", 16, &TMainForm::Oprogramu},
                            {"toolKonec", "Konec", 20, &TMainForm::Funkce}});
    // Several buttons here repeat main-bar commands; their hints are overwritten from the main
    // bar's buttons at each relabelling.
    toolbarTabulky = addBar("toolbarTabulky", Qt::TopToolBarArea,
                            {{"toolVybrat", "Vybrat tuto položku a přidat ji do textu", 10, &TMainForm::Vybrat},
                             {"toolPridat", "Nová položka", 11, &TMainForm::Pridat},
                             {"toolEditovat", "Upravit tuto položku", 12, &TMainForm::Editovat},
                             {"toolSmazat", "Smazat tuto položku", 13, &TMainForm::Smazat},
                             {"toolNahoru", "Posunout nahoru", 14, &TMainForm::Nahoru},
                             {"toolDolu", "Posunout dolu", 15, &TMainForm::Dolu},
                             {"toolZvuk2", "Zvukový výstup", 9, &TMainForm::Zapipat},
                             {"toolRucniVysilani2", "Ruční vysílání", 24, &TMainForm::RucniVysilani},
                             {"toolNastaveni2", "Nastavení", 17, &TMainForm::Nastaveni},
                             {"toolOProgramu2", "O programu", 16, &TMainForm::Oprogramu},
                             {"toolKonec2", "Konec", 20, &TMainForm::Funkce}});
    // The quiz bar stands on the left; toolStatistiky has no handler, so it is never connected.
    toolbarZkouseni = addBar("toolbarZkouseni", Qt::LeftToolBarArea,
                             {{"toolKonecZkouseni", "Zastavit zkoušení", 30, &TMainForm::ZkouseniZastavit},
                              {"toolZvuk3", "Přehrát", 9, &TMainForm::Zapipat},
                              {"toolStatistiky", "Statistika", 29, nullptr},
                              {"toolNastaveni3", "Nastavení", 17, &TMainForm::Nastaveni},
                              {"toolOProgramu3", "O programu", 16, &TMainForm::Oprogramu},
                              {"toolKonec3", "Konec", 20, &TMainForm::Funkce}});
    toolbarZkouseni->setOrientation(Qt::Vertical);

    // The two direction buttons are only made checkable here; MorseKPrehrani and
    // UlozitZvukBezObsluhy read toolTextToMorse's checked state to pick the Morse side.
    for (const char* name : {"toolTextToMorse", "toolMorseToText"}) {
        tool(name)->setCheckable(true);
    }
    tool("toolTextToMorse")->setChecked(true);
    tool("toolUlozitZvuk")->setIcon(AudioExportCommand::Icon());
    // The quiz sound button starts disabled.
    tool("toolZvuk3")->setEnabled(false);
    // The second sound button carries the hint (relabelling copies it there) but never shows it.
    tool("toolZvuk2")->installEventFilter(new HintSuppressor(tool("toolZvuk2")));
    // The statistics button has no command; it stays hidden (its tool bar action carries the visibility).
    for (QAction* action : toolbarZkouseni->actions()) {
        // The loop compares each action's widget with toolStatistiky to find the action that
        // stands for it.
        if (toolbarZkouseni->widgetForAction(action) == tool("toolStatistiky")) {
            action->setVisible(false);
        }
    }
    // Only the main bar is shown at start; the other two start hidden.
    toolbarTabulky->hide();
    toolbarZkouseni->hide();
}

// Creates the page control with its five pages, lays out the translation page and the two grid
// pages, then the quiz pages, the hidden Koch page and the callsign trainer.
void TMainForm::VytvorStranky()
{
    pageControl = new QTabWidget(this);
    pageControl->setObjectName(QStringLiteral("pageControl"));
    setCentralWidget(pageControl);

    // Fills the member pointer passed by reference and appends the page, so the tab index follows
    // the call order.
    const auto addPage = [this](QWidget*& page, const char* name, const char* caption) {
        page = new QWidget(pageControl);
        page->setObjectName(QString::fromLatin1(name));
        pageControl->addTab(page, QString::fromUtf8(caption));
    };
    addPage(tabPreklad, "tabPreklad", "Překlad");
    addPage(tabAbeceda, "tabAbeceda", "Abeceda");
    addPage(tabQKody, "tabQKody", "Q-Kódy");
    addPage(tabZkouseniDialog, "tabZkouseniDialog", "Zkoušení");
    addPage(tabZkouseni, "tabZkouseni", "Zkoušení");
    // Indices follow the addPage order: 0 tabPreklad, 1 tabAbeceda, 2 tabQKody, 3
    // tabZkouseniDialog, 4 tabZkouseni; adding a page earlier in this list would make these two
    // calls hide the wrong tabs.
    pageControl->setTabVisible(3, false);
    pageControl->setTabVisible(4, false);

    // Translation page: input, splitter, result, status bar.
    auto* layout = new QVBoxLayout(tabPreklad);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    splitter = new QSplitter(Qt::Vertical, tabPreklad);
    splitter->setObjectName(QStringLiteral("splitter"));
    // The input box above, the read-only result box below, in the order they are added to the
    // splitter.
    memoZadani = new PoleTextu(splitter);
    memoZadani->setObjectName(QStringLiteral("memoZadani"));
    memoZadani->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoPreklad = new PoleTextu(splitter);
    memoPreklad->setObjectName(QStringLiteral("memoPreklad"));
    memoPreklad->setReadOnly(true);
    memoPreklad->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    splitter->addWidget(memoZadani);
    splitter->addWidget(memoPreklad);
    // Tab goes on to the next control, as from any text box of a form; a pasted tab stays in the text.
    memoZadani->setTabChangesFocus(true);
    memoPreklad->setTabChangesFocus(true);
    // No box can be dragged down to nothing.
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter, 1);
    StatusBar = new QStatusBar(tabPreklad);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    // Panels 0 and 1 hold the two character counts; panel 2 gets stretch factor 1 and takes the
    // rest of the bar's width.
    const int widths[3] = {70, 70, 50};
    for (int i = 0; i < 3; ++i) {
        StatusPanel[i] = new QLabel(StatusBar);
        StatusPanel[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        StatusPanel[i]->setMinimumWidth(widths[i]);
        StatusBar->addWidget(StatusPanel[i], i == 2 ? 1 : 0);
    }
    // Starting texts only; PoPrekladu replaces them with TextPoctu of the real counts in the
    // current language.
    StatusPanel[0]->setText(QStringLiteral("0 znaků"));
    StatusPanel[1]->setText(QStringLiteral("0 znaků"));
    layout->addWidget(StatusBar);
    // Any change in either box reaches NeaktualniPreklad with that box as Sender.
    connect(memoZadani, &QPlainTextEdit::textChanged, this, [this] { NeaktualniPreklad(memoZadani); });
    connect(memoPreklad, &QPlainTextEdit::textChanged, this, [this] { NeaktualniPreklad(memoPreklad); });

    // Table pages.
    const auto addGrid = [this](QWidget* page, QTableView*& grid, TabulkaModel*& model, Tabulka& table,
                                const char* name) {
        // Builds a grid page: the model wraps the form's own Tabulka by reference and is owned by
        // the grid.
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        grid = new QTableView(page);
        grid->setObjectName(QString::fromLatin1(name));
        model = new TabulkaModel(table, grid);
        grid->setModel(model);
        // Whole single rows are selected and cells are never edited in place, so AktualniRadek
        // reads one row and changes go through the table commands.
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setShowGrid(true);
        grid->verticalHeader()->hide();
        grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // Fixed 18-pixel rows, with the row header hidden.
        grid->verticalHeader()->setDefaultSectionSize(18);
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        pageLayout->addWidget(grid);
        // A double-click works as the Vybrat command, with the grid as Sender.
        connect(grid, &QTableView::doubleClicked, this, [this, grid] { Vybrat(grid); });
    };
    addGrid(tabAbeceda, gridAbeceda, modelAbeceda, Abeceda, "gridAbeceda");
    addGrid(tabQKody, gridQKody, modelQKody, QKody, "gridQKody");
    // Connected only after the pages exist, so the page change QTabWidget makes when its first tab
    // is added does not reach ZmenaStranky.
    connect(pageControl, &QTabWidget::currentChanged, this, [this] { ZmenaStranky(pageControl); });

    // The quiz pages are filled once the grids and the page control exist.
    VytvorStrankyZkouseni();

    // The Koch page joins the page control when it is first opened; until then it waits hidden,
    // its caption kept as its window title, where relabelling also reaches it.
    tabKoch = new KochStranka(this, this);
    // The caption waits in the window title until KochovaMetoda adds the page as a tab under it.
    tabKoch->setWindowTitle(QStringLiteral("Kochova metoda"));
    tabKoch->hide();
    // The callsign trainer follows the Koch trainer in the quiz menu.
    if (auto* quiz = qobject_cast<QMenu*>(menu("menuKoch")->parent()))
        InstallCallsignTrainer(quiz, pageControl, {[this] { return Generator; }, [this] { VytvorGenerator(); }});
}

// A recursive search by objectName; nullptr when none matches, yet many callers dereference the
// result directly, relying on the button having been built under that name.
QToolButton* TMainForm::tool(const char* name) const
{
    return findChild<QToolButton*>(QString::fromLatin1(name));
}

// Finds actions only, so a submenu's own name is not found here, while its menu action is found
// under the name with "Action" appended.
QAction* TMainForm::menu(const char* name) const
{
    return findChild<QAction*>(QString::fromLatin1(name));
}
