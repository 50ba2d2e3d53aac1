/*
 * Spust stores the schedule and anchors its sample 0 at m_zacatek, 100 ms past the generator's
 * current stream position. The precise timer then calls Tik every 40 ms. Each Tik hands over every
 * tone that starts within the look-ahead of the current position. With band conditions on, Tik
 * instead lets the band playback render the stream up to that point. Once every tone is handed
 * over and the position reaches the schedule's length, Tik stops the timer and emits Dohrano.
 */
#include "koch/KochPrehravani.h"

#include <algorithm>

#include "core/band/BandPlayback.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/settings/OwnSettings.h"
#include "core/tone/SoundOutput.h"
#include "core/tone/TToneGen.h"

namespace
{
// Integer division: a stream rate of 48000 gives 48 samples per millisecond.
constexpr int64_t kVzorkuNaMs = SoundOutput::kStreamRate / 1000;
// Tones go to the generator this long before they sound: more than the sound server's buffering
// plus the timer's delay, as for live playback.
constexpr int64_t kPredstihMs = 250;
constexpr int kTikMs = 40;
} // namespace

KochPrehravani::KochPrehravani(std::function<TToneGen*()> generator, QObject* parent)
    : QObject(parent)
    , m_generator(std::move(generator))
{
    m_casovac.setTimerType(Qt::PreciseTimer);
    m_casovac.setInterval(kTikMs);
    connect(&m_casovac, &QTimer::timeout, this, &KochPrehravani::Tik);
}

KochPrehravani::~KochPrehravani() = default;

void KochPrehravani::Spust(PlaybackSchedule rozvrh)
{
    Zastav();
    TToneGen* g = m_generator();
    if (g == nullptr) {
        return;
    }
    m_rozvrh = std::move(rozvrh);
    m_dalsi = 0;
    g->CancelScheduled();
    g->SetLoop(false);
    // The 100 ms start gives the first tick time to hand over the opening tones before they are
    // due.
    m_zacatek = g->StreamPosition() + 100 * kVzorkuNaMs;
    m_pasmo.reset();
    if (const BandConditions pasmo = ReadBandConditions(VlastniNastaveni); pasmo.enabled) {
        m_pasmo = std::make_unique<BandPlayback>(pasmo, NastaveniProgramu.VyskaTonu, FreshBandSeed(), m_zacatek);
        m_pasmo->Key(m_rozvrh);
    }
    m_bezi = true;
    m_casovac.start();
    // An immediate first tick, so the opening tones do not wait for the timer's first interval.
    Tik();
}

void KochPrehravani::Zastav()
{
    if (!m_bezi) {
        return;
    }
    m_bezi = false;
    m_casovac.stop();
    if (TToneGen* g = m_generator()) {
        g->CancelScheduled();
    }
}

int64_t KochPrehravani::Uplynulo() const
{
    const TToneGen* g = m_generator();
    if (g == nullptr || m_rozvrh.rate <= 0) {
        return 0;
    }
    // The schedule is made at the stream's rate, so its samples are the stream's samples.
    return g->StreamPosition() - m_zacatek;
}

void KochPrehravani::Tik()
{
    TToneGen* g = m_generator();
    if (g == nullptr) {
        m_bezi = false;
        m_casovac.stop();
        return;
    }
    const int64_t mez = Uplynulo() + kPredstihMs * kVzorkuNaMs;
    if (m_pasmo) {
        // The receiver's sound, the look-ahead at a time.
        m_pasmo->PlayUntil(*g, m_zacatek + std::min(mez, m_rozvrh.totalLength));
        // The band playback sounds the tones itself, so the list counts as handed over and the
        // loop below sends none of them.
        m_dalsi = m_rozvrh.tones.size();
    }
    while (m_dalsi < m_rozvrh.tones.size() && m_rozvrh.tones[m_dalsi].start <= mez) {
        const ScheduledTone& ton = m_rozvrh.tones[m_dalsi++];
        // A tone without a frequency is a silence; it only advances m_dalsi.
        if (ton.frequency <= 0) {
            continue;
        }
        g->SetFrequency(ton.frequency);
        // The duration is clamped to 0 through 32767 ms before it goes to the generator.
        g->SetDuration(std::clamp(ton.toneMs, 0, 32767));
        g->PlayAt(m_zacatek + ton.start);
    }
    // Ends only when both every tone is handed over and the stream has passed the schedule's
    // length, so the last tone has finished sounding.
    if (m_dalsi >= m_rozvrh.tones.size() && Uplynulo() >= m_rozvrh.totalLength) {
        m_bezi = false;
        m_casovac.stop();
        emit Dohrano();
    }
}
