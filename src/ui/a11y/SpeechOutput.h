#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// A voice that says a text. The program's one is Qt's text to speech; tests put a fake in its place.
class SpeechOutput
{
public:
    virtual ~SpeechOutput() = default;
    // Says the text in the language's voice (or the named one), at a rate from -1 to 1. Calls
    // `done` once when it has been said, or when it could not be.
    virtual void Say(const QString& text, const QLocale& language, const QString& voice, double rate,
                     std::function<void()> done)
        = 0;
    virtual void Stop() = 0;
    // The names of the voices for the language.
    virtual QStringList Voices(const QLocale& language) = 0;
};

// Where the voice comes from; null: the system's text to speech.
void SetSpeechOutputFactory(std::function<std::unique_ptr<SpeechOutput>()> factory);
std::unique_ptr<SpeechOutput> CreateSpeechOutput();
