// The two translators as commands of the window, the direction, the stale-result marking, the
// character counts, the progress display and Cancel.
#include "TMainForm.h"

#include <algorithm>
#include <memory>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include "TabulkaModel.h"
#include "core/keyer/HeardCopy.h"
#include "core/prosign/Prosigny.h"
#include "core/settings/OwnSettings.h"
#include "core/tables/SouboryTabulek.h"
#include "core/tables/Zapis.h"
#include "core/translate/Preklad.h"
#include "dialogs/MessageBox.h"
#include "platform/ImageList.h"
#include "platform/Texts.h"
#include "prosign/VolbaProsignu.h"
#include "a11y/PaletteColours.h"

namespace
{
const char* const kChybiAbeceda = "Soubor \"%s\" nebyl nalezen. Tento soubor je nezbytný pro překlad.";
const char* const kChybiQKody = "Soubor \"%s\" nebyl nalezen. Bez tohoto souboru nebude možné používat Q-Kódy.";
const char* const kNelzeNacist = "Soubor \"%s\" nelze načíst.";
const char* const kNelzeUlozitTabulky =
    "Upravené tabulky nelze uložit do souboru \"%s\". Změny v tabulkách byly ztraceny.";

constexpr qint64 kProdlevaUdalostiMs = 10;

bool JeSender(const QObject* sender, const char* name)
{
    return sender != nullptr && sender->objectName() == QLatin1String(name);
}

// Reports a table file that is missing or unreadable; true when the file was loaded.
bool OhlasNacteni(QWidget* parent, const TVysledekNacteni& vysledek, const std::string& cesta,
                  const char* chybiZprava)
{
    switch (vysledek.Stav) {
    case TStavNacteni::Nacteno:
        return true;
    case TStavNacteni::SouborChybi:
        MessageBox::information(parent, FormatMessage(QString::fromUtf8(chybiZprava), FromNativePath(cesta)),
                                ExitStatus::DataFileMissing);
        return false;
    case TStavNacteni::ChybaCteni:
        MessageBox::critical(parent, FormatMessage(QString::fromUtf8(kNelzeNacist), FromNativePath(cesta)),
                             ExitStatus::DataFileMissing);
        return false;
    }
    return false;
}

// Every keystroke marks the result stale: leave the palette alone when the colour is already right.
void BarvaTextu(QPlainTextEdit* memo, const QColor& navrh)
{
    // Black and grey as designed on a light desktop; lighter on a dark one, the grey still dimmer.
    const QColor barva = ReadableColour(navrh, memo->palette().color(QPalette::Base), kMarkContrast);
    if (memo->palette().color(QPalette::Text) != barva) {
        QPalette palette = memo->palette();
        palette.setColor(QPalette::Text, barva);
        memo->setPalette(palette);
    }
}

} // namespace

QString TMainForm::TextPoctu(long long count)
{
    return QString::number(count) + QLatin1Char(' ') + TranslateString(QStringLiteral("znaků"));
}

long long TMainForm::PocetZnaku(const QPlainTextEdit* memo)
{
    if (const auto* pole = qobject_cast<const PoleTextu*>(memo)) {
        return pole->PocetZnaku();
    }
    // Characters plus one more per line break, which the file holds as CR LF.
    const QTextDocument* document = memo->document();
    return document->characterCount() - 1 + document->blockCount() - 1;
}

bool TMainForm::JeKod(const std::string& text) const
{
    for (const char c : text) {
        const bool oddelovac = c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == '#' || c == '/';
        if (!oddelovac && !JeTecka(c, NastaveniProgramu) && !JeCarka(c, NastaveniProgramu)) {
            return false;
        }
    }
    return true;
}

void TMainForm::NastavSmer(bool doPipovky)
{
    tool("toolTextToMorse")->setChecked(doPipovky);
    tool("toolMorseToText")->setChecked(!doPipovky);
    menu("menuTextToMorse")->setChecked(doPipovky);
    menu("menuMorseToText")->setChecked(!doPipovky);
    // A running translation keeps the command as Cancel; its end picks the translator by the buttons.
    if (!PrekladBezi) {
        AkcePrelozit = doPipovky ? &TMainForm::PrelozitDoPipovky : &TMainForm::PrelozitZPipovky;
    }
}

