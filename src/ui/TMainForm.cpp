// Start-up, shutdown and the display settings of the main window.
#include "TMainForm.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "TabulkaModel.h"
#include "calls/CallsignPage.h"
#include "koch/KochStranka.h"
#include "pileup/PileupTrainer.h"
#include "skimmer/BandSkimmer.h"
#include "core/cmdline/Parametry.h"
#include "core/lang/TSETranslator.h"
#include "core/paths/ProgramPaths.h"
#include "core/settings/DialogLimits.h"
#include "core/settings/NastaveniIni.h"
#include "core/settings/OwnSettings.h"
#include "core/tables/Zapis.h"
#include "core/text/Cp1250.h"
#include "core/text/BinaryCheck.h"
#include "core/text/FileIO.h"
#include "core/text/FileReplacement.h"
#include "decode/DekodovaniZvuku.h"
#include "dialogs/MessageBox.h"
#include "lang/LanguageBinding.h"
#include "platform/Texts.h"
#include "sound/RecordingReader.h"
#include "station/StationControl.h"
#include "velkytext/VelkySoubor.h"
#include "window/Shortcuts.h"
#include "window/WindowPlacement.h"

namespace
{
QString g_testingFolder;
QStringList g_testingArguments;
} // namespace

void TMainForm::setProgramFolderForTesting(const QString& folder, const QStringList& arguments)
{
    g_testingFolder = folder;
    g_testingArguments = arguments;
}

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent)
{
    VytvorOvladaci();
    Dekodovani = new DekodovaniZvuku(this);
    AssignShortcuts(this);
    SpusteniProgramu(this);
    // Placed once every tool button is there, so the first size shows them all.
    new WindowPlacement(this, size());
}

TMainForm::~TMainForm()
{
    ZnicGenerator();
    if (Prekladac == m_prekladac.get()) {
        Prekladac = nullptr;
    }
}

void TMainForm::SpusteniProgramu(QObject*)
{
    // 1. The program's folder, with its trailing separator: where the read-only data is. Files the
    // program writes go to the user's folder, which is the same folder unless installed.
    const QString folder = g_testingFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_testingFolder;
    UmisteniSouboru = ProgramPaths::Detect(NativePath(folder), ProgramPaths::ProcessEnvironment());
    SlozkaProgramu = UmisteniSouboru.DataFolder();

    // 2.-4. The language translator with its template; relabelling ends in PoPrekladu.
    m_prekladac = std::make_unique<TSETranslator>();
    Prekladac = m_prekladac.get();
    Prekladac->LoadTemplateFile(UmisteniSouboru.Find("jazyky/raviziv26.lnd"));
    Prekladac->OnAfterTranslation = [this] { PoPrekladu(nullptr); };

    // 6.-9. Settings file, command line, settings.
    SouborNastaveni = UmisteniSouboru.UserFile("raviziv.ini");
    std::vector<std::string> arguments;
    const QStringList given = g_testingFolder.isEmpty() ? QCoreApplication::arguments().mid(1) : g_testingArguments;
    for (const QString& argument : given) {
        arguments.push_back(NativePath(argument));
    }
    NactiParametry(arguments);
    NactiNastaveni(NastaveniProgramu, SouborNastaveni, QLocale::system().name().toStdString(), &ZakladNastaveni);
    VlastniNastaveni.Load(SouborNastaveni);
    ZpracujParametry();
    MessageBox::setUnattended(BezobsluznyBeh() || UnattendedAudioRun() || UnattendedSignalsRun());
    // What saves killed in an earlier run left beside the user's files and the settings.
    RemoveStaleTemporaryFiles(UmisteniSouboru.UserFolder());
    RemoveStaleTemporaryFiles(std::filesystem::path(SouborNastaveni).parent_path().string());

    // 10. The language file: the command line's, else the setting's, else Czech.
    Prekladac->SetLanguageFile(VyberSouborJazyka(Parametry.SouborJazyka, UmisteniSouboru, NastaveniProgramu.Jazyk));

    // 11.-13. Display settings, grid colours, tool bars.
    AplikujNastaveni();
    modelAbeceda->setColumnFontSize(1, 12);
    modelAbeceda->setColumnBackground(0, QColor(255, 221, 204));
    modelAbeceda->setColumnBackground(1, QColor(255, 238, 204));
    modelAbeceda->setColumnBackground(2, QColor(255, 255, 221));
    modelQKody->setColumnBackground(0, QColor(255, 221, 204));
    modelQKody->setColumnBackground(1, QColor(255, 255, 221));
    modelQKody->setColumnBackground(2, QColor(255, 255, 221));
    toolbarHlavni->show();
    toolbarTabulky->hide();

    // 14. The tone generator, and the station keyed by what it sounds (off unless turned on).
    VytvorGenerator();
    if (!BezobsluznyBeh())
        StartStation(this, [this] { return Generator; });
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        SpusteniProgramu2(this);
        // Typing starts in the source box.
        if (!m_closed && pageControl->currentWidget() == tabPreklad) {
            memoZadani->setFocus();
        }
    }
}

