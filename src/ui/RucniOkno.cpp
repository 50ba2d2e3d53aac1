#include "RucniOkno.h"

#include <QEvent>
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
}

RucniOknoDialog::~RucniOknoDialog()
{
    TToneGen::KeepOutputOpen(false);
}

void RucniOknoDialog::ToneDown()
{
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
    // Every key is the key of the practice key: Escape, Return and Tab included.
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat())
            return true;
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
        if (key->isAutoRepeat())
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

bool RucniOknoDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_button)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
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
