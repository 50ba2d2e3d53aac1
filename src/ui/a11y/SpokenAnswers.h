#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

class QLocale;
class SpeechOutput;

// The language the interface shows, which the voice speaks.
QLocale SpokenLanguage();

// A trainer's Morse with its answer spoken after it (head copy: Morse, a pause, the answer) or
// before it, in the shown language, when the user turned spoken answers on; otherwise only the
// Morse. A new answer or Stop cancels what was still to come.
class SpokenAnswers : public QObject
{
public:
    explicit SpokenAnswers(QObject* parent);
    ~SpokenAnswers() override;
    // The trainer's own, made at its first use.
    static SpokenAnswers* Of(QObject* trainer);

    // `answer` in Windows-1250 bytes; `morseMs` how long the Morse that `play` starts lasts.
    // `spoken`, when given, runs once the answer has been said (at once when there is nothing to
    // say), never after a Stop or a newer answer.
    void Present(const std::string& answer, int morseMs, std::function<void()> play,
                 std::function<void()> spoken = nullptr);
    void Stop();

private:
    void Say(const std::string& answer, std::function<void()> then);

    std::unique_ptr<SpeechOutput> m_output;
    QTimer m_wait;
    std::function<void()> m_next;
    int m_generation = 0;
};
