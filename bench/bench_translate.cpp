// Both translators on generated text of 1 MB and 10 MB: bytes of input per second.
#include <benchmark/benchmark.h>

#include <random>

#include "core/tables/Zapis.h"
#include "core/translate/Preklad.h"

namespace
{
// One set of default settings is shared by the tables and by both translators.
const TNastaveniProgramu kNastaveni;

// Each dot-dash code is turned into the program's own notation by StandardniZapis; the third
// column stays empty. "CH" is the only entry of two characters.
Tabulka Abeceda()
{
    static const std::pair<const char*, const char*> radky[] = {
        {"A", ".-"},     {"B", "-..."},   {"C", "-.-."},   {"D", "-.."},    {"E", "."},      {"F", "..-."},
        {"G", "--."},    {"H", "...."},   {"CH", "----"},  {"I", ".."},     {"J", ".---"},   {"K", "-.-"},
        {"L", ".-.."},   {"M", "--"},     {"N", "-."},     {"O", "---"},    {"P", ".--."},   {"Q", "--.-"},
        {"R", ".-."},    {"S", "..."},    {"T", "-"},      {"U", "..-"},    {"V", "...-"},   {"W", ".--"},
        {"X", "-..-"},   {"Y", "-.--"},   {"Z", "--.."},   {"1", ".----"},  {"2", "..---"},  {"3", "...--"},
        {"4", "....-"},  {"5", "....."},  {"6", "-...."},  {"7", "--..."},  {"8", "---.."},  {"9", "----."},
        {"0", "-----"},  {".", ".-.-.-"}, {",", "--..--"}, {"?", "..--.."}, {"!", "-.-.--"}, {"(", "-.--."},
        {")", "-.--.-"}, {"-", "-....-"}, {"/", "-..-."},  {"=", "-...-"},
    };
    Tabulka t;
    for (const auto& [znaky, kod] : radky) {
        t.Radky.push_back({znaky, StandardniZapis(kod, kNastaveni), ""});
    }
    return t;
}

// These rows carry placeholder texts for the meaning and the question. Only the Morse-to-text
// translator is given them.
Tabulka QKody()
{
    Tabulka t;
    for (const char* kod : {"QRA", "QRG", "QRK", "QRL", "QRM", "QRN", "QRO", "QRP", "QRQ", "QRS", "QRT", "QRU",
                            "QRV", "QRX", "QRZ", "QSA", "QSB", "QSL", "QSO", "QSY", "QTH", "QTR"}) {
        t.Radky.push_back({kod, "meaning of the code", "question of the code?"});
    }
    return t;
}

// Sentences of words (some of them Q-codes and letters with diacritics), full stops, commas and
// line breaks, cut to the size asked for.
std::string Text(size_t velikost)
{
    static const char* const slova[] = {"ahoj", "svete", "chata", "QTH", "dnes", "zitra", "po\xE8" "asi",
                                        "radio", "stanice", "QRL", "p\xF8" "ijem", "sign\xE1l", "123"};
    std::mt19937 gen(1);
    std::string text;
    text.reserve(velikost + 100);
    while (text.size() < velikost) {
        // Sentences have 4 to 12 words.
        const int pocet = 4 + static_cast<int>(gen() % 9);
        for (int i = 0; i < pocet; ++i) {
            text += slova[gen() % std::size(slova)];
            // After a sentence's last word comes a comma and CRLF one time in three, otherwise a
            // full stop and a space.
            text += i + 1 < pocet ? " " : (gen() % 3 == 0 ? ",\r\n" : ". ");
        }
    }
    // The cut can land inside a word.
    text.resize(velikost);
    return text;
}

void DoPipovky(benchmark::State& state)
{
    const Tabulka abeceda = Abeceda();
    const std::string vstup = Text(static_cast<size_t>(state.range(0)));
    size_t zprav = 0;
    for (auto _ : state) {
        // The callback counts its calls in zprav and returns false every time.
        auto vysledek = PrelozitDoPipovky(vstup, abeceda, nullptr, kNastaveni, [&zprav](size_t, size_t) {
            ++zprav;
            return false;
        });
        benchmark::DoNotOptimize(vysledek);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void ZPipovky(benchmark::State& state)
{
    const Tabulka abeceda = Abeceda();
    const Tabulka qkody = QKody();
    // Morse of the generated text, cut to the size asked for at a character boundary.
    std::string vstup = *PrelozitDoPipovky(Text(static_cast<size_t>(state.range(0)) / 2), abeceda, nullptr, kNastaveni);
    vstup.resize(std::min(vstup.size(), static_cast<size_t>(state.range(0))));
    // When the Morse comes out short, its start is appended until the size is reached. For
    // example, 700 000 bytes of Morse against 1 048 576 asked gets its first 348 576 bytes added.
    while (vstup.size() < static_cast<size_t>(state.range(0))) {
        vstup += vstup.substr(0, static_cast<size_t>(state.range(0)) - vstup.size());
    }
    for (auto _ : state) {
        auto vysledek = PrelozitZPipovky(vstup, abeceda, qkody, kNastaveni, [](size_t, size_t) { return false; });
        benchmark::DoNotOptimize(vysledek);
    }
    // After the loops above, the input is exactly the requested size, so range(0) is its byte
    // count.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
} // namespace

BENCHMARK(DoPipovky)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(ZPipovky)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
