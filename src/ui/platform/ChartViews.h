#pragma once

class QChart;
class QChartView;
class QWidget;

// The look every trainer's charts share: antialiased, small margins, a legend below (or none).
QChartView* NewChartView(QWidget* parent, const char* name, int minimumHeight, bool legend);

// Empties a chart before it is drawn anew: its series and its axes go.
void ClearChart(QChart* chart);
