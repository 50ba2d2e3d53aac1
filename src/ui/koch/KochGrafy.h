#pragma once

#include <QString>
#include <string>
#include <vector>

#include "core/koch/PostupKoch.h"

class QChartView;
class QWidget;

// The two progress charts of the Koch page: accuracy of every session over time, one colour per
// lesson; and recent accuracy per character of the lesson, the weak ones in red.
class KochGrafy
{
public:
    explicit KochGrafy(QWidget* parent);

    QChartView* prubeh() const { return m_prubeh; }
    QChartView* znaky() const { return m_znaky; }

    // `zaznamy`: one user's sessions on the course, oldest first; `lekce`: the characters to show.
    void Ukaz(const std::vector<ZaznamKoch>& zaznamy, const std::vector<std::string>& lekce, int posledni);

    // A character counts as weak below this recent accuracy.
    static constexpr int kSlabyPod = 90;

private:
    QChartView* m_prubeh;
    QChartView* m_znaky;
};
