// Morse playback and manual keying.
//
// Playback keeps the rhythm on the sound stream's own sample clock: every element is scheduled at
// its ideal sample (the first element's sample plus the intervals before it), so neither the
// timer's nor the sound server's jitter moves a tone. The timer still steps through the string
// element by element, reading the settings, the string and the direction anew at each tick, but
// each tick comes a fixed look-ahead before the sound it schedules. The highlighting and the
// progress are applied when their element is heard.
#include "TMainForm.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <deque>
#include <memory>

#include "RucniOkno.h"
#include "core/band/BandPlayback.h"
#include "core/cmdline/Parametry.h"
#include "core/schedule/PlaybackSchedule.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/settings/OwnSettings.h"
#include "core/settings/SoundStyle.h"
#include "core/tone/TToneGen.h"
#include "keyer/KeyerPanel.h"
#include "koch/KochStranka.h"
#include "pileup/PileupTrainer.h"
#include "soundstyle/SoundStyleOptions.h"
#include "dialogs/MessageBox.h"
#include "platform/ImageList.h"
#include "platform/Texts.h"
#include "sound/DeferredOutput.h"
#include "sound/SdlPlayer.h"
#include "station/KeyingOutput.h"

namespace
{
constexpr int64_t kVzorkuNaMs = SoundOutput::kStreamRate / 1000;
// How long before its sound a tick schedules it: more than the sound server's buffering (the stream
// is rendered that far ahead) plus the timer's delay.
constexpr int kPredstihMs = 100;
// A tick never waits longer than its own interval plus this, should the stream's clock stall.
constexpr int kNejdeleNavic = 200;

} // namespace

// What the playback keeps between ticks, and what is to be shown when it is heard.
class Prehravani : public QObject
{
public:
    explicit Prehravani(TMainForm* form)
        : QObject(form)
        , m_form(form)
    {
        casovac.setSingleShot(true);
        casovac.setTimerType(Qt::PreciseTimer);
        connect(&casovac, &QTimer::timeout, this, [this] { Zobraz(); });
    }

    struct Zobrazeni
    {
        int64_t vzorek;               // the stream sample at which its element is heard
        QPlainTextEdit* memo;         // the box to highlight in, or none
        int vyber;                    // highlighted characters from the start
        long long pozice;             // progress; -1 clears it
        long long celkem;             // total, or the kind of box when clearing
    };

    void Pridej(const Zobrazeni& z)
    {
        fronta.push_back(z);
        if (!casovac.isActive())
            Naplanuj();
    }

    void Zrus()
    {
        fronta.clear();
        casovac.stop();
        dobiha = false;
        pasmo.reset();
    }

    int64_t zacatek = 0;   // stream sample of the first element
    double posunMs = 0;    // ideal offset of the next element from the first
    bool dobiha = false;   // the string ended normally; what is queued is still shown
    std::unique_ptr<BandPlayback> pasmo;   // the band conditions, when they are on
    std::deque<Zobrazeni> fronta;
    QTimer casovac;

private:
    int64_t Pozice() const { return m_form->Generator != nullptr ? m_form->Generator->StreamPosition() : 0; }

    void Naplanuj()
    {
        if (fronta.empty())
            return;
        const int64_t zbyva = (fronta.front().vzorek - Pozice()) / kVzorkuNaMs;
        casovac.start(static_cast<int>(std::clamp<int64_t>(zbyva, 0, kPredstihMs + kNejdeleNavic)));
    }

    void Zobraz()
    {
        // A translation run cancels playback through PrekladZrusen and stops the timer itself.
        if (m_form->PrekladZrusen && !dobiha) {
            if (m_form->Generator != nullptr)
                m_form->Generator->CancelScheduled();
            Zrus();
            return;
        }
        const int64_t ted = Pozice() + kVzorkuNaMs;
        while (!fronta.empty() && fronta.front().vzorek <= ted) {
            const Zobrazeni z = fronta.front();
            fronta.pop_front();
            if (z.pozice < 0) {
                dobiha = false;
                m_form->ProcentHotovo(-1, z.celkem);
                continue;
            }
            if (z.memo != nullptr) {
                QTextCursor cursor = z.memo->textCursor();
                const int length = static_cast<int>(z.memo->document()->characterCount()) - 1;
                cursor.setPosition(0);
                cursor.setPosition(std::min(z.vyber, std::max(0, length)), QTextCursor::KeepAnchor);
                z.memo->setTextCursor(cursor);
            }
            m_form->ProcentHotovo(z.pozice, z.celkem);
        }
        Naplanuj();
    }

