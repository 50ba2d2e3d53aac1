#pragma once

#include <QDialog>
#include <functional>

#include "core/tone/KeyedTone.h"

class QToolButton;
class TToneGen;

// The manual keying window: one big button that never takes the focus. Any mouse button on it and
// any key in the window are reported; key auto-repeat is not (only the real press and release are).
// Every press and release is stamped when it comes; the window's tone sounds on those stamps.
class RucniOknoDialog : public QDialog
{
public:
    struct Handlers
    {
        std::function<void()> mouseDown;
        std::function<void()> mouseUp;
        std::function<void()> keyDown;
        std::function<void()> keyUp;
    };

    RucniOknoDialog(QWidget* owner, const QString& caption, const QIcon& glyph, Handlers handlers,
                    TToneGen* generator);
    ~RucniOknoDialog() override;
    QToolButton* button() const { return m_button; }
    // Told after every handled press and release, once the handlers have run.
    void setObserver(std::function<void()> observer) { m_observer = std::move(observer); }

    // The handlers start and stop the tone through these: at the stamp of the event being handled.
    void ToneDown();
    void ToneUp();
    // The stream sample of the key's last edge.
    int64_t EdgeSample() const;
    // The press being handled takes back the release before it (the two were the key's auto-repeat).
    bool Resumed() const { return m_resuming; }
    // Tests stamp the edges with a clock of stream samples of their own.
    void setClockForTesting(std::function<int64_t()> samples);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    void Observe();
    int64_t Stamp() const;

    QToolButton* m_button = nullptr;
    Handlers m_handlers;
    std::function<void()> m_observer;
    TToneGen* m_generator;
    KeyedTone m_tone;
    std::function<int64_t()> m_testClock;
    int64_t m_stamp = 0;          // µs of the event being handled
    bool m_resuming = false;      // the press being handled continues the last release
    int m_releasedKey = 0;        // the last key released, and its timestamp
    quint64 m_releasedTime = 0;
    bool m_released = false;      // the last event was that release
};
