/*
 * Gives each window one hidden, zero-sized child widget whose accessible interface, supplied by a
 * factory, reports a stored text with the Notification role. Announce finds or creates that child
 * under the source's window and stores the simplified text. It then hides the child, reports a
 * name change, shows the child again and raises an Alert, so a screen reader speaks the text
 * without the focus moving. The factory is installed on the first announcement that has a
 * non-blank text. AnnouncementOf finds the child by type among the window's direct children, so it
 * returns null until that first announcement.
 */
#include "a11y/Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>
#include <QWidget>

namespace
{
// The factory checks this object name before the dynamic_cast, so most widgets are turned away
// with a string comparison.
constexpr const char* kObjectName = "announcement";

// Never drawn and never focused: it exists for its accessible text.
class Announcement : public QWidget
{
public:
    explicit Announcement(QWidget* window)
        : QWidget(window)
    {
        setObjectName(QString::fromLatin1(kObjectName));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(0, 0);
        hide();
    }

    // What the accessible interface reports; Announce sets it, already simplified.
    QString text;
};

class AccessibleAnnouncement : public QAccessibleWidget
{
public:
    explicit AccessibleAnnouncement(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Notification)
    {
    }

    // Name and description both give the stored text; every other kind falls back to the plain
    // widget's answer.
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name || kind == QAccessible::Description) {
            return static_cast<const Announcement*>(widget())->text;
        }
        return QAccessibleWidget::text(kind);
    }
};

// The class name is ignored and the widget is recognised by object name and type; returning null
// leaves the object to Qt's other factories.
QAccessibleInterface* AnnouncementFactory(const QString& className, QObject* object)
{
    Q_UNUSED(className);
    if (object != nullptr && object->isWidgetType() && object->objectName() == QLatin1String(kObjectName)
        && dynamic_cast<Announcement*>(object) != nullptr) {
        return new AccessibleAnnouncement(static_cast<QWidget*>(object));
    }
    return nullptr;
}
} // namespace

QWidget* AnnouncementOf(QWidget* window)
{
    if (window == nullptr) {
        return nullptr;
    }
    for (QObject* child : window->children()) {
        if (auto* announcement = dynamic_cast<Announcement*>(child)) {
            return announcement;
        }
    }
    return nullptr;
}

void Announce(QWidget* source, const QString& text)
{
    if (source == nullptr || text.trimmed().isEmpty()) {
        return;
    }
    // The function-local static runs the lambda once, so the factory is installed on the first
    // non-blank announcement and never again.
    static const bool installed = [] {
        QAccessible::installFactory(AnnouncementFactory);
        return true;
    }();
    Q_UNUSED(installed);
    QWidget* window = source->window();
    // The static_cast holds because AnnouncementOf only ever returns an Announcement.
    auto* announcement = static_cast<Announcement*>(AnnouncementOf(window));
    if (announcement == nullptr) {
        announcement = new Announcement(window);
        // While the widget was being built it was a plain widget, and that may have been noted.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(announcement);
        // An interface cached with another role would keep being returned; deleting it makes the
        // next query go through the factory and get the Notification role.
        if (accessible != nullptr && accessible->role() != QAccessible::Notification) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(accessible));
        }
    }
    // simplified() trims the ends and collapses inner runs of whitespace, so "  A \n B " is stored
    // as "A B".
    announcement->text = text.simplified();
    // Shown anew for every text: a screen reader speaks a notification when it appears.
    announcement->hide();
    // The name change is reported while the widget is hidden, and the Alert only after show(), so
    // the new text is in place when the notification appears.
    QAccessibleEvent named(announcement, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    announcement->show();
    QAccessibleEvent alert(announcement, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
