/*
 * Draws the skimmer's waterfall with the signal lines beside it, and turns clicks and arrow keys
 * into choices of a signal. setBand fixes the bin layout and how many incoming rows are merged
 * into one stored column, and must come before appendRows because it sizes the column being
 * filled. appendRows keeps each bin's loudest level over a column's rows, stores finished columns
 * as bytes of a quarter dB, and drops those older than two hours. paintEvent maps each pixel
 * column to the stored columns it covers through m_viewEnd and m_pixelsPerSecond, then writes each
 * lane's text at the height yOfPitch gives for its pitch.
 */
#include "skimmer/WaterfallView.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "a11y/Announcer.h"
#include "a11y/PaletteColours.h"

namespace
{
constexpr int kScaleLeft = 48;      // room for the pitch scale
constexpr int kScaleBelow = 18;     // and for the time scale
// Share of the width right of the pitch scale given to the waterfall; the rest holds the signal
// lines.
constexpr double kWaterfallShare = 0.55;
// Columns are dropped once the stored span exceeds two hours.
constexpr double kKeptSeconds = 2 * 3600;
constexpr double kTopDb = 40;       // the level shown brightest
constexpr int kChooseDistance = 14; // pixels from a line that still choose it

// A screen reader meets the waterfall as a drawing that takes the keyboard (a plain widget would be
// a filler it passes over in silence); the signals picked in it are announced.
QAccessibleInterface* AccessibleWaterfall(const QString& className, QObject* object)
{
    // Qt asks this factory about every object; returning nullptr for anything else leaves those
    // objects to Qt's other factories.
    if (className == QLatin1String("WaterfallView") && object != nullptr && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Canvas);
    return nullptr;
}

// Minutes and seconds, with minutes never wrapped into hours: 125.7 s gives "2:05" and 3725 s
// gives "62:05".
QString Clock(double seconds)
{
    const auto whole = static_cast<long>(std::floor(seconds));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

WaterfallView::WaterfallView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("waterfallSkimmer"));
    setMinimumSize(480, 260);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);
    // A function-local static, so the factory is installed once however many views are made.
    static const bool accessible = [] {
        QAccessible::installFactory(AccessibleWaterfall);
        return true;
    }();
    Q_UNUSED(accessible);
}

void WaterfallView::setBand(double firstHz, double binHz, size_t bins, double rowSeconds)
{
    m_firstHz = firstHz;
    m_binHz = binHz;
    m_bins = bins;
    m_rowSeconds = rowSeconds;
    // Rows merged per stored column, about 64 ms worth and at least one: 0.016 s rows give 4, and
    // 0.1 s rows give lround(0.64) = 1.
    m_rowsPerColumn = std::max<size_t>(1, static_cast<size_t>(std::lround(0.064 / rowSeconds)));
    m_columnSeconds = rowSeconds * static_cast<double>(m_rowsPerColumn);
    clear();
}

void WaterfallView::clear()
{
    m_rows.clear();
    // -100 dB lies below any real level, so the first row's maximum replaces it.
    m_column.assign(m_bins, -100.0f);
    m_inColumn = 0;
    m_lanes.clear();
    m_viewEnd = 0;
    m_following = true;
    m_picked = 0;
    update();
}

void WaterfallView::appendRows(const std::vector<std::vector<float>>& rows)
{
    for (const std::vector<float>& row : rows) {
        // Only bins present in both the row and the column are merged, so a row of another length
        // cannot overrun the column.
        for (size_t i = 0; i < std::min(row.size(), m_column.size()); ++i)
            m_column[i] = std::max(m_column[i], row[i]);
        // A column is stored only after m_rowsPerColumn rows; rows left over wait in m_column for
        // the next call.
        if (++m_inColumn < m_rowsPerColumn)
            continue;
        std::vector<uint8_t> kept(m_column.size());
        for (size_t i = 0; i < kept.size(); ++i)
            kept[i] = static_cast<uint8_t>(std::clamp(std::lround(4 * m_column[i]), 0L, 255L));
        m_rows.push_back(std::move(kept));
        std::fill(m_column.begin(), m_column.end(), -100.0f);
        m_inColumn = 0;
    }
    // With 64 ms columns, two hours holds 112500 columns.
    while (static_cast<double>(m_rows.size()) * m_columnSeconds > kKeptSeconds)
        m_rows.pop_front();
    if (m_following)
        m_viewEnd = totalSeconds();
    update();
}

