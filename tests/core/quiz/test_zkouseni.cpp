/*
 * Checks the quiz: marking buttons on table items, building the question pool from table columns,
 * the start checks in TZkouseni::Zacit, question and option draws in NovaOtazka, answer comparison
 * in Vyhodnot, percentage rounding, and the per-user statistics INI file. Scripted feeds exact
 * draws, so the tests pin down the order in which NovaOtazka uses them; TNahoda gives seeded runs.
 * The answer and draw tests call Zacit first and stop if it fails, so they never use the other
 * methods after a refused start. The statistics fixture gives each process its own temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "../support/TwoProcesses.h"
#include "core/quiz/Zkouseni.h"
#include "core/settings/IniFile.h"
#include "core/text/Cp1250.h"
#include "core/text/FileIO.h"

namespace {
// Turns a UTF-8 literal into the Windows-1250 bytes that the quiz code compares.
std::string Cp(const char* utf8) { return Utf8ToCp1250(utf8); }

// Hands out a fixed list of draws and fails the test when the code asks for more or out of range.
struct Scripted
{
    // Draws are used from the front, one per call.
    std::deque<int> draws;
    // Counts every call, including calls made after the script ran out.
    int asked = 0;
    // The lambda captures this, so the Scripted must outlive the function it returns. Each draw
    // must be below the bound n passed by the code; a draw that breaks this fails the test but is
    // still returned.
    NahodneCislo fn()
    {
        return [this](int n) {
            ++asked;
            if (draws.empty()) {
                ADD_FAILURE() << "more draws than scripted";
                return 0;
            }
            const int v = draws.front();
            draws.pop_front();
            EXPECT_LT(v, n);
            return v;
        };
    }
};

// Each question is "q" followed by its answer. Duplicate answers are kept as given.
std::vector<PolozkaZkouseni> Pool(std::initializer_list<const char*> answers)
{
    std::vector<PolozkaZkouseni> pool;
    for (const char* a : answers) {
        pool.push_back({ std::string("q") + a, a });
    }
    return pool;
}

// Three rows with columns character, code and note. The codes are kept as the table's raw bytes.
Tabulka SmallTable()
{
    Tabulka t;
    t.Hlavicka = { "Znak", "Kod", "Pozn" };
    t.Radky = { { "A", "\xB7-", "" }, { "B", "-\xB7\xB7\xB7", "" }, { "C", "-\xB7-\xB7", "" } };
    return t;
}
} // namespace

// Trace of the expectations: Pismena ticks "A", "ch", "CH" and "z" but not the Windows-1250 "Č" or
// "."; Cisla ticks only single digits, so "1" and "0" but not "12".
TEST(ZkouseniOznac, MarkingButtonsOnMixedItems)
{
    const std::vector<std::string> items = { "A", "ch", Cp("Č"), "1", "12", ".", "CH", "z", "0" };
    // Each item gets OznacitPolozku with its current tick, so a button can keep or set a tick as
    // well as clear it.
    const auto apply = [&](Oznaceni button, std::vector<bool> ticks) {
        for (size_t i = 0; i < items.size(); ++i) {
            ticks[i] = OznacitPolozku(button, items[i], ticks[i]);
        }
        return ticks;
    };
    const std::vector<bool> none(items.size(), false);
    EXPECT_EQ(apply(Oznaceni::Pismena, none),
        (std::vector<bool> { true, true, false, false, false, false, true, true, false }));
    EXPECT_EQ(apply(Oznaceni::Cisla, none),
        (std::vector<bool> { false, false, false, true, false, false, false, false, true }));
    // Letters after digits keep the digits; neither button ever removes a tick.
    const std::vector<bool> both = apply(Oznaceni::Pismena, apply(Oznaceni::Cisla, none));
    EXPECT_EQ(both, (std::vector<bool> { true, true, false, true, false, false, true, true, true }));
    const std::vector<bool> all(items.size(), true);
    EXPECT_EQ(apply(Oznaceni::Pismena, all), all);
    EXPECT_EQ(apply(Oznaceni::Cisla, all), all);
    // Vse ticks every item and Nic clears every tick, whatever was set before.
    EXPECT_EQ(apply(Oznaceni::Vse, none), all);
    EXPECT_EQ(apply(Oznaceni::Nic, all), none);
}

TEST(ZkouseniPool, ColumnsBySubjectAndDirection)
{
    const Tabulka t = SmallTable();
    const std::vector<bool> ticks = { true, false, true, true, true }; // more ticks than rows: ignored
    // The third argument chooses Q-codes and the fourth the direction to Morse. Row 1 is unticked
    // and skipped, and the fourth and fifth ticks have no rows.
    const auto fromMorse = SestavOtazky(t, ticks, false, false);
    ASSERT_EQ(fromMorse.size(), 2u);
    EXPECT_EQ(fromMorse[0].Otazka, "\xB7-");
    EXPECT_EQ(fromMorse[0].Odpoved, "A");
    EXPECT_EQ(fromMorse[1].Odpoved, "C");
    const auto toMorse = SestavOtazky(t, ticks, false, true);
    EXPECT_EQ(toMorse[1].Otazka, "C");
    EXPECT_EQ(toMorse[1].Odpoved, "-\xB7-\xB7");

    Tabulka q;
    q.Radky = { { "QRL", "Are you busy?", "" } };
    // For Q-codes, the first column is the code and the second its meaning, swapped for the "to"
    // direction.
    const auto qFrom = SestavOtazky(q, { true }, true, false);
    EXPECT_EQ(qFrom[0].Otazka, "QRL");
    EXPECT_EQ(qFrom[0].Odpoved, "Are you busy?");
    const auto qTo = SestavOtazky(q, { true }, true, true);
    EXPECT_EQ(qTo[0].Otazka, "Are you busy?");
    EXPECT_EQ(qTo[0].Odpoved, "QRL");
}

TEST(ZkouseniStart, ChecksAndChoiceOfAnswerKind)
{
    TZkouseni z;
    // An empty pool is refused before anything else.
    EXPECT_EQ(z.Zacit({}, false, false, true), ChybaStartu::NeniCoZkouset);
    // Q-codes "to" force multiple choice, which needs at least five pairs, so four are refused.
    EXPECT_EQ(z.Zacit(Pool({ "a", "b", "c", "d" }), true, true, false), ChybaStartu::MaloPolozek);
    EXPECT_TRUE(z.Otazky.empty()); // a refusal changes nothing

    // Multiple choice asked for with fewer than 5 pairs: typed answers, silently.
    EXPECT_EQ(z.Zacit(Pool({ "a", "b", "c", "d" }), false, false, true), ChybaStartu::Zadna);
    EXPECT_FALSE(z.VyberZMoznosti);
    // Q-codes "to" always choose, whatever the check box says.
    EXPECT_EQ(z.Zacit(Pool({ "a", "b", "c", "d", "e" }), true, true, false), ChybaStartu::Zadna);
    EXPECT_TRUE(z.VyberZMoznosti);
    EXPECT_EQ(z.Zacit(Pool({ "a", "b", "c", "d", "e" }), false, true, true), ChybaStartu::Zadna);
    EXPECT_TRUE(z.VyberZMoznosti);
    EXPECT_EQ(z.Zacit(Pool({ "a", "b", "c", "d", "e" }), false, true, false), ChybaStartu::Zadna);
    EXPECT_FALSE(z.VyberZMoznosti);

    // Five pairs but only four different answers would never fill the slots: refused.
    z.Spravne = 3;
    // Only four different answers give MaloRuznychOdpovedi in both the asked-for and the forced
    // choice. The refused start leaves Spravne at 3.
    EXPECT_EQ(z.Zacit(Pool({ "a", "b", "c", "d", "d" }), false, false, true), ChybaStartu::MaloRuznychOdpovedi);
    EXPECT_EQ(z.Zacit(Pool({ "a", "b", "c", "d", "d" }), true, true, false), ChybaStartu::MaloRuznychOdpovedi);
    EXPECT_EQ(z.Spravne, 3);
    // Without multiple choice duplicates are fine; a start clears the counts.
    EXPECT_EQ(z.Zacit(Pool({ "a", "b", "c", "d", "d" }), false, false, false), ChybaStartu::Zadna);
    EXPECT_EQ(z.Spravne, 0);
    // Letter case makes answers different.
    EXPECT_EQ(z.Zacit(Pool({ "a", "A", "b", "c", "d" }), false, false, true), ChybaStartu::Zadna);
}

// NovaOtazka draws an index. If it equals the current one, it draws once more and keeps that
// result even when it repeats. Trace: 2,2 keeps 2; 2,3 gives 3; 1 differs at once, for five draws
// in all. A pool without choice uses no option draws.
TEST(ZkouseniNovaOtazka, OneRedrawOnlyAndItStands)
{
    TZkouseni z;
    z.AktualniOtazka = 2;
    ASSERT_EQ(z.Zacit(Pool({ "a", "b", "c", "d" }), false, false, false), ChybaStartu::Zadna);
    EXPECT_EQ(z.AktualniOtazka, 2); // a new run keeps it

    Scripted s { { 2, 2, 2, 3, 1 } };
    z.NovaOtazka(s.fn()); // repeat, redraw repeats again: it stands
    EXPECT_EQ(z.AktualniOtazka, 2);
    EXPECT_EQ(s.asked, 2);
    z.NovaOtazka(s.fn()); // repeat, redraw gives 3
    EXPECT_EQ(z.AktualniOtazka, 3);
    z.NovaOtazka(s.fn()); // different at once: one draw
    EXPECT_EQ(z.AktualniOtazka, 1);
    EXPECT_EQ(s.asked, 5);
    EXPECT_EQ(z.Otazka().Odpoved, "b");
}

TEST(ZkouseniNovaOtazka, OnePairPoolAsksTheSameQuestion)
{
    TZkouseni z;
    // An index left from an earlier pool is out of range for one pair, and every round gives 0.
    z.AktualniOtazka = 7; // left by an earlier, bigger pool
    ASSERT_EQ(z.Zacit(Pool({ "a" }), false, false, true), ChybaStartu::Zadna);
    TNahoda nahoda(1);
    for (int round = 0; round < 5; ++round) {
        z.NovaOtazka(std::ref(nahoda));
        EXPECT_EQ(z.AktualniOtazka, 0);
    }
}

// Trace: draw 1 picks "b", which fills the first slot. The wrong answers fill slots 2 to 5, and a
// draw equal to an answer already shown is drawn again: 1 repeats "b", 3 gives "d", 3 repeats,
// then 0, 5 and 2 give "a", "f" and "c". The last draw, 2, picks the index the right answer is
// swapped into.
TEST(ZkouseniNovaOtazka, SlotsRedrawDuplicatesAndSwapTheRightAnswer)
{
    TZkouseni z;
    z.AktualniOtazka = 0;
    ASSERT_EQ(z.Zacit(Pool({ "a", "b", "c", "d", "e", "f" }), false, false, true), ChybaStartu::Zadna);
    // question 1 ("b"); slots: 1 (dup of A1), 3, 3 (dup), 0, 5, 2; p = 2.
    Scripted s { { 1, 1, 3, 3, 0, 5, 2, 2 } };
    z.NovaOtazka(s.fn());
    EXPECT_TRUE(s.draws.empty());
    EXPECT_EQ(z.AktualniOtazka, 1);
    // "b" moved to slot 3, the wrong answer of slot 3 ("a") to slot 1.
    EXPECT_EQ(z.Moznosti, (std::array<std::string, 5> { "a", "d", "b", "f", "c" }));

    // Question 4 ("e"), then answers 0 to 3 with no repeats, and a swap index of 0 that leaves the
    // right answer in the first slot.
    Scripted nothingMoves { { 4, 0, 1, 2, 3, 0 } };
    z.NovaOtazka(nothingMoves.fn());
    EXPECT_EQ(z.Moznosti, (std::array<std::string, 5> { "e", "a", "b", "c", "d" }));
}

// With exactly five pairs, every answer appears once each round. Over 200 seeded rounds, the right
// answer must land in all five slots.
TEST(ZkouseniNovaOtazka, FivePairPoolShowsAllAnswersRightOneAnywhere)
{
    TZkouseni z;
    ASSERT_EQ(z.Zacit(Pool({ "a", "b", "c", "d", "e" }), false, false, true), ChybaStartu::Zadna);
    TNahoda nahoda(12345);
    std::set<size_t> places;
    for (int round = 0; round < 200; ++round) {
        z.NovaOtazka(std::ref(nahoda));
        std::array<std::string, 5> sorted = z.Moznosti;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::array<std::string, 5> { "a", "b", "c", "d", "e" }));
        const auto it = std::find(z.Moznosti.begin(), z.Moznosti.end(), z.Otazka().Odpoved);
        ASSERT_NE(it, z.Moznosti.end());
        places.insert(static_cast<size_t>(it - z.Moznosti.begin()));
    }
    EXPECT_EQ(places.size(), 5u);
}

// The same seed gives the same sequence. Values lie in 0 to n-1, all seven values appear within
// 500 draws, and n = 1 always gives 0.
TEST(ZkouseniNahoda, SeedGivesTheSameSequenceInRange)
{
    TNahoda a(42);
    TNahoda b(42);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) {
        const int v = a(7);
        EXPECT_EQ(v, b(7));
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 7);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(a(1), 0);
}

// stored is the only answer in the pool. given is the answer typed or chosen.
struct AnswerCase
{
    const char* name;
    bool qKody;
    bool doMorse;
    bool zMoznosti;
    std::string stored;
    std::string given;
    bool right;
};

// Typed Morse is mapped through ZnakyTecky and ZnakyCarky onto the standard dot and dash, then
// compared at its exact length, blanks included. Letters ignore only ASCII case, so Á and á
// differ. Q-code meanings follow the same case rule. A chosen answer is compared exactly, without
// case folding or Morse mapping.
TEST(ZkouseniVyhodnot, ComparisonRules)
{
    TNastaveniProgramu nastaveni;
    nastaveni.StandardniTecka = '\xB7';
    nastaveni.StandardniCarka = '-';
    nastaveni.ZnakyTecky = ".+*";
    nastaveni.ZnakyCarky = "_";
    const std::vector<AnswerCase> cases = {
        { "morse with other dot and dash", false, true, false, "\xB7-", "._", true },
        { "morse plus and star", false, true, false, "\xB7\xB7-", "+*-", true },
        { "morse wrong length", false, true, false, "\xB7-", ".", false },
        { "morse trailing blank counts", false, true, false, "\xB7-", "._ ", false },
        { "small a for A", false, false, false, "A", "a", true },
        { "small a-acute for A-acute", false, false, false, Cp("Á"), Cp("á"), false },
        { "full stop", false, false, false, ".", ".", true },
        { "ch for CH", false, false, false, "CH", "ch", true },
        { "empty typed answer", false, false, false, "A", "", false },
        { "empty against empty", false, false, false, "", "", true },
        { "leading blank", false, false, false, "A", " a", false },
        { "meaning ignores ascii case", true, false, false, "Are you busy?", "ARE YOU BUSY?", true },
        { "meaning keeps czech case", true, false, false, Cp("Čas"), Cp("čas"), false },
        { "choice exact", false, false, true, "A", "A", true },
        { "choice case counts", false, false, true, "A", "a", false },
        { "choice morse not normalised", false, true, true, "\xB7-", "._", false },
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        TZkouseni z;
        // Starting without multiple choice lets a one-pair pool start. The zMoznosti passed to
        // Vyhodnot then picks the comparison.
        ASSERT_EQ(z.Zacit({ { "q", c.stored } }, c.qKody, c.doMorse, false), ChybaStartu::Zadna);
        EXPECT_EQ(z.Vyhodnot(c.given, c.zMoznosti, nastaveni), c.right);
        // Every evaluation counts once in Zodpovezeno, right or wrong.
        EXPECT_EQ(z.Zodpovezeno, 1);
        EXPECT_EQ(z.Spravne, c.right ? 1 : 0);
    }
}

// Percent rounded half to even: 1/8 = 12.5 gives 12, 3/8 = 37.5 gives 38, 5/8 = 62.5 gives 62,
// 1/200 = 0.5 gives 0 and 3/200 = 1.5 gives 2. With nothing answered, 0/0 gives 0.
TEST(ZkouseniUspesnost, RoundsHalfToEven)
{
    const struct
    {
        int spravne, zodpovezeno, expected;
    } cases[] = { { 0, 0, 0 }, { 0, 5, 0 }, { 1, 8, 12 }, { 3, 8, 38 }, { 5, 8, 62 }, { 3, 4, 75 }, { 1, 3, 33 },
        { 2, 3, 67 }, { 1, 2, 50 }, { 1, 200, 0 }, { 3, 200, 2 }, { 5, 5, 100 }, { 7, 7, 100 } };
    for (const auto& c : cases) {
        EXPECT_EQ(SpoctiUspesnost(c.spravne, c.zodpovezeno), c.expected) << c.spravne << "/" << c.zodpovezeno;
    }
}

class ZkouseniStatistika : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the folder name keeps test runs in parallel from sharing a file.
        m_dir = std::filesystem::temp_directory_path() / ("raviziv_quiz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_dir);
        m_file = (m_dir / "statistika.ini").string();
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path m_dir;
    std::string m_file;
};

TEST_F(ZkouseniStatistika, EntryValueFormat)
{
    // The fields are joined by ";" with no quoting, and empty text leaves a trailing ";".
    EXPECT_EQ(ZaznamStatistiky(12, 10, "0:03:25", Cp("Překlad z pipovky")), Cp("12;10;0:03:25;Překlad z pipovky"));
    EXPECT_EQ(ZaznamStatistiky(0, 0, "0:00:00", ""), "0;0;0:00:00;");
}

TEST_F(ZkouseniStatistika, MissingFileListsNoUsers) { EXPECT_TRUE(UzivateleStatistiky(m_file).empty()); }

// Trace: the new user's section is added at the end. An existing key is overwritten in place. A
// new key for an existing user goes after that user's last key and before the blank line. The
// comment and blank line are kept, and users are listed in file order.
TEST_F(ZkouseniStatistika, WritesInPlaceAndKeepsOtherUsers)
{
    ASSERT_TRUE(WriteFileAtomic(m_file,
        "; comment\r\n[Petr]\r\n1.1.2020 10:00:00=3;2;0:01:00;x\r\n\r\n[Anonym]\r\n"
        "2.1.2020 8:00:00=1;1;0:00:10;y\r\n"));
    ASSERT_TRUE(ZapisStatistiku(m_file, Cp("Jiří"), "15.12.2026 5:00:00", Cp("12;10;0:03:25;Překlad z pipovky")));
    ASSERT_TRUE(ZapisStatistiku(m_file, "Anonym", "2.1.2020 8:00:00", "4;4;0:00:20;z"));
    ASSERT_TRUE(ZapisStatistiku(m_file, "Petr", "3.1.2020 9:00:00", "0;0;0:00:01;w"));
    EXPECT_EQ(UzivateleStatistiky(m_file), (std::vector<std::string> { "Petr", "Anonym", Cp("Jiří") }));
    EXPECT_EQ(*ReadFileBytes(m_file),
        "; comment\r\n[Petr]\r\n1.1.2020 10:00:00=3;2;0:01:00;x\r\n3.1.2020 9:00:00=0;0;0:00:01;w\r\n\r\n"
        "[Anonym]\r\n2.1.2020 8:00:00=4;4;0:00:20;z\r\n"
            + Cp("[Jiří]\r\n15.12.2026 5:00:00=12;10;0:03:25;Překlad z pipovky\r\n"));
}

TEST_F(ZkouseniStatistika, TwoInstancesWritingAtOnceKeepEveryEntry)
{
    constexpr int kEach = 100;
    // InTwoProcesses runs the lambda with who set to 0 and 1. The 100 keys per user must all
    // survive, so neither process loses the other's writes.
    EXPECT_TRUE(InTwoProcesses([this](int who) {
        for (int i = 0; i < kEach; ++i) {
            if (!ZapisStatistiku(m_file, who == 0 ? "Eva" : "Petr", std::to_string(i), "1;1;0:00:01;x")) {
                return false;
            }
        }
        return true;
    }));
    IniFile ini;
    ASSERT_TRUE(ini.Load(m_file));
    EXPECT_EQ(ini.Keys("Eva").size(), static_cast<size_t>(kEach));
    EXPECT_EQ(ini.Keys("Petr").size(), static_cast<size_t>(kEach));
}

TEST_F(ZkouseniStatistika, UnreadableFileIsNotReplaced)
{
    // A folder where the file should be: nothing can be read or written, and it is reported.
    std::filesystem::create_directories(m_file);
    EXPECT_FALSE(ZapisStatistiku(m_file, "Anonym", "k", "v"));
    EXPECT_TRUE(std::filesystem::is_directory(m_file));
}
