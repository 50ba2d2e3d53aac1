/*
 * Tests the table-editing helpers: deleting and swapping rows, key search that steps through
 * matching rows and wraps around, and the check that refuses rows a table file could not store.
 * Each refusal is checked against what actually happens when the row is written and read back.
 */
#include "core/tables/UpravyTabulky.h"

#include <gtest/gtest.h>

#include "core/tables/SouboryTabulek.h"

namespace
{
// Builds a three-column table where row i holds the given first cell, the code "i" and the note
// "p" + i, so a moved row can be recognised by all three cells. For example, Tab({"A","B"}) gives
// {"A","0","p0"} and {"B","1","p1"}.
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
    // Deleting index 1 of A, B, C leaves C at index 1 with its original cells.
    EXPECT_TRUE(SmazRadek(t, 1));
    ASSERT_EQ(t.Radky.size(), 2u);
    EXPECT_EQ(t.Radky[1], (TRadekTabulky{"C", "2", "p2"}));
    EXPECT_FALSE(SmazRadek(t, 2));  // outside
    EXPECT_TRUE(SmazRadek(t, 1));
    // In a one-row table, index 0 is refused: the last row cannot be deleted.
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
    // A negative index, an index past the end and a swap of a row with itself all return false.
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
    // The search starts after the current row and wraps, comparing the key case-insensitively with
    // the first character. From 3, 'b' wraps back to 1, and 'c' from 2 finds "Ch". The current row
    // is returned only when it is the only match. A start of -1 searches from row 0, and no match
    // gives -1.
    for (const Case c : {Case{0, 'b', 1}, Case{1, 'B', 3}, Case{3, 'b', 1}, Case{4, 'a', 0}, Case{2, 'c', 4},
                         Case{4, 'c', 2}, Case{0, 'a', 0}, Case{0, 'x', -1}, Case{-1, 'a', 0}}) {
        EXPECT_EQ(NajdiRadekPodleZnaku(abeceda, c.aktualni, c.klavesa, 0), c.vysledek)
            << "from " << c.aktualni << " key " << c.klavesa;
    }
}

TEST(UpravyTabulky, KeySearchInQCodesComparesTheSecondCharacterAndSkipsShortCells)
{
    const Tabulka qkody = Tab({"QRA", "Q", "QSL", "qrz"});
    // With mode 1 the key is compared with the second character. From 0, 'r' skips the current row
    // "QRA" and finds "qrz". The one-character cell "Q" is never matched, and an empty table gives
    // -1.
    EXPECT_EQ(NajdiRadekPodleZnaku(qkody, 0, 'r', 1), 3);
    EXPECT_EQ(NajdiRadekPodleZnaku(qkody, 3, 'R', 1), 0);
    EXPECT_EQ(NajdiRadekPodleZnaku(qkody, 0, 'Q', 1), -1);
    EXPECT_EQ(NajdiRadekPodleZnaku(Tabulka{}, 0, 'A', 0), -1);
}

// A row is refused exactly when its file would load it back as a different row.
TEST(UpravyTabulky, RowsTheFileCannotHoldAreRefusedWithTheCharacter)
{
    // Default settings are used to write and read alphabet rows below.
    const TNastaveniProgramu n;
    const struct
    {
        bool abeceda;
        TRadekTabulky radek;
        TChybaPole chyba;
        char znak;
        int pole;
    } pripady[] = {
        {true, {"A", "\xB7-", "alfa (a)"}, TChybaPole::Zadna, 0, -1},
        {true, {"CH", "----", " mezera na za\xE8\xE1tku"}, TChybaPole::Zadna, 0, -1},
        {true, {"/", "-\xB7\xB7-\xB7", ""}, TChybaPole::Zadna, 0, -1},
        {true, {"A B", "\xB7-", ""}, TChybaPole::Znak, ' ', 0},
        {true, {"A", "\xB7 -", ""}, TChybaPole::Znak, ' ', 1},
        {true, {"A", "\xB7-\t", ""}, TChybaPole::Znak, '\t', 1},
        {true, {"//", "--", ""}, TChybaPole::Komentar, '/', 0},
        {false, {"QRL", "Jsem zanepr\xE1zdn\xECn", "Jste?"}, TChybaPole::Zadna, 0, -1},
        {false, {"QSL", "", "Jen ot\xE1zka; dv\xECma \x9A\xE1sti"}, TChybaPole::Zadna, 0, -1},
        {false, {"QR L", "a", ""}, TChybaPole::Znak, ' ', 0},
        {false, {"QRL", "a; b", "c"}, TChybaPole::Znak, ';', 1},
        {false, {"QRL", " a", ""}, TChybaPole::Znak, ' ', 1},
        {false, {"QRL", "a", "\tb"}, TChybaPole::Znak, '\t', 2},
        {false, {"//QRL", "a", ""}, TChybaPole::Komentar, '/', 0},
    };
    // Per the cases, a blank or tab anywhere in a first cell or code is refused, as is a first
    // cell starting "//". In Q-code rows, blanks and tabs in any cell, or a semicolon in the
    // second cell, are refused too, while a semicolon in the third cell is kept. Pole gives the
    // offending cell, or -1.
    for (const auto& p : pripady) {
        const TNeulozitelnePole v = NeulozitelnePole(p.radek, p.abeceda);
        const std::string popis = p.radek[0] + "|" + p.radek[1] + "|" + p.radek[2];
        EXPECT_EQ(v.Chyba, p.chyba) << popis;
        EXPECT_EQ(v.Znak, p.znak) << popis;
        EXPECT_EQ(v.Pole, p.pole) << popis;
        // What the file would give back: the same row exactly when the row is accepted.
        const std::string soubor =
            p.abeceda ? ZapisAbecedy(Tabulka {{}, {p.radek}}, n) : ZapisQKodu(Tabulka {{}, {p.radek}});
        // Drops the line ending that the writer puts after the single row, which is its last two
        // bytes.
        const std::string radek = soubor.substr(0, soubor.size() - 2);
        // A row written as a "//" line would be skipped as a comment when loaded, so it counts as
        // not stored even if it parses back.
        const bool komentar = radek.rfind("//", 0) == 0;
        const TRadekTabulky zpet = p.abeceda ? RadekAbecedy(radek, n) : RadekQKodu(radek);
        // A row must be accepted exactly when the file gives back the same row.
        EXPECT_EQ(!komentar && zpet == p.radek, p.chyba == TChybaPole::Zadna) << popis;
    }
}
