/*
 * Reads, writes and queries the Koch progress file. CtiZaznam parses one tab-separated line into a
 * record, and ZapisZaznamu writes a record in the same field order. CtiPostup checks the header
 * and fails the whole file at its first bad line; NactiPostup adds the file checks. PridejZaznam
 * appends one line under a file lock and refuses to touch a file that does not read.
 * ZaznamyUzivatele picks the records of one user and course, which OtevrenaLekce and
 * NedavneVysledky then work on.
 */
#include "core/koch/PostupKoch.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/text/FileIO.h"
#include "core/text/RecordFields.h"

namespace
{
// A sum of counts that stops at the largest int instead of overflowing.
int SectiOmezene(int a, int b)
{
    // The sum is taken in long long, so it cannot overflow before the cap; the largest int plus 5
    // gives the largest int.
    return static_cast<int>(std::min<long long>(static_cast<long long>(a) + b, std::numeric_limits<int>::max()));
}

bool CtiZaznam(std::string_view radek, ZaznamKoch& z)
{
    const std::vector<std::string_view> pole = TabFields(radek);
    // The eight fixed fields must all be there, and user and date must be non-empty; the course
    // field may be empty.
    if (pole.size() < 8 || pole[0].empty() || pole[1].empty()) {
        return false;
    }
    z.Uzivatel = std::string(pole[0]);
    z.Datum = std::string(pole[1]);
    z.Kurz = std::string(pole[2]);
    // Each count must read within its limit; the lesson must also be at least 1, and right answers
    // may not exceed scored ones.
    if (!ReadCount(pole[3], z.Lekce, kNejviceLekci) || z.Lekce < 1 || !ReadCount(pole[4], z.Wpm, kNejvyssiWpm)
        || !ReadCount(pole[5], z.EfektivniWpm, kNejvyssiWpm) || !ReadCount(pole[6], z.Zasahy, kNejvicePocet)
        || !ReadCount(pole[7], z.Celkem, kNejvicePocet) || z.Zasahy > z.Celkem) {
        return false;
    }
    for (size_t i = 8; i < pole.size(); ++i) {
        // The character may itself be "=" or "/": the counts are after the last "=".
        const size_t rovno = pole[i].rfind('=');
        // The last '=' is used, so "==3/1" is the character "=" with counts "3/1"; '=' at position
        // 0 would leave an empty character, which does not read.
        if (rovno == 0 || rovno == std::string_view::npos) {
            return false;
        }
        const std::string_view pocty = pole[i].substr(rovno + 1);
        // The first '/' after the '=' splits the counts, so "/=4/0" reads as character "/", 4
        // right and 0 wrong.
        const size_t lomitko = pocty.find('/');
        PocetZnaku p { std::string(pole[i].substr(0, rovno)), 0, 0 };
        if (lomitko == std::string_view::npos || !ReadCount(pocty.substr(0, lomitko), p.Zasahy, kNejvicePocet)
            || !ReadCount(pocty.substr(lomitko + 1), p.Chyby, kNejvicePocet)) {
            return false;
        }
        z.Znaky.push_back(std::move(p));
    }
    return true;
}
} // namespace

std::string ZapisZaznamu(const ZaznamKoch& z)
{
    std::string radek = OneField(z.Uzivatel) + '\t' + OneField(z.Datum) + '\t' + OneField(z.Kurz);
    // The five numbers go out in the order CtiZaznam reads them from fields 3 to 7.
    for (int cislo : { z.Lekce, z.Wpm, z.EfektivniWpm, z.Zasahy, z.Celkem }) {
        radek += '\t' + std::to_string(cislo);
    }
    for (const PocetZnaku& p : z.Znaky) {
        radek += '\t' + OneField(p.Znak) + '=' + std::to_string(p.Zasahy) + '/' + std::to_string(p.Chyby);
    }
    return radek;
}

VysledekPostupu CtiPostup(std::string_view obsah)
{
    VysledekPostupu v;
    const std::vector<std::string> radky = SplitLines(obsah);
    // Content with no lines reads as Nacteno with no records.
    if (radky.empty()) {
        return v;
    }
    // Only an exact match of the first line with the header is accepted.
    if (radky[0] != kHlavickaPostupu) {
        v.Stav = StavPostupu::Poskozeno;
        v.RadekChyby = 1;
        return v;
    }
    for (size_t i = 1; i < radky.size(); ++i) {
        if (radky[i].empty()) {
            continue;
        }
        ZaznamKoch z;
        if (!CtiZaznam(radky[i], z)) {
            v.Stav = StavPostupu::Poskozeno;
            // i is a 0-based index into the lines, so i + 1 is the 1-based line number. The
            // records already read are dropped, so a corrupt file never yields a partial list.
            v.RadekChyby = static_cast<int>(i + 1);
            v.Zaznamy.clear();
            return v;
        }
        v.Zaznamy.push_back(std::move(z));
    }
    return v;
}

