/*
 * Fills the two chart views made in the constructor each time Ukaz runs. Both charts are cleared
 * first, so repeated calls replace the series instead of adding to them. The first chart plots
 * every record by its running number: a grey line joins all of them, and there is one scatter
 * series per lesson. Each lesson's series is created when the lesson first appears and is kept in
 * a map, so the series are added in ascending lesson order. The second chart stacks two bar sets
 * per character of the lesson, and each accuracy goes into only one of them, so every bar has a
 * single colour.
 */
#include "koch/KochGrafy.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <map>

#include "platform/ChartViews.h"
#include "platform/Texts.h"

namespace
{
// Neighbouring lessons get clearly different colours.
QColor BarvaLekce(int lekce)
{
    static const QColor barvy[] = { QColor(31, 119, 180), QColor(255, 127, 14), QColor(44, 160, 44),
                                    QColor(214, 39, 40),  QColor(148, 103, 189), QColor(140, 86, 75),
                                    QColor(227, 119, 194), QColor(127, 127, 127), QColor(188, 189, 34),
                                    QColor(23, 190, 207) };
    // Lesson 1 takes the first colour and lesson 11 takes it again; lessons below 1 count as 1, so
    // the index never goes negative.
    return barvy[static_cast<size_t>(std::max(0, lekce - 1)) % std::size(barvy)];
}

// A 0 to 100 percent axis on the left; six ticks give steps of 20.
QValueAxis* OsaProcent(QChart* chart)
{
    auto* osa = new QValueAxis;
    osa->setRange(0, 100);
    osa->setLabelFormat(QStringLiteral("%d %%"));
    osa->setTickCount(6);
    chart->addAxis(osa, Qt::AlignLeft);
    return osa;
}
} // namespace

KochGrafy::KochGrafy(QWidget* parent)
    : m_prubeh(NewChartView(parent, "chartKochPrubeh", 200, true))
    , m_znaky(NewChartView(parent, "chartKochZnaky", 200, true))
{
}

void KochGrafy::Ukaz(const std::vector<ZaznamKoch>& zaznamy, const std::vector<std::string>& lekce, int posledni)
{
    // Accuracy over time.
    QChart* chart = m_prubeh->chart();
    ClearChart(chart);
    chart->setTitle(TranslateString(QStringLiteral("Úspěšnost tréninků")));
    // Sessions by their number: the sessions of one evening stay apart, weeks without one take no room.
    auto* cisla = new QValueAxis;
    cisla->setLabelFormat(QStringLiteral("%d"));
    cisla->setTitleText(TranslateString(QStringLiteral("Trénink")));
    chart->addAxis(cisla, Qt::AlignBottom);
    QValueAxis* procenta = OsaProcent(chart);

    auto* spojnice = new QLineSeries;
    spojnice->setPen(QPen(QColor(170, 170, 170), 1));
    std::map<int, QScatterSeries*> body;
    // Records are numbered 1, 2, 3 in list order, so a point's x is its place among the records,
    // not its date.
    int cislo = 0;
    for (const ZaznamKoch& z : zaznamy) {
        ++cislo;
        spojnice->append(cislo, z.Procenta());
        // The reference into the map lets the first record of a lesson create that lesson's series
        // in place; later records append to it.
        QScatterSeries*& serie = body[z.Lekce];
        if (serie == nullptr) {
            serie = new QScatterSeries;
            serie->setName(FormatMessage(QStringLiteral("Lekce %s"), QString::number(z.Lekce)));
            serie->setColor(BarvaLekce(z.Lekce));
            serie->setBorderColor(BarvaLekce(z.Lekce).darker());
            serie->setMarkerSize(9);
        }
        serie->append(cislo, z.Procenta());
    }
    chart->addSeries(spojnice);
    spojnice->attachAxis(cisla);
    spojnice->attachAxis(procenta);
    // The grey line only joins the points, so its legend entry is hidden and the legend names
    // lessons alone.
    for (QLegendMarker* marker : chart->legend()->markers(spojnice)) {
        marker->setVisible(false);
    }
    for (const auto& [lekce, serie] : body) {
        chart->addSeries(serie);
        serie->attachAxis(cisla);
        serie->attachAxis(procenta);
    }
    // Whole numbers only, with a little room around the first and the last point.
    const int pocet = std::max(cislo, 1);
    // At most about eight labels: with 20 records the step is (20 + 7) / 8 = 3.
    const int krok = std::max(1, (pocet + 7) / 8);
    // Half a unit of room on each side keeps the end points off the axis edges; with no records
    // the range is 0.5 to 1.5.
    cisla->setRange(0.5, pocet + 0.5);
    cisla->setTickType(QValueAxis::TicksDynamic);
    cisla->setTickAnchor(1);
    cisla->setTickInterval(krok);
    cisla->setMinorTickCount(0);

    // Recent accuracy per character.
    chart = m_znaky->chart();
    ClearChart(chart);
    chart->setTitle(FormatMessage(QStringLiteral("Úspěšnost znaků v posledních %s trénincích"),
                                  QString::number(posledni)));
    const std::vector<PocetZnaku> nedavne
        = NedavneVysledky(zaznamy, posledni);
    auto* dobre = new QBarSet(TranslateString(QStringLiteral("Úspěšnost")));
    dobre->setColor(QColor(70, 130, 180));
    auto* slabe = new QBarSet(TranslateString(QStringLiteral("Slabé znaky")));
    slabe->setColor(QColor(210, 50, 50));
    QStringList kategorie;
    for (const std::string& znak : lekce) {
        kategorie << FromCp1250(znak);
        const auto it = std::find_if(nedavne.begin(), nedavne.end(), [&znak](const PocetZnaku& p) { return p.Znak == znak; });
        // A character with no recent result counts 0 hits and 0 errors, so it shows no bar at all.
        const int celkem = it == nedavne.end() ? 0 : it->Zasahy + it->Chyby;
        // Integer percent, rounded down: 8 hits out of 9 give 88.
        const int uspesnost = celkem == 0 ? 0 : it->Zasahy * 100 / celkem;
        // Below kSlabyPod the whole bar goes into the red set: 88 is weak, 90 is not, and a
        // character never tried is never weak.
        const bool slaby = celkem > 0 && uspesnost < kSlabyPod;
        *dobre << (slaby ? 0 : uspesnost);
        *slabe << (slaby ? uspesnost : 0);
    }
    auto* sloupce = new QStackedBarSeries;
    sloupce->append(dobre);
    sloupce->append(slabe);
    sloupce->setBarWidth(0.7);
    chart->addSeries(sloupce);
    auto* osaZnaku = new QBarCategoryAxis;
    osaZnaku->append(kategorie);
    chart->addAxis(osaZnaku, Qt::AlignBottom);
    sloupce->attachAxis(osaZnaku);
    sloupce->attachAxis(OsaProcent(chart));
    ChartFollowsPalette(m_prubeh);
    ChartFollowsPalette(m_znaky);
}