void TMainForm::ZmenitSmerPrekladu(QObject* Sender)
{
    if (JeSender(Sender, "toolTextToMorse") || JeSender(Sender, "menuTextToMorse")) {
        NastavSmer(true);
    } else if (JeSender(Sender, "toolMorseToText") || JeSender(Sender, "menuMorseToText")) {
        NastavSmer(false);
    }
    // The boxes are exchanged whatever the direction was; a box set to the text it holds is no change.
    const std::string zadani = memoZadani->Text();
    const std::string preklad = memoPreklad->Text();
    if (zadani != preklad) {
        memoZadani->NastavText(preklad);
        memoPreklad->NastavText(zadani);
    }
}

void TMainForm::NeaktualniPreklad(QObject* Sender)
{
    if (Sender == memoPreklad) {
        StatusPanel[1]->setText(TextPoctu(PocetZnaku(memoPreklad)));
        return;
    }
    BarvaTextu(memoPreklad, QColor(128, 128, 128));
    VysledekZastaraly = true;
    connect(memoZadani->document(), &QTextDocument::modificationChanged, this, &TMainForm::HlidatPriznakZmeny,
            Qt::UniqueConnection);
    memoZadani->document()->setModified(true);
    StatusPanel[0]->setText(TextPoctu(PocetZnaku(memoZadani)));
    if (NastaveniProgramu.AutodetekceSmeru) {
        NastavSmer(!JeKod(memoZadani->Zacatek(10)));
    }
}

void TMainForm::AktualniPreklad()
{
    BarvaTextu(memoPreklad, Qt::black);
    VysledekZastaraly = false;
    memoZadani->document()->setModified(false);
}

void TMainForm::HlidatPriznakZmeny(bool zmeneno)
{
    if (!zmeneno && VysledekZastaraly) {
        memoZadani->document()->setModified(true);
    }
}

void TMainForm::PrekladZacina()
{
    PrekladZrusen = false;
    AkcePrelozit = &TMainForm::ZrusitPreklad;
    AkceToolPrelozit = nullptr;
    const QString zrusit = TranslateString(QStringLiteral("Zrušit"));
    tool("toolPrelozit")->setToolTip(zrusit);
    tool("toolPrelozit")->setIcon(ObrazekListy(1));
    menu("menuPrelozit")->setText(zrusit);
    menu("menuPrelozit")->setIcon(ObrazekListy(1));
}

void TMainForm::ZrusitPreklad(QObject*)
{
    StatusPanel[1]->setText(TextPoctu(PocetZnaku(memoPreklad)));
    ProcentHotovo(-1, 1);
    PrekladZrusen = true;
    const QString prelozit = TranslateString(QStringLiteral("Přeložit"));
    tool("toolPrelozit")->setToolTip(prelozit);
    tool("toolPrelozit")->setIcon(ObrazekListy(0));
    menu("menuPrelozit")->setText(prelozit);
    menu("menuPrelozit")->setIcon(ObrazekListy(0));
    if (timerPipani->isActive()) {
        // Playback stopped from outside: what it scheduled ahead must not sound either.
        timerPipani->stop();
        ZrusitNaplanovanePipani();
    }
    AkceToolPrelozit = nullptr;
    if (tool("toolTextToMorse")->isChecked()) {
        AkcePrelozit = &TMainForm::PrelozitDoPipovky;
    } else if (tool("toolMorseToText")->isChecked()) {
        AkcePrelozit = &TMainForm::PrelozitZPipovky;
    }
}

