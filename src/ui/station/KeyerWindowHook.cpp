/*
 * Turns key elements into key events posted to the visible top-level window named "RucniOkno", so
 * keying from elsewhere reaches it as keyboard presses. In an iambic mode each paddle posts the
 * key the panel assigns to it. Otherwise the dot and dash paddles are counted together in
 * s_paddlesDown, so the window gets one F24 press when the first goes down and one release when
 * the last comes up. While no such window is visible, nothing is posted and the count goes back to
 * zero.
 */
#include "station/KeyerWindowHook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "keyer/KeyerPanel.h"

namespace KeyerWindowHook
{
namespace
{
QWidget* Window()
{
    // The first visible top-level widget with that name.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("RucniOkno") && w->isVisible())
            return w;
    }
    return nullptr;
}

void Post(QWidget* window, bool down, int key, quint32 native)
{
    // Posted, not sent, so the window handles the event later in the event loop; the native code
    // is passed along with the key.
    QCoreApplication::postEvent(window, new QKeyEvent(down ? QEvent::KeyPress : QEvent::KeyRelease, key,
                                                      Qt::NoModifier, 0, native, 0));
}

// Paddles on a window in the straight-key mode key it as one straight key.
int s_paddlesDown = 0;
} // namespace

void Press(KeyElement element, bool down)
{
    QWidget* window = Window();
    if (window == nullptr) {
        // Reset so a release missed while the window was hidden cannot leave a paddle counted as
        // held.
        s_paddlesDown = 0;
        return;
    }
    const auto* panel = window->findChild<KeyerPanel*>(QStringLiteral("panelKlicovani"));
    // Without the panel, the window is keyed as a straight key.
    const bool iambic = panel != nullptr && panel->mode() != KeyerMode::Straight;
    if (element != KeyElement::Straight && iambic) {
        const KeyerPanel::PaddleKey key = panel->paddleKey(element == KeyElement::Dot ? Paddle::Dot : Paddle::Dash);
        Post(window, down, key.key, key.native);
        return;
    }
    if (element != KeyElement::Straight) {
        const int before = s_paddlesDown;
        // The count never drops below 0, so surplus releases are ignored.
        s_paddlesDown = std::max(0, s_paddlesDown + (down ? 1 : -1));
        // Only crossings of zero are posted: dot down (0 to 1) presses, dash down (1 to 2) and dot
        // up (2 to 1) post nothing, dash up (1 to 0) releases.
        if ((before == 0) == (s_paddlesDown == 0))
            return;
        down = s_paddlesDown > 0;
    }
    // Any key of the window is the straight key; one no paddle uses.
    Post(window, down, Qt::Key_F24, 0);
}
} // namespace KeyerWindowHook
