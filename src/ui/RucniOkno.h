#pragma once

#include <QDialog>
#include <functional>

#include "core/tone/KeyedTone.h"

class QKeyEvent;
class QToolButton;
class TToneGen;

// The manual keying window: one big button that never takes the focus. Any mouse button on it and
// any key in the window are reported; key auto-repeat is not (only the real press and release are).
// Every press and release is stamped when it comes; the window's tone sounds on those stamps.
// The window is modeless. Its own fields (speed, tone, volume) keep the keys they edit with; every
// other key, with the focus anywhere in the window, is the practice key's, but Escape: it gives the
// keyboard back to the key from a field, and closes the window from the key.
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
    // Called before the tone starts: makes the generator hold the key's tone again (playback in the
    // main window may have used it meanwhile).
    void setKeyTone(std::function<void()> prepare) { m_keyTone = std::move(prepare); }
    // The key event belongs to the field that has the focus (a digit in the speed box), not to the key.
    bool FieldKey(const QKeyEvent* event) const;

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
    // Tab moves between the fields; on the key itself it is the key.
    bool focusNextPrevChild(bool next) override;

private:
    // Sees the keys of the whole application first, for those that go to the window's fields.
    class FieldKeys : public QObject
    {
    public:
        explicit FieldKeys(RucniOknoDialog* window) : QObject(window), m_window(window) {}
        bool eventFilter(QObject* watched, QEvent* event) override { return m_window->FilterFieldKey(watched, event); }

    private:
        RucniOknoDialog* m_window;
    };
    bool FilterFieldKey(QObject* watched, QEvent* event);
    void Observe();
    int64_t Stamp() const;

    QToolButton* m_button = nullptr;
    Handlers m_handlers;
    std::function<void()> m_observer;
    std::function<void()> m_keyTone;
    FieldKeys* m_fieldKeys = nullptr;
    TToneGen* m_generator;
    KeyedTone m_tone;
    std::function<int64_t()> m_testClock;
    int64_t m_stamp = 0;          // µs of the event being handled
    bool m_resuming = false;      // the press being handled continues the last release
    int m_releasedKey = 0;        // the last key released, and its timestamp
    quint64 m_releasedTime = 0;
    bool m_released = false;      // the last event was that release
};
