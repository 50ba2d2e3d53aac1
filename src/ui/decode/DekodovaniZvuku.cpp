#include "decode/DekodovaniZvuku.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

#include "TMainForm.h"
#include "a11y/Announcer.h"
#include "core/decode/MorseDecoder.h"
#include "core/keyer/HeardCopy.h"
#include "core/listen/LiveDecoder.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/settings/OwnSettings.h"
#include "core/tone/TToneGen.h"
#include "decode/UkazatelPoslechu.h"
#include "dialogs/FileDialog.h"
#include "dialogs/MessageBox.h"
#include "prosign/VolbaProsignu.h"
#include "platform/Texts.h"
#include "sound/AudioCapture.h"
#include "sound/RecordingReader.h"

namespace
{
constexpr int kPoslechMs = 40;        // how often the live input is taken and decoded
constexpr int kProgressSteps = 1000;

QString NeniNahravka()
{
    return QStringLiteral("Soubor \"%s\" není text ani čitelná nahrávka.");
}
} // namespace

DekodovaniZvuku::DekodovaniZvuku(TMainForm* okno)
    : QObject(okno)
    , m_okno(okno)
{
    setObjectName(QStringLiteral("dekodovaniZvuku"));
    // File menu: after "Načíst text".
    auto* soubor = okno->findChild<QMenu*>(QStringLiteral("menuSoubor"));
    QAction* nacist = okno->menu("menuNacist");
    QAction* zaNacist = nullptr;
    if (soubor != nullptr && nacist != nullptr) {
        const QList<QAction*> polozky = soubor->actions();
        const qsizetype i = polozky.indexOf(nacist);
        zaNacist = i >= 0 && i + 1 < polozky.size() ? polozky[i + 1] : nullptr;
    }
    m_menuNahravka = new QAction(QStringLiteral("Načíst nahrávku…"), soubor != nullptr ? static_cast<QObject*>(soubor) : okno);
    m_menuNahravka->setObjectName(QStringLiteral("menuNacistNahravku"));
    m_menuPoslouchat = new QAction(QStringLiteral("Poslouchat"), soubor != nullptr ? static_cast<QObject*>(soubor) : okno);
    m_menuPoslouchat->setObjectName(QStringLiteral("menuPoslouchat"));
    m_menuPoslouchat->setCheckable(true);
    if (soubor != nullptr) {
        soubor->insertAction(zaNacist, m_menuNahravka);
        soubor->insertAction(zaNacist, m_menuPoslouchat);
    }
    connect(m_menuNahravka, &QAction::triggered, this, [this] { NacistNahravku(); });
    connect(m_menuPoslouchat, &QAction::triggered, this, [this](bool zapnout) { Poslouchat(zapnout); });

    // The main tool bar: the toggle.
    m_toolPoslouchat = new QToolButton(okno->toolbarHlavni);
    m_toolPoslouchat->setObjectName(QStringLiteral("toolPoslouchat"));
    m_toolPoslouchat->setText(QStringLiteral("Poslouchat"));
    m_toolPoslouchat->setToolTip(QStringLiteral("Dekódovat morseovku z mikrofonu"));
    m_toolPoslouchat->setCheckable(true);
    m_toolPoslouchat->setAutoRaise(true);
    m_toolPoslouchat->setFocusPolicy(Qt::NoFocus); // the menu item and F7 reach it
    m_toolPoslouchat->setToolButtonStyle(Qt::ToolButtonTextOnly);
    okno->toolbarHlavni->addWidget(m_toolPoslouchat);
    connect(m_toolPoslouchat, &QToolButton::clicked, this, [this](bool zapnout) { Poslouchat(zapnout); });

    // The status bar: the tone and speed found, and while listening the level indicator.
    m_stav = new QLabel(okno->StatusBar);
    m_stav->setObjectName(QStringLiteral("StatusDekodovani"));
    okno->StatusBar->addPermanentWidget(m_stav);
    m_stav->hide();
    m_ukazatel = new UkazatelPoslechu(okno->StatusBar);
    okno->StatusBar->addPermanentWidget(m_ukazatel);
    m_ukazatel->hide();

    m_casovac = new QTimer(this);
    m_casovac->setObjectName(QStringLiteral("timerPoslech"));
    m_casovac->setInterval(kPoslechMs);
    connect(m_casovac, &QTimer::timeout, this, [this] { Poslech(); });

    okno->ZdrojJeSlyseny = [this](std::string_view zdroj) {
        return m_slyseno && CopyAsHeard(VlastniNastaveni) && zdroj == *m_slyseno;
    };
}