    TMainForm* m_form;
};

void TMainForm::VytvorGenerator()
{
    if (Generator != nullptr)
        return;
    // A run that translates one file into another ends without a sound: its device opens only if
    // something does play (the run stays open when the output cannot be written).
    if (!TToneGen::HasOutputFactory()) {
        const bool unattended = !Parametry.VstupniSoubor.empty() && !Parametry.VystupniSoubor.empty();
        // The station listens to what sounds, to key the transmitter with it.
        TToneGen::SetOutputFactory(
            KeyingOutput::Around(unattended ? &CreateDeferredSoundOutput : &CreateSoundOutput));
    }
    Generator = new TToneGen;
    ApplySoundStyle();
    m_prehravani = new Prehravani(this);
    timerPipani->setTimerType(Qt::PreciseTimer);
}

void TMainForm::ZnicGenerator()
{
    if (timerPipani != nullptr)
        timerPipani->stop();
    if (m_prehravani != nullptr)
        m_prehravani->Zrus();
    // The keying window sounds through the generator: it goes first.
    delete RucniOkno;
    delete Generator;
    Generator = nullptr;
}

void TMainForm::Zapipat(QObject*)
{
    // 1. The string, by the page shown.
    QWidget* page = pageControl->currentWidget();
    if (page == tabAbeceda) {
        PrehravatZTextu = true;
        const int row = AktualniRadek(gridAbeceda);
        TextKPrehrani = row >= 0 && row < static_cast<int>(Abeceda.Radky.size())
            ? Abeceda.Radky[static_cast<size_t>(row)][1]
            : std::string();
        if (TextKPrehrani.empty())
            return;
    } else if (page == tabQKody) {
        PrehravatZTextu = true;
        PrelozitDoPipovky(tool("toolZvuk2"));
        if (TextKPrehrani.empty())
            return;
    } else if (page == tabZkouseni) {
        PrehravatZTextu = true;
        if (ZkouseniQKody)
            PrelozitDoPipovky(findChild<QToolButton*>(QStringLiteral("buttonZkouseniPrehrat")));
        else
            TextKPrehrani = OtazkaZkouseni();
        if (TextKPrehrani.empty())
            return;
    } else if (page == tabPreklad) {
        PrehravatZTextu = false;
        if (tool("toolTextToMorse")->isChecked()) {
            memoPreklad->setFocus();
            if (memoZadani->document()->isModified())
                PrelozitDoPipovky(tool("toolPrelozit"));
            if (memoPreklad->document()->isEmpty())
                return;
        } else {
            memoZadani->setFocus();
            if (memoZadani->document()->isEmpty())
                return;
        }
    } else {
        return;
    }
    if (Generator == nullptr)
        VytvorGenerator();
    // Without a sound device the user is told so, and nothing waits for a sound that never comes.
    if (!TToneGen::OutputReady()) {
        MessageBox::critical(this, TranslateString(QStringLiteral("Žádné zvukové zařízení pro přehrávání není k dispozici.")));
        return;
    }

    // 2. Start over: what an earlier run scheduled does not sound. The first element sounds 100 ms
    // from now; its tick comes the look-ahead before that.
    Generator->CancelScheduled();
    m_prehravani->Zrus();
    Generator->SetLoop(false);
    PoziceZvuku = 1;
    PrekladZrusen = false;
    m_prehravani->zacatek = Generator->StreamPosition() + 100 * kVzorkuNaMs;
    m_prehravani->posunMs = 0;
    if (const BandConditions pasmo = ReadBandConditions(VlastniNastaveni); pasmo.enabled) {
        m_prehravani->pasmo = std::make_unique<BandPlayback>(pasmo, NastaveniProgramu.VyskaTonu, FreshBandSeed(),
                                                             m_prehravani->zacatek);
    }
    timerPipani->start(100 - kPredstihMs);

    // 3. The Translate tool button cancels playback meanwhile.
    QToolButton* prelozit = tool("toolPrelozit");
    prelozit->setToolTip(TranslateString(QStringLiteral("Zrušit")));
    prelozit->setIcon(ObrazekListy(1));
    AkceToolPrelozit = &TMainForm::ZrusitPrehravani;
}