void TMainForm::ProcentHotovo(long long done, long long total)
{
    if (total == 0) {
        return;
    }
    if (done < 0) {
        StatusPanel[2]->clear();
        QPlainTextEdit* memo = total == 2 ? memoZadani : total == 3 ? memoPreklad : nullptr;
        if (memo != nullptr) {
            QTextCursor cursor = memo->textCursor();
            cursor.clearSelection();
            memo->setTextCursor(cursor);
        }
        return;
    }
    // done / total * 100 rounded to the nearest whole number, halves to the even one, in integers.
    const long long citatel = done * 100;
    long long procent = citatel / total;
    const long long zbytek2 = 2 * (citatel % total);
    if (zbytek2 > total || (zbytek2 == total && procent % 2 != 0)) {
        ++procent;
    }
    procent = std::clamp(procent, 0LL, 100LL);
    StatusPanel[2]->setText(TranslateString(QStringLiteral("Hotovo:")) + QLatin1Char(' ') + QString::number(procent) +
                            QLatin1Char('%'));
}

TPrubehPrekladu TMainForm::PrubehVOkne()
{
    // Progress and pending events at the first report, then at most every few milliseconds: on a
    // large text, stopping every hundred positions costs more than the translation itself, and
    // Cancel is seen as soon. The Q-code pass reports no total; it only lets events through.
    QElapsedTimer naposledy;
    return [this, naposledy](size_t hotovo, size_t celkem) mutable {
        if (naposledy.isValid() && !naposledy.hasExpired(kProdlevaUdalostiMs)) {
            return PrekladZrusen;
        }
        naposledy.start();
        ProcentHotovo(static_cast<long long>(hotovo), static_cast<long long>(celkem));
        QCoreApplication::processEvents();
        return PrekladZrusen;
    };
}

void TMainForm::PrelozitDoPipovky(QObject* Sender)
{
    // 1. Input and target by the Sender.
    enum class Cil { Preklad, Prehravani, Vystup };
    Cil cil = Cil::Vystup;
    // The box's text is held, not copied: the box may change while events are processed.
    std::shared_ptr<const std::string> textPole;
    std::string vstup;
    if (JeSender(Sender, "toolPrelozit") || JeSender(Sender, "menuPrelozit")) {
        cil = Cil::Preklad;
        textPole = memoZadani->SdilenyText();
        memoPreklad->NastavText(std::string());
    } else if (JeSender(Sender, "toolZvuk2")) {
        cil = Cil::Prehravani;
        const int radek = AktualniRadek(gridQKody);
        if (radek >= 0 && radek < static_cast<int>(QKody.Radky.size())) {
            vstup = QKody.Radky[static_cast<size_t>(radek)][0];
        }
        TextKPrehrani.clear();
    } else if (JeSender(Sender, "buttonZkouseniPrehrat")) {
        cil = Cil::Prehravani;
        vstup = OtazkaZkouseni();
        TextKPrehrani.clear();
    } else {
        vstup = VstupPrekladu;
    }
    if (PrekladBezi && cil == Cil::Vystup) {
        VystupPrekladu.clear(); // no stale result for a caller while another run holds the translator
    }
    const std::string_view text = textPole ? std::string_view(*textPole) : std::string_view(vstup);
    if (text.empty() || PrekladBezi) {
        return;
    }

    // The run works on copies: the window's tables and settings may change while events are processed.
    const TNastaveniProgramu nastaveni = NastaveniProgramu;
    const Tabulka abeceda = Abeceda;

    // 2. The rows of the alternatives file are looked up after the alphabet's, for this run only.
    Tabulka alternativy;
    if (nastaveni.AlternativniPreklad) {
        const std::string soubor = SouborTabulky(UmisteniSouboru, nastaveni.Jazyk, "alternativy.dat");
        const TVysledekNacteni vysledek = NactiAbecedu(alternativy, soubor, true, nastaveni);
        OhlasNacteni(this, vysledek, soubor, kChybiAbeceda);
        PocetAlternativ = vysledek.PocetRadku;
    }

    // 4.-5. The command turns into Cancel; progress and events every hundred positions.
    PrekladZacina();
    PrekladBezi = true;
    std::optional<std::string> vysledek = PrelozitDoPipovkySProsigny(
        text, abeceda, &alternativy, nastaveni, ProsignyZapnuty(VlastniNastaveni), PrubehVOkne());
    PrekladBezi = false;
    PocetAlternativ = 0;
    if (!vysledek) {
        return; // cancelled: the Cancel click has already restored the command
    }

    // 7. Deliver.
    switch (cil) {
    case Cil::Preklad:
        memoPreklad->NastavText(std::move(*vysledek));
        break;
    case Cil::Prehravani:
        TextKPrehrani = *vysledek;
        break;
    case Cil::Vystup:
        VystupPrekladu = *vysledek;
        break;
    }
    AktualniPreklad();
    ZrusitPreklad(this);
}