void DekodovaniZvuku::Slyseno()
{
    m_slyseno = m_okno->memoZadani->SdilenyText();
}

DekodovaniZvuku::~DekodovaniZvuku()
{
    if (m_capture) {
        m_capture->Stop();
        TToneGen::KeepOutputOpen(false);
    }
}

void DekodovaniZvuku::NacistNahravku()
{
    const FileDialog::Result odpoved = FileDialog::getOpenFileName(
        m_okno, TranslateString(QStringLiteral("Načíst nahrávku")),
        TranslateString(QStringLiteral("Nahrávky|*.wav;*.flac;*.ogg;*.oga;*.opus;*.mp3|Všechny soubory|*.*")),
        QStringLiteral("wav"));
    if (odpoved.path.isEmpty())
        return;
    OtevritNahravku(odpoved.path, false);
}

std::vector<std::string> DekodovaniZvuku::KodyPrekladu() const
{
    // The codes the translation afterwards knows: the alphabet's, and the prosigns' when they are on.
    std::vector<std::string> kody;
    for (const TRadekTabulky& radek : m_okno->Abeceda.Radky)
        kody.push_back(radek[1]);
    if (const std::optional<Tabulka> prosigny = ProsignyProSlyseny(NastaveniProgramu, m_okno->Abeceda)) {
        for (const TRadekTabulky& radek : prosigny->Radky)
            kody.push_back(radek[1]);
    }
    return kody;
}

std::optional<std::string> DekodovaniZvuku::Dekodovat(const QString& cesta)
{
    RecordingReader reader;
    if (!reader.Open(NativePath(cesta))) {
        MessageBox::critical(m_okno, FormatMessage(NeniNahravka(), cesta));
        return std::nullopt;
    }
    QProgressDialog prubeh(TranslateString(QStringLiteral("Dekóduji nahrávku…")),
                           TranslateString(QStringLiteral("Zrušit")), 0, 2 * kProgressSteps, m_okno);
    prubeh.setObjectName(QStringLiteral("dekodovaniPrubeh"));
    prubeh.setWindowModality(Qt::WindowModal);
    prubeh.setMinimumDuration(500);
    prubeh.setAutoClose(false);
    prubeh.setAutoReset(false);
    // The first reading learns how the sender spaces characters and words. Spacing far from the
    // usual (slow practice sending) is read a second time with it, so that his first words are
    // judged like the rest.
    MorseDecoder prvni(reader.Rate(), NastaveniProgramu.StandardniTecka, NastaveniProgramu.StandardniCarka);
    prvni.setCodes(KodyPrekladu());
    if (!Precist(reader, prvni, prubeh, 0))
        return std::nullopt;
    MorseDecoder druhe(reader.Rate(), NastaveniProgramu.StandardniTecka, NastaveniProgramu.StandardniCarka);
    druhe.setCodes(KodyPrekladu());
    const bool znovu = druhe.presetSpacingFrom(prvni);
    if (znovu) {
        if (!reader.Open(NativePath(cesta))) {
            MessageBox::critical(m_okno, FormatMessage(NeniNahravka(), cesta));
            return std::nullopt;
        }
        if (!Precist(reader, druhe, prubeh, kProgressSteps))
            return std::nullopt;
    }
    MorseDecoder& decoder = znovu ? druhe : prvni;
    double soucet = 0;
    const auto znaky = decoder.takeCharacters();
    for (const DecodedCharacter& znak : znaky)
        soucet += znak.confidence;
    UkazStav(decoder.toneHz(), decoder.wpm(), znaky.empty() ? 0 : soucet / static_cast<double>(znaky.size()));
    return decoder.takeNotation();
}