void TMainForm::ZrusitNaplanovanePipani()
{
    if (Generator != nullptr)
        Generator->CancelScheduled();
    if (m_prehravani != nullptr)
        m_prehravani->Zrus();
}

void TMainForm::ZrusitPrehravani(QObject* Sender)
{
    AkceToolPrelozit = nullptr;
    if (!timerPipani->isActive()) {
        // Playback already ended without us: the button is the Translate button again.
        (this->*AkcePrelozit)(Sender);
        return;
    }
    // A tone already heard ends by itself; nothing scheduled after it sounds. What was heard stays
    // highlighted, so the user sees where playback stopped.
    ZrusitNaplanovanePipani();
    ZrusitPreklad(Sender);
    timerPipani->stop();
}

void TMainForm::ZapipatTimer(QObject*)
{
    // 1. Cancelled.
    if (PrekladZrusen) {
        timerPipani->stop();
        if (Generator != nullptr)
            Generator->CancelScheduled();
        m_prehravani->Zrus();
        AkceToolPrelozit = nullptr;
        ProcentHotovo(-1, 1);
        return;
    }

    // 2.-3. The element at its ideal sample, and the interval to the next one; the settings, the
    // string and the direction are read anew every tick.
    // The box's text is held, not copied: a tick costs the same at any size of the text.
    QPlainTextEdit* memo = nullptr;
    std::shared_ptr<const std::string> textPole;
    if (!PrehravatZTextu) {
        memo = tool("toolTextToMorse")->isChecked() ? memoPreklad : memoZadani;
        textPole = static_cast<PoleTextu*>(memo)->SdilenyText();
    }
    const std::string& text = textPole ? *textPole : TextKPrehrani;
    const long long length = static_cast<long long>(text.size());
    const ScheduleStep krok =
        NextScheduleStep(text, PoziceZvuku, NastaveniProgramu, FarnsworthWpmSetting(VlastniNastaveni));
    const int step = krok.step;
    const int64_t vzorek = m_prehravani->zacatek + MsToSamples(m_prehravani->posunMs, SoundOutput::kStreamRate);
    BandPlayback* pasmo = m_prehravani->pasmo.get();
    if (krok.frequency != 0 && pasmo != nullptr) {
        pasmo->Key(vzorek, MsToSamples(krok.toneMs, SoundOutput::kStreamRate), krok.frequency);
    } else if (krok.frequency != 0) {
        Generator->SetFrequency(krok.frequency);
        Generator->SetDuration(krok.toneMs);
        Generator->SetEdge(ReadSoundStyle(VlastniNastaveni).EdgeMs());
        Generator->PlayAt(vzorek);
    }
    m_prehravani->posunMs += krok.intervalMs;
    // Through the band, the receiver's sound of this element and the gap after it.
    if (pasmo != nullptr)
        pasmo->PlayUntil(*Generator, m_prehravani->zacatek + MsToSamples(m_prehravani->posunMs, SoundOutput::kStreamRate));

    // 4. Advance; what is shown follows the sound of this element.
    if (length < PoziceZvuku + step) {
        // The timer stops first: the last element is still to sound, and ZrusitPreklad drops what
        // a running playback scheduled.
        AkceToolPrelozit = nullptr;
        timerPipani->stop();
        ZrusitPreklad(this);
        m_prehravani->dobiha = true;
        m_prehravani->Pridej({vzorek, nullptr, 0, -1, PrehravatZTextu ? 1 : (memo == memoPreklad ? 3 : 2)});
        return;
    }
    PoziceZvuku += step;
    const int vyber = memo != nullptr ? static_cast<PoleTextu*>(memo)->PoziceVDokumentu(PoziceZvuku - 1) : 0;
    m_prehravani->Pridej({vzorek, memo, vyber, PoziceZvuku, length});

    const int64_t dalsi = m_prehravani->zacatek + MsToSamples(m_prehravani->posunMs, SoundOutput::kStreamRate)
        - kPredstihMs * kVzorkuNaMs;
    const int64_t ms = (dalsi - Generator->StreamPosition()) / kVzorkuNaMs;
    const auto nejdele = static_cast<int64_t>(krok.intervalMs) + kNejdeleNavic;
    timerPipani->setInterval(static_cast<int>(std::clamp<int64_t>(ms, 0, nejdele)));
}

