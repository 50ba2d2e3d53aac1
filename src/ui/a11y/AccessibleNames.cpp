#include "a11y/AccessibleNames.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsView>
#include <QLineEdit>
#include <QTabWidget>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <functional>

#include "a11y/TabOrder.h"
#include "platform/Texts.h"

namespace
{
// Controls whose purpose no visible label names (text boxes, grids, sliders, charts) or whose
// label says too little for a listener. The texts are Czech; the language files translate them.
struct AccessibleText
{
    const char* objectName;
    const char* name;
    const char* description; // empty: none
};

constexpr AccessibleText kTable[] = {
    // Main window
    {"pageControl", "Stránky", ""},
    {"memoZadani", "Zadání", "Text nebo Morseova abeceda k překladu. F5 přeloží."},
    {"memoPreklad", "Překlad", "Výsledek překladu, jen ke čtení."},
    {"gridAbeceda", "Tabulka abecedy", "Znaky, jejich Morseovy kódy a poznámky."},
    {"gridQKody", "Tabulka Q-kódů", "Q-kódy, jejich význam a otázka."},
    {"StatusBar", "Stavový řádek", ""},
    // Quiz
    {"checklistZkouseni", "Znaky ke zkoušení", "Zkoušet se budou zaškrtnuté řádky. Mezerník zaškrtne řádek."},
    {"editlZkouseniOdpoved", "Odpověď", "Napište odpověď a stiskněte Enter."},
    // Koch trainer
    {"memoKochOpis", "Opis", "Pište, co slyšíte. Enter začne, Escape zastaví."},
    {"textKochZarovnani", "Odeslaný a opsaný text pod sebou", "Pod chybnými znaky stojí stříška."},
    {"tableKochZnaky", "Úspěšnost jednotlivých znaků", ""},
    {"chartKochPrubeh", "Graf úspěšnosti tréninků", ""},
    {"chartKochZnaky", "Graf úspěšnosti znaků", ""},
    // Callsign trainer and pileup
    {"chartVolackyPrubeh", "Graf skóre a nejvyšší rychlosti", ""},
    {"chartVolackyIcr", "Graf reakční doby ICR", ""},
    {"chartPileupRate", "Graf spojení za hodinu", ""},
    {"chartPileupSkore", "Graf skóre v čase", ""},
    // Whole band
    {"waterfallSkimmer", "Vodopád pásma",
     "Šipky nahoru a dolů vyberou signál, Enter vloží jeho text do zdrojového pole."},
    {"tableSkimmerSpots", "Seznam zachycených značek", "Enter vloží text signálu do zdrojového pole."},
    // Settings
    {"listJazyky", "Jazyk rozhraní", ""},
    {"editTecka", "Další znaky tečky", ""},
    {"editCarka", "Další znaky čárky", ""},
    {"trackRychlost", "Rychlost přehrávání", ""},
    {"spinCasovyLimit", "Časový limit (sekund na otázku)", ""},
};

// The name a screen reader gets for the widget: its own, or the one its label gives it.
QString AccessibleName(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : widget->accessibleName();
}

bool IsOwnWindow(const QWidget* widget, const QWidget* window)
{
    return widget->window() == window;
}

bool TakesFocus(const QWidget* widget)
{
    return widget->focusPolicy() != Qt::NoFocus;
}

// What a layout puts before the control: the form layout's label of its row, the cell left of it
// in a grid, or the widget just before it in a row of widgets.
QWidget* WidgetBefore(QWidget* widget)
{
    QWidget* parent = widget->parentWidget();
    QLayout* layout = parent != nullptr ? parent->layout() : nullptr;
    if (layout == nullptr) {
        return nullptr;
    }
    // The widget may sit in a nested layout of the parent's.
    std::function<QLayout*(QLayout*)> holder = [&](QLayout* l) -> QLayout* {
        if (l->indexOf(widget) >= 0) {
            return l;
        }
        for (int i = 0; i < l->count(); ++i) {
            if (QLayout* inner = l->itemAt(i)->layout()) {
                if (QLayout* found = holder(inner)) {
                    return found;
                }
            }
        }
        return nullptr;
    };
    QLayout* own = holder(layout);
    if (own == nullptr) {
        return nullptr;
    }
    if (auto* form = qobject_cast<QFormLayout*>(own)) {
        return form->labelForField(widget);
    }
    if (auto* grid = qobject_cast<QGridLayout*>(own)) {
        int row = 0;
        int column = 0;
        int rows = 0;
        int columns = 0;
        grid->getItemPosition(own->indexOf(widget), &row, &column, &rows, &columns);
        QLayoutItem* left = column > 0 ? grid->itemAtPosition(row, column - 1) : nullptr;
        return left != nullptr ? left->widget() : nullptr;
    }
    if (qobject_cast<QBoxLayout*>(own) != nullptr) {
        const int at = own->indexOf(widget);
        QLayoutItem* before = at > 0 ? own->itemAt(at - 1) : nullptr;
        return before != nullptr ? before->widget() : nullptr;
    }
    return nullptr;
}

QLabel* BuddyLabel(const QWidget* widget, const QWidget* window)
{
    const auto labels = window->findChildren<QLabel*>();
    const auto found = std::find_if(labels.begin(), labels.end(),
                                    [widget](const QLabel* label) { return label->buddy() == widget; });
    return found != labels.end() ? *found : nullptr;
}

void NameControl(QWidget* widget, QWidget* window)
{
    static const QHash<QString, const AccessibleText*> table = [] {
        QHash<QString, const AccessibleText*> byName;
        for (const AccessibleText& entry : kTable) {
            byName.insert(QString::fromLatin1(entry.objectName), &entry);
        }
        return byName;
    }();
    if (const AccessibleText* entry = table.value(widget->objectName())) {
        widget->setAccessibleName(TranslateString(QString::fromUtf8(entry->name)));
        if (*entry->description != '\0') {
            widget->setAccessibleDescription(TranslateString(QString::fromUtf8(entry->description)));
        }
        return;
    }
    if (qobject_cast<QLineEdit*>(widget) != nullptr && widget->parentWidget() != nullptr
        && (qobject_cast<QComboBox*>(widget->parentWidget()) != nullptr
            || qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) != nullptr)) {
        // The text box inside an editable combo or a spin box is the box its parent is.
        widget->setAccessibleName(AccessibleName(widget->parentWidget()));
        return;
    }
    if (auto* view = qobject_cast<QGraphicsView*>(widget->parentWidget()); view != nullptr && view->viewport() == widget) {
        // A chart's drawing surface takes the focus for the chart.
        widget->setAccessibleName(AccessibleName(view));
        return;
    }
    if (qobject_cast<QTabWidget*>(widget) != nullptr) {
        // The page row of a dialog: named after the window.
        widget->setAccessibleName(window->windowTitle());
        return;
    }
    if (auto* tool = qobject_cast<QToolButton*>(widget)) {
        // Shown as an icon only: the caption (or else the tool tip) is what a listener needs.
        QString caption = tool->defaultAction() != nullptr ? tool->defaultAction()->text() : tool->text();
        if (caption.isEmpty()) {
            caption = tool->toolTip();
        }
        caption.remove(QLatin1Char('&'));
        if (!caption.isEmpty()) {
            widget->setAccessibleName(caption);
        }
        return;
    }
    if (qobject_cast<QAbstractButton*>(widget) != nullptr || !TakesFocus(widget)) {
        return; // a button speaks its own text
    }
    QLabel* buddy = BuddyLabel(widget, window);
    QWidget* before = WidgetBefore(widget);
    if (buddy == nullptr) {
        if (auto* label = qobject_cast<QLabel*>(before); label != nullptr && label->buddy() == nullptr) {
            label->setBuddy(widget);
            buddy = label;
        }
    }
    if (buddy != nullptr) {
        return; // named by its label (a combo box by its item; its label then by the relation)
    }
    if (auto* check = qobject_cast<QCheckBox*>(before); check != nullptr && !check->text().isEmpty()) {
        // A field that a check box turns on ("Farnsworth: effective speed [ 15 ]") is what the box says.
        widget->setAccessibleName(QString(check->text()).remove(QLatin1Char('&')));
    }
}

// Names a window's controls each time it is shown, once the window has filled in its own texts,
// and chains them in reading order; a page coming into view (a page added since) orders its window
// again.
class ShowWatcher : public QObject
{
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !object->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(object);
        if (widget->isWindow()) {
            QPointer<QWidget> window = widget;
            QTimer::singleShot(0, window, [window] {
                ApplyAccessibleNames(window);
                SetReadingTabOrder(window);
            });
        } else if (qobject_cast<QStackedWidget*>(widget->parentWidget()) != nullptr) {
            QPointer<QWidget> window = widget->window();
            QTimer::singleShot(0, window, [window] { SetReadingTabOrder(window); });
        }
        return false;
    }
};
} // namespace

void ApplyAccessibleNames(QWidget* window)
{
    if (window == nullptr) {
        return;
    }
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (QWidget* widget : children) {
        if (IsOwnWindow(widget, window)) {
            NameControl(widget, window);
        }
    }
}

void ApplyAccessibleNamesEverywhere()
{
    static QPointer<ShowWatcher> watcher;
    if (watcher == nullptr && qApp != nullptr) {
        watcher = new ShowWatcher;
        watcher->setParent(qApp);
        qApp->installEventFilter(watcher);
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        ApplyAccessibleNames(window);
    }
}
