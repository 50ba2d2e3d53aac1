// Prosigns in angle brackets, both directions, on tables and settings taken from the input: without
// prosigns the plain translators' text, and the control bytes that stand in for prosigns while the
// translators run never reach the result.
#include <array>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "TranslatorInput.h"
#include "core/prosign/Prosigny.h"
#include "core/tables/Zapis.h"

namespace
{
// Control bytes that a stand-in could be: in none of the texts a result may copy.
std::array<bool, 256> StandIns(std::string_view input, std::initializer_list<const Tabulka*> tables,
                               const TNastaveniProgramu& n)
{
    // Candidates start as the control bytes 1 to 31 without tab, LF and CR; NUL is never a
    // candidate.
    std::array<bool, 256> free {};
    for (int c = 1; c < 32; ++c) {
        free[static_cast<size_t>(c)] = c != '\t' && c != '\n' && c != '\r';
    }
    // Any byte that occurs in a text stops being a candidate.
    const auto take = [&free](std::string_view text) {
        for (const char c : text) {
            free[static_cast<unsigned char>(c)] = false;
        }
    };
    take(input);
    take(n.NeprelozitelnyZnak);
    for (const Tabulka* table : tables) {
        for (const TRadekTabulky& row : table->Radky) {
            for (const std::string& cell : row) {
                take(cell);
            }
        }
    }
    return free;
}

void CheckNoStandIn(const std::string& result, const std::array<bool, 256>& standIns)
{
    for (const char c : result) {
        FUZZ_CHECK(!standIns[static_cast<unsigned char>(c)]);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const TNastaveniProgramu n = FuzzSettings(input);
    const Tabulka abeceda = FuzzTable(input, n, "SKARBTQ1<>?.\x01");
    Tabulka prosigny = FuzzTable(input, n, "<>SKAR");
    // The first cell of each prosign row is wrapped, so "SK" becomes "<SK>".
    for (TRadekTabulky& row : prosigny.Radky) {
        row[0] = "<" + row[0] + ">";
    }
    const Tabulka qkody = FuzzTable(input, n, "QRL?");
    const bool toMorse = input.ConsumeBool();
    // Morse input uses the configured dot and dash, '/', a blank and CR.
    const std::string morse {n.StandardniTecka, n.StandardniCarka, '/', ' ', '\r'};
    const std::string vstup = FuzzText(input, toMorse ? "<SKAR>< >x.\x01\x02" : morse, 2048);

    if (toMorse) {
        const auto plain = PrelozitDoPipovky(vstup, abeceda, nullptr, n);
        // With prosigns switched off, the result must equal the plain translation, including an
        // empty optional.
        FUZZ_CHECK(PrelozitDoPipovkySProsigny(vstup, abeceda, nullptr, n, false) == plain);
        const auto result = PrelozitDoPipovkySProsigny(vstup, abeceda, nullptr, n, true);
        FUZZ_CHECK(result.has_value());
        // Without a '<' no prosign can start, so the text must be the plain one.
        if (vstup.find('<') == std::string::npos) {
            FUZZ_CHECK(result == plain);
        }
        CheckNoStandIn(*result, StandIns(vstup, {&abeceda}, n));
        for (size_t p = 0; p < vstup.size(); ++p) {
            size_t delka = 0;
            // Each prosign found must be 4 to 8 bytes long and end with '>'.
            if (KodProsignu(vstup, p, abeceda, delka)) {
                FUZZ_CHECK(delka >= 4 && delka <= 8 && vstup[p + delka - 1] == '>');
            }
        }
        return 0;
    }
    const auto plain = PrelozitZPipovky(vstup, abeceda, qkody, n);
    // A null prosign table must also give the plain translation.
    FUZZ_CHECK(PrelozitZPipovkySProsigny(vstup, abeceda, qkody, nullptr, n) == plain);
    const auto result = PrelozitZPipovkySProsigny(vstup, abeceda, qkody, &prosigny, n);
    FUZZ_CHECK(result.has_value());
    CheckNoStandIn(*result, StandIns(vstup, {&abeceda, &qkody, &prosigny}, n));
    // Without a prosign's code among the input's codes, the text is the plain one.
    bool prosignCode = false;
    std::string code;
    // The appended '/' ends the last code; tab and LF are skipped without ending a code, while CR,
    // blank and '/' end one.
    for (const char c : vstup + "/") {
        if (c == '\t' || c == '\n') {
            continue;
        }
        if (c != '\r' && c != ' ' && c != '/') {
            code += c;
            continue;
        }
        for (const TRadekTabulky& row : prosigny.Radky) {
            // A code is compared in standard notation with each prosign row's second cell.
            prosignCode = prosignCode || (!code.empty() && StandardniZapis(code, n) == row[1]);
        }
        code.clear();
    }
    // Only when no code matches a prosign must the result equal the plain one.
    if (!prosignCode) {
        FUZZ_CHECK(result == plain);
    }
    return 0;
}
