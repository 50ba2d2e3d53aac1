/*
 * Keeps a widget's program-chosen text colour readable on the desktop's colours. The wanted colour
 * and the minimum contrast are stored as dynamic properties on the widget. The shown colour is
 * derived from them by ReadableOn, measured against the window or base colour of the parent's
 * palette. SetTextColour stores the properties and applies the colour at once; on its first call
 * for a widget it also installs a PaletteWatcher that applies it again on every application
 * palette change. The free functions only convert between QColor and Rgb around the core
 * ReadableOn and ReadableBehind.
 */
#include "a11y/PaletteColours.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QWidget>

namespace
{
// A valid wanted property also marks a widget that already has its watcher, which SetTextColour
// relies on.
constexpr const char* kWantedProperty = "readableTextColour";
constexpr const char* kMinimumProperty = "readableTextContrast";

// Alpha is dropped here; ReadableColour puts the wanted colour's alpha back.
Rgb ToRgb(const QColor& c)
{
    return {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue())};
}

QColor ToColor(Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

// What the widget's text stands on: a label, button or group its window, a box its base.
bool OnWindow(const QWidget* widget)
{
    return qobject_cast<const QLabel*>(widget) != nullptr || qobject_cast<const QAbstractButton*>(widget) != nullptr
        || qobject_cast<const QGroupBox*>(widget) != nullptr;
}

void Apply(QWidget* widget)
{
    const QColor wanted = widget->property(kWantedProperty).value<QColor>();
    // Measured against the colours the widget would have without its own.
    const QWidget* parent = widget->parentWidget();
    // The parent's palette, or the application's for a top-level widget, holds the background the
    // text is measured against.
    const QPalette inherited = parent != nullptr ? parent->palette() : QApplication::palette(widget);
    // Labels, buttons and group boxes are measured on Window; every other widget, such as a text
    // box, on Base.
    const QColor background = inherited.color(OnWindow(widget) ? QPalette::Window : QPalette::Base);
    const QColor shown = ReadableColour(wanted, background, widget->property(kMinimumProperty).toDouble());
    QPalette palette = widget->palette();
    // All three text roles get the colour, so it reaches a label's text, an edit's text and a
    // button's caption alike.
    palette.setColor(QPalette::WindowText, shown);
    palette.setColor(QPalette::Text, shown);
    palette.setColor(QPalette::ButtonText, shown);
    widget->setPalette(palette);
}

// Sets the colours again when the desktop's change.
class PaletteWatcher : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ApplicationPaletteChange && watched->isWidgetType()) {
            Apply(static_cast<QWidget*>(watched));
        }
        // Returning false lets the palette change still reach the widget itself.
        return false;
    }
};
} // namespace

QColor ReadableColour(const QColor& wanted, const QColor& background, double minimum)
{
    QColor shown = ToColor(ReadableOn(ToRgb(wanted), ToRgb(background), minimum));
    shown.setAlpha(wanted.alpha());
    return shown;
}

QColor ReadableTint(const QColor& tint, const QPalette& palette)
{
    // The tint is checked against the palette's own text and base colours rather than a fixed
    // pair.
    return ToColor(
        ReadableBehind(ToRgb(tint), ToRgb(palette.color(QPalette::Text)), ToRgb(palette.color(QPalette::Base))));
}

QString HtmlColour(const QColor& wanted, const QWidget* on)
{
    // With a null widget the application palette is used, and OnWindow(nullptr) is false, so the
    // text is measured on Base.
    const QPalette& palette = on != nullptr ? on->palette() : QApplication::palette();
    return ReadableColour(wanted, palette.color(OnWindow(on) ? QPalette::Window : QPalette::Base)).name();
}

void SetTextColour(QWidget* widget, const QColor& wanted, double minimum)
{
    // Tested before the properties are set, so the watcher is installed only once however often
    // the colour changes.
    const bool first = !widget->property(kWantedProperty).isValid();
    widget->setProperty(kWantedProperty, wanted);
    widget->setProperty(kMinimumProperty, minimum);
    Apply(widget);
    if (first) {
        // The watcher is parented to the widget and is deleted with it.
        widget->installEventFilter(new PaletteWatcher(widget));
    }
}
