#include "RucniOkno.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/tone/SoundOutput.h"
#include "core/tone/TToneGen.h"

RucniOknoDialog::RucniOknoDialog(QWidget* owner, const QString& caption, const QIcon& glyph, Handlers handlers,
                                 TToneGen* generator)
    : QDialog(owner)
    , m_handlers(std::move(handlers))
    , m_generator(generator)
    , m_tone(*generator)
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
    // The sound device stays open while the key may be pressed: the first press sounds at once.
    TToneGen::KeepOutputOpen(true);
    // Keys that reach the window's fields pass here first.
    m_fieldKeys = new FieldKeys(this);
    qApp->installEventFilter(m_fieldKeys);
}

RucniOknoDialog::~RucniOknoDialog()
{
    qApp->removeEventFilter(m_fieldKeys);
    TToneGen::KeepOutputOpen(false);
}

bool RucniOknoDialog::FieldKey(const QKeyEvent* event) const
{
    QWidget* focus = focusWidget();
    if (focus == nullptr || focus == this || !isAncestorOf(focus))
        return false;
    const int key = event->key();
    // Moving between the fields, leaving them, and the editing keys are the fields'.
    switch (key) {
    case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Escape: case Qt::Key_Return: case Qt::Key_Enter:
    case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Home:
    case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Backspace: case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    if (qobject_cast<QAbstractSpinBox*>(focus) != nullptr) {
        // A number box takes digits and signs (also with a modifier, as a copy or paste).
        const bool shortcut = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0 &&
                              key >= Qt::Key_A && key <= Qt::Key_Z;
        const QString text = event->text();
        const bool number = text.size() == 1 && (text.at(0).isDigit() || text.at(0) == QLatin1Char('-') ||
                                                 text.at(0) == QLatin1Char('+'));
        return shortcut || number;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(focus); edit != nullptr && !edit->isReadOnly())
        return !event->text().isEmpty() && event->text().at(0).isPrint();
    return false;
}

bool RucniOknoDialog::focusNextPrevChild(bool next)
{
    QWidget* focus = focusWidget();
    return focus != nullptr && focus != this ? QDialog::focusNextPrevChild(next) : false;
}

void RucniOknoDialog::ToneDown()
{
    if (m_keyTone)
        m_keyTone();
    if (m_resuming)
        m_tone.Resume(m_stamp);
    else
        m_tone.Down(m_stamp);
}

void RucniOknoDialog::ToneUp()
{
    m_tone.Up(m_stamp);
}

int64_t RucniOknoDialog::EdgeSample() const
{
    return m_tone.Sounding() ? m_tone.DownSample() : m_tone.UpSample();
}

void RucniOknoDialog::setClockForTesting(std::function<int64_t()> samples)
{
    m_testClock = std::move(samples);
    m_tone.setSampleAtForTesting(
        [](int64_t micros) { return micros * SoundOutput::kStreamRate / 1000000; });
}

int64_t RucniOknoDialog::Stamp() const
{
    return m_testClock ? m_testClock() * 1000000 / SoundOutput::kStreamRate : SteadyMicroseconds();
}

void RucniOknoDialog::Observe()
{
    if (m_observer)
        m_observer();
}

bool RucniOknoDialog::event(QEvent* event)
{
    // Every key is the key of the practice key, Return and Tab included, but Escape, which closes
    // the window. Nor is what a field with the focus edits with (it may come here when the field
    // leaves it unused).
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat() || FieldKey(key))
            return true;
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        m_stamp = Stamp();
        // X sends a held key as release and press pairs of one timestamp; when the toolkit has not
        // marked such a pair as auto-repeat, the press continues the tone the release ended.
        m_resuming = m_released && key->key() == m_releasedKey && key->timestamp() == m_releasedTime &&
                     m_releasedTime != 0;
        m_released = false;
        m_handlers.keyDown();
        Observe();
        m_resuming = false;
        return true;
    }
    case QEvent::KeyRelease: {
        // An auto-repeating key sends release and press pairs while held; only the last release counts.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat() || FieldKey(key) || key->key() == Qt::Key_Escape)
            return true;
        m_stamp = Stamp();
        m_handlers.keyUp();
        m_releasedKey = key->key();
        m_releasedTime = key->timestamp();
        m_released = true;
        Observe();
        return true;
    }
    default:
        return QDialog::event(event);
    }
}

bool RucniOknoDialog::FilterFieldKey(QObject* watched, QEvent* event)
{
    const bool keyEvent = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    if (!keyEvent || watched == this || !watched->isWidgetType() || !isAncestorOf(static_cast<QWidget*>(watched)))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && FieldKey(key)) {
        // Escape leaves the field: the keys are the key's again.
        if (event->type() == QEvent::KeyPress)
            setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (FieldKey(key))
        return false;
    // With the focus on a field, the practice key's keys still reach the key.
    QCoreApplication::sendEvent(this, event);
    return true;
}

bool RucniOknoDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_button)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Pressing the key takes the keyboard back from a field.
        if (focusWidget() != nullptr && focusWidget() != this)
            setFocus(Qt::MouseFocusReason);
        m_stamp = Stamp();
        m_released = false;
        m_button->setDown(true);
        m_handlers.mouseDown();
        Observe();
        return true;
    case QEvent::MouseButtonRelease:
        m_stamp = Stamp();
        m_button->setDown(false);
        m_handlers.mouseUp();
        Observe();
        return true;
    default:
        return false;
    }
}
