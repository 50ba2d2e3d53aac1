#include "decode/UkazatelPoslechu.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

UkazatelPoslechu::UkazatelPoslechu(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ukazatelPoslechu"));
    setFixedSize(sizeHint());
}

void UkazatelPoslechu::Nastav(float level, bool keyDown, double toneHz, double wpm)
{
    m_level = std::clamp(level, 0.0f, 1.0f);
    m_keyDown = keyDown;
    m_toneHz = toneHz;
    m_wpm = wpm;
    update();
}

void UkazatelPoslechu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect bar(2, 5, 80, height() - 10);
    painter.fillRect(bar, QColor(40, 40, 40));
    // A dB scale from -60 dBFS: quiet inputs still move the bar.
    const double db = m_level > 0 ? 20 * std::log10(m_level) : -60;
    const double share = std::clamp((db + 60) / 60, 0.0, 1.0);
    const QRect filled(bar.left(), bar.top(), static_cast<int>(bar.width() * share), bar.height());
    painter.fillRect(filled, db > -3 ? QColor(220, 50, 40) : QColor(60, 190, 70));
    painter.setPen(Qt::gray);
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    const QRect lamp(bar.right() + 6, height() / 2 - 5, 10, 10);
    painter.setBrush(m_keyDown ? QColor(255, 200, 0) : QColor(90, 90, 90));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(lamp);
    painter.setPen(palette().color(QPalette::WindowText));
    QString tone = m_toneHz > 0 ? QStringLiteral("%1 Hz").arg(std::lround(m_toneHz)) : QStringLiteral("– Hz");
    if (m_wpm > 0)
        tone += QStringLiteral("  %1 WPM").arg(std::lround(m_wpm));
    painter.drawText(QRect(lamp.right() + 6, 0, width() - lamp.right() - 6, height()), Qt::AlignVCenter, tone);
}
