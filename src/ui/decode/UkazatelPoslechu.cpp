#include "decode/UkazatelPoslechu.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "a11y/PaletteColours.h"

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
    // The desktop's colours: a box's background framed in its text colour; the bar green, red near
    // the top, and the lamp filled while the key is down and empty otherwise, not by colour alone.
    const QColor base = palette().color(QPalette::Base);
    const QColor text = palette().color(QPalette::WindowText);
    painter.fillRect(bar, base);
    // A dB scale from -60 dBFS: quiet inputs still move the bar.
    const double db = m_level > 0 ? 20 * std::log10(m_level) : -60;
    const double share = std::clamp((db + 60) / 60, 0.0, 1.0);
    const QRect filled(bar.left(), bar.top(), static_cast<int>(bar.width() * share), bar.height());
    painter.fillRect(filled, ReadableColour(db > -3 ? QColor(220, 50, 40) : QColor(60, 190, 70), base, kMarkContrast));
    painter.setPen(text);
    painter.drawRect(bar.adjusted(0, 0, -1, -1));
    const QRect lamp(bar.right() + 6, height() / 2 - 5, 10, 10);
    painter.setBrush(m_keyDown ? QBrush(ReadableColour(QColor(255, 200, 0), palette().color(QPalette::Window),
                                                       kMarkContrast))
                               : QBrush(Qt::NoBrush));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawEllipse(lamp.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::WindowText));
    QString tone = m_toneHz > 0 ? QStringLiteral("%1 Hz").arg(std::lround(m_toneHz)) : QStringLiteral("– Hz");
    if (m_wpm > 0)
        tone += QStringLiteral("  %1 WPM").arg(std::lround(m_wpm));
    painter.drawText(QRect(lamp.right() + 6, 0, width() - lamp.right() - 6, height()), Qt::AlignVCenter, tone);
}
