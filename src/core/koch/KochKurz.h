#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/tables/Tabulka.h"

// A Koch course: the characters in the order they are learnt. Lesson n (from 1) drills the first
// n + 1 of them, so a course of N characters has N - 1 lessons. Text is Windows-1250.
//
// The course file holds the characters separated by blanks or line breaks; a character may be
// several letters (CH). Lines starting with "//" are comments, as in the table files.
struct KochKurz
{
    std::string Soubor;               // the file it came from (its name identifies the course)
    std::vector<std::string> Poradi;  // the order

    int PocetLekci() const { return Poradi.size() < 2 ? 0 : static_cast<int>(Poradi.size()) - 1; }
    // The characters of lesson n, clamped to the course's lessons.
    std::vector<std::string> ZnakyLekce(int lekce) const;
    // The character lesson n adds (the last of its characters).
    std::string NovyZnak(int lekce) const;
};

enum class StavKurzu
{
    Nacteno,
    SouborChybi,
    ChybaCteni,
    PrilisKratky,    // fewer than two characters: no lesson at all
    NeznameZnaky,    // characters the alphabet table does not know (listed in Nezname)
};

struct VysledekKurzu
{
    StavKurzu Stav = StavKurzu::SouborChybi;
    KochKurz Kurz;
    std::vector<std::string> Nezname;
};

// Parses a course file's bytes; repeated characters count once, at their first place.
std::vector<std::string> PoradiZTextu(std::string_view obsah);

// Loads a course and checks every character against column 0 of the alphabet table (ASCII letter
// case aside). The course is filled in whatever the state, so a caller may still show it.
VysledekKurzu NactiKurz(const std::string& cesta, const Tabulka& abeceda);

class ProgramPaths;

// The file name of the course, as the tables choose their language version: jazyky/<language>-koch.dat
// when there is one, else koch.dat in the program's folder.
std::string SouborKurzu(const std::string& slozka, const std::string& jazyk);
// The same over both folders of the layout, the user's copy first.
std::string SouborKurzu(const ProgramPaths& cesty, const std::string& jazyk);

// The courses the two folders hold, by name relative to them: "koch.dat" (the international order)
// and every "jazyky/<language>-koch.dat", sorted by name, each once.
std::vector<std::string> AvailableCourses(const ProgramPaths& cesty);
// The relative name of the course SouborKurzu chooses for a language.
std::string CourseForLanguage(const ProgramPaths& cesty, const std::string& jazyk);
// The language a course belongs to: "czech" for "jazyky/czech-koch.dat", empty for "koch.dat".
std::string CourseLanguage(std::string_view kurz);
