/*
 * Checks the Koch course code against fixed cases: aligning what was sent with a typed copy and
 * scoring hits, misses and extras, the 90 percent rule that opens the next lesson, weighting
 * characters by their recent error rate when groups are drawn, the tab-separated progress file
 * that two processes append to at once and that is left untouched when corrupt, course files and
 * their lookup across the shipped and user folders, and session plans whose whole schedule must
 * match their per-group schedules. Scoring always runs in the same order: ZnakyKopie splits the
 * copy, Zarovnej aligns it, Ohodnot counts the steps.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "../support/TempDir.h"
#include "../support/TwoProcesses.h"
#include "core/koch/KochKurz.h"
#include "core/koch/PostupKoch.h"
#include "core/koch/SezeniKoch.h"
#include "core/koch/VyberZnaku.h"
#include "core/koch/Zarovnani.h"
#include "core/paths/ProgramPaths.h"
#include "core/tables/SouboryTabulek.h"
#include "core/text/FileIO.h"

namespace
{
// Course order, with CH as a character of its own next to C and H. This order is also the order in
// which Ohodnot lists the per-character counts.
const std::vector<std::string> kZnaky = { "K", "M", "R", "S", "U", "A", "C", "H", "CH" };

// Turns a braced list of C strings into the vector the scoring functions take, so each case can
// write its sent characters inline.
std::vector<std::string> Odeslano(std::initializer_list<const char*> znaky) { return { znaky.begin(), znaky.end() }; }

HodnoceniKopie Oznamkuj(const std::vector<std::string>& odeslane, const std::string& kopie)
{
    // Splits the copy into known characters. Blanks, line breaks and case are dropped, and CH
    // written together is taken as one character; see the blanksAndCase and multiLetter cases.
    const std::vector<std::string> opsane = ZnakyKopie(kopie, kZnaky);
    // Ohodnot needs both the sent list and the alignment steps. kZnaky gives the order of its
    // per-character counts.
    return Ohodnot(odeslane, Zarovnej(odeslane, opsane), kZnaky);
}

// "<missing>" stands for an unreadable file, so a comparison with expected bytes fails instead of
// matching empty content.
std::string Obsah(const std::string& cesta) { return ReadFileBytes(cesta).value_or("<missing>"); }

// Binary mode writes "\r\n" unchanged. The temporary stream closes at the end of the statement, so
// the bytes are on disk before the next read.
void Zapis(const std::string& cesta, const std::string& bajty) { std::ofstream(cesta, std::ios::binary) << bajty; }

ZaznamKoch Zaznam(const std::string& uzivatel, int lekce, int zasahy, int celkem)
{
    // Only the user, the lesson and the hit and total counts vary. The single K entry gets every
    // hit and the rest as misses, so celkem must not be below zasahy.
    return { uzivatel, "2026-12-15T08:30:00", "koch.dat", lekce, 20, 12, zasahy, celkem, { { "K", zasahy, celkem - zasahy } } };
}
} // namespace

// ---- Alignment ----

struct PripadZarovnani
{
    // Used as the generated test name, so gtest requires it to hold only letters, digits and
    // underscores.
    const char* nazev;
    std::vector<std::string> odeslane;
    std::string kopie;
    // Expected hits, misses or wrong characters, and extras, compared with Zasahy, Chyby and
    // Navic.
    int zasahy, chyby, navic;
};

class Zarovnani : public testing::TestWithParam<PripadZarovnani>
{
};

// Runs once per PripadZarovnani listed in the instantiation below.
TEST_P(Zarovnani, CountsHitsMissesAndExtras)
{
    const PripadZarovnani& p = GetParam();
    const HodnoceniKopie h = Oznamkuj(p.odeslane, p.kopie);
    EXPECT_EQ(h.Zasahy, p.zasahy);
    EXPECT_EQ(h.Chyby, p.chyby);
    EXPECT_EQ(h.Navic, p.navic);
}

// The last argument names each generated test after the case's nazev, instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Koch, Zarovnani,
    testing::Values(
        PripadZarovnani { "exact", Odeslano({ "K", "M", "R", "S", "U" }), "KMRSU", 5, 0, 0 },
        // Position by position, every character after the gap would be wrong.
        PripadZarovnani { "firstMissed", Odeslano({ "K", "M", "R", "S", "U" }), "MRSU", 4, 1, 0 },
        PripadZarovnani { "middleMissed", Odeslano({ "K", "M", "R", "S", "U" }), "KMSU", 4, 1, 0 },
        PripadZarovnani { "extra", Odeslano({ "K", "M", "R", "S", "U" }), "KMRRSU", 5, 0, 1 },
        PripadZarovnani { "wrong", Odeslano({ "K", "M", "R", "S", "U" }), "KMASU", 4, 1, 0 },
        // A swapped pair keeps one of its two: one missed, one extra.
        PripadZarovnani { "swapped", Odeslano({ "K", "M", "R", "S", "U" }), "KMSRU", 4, 1, 1 },
        PripadZarovnani { "emptyCopy", Odeslano({ "K", "M", "R" }), "", 0, 3, 0 },
        PripadZarovnani { "blanksAndCase", Odeslano({ "K", "M", "R", "S", "U" }), " km r\r\ns u ", 5, 0, 0 },
        PripadZarovnani { "unknownKey", Odeslano({ "K", "M" }), "K?", 1, 1, 0 },
        // CH is one character; separated C and H stay two.
        PripadZarovnani { "multiLetter", Odeslano({ "C", "H", "CH", "A" }), "c h cha", 4, 0, 0 },
        PripadZarovnani { "onlyExtras", Odeslano({}), "KM", 0, 0, 2 }),
    [](const testing::TestParamInfo<PripadZarovnani>& info) { return info.param.nazev; });

TEST(Koch, PerCharacterCountsFollowTheCourseOrder)
{
    // Sent R K R M R against copy R K A M: R and K match, the second R is replaced by A, M matches
    // and the last R is missed. That gives 3 hits in 5 and Procenta 60.
    const HodnoceniKopie h = Oznamkuj(Odeslano({ "R", "K", "R", "M", "R" }), "RKAM");
    // R: right, wrong (A), missed at the end. S and the others were not sent and are left out.
    const std::vector<PocetZnaku> ocekavane = { { "K", 1, 0 }, { "M", 1, 0 }, { "R", 1, 2 } };
    // Only characters that were sent get an entry, and the entries come in kZnaky order, K before
    // M before R, not in the order they were sent.
    EXPECT_EQ(h.PoZnacich, ocekavane);
    EXPECT_EQ(h.Procenta(), 60);
}

TEST(Koch, AlignmentStepsPointIntoBothSides)
{
    const std::vector<std::string> odeslane = Odeslano({ "K", "M", "R" });
    // The blank in "KAR S" is dropped, so the copy reads K A R S and S gets copy index 3, not 4.
    const std::vector<KrokZarovnani> kroky = Zarovnej(odeslane, ZnakyKopie("KAR S", kZnaky));
    ASSERT_EQ(kroky.size(), 4u);
    EXPECT_EQ(kroky[0].Druh, DruhKroku::Shoda);
    EXPECT_EQ(kroky[1].Druh, DruhKroku::Zamena);
    EXPECT_EQ(kroky[1].Odeslany, 1);
    EXPECT_EQ(kroky[1].Opsany, 1);
    EXPECT_EQ(kroky[2].Druh, DruhKroku::Shoda);
    EXPECT_EQ(kroky[3].Druh, DruhKroku::Navic);
    // An extra step has no sent character, which is marked by -1. A missed step would have -1 on
    // the copy side instead.
    EXPECT_EQ(kroky[3].Odeslany, -1);
    EXPECT_EQ(kroky[3].Opsany, 3);
}

// A copy of 300,000 characters against a session's 3000 (a key held down, a pasted file): it is
// scored within a quarter of a gigabyte, which the whole table of both lengths (900 MB) is not.
TEST(Koch, AHugeCopyIsScoredInBoundedMemory)
{
#if defined(__SANITIZE_ADDRESS__)
    // Under the address sanitizer the address-space limit would make the child fail for reasons
    // other than the scoring.
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
    // The limit is set in a forked child, so only the child runs under it and the parent's gtest
    // process keeps its normal address space.
    const pid_t dite = ::fork();
    ASSERT_GE(dite, 0);
    if (dite == 0) {
        // 256 << 20 bytes is 256 MiB, used as both the soft and the hard limit of the address
        // space.
        const rlimit limit { 256u << 20, 256u << 20 };
        ::setrlimit(RLIMIT_AS, &limit);
        try {
            std::vector<std::string> odeslane;
            for (int i = 0; i < 3000; ++i) {
                // i % 5 cycles through K M R S U, the first five course characters.
                odeslane.push_back(kZnaky[static_cast<size_t>(i) % 5]);
            }
            std::string kopie;
            for (const std::string& z : odeslane) {
                kopie += z;
            }
            // The copy starts with exactly the 3000 sent characters, padded with K up to 300,000.
            // The expected score is therefore 3000 hits, no misses and 297,000 extras.
            kopie += std::string(300'000 - kopie.size(), 'K');
            const std::vector<std::string> opsane = ZnakyKopie(kopie, kZnaky);
            const std::vector<KrokZarovnani> kroky = Zarovnej(odeslane, opsane);
            const HodnoceniKopie h = Ohodnot(odeslane, kroky, kZnaky);
            // Every copied character is in the steps once, in order; what was sent is all right.
            int posledni = -1;
            for (const KrokZarovnani& k : kroky) {
                // Each copy index seen must be the one after the last, starting at 0. Steps with
                // Opsany below zero, which are misses, are skipped.
                if (k.Opsany >= 0 && k.Opsany != ++posledni) {
                    ::_exit(2);
                }
            }
            // 299,999 is the last copy index of 300,000 characters, so a step was seen for every
            // copied character.
            const bool spravne = posledni == 299'999 && h.Zasahy == 3000 && h.Chyby == 0 && h.Navic == 297'000;
            ::_exit(spravne ? 0 : 1);
        } catch (const std::bad_alloc&) {
            ::_exit(3);
        }
    }
    // The child reports through its exit code: it leaves with _exit, which skips gtest's handlers
    // and stdio flushing in the forked copy.
    int stav = 0;
    ASSERT_EQ(::waitpid(dite, &stav, 0), dite);
    ASSERT_TRUE(WIFEXITED(stav));
    // A child killed by a signal, for example on a memory fault, fails the WIFEXITED check before
    // the code is read.
    EXPECT_EQ(WEXITSTATUS(stav), 0) << "1: wrong score, 2: steps out of order, 3: out of memory";
#endif
}

// ---- Lesson progression ----

TEST(Koch, NextLessonOpensAtNinetyPercent)
{
    struct
    {
        // A pass needs at least 90 percent. For example 8 of 9 is 88.9 and fails, while 9 of 10 is
        // exactly 90 and passes.
        int zasahy, celkem;
        bool postup;
    } const pripady[] = { { 89, 100, false }, { 90, 100, true }, { 8, 9, false }, { 9, 10, true },
                          { 899, 1000, false }, { 10, 10, true }, { 0, 0, false } };
    // The {0, 0} case shows that an empty session never opens the next lesson, and that no
    // division by zero happens.
    for (const auto& p : pripady) {
        EXPECT_EQ(PostupDoDalsiLekce(p.zasahy, p.celkem), p.postup) << p.zasahy << "/" << p.celkem;
    }

    // 89.9 % shows as 89 and does not pass; what shows as 90 always passes.
    HodnoceniKopie h;
    h.Zasahy = 899;
    h.Chyby = 101;
    // 899 of 899 + 101 is 89.9 percent, truncated to 89 and not rounded to 90. This is why Postup
    // matches what the percentage shows.
    EXPECT_EQ(h.Procenta(), 89);
    EXPECT_FALSE(h.Postup());
    h.Zasahy = 900;
    h.Chyby = 100;
    EXPECT_EQ(h.Procenta(), 90);
    EXPECT_TRUE(h.Postup());
}

TEST(Koch, OpenLessonFollowsPassedSessions)
{
    // The second argument caps the result. With no records the first lesson is open.
    EXPECT_EQ(OtevrenaLekce({}, 39), 1);
    // 89 percent in lesson 3 does not pass, so lesson 1 stays the open one.
    EXPECT_EQ(OtevrenaLekce({ Zaznam("Eva", 3, 89, 100) }, 39), 1);
    // A pass at lesson 3 opens lesson 4.
    EXPECT_EQ(OtevrenaLekce({ Zaznam("Eva", 3, 90, 100) }, 39), 4);
    // A weak session after a pass does not close the lesson again.
    EXPECT_EQ(OtevrenaLekce({ Zaznam("Eva", 3, 90, 100), Zaznam("Eva", 4, 10, 100) }, 39), 4);
    // Passing the last lesson, 39 of 39, keeps 39 open rather than going past it.
    EXPECT_EQ(OtevrenaLekce({ Zaznam("Eva", 39, 100, 100) }, 39), 39);
}

// ---- Weighting ----

TEST(Koch, WeakCharacterIsDrawnMoreOften)
{
    const std::vector<std::string> znaky = { "K", "M", "R", "S" };
    // R was mostly missed lately; the others were copied right. S is the lesson's newest.
    const std::vector<PocetZnaku> nedavne = { { "K", 20, 0 }, { "M", 20, 0 }, { "R", 2, 8 }, { "S", 20, 0 } };
    // "S" is the lesson's newest character, whose weight gets the newest factor.
    const std::vector<double> vahy = VahyZnaku(znaky, nedavne, "S");
    // A fixed seed keeps the counts below repeatable from run to run.
    TNahoda nahoda(1234);
    std::map<std::string, int> pocty;
    for (int i = 0; i < 300; ++i) {
        // 300 groups of 10 characters each give the 3000 draws summed below.
        for (const std::string& z : SestavSkupinu(znaky, vahy, 10, [&nahoda](int n) { return nahoda(n); })) {
            ++pocty[z];
        }
    }
    // A drawn group always has the asked length and holds only characters of znaky.
    EXPECT_EQ(pocty["K"] + pocty["M"] + pocty["R"] + pocty["S"], 3000);
    // R's error rate is 0.75 against the floor of 0.1 for K and M: about seven times as often.
    EXPECT_GT(pocty["R"], 5 * pocty["K"]);
    // The error rates are smoothed as (misses + 1) / (total + 2). For R that is 9 / 12 = 0.75,
    // while K and M at 1 / 22 are raised to the floor of 0.1.
    EXPECT_GT(pocty["R"], 5 * pocty["M"]);
    // The floor keeps the well-known characters in play; the newest one comes up twice as often.
    EXPECT_GT(pocty["K"], 100);
    // S is also raised to the floor of 0.1 and then doubled as the newest, giving 0.2 against K's
    // 0.1. Checking 1.5 times rather than 2 leaves room for the randomness of the draws.
    EXPECT_GT(pocty["S"], pocty["K"] * 3 / 2);

    // The same seed draws the same groups.
    TNahoda a(99);
    TNahoda b(99);
    // Groups of length 0 are compared, so sameness rests on the length-0 result and not on which
    // characters are drawn.
    EXPECT_EQ(SestavSkupinu(znaky, vahy, 0, [&a](int n) { return a(n); }),
              SestavSkupinu(znaky, vahy, 0, [&b](int n) { return b(n); }));
}

TEST(Koch, WeightsFromErrorRateFloorAndNewest)
{
    const std::vector<double> vahy
        = VahyZnaku({ "K", "M", "R" }, { { "K", 98, 0 }, { "M", 4, 4 } }, "R", { 0.1, 2.0, 5 });
    ASSERT_EQ(vahy.size(), 3u);
    // K: (0 + 1) / (98 + 2) = 0.01, below the floor of 0.1, so the floor is used.
    EXPECT_DOUBLE_EQ(vahy[0], 0.1);        // 1/100 is below the floor
    // M: (4 + 1) / (8 + 2) = 0.5.
    EXPECT_DOUBLE_EQ(vahy[1], 0.5);        // 5/10
    // R has no entry: (0 + 1) / (0 + 2) = 0.5, multiplied by the newest factor of 2.0. The meaning
    // of the third option value, 5, is not tested here.
    EXPECT_DOUBLE_EQ(vahy[2], 2.0 * 0.5);  // never heard: half known, and the newest
}

TEST(Koch, RecentResultsSumTheLastSessions)
{
    std::vector<ZaznamKoch> z = { Zaznam("Eva", 1, 0, 10), Zaznam("Eva", 1, 5, 10), Zaznam("Eva", 1, 9, 10) };
    z[2].Znaky.push_back({ "M", 1, 1 });
    const std::vector<PocetZnaku> ocekavane = { { "K", 14, 6 }, { "M", 1, 1 } };
    // Only the last two records are summed. K gets 5 + 9 = 14 hits and 5 + 1 = 6 misses, and M
    // comes from the third record alone. The first record's 0 of 10 is left out.
    EXPECT_EQ(NedavneVysledky(z, 2), ocekavane);
}

TEST(Koch, CountsNearTheIntLimitNeitherOverflowNorWrap)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    std::vector<ZaznamKoch> z = { Zaznam("Eva", 1, kMax - 10, kMax), Zaznam("Eva", 1, kMax - 10, kMax) };
    // The two records sum to 2 * (kMax - 10) hits, which is more than an int holds. Hits stop at
    // kMax while the 20 misses are kept exact.
    const std::vector<PocetZnaku> soucet = NedavneVysledky(z, 5);
    ASSERT_EQ(soucet.size(), 1u);
    EXPECT_EQ(soucet[0].Zasahy, kMax);
    EXPECT_EQ(soucet[0].Chyby, 20);
    // The smoothed rate (kMax + 1) / (2 * kMax + 2) must be computed without int overflow to come
    // out as 0.5.
    EXPECT_NEAR(MiraChyb({ "K", kMax, kMax }), 0.5, 1e-6);
    // (kMax - 10) / kMax is just under 100 percent and truncates to 99.
    EXPECT_EQ(z[0].Procenta(), 99);
    EXPECT_TRUE(PostupDoDalsiLekce(kMax - 10, kMax));
    EXPECT_FALSE(PostupDoDalsiLekce(kMax / 2, kMax));
    HodnoceniKopie h;
    // Hits plus errors come to kMax - 1, just below the limit.
    h.Zasahy = kMax / 2;
    h.Chyby = kMax / 2;
    EXPECT_EQ(h.Procenta(), 50);
}

// ---- Progress file ----

TEST(Koch, TwoInstancesAppendingAtOnceKeepEverySession)
{
    TempDir dir;
    const std::string soubor = dir.File("koch-postup.txt");
    constexpr int kKazdy = 100;
    // InTwoProcesses passes 0 or 1 as kdo, so each process writes its own user, 100 records each.
    EXPECT_TRUE(InTwoProcesses([&soubor](int kdo) {
        for (int i = 0; i < kKazdy; ++i) {
            if (PridejZaznam(soubor, Zaznam(kdo == 0 ? "Eva" : "Petr", 1, i % 10, 10)) != StavZapisu::Zapsano) {
                return false;
            }
        }
        return true;
    }));
    const VysledekPostupu v = NactiPostup(soubor);
    ASSERT_EQ(v.Stav, StavPostupu::Nacteno);
    // Exactly 100 records per user means no append was lost or merged with the other process's
    // line.
    EXPECT_EQ(ZaznamyUzivatele(v.Zaznamy, "Eva", "koch.dat").size(), static_cast<size_t>(kKazdy));
    EXPECT_EQ(ZaznamyUzivatele(v.Zaznamy, "Petr", "koch.dat").size(), static_cast<size_t>(kKazdy));
}

TEST(Koch, ProgressFileKeepsOtherUsers)
{
    TempDir dir;
    const std::string soubor = dir.File("koch-postup.txt");
    ZaznamKoch eva = Zaznam("Eva", 2, 45, 50);
    // The character names "=", "/" and "," are the same characters the record format uses in
    // fields such as "K=1/0", so these entries must survive a write and a read unchanged.
    eva.Znaky = { { "=", 3, 1 }, { "/", 0, 2 }, { ",", 5, 0 }, { "CH", 1, 1 } };
    ASSERT_EQ(PridejZaznam(soubor, eva), StavZapisu::Zapsano);
    const std::string poPrvnim = Obsah(soubor);
    // A fresh file starts with the header line, ended by CRLF.
    EXPECT_EQ(poPrvnim.rfind(std::string(kHlavickaPostupu) + "\r\n", 0), 0u);

    const ZaznamKoch petr = Zaznam("Petr\tNovák", 1, 10, 20);
    ASSERT_EQ(PridejZaznam(soubor, petr), StavZapisu::Zapsano);
    const std::string poDruhem = Obsah(soubor);
    // The second append leaves the first record's bytes in place, so the file is appended to and
    // not rewritten.
    EXPECT_EQ(poDruhem.substr(0, poPrvnim.size()), poPrvnim);

    const VysledekPostupu v = NactiPostup(soubor);
    ASSERT_EQ(v.Stav, StavPostupu::Nacteno);
    ASSERT_EQ(v.Zaznamy.size(), 2u);
    EXPECT_EQ(v.Zaznamy[0], eva);
    // A tab would start a new field, so it is stored as a space.
    EXPECT_EQ(v.Zaznamy[1].Uzivatel, "Petr Novák");  // a tab would split the record
    EXPECT_EQ(ZaznamyUzivatele(v.Zaznamy, "Eva", "koch.dat").size(), 1u);
    // Records are filtered by course file as well as by user.
    EXPECT_TRUE(ZaznamyUzivatele(v.Zaznamy, "Eva", "czech-koch.dat").empty());
    // No temporary or backup file is left next to the progress file.
    EXPECT_EQ(dir.Entries(), std::vector<std::string> { "koch-postup.txt" });
}

TEST(Koch, CorruptProgressFileIsReportedAndLeftAlone)
{
    TempDir dir;
    const std::string soubor = dir.File("koch-postup.txt");
    const std::string dobry = std::string(kHlavickaPostupu) + "\r\n" + ZapisZaznamu(Zaznam("Eva", 1, 9, 10)) + "\r\n";
    struct
    {
        const char* nazev;
        std::string bajty;
        int radek;
    } const pripady[] = {
        { "foreign", "[Anonym]\r\nx=1\r\n", 1 },
        { "binary", std::string("\x00\x01\xff\r\n", 4), 1 },
        { "shortLine", dobry + "Eva\t2026\r\n", 3 },
        { "badNumber", dobry + "Eva\td\tkoch.dat\t1\t20\t0\tx\t10\r\n", 3 },
        { "rightAboveTotal", dobry + "Eva\td\tkoch.dat\t1\t20\t0\t11\t10\r\n", 3 },
        { "badCount", dobry + "Eva\td\tkoch.dat\t1\t20\t0\t1\t10\tK=1\r\n", 3 },
        // Numbers no session writes: their sums and products would overflow.
        { "hugeTotals", dobry + "Eva\td\tkoch.dat\t1\t20\t0\t2147483000\t2147483647\r\n", 3 },
        { "hugeCharacterCount", dobry + "Eva\td\tkoch.dat\t1\t20\t0\t1\t10\tK=2147483647/0\r\n", 3 },
        { "hugeLesson", dobry + "Eva\td\tkoch.dat\t2147483647\t20\t0\t9\t10\r\n", 3 },
        { "hugeSpeed", dobry + "Eva\td\tkoch.dat\t1\t2147483647\t0\t9\t10\r\n", 3 },
    };
    // Each case must be reported with its line number, give no records, refuse the append and
    // leave the bytes unchanged.
    for (const auto& p : pripady) {
        Zapis(soubor, p.bajty);
        const VysledekPostupu v = NactiPostup(soubor);
        EXPECT_EQ(v.Stav, StavPostupu::Poskozeno) << p.nazev;
        EXPECT_EQ(v.RadekChyby, p.radek) << p.nazev;
        EXPECT_TRUE(v.Zaznamy.empty()) << p.nazev;
        EXPECT_EQ(PridejZaznam(soubor, Zaznam("Eva", 1, 1, 1)), StavZapisu::Poskozeno) << p.nazev;
        EXPECT_EQ(Obsah(soubor), p.bajty) << p.nazev;
    }
    // An empty file is a fresh one.
    Zapis(soubor, "");
    // An empty file loads as Nacteno with no records, and the first append then writes to it.
    EXPECT_EQ(NactiPostup(soubor).Stav, StavPostupu::Nacteno);
    EXPECT_EQ(PridejZaznam(soubor, Zaznam("Eva", 1, 1, 1)), StavZapisu::Zapsano);
    EXPECT_EQ(NactiPostup(soubor).Zaznamy.size(), 1u);
}

// ---- Courses ----

TEST(Koch, CourseLessonsAndUnknownCharacters)
{
    TempDir dir;
    Tabulka abeceda;
    for (const char* znak : { "K", "M", "R", "CH", "." }) {
        abeceda.Radky.push_back({ znak, "-", "" });
    }
    // The "//" line is skipped, so its Q is not reported as unknown. Tabs and spaces both separate
    // characters, lower case folds to capitals, and the repeated K is dropped.
    Zapis(dir.File("koch.dat"), "// comment K Q\r\nK m\tR\r\n ch . K\r\n");
    VysledekKurzu k = NactiKurz(dir.File("koch.dat"), abeceda);
    ASSERT_EQ(k.Stav, StavKurzu::Nacteno);
    EXPECT_EQ(k.Kurz.Poradi, (std::vector<std::string> { "K", "M", "R", "CH", "." }));
    // Five characters make 4 lessons, because lesson 1 already holds two of them.
    EXPECT_EQ(k.Kurz.PocetLekci(), 4);
    EXPECT_EQ(k.Kurz.ZnakyLekce(1), (std::vector<std::string> { "K", "M" }));
    // Lesson n holds the first n + 1 characters, so lesson 3 adds the fourth, CH.
    EXPECT_EQ(k.Kurz.NovyZnak(3), "CH");
    // A lesson number past the end gives all 5 characters.
    EXPECT_EQ(k.Kurz.ZnakyLekce(99).size(), 5u);

    Zapis(dir.File("koch.dat"), "K M Q R \xC8 W\r\n");
    k = NactiKurz(dir.File("koch.dat"), abeceda);
    EXPECT_EQ(k.Stav, StavKurzu::NeznameZnaky);
    // Characters missing from the table are listed in file order, and the byte "\xC8" is reported
    // like any other.
    EXPECT_EQ(k.Nezname, (std::vector<std::string> { "Q", "\xC8", "W" }));

    Zapis(dir.File("koch.dat"), "K\r\n");
    // A single character cannot fill the first lesson, which needs two.
    EXPECT_EQ(NactiKurz(dir.File("koch.dat"), abeceda).Stav, StavKurzu::PrilisKratky);
    EXPECT_EQ(NactiKurz(dir.File("none.dat"), abeceda).Stav, StavKurzu::SouborChybi);
}

TEST(Koch, ShippedCoursesMatchTheirTables)
{
    const std::string data = std::string(RAVIZIV_TEST_DATA) + "/../../data/";
    const TNastaveniProgramu n;
    struct
    {
        const char* jazyk;
        size_t znaku;
        bool ch;
    } const jazyky[] = { { "english.lng", 40, false }, { "czech.lng", 41, true } };
    for (const auto& j : jazyky) {
        Tabulka abeceda;
        ASSERT_EQ(NactiAbecedu(abeceda, SouborTabulky(data, j.jazyk, "abeceda.dat"), false, n).Stav, TStavNacteni::Nacteno);
        const VysledekKurzu k = NactiKurz(SouborKurzu(data, j.jazyk), abeceda);
        EXPECT_EQ(k.Stav, StavKurzu::Nacteno) << j.jazyk;
        EXPECT_EQ(k.Kurz.Poradi.size(), j.znaku) << j.jazyk;
        EXPECT_EQ(k.Kurz.ZnakyLekce(1), (std::vector<std::string> { "K", "M" })) << j.jazyk;
        // The Czech course must hold CH exactly once and the English course never.
        EXPECT_EQ(std::count(k.Kurz.Poradi.begin(), k.Kurz.Poradi.end(), "CH"), j.ch ? 1 : 0) << j.jazyk;
    }
}

TEST(Koch, CoursesOfBothFoldersAreListedOnceAndNamedByLanguage)
{
    TempDir dir;
    // The shipped courses, and the user's copy of one and a course of their own.
    for (const char* soubor : { "share/raviziv/abeceda.dat", "share/raviziv/koch.dat",
                                "share/raviziv/jazyky/czech-koch.dat", "cfg/raviziv/jazyky/czech-koch.dat",
                                "cfg/raviziv/jazyky/polish-koch.dat", "cfg/raviziv/jazyky/koch.dat.bak" }) {
        std::filesystem::create_directories(std::filesystem::path(dir.File(soubor)).parent_path());
        // Every file gets the same content; only where it sits matters for the listing.
        std::ofstream(dir.File(soubor)) << "K M\r\n";
    }
    std::filesystem::create_directories(dir.File("bin"));
    const ProgramPaths cesty = ProgramPaths::Detect(dir.File("bin"), { dir.File("cfg"), dir.Path() });
    ASSERT_FALSE(cesty.IsPortable());
    // czech-koch.dat is in both folders but is listed once, the user's polish course appears, and
    // koch.dat.bak is left out.
    EXPECT_EQ(AvailableCourses(cesty),
              (std::vector<std::string> { "jazyky/czech-koch.dat", "jazyky/polish-koch.dat", "koch.dat" }));

    const struct
    {
        const char* jazyk;
        const char* kurz;
        const char* jazykKurzu;
    } jazyky[] = { { "czech.lng", "jazyky/czech-koch.dat", "czech" },
                   { "polish.lng", "jazyky/polish-koch.dat", "polish" },
                   { "english.lng", "koch.dat", "" } };
    for (const auto& j : jazyky) {
        // A language without a course of its own falls back to koch.dat.
        EXPECT_EQ(CourseForLanguage(cesty, j.jazyk), j.kurz) << j.jazyk;
        EXPECT_EQ(CourseLanguage(j.kurz), j.jazykKurzu) << j.jazyk;
    }
    // An empty language part, or a name outside jazyky/, gives no language.
    EXPECT_EQ(CourseLanguage("jazyky/-koch.dat"), "");
    EXPECT_EQ(CourseLanguage("czech-koch.dat"), "");
}

// ---- Session plan ----

TEST(Koch, SessionFillsItsTimeWithGroupsOfTheLesson)
{
    Tabulka abeceda;
    // The table's codes here are written with '-' and the byte in t.
    const std::string t = "\xB7";
    abeceda.Radky = { { "K", "-" + t + "-", "" }, { "M", "--", "" }, { "CH", "----", "" } };
    ParametrySezeni p;
    p.Znaky = { "K", "M", "CH", "Q" };  // Q is not in the table: never drawn
    p.Vahy = { 1, 1, 1, 100 };
    p.DelkaSkupiny = 3;
    p.TrvaniMs = 5000;
    p.Wpm = 20;
    TNahoda nahoda(5);
    const TNastaveniProgramu n;
    // At 1000 samples per second, one sample is one millisecond, so the 5000 below is five
    // seconds.
    const int rate = 1000;
    const PlanSezeni plan = NaplanujSezeni(p, abeceda, n, rate, [&nahoda](int k) { return nahoda(k); });

    ASSERT_FALSE(plan.Skupiny.empty());
    // The last group reaches the set time; without it the time would not be filled.
    EXPECT_GE(plan.Rozvrh.totalLength, 5000);
    TNastaveniProgramu rychlost = n;
    rychlost.DelkaTecky = 60;  // 20 WPM
    // ZacatkySkupin is 1-based, so cutting at the last start minus 1 keeps everything before the
    // last group.
    std::string bezPosledni = plan.Morse.substr(0, static_cast<size_t>(plan.ZacatkySkupin.back() - 1));
    EXPECT_LT(BuildSchedule(bezPosledni, rychlost, rate).totalLength, 5000);

    std::string morse;
    for (size_t g = 0; g < plan.Skupiny.size(); ++g) {
        ASSERT_EQ(plan.Skupiny[g].size(), 3u);
        // The first group starts at position 1. A later group starts 3 past the previous end, once
        // "//" is counted in 1-based positions.
        EXPECT_EQ(plan.ZacatkySkupin[g], static_cast<long long>(morse.size() + (g == 0 ? 1 : 3)));
        morse += g == 0 ? "" : "//";
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NE(plan.Skupiny[g][i], "Q");
            // Characters inside a group are separated by "/", groups by "//".
            morse += (i == 0 ? "" : "/") + KodZnaku(abeceda, plan.Skupiny[g][i]);
        }
    }
    EXPECT_EQ(plan.Morse, morse);
    // A dash is 3 units of 60 ms at 20 WPM, which is 180 samples at this rate.
    EXPECT_EQ(plan.Rozvrh.tones.front().length, 3 * 60);  // every character here starts with a dash

    // A stop scores the groups heard whole: not the one still playing.
    size_t vsech = 0;
    for (const auto& s : plan.Skupiny) {
        vsech += s.size();
    }
    // Past the schedule's end, every drawn character counts as sent.
    EXPECT_EQ(plan.Odeslane(std::numeric_limits<int64_t>::max()).size(), vsech);
    ASSERT_GE(plan.Skupiny.size(), 2u);
    // The end sample of group g: the end of its last tone whose position lies before the next
    // group's start.
    const auto konecSkupiny = [&plan](size_t g) {
        const ScheduledTone* posledni = nullptr;
        for (const ScheduledTone& ton : plan.Rozvrh.tones) {
            const bool dalsi = g + 1 < plan.ZacatkySkupin.size() && ton.position >= plan.ZacatkySkupin[g + 1];
            if (ton.position >= plan.ZacatkySkupin[g] && !dalsi) {
                posledni = &ton;
            }
        }
        return posledni->start + posledni->length;
    };
    const struct
    {
        int64_t vzorek;
        size_t znaku;
    } pripady[] = {
        { -1, 0 },
        { plan.Rozvrh.tones[0].start, 0 },       // the first group has just begun
        { konecSkupiny(0) - 1, 0 },              // its last element still sounds
        { konecSkupiny(0), 3 },
        { konecSkupiny(1) - 1, 3 },              // the second group cut off in its last element
        { konecSkupiny(1), 6 },
    };
    // A group counts as sent only once its last tone has ended, so one sample earlier still leaves
    // it out.
    for (const auto& p : pripady) {
        EXPECT_EQ(plan.Odeslane(p.vzorek).size(), p.znaku) << p.vzorek;
    }

    // Played group by group, the groups' tones laid at their starts are the session's tones.
    std::vector<ScheduledTone> poSkupinach;
    for (size_t g = 0; g < plan.Skupiny.size(); ++g) {
        const PlaybackSchedule s = plan.GroupSchedule(g);
        ASSERT_FALSE(s.tones.empty());
        EXPECT_EQ(s.tones.front().start, 0);
        // Each group schedule starts at 0 and is exactly as long as its span in the whole
        // schedule.
        EXPECT_EQ(s.totalLength, plan.GroupEnd(g) - plan.GroupStart(g));
        EXPECT_EQ(plan.GroupEnd(g), konecSkupiny(g));
        EXPECT_EQ(plan.Odeslane(plan.GroupEnd(g)).size(), 3 * (g + 1));
        EXPECT_EQ(plan.Odeslane(plan.GroupStart(g)).size(), 3 * g);
        for (ScheduledTone t : s.tones) {
            t.start += plan.GroupStart(g);
            poSkupinach.push_back(t);
        }
    }
    // Shifted by GroupStart, the groups' tones must match the session's tones one to one in start,
    // length and position.
    ASSERT_EQ(poSkupinach.size(), plan.Rozvrh.tones.size());
    for (size_t i = 0; i < poSkupinach.size(); ++i) {
        EXPECT_EQ(poSkupinach[i].start, plan.Rozvrh.tones[i].start);
        EXPECT_EQ(poSkupinach[i].length, plan.Rozvrh.tones[i].length);
        EXPECT_EQ(poSkupinach[i].position, plan.Rozvrh.tones[i].position);
    }
    EXPECT_EQ(plan.GroupEnd(plan.Skupiny.size() - 1), plan.Rozvrh.totalLength);
    // A group index past the last gives an empty schedule.
    EXPECT_TRUE(plan.GroupSchedule(plan.Skupiny.size()).tones.empty());
}

TEST(Koch, CopyOfTheGroupCutOffIsNotScored)
{
    // Sent K M R; the copy goes on with the first letter of the group the stop cut off.
    const std::vector<std::string> odeslane { "K", "M", "R" };
    const std::vector<std::string> opsane { "K", "M", "R", "K" };
    std::vector<KrokZarovnani> kroky = Zarovnej(odeslane, opsane);
    // The trailing K is the start of a group that was cut off, so it is dropped and not counted as
    // an extra.
    DropTrailingExtras(kroky);
    const HodnoceniKopie h = Ohodnot(odeslane, kroky, { "K", "M", "R" });
    EXPECT_EQ(h.Zasahy, 3);
    // Without DropTrailingExtras, Ohodnot would get one more extra step, from the cut-off K.
    EXPECT_EQ(h.Celkem(), 3);

    // An extra character inside the copy still counts.
    kroky = Zarovnej(odeslane, { "K", "X", "M", "R" });
    DropTrailingExtras(kroky);
    // DropTrailingExtras removes only trailing extras, so the X between sent characters is still
    // scored.
    EXPECT_EQ(Ohodnot(odeslane, kroky, { "K", "M", "R" }).Navic, 1);
}