// ---- Manual keying ----

void TMainForm::RucniVysilani(QObject*)
{
    // The window is modeless: the main window stays usable beside it, and the command brings an
    // open one forward.
    if (RucniOkno != nullptr) {
        RucniOkno->raise();
        RucniOkno->activateWindow();
        return;
    }
    if (Generator == nullptr)
        VytvorGenerator();
    // 1.-2. The window and its key.
    QString caption = menu("menuZobrazitRucni")->text();
    const int ampersand = caption.indexOf(QLatin1Char('&'));
    if (ampersand >= 0)
        caption.remove(ampersand, 1);
    auto* okno = new RucniOknoDialog(this, caption, ObrazekListy(9),
                                     {[this] { RucniButtonMouseDown(RucniTlacitko); },
                                      [this] { RucniButtonMouseUp(RucniTlacitko); },
                                      [this] { RucniButtonKeyDown(RucniOkno); },
                                      [this] { RucniButtonKeyUp(RucniOkno); }},
                                     Generator);
    okno->setAttribute(Qt::WA_DeleteOnClose);
    RucniOkno = okno;
    RucniTlacitko = okno->button();
    // 5. When it has been closed (and freed).
    connect(okno, &QObject::destroyed, this, [this] {
        RucniTlacitko = nullptr;
        RucniOkno = nullptr;
        StavKlice = 2;
    });
    // Decoding, the iambic modes and the drill; collapsed it leaves the plain key as it was.
    auto* panel = new KeyerPanel(okno, {Generator, [this] { return StavKlice != 2; }, &Abeceda,
                                        [this] { return tabKoch != nullptr ? tabKoch->ZnakyProNacvik()
                                                                           : std::vector<std::string>(); }});
    ConnectPileupKeyer(this, panel);

    // 3. The whole tone is built now, so that a press only starts it.
    Generator->SetFrequency(NastaveniProgramu.VyskaTonu);
    Generator->SetDuration(5000);
    Generator->SetLoop(false);
    // Square as the classic key sounds, or with soft edges when the user chose them.
    Generator->SetEdge(ReadSoundStyle(VlastniNastaveni).EdgeMs());
    Generator->Prepare();

    // 4.-5.
    StavKlice = 2;
    okno->show();
    // The keys are the key's until the user goes to a field.
    okno->activateWindow();
    okno->setFocus(Qt::OtherFocusReason);
}

void TMainForm::RucniButtonMouseDown(QObject*)
{
    if (StavKlice == 2) {
        StavKlice = 0;
        // The tone follows the key on the stream's clock, a fixed moment after the press.
        if (auto* okno = dynamic_cast<RucniOknoDialog*>(RucniOkno))
            okno->ToneDown();
        else
            Generator->Play();
    }
}

void TMainForm::RucniButtonMouseUp(QObject*)
{
    if (StavKlice != 1) {
        if (auto* okno = dynamic_cast<RucniOknoDialog*>(RucniOkno))
            okno->ToneUp();
        else
            Generator->Stop();
        StavKlice = 2;
    }
}

void TMainForm::RucniButtonKeyDown(QObject* Sender)
{
    RucniButtonMouseDown(Sender);
    StavKlice = 1;
}

void TMainForm::RucniButtonKeyUp(QObject* Sender)
{
    if (StavKlice == 1) {
        StavKlice = 2;
        RucniButtonMouseUp(Sender);
    }
}
