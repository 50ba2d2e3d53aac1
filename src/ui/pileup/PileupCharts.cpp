/*
 * Draws the two charts of the pileup page into chart views made by the platform helpers. Each Show
 * call clears its chart, rebuilds series and axes from scratch, and then lets the chart follow the
 * palette. Both value axes start at 0 and end at a round number from NiceTop.
 */
#include "pileup/PileupCharts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "platform/ChartViews.h"
#include "platform/Texts.h"

namespace
{
// A round upper end for an axis that starts at 0.
double NiceTop(double top)
{
    // Rounds up to 1, 2 or 5 times a power of ten: 37 gives step 10 and returns 50, 100 stays 100,
    // and 0.3 gives 0.5. Zero or a negative top gives 10.
    if (top <= 0) {
        return 10;
    }
    const double step = std::pow(10.0, std::floor(std::log10(top)));
    for (const double m : { 1.0, 2.0, 5.0, 10.0 }) {
        if (top <= m * step) {
            return m * step;
        }
    }
    return 10 * step;
}
} // namespace

PileupCharts::PileupCharts(QWidget* parent)
    : m_rate(NewChartView(parent, "chartPileupRate", 190, false))
    , m_scores(NewChartView(parent, "chartPileupSkore", 190, false))
{
}

void PileupCharts::ShowRate(const std::vector<double>& perHour, double binMinutes)
{
    QChart* chart = m_rate->chart();
    ClearChart(chart);
    chart->setTitle(TranslateString(QStringLiteral("Spojení za hodinu")));
    if (perHour.empty()) {
        return;   // an axis without categories would put its title in the chart's corner
    }
    auto* set = new QBarSet(TranslateString(QStringLiteral("Spojení za hodinu")));
    set->setColor(QColor(70, 130, 180));
    QStringList labels;
    double top = 0;
    for (size_t i = 0; i < perHour.size(); ++i) {
        *set << perHour[i];
        top = std::max(top, perHour[i]);
        // Each bar is labelled with the minute its bin ends at: with 2.5-minute bins the labels
        // read 2.5, 5, 7.5. Three significant digits keep the labels short.
        labels << QString::number(static_cast<double>(i + 1) * binMinutes, 'g', 3);
    }
    auto* series = new QBarSeries;
    series->append(set);
    series->setBarWidth(0.8);
    chart->addSeries(series);
    auto* minutes = new QBarCategoryAxis;
    minutes->append(labels);
    minutes->setTitleText(TranslateString(QStringLiteral("min")));
    chart->addAxis(minutes, Qt::AlignBottom);
    series->attachAxis(minutes);
    auto* rate = new QValueAxis;
    // applyNiceNumbers may adjust the range and tick count further to fit its tick spacing.
    rate->setRange(0, NiceTop(top));
    rate->applyNiceNumbers();
    rate->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(rate, Qt::AlignLeft);
    series->attachAxis(rate);
    ChartFollowsPalette(m_rate);
}

void PileupCharts::ShowScores(const std::vector<PileupResult>& results)
{
    QChart* chart = m_scores->chart();
    ClearChart(chart);
    chart->setTitle(TranslateString(QStringLiteral("Skóre v čase")));
    auto* time = new QDateTimeAxis;
    time->setTickCount(4);
    chart->addAxis(time, Qt::AlignBottom);
    auto* score = new QValueAxis;
    score->setLabelFormat(QStringLiteral("%d"));
    chart->addAxis(score, Qt::AlignLeft);

    auto* line = new QLineSeries;
    line->setPen(QPen(QColor(170, 170, 170), 1));
    auto* points = new QScatterSeries;
    points->setColor(QColor(214, 39, 40));
    points->setMarkerSize(9);
    // A from of 0 stands for "no point yet", so the first valid date sets it. Runs whose date does
    // not parse as ISO are left out.
    qint64 from = 0;
    qint64 to = 0;
    double top = 0;
    for (const PileupResult& r : results) {
        const QDateTime when = QDateTime::fromString(QString::fromLatin1(r.date.c_str()), Qt::ISODate);
        if (!when.isValid()) {
            continue;
        }
        const qint64 ms = when.toMSecsSinceEpoch();
        from = from == 0 ? ms : std::min(from, ms);
        to = std::max(to, ms);
        // The same points feed a grey line and red markers, so each run is a dot joined to the
        // next.
        line->append(static_cast<qreal>(ms), static_cast<qreal>(r.score));
        points->append(static_cast<qreal>(ms), static_cast<qreal>(r.score));
        top = std::max(top, static_cast<double>(r.score));
    }
    chart->addSeries(line);
    chart->addSeries(points);
    for (QAbstractSeries* s : { static_cast<QAbstractSeries*>(line), static_cast<QAbstractSeries*>(points) }) {
        s->attachAxis(time);
        s->attachAxis(score);
    }
    score->setRange(0, NiceTop(top));
    score->applyNiceNumbers();
    // With no dated run, both ends stay 0.
    SetTimeSpan(time, from, to);
    ChartFollowsPalette(m_scores);
}