void WaterfallView::setLanes(std::vector<Lane> lanes)
{
    m_lanes = std::move(lanes);
    // A pick whose lane has gone is cleared.
    if (lane(m_picked) == nullptr)
        m_picked = 0;
    update();
}

const WaterfallView::Lane* WaterfallView::lane(int id) const
{
    const auto found = std::find_if(m_lanes.begin(), m_lanes.end(), [id](const Lane& l) { return l.id == id; });
    // Id 0 means no pick, so it finds nothing even if a lane carries that id.
    return id != 0 && found != m_lanes.end() ? &*found : nullptr;
}

void WaterfallView::pick(int direction)
{
    // Without a pick, Up starts from the bottom of the band and Down from its top.
    const Lane* from = lane(m_picked);
    // Without a pick, Up starts from minus infinity and Down from plus infinity, so every lane
    // lies beyond.
    const double at = from != nullptr ? from->hz : (direction > 0 ? -HUGE_VAL : HUGE_VAL);
    const Lane* next = nullptr;
    for (const Lane& l : m_lanes) {
        const bool beyond = direction > 0 ? l.hz > at : l.hz < at;
        // Takes the lane closest to the start in the chosen direction; lanes at exactly the picked
        // lane's pitch are never beyond it and are skipped.
        if (beyond && (next == nullptr || (direction > 0 ? l.hz < next->hz : l.hz > next->hz)))
            next = &l;
    }
    // At the edge of the band the pick stays and nothing is announced.
    if (next == nullptr)
        return;
    m_picked = next->id;
    update();
    Announce(this, QStringLiteral("%1 Hz: %2").arg(std::lround(next->hz)).arg(next->text.trimmed()));
}

void WaterfallView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        pick(+1);
        break;
    case Qt::Key_Down:
        pick(-1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Enter or Space emits only while a lane is picked.
        if (lane(m_picked) != nullptr)
            emit laneChosen(m_picked);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void WaterfallView::setPixelsPerSecond(double pixels)
{
    // At least one pixel per second, which also keeps the divisions in visibleSeconds and
    // paintEvent away from zero.
    m_pixelsPerSecond = std::max(1.0, pixels);
    update();
    emit viewMoved();
}

void WaterfallView::setPalette(Palette palette)
{
    m_palette = palette;
    update();
}

void WaterfallView::setViewEnd(double seconds)
{
    // Moving the edge to the newest column resumes following; any earlier time stops it.
    m_viewEnd = std::clamp(seconds, 0.0, totalSeconds());
    m_following = m_viewEnd >= totalSeconds();
    update();
}

void WaterfallView::setFollowing(bool following)
{
    m_following = following;
    if (following)
        m_viewEnd = totalSeconds();
    update();
}

double WaterfallView::visibleSeconds() const
{
    return waterfallRect().width() / m_pixelsPerSecond;
}

QRect WaterfallView::waterfallRect() const
{
    // The waterfall takes 55% of the width right of the pitch scale, leaving room below for the
    // time scale; neither side drops under 10 pixels.
    const int wide = static_cast<int>((width() - kScaleLeft) * kWaterfallShare);
    return {kScaleLeft, 2, std::max(wide, 10), std::max(height() - kScaleBelow - 4, 10)};
}

int WaterfallView::lanesLeft() const
{
    return waterfallRect().right() + 8;
}

int WaterfallView::yOfPitch(double hz) const
{
    const QRect area = waterfallRect();
    const double top = m_firstHz + m_binHz * static_cast<double>(m_bins);
    // Share 0 is the top of the band and 1 its lowest pitch: with 200 Hz, 16 Hz bins and 100 bins
    // the top is 1800 Hz, and 1000 Hz lands halfway down.
    const double share = (top - hz) / std::max(top - m_firstHz, 1.0);
    return area.top() + static_cast<int>(std::lround(share * area.height()));
}

QColor WaterfallView::colour(float db) const
{
    // 0 to 40 dB map onto 0 to 1; levels outside are clamped.
    const double level = std::clamp(db / kTopDb, 0.0, 1.0);
    switch (m_palette) {
    case Palette::Grey:
        return QColor::fromRgbF(static_cast<float>(level), static_cast<float>(level), static_cast<float>(level));
    case Palette::Green:
        return QColor::fromRgbF(0, static_cast<float>(0.1 + 0.9 * level), static_cast<float>(0.2 * level));
    case Palette::Night:
        break;
    }
    // Dark blue through red to yellow.
    const auto clamp = [](double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); };
    // Level 0.25 gives red 0.2, green 0, blue 0.5; level 1 gives red 1, green 1, blue 0.
    return QColor::fromRgbF(clamp(2 * level - 0.3), clamp(2 * level - 1), clamp(0.5 - 1.5 * std::abs(level - 0.25)));
}

