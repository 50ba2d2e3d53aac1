#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <string>

#include "core/tables/Tabulka.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;
class TabulkaModel;
class TSETranslator;
class TToneGen;

// The main window: the menu, three tool bars, the translation page, the two table pages and the
// two quiz pages. Its handlers are split into files by subsystem (TMainForm_<Subsystem>.cpp).
// Every handler takes the control that triggered it as Sender, as the handlers decide by it.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Tests run the window on a copy of the data folder instead of the executable's folder.
    static void setProgramFolderForTesting(const QString& folder);

    // ---- Start-up and shutdown (TMainForm.cpp) ----
    void SpusteniProgramu(QObject* Sender);
    void SpusteniProgramu2(QObject* Sender);
    void UkonceniProgramu(QObject* Sender);
    void AplikujNastaveni();

    // The Translate command as the user clicks it: the current handler of toolPrelozit.
    void SpustitPrelozit(QObject* Sender);

    // ---- Translation state and translators (TMainForm_Preklad.cpp) ----
    void PrelozitDoPipovky(QObject* Sender);
    void PrelozitZPipovky(QObject* Sender);
    void ZmenitSmerPrekladu(QObject* Sender);
    void NeaktualniPreklad(QObject* Sender);
    void AktualniPreklad();
    void ZrusitPreklad(QObject* Sender);
    void ProcentHotovo(long long done, long long total);
    bool JeKod(const std::string& text) const;
    // Loads both tables from the files of the current language (the last steps of PoPrekladu).
    void NactiTabulky();
    // Writes both tables back to the files they came from (shutdown, when edited).
    void UlozTabulky();

    // ---- Language (TMainForm_Jazyk.cpp) ----
    void PoPrekladu(QObject* Sender);

    // ---- Commands (TMainForm_Prikazy.cpp) ----
    void Funkce(QObject* Sender);
    void Oprogramu(QObject* Sender);
    void Nastaveni(QObject* Sender);
    void PrehodObsah(QObject* Sender);
    void ZmenaStranky(QObject* Sender);
    void ZmenaVelikosti(QObject* Sender);

    // ---- Table editing (TMainForm_Tabulky.cpp) ----
    void Vybrat(QObject* Sender);
    void Pridat(QObject* Sender);
    void Editovat(QObject* Sender);
    void Smazat(QObject* Sender);
    void Nahoru(QObject* Sender);
    void Dolu(QObject* Sender);
    void TabulkaKlavesa(QObject* Sender, int key);

    // ---- Sound: playback and manual keying (TMainForm_Zvuk.cpp) ----
    void Zapipat(QObject* Sender);
    void ZapipatTimer(QObject* Sender);
    void RucniVysilani(QObject* Sender);
    void VytvorGenerator();
    void ZnicGenerator();

    // ---- Quiz (TMainForm_Zkouseni.cpp) ----
    void VytvorStrankyZkouseni();
    void ZkouseniDialog(QObject* Sender);
    void ZkouseniZastavit(QObject* Sender);
    void ZkouseniDalsiSekunda(QObject* Sender);

    // ---- Text tools (TMainForm_Nastroje.cpp) ----
    void Sifra(QObject* Sender);
    void Tisk(QObject* Sender);
    void OdeslatEmailem(QObject* Sender);
    void NahodnyText(QObject* Sender);

    // ---- Shared state of the window ----
    Tabulka Abeceda;                 // shown in gridAbeceda
    Tabulka QKody;                   // shown in gridQKody
    std::string SouborAbecedy;
    std::string SouborQKodu;
    int PocetAlternativ = 0;
    bool TabulkyZmeneny = false;
    bool PrekladZrusen = false;
    std::string VstupPrekladu;       // input and result of a translation made for a caller without a box
    std::string VystupPrekladu;
    std::string TextKPrehrani;
    bool PrehravatZTextu = false;
    long long PoziceZvuku = 0;
    int ZkouseniBezi = 0;            // 0 no quiz, 1 setup page open, 2 quiz running
    bool ZkouseniQKody = false;
    int Uspesnost = 0;

    TToneGen* Generator = nullptr;

    // ---- Controls (objectName = the name here) ----
    QTabWidget* pageControl = nullptr;
    QWidget* tabPreklad = nullptr;
    QWidget* tabAbeceda = nullptr;
    QWidget* tabQKody = nullptr;
    QWidget* tabZkouseniDialog = nullptr;
    QWidget* tabZkouseni = nullptr;
    QPlainTextEdit* memoZadani = nullptr;
    QPlainTextEdit* memoPreklad = nullptr;
    QSplitter* splitter = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* StatusPanel[3] = {nullptr, nullptr, nullptr};
    QTableView* gridAbeceda = nullptr;
    QTableView* gridQKody = nullptr;
    TabulkaModel* modelAbeceda = nullptr;
    TabulkaModel* modelQKody = nullptr;
    QToolBar* toolbarHlavni = nullptr;
    QToolBar* toolbarTabulky = nullptr;
    QToolBar* toolbarZkouseni = nullptr;
    QTimer* timerPipani = nullptr;
    QTimer* timerZkouseni = nullptr;

    // A tool button or menu item by its name (nullptr when there is none).
    QToolButton* tool(const char* name) const;
    QAction* menu(const char* name) const;

    // The handler the Translate command (toolPrelozit, menuPrelozit) runs now.
    using Handler = void (TMainForm::*)(QObject*);
    Handler AkcePrelozit = &TMainForm::PrelozitDoPipovky;
    // Playback turns only the tool button into Cancel; it has its own handler then.
    Handler AkceToolPrelozit = nullptr;

    // Counts shown in status panels 0 and 1: characters, a line break counting as two.
    static long long PocetZnaku(const QPlainTextEdit* memo);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void VytvorOvladaci();          // builds every control (TMainForm_Layout.cpp)
    void VytvorMenu();
    void VytvorNastrojoveListy();
    void VytvorStranky();

    bool m_shown = false;
    bool m_closed = false;
};
