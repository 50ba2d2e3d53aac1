#pragma once

#include <vector>

#include "core/pileup/PileupResults.h"

class QChartView;
class QWidget;

// The pileup page's charts: the QSO rate through the run, and the user's scores over time.
class PileupCharts
{
public:
    explicit PileupCharts(QWidget* parent);

    QChartView* rate() const { return m_rate; }
    QChartView* scores() const { return m_scores; }

    // QSOs per hour in each bin of binMinutes.
    void ShowRate(const std::vector<double>& perHour, double binMinutes);
    // One user's runs, oldest first.
    void ShowScores(const std::vector<PileupResult>& results);

private:
    QChartView* m_rate;
    QChartView* m_scores;
};