void WaterfallView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QRect area = waterfallRect();
    const double top = m_firstHz + m_binHz * static_cast<double>(m_bins);

    // The waterfall: one column of pixels a slice of time, one row a bin.
    if (m_bins > 0) {
        // One image row per bin; drawImage stretches it to the waterfall's rectangle.
        QImage image(area.width(), static_cast<int>(m_bins), QImage::Format_RGB32);
        image.fill(colour(0));
        // The time at the left edge; it is negative while less than a screenful is stored, and
        // those pixel columns keep the background.
        const double start = m_viewEnd - area.width() / m_pixelsPerSecond;
        for (int x = 0; x < area.width(); ++x) {
            const double from = start + x / m_pixelsPerSecond;
            const double to = from + 1 / m_pixelsPerSecond;
            // The stored columns under this pixel, at least one: at 10 px/s with 64 ms columns, a
            // pixel from 1.0 s to 1.1 s covers columns 15 to 16.
            const auto first = static_cast<long>(std::floor(from / m_columnSeconds));
            const auto last = std::max(first, static_cast<long>(std::floor(to / m_columnSeconds)) - 1);
            if (last < 0 || first >= static_cast<long>(m_rows.size()))
                continue;
            for (size_t bin = 0; bin < m_bins; ++bin) {
                uint8_t level = 0;
                for (long r = std::max(first, 0L); r <= std::min(last, static_cast<long>(m_rows.size()) - 1); ++r)
                    level = std::max(level, m_rows[static_cast<size_t>(r)][bin]);
                // Bin 0, the lowest pitch, goes to the bottom image row; dividing by 4 turns the
                // byte back into dB.
                image.setPixel(x, static_cast<int>(m_bins - 1 - bin), colour(level / 4.0f).rgb());
            }
        }
        painter.drawImage(area, image);

        // Time below, every 5, 10, 30 or 60 s as room allows.
        painter.setPen(palette().windowText().color());
        const QFontMetrics metrics(font());
        // Takes the first step whose spacing fits two "00:00" labels.
        double step = 5;
        for (double s : {5.0, 10.0, 30.0, 60.0, 300.0})
            if (s * m_pixelsPerSecond >= metrics.horizontalAdvance(QStringLiteral("00:00")) * 2) {
                step = s;
                break;
            }
        // Ticks fall on multiples of the step, from the first visible non-negative time up to the
        // right edge.
        for (double t = std::ceil(std::max(start, 0.0) / step) * step; t <= m_viewEnd; t += step) {
            const int x = area.left() + static_cast<int>((t - start) * m_pixelsPerSecond);
            painter.drawLine(x, area.bottom(), x, area.bottom() + 4);
            painter.drawText(x - 20, area.bottom() + 4, 40, kScaleBelow - 2, Qt::AlignCenter, Clock(t));
        }
        // Pitch on the left, every 500 Hz.
        for (double hz = std::ceil(m_firstHz / 500) * 500; hz <= top; hz += 500) {
            const int y = yOfPitch(hz);
            painter.drawLine(area.left() - 4, y, area.left(), y);
            painter.drawText(0, y - 8, kScaleLeft - 6, 16, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1").arg(hz));
        }
    }

    // The lines: each signal's text at its pitch, its latest characters when it is long.
    const int left = lanesLeft();
    const QFontMetrics metrics(font());
    for (const Lane& lane : m_lanes) {
        const int y = yOfPitch(lane.hz);
        const QColor window = palette().color(QPalette::Window);
        painter.setPen(lane.active ? ReadableColour(QColor(200, 40, 40), window, kMarkContrast)
                                   : palette().mid().color());
        painter.drawLine(area.right() - 6, y, left - 2, y);
        // A signal no longer heard is written a little lighter, and what the decoder was unsure of
        // lighter still, yet readable on the desktop's colours.
        const QColor text = palette().color(QPalette::WindowText);
        const QColor sure = lane.active ? text : ReadableColour(QColor(80, 80, 80), window);
        const QColor unsure = ReadableColour(QColor(170, 170, 170), window, kMarkContrast);
        const QString label = QStringLiteral("%1  ").arg(std::lround(lane.hz));
        // Width left for the text after the pitch label.
        const int room = width() - left - metrics.horizontalAdvance(label) - 4;
        qsizetype from = 0;
        // Leading characters are dropped until the rest fits, so the newest characters stay
        // visible.
        while (from < lane.text.size() && metrics.horizontalAdvance(lane.text.mid(from)) > room)
            ++from;
        // The label, then runs of sure and unsure characters, the unsure ones lighter.
        const int top = y - metrics.height() / 2;
        painter.setPen(sure);
        painter.drawText(left, top, width() - left, metrics.height(), Qt::AlignLeft | Qt::AlignVCenter, label);
        int x = left + metrics.horizontalAdvance(label);
        // Characters past the end of the unsure flags count as sure.
        const auto unsureAt = [&lane](qsizetype i) {
            return i < static_cast<qsizetype>(lane.unsure.size()) && lane.unsure[static_cast<size_t>(i)];
        };
        for (qsizetype i = from; i < lane.text.size();) {
            qsizetype end = i + 1;
            // Neighbouring characters with the same sureness are drawn as one run in one colour.
            while (end < lane.text.size() && unsureAt(end) == unsureAt(i))
                ++end;
            const QString run = lane.text.mid(i, end - i);
            painter.setPen(unsureAt(i) ? unsure : sure);
            painter.drawText(x, top, width() - x, metrics.height(), Qt::AlignLeft | Qt::AlignVCenter, run);
            x += metrics.horizontalAdvance(run);
            i = end;
        }
        // A frame around the line the keyboard picked.
        if (lane.id == m_picked) {
            painter.setPen(QPen(palette().highlight().color(), 2));
            painter.drawRect(left - 3, top - 2, width() - left, metrics.height() + 4);
        }
    }
    // A dashed frame while the view has focus; the focus handlers repaint to show or remove it.
    if (hasFocus()) {
        painter.setPen(QPen(palette().highlight().color(), 1, Qt::DashLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void WaterfallView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void WaterfallView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void WaterfallView::mousePressEvent(QMouseEvent* event)
{
    // Only the height counts: the closest lane within kChooseDistance pixels is chosen, and on a
    // tie the earlier lane in m_lanes wins.
    const int y = static_cast<int>(event->position().y());
    const Lane* nearest = nullptr;
    for (const Lane& lane : m_lanes)
        if (std::abs(yOfPitch(lane.hz) - y) <= kChooseDistance &&
            (nearest == nullptr || std::abs(yOfPitch(lane.hz) - y) < std::abs(yOfPitch(nearest->hz) - y)))
            nearest = &lane;
    if (nearest != nullptr)
        emit laneChosen(nearest->id);
}
