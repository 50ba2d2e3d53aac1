#pragma once

#include <vector>

#include "core/calls/CallsHistory.h"

class QChartView;
class QWidget;

// The callsign trainer's two charts: the score and the top speed of every run over time; and the
// mean reaction time per character of the ICR drill, characters with wrong answers in red.
class CallsCharts
{
public:
    explicit CallsCharts(QWidget* parent);

    QChartView* runs() const { return m_runs; }
    QChartView* icr() const { return m_icr; }

    // One user's runs (oldest first) and ICR summary.
    void Show(const std::vector<CallRunRecord>& runs, const std::vector<IcrCharacter>& icr);

private:
    QChartView* m_runs;
    QChartView* m_icr;
};
