#pragma once

#include <QtGlobal>

class QChart;
class QChartView;
class QDateTimeAxis;
class QWidget;

// The look every trainer's charts share: antialiased, small margins, a legend below (or none).
QChartView* NewChartView(QWidget* parent, const char* name, int minimumHeight, bool legend);

// Draws the chart in the view's colours (the desktop's, dark or high-contrast ones too): its
// background, titles, labels and grid, and its series' colours moved where they would not stand
// out from the background. Called once a chart has its series and axes.
void ChartFollowsPalette(QChartView* view);

// Empties a chart before it is drawn anew: its series and its axes go.
void ClearChart(QChart* chart);

// A time axis over the results from firstMs to lastMs (0: none yet, then now), with a margin that
// gives a single result a readable axis, labelled in the units its span needs.
void SetTimeSpan(QDateTimeAxis* axis, qint64 firstMs, qint64 lastMs);
