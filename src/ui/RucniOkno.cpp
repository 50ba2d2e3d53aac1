#include "RucniOkno.h"

#include <QEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

RucniOknoDialog::RucniOknoDialog(QWidget* owner, const QString& caption, const QIcon& glyph, Handlers handlers)
    : QDialog(owner)
    , m_handlers(std::move(handlers))
{
    setObjectName(QStringLiteral("RucniOkno"));
    setWindowTitle(caption);
    resize(200, 100);
    setFocusPolicy(Qt::StrongFocus);

    m_button = new QToolButton(this);
    m_button->setObjectName(QStringLiteral("RucniTlacitko"));
    m_button->setIcon(glyph);
    m_button->setIconSize(QSize(20, 20));
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_button->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
}

bool RucniOknoDialog::event(QEvent* event)
{
    // Every key is the key of the practice key: Escape, Return and Tab included.
    switch (event->type()) {
    case QEvent::KeyPress:
        m_handlers.keyDown();
        if (m_observer)
            m_observer();
        return true;
    case QEvent::KeyRelease:
        // An auto-repeating key sends release and press pairs while held; only the last release counts.
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
            m_handlers.keyUp();
        if (m_observer)
            m_observer();
        return true;
    default:
        return QDialog::event(event);
    }
}

bool RucniOknoDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_button)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_button->setDown(true);
        m_handlers.mouseDown();
        if (m_observer)
            m_observer();
        return true;
    case QEvent::MouseButtonRelease:
        m_button->setDown(false);
        m_handlers.mouseUp();
        if (m_observer)
            m_observer();
        return true;
    default:
        return false;
    }
}
