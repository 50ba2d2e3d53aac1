/*
 * Schedules a trainer's Morse and its spoken answer using one single-shot precise timer and one
 * pending step, m_next. Present reads the speech settings each time. Then it plays at once when
 * speech is off or there is nothing to say, or plays the Morse and speaks after a delay, or speaks
 * first and plays the Morse after the pause. A generation counter raised by Stop, and so by every
 * new Present, makes callbacks that belong to a replaced answer do nothing. The speech output is
 * created at the first Say and kept.
 */
#include "a11y/SpokenAnswers.h"

#include <QLocale>

#include "a11y/SpeechOutput.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/settings/OwnSettings.h"
#include "core/speech/SpokenAnswer.h"
#include "platform/Texts.h"

QLocale SpokenLanguage()
{
    // Chosen by the prefix of the lower-cased language setting, e.g. a name starting with
    // "english" gives English (United Kingdom); an unmatched name gives the system locale.
    const QString file = QString::fromStdString(NastaveniProgramu.Jazyk).toLower();
    if (file.startsWith(QLatin1String("czech")) || file.startsWith(QLatin1String("cesky"))) {
        return QLocale(QLocale::Czech, QLocale::CzechRepublic);
    }
    if (file.startsWith(QLatin1String("english"))) {
        return QLocale(QLocale::English, QLocale::UnitedKingdom);
    }
    return QLocale::system();
}

SpokenAnswers::SpokenAnswers(QObject* parent)
    : QObject(parent)
{
    m_wait.setSingleShot(true);
    m_wait.setTimerType(Qt::PreciseTimer); // a coarse timer may end the pause early
    connect(&m_wait, &QTimer::timeout, this, [this] {
        // The step is taken out before it runs, so it may set a new m_next without losing it.
        if (auto next = std::exchange(m_next, nullptr)) {
            next();
        }
    });
}

SpokenAnswers::~SpokenAnswers() = default;

SpokenAnswers* SpokenAnswers::Of(QObject* trainer)
{
    // Looks only among the trainer's direct children; the new object is parented to the trainer,
    // so later calls find it.
    for (QObject* child : trainer->children()) {
        if (auto* own = dynamic_cast<SpokenAnswers*>(child)) {
            return own;
        }
    }
    return new SpokenAnswers(trainer);
}

void SpokenAnswers::Present(const std::string& answer, int morseMs, std::function<void()> play,
                            std::function<void()> spoken)
{
    // Raises the generation, so callbacks still due from the previous answer no longer act.
    Stop();
    const SpeechSettings s = ReadSpeechSettings(VlastniNastaveni);
    // With nothing to speak, the Morse starts at once and spoken runs straight after, as the
    // header promises.
    if (!s.Enabled || SpokenForm(answer).empty()) {
        play();
        if (spoken) {
            spoken();
        }
        return;
    }
    // Captured so the callbacks below can tell whether this answer is still current.
    const int generation = m_generation;
    // Told only while this answer is still the one presented.
    auto said = [this, generation, spoken = std::move(spoken)] {
        if (generation == m_generation && spoken) {
            spoken();
        }
    };
    const SpokenAnswerTiming timing = PlanSpokenAnswer(s, morseMs);
    // A non-negative MorseAtMs takes the Morse-first path: the Morse starts now and the speech
    // SpeechAtMs later; a Stop clears m_next and the timer.
    if (timing.MorseAtMs >= 0) {
        play();
        m_next = [this, answer, said = std::move(said)] { Say(answer, said); };
        m_wait.start(timing.SpeechAtMs);
        return;
    }
    const int pause = s.PauseMs;
    // Speech first: when it ends, and only if this answer is still current, spoken runs and the
    // Morse waits for the pause.
    Say(answer, [this, generation, pause, play = std::move(play), said = std::move(said)] {
        if (generation != m_generation) {
            return; // stopped or replaced meanwhile
        }
        said();
        m_next = play;
        m_wait.start(pause);
    });
}

void SpokenAnswers::Stop()
{
    // Raising the generation disarms every callback captured before this point.
    ++m_generation;
    m_wait.stop();
    m_next = nullptr;
    if (m_output != nullptr) {
        // The output drops its callback, so a speech cut short does not report done.
        m_output->Stop();
    }
}

void SpokenAnswers::Say(const std::string& answer, std::function<void()> then)
{
    const SpeechSettings s = ReadSpeechSettings(VlastniNastaveni);
    if (m_output == nullptr) {
        m_output = CreateSpeechOutput();
    }
    // The stored rate is in tenths, e.g. 5 becomes 0.5 and -10 becomes -1; the answer's spoken
    // form is turned from Windows-1250 bytes into a QString.
    m_output->Say(FromCp1250(SpokenForm(answer)), SpokenLanguage(), QString::fromStdString(s.Voice), s.Rate / 10.0,
                  [then = std::move(then)] {
                      if (then) {
                          then();
                      }
                  });
}
