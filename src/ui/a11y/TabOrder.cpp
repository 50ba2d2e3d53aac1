/*
 * Builds a window's Tab order by walking its widget tree depth first. Each widget that takes Tab
 * focus is recorded, after following its focus proxies, the first time the walk reaches it. Tab
 * and stacked widgets, splitters and scroll areas give their pages in index order; other widgets
 * give their layout's items in reading order and then any children the layout did not place.
 * SetReadingTabOrder chains the resulting list pair by pair with QWidget::setTabOrder.
 */
#include "a11y/TabOrder.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QScrollArea>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace
{
// A layout item with the row and column it is sorted by.
struct Placed
{
    int row;
    int column;
    QLayoutItem* item;
};

// A layout's items as they read: a grid or a form row by row, a box as its direction runs.
std::vector<QLayoutItem*> ItemsInReadingOrder(QLayout* layout)
{
    std::vector<Placed> placed;
    for (int i = 0; i < layout->count(); ++i) {
        // Layouts of other kinds keep their insertion order: every item is on row 0 with its index
        // as column.
        int row = 0;
        int column = i;
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            int rows = 0;
            int columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
        } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getItemPosition(i, &row, &role);
            // The role serves as the column, so in a row a label sorts before its field.
            column = static_cast<int>(role);
        } else if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
            const bool backwards =
                box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop;
            // Reversed boxes negate the index, so three items get 0, -1, -2 and sort as the third,
            // second, first.
            column = backwards ? -i : i;
        }
        placed.push_back({row, column, layout->itemAt(i)});
    }
    // stable_sort keeps insertion order for items with equal keys, such as several items in one
    // grid cell.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    std::vector<QLayoutItem*> items;
    for (const Placed& p : placed) {
        items.push_back(p.item);
    }
    return items;
}

class Walk
{
public:
    explicit Walk(QWidget* window)
        : m_window(window)
    {
    }

    QList<QWidget*> Order()
    {
        Visit(m_window);
        return m_order;
    }

private:
    void Visit(QWidget* widget)
    {
        // Other windows such as child dialogs are not entered, and the visited set stops a widget
        // reached by both layout and children from being walked twice.
        if (widget == nullptr || m_visited.contains(widget) || (widget != m_window && widget->isWindow())) {
            return;
        }
        m_visited.insert(widget);
        // The window itself is never part of its own order.
        if (widget != m_window && (widget->focusPolicy() & Qt::TabFocus) != 0) {
            // A control whose focus goes to another takes that one's place, once.
            QWidget* target = widget;
            while (target->focusProxy() != nullptr) {
                target = target->focusProxy();
            }
            // A proxy target outside this window is left out, and a target reached through several
            // proxies is added only once.
            if (!m_taken.contains(target) && target->window() == m_window) {
                m_taken.insert(target);
                m_order.append(target);
            }
        }
        if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            // The tab bar comes before the pages, so Tab reaches the row of tabs first.
            Visit(tabs->tabBar());
            for (int i = 0; i < tabs->count(); ++i) {
                Visit(tabs->widget(i));
            }
        } else if (auto* stack = qobject_cast<QStackedWidget*>(widget)) {
            for (int i = 0; i < stack->count(); ++i) {
                Visit(stack->widget(i));
            }
        } else if (auto* splitter = qobject_cast<QSplitter*>(widget)) {
            for (int i = 0; i < splitter->count(); ++i) {
                Visit(splitter->widget(i));
            }
        } else if (auto* scroll = qobject_cast<QScrollArea*>(widget)) {
            Visit(scroll->widget());
        } else if (qobject_cast<QAbstractScrollArea*>(widget) != nullptr
                   || qobject_cast<QAbstractSpinBox*>(widget) != nullptr
                   || qobject_cast<QComboBox*>(widget) != nullptr) {
            // Returning here also skips the children loop, so the inner parts of lists, spin boxes
            // and combo boxes stay out of the order.
            return; // one control, whatever its parts
        } else if (QLayout* layout = widget->layout()) {
            VisitLayout(layout);
        }
        // What no layout places (the tab widget's own parts, widgets set by hand) in the order made.
        for (QObject* child : widget->children()) {
            if (child->isWidgetType()) {
                Visit(static_cast<QWidget*>(child));
            }
        }
    }

    void VisitLayout(QLayout* layout)
    {
        for (QLayoutItem* item : ItemsInReadingOrder(layout)) {
            // Spacers are neither widget nor layout and are passed over.
            if (item->widget() != nullptr) {
                Visit(item->widget());
            } else if (item->layout() != nullptr) {
                VisitLayout(item->layout());
            }
        }
    }

    QWidget* m_window;
    QSet<QWidget*> m_visited;
    QSet<QWidget*> m_taken;
    QList<QWidget*> m_order;
};
} // namespace

QList<QWidget*> ReadingOrder(QWidget* window)
{
    return window != nullptr ? Walk(window).Order() : QList<QWidget*>();
}

void SetReadingTabOrder(QWidget* window)
{
    const QList<QWidget*> order = ReadingOrder(window);
    // With fewer than two controls nothing is chained.
    for (qsizetype i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}