void TMainForm::SpusteniProgramu2(QObject*)
{
    // 1. First relabelling; PoPrekladu loads both tables.
    Translate(*Prekladac);

    // 2. Start page.
    if (Parametry.ZobrazitAbecedu) {
        ZmenaStranky(menu("menuZobrazitAbecedu"));
    }
    if (Parametry.ZobrazitQKody) {
        ZmenaStranky(menu("menuZobrazitQKody"));
    }

    // A named input that is not there opens the window as always, but not without a word.
    if (Parametry.VstupniSoubor.empty() && !NamedInputFile().empty()) {
        OhlasChybejiciVstup();
    }
    // An output that is the input would replace what is being read: nothing is written.
    if (!Parametry.VstupniSoubor.empty() && VystupJeVstupem()) {
        KonecBezobsluznehoBehu();
        return;
    }

    // 3.-7. Direction: the options fix it, otherwise it is detected from the loaded input.
    const bool detection = NastaveniProgramu.AutodetekceSmeru;
    NastaveniProgramu.AutodetekceSmeru = false;
    if (Parametry.PrekladDoMorse) {
        ZmenitSmerPrekladu(menu("menuTextToMorse"));
    }
    if (Parametry.PrekladZMorse) {
        ZmenitSmerPrekladu(menu("menuMorseToText"));
    }
    if (!Parametry.PrekladDoMorse && !Parametry.PrekladZMorse) {
        NastaveniProgramu.AutodetekceSmeru = true;
    }
    // A run from an input file to an output file never shows its texts: they go from the file
    // through the translator to the file without being laid out. The boxes get them only when the
    // window stays open after all.
    if (!Parametry.VstupniSoubor.empty() && !Parametry.VystupniSoubor.empty()) {
        memoZadani->OdlozitZobrazeni(true);
        memoPreklad->OdlozitZobrazeni(true);
    }
    // The -SIGNALS list, beside the output file or instead of it; alone it ends the run as well.
    if (!Parametry.VstupniSoubor.empty() && !Parametry.SignalList.empty()) {
        const bool written = WriteBandSignals(this);
        if (Parametry.VystupniSoubor.empty()) {
            NastaveniProgramu.AutodetekceSmeru = detection;
            if (written) {
                QTimer::singleShot(0, this, &QWidget::close);
            } else {
                UkazOdlozeneTexty();
                KonecBezobsluznehoBehu();
            }
            return;
        }
    }
    // A recording (told by its content) is decoded; its notation is translated, or is the result itself
    // when the options ask for Morse code.
    bool nahravka = false;
    if (!Parametry.VstupniSoubor.empty() && IsRecording(Parametry.VstupniSoubor)) {
        NastaveniProgramu.AutodetekceSmeru = detection;
        if (!Dekodovani->OtevritNahravku(FromNativePath(Parametry.VstupniSoubor), Parametry.PrekladDoMorse)) {
            UkazOdlozeneTexty();
            KonecBezobsluznehoBehu();
            return;
        }
        nahravka = true;
    } else if (!Parametry.VstupniSoubor.empty()) {
        auto bytes = ReadFileBytes(Parametry.VstupniSoubor);
        if (!bytes) {
            NastaveniProgramu.AutodetekceSmeru = detection;
            UkazOdlozeneTexty();
            NenactenVstup();
            return;
        }
        if (LooksBinary(*bytes)) {
            NastaveniProgramu.AutodetekceSmeru = detection;
            UkazOdlozeneTexty();
            MessageBox::critical(this,
                FormatMessage(QStringLiteral("Soubor \"%s\" není text ani čitelná nahrávka."),
                              FromNativePath(Parametry.VstupniSoubor)),
                ExitStatus::InputUnreadable);
            KonecBezobsluznehoBehu();
            return;
        }
        // A run that shows its texts takes what the window can lay out.
        if (!memoZadani->Odlozeno() && bytes->size() > kNejvetsiTextVOkne) {
            NastaveniProgramu.AutodetekceSmeru = detection;
            MessageBox::critical(this, ZpravaPrilisVelky(FromNativePath(Parametry.VstupniSoubor)),
                                 ExitStatus::InputUnreadable);
            KonecBezobsluznehoBehu();
            return;
        }
        memoZadani->NastavText(DecodeOwnedUserText(std::move(*bytes)));
    }
    NastaveniProgramu.AutodetekceSmeru = detection;

    // 8.-9. Without an input file nothing more happens; with one it is translated.
    if (Parametry.VstupniSoubor.empty()) {
        return;
    }
    if (!nahravka) {
        SpustitPrelozit(tool("toolPrelozit"));
    }
    // The translation lets the window be closed meanwhile: that ends the run, so a cut-off result
    // is neither saved nor played.
    if (m_closed) {
        return;
    }

    // The -AUDIO file, beside the output file or instead of it; alone it ends the run as well. A
    // sound that cannot be saved costs nothing else: the output file is still written.
    if (!Parametry.SouborZvuku.empty()) {
        const bool saved = UlozitZvukBezObsluhy();
        if (Parametry.VystupniSoubor.empty()) {
            if (saved) {
                QTimer::singleShot(0, this, &QWidget::close);
            } else {
                UkazOdlozeneTexty();
                KonecBezobsluznehoBehu();
            }
            return;
        }
    }

    // 10. The output file ends the run.
    if (!Parametry.VystupniSoubor.empty()) {
        if (!WriteFileAtomic(Parametry.VystupniSoubor, memoPreklad->Text())) {
            UkazOdlozeneTexty();
            MessageBox::critical(this,
                FormatMessage(QStringLiteral("Soubor \"%s\" nelze uložit."), FromNativePath(Parametry.VystupniSoubor)),
                ExitStatus::OutputUnwritable);
            KonecBezobsluznehoBehu();
            return;
        }
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }

    // 11. Play the translation.
    if (Parametry.PrehratZvuk) {
        Zapipat(this);
    }
}

