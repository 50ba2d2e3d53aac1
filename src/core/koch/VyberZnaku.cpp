/*
 * Turns recent right and wrong counts into drawing weights and draws characters by them. MiraChyb
 * gives a smoothed error rate; VahyZnaku raises it to the floor and multiplies the lesson's new
 * character. VylosujZnak picks an index in proportion to the weights, and SestavSkupinu calls it
 * once for each place in a group.
 */
#include "core/koch/VyberZnaku.h"

#include <algorithm>
#include <cmath>

double MiraChyb(const PocetZnaku& nedavne)
{
    const double chyby = nedavne.Chyby;
    const double zasahy = nedavne.Zasahy;
    // With 3 right and 1 wrong the rate is 2/6, about 0.33; a character never heard gets 1/2.
    return (chyby + 1.0) / (zasahy + chyby + 2.0);
}

std::vector<double> VahyZnaku(const std::vector<std::string>& znaky, const std::vector<PocetZnaku>& nedavne,
                              const std::string& novy, const NastaveniVyberu& nastaveni)
{
    std::vector<double> vahy;
    for (const std::string& znak : znaky) {
        const auto it = std::find_if(nedavne.begin(), nedavne.end(), [&znak](const PocetZnaku& p) { return p.Znak == znak; });
        // A character missing from the recent counts is treated as 0 right and 0 wrong, which
        // gives 0.5.
        double vaha = std::max(nastaveni.Podlaha, MiraChyb(it != nedavne.end() ? *it : PocetZnaku { znak, 0, 0 }));
        if (znak == novy) {
            vaha *= nastaveni.NasobekNoveho;
        }
        vahy.push_back(vaha);
    }
    return vahy;
}

int VylosujZnak(const std::vector<double>& vahy, const NahodneCislo& nahoda)
{
    // Whole thousandths, so that a seed draws the same on every platform.
    std::vector<int> dily;
    int celkem = 0;
    for (double v : vahy) {
        // Every weight becomes at least one part, so even a zero weight can still be drawn.
        // Weights 0.5 and 0.1 give 500 and 100 parts, 600 in all, and a draw of 520 lands on index
        // 1.
        dily.push_back(std::max(1, static_cast<int>(std::lround(v * 1000.0))));
        celkem += dily.back();
    }
    // Only an empty list of weights leaves the total at 0, and then index 0 is returned without a
    // draw.
    if (celkem == 0) {
        return 0;
    }
    int los = nahoda(celkem);
    for (size_t i = 0; i < dily.size(); ++i) {
        if (los < dily[i]) {
            return static_cast<int>(i);
        }
        los -= dily[i];
    }
    return static_cast<int>(dily.size()) - 1;
}

std::vector<std::string> SestavSkupinu(const std::vector<std::string>& znaky, const std::vector<double>& vahy,
                                       int delka, const NahodneCislo& nahoda)
{
    std::vector<std::string> skupina;
    if (znaky.empty()) {
        return skupina;
    }
    if (delka <= 0) {
        // A length of 0 or less draws one from 1 to 10.
        delka = 1 + nahoda(kNejdelsiSkupina);
    }
    for (int i = 0; i < delka; ++i) {
        // The index comes from `vahy`, so it must have exactly one weight per character of
        // `znaky`.
        skupina.push_back(znaky[static_cast<size_t>(VylosujZnak(vahy, nahoda))]);
    }
    return skupina;
}