bool DekodovaniZvuku::Precist(RecordingReader& reader, MorseDecoder& decoder, QProgressDialog& prubeh, int odkud)
{
    // Half a second a block: the window stays responsive and Cancel is heard at once.
    const auto blok = static_cast<size_t>(std::max(reader.Rate() / 2, 1));
    std::vector<float> vzorky;
    while (reader.Read(vzorky, blok) > 0) {
        decoder.process(vzorky.data(), vzorky.size());
        if (reader.Frames() > 0)
            prubeh.setValue(odkud + static_cast<int>(std::min<int64_t>(
                                        kProgressSteps, reader.Position() * kProgressSteps / reader.Frames())));
        QCoreApplication::processEvents();
        if (prubeh.wasCanceled())
            return false;
    }
    decoder.finish();
    return true;
}

bool DekodovaniZvuku::OtevritNahravku(const QString& cesta, bool jakoNotaci)
{
    const std::optional<std::string> notace = Dekodovat(cesta);
    if (!notace)
        return false;
    if (notace->empty()) {
        MessageBox::information(m_okno, TranslateString(QStringLiteral("V nahrávce nebyla nalezena žádná morseovka.")));
        return false;
    }
    if (jakoNotaci) {
        m_okno->NastavSmer(true);
        m_okno->memoZadani->NastavText(*notace);
        m_okno->memoPreklad->NastavText(*notace);
        return true;
    }
    m_okno->memoZadani->NastavText(*notace);
    Slyseno();
    m_okno->NastavSmer(false);
    m_okno->SpustitPrelozit(m_okno->menu("menuPrelozit"));
    return true;
}

void DekodovaniZvuku::Poslouchat(bool zapnout)
{
    if (zapnout == Posloucha()) {
        m_toolPoslouchat->setChecked(zapnout);
        m_menuPoslouchat->setChecked(zapnout);
        return;
    }
    if (zapnout) {
        m_capture = CreateCapture();
        std::string chyba;
        if (!m_capture->Start(chyba)) {
            m_capture.reset();
            m_toolPoslouchat->setChecked(false);
            m_menuPoslouchat->setChecked(false);
            MessageBox::critical(m_okno, TranslateString(QStringLiteral("Žádné vstupní zařízení pro poslech není k dispozici.")));
            return;
        }
        // While listening the sound device stays open, as for the keying window: a sound played
        // meanwhile starts with its first element, not after the device wakes.
        m_okno->VytvorGenerator();
        TToneGen::KeepOutputOpen(true);
        m_decoder = std::make_unique<LiveDecoder>(m_capture->Rate(), NastaveniProgramu.StandardniTecka,
                                                  NastaveniProgramu.StandardniCarka, KodyPrekladu());
        m_jistotaSoucet = 0;
        m_znaku = 0;
        // What is heard now is a new word after the text already in the box.
        m_oddelit = !m_okno->memoZadani->JePrazdne();
        m_slovoSkoncilo = false;
        m_ohlaseno = m_okno->memoPreklad->toPlainText();
        m_okno->NastavSmer(false);
        // While listening the indicator shows what the status text would.
        m_stav->hide();
        m_ukazatel->Nastav(0, false, 0, 0);
        m_ukazatel->show();
        m_casovac->start();
    } else {
        // Listening has ended before anything below runs: the translation at the end lets events
        // through, and a click meanwhile may start listening anew.
        const std::unique_ptr<AudioCapture> capture = std::move(m_capture);
        const std::unique_ptr<LiveDecoder> decoder = std::move(m_decoder);
        TToneGen::KeepOutputOpen(false);
        m_casovac->stop();
        m_toolPoslouchat->setChecked(false);
        m_menuPoslouchat->setChecked(false);
        m_ukazatel->hide();
        Prijmout(*capture, *decoder);
        capture->Stop();
        decoder->finish();
        Prijmout(*capture, *decoder);
        // The silence after the last word is no word gap: the text ends there.
        QTextCursor kurzor(m_okno->memoZadani->document());
        kurzor.movePosition(QTextCursor::End);
        while (m_okno->memoZadani->Text().ends_with('/'))
            kurzor.deletePreviousChar();
        if (m_slyseno)
            Slyseno();
        UkazStav(decoder->toneHz(), decoder->wpm(), m_znaku > 0 ? m_jistotaSoucet / m_znaku : 0);
        if (!m_okno->PrekladBezi && !m_okno->memoZadani->JePrazdne())
            m_okno->SpustitPrelozit(m_okno->menu("menuPrelozit"));
        OhlasitPreklad();
        return;
    }
    m_toolPoslouchat->setChecked(zapnout);
    m_menuPoslouchat->setChecked(zapnout);
}