VysledekPostupu NactiPostup(const std::string& cesta)
{
    if (!FileExists(cesta)) {
        // A missing file gives the default result, Nacteno with no records.
        return {};
    }
    const std::optional<std::string> obsah = ReadFileBytes(cesta);
    if (!obsah) {
        return { StavPostupu::ChybaCteni, 0, {} };
    }
    return CtiPostup(*obsah);
}

StavZapisu PridejZaznam(const std::string& cesta, const ZaznamKoch& zaznam)
{
    // Two instances appending at once would each write the file as it was before the other's line.
    const FileLock zamek(cesta);
    std::string obsah;
    if (FileExists(cesta)) {
        const std::optional<std::string> stary = ReadFileBytes(cesta);
        // The file is read and checked again under the lock. A file that fails to read or to parse
        // is left as it is on disk.
        if (!stary || CtiPostup(*stary).Stav != StavPostupu::Nacteno) {
            return StavZapisu::Poskozeno;
        }
        obsah = *stary;
    }
    // A missing or empty file starts with the header line, so the result reads back through
    // CtiPostup.
    if (SplitLines(obsah).empty()) {
        obsah = std::string(kHlavickaPostupu) + "\r\n";
    } else if (obsah.back() != '\n') {
        obsah += "\r\n";
    }
    obsah += ZapisZaznamu(zaznam) + "\r\n";
    return WriteFileAtomic(cesta, obsah) ? StavZapisu::Zapsano : StavZapisu::ChybaZapisu;
}

std::vector<ZaznamKoch> ZaznamyUzivatele(const std::vector<ZaznamKoch>& zaznamy, std::string_view uzivatel,
                                         std::string_view kurz)
{
    std::vector<ZaznamKoch> vyber;
    for (const ZaznamKoch& z : zaznamy) {
        // The user name passes through OneField, as ZapisZaznamu did when writing, so it compares
        // with the stored form; the course name is compared as given.
        if (z.Uzivatel == OneField(uzivatel) && z.Kurz == kurz) {
            vyber.push_back(z);
        }
    }
    return vyber;
}

int OtevrenaLekce(const std::vector<ZaznamKoch>& zaznamyUzivatele, int pocetLekci)
{
    int lekce = 1;
    for (const ZaznamKoch& z : zaznamyUzivatele) {
        // Only passed sessions raise the lesson, to one past the lesson they passed; a failed
        // session never lowers it.
        if (PostupDoDalsiLekce(z.Zasahy, z.Celkem)) {
            lekce = std::max(lekce, z.Lekce + 1);
        }
    }
    // std::max(1, pocetLekci) keeps the clamp's bounds in order for a course without lessons.
    // Passing lesson 4 of a 4-lesson course gives 5, which clamps to 4.
    return std::clamp(lekce, 1, std::max(1, pocetLekci));
}

std::vector<PocetZnaku> NedavneVysledky(const std::vector<ZaznamKoch>& zaznamyUzivatele, int posledni)
{
    std::vector<PocetZnaku> soucty;
    // Only the last `posledni` records are summed. With 8 records and posledni 5, od is 3 and
    // records 3 to 7 count; with 3 records, od is 0.
    const size_t od = zaznamyUzivatele.size() > static_cast<size_t>(std::max(0, posledni))
        ? zaznamyUzivatele.size() - static_cast<size_t>(posledni)
        : 0;
    for (size_t i = od; i < zaznamyUzivatele.size(); ++i) {
        for (const PocetZnaku& p : zaznamyUzivatele[i].Znaky) {
            // The linear search keeps the sums in the order characters first appear across those
            // sessions.
            auto it = std::find_if(soucty.begin(), soucty.end(), [&p](const PocetZnaku& s) { return s.Znak == p.Znak; });
            if (it == soucty.end()) {
                soucty.push_back({ p.Znak, 0, 0 });
                it = std::prev(soucty.end());
            }
            it->Zasahy = SectiOmezene(it->Zasahy, p.Zasahy);
            it->Chyby = SectiOmezene(it->Chyby, p.Chyby);
        }
    }
    return soucty;
}
