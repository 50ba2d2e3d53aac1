/*
 * Holds a process-wide factory that decides which SpeechOutput CreateSpeechOutput returns, falling
 * back to SystemSpeech when none is set. SystemSpeech wraps one QTextToSpeech and keeps one
 * pending completion callback. A stateChanged handler calls that callback once speech has started
 * and then left the Speaking state, or at once on an error. Say finishes any earlier callback
 * before it starts a new text, and Stop drops the callback without calling it, so each callback
 * runs at most once.
 */
#include "a11y/SpeechOutput.h"

#include <QPointer>
#include <QTextToSpeech>
#include <QVoice>

namespace
{
std::function<std::unique_ptr<SpeechOutput>()>& Factory()
{
    // Function-local static, empty until SetSpeechOutputFactory is called; an empty function
    // selects the system speech.
    static std::function<std::unique_ptr<SpeechOutput>()> factory;
    return factory;
}

// Speech Dispatcher through Qt; without it (no plugin, no daemon) nothing is said.
class SystemSpeech : public SpeechOutput
{
public:
    SystemSpeech()
        : m_speech(new QTextToSpeech)
    {
        // The engine is the connection's context object, so the connection goes away with the
        // engine, which this object owns.
        QObject::connect(m_speech.get(), &QTextToSpeech::stateChanged, m_speech.get(),
                         [this](QTextToSpeech::State state) {
                             // States reported before speech begins are ignored, unless one is
                             // Error, so a callback is not run before anything was said.
                             if (state == QTextToSpeech::Speaking) {
                                 m_started = true;
                             } else if (m_started || state == QTextToSpeech::Error) {
                                 Finish();
                             }
                         });
    }

    void Say(const QString& text, const QLocale& language, const QString& voice, double rate,
             std::function<void()> done) override
    {
        // An earlier text that had not finished reports done now, before its callback is replaced.
        Finish();
        m_done = std::move(done);
        m_started = false;
        // An engine in the error state cannot speak, so done is called at once.
        if (m_speech->state() == QTextToSpeech::Error) {
            Finish();
            return;
        }
        m_speech->setLocale(language);
        // Only a voice whose name matches is set; with no match the locale's own voice stays in
        // use.
        for (const QVoice& v : m_speech->availableVoices()) {
            if (v.name() == voice) {
                m_speech->setVoice(v);
            }
        }
        // Clamped to the -1 to 1 range the interface promises, so e.g. 1.5 is said at 1.
        m_speech->setRate(std::clamp(rate, -1.0, 1.0));
        m_speech->say(text);
    }

    void Stop() override
    {
        // The callback is dropped first, so a stopped text never reports done.
        m_done = nullptr;
        m_speech->stop();
    }

    QStringList Voices(const QLocale& language) override
    {
        QStringList names;
        if (m_speech->state() == QTextToSpeech::Error) {
            return names;
        }
        // The engine's locale is put back after listing.
        const QLocale was = m_speech->locale();
        m_speech->setLocale(language);
        for (const QVoice& v : m_speech->availableVoices()) {
            names << v.name();
        }
        m_speech->setLocale(was);
        return names;
    }

private:
    void Finish()
    {
        // exchange empties m_done before the call, so a callback that calls Say again cannot make
        // this one run twice.
        if (auto done = std::exchange(m_done, nullptr)) {
            done();
        }
    }

    std::unique_ptr<QTextToSpeech> m_speech;
    std::function<void()> m_done;
    bool m_started = false;
};
} // namespace

void SetSpeechOutputFactory(std::function<std::unique_ptr<SpeechOutput>()> factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<SpeechOutput> CreateSpeechOutput()
{
    if (Factory()) {
        return Factory()();
    }
    return std::make_unique<SystemSpeech>();
}
