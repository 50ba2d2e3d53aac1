// A Koch course file of any bytes, through what a session does with it: the lesson's characters
// and their weights from recent results, the plan of groups with the shipped alphabet, and the
// scoring of a copy of any bytes against what was sent.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "ShippedAlphabet.h"
#include "core/koch/KochKurz.h"
#include "core/koch/PostupKoch.h"
#include "core/koch/SezeniKoch.h"
#include "core/koch/VyberZnaku.h"
#include "core/koch/Zarovnani.h"

// The course order comes from any text; an order that yields no lesson leaves nothing to check, so
// the input ends there.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    KochKurz kurz;
    kurz.Poradi = PoradiZTextu(input.ConsumeRandomLengthString(512));
    if (kurz.PocetLekci() == 0) {
        return 0;
    }
    // Lessons reach two past each end of the course, so ZnakyLekce is also checked outside its
    // range and must still give from two characters up to the whole order.
    const int lekce = input.ConsumeIntegralInRange<int>(-2, kurz.PocetLekci() + 2);
    const std::vector<std::string> znaky = kurz.ZnakyLekce(lekce);
    FUZZ_CHECK(znaky.size() >= 2 && znaky.size() <= kurz.Poradi.size());

    // Recent results of any size a progress file may hold.
    std::vector<ZaznamKoch> zaznamy(input.ConsumeIntegralInRange<size_t>(0, 3));
    for (ZaznamKoch& z : zaznamy) {
        for (const std::string& znak : znaky) {
            // Each record scores every lesson character, with both counts anywhere from 0 to
            // kNejvicePocet.
            z.Znaky.push_back({ znak, input.ConsumeIntegralInRange<int>(0, kNejvicePocet),
                                input.ConsumeIntegralInRange<int>(0, kNejvicePocet) });
        }
    }
    // One weight per lesson character is expected, each finite and above zero, whatever the
    // counts, including all zeros.
    const std::vector<double> vahy = VahyZnaku(znaky, NedavneVysledky(zaznamy, 5), kurz.NovyZnak(lekce));
    FUZZ_CHECK(vahy.size() == znaky.size());
    for (const double v : vahy) {
        FUZZ_CHECK(std::isfinite(v) && v > 0);
    }

    ParametrySezeni p;
    p.Znaky = znaky;
    p.Vahy = vahy;
    // A group length of 0 is allowed here, and so is an effective speed of 0.
    p.DelkaSkupiny = input.ConsumeIntegralInRange<int>(0, kNejdelsiSkupina);
    p.TrvaniMs = input.ConsumeIntegralInRange<int>(1, 3000);
    p.Wpm = input.ConsumeIntegralInRange<int>(5, 60);
    p.EfektivniWpm = input.ConsumeIntegralInRange<int>(0, 60);
    // The seed comes from the input, so a failing plan replays from the same bytes.
    uint32_t seed = input.ConsumeIntegral<uint32_t>();
    TNahoda nahoda(seed);
    const PlanSezeni plan = NaplanujSezeni(p, ShippedAlphabet(), TNastaveniProgramu {}, 8000, std::ref(nahoda));
    // The check below expects that, asked with the largest int64_t, every planned character counts
    // as sent.
    const std::vector<std::string> odeslane = plan.Odeslane(std::numeric_limits<int64_t>::max());
    size_t vsech = 0;
    for (const auto& skupina : plan.Skupiny) {
        vsech += skupina.size();
        for (const std::string& znak : skupina) {
            FUZZ_CHECK(!KodZnaku(ShippedAlphabet(), znak).empty());
        }
    }
    FUZZ_CHECK(odeslane.size() == vsech);
    // Tone start times must rise strictly; two tones starting together fail.
    for (size_t i = 1; i < plan.Rozvrh.tones.size(); ++i) {
        FUZZ_CHECK(plan.Rozvrh.tones[i].start > plan.Rozvrh.tones[i - 1].start);
    }

    const std::vector<std::string> opsane = ZnakyKopie(input.ConsumeRemainingBytesAsString(), kurz.Poradi);
    const std::vector<KrokZarovnani> kroky = Zarovnej(odeslane, opsane);
    // Alignment indices start at -1; a step's non-negative index must be the previous one plus
    // one, and a negative one marks a gap on that side.
    int odeslany = -1;
    int opsany = -1;
    for (const KrokZarovnani& k : kroky) {
        FUZZ_CHECK(k.Odeslany < 0 || k.Odeslany == ++odeslany);
        FUZZ_CHECK(k.Opsany < 0 || k.Opsany == ++opsany);
    }
    // The last indices must reach the ends, so every sent and every copied character appears
    // exactly once.
    FUZZ_CHECK(odeslany + 1 == static_cast<int>(odeslane.size()) && opsany + 1 == static_cast<int>(opsane.size()));
    const HodnoceniKopie h = Ohodnot(odeslane, kroky, kurz.Poradi);
    // Every sent character scores as either a hit or an error.
    FUZZ_CHECK(h.Zasahy + h.Chyby == static_cast<int>(odeslane.size()));
    FUZZ_CHECK(h.Procenta() >= 0 && h.Procenta() <= 100);
    return 0;
}
