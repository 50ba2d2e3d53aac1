#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/quiz/Zkouseni.h"
#include "core/tables/Tabulka.h"
#include "core/translate/Preklad.h"
#include "velkytext/PoleTextu.h"

class QAbstractButton;
class QAction;
class QLabel;
class QPlainTextEdit;
class QPrinter;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;
class QUrl;
class QWidget;
class TabulkaModel;
class TSETranslator;
class TToneGen;
class Prehravani;
class DekodovaniZvuku;
class KochStranka;

// The main window: the menu, three tool bars, the translation page, the two table pages and the
// two quiz pages. Its handlers are split into files by subsystem (TMainForm_<Subsystem>.cpp).
// Every handler takes the control that triggered it as Sender, as the handlers decide by it.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Tests run the window on a copy of the data folder instead of the executable's folder, with
    // the command-line arguments they give (none by default).
    static void setProgramFolderForTesting(const QString& folder, const QStringList& arguments = {});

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
    // Shows the direction on the buttons and menu items and points the Translate command at its
    // translator (left as Cancel while a translation runs). The boxes are not exchanged.
    void NastavSmer(bool doPipovky);
    // What the translators call while they run: progress, pending events, and the cancel request.
    TPrubehPrekladu PrubehVOkne();
    // The Translate command becomes Cancel for the run of a translator.
    void PrekladZacina();
    // Set while a translator runs; the translators are not re-entrant.
    bool PrekladBezi = false;
    // The result no longer matches the input. Keeps the modified flag of memoZadani set, which
    // setting a box's whole text clears after its change notice.
    bool VysledekZastaraly = false;
    void HlidatPriznakZmeny(bool zmeneno);

    // ---- Language (TMainForm_Jazyk.cpp) ----
    void PoPrekladu(QObject* Sender);

    // ---- Commands (TMainForm_Prikazy.cpp) ----
    void Funkce(QObject* Sender);
    void Oprogramu(QObject* Sender);
    void Nastaveni(QObject* Sender);
    void PrehodObsah(QObject* Sender);
    void ZmenaStranky(QObject* Sender);
    void ZmenaVelikosti(QObject* Sender);
    // Shortcuts and the help keyword; called once the controls exist.
    void PripravPrikazy();

    // ---- Table editing (TMainForm_Tabulky.cpp) ----
    void Vybrat(QObject* Sender);
    void Pridat(QObject* Sender);
    void Editovat(QObject* Sender);
    void Smazat(QObject* Sender);
    void Nahoru(QObject* Sender);
    void Dolu(QObject* Sender);
    void TabulkaKlavesa(QObject* Sender, int key);
    // Routes character keys of both grids to TabulkaKlavesa; called once the grids exist.
    void PripravTabulky();
    // The data row (0-based index into the table) the grid's selection stands on.
    static int AktualniRadek(const QTableView* grid);
    static void VyberRadek(QTableView* grid, int row);

    // ---- Sound: playback and manual keying (TMainForm_Zvuk.cpp) ----
    void Zapipat(QObject* Sender);
    void ZapipatTimer(QObject* Sender);
    void RucniVysilani(QObject* Sender);
    void VytvorGenerator();
    void ZnicGenerator();
    // Cancel while playing: the Translate tool button runs this instead of translating.
    void ZrusitPrehravani(QObject* Sender);
    // Drops the tones playback scheduled ahead and what was still to be shown with them.
    void ZrusitNaplanovanePipani();
    void RucniButtonMouseDown(QObject* Sender);
    void RucniButtonMouseUp(QObject* Sender);
    void RucniButtonKeyDown(QObject* Sender);
    void RucniButtonKeyUp(QObject* Sender);
    QWidget* RucniOkno = nullptr;            // the manual keying window, while it is open
    QAbstractButton* RucniTlacitko = nullptr;
    int StavKlice = 2;                       // 2 idle, 0 tone by the mouse, 1 tone by a key
    Prehravani* m_prehravani = nullptr;      // timing of the playback on the sound stream's clock

    // ---- Saving as audio (TMainForm_Export.cpp) ----
    void UlozitJakoZvuk(QObject* Sender);
    // The Morse string the sound button would play on the current page (Windows-1250).
    std::string MorseKPrehrani();
    // The unattended run's -AUDIO file; false (after the message) when it could not be written.
    bool UlozitZvukBezObsluhy();
    // The named input file is missing: said on standard error and in the empty input box.
    void OhlasChybejiciVstup();
    // An output file names the input file (the same file, by device and inode): said, and true.
    bool VystupJeVstupem();

    // ---- Quiz (TMainForm_Zkouseni.cpp) ----
    void VytvorStrankyZkouseni();
    void ZkouseniDialog(QObject* Sender);
    void ZkouseniOznac(QObject* Sender);
    void ZkouseniZacit(QObject* Sender);
    void NovaOtazka();
    void ZkouseniVyhodnotOdpoved(QObject* Sender);
    void ZkouseniZastavit(QObject* Sender);
    void ZkouseniDalsiSekunda(QObject* Sender);
    // The hint of labelZkouseniOtazka: the question on screen (Windows-1250), which playback plays.
    // Kept off the tooltip, as hovering would give away the question in listening mode.
    std::string OtazkaZkouseni() const;
    TZkouseni Zkouseni;              // pool (Otazky), AktualniOtazka, VyberZMoznosti, counts, answer slots
    TNahoda NahodaZkouseni;          // seeded from the clock at each start
    QDateTime ZacatekZkouseni;
    long long DelkaZkouseni = 0;     // seconds from start to stop
    QString SmerZkouseni;            // caption of the direction chosen at start

    // ---- Koch trainer (TMainForm_Koch.cpp; the page lives in koch/) ----
    void KochovaMetoda(QObject* Sender);

    // ---- Text tools (TMainForm_Nastroje.cpp) ----
    void Sifra(QObject* Sender);
    void Tisk(QObject* Sender);
    void OdeslatEmailem(QObject* Sender);
    void NahodnyText(QObject* Sender);
    // Test seams: when set, Tisk lets VyberTiskarnu set up the printer instead of the print dialog
    // (false = cancelled), and OdeslatEmailem hands its link to OtevritOdkaz instead of the desktop.
    std::function<bool(QPrinter&)> VyberTiskarnu;
    std::function<void(const QUrl&)> OtevritOdkaz;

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
    DekodovaniZvuku* Dekodovani = nullptr;   // Morse code from recordings and the microphone
    // Whether a source text is heard Morse that is to be copied as an operator writes it (set by
    // what puts heard Morse into the source box).
    std::function<bool(std::string_view zdroj)> ZdrojJeSlyseny;

    // ---- Controls (objectName = the name here) ----
    QTabWidget* pageControl = nullptr;
    QWidget* tabPreklad = nullptr;
    QWidget* tabAbeceda = nullptr;
    QWidget* tabQKody = nullptr;
    QWidget* tabZkouseniDialog = nullptr;
    QWidget* tabZkouseni = nullptr;
    KochStranka* tabKoch = nullptr;
    PoleTextu* memoZadani = nullptr;
    PoleTextu* memoPreklad = nullptr;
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
    // A count as status panels 0 and 1 show it: the number and the translated word for characters.
    static QString TextPoctu(long long count);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Puts texts kept aside by an unattended run into the boxes, when the window stays open.
    void UkazOdlozeneTexty();
    void VytvorOvladaci();          // builds every control (TMainForm_Layout.cpp)
    void VytvorMenu();
    void VytvorNastrojoveListy();
    void VytvorStranky();
    // An unattended run that cannot go on reports the input and ends (TMainForm.cpp).
    void NenactenVstup();
    void KonecBezobsluznehoBehu();

    bool m_shown = false;
    bool m_closed = false;
    std::unique_ptr<TSETranslator> m_prekladac;
};
