// Shared by the translator tests and fuzz targets (included by relative path): a plain reading of the
// translation rules, which passes over the table rows in order for every character. The translators
// use indexes; these must give the same text.
#pragma once

#include <string>

#include "core/tables/Tabulka.h"
#include "core/tables/Zapis.h"
#include "core/text/Cp1250.h"
#include "core/settings/NastaveniProgramu.h"

// True only for an ASCII digit or capital A to Z. Lowercase letters and bytes above 127 give
// false, so callers uppercase or fold the character first.
inline bool JeCisliceNeboVelke(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

// Decides whether the dot at p ends a sentence. It skips blanks, tabs and line breaks after the
// dot, then looks at the first other character. That character must fold to a capital, or be a
// digit when no digit stands before the dot. For example, "x. B" and "x. 5" end a sentence, but
// "1.5" and "x. b" do not.
inline bool KonecVetyPrimo(const std::string& t, size_t p)
{
    // A dot that is the last character never ends a sentence, so it goes on to the table lookup
    // like any other character.
    if (p == t.size() - 1) {
        return false;
    }
    // A digit before the dot keeps numbers such as "3.14" from counting as a sentence end.
    const bool cislicePred = p > 0 && t[p - 1] >= '0' && t[p - 1] <= '9';
    for (size_t j = p + 1; j < t.size(); ++j) {
        const char c = t[j];
        if (c == '\t' || c == '\n' || c == '\r' || c == ' ') {
            continue;
        }
        // Folding first lets an accented capital count as a capital. The digit test uses the
        // unfolded byte.
        const char f = OdstranDiakritikuZnaku(c);
        return (f >= 'A' && f <= 'Z') || (c >= '0' && c <= '9' && !cislicePred);
    }
    return false;
}

// Gives the text the translator should produce for the code direction. Every translated character
// gets its code followed by "/". A run of blanks or tabs adds one more "/", and a sentence-ending
// dot makes the gap three slashes. Slashes at the very end are removed.
inline std::string DoPipovkyPrimo(const std::string& vstup, const Tabulka& abeceda, const Tabulka& alternativy,
                           const TNastaveniProgramu& n)
{
    // klic is the row's first byte as written, and zaklad is that byte with its diacritics folded.
    // Rows whose uppercased cell is longer than one byte go to Vice instead.
    struct Jeden
    {
        char klic;
        char zaklad;
        std::string kod;
    };
    struct Vice
    {
        std::string klic;
        std::string kod;
    };
    std::vector<Jeden> jedny;
    std::vector<Vice> vice;
    // The alternatives come after the alphabet rows. So the exact match at 100 prefers an alphabet
    // row, while the folded fallback at 108 keeps the last match and so prefers an alternative.
    std::vector<TRadekTabulky> radky = abeceda.Radky;
    radky.insert(radky.end(), alternativy.Radky.begin(), alternativy.Radky.end());
    for (const TRadekTabulky& r : radky) {
        const std::string velke = AsciiUpperCase(r[0]);
        // Multi-character rows are used only when VyceznakaPismena is 2, or when it is 1 and the
        // cell is exactly "CH". Rows with an empty first cell are skipped.
        if (velke.size() == 1) {
            jedny.push_back({r[0][0], OdstranDiakritikuZnaku(r[0][0]), r[1]});
        } else if (!r[0].empty() && (n.VyceznakaPismena == 2 || (n.VyceznakaPismena == 1 && r[0] == "CH"))) {
            vice.push_back({velke, r[1]});
        }
    }
    std::string out;
    // Number of input bytes already consumed by a multi-character match, which the following
    // iterations skip.
    size_t preskok = 0;
    // Holds 0 after a character, 1 after a blank run and 2 after a sentence-ending dot. The output
    // already ends in "/" after each character, so a blank adds one (giving "//"). A dot adds "//"
    // after a character or "/" after blanks, reaching "///". A blank after that dot adds nothing.
    int mezera = 0;
    for (size_t p = 0; p < vstup.size(); ++p) {
        if (preskok > 0) {
            --preskok;
            continue;
        }
        const char x = vstup[p];
        const char X = AsciiUpper(x);
        const char Y = AsciiUpper(OdstranDiakritikuZnaku(x));
        // Line breaks are copied unchanged and leave mezera as it was.
        if (X == '\r' || X == '\n') {
            out += x;
            continue;
        }
        if (X == '\t' || X == ' ') {
            if (mezera == 0) {
                out += "/";
            }
            mezera = 1;
            continue;
        }
        if (X == '.' && n.TeckaJakoMezera && KonecVetyPrimo(vstup, p)) {
            out += mezera == 0 ? "//" : mezera == 1 ? "/" : "";
            mezera = 2;
            continue;
        }
        mezera = 0;
        bool hotovo = false;
        // Multi-character keys are tried first, in table order, against the uppercased, folded
        // slice of input of the same length. For a two-byte key such as "CH", preskok becomes 1,
        // so the "H" is not translated again.
        for (const Vice& v : vice) {
            if (vstup.size() - p >= v.klic.size() &&
                AsciiUpperCase(OdstranDiakritiku(vstup.substr(p, v.klic.size()))) == v.klic) {
                out += v.kod;
                preskok = v.klic.size() - 1;
                hotovo = true;
                break;
            }
        }
        // Next comes an exact match of the uppercased byte; the first such row wins.
        for (size_t i = 0; i < jedny.size() && !hotovo; ++i) {
            if (jedny[i].klic == X) {
                out += jedny[i].kod;
                hotovo = true;
            }
        }
        // Last comes the folded character. The last row with the same folded base is used, but
        // only if its code is not empty. For example, "á" with no row of its own takes the code of
        // an "A" row when A folds to A.
        if (!hotovo) {
            int posledni = -1;
            for (size_t i = 0; i < jedny.size(); ++i) {
                if (jedny[i].zaklad == Y) {
                    posledni = static_cast<int>(i);
                }
            }
            if (posledni >= 0 && !jedny[posledni].kod.empty()) {
                out += jedny[posledni].kod;
                hotovo = true;
            }
        }
        // A character with no usable row still produces a code and its separator, using
        // NeprelozitelnyZnak.
        if (!hotovo) {
            out += n.NeprelozitelnyZnak;
        }
        out += "/";
    }
    // Strips the slashes left by the last code, trailing blanks or a final dot.
    while (!out.empty() && out.back() == '/') {
        out.pop_back();
    }
    return out;
}

// Gives the text the translator should produce from code. Bytes other than CR, blank and "/" build
// up a code. At each separator, that code is looked up in the alphabet, its letter is cased by the
// settings, and extra slashes become a blank or a dot. When PrekladatQKody is on, a second pass
// annotates Q-codes.
inline std::string ZPipovkyPrimo(std::string vstup, const Tabulka& abeceda, const Tabulka& qkody,
                          const TNastaveniProgramu& n)
{
    // The added "/" flushes the last code. Because that slash is the last byte it counts no
    // followers, but a "/" that already ended the input sees it and yields a blank.
    vstup += "/";
    std::string kod;
    std::string out;
    bool velke = true;
    bool zavorka = false;
    for (size_t p = 0; p < vstup.size(); ++p) {
        const char x = vstup[p];
        // Tabs and LF are dropped completely, so they neither build a code nor separate one.
        if (x == '\t' || x == '\n') {
            continue;
        }
        if (x != '\r' && x != ' ' && x != '/') {
            kod += x;
            continue;
        }
        int lomitek = 0;
        // lomitek counts the slashes directly after this one. For "A///B", the first slash sees 2
        // and adds ".", the second sees 1 and adds a blank, and the third adds nothing, giving "A.
        // B".
        if (x == '/' && p != vstup.size() - 1) {
            for (size_t k = p + 1; k < vstup.size() && vstup[k] == '/'; ++k) {
                ++lomitek;
            }
        }
        if (!kod.empty()) {
            bool nalezeno = false;
            std::string pismeno;
            for (const TRadekTabulky& r : abeceda.Radky) {
                // The gathered code is normalised with StandardniZapis before comparison. Every
                // row is scanned and the last match wins, except for bracket rows under
                // PrekladatZavorky.
                if (StandardniZapis(kod, n) == r[1]) {
                    nalezeno = true;
                    pismeno = r[0];
                    // Any bracket row stops the search, and the output alternates "(" and ")"
                    // whichever bracket actually matched. The first bracket in the text is "(".
                    if (n.PrekladatZavorky && (pismeno == "(" || pismeno == ")")) {
                        zavorka = !zavorka;
                        pismeno = zavorka ? "(" : ")";
                        break;
                    }
                }
            }
            if (nalezeno) {
                // VelikostPismen 0 gives uppercase and 1 gives lowercase. 2 gives lowercase with
                // the first byte capitalised while velke is set; velke starts true, so the text
                // opens with a capital.
                if (n.VelikostPismen == 0) {
                    pismeno = AsciiUpperCase(pismeno);
                } else {
                    pismeno = AsciiLowerCase(pismeno);
                    if (n.VelikostPismen == 2 && velke && !pismeno.empty()) {
                        pismeno[0] = AsciiUpper(pismeno[0]);
                    }
                }
                out += pismeno;
                // With TeckaJakoMezera off, a "." letter starts a new sentence. With it on, only a
                // run of three or more slashes does (see 191). "?" and "!" always start one.
                velke = n.TeckaJakoMezera ? false : pismeno == ".";
                if (pismeno == "?" || pismeno == "!") {
                    velke = true;
                }
            } else {
                out += n.NeprelozitelnyZnak;
            }
        }
        // A CR is written after the letter it ended, so CR LF input yields only CR, since the LF
        // was dropped at 139.
        if (x == '\r') {
            out += '\r';
        }
        if (lomitek == 1) {
            out += ' ';
        } else if (lomitek >= 2) {
            out += '.';
            velke = true;
        }
        kod.clear();
    }
    // The Q-code pass. A "Q" or "q" starts a candidate unless the character before it folds to a
    // digit or capital. The first row whose first cell matches case-insensitively, and is not
    // followed by a digit or capital, wins.
    if (!n.PrekladatQKody) {
        return out;
    }
    size_t p = 0;
    while (p < out.size()) {
        const char c = out[p];
        if ((c == 'Q' || c == 'q') &&
            (p == 0 || !JeCisliceNeboVelke(OdstranDiakritikuZnaku(AsciiUpper(out[p - 1]))))) {
            const TRadekTabulky* shoda = nullptr;
            for (const TRadekTabulky& r : qkody.Radky) {
                const size_t d = r[0].size();
                if (out.size() - p >= d && AsciiUpperCase(out.substr(p, d)) == AsciiUpperCase(r[0]) &&
                    (p + d == out.size() || !JeCisliceNeboVelke(AsciiUpper(out[p + d])))) {
                    shoda = &r;
                    break;
                }
            }
            if (shoda != nullptr) {
                const size_t za = p + (*shoda)[0].size();
                std::string text;
                // QKodyForma chooses the meaning: 0 takes the third cell and 1 the second, 2 takes
                // both. Any other value takes the third cell when the next non-blank character is
                // "?", and the second cell otherwise.
                if (n.QKodyForma == 0) {
                    text = (*shoda)[2];
                } else if (n.QKodyForma == 1) {
                    text = (*shoda)[1];
                } else if (n.QKodyForma == 2) {
                    text = (*shoda)[1] + " / " + (*shoda)[2];
                } else {
                    size_t j = za;
                    while (j < out.size() && out[j] == ' ') {
                        ++j;
                    }
                    text = j < out.size() && out[j] == '?' ? (*shoda)[2] : (*shoda)[1];
                }
                // The code is uppercased and its meaning put in brackets with a trailing blank.
                // With form 3, "qrl ?" becomes "QRL (" + third cell + ")  ?".
                const std::string vlozit = AsciiUpperCase((*shoda)[0]) + " (" + text + ") ";
                out = out.substr(0, p) + vlozit + out.substr(za);
                // Jumps past the inserted text so that the Q-code and its meaning are not scanned
                // again.
                p += vlozit.size();
                continue;
            }
        }
        ++p;
    }
    return out;
}
