/*
 * Restores the main window's size, position and maximized state from its settings section when the
 * object is constructed, and writes them back in Save. The constructor first works out a starting
 * rectangle, centred on the primary screen and no larger than its available area. That rectangle
 * is the default for each value read and is passed along with each value Save writes. Both the
 * constructor and GrowToShow fit their rectangle onto the screen it touches, found by Dostupne.
 */
#include "window/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "core/settings/OwnSettings.h"

namespace
{
constexpr const char* kSekce = "HlavniOkno";

// Gives the available area of the first screen that overlaps kde, else the primary screen's, else
// an invalid rectangle when there is no screen; callers then skip fitting.
QRect Dostupne(const QRect& kde)
{
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(kde)) {
            return screen->availableGeometry();
        }
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary != nullptr ? primary->availableGeometry() : QRect();
}
} // namespace

WindowPlacement::WindowPlacement(QWidget* window, QSize smallest)
    : QObject(window)
    , m_window(window)
{
    setObjectName(QStringLiteral("windowPlacement"));
    // Large enough for the tool bar, the menu and both boxes.
    const QSize velikost = smallest.expandedTo(window->sizeHint());
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect obrazovka = primary != nullptr ? primary->availableGeometry() : QRect(QPoint(0, 0), velikost);
    // A size hint larger than the screen is cut down, e.g. 1400x900 on a 1280x1000 area gives
    // 1280x900, centred there.
    QRect start(QPoint(0, 0), velikost.boundedTo(obrazovka.size()));
    start.moveCenter(obrazovka.center());
    m_start = start;

    // Each value has the start as its default and its own bounds; width and height take the
    // window's minimum sizes as their lower bound.
    QRect kde(VlastniNastaveni.GetInt(kSekce, "Vlevo", start.x(), -100000, 100000),
              VlastniNastaveni.GetInt(kSekce, "Nahore", start.y(), -100000, 100000),
              VlastniNastaveni.GetInt(kSekce, "Sirka", start.width(), window->minimumWidth(), 100000),
              VlastniNastaveni.GetInt(kSekce, "Vyska", start.height(), window->minimumHeight(), 100000));
    // A screen that is gone or smaller now: the window comes back whole onto one that is there.
    const QRect cil = Dostupne(kde);
    if (cil.isValid()) {
        kde.setSize(kde.size().boundedTo(cil.size()));
        if (!cil.contains(kde)) {
            // right() + 1 is the outer edge, so an area 0..1919 with width 800 lets left be at
            // most 1120; boundedTo above keeps that bound from falling below left().
            kde.moveLeft(std::clamp(kde.left(), cil.left(), cil.right() + 1 - kde.width()));
            kde.moveTop(std::clamp(kde.top(), cil.top(), cil.bottom() + 1 - kde.height()));
        }
    }
    window->resize(kde.size());
    window->move(kde.topLeft());
    if (VlastniNastaveni.GetBool(kSekce, "Maximalizovane", false)) {
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    }
}

void WindowPlacement::Save() const
{
    const bool maximalizovane = m_window->isMaximized();
    // The size to come back to from maximized is the normal one.
    const QRect kde = maximalizovane ? m_window->normalGeometry() : QRect(m_window->pos(), m_window->size());
    VlastniNastaveni.SetInt(kSekce, "Vlevo", kde.x(), m_start.x());
    VlastniNastaveni.SetInt(kSekce, "Nahore", kde.y(), m_start.y());
    VlastniNastaveni.SetInt(kSekce, "Sirka", kde.width(), m_start.width());
    VlastniNastaveni.SetInt(kSekce, "Vyska", kde.height(), m_start.height());
    VlastniNastaveni.SetBool(kSekce, "Maximalizovane", maximalizovane, false);
}

void GrowToShow(QWidget* page)
{
    QWidget* window = page->window();
    if (window == page || window->isMaximized() || window->isFullScreen()) {
        return;
    }
    // Only growth is wanted: a negative difference in either direction becomes zero, so a smaller
    // page never shrinks the window.
    const QSize missing = (page->sizeHint() - page->size()).expandedTo(QSize(0, 0));
    if (missing.width() == 0 && missing.height() == 0) {
        return;
    }
    QRect kde(window->pos(), window->size() + missing);
    const QRect cil = Dostupne(kde);
    if (cil.isValid()) {
        kde.setSize(kde.size().boundedTo(cil.size()));
        // Here the clamp always runs; a rectangle already inside the area keeps its place, since
        // clamp leaves values in range unchanged.
        kde.moveLeft(std::clamp(kde.left(), cil.left(), cil.right() + 1 - kde.width()));
        kde.moveTop(std::clamp(kde.top(), cil.top(), cil.bottom() + 1 - kde.height()));
    }
    window->resize(kde.size());
    window->move(kde.topLeft());
}
