#include "keyer/TimingView.h"
#include "a11y/PaletteColours.h"

#include <QPainter>
#include <algorithm>

namespace
{
constexpr double kSpanMs = 4000;
}

TimingView::TimingView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("viewCasovani"));
    setMinimumHeight(60);
    setFocusPolicy(Qt::NoFocus);
}

void TimingView::setMarks(const std::deque<KeyMark>& marks)
{
    m_marks = marks;
    update();
}

void TimingView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    if (m_marks.empty())
        return;

    // The last marks that fit in the span, each given the room of its real or ideal length, whichever
    // is longer. A pause of seconds would squeeze everything, so a gap shows at most twice its ideal.
    const auto shown = [](const KeyMark& m) {
        const bool gap = m.kind != KeyMark::Dot && m.kind != KeyMark::Dash;
        return gap ? std::min(m.lengthMs, 2 * m.idealMs) : m.lengthMs;
    };
    size_t first = m_marks.size();
    double total = 0;
    while (first > 0) {
        const double w = std::max(shown(m_marks[first - 1]), m_marks[first - 1].idealMs);
        if (total + w > kSpanMs && first < m_marks.size())
            break;
        total += w;
        --first;
    }
    const double margin = 6;
    const double scale = (width() - 2 * margin) / std::max(total, 1.0);
    const int h = height();
    const double barTop = h * 0.18;
    const double barHeight = h * 0.35;
    const double idealY = h * 0.72;

    // The legend beside the view names the same colours, readable on the desktop's.
    const QColor base = palette().color(QPalette::Base);
    const QColor tone = ReadableColour(QColor(40, 90, 200), base, kMarkContrast);
    const QColor ideal = ReadableColour(QColor(0, 150, 0), base, kMarkContrast);
    const QColor tooLong = ReadableColour(QColor(200, 60, 40), base, kMarkContrast);
    double x = margin;
    for (size_t i = first; i < m_marks.size(); ++i) {
        const KeyMark& m = m_marks[i];
        const double real = shown(m) * scale;
        const double wanted = m.idealMs * scale;
        const bool isTone = m.kind == KeyMark::Dot || m.kind == KeyMark::Dash;
        if (isTone)
            p.fillRect(QRectF(x, barTop, std::max(real, 1.0), barHeight), tone);
        // The ideal length under the mark: green, red where the mark overran it.
        p.setPen(QPen(ideal, 2));
        p.drawLine(QPointF(x, idealY), QPointF(x + wanted, idealY));
        p.drawLine(QPointF(x, idealY - 3), QPointF(x, idealY + 3));
        if (real > wanted * 1.2) {
            p.setPen(QPen(tooLong, 2));
            p.drawLine(QPointF(x + wanted, idealY), QPointF(x + real, idealY));
        }
        x += std::max(real, wanted);
    }
}
