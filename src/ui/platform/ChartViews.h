#pragma once

#include <QtGlobal>

class QChart;
class QChartView;
class QDateTimeAxis;
class QWidget;

// The look every trainer's charts share: antialiased, small margins, a legend below (or none).
QChartView* NewChartView(QWidget* parent, const char* name, int minimumHeight, bool legend);

// Empties a chart before it is drawn anew: its series and its axes go.
void ClearChart(QChart* chart);

// A time axis over the results from firstMs to lastMs (0: none yet, then now), with a margin that
// gives a single result a readable axis, labelled in the units its span needs.
void SetTimeSpan(QDateTimeAxis* axis, qint64 firstMs, qint64 lastMs);
