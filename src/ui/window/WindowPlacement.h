#pragma once

#include <QObject>
#include <QRect>

class QWidget;

// The main window's size and position, kept between runs in a settings section of our own. At the
// first start the window opens large enough to show its whole tool bar, in the middle of the
// screen; a saved place is brought back onto a screen when that screen is gone. Nothing is
// written until the user moves or resizes the window.
class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    // Places `window` now (before it is shown); `smallest` is the size it must at least have.
    WindowPlacement(QWidget* window, QSize smallest);

    // Puts the window's place into the settings (written with them at shutdown).
    void Save() const;

private:
    QWidget* m_window;
    QRect m_start;      // where this run opened the window
};

// Grows the window that holds `page` (a page just shown in it) so that the page gets the room its
// layout asks for, as far as the screen allows; a maximized or large enough window stays as it is.
void GrowToShow(QWidget* page);
