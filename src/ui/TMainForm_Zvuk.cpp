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

#include "RucniOkno.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/tables/Zapis.h"
#include "core/tone/TToneGen.h"
#include "platform/ImageList.h"
#include "platform/Texts.h"
#include "sound/SdlPlayer.h"

namespace
{
constexpr int64_t kVzorkuNaMs = SoundOutput::kStreamRate / 1000;
// How long before its sound a tick schedules it: more than the sound server's buffering (the stream
// is rendered that far ahead) plus the timer's delay.
constexpr int kPredstihMs = 100;
// A tick never waits longer than its own interval plus this, should the stream's clock stall.
constexpr int kNejdeleNavic = 200;

enum class Prvek
{
    Tecka,
    Carka,
    MezeraZnaku,
    MezeraSlov,
    MezeraVet,
    Jiny,
    Preskocit
};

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
    }

    int64_t zacatek = 0;   // stream sample of the first element
    int64_t posun = 0;     // ideal offset of the next element from the first, in samples
    bool dobiha = false;   // the string ended normally; what is queued is still shown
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
    if (!TToneGen::HasOutputFactory())
        TToneGen::SetOutputFactory(&CreateSoundOutput);
    Generator = new TToneGen;
    m_prehravani = new Prehravani(this);
    timerPipani->setTimerType(Qt::PreciseTimer);
}

void TMainForm::ZnicGenerator()
{
    if (timerPipani != nullptr)
        timerPipani->stop();
    if (m_prehravani != nullptr)
        m_prehravani->Zrus();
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

    // 2. Start over: what an earlier run scheduled does not sound. The first element sounds 100 ms
    // from now; its tick comes the look-ahead before that.
    Generator->CancelScheduled();
    m_prehravani->Zrus();
    Generator->SetLoop(false);
    PoziceZvuku = 1;
    PrekladZrusen = false;
    m_prehravani->zacatek = Generator->StreamPosition() + 100 * kVzorkuNaMs;
    m_prehravani->posun = 0;
    timerPipani->start(100 - kPredstihMs);

    // 3. The Translate tool button cancels playback meanwhile.
    QToolButton* prelozit = tool("toolPrelozit");
    prelozit->setToolTip(TranslateString(QStringLiteral("Zrušit")));
    prelozit->setIcon(ObrazekListy(1));
    AkceToolPrelozit = &TMainForm::ZrusitPrehravani;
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
    if (Generator != nullptr)
        Generator->CancelScheduled();
    m_prehravani->Zrus();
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

    // 2. The character and its class; settings, string and direction are read anew every tick.
    const TNastaveniProgramu& n = NastaveniProgramu;
    QPlainTextEdit* memo = nullptr;
    std::string text;
    if (PrehravatZTextu) {
        text = TextKPrehrani;
    } else {
        memo = tool("toolTextToMorse")->isChecked() ? memoPreklad : memoZadani;
        text = static_cast<PoleTextu*>(memo)->Text();
    }
    const long long length = static_cast<long long>(text.size());
    const auto at = [&text, length](long long position) {
        return position >= 1 && position <= length ? text[static_cast<size_t>(position - 1)] : '\0';
    };
    const char ch = at(PoziceZvuku);
    Prvek prvek = Prvek::Jiny;
    int step = 1;
    if (ch == '\r') {
        prvek = Prvek::MezeraVet;
    } else if (ch == '\t' || ch == ' ') {
        prvek = Prvek::MezeraZnaku;
    } else if (ch == '/') {
        if (at(PoziceZvuku + 1) == '/' && at(PoziceZvuku + 2) == '/') {
            prvek = Prvek::MezeraVet;
            step = 3;
        } else if (at(PoziceZvuku + 1) == '/') {
            prvek = Prvek::MezeraSlov;
            step = 2;
        } else {
            prvek = Prvek::MezeraZnaku;
        }
    } else if (JeTecka(ch, n)) {
        prvek = Prvek::Tecka;
    } else if (JeCarka(ch, n)) {
        prvek = Prvek::Carka;
    } else if (ch == '\0' || ch == '\n') {
        prvek = Prvek::Preskocit;
    }

    // 3. The sound at its ideal sample, and the interval to the next element.
    const int64_t u = n.DelkaTecky;
    const int64_t vzorek = m_prehravani->zacatek + m_prehravani->posun;
    const auto zahraj = [this, vzorek](int frequency, int64_t duration) {
        Generator->SetFrequency(frequency);
        Generator->SetDuration(static_cast<int>(std::clamp<int64_t>(duration, 0, 32767)));
        Generator->PlayAt(vzorek);
    };
    int64_t interval = 0;
    switch (prvek) {
    case Prvek::Tecka:
        zahraj(n.VyskaTonu, u);
        interval = (1 + n.MezeraMeziZvuky) * u;
        break;
    case Prvek::Carka:
        zahraj(n.VyskaTonu, n.DelkaCarky * u);
        interval = (n.DelkaCarky + n.MezeraMeziZvuky) * u;
        break;
    case Prvek::MezeraZnaku:
        interval = (n.MezeraMeziZnaky - 1) * u;
        break;
    case Prvek::MezeraSlov:
        interval = (n.MezeraMeziSlovy - 1) * u;
        break;
    case Prvek::MezeraVet:
        interval = (n.MezeraMeziVetami - 1) * u;
        break;
    case Prvek::Jiny:
        zahraj(n.VyskaChybovehoTonu, u);
        interval = (1 + n.MezeraMeziZvuky) * u;
        break;
    case Prvek::Preskocit:
        interval = 5;
        break;
    }
    interval = std::max<int64_t>(0, interval);
    m_prehravani->posun += interval * kVzorkuNaMs;

    // 4. Advance; what is shown follows the sound of this element.
    if (length < PoziceZvuku + step) {
        AkceToolPrelozit = nullptr;
        ZrusitPreklad(this);
        timerPipani->stop();
        m_prehravani->dobiha = true;
        m_prehravani->Pridej({vzorek, nullptr, 0, -1, PrehravatZTextu ? 1 : (memo == memoPreklad ? 3 : 2)});
        return;
    }
    PoziceZvuku += step;
    m_prehravani->Pridej({vzorek, memo, memo != nullptr ? static_cast<PoleTextu*>(memo)->PoziceVDokumentu(PoziceZvuku - 1) : 0, PoziceZvuku, length});

    const int64_t dalsi = m_prehravani->zacatek + m_prehravani->posun - kPredstihMs * kVzorkuNaMs;
    const int64_t ms = (dalsi - Generator->StreamPosition()) / kVzorkuNaMs;
    timerPipani->setInterval(static_cast<int>(std::clamp<int64_t>(ms, 0, interval + kNejdeleNavic)));
}

// ---- Manual keying ----

void TMainForm::RucniVysilani(QObject*)
{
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
                                      [this] { RucniButtonKeyUp(RucniOkno); }});
    RucniOkno = okno;
    RucniTlacitko = okno->button();

    // 3. The whole tone is built now, so that a press only starts it.
    Generator->SetFrequency(NastaveniProgramu.VyskaTonu);
    Generator->SetDuration(5000);
    Generator->SetLoop(false);
    Generator->Prepare();

    // 4.-5.
    StavKlice = 2;
    okno->exec();
    Generator->SetLoop(false);
    RucniTlacitko = nullptr;
    RucniOkno = nullptr;
    delete okno;
}

void TMainForm::RucniButtonMouseDown(QObject*)
{
    if (StavKlice == 2) {
        StavKlice = 0;
        Generator->Play();
    }
}

void TMainForm::RucniButtonMouseUp(QObject*)
{
    if (StavKlice != 1) {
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
