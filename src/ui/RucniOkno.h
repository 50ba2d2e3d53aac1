#pragma once

#include <QDialog>
#include <functional>

class QToolButton;

// The manual keying window: one big button that never takes the focus. Any mouse button on it and
// any key in the window are reported; key auto-repeat releases are not (only the real release is).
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

    RucniOknoDialog(QWidget* owner, const QString& caption, const QIcon& glyph, Handlers handlers);
    QToolButton* button() const { return m_button; }
    // Told after every handled press and release, once the handlers have run.
    void setObserver(std::function<void()> observer) { m_observer = std::move(observer); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    QToolButton* m_button = nullptr;
    Handlers m_handlers;
    std::function<void()> m_observer;
};
