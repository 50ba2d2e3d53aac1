#include "core/tables/UpravyTabulky.h"

#include <gtest/gtest.h>

namespace
{
Tabulka Tab(std::initializer_list<const char*> prvniSloupec)
{
    Tabulka t;
    t.Hlavicka = {"Znak", "Kod", "Pozn"};
    int i = 0;
    for (const char* s : prvniSloupec) {
        t.Radky.push_back({s, std::to_string(i), "p" + std::to_string(i)});
        ++i;
    }
    return t;
}
} // namespace

TEST(UpravyTabulky, SmazRadekKeepsTheLastRowAndMovesTheRestUp)
{
    Tabulka t = Tab({"A", "B", "C"});
    EXPECT_TRUE(SmazRadek(t, 1));
    ASSERT_EQ(t.Radky.size(), 2u);
    EXPECT_EQ(t.Radky[1], (TRadekTabulky{"C", "2", "p2"}));
    EXPECT_FALSE(SmazRadek(t, 2));  // outside
    EXPECT_TRUE(SmazRadek(t, 1));
    EXPECT_FALSE(SmazRadek(t, 0));  // the only row stays
    ASSERT_EQ(t.Radky.size(), 1u);
    EXPECT_EQ(t.Radky[0][0], "A");
}

TEST(UpravyTabulky, ProhodRadkyMovesAllThreeCells)
{
    Tabulka t = Tab({"A", "B"});
    EXPECT_TRUE(ProhodRadky(t, 0, 1));
    EXPECT_EQ(t.Radky[0], (TRadekTabulky{"B", "1", "p1"}));
    EXPECT_EQ(t.Radky[1], (TRadekTabulky{"A", "0", "p0"}));
    EXPECT_FALSE(ProhodRadky(t, 0, -1));
    EXPECT_FALSE(ProhodRadky(t, 1, 2));
    EXPECT_FALSE(ProhodRadky(t, 1, 1));
}

TEST(UpravyTabulky, KeySearchCyclesThroughMatchesAndWraps)
{
    const Tabulka abeceda = Tab({"A", "b", "C", "B", "Ch"});
    struct Case
    {
        int aktualni;
        char klavesa;
        int vysledek;
    };
    for (const Case c : {Case{0, 'b', 1}, Case{1, 'B', 3}, Case{3, 'b', 1}, Case{4, 'a', 0}, Case{2, 'c', 4},
                         Case{4, 'c', 2}, Case{0, 'a', 0}, Case{0, 'x', -1}, Case{-1, 'a', 0}}) {
        EXPECT_EQ(NajdiRadekPodleZnaku(abeceda, c.aktualni, c.klavesa, 0), c.vysledek)
            << "from " << c.aktualni << " key " << c.klavesa;
    }
}

TEST(UpravyTabulky, KeySearchInQCodesComparesTheSecondCharacterAndSkipsShortCells)
{
    const Tabulka qkody = Tab({"QRA", "Q", "QSL", "qrz"});
    EXPECT_EQ(NajdiRadekPodleZnaku(qkody, 0, 'r', 1), 3);
    EXPECT_EQ(NajdiRadekPodleZnaku(qkody, 3, 'R', 1), 0);
    EXPECT_EQ(NajdiRadekPodleZnaku(qkody, 0, 'Q', 1), -1);
    EXPECT_EQ(NajdiRadekPodleZnaku(Tabulka{}, 0, 'A', 0), -1);
}
