#include "platform/ChartViews.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QLegend>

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
    return view;
}

void ClearChart(QChart* chart)
{
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}
