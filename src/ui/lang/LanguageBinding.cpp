/*
 * Applies a language file to the live widget tree. For each entry the translator hands over, a
 * dotted path is walked from a top-level window by object name down through its children, and the
 * last part names the property to set. Lookups ignore letter case and skip windows of their own,
 * so a dialog's controls are reached only through the dialog. Property names go first to the
 * invented ones (Caption, Hint, Text, Items/Lines), mapped to whatever each control shows, and
 * then to the object's real Qt properties. Values arrive as Windows-1250 bytes and are converted
 * to QString before they are set.
 */
#include "lang/LanguageBinding.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

#include "a11y/AccessibleNames.h"
#include "core/lang/TSETranslator.h"
#include "lang/LanguageEditor.h"
#include "platform/Texts.h"

namespace {
// Names from the language file and object names match without regard to letter case, so "mainform"
// finds an object named "MainForm".
bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A separate window (a dialog) among the children belongs to itself, not to the form that owns
// it; menus are popup windows but belong to their form.
bool IsOtherWindow(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    if (widget == nullptr || !widget->isWindow()) {
        return false;
    }
    // Popups and the other window kinds fall through to false, menus among them, so they are
    // searched as part of their form.
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool;
}

// A plain window the form owns (not a dialog): a modeless tool window, such as the whole band's,
// whose texts the form's section of the language file holds.
bool IsToolWindow(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget != nullptr && widget->isWindow() && widget->windowType() == Qt::Window;
}

// The first component of that name inside parent, depth first in creation order; with
// `toolWindows`, inside the tool windows the parent owns as well.
QObject* FindComponentIn(QObject* parent, const QString& name, bool toolWindows)
{
    // The first match wins; a later component of the same name, anywhere in the tree, is never
    // reached.
    for (QObject* child : parent->children()) {
        // Other windows are skipped whole, with everything inside them; the second pass lets plain
        // tool windows through.
        if (IsOtherWindow(child) && !(toolWindows && IsToolWindow(child))) {
            continue;
        }
        if (SameName(child->objectName(), name)) {
            return child;
        }
        if (QObject* found = FindComponentIn(child, name, toolWindows)) {
            return found;
        }
    }
    return nullptr;
}

// The form's own component first; else one in a tool window the form owns. A dialog's controls
// are reached through the dialog only.
QObject* FindComponent(QObject* parent, const QString& name)
{
    // Two passes, so a component of the form beats one of the same name in a tool window even when
    // the tool window comes first among the children.
    QObject* own = FindComponentIn(parent, name, false);
    return own != nullptr ? own : FindComponentIn(parent, name, true);
}

QWidget* FindTopLevel(const QString& name)
{
    // Real windows first: a menu popup of the same name must not shadow a form.
    QWidget* popup = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (SameName(widget->objectName(), name)) {
            // A match of a kind IsOtherWindow accepts, or of plain widget type, is returned at
            // once. Any other match, such as a popup, is remembered, and the first of these is
            // returned only when no real window turns up.
            if (IsOtherWindow(widget) || widget->windowType() == Qt::Widget) {
                return widget;
            }
            popup = popup != nullptr ? popup : widget;
        }
    }
    return popup;
}

// The tab widget and index of a page, when the widget is a tab page.
QTabWidget* TabOfPage(QWidget* page, int& index)
{
    // A tab page sits in the tab widget's internal stacked widget, so the tab widget is the page's
    // grandparent. indexOf gives -1 for a widget that is not one of its pages, and then nullptr is
    // returned with index -1.
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack != nullptr ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    index = tabs != nullptr ? tabs->indexOf(page) : -1;
    return index >= 0 ? tabs : nullptr;
}

// Caption maps to what the control shows: an action's text, a tab page's tab label, a menu or
// group box title, a button or label text, and otherwise the window title. Returns false only for
// an object that is neither an action nor a widget.
bool SetCaption(QObject* object, const QString& value)
{
    if (auto* action = qobject_cast<QAction*>(object)) {
        action->setText(value);
        return true;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return false;
    }
    int index = -1;
    // Checked before the type cases, so a group box used as a tab page gets its tab text changed,
    // not its own title.
    if (QTabWidget* tabs = TabOfPage(widget, index)) {
        tabs->setTabText(index, value);
        return true;
    }
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        menu->setTitle(value);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(value);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(value);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(value);
    } else {
        widget->setWindowTitle(value);
    }
    return true;
}

// A combo box gets its current text, a text box its whole content, and any other object its "text"
// property if it has one. Returns false when there is no such property or the write fails.
bool SetText(QObject* object, const QString& value)
{
    if (auto* combo = qobject_cast<QComboBox*>(object)) {
        combo->setCurrentText(value);
        return true;
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(object)) {
        memo->setPlainText(value);
        return true;
    }
    if (auto* memo = qobject_cast<QTextEdit*>(object)) {
        memo->setPlainText(value);
        return true;
    }
    const int at = object->metaObject()->indexOfProperty("text");
    return at >= 0 && object->metaObject()->property(at).write(object, value);
}