void TMainForm::PrelozitZPipovky(QObject* Sender)
{
    const bool doOkna = JeSender(Sender, "toolPrelozit") || JeSender(Sender, "menuPrelozit");
    // Held, not copied, as in PrelozitDoPipovky.
    std::shared_ptr<const std::string> textPole;
    std::string vstup;
    if (doOkna) {
        textPole = memoZadani->SdilenyText();
        memoPreklad->NastavText(std::string());
    } else {
        vstup = VstupPrekladu;
    }
    if (PrekladBezi && !doOkna) {
        VystupPrekladu.clear();
    }
    const std::string_view text = textPole ? std::string_view(*textPole) : std::string_view(vstup);
    if (text.empty() || PrekladBezi) {
        return;
    }
    const TNastaveniProgramu nastaveni = NastaveniProgramu;
    const Tabulka abeceda = Abeceda;
    const Tabulka qkody = QKody;
    // Heard Morse in the source box is copied as an operator writes it; any other is translated.
    const bool slyseno = doOkna && ZdrojJeSlyseny && ZdrojJeSlyseny(text);
    const std::optional<Tabulka> prosigny = slyseno ? ProsignyProSlyseny(nastaveni, abeceda) : ProsignyProPreklad(nastaveni);

    PrekladZacina();
    PrekladBezi = true;
    std::optional<std::string> vysledek =
        slyseno ? TranslateHeard(text, abeceda, prosigny ? &*prosigny : nullptr, nastaveni, PrubehVOkne())
                : PrelozitZPipovkySProsigny(text, abeceda, qkody, prosigny ? &*prosigny : nullptr, nastaveni,
                                            PrubehVOkne());
    PrekladBezi = false;
    if (!vysledek) {
        return;
    }
    if (doOkna) {
        memoPreklad->NastavText(std::move(*vysledek));
    } else {
        VystupPrekladu = *vysledek;
    }
    AktualniPreklad();
    ZrusitPreklad(this);
}

void TMainForm::NactiTabulky()
{
    const std::string souborAbecedy = SouborTabulky(UmisteniSouboru, NastaveniProgramu.Jazyk, "abeceda.dat");
    if (OhlasNacteni(this, NactiAbecedu(Abeceda, souborAbecedy, false, NastaveniProgramu), souborAbecedy,
                     kChybiAbeceda)) {
        SouborAbecedy = souborAbecedy;
    }
    modelAbeceda->refresh();

    const std::string souborQKodu = SouborTabulky(UmisteniSouboru, NastaveniProgramu.Jazyk, "qkody.dat");
    if (OhlasNacteni(this, NactiQKody(QKody, souborQKodu), souborQKodu, kChybiQKody)) {
        SouborQKodu = souborQKodu;
    }
    modelQKody->refresh();
}

void TMainForm::UlozTabulky()
{
    // Each file is replaced atomically; one that cannot be written keeps its previous content, and
    // the user hears of it once, since the edits are lost with the program's end.
    // A shipped table is read-only once installed: the edit goes to the user's copy, which is read
    // from then on.
    const std::string abeceda = UmisteniSouboru.WritablePath(SouborAbecedy);
    const std::string qkody = UmisteniSouboru.WritablePath(SouborQKodu);
    UmisteniSouboru.PrepareFolderFor(abeceda);
    UmisteniSouboru.PrepareFolderFor(qkody);
    const std::string chyba = ::UlozTabulky(Abeceda, abeceda, QKody, qkody, NastaveniProgramu);
    if (!chyba.empty()) {
        MessageBox::warning(this, FormatMessage(QString::fromUtf8(kNelzeUlozitTabulky), FromNativePath(chyba)),
                            ExitStatus::TablesUnwritable);
    }
}