void TMainForm::NenactenVstup()
{
    MessageBox::critical(this,
        FormatMessage(QStringLiteral("Soubor \"%s\" nelze načíst."), FromNativePath(Parametry.VstupniSoubor)),
        ExitStatus::InputUnreadable);
    KonecBezobsluznehoBehu();
}

void TMainForm::OhlasChybejiciVstup()
{
    const QString text
        = FormatMessage(QStringLiteral("Vstupní soubor \"%s\" nebyl nalezen."), FromNativePath(NamedInputFile()));
    std::fprintf(stderr, "raviziv: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    // The empty input box says it too; the status bar's panels keep their own texts.
    memoZadani->setPlaceholderText(text);
}

bool TMainForm::VystupJeVstupem()
{
    for (const std::string* output : {&Parametry.VystupniSoubor, &Parametry.SouborZvuku, &Parametry.SignalList}) {
        if (!output->empty() && SameFile(*output, Parametry.VstupniSoubor)) {
            MessageBox::critical(this,
                FormatMessage(QStringLiteral("Soubor \"%s\" je zároveň vstupním souborem; výsledek by jej přepsal."),
                              FromNativePath(*output)),
                ExitStatus::OutputUnwritable);
            return true;
        }
    }
    return false;
}

void TMainForm::KonecBezobsluznehoBehu()
{
    if (MessageBox::unattended()) {
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

void TMainForm::UkazOdlozeneTexty()
{
    if (!memoZadani->Odlozeno() && !memoPreklad->Odlozeno()) {
        return;
    }
    // Filled without change notices: the result stays as current or stale as the run left it.
    memoZadani->OdlozitZobrazeni(false);
    memoPreklad->OdlozitZobrazeni(false);
    memoZadani->document()->setModified(VysledekZastaraly);
    StatusPanel[0]->setText(TextPoctu(PocetZnaku(memoZadani)));
    StatusPanel[1]->setText(TextPoctu(PocetZnaku(memoPreklad)));
}

void TMainForm::SpustitPrelozit(QObject* Sender)
{
    const bool fromToolButton = Sender == tool("toolPrelozit");
    const Handler handler = (fromToolButton && AkceToolPrelozit != nullptr) ? AkceToolPrelozit : AkcePrelozit;
    (this->*handler)(Sender);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (!m_closed) {
        m_closed = true;
        UkonceniProgramu(this);
    }
    event->accept();
}

void TMainForm::UkonceniProgramu(QObject*)
{
    // A translation still running (it processes messages, so the window can be closed meanwhile)
    // ends at its next position.
    PrekladZrusen = true;
    if (ZkouseniBezi != 0) {
        ZkouseniZastavit(this);
    }
    if (tabKoch != nullptr) {
        tabKoch->Zavri();   // a session cut short by the end of the program is not recorded
    }
    ClosePileupTrainer(this);
    if (const auto* placement = findChild<WindowPlacement*>(QString(), Qt::FindDirectChildrenOnly)) {
        placement->Save();
    }
    if (auto* calls = findChild<CallsignPage*>()) {
        calls->Stop();
    }
    ZnicGenerator();
    if (Parametry.JenCist) {
        return;
    }
    UmisteniSouboru.PrepareFolderFor(SouborNastaveni);
    errno = 0;
    if (UlozNastaveni(NastaveniProgramu, SouborNastaveni, &VlastniNastaveni, &ZakladNastaveni)) {
        // The system's reason (a full disk, no permission) is still in errno.
        const int reason = errno;
        // In English, "Unable to write to %s".
        QString text = FormatMessage(QStringLiteral("Nelze zapsat do souboru %s"), FromNativePath(SouborNastaveni));
        if (reason != 0) {
            text += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(reason));
        }
        MessageBox::critical(this, text, ExitStatus::SettingsUnwritable);
    }
    // The tables are separate files: a settings file that cannot be written must not cost the
    // user's table edits as well.
    if (TabulkyZmeneny) {
        UlozTabulky();
    }
}

void TMainForm::AplikujNastaveni()
{
    const QString family = FromCp1250Raw(NastaveniProgramu.Pismo);
    const auto wrap = NastaveniProgramu.ZalamovaniRadku ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap;
    for (QPlainTextEdit* memo : {memoZadani, memoPreklad}) {
        QFont font = memo->font();
        font.setFamily(family);
        if (NastaveniProgramu.VelikostPisma > 0) {
            font.setPointSize(kFontSizeLimit(NastaveniProgramu.VelikostPisma));
        }
        memo->setFont(font);
        memo->setLineWrapMode(wrap);
    }
    modelAbeceda->setFontFamily(family);
    modelQKody->setFontFamily(family);
    for (TRadekTabulky& row : Abeceda.Radky) {
        row[1] = StandardniZapis(row[1], NastaveniProgramu);
    }
    modelAbeceda->refresh();
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    ZmenaVelikosti(this);
}