// Takes lines already split. Returns false for other controls, so the caller can still try a real
// property of that name.
bool SetItems(QObject* object, const QStringList& lines)
{
    if (auto* combo = qobject_cast<QComboBox*>(object)) {
        const int current = combo->currentIndex();
        combo->clear();
        combo->addItems(lines);
        // The selection keeps its row where that row still exists and moves to the last row
        // otherwise: row 7 with 3 lines becomes row 2. With no lines it becomes -1, no selection,
        // and -1 stays -1.
        combo->setCurrentIndex(qMin(current, int(lines.size()) - 1));
        return true;
    }
    if (auto* list = qobject_cast<QListWidget*>(object)) {
        const int current = list->currentRow();
        list->clear();
        list->addItems(lines);
        list->setCurrentRow(qMin(current, int(lines.size()) - 1));
        return true;
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(object)) {
        memo->setPlainText(lines.join(QLatin1Char('\n')));
        return true;
    }
    if (auto* group = qobject_cast<QGroupBox*>(object)) {
        // A radio group: its buttons in order take the lines; extra lines have no button.
        const QList<QRadioButton*> buttons = group->findChildren<QRadioButton*>();
        for (int i = 0; i < buttons.size() && i < lines.size(); ++i) {
            buttons[i]->setText(lines[i]);
        }
        return true;
    }
    return false;
}

// The translator splits string lists on raw Windows-1250 bytes, so the text goes back to bytes and
// each piece is converted again.
QStringList StringList(const TSETranslator& translator, const QString& value)
{
    QStringList lines;
    for (const std::string& line : translator.SplitStringList(ToCp1250Raw(value))) {
        lines << FromCp1250Raw(line);
    }
    return lines;
}

// Fallback for real Qt properties. The first writable property whose name matches decides the
// result, and any type other than string, integer or string list gives false without looking
// further.
bool SetMetaProperty(const TSETranslator& translator, QObject* object, const QString& name, const QString& value)
{
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isWritable() || !SameName(QString::fromLatin1(property.name()), name)) {
            continue;
        }
        switch (property.metaType().id()) {
        case QMetaType::QString:
            return property.write(object, value);
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort: {
            bool ok = false;
            // Parsed in base 10 after trimming: " 42 " writes 42, while "4x" or an empty value
            // writes nothing and gives false.
            const qlonglong number = value.trimmed().toLongLong(&ok, 10);
            return ok && property.write(object, QVariant(number));
        }
        case QMetaType::QStringList:
            return property.write(object, StringList(translator, value));
        default:
            return false; // enumerations, flags, fonts and the like are not texts
        }
    }
    return false;
}
} // namespace

// Names are tried in a fixed order. Caption, Hint and Text never fall back to a real property;
// Items and Lines do when the control takes no item list.
bool SetTranslatedProperty(
    const TSETranslator& translator, QObject* object, const QString& property, const QString& value)
{
    if (SameName(property, QStringLiteral("Caption"))) {
        return SetCaption(object, value);
    }
    if (SameName(property, QStringLiteral("Hint"))) {
        // Hint sets the tool tip of an action or widget; any other object gives false.
        if (auto* action = qobject_cast<QAction*>(object)) {
            action->setToolTip(value);
            return true;
        }
        if (auto* widget = qobject_cast<QWidget*>(object)) {
            widget->setToolTip(value);
            return true;
        }
        return false;
    }
    if (SameName(property, QStringLiteral("Text"))) {
        return SetText(object, value);
    }
    if (SameName(property, QStringLiteral("Items")) || SameName(property, QStringLiteral("Lines"))) {
        if (SetItems(object, StringList(translator, value))) {
            return true;
        }
    }
    return SetMetaProperty(translator, object, property, value);
}

// Example: "MainForm.menuSoubor.Caption" finds the top-level MainForm, then menuSoubor inside it,
// and sets Caption on it. A path without a dot leaves current null and is refused.
bool ApplyTranslation(const TSETranslator& translator, const std::string& path, const std::string& value)
{
    QString rest = FromCp1250Raw(path).trimmed();
    if (rest.isEmpty()) {
        return false;
    }
    QObject* current = nullptr; // the application object
    while (rest.contains(QLatin1Char('.'))) {
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        const QString name = rest.left(dot).trimmed();
        rest = rest.mid(dot + 1).trimmed();
        // The first part is looked up among top-level windows, and every later part inside the
        // object found before it; any miss ends the walk with false.
        current = current == nullptr ? FindTopLevel(name) : FindComponent(current, name);
        if (current == nullptr) {
            return false;
        }
    }
    // Refusing an empty value leaves the text the control already has.
    if (current == nullptr || value.empty()) {
        return false;
    }
    return SetTranslatedProperty(translator, current, rest, FromCp1250(value));
}

// The editor path source is attached before the translator runs, and accessible names are
// refreshed only after every entry has been applied.
void Translate(TSETranslator& translator)
{
    PripojitEditorJazyku(translator);
    // Each entry's result is ignored, so an entry naming no existing component is skipped and the
    // rest are still applied.
    translator.Translate([&translator](const std::string& path, const std::string& value) {
        ApplyTranslation(translator, path, value);
    });
    ApplyAccessibleNamesEverywhere();
}