bool DekodovaniZvuku::Prijmout(AudioCapture& capture, LiveDecoder& decoder)
{
    capture.Take(m_blok);
    if (!m_blok.empty()) {
        decoder.process(m_blok.data(), m_blok.size());
        if (m_tap)
            m_tap(m_blok.data(), m_blok.size(), capture.Rate());
    }
    for (const float jistota : decoder.takeConfidences()) {
        m_jistotaSoucet += jistota;
        ++m_znaku;
    }
    return Pripojit(decoder.takeNotation());
}

void DekodovaniZvuku::Poslech()
{
    if (!m_capture || !m_decoder)
        return;
    if (m_capture->Lost()) {
        // What was heard stays; the user learns why nothing more comes.
        Poslouchat(false);
        MessageBox::critical(m_okno, TranslateString(QStringLiteral("Poslech skončil: vstupní zařízení se ztratilo.")));
        return;
    }
    const bool slovo = Prijmout(*m_capture, *m_decoder);
    m_ukazatel->Nastav(m_decoder->inputLevel(), m_decoder->keyDown(), m_decoder->toneHz(), m_decoder->wpm());
    // The translation follows each finished word; it lets events through, so it comes last.
    if (slovo && !m_okno->PrekladBezi) {
        m_okno->SpustitPrelozit(m_okno->menu("menuPrelozit"));
        OhlasitPreklad();
    }
}

void DekodovaniZvuku::OhlasitPreklad()
{
    // What the translation gained since the last time: the words just heard.
    const QString preklad = m_okno->memoPreklad->toPlainText();
    qsizetype shoda = 0;
    while (shoda < preklad.size() && shoda < m_ohlaseno.size() && preklad[shoda] == m_ohlaseno[shoda])
        ++shoda;
    // A word heard only in part last time is said whole.
    if (shoda > 0 && shoda < preklad.size() && !preklad[shoda].isSpace() && !preklad[shoda - 1].isSpace()) {
        while (shoda > 0 && !preklad[shoda - 1].isSpace())
            --shoda;
    }
    Announce(m_okno->memoPreklad, preklad.mid(shoda));
    m_ohlaseno = preklad;
}

bool DekodovaniZvuku::Pripojit(const std::string& notace)
{
    if (notace.empty())
        return false;
    std::string text = m_slovoSkoncilo ? "/" + notace : notace;
    m_slovoSkoncilo = false;
    if (m_oddelit)
        text = "//" + text;
    m_oddelit = false;
    // The second slash of a word gap waits for the next word: a translation made meanwhile then
    // ends with the word, not with a gap.
    const bool lomitkoPred = m_okno->memoZadani->Text().ends_with('/');
    if (text.ends_with("//") || (lomitkoPred && text == "/")) {
        text.pop_back();
        m_slovoSkoncilo = true;
    }
    QTextCursor kurzor(m_okno->memoZadani->document());
    kurzor.movePosition(QTextCursor::End);
    kurzor.insertText(FromCp1250Raw(text));
    Slyseno();
    return m_slovoSkoncilo || text.find("//") != std::string::npos;
}

void DekodovaniZvuku::UkazStav(double toneHz, double wpm, double jistota)
{
    // Short in the bar, beside the character counts; the words are in the tooltip.
    if (toneHz <= 0) {
        m_stav->setText(TranslateString(QStringLiteral("Tón nenalezen")));
        m_stav->setToolTip(QString());
    } else {
        QStringList casti {QStringLiteral("%1 Hz").arg(std::lround(toneHz))};
        if (wpm > 0)
            casti << QStringLiteral("%1 WPM").arg(std::lround(wpm));
        QString popis = FormatMessage(QStringLiteral("Tón %s"), casti.join(QStringLiteral(", ")));
        if (jistota > 0) {
            const QString procenta = QStringLiteral("%1 %").arg(std::lround(100 * jistota));
            casti << procenta;
            popis += QStringLiteral(", ") + FormatMessage(QStringLiteral("jistota %s"), procenta);
        }
        m_stav->setText(casti.join(QStringLiteral(", ")));
        m_stav->setToolTip(popis);
    }
    m_stav->show();
}

QString DekodovaniZvuku::TextStavu() const
{
    return m_stav->isVisible() ? m_stav->text() : QString();
}
