/*
 * Builds chart views in one shared look, recolours a chart from its view's palette, empties charts
 * and fits date-time axes. ChartFollowsPalette reaches only the axes and series present when it
 * runs. So NewChartView's call colours just the empty chart, and callers call it again once series
 * and axes are added.
 */
#include "platform/ChartViews.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegend>
#include <QAbstractBarSeries>
#include <QBarSet>
#include <QScatterSeries>
#include <QXYSeries>
#include <algorithm>

#include "a11y/PaletteColours.h"

QChartView* NewChartView(QWidget* parent, const char* name, int minimumHeight, bool legend)
{
    auto* view = new QChartView(new QChart, parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(260, minimumHeight);
    view->chart()->setMargins(QMargins(4, 4, 4, 4));
    if (legend)
        view->chart()->legend()->setAlignment(Qt::AlignBottom);
    else
        view->chart()->legend()->hide();
    ChartFollowsPalette(view);
    return view;
}

void ChartFollowsPalette(QChartView* view)
{
    const QPalette& palette = view->palette();
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    // Grid lines and the chart's frame use Mid passed through ReadableColour against Base with
    // 1.5, so they keep some contrast with the background.
    const QColor grid = ReadableColour(palette.color(QPalette::Mid), base, 1.5);
    QChart* chart = view->chart();
    chart->setBackgroundBrush(base);
    chart->setBackgroundPen(QPen(grid));
    chart->setTitleBrush(text);
    chart->legend()->setLabelColor(text);
    for (QAbstractAxis* axis : chart->axes()) {
        axis->setLabelsColor(text);
        axis->setTitleBrush(text);
        axis->setLinePenColor(text);
        axis->setGridLineColor(grid);
        axis->setMinorGridLineColor(grid);
    }
    for (QAbstractSeries* series : chart->series()) {
        if (auto* xy = qobject_cast<QXYSeries*>(series)) {
            xy->setColor(ReadableColour(xy->color(), base, kMarkContrast));
            if (auto* scatter = qobject_cast<QScatterSeries*>(series)) {
                // The outline takes the already adjusted fill, so a marker reads as one colour.
                scatter->setBorderColor(scatter->color());
            }
        } else if (auto* bars = qobject_cast<QAbstractBarSeries*>(series)) {
            for (QBarSet* set : bars->barSets()) {
                set->setColor(ReadableColour(set->color(), base, kMarkContrast));
                // Bars are outlined in the background colour, which sets neighbouring bars apart.
                set->setBorderColor(base);
                set->setLabelColor(text);
            }
        }
    }
}

void ClearChart(QChart* chart)
{
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        // removeAxis only detaches the axis from the chart, so it is deleted here; removeAllSeries
        // above already deletes the series.
        chart->removeAxis(axis);
        delete axis;
    }
}

void SetTimeSpan(QDateTimeAxis* axis, qint64 firstMs, qint64 lastMs)
{
    // The margin is a twentieth of the span, at least a minute. Results ten hours apart get 30
    // minutes on each side, 11 hours in all, labelled "hh:mm". With no results both ends are now,
    // giving two minutes labelled "hh:mm:ss".
    const qint64 margin = std::max<qint64>(60000, (lastMs - firstMs) / 20);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QDateTime from = QDateTime::fromMSecsSinceEpoch((firstMs == 0 ? now : firstMs) - margin);
    const QDateTime to = QDateTime::fromMSecsSinceEpoch((lastMs == 0 ? now : lastMs) + margin);
    axis->setRange(from, to);
    const qint64 span = from.msecsTo(to);
    axis->setFormat(span < 3600 * 1000 ? QStringLiteral("hh:mm:ss")
                        : span < 24 * 3600 * 1000 ? QStringLiteral("hh:mm")
                                                  : QStringLiteral("d.M."));
}
