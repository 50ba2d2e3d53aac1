/*
 * Rebuilds the callsign trainer's two chart views from one user's history each time Show is
 * called. The first view gets a shared time axis at the bottom, with score on a left value axis
 * and top speed on a right one. The second is a stacked bar chart with one category per ICR
 * character. ValueAxis adds the integer value axes, and series are attached only after both the
 * series and the axes are in the chart.
 */
#include "calls/CallsCharts.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>

#include "platform/ChartViews.h"
#include "platform/Texts.h"

namespace
{
// Makes an axis from 0 to top with integer labels and six ticks and adds it to the chart on the
// given side; the caller still has to attach series to it.
QValueAxis* ValueAxis(QChart* chart, Qt::Alignment side, double top, const QString& title)
{
    auto* axis = new QValueAxis;
    axis->setRange(0, top);
    axis->setLabelFormat(QStringLiteral("%d"));
    axis->setTickCount(6);
    axis->setTitleText(title);
    chart->addAxis(axis, side);
    return axis;
}
} // namespace

CallsCharts::CallsCharts(QWidget* parent)
    : m_runs(NewChartView(parent, "chartVolackyPrubeh", 200, true))
    , m_icr(NewChartView(parent, "chartVolackyIcr", 200, true))
{
}

void CallsCharts::Show(const std::vector<CallRunRecord>& runs, const std::vector<IcrCharacter>& icr)
{
    // Score and top speed over time.
    QChart* chart = m_runs->chart();
    // Show rebuilds the chart from nothing, so whatever a previous call left in it is cleared
    // first.
    ClearChart(chart);
    chart->setTitle(TranslateString(QStringLiteral("Skóre a nejvyšší rychlost")));
    auto* time = new QDateTimeAxis;
    time->setTickCount(4);
    chart->addAxis(time, Qt::AlignBottom);
    auto* score = new QLineSeries;
    score->setName(TranslateString(QStringLiteral("Skóre")));
    score->setPointsVisible(true);
    score->setColor(QColor(31, 119, 180));
    auto* speed = new QLineSeries;
    speed->setName(TranslateString(QStringLiteral("Nejvyšší rychlost (WPM)")));
    speed->setPointsVisible(true);
    speed->setColor(QColor(255, 127, 14));
    // A single run is a point: it must be seen.
    score->setMarkerSize(9);
    speed->setMarkerSize(9);
    qint64 first = 0;
    qint64 last = 0;
    // These floors keep a usable scale for an empty or weak history. For example, a best score of
    // 250 gives a left axis up to 275, and a top of 32 WPM gives a right axis up to 45, because
    // max(40, 32) + 5 = 45.
    int topScore = 100;
    int topSpeed = 40;
    for (const CallRunRecord& r : runs) {
        const QDateTime when = QDateTime::fromString(QString::fromLatin1(r.date.c_str()), Qt::ISODate);
        // A date that does not parse as ISO skips the run entirely, so it moves neither the time
        // span nor the axis tops.
        if (!when.isValid())
            continue;
        const qint64 ms = when.toMSecsSinceEpoch();
        // Zero stands for "not set yet", so the first valid run sets first and later runs can only
        // lower it. With no valid run, both ends stay 0 when they reach SetTimeSpan.
        first = first == 0 ? ms : std::min(first, ms);
        last = std::max(last, ms);
        score->append(static_cast<qreal>(ms), r.score);
        speed->append(static_cast<qreal>(ms), r.topWpm);
        topScore = std::max(topScore, r.score);
        topSpeed = std::max(topSpeed, r.topWpm);
    }
    chart->addSeries(score);
    chart->addSeries(speed);
    QValueAxis* scoreAxis = ValueAxis(chart, Qt::AlignLeft, topScore * 1.1, TranslateString(QStringLiteral("Skóre")));
    QValueAxis* speedAxis = ValueAxis(chart, Qt::AlignRight, topSpeed + 5, QStringLiteral("WPM"));
    // Each series is attached to exactly one horizontal axis and one vertical axis: score to the
    // left axis and speed to the right axis, both sharing the time axis.
    score->attachAxis(time);
    score->attachAxis(scoreAxis);
    speed->attachAxis(time);
    speed->attachAxis(speedAxis);
    SetTimeSpan(time, first, last);

    // Reaction time per character.
    chart = m_icr->chart();
    ClearChart(chart);
    chart->setTitle(TranslateString(QStringLiteral("ICR: průměrná reakce na znak (ms)")));
    auto* clean = new QBarSet(TranslateString(QStringLiteral("Bez chyb")));
    clean->setColor(QColor(70, 130, 180));
    auto* missed = new QBarSet(TranslateString(QStringLiteral("S chybami")));
    missed->setColor(QColor(210, 50, 50));
    QStringList characters;
    int slowest = 500;
    // Each character puts its value into exactly one set: into clean if it was never answered
    // wrong, otherwise into missed. The other set gets 0, so each category still has one stacked
    // bar.
    for (const IcrCharacter& c : icr) {
        characters << QString(QLatin1Char(c.character));
        // A character never answered right still shows, at the height of its errors' mark.
        const int ms = c.right > 0 ? c.meanMs : 0;
        *clean << (c.wrong == 0 ? ms : 0);
        *missed << (c.wrong > 0 ? std::max(ms, 50) : 0);
        // The axis tracks the mean time, not the 50 ms floor used for the red bars. It never drops
        // below 550 ms; a character with a 700 ms mean raises it to 770 ms.
        slowest = std::max(slowest, ms);
    }
    auto* bars = new QStackedBarSeries;
    bars->append(clean);
    bars->append(missed);
    bars->setBarWidth(0.7);
    chart->addSeries(bars);
    auto* axis = new QBarCategoryAxis;
    axis->append(characters);
    chart->addAxis(axis, Qt::AlignBottom);
    bars->attachAxis(axis);
    bars->attachAxis(ValueAxis(chart, Qt::AlignLeft, slowest * 1.1, QStringLiteral("ms")));
    ChartFollowsPalette(m_runs);
    ChartFollowsPalette(m_icr);
}
