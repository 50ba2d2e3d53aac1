// The Koch progress file: any file reads as records or as corrupt; a readable file keeps every line
// byte for byte when a session is added, and a corrupt one is never touched.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "core/koch/PostupKoch.h"
#include "core/text/FileIO.h"

namespace
{
// A session as the trainer records it: a user and a date are never empty, a lesson is at least 1,
// and the right answers are part of the scored ones.
ZaznamKoch Session(FuzzedDataProvider& input)
{
    ZaznamKoch z;
    z.Uzivatel = "u" + input.ConsumeRandomLengthString(12);
    z.Datum = "2026-" + input.ConsumeRandomLengthString(16);
    z.Kurz = input.ConsumeRandomLengthString(12);
    z.Lekce = input.ConsumeIntegralInRange<int>(1, 1000);
    z.Wpm = input.ConsumeIntegralInRange<int>(0, 100);
    z.EfektivniWpm = input.ConsumeIntegralInRange<int>(0, 100);
    z.Celkem = input.ConsumeIntegralInRange<int>(0, 100000);
    z.Zasahy = input.ConsumeIntegralInRange<int>(0, z.Celkem);
    const int characters = input.ConsumeIntegralInRange<int>(0, 4);
    for (int i = 0; i < characters; ++i) {
        std::string znak = input.ConsumeRandomLengthString(3);
        if (znak.empty()) {
            znak = "E";
        }
        z.Znaky.push_back({ znak, input.ConsumeIntegralInRange<int>(0, 500), input.ConsumeIntegralInRange<int>(0, 500) });
    }
    return z;
}

bool Separator(char c) { return c == '\t' || c == '\r' || c == '\n'; }

// What the file can hold of a record: separators inside a field become blanks.
ZaznamKoch AsStored(ZaznamKoch z)
{
    for (std::string* field : { &z.Uzivatel, &z.Datum, &z.Kurz }) {
        std::replace_if(field->begin(), field->end(), Separator, ' ');
    }
    for (PocetZnaku& p : z.Znaky) {
        std::replace_if(p.Znak.begin(), p.Znak.end(), Separator, ' ');
    }
    return z;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFile file("koch-postup.txt");
    FuzzedDataProvider input(data, size);
    const ZaznamKoch session = Session(input);
    const std::string content = input.ConsumeRemainingBytesAsString();

    const VysledekPostupu read = CtiPostup(content);
    if (read.Stav == StavPostupu::Nacteno) {
        FUZZ_CHECK(read.RadekChyby == 0);
        // Every record reads back from what the writer makes of it.
        for (const ZaznamKoch& z : read.Zaznamy) {
            const VysledekPostupu again = CtiPostup(std::string(kHlavickaPostupu) + "\r\n" + ZapisZaznamu(z) + "\r\n");
            FUZZ_CHECK(again.Stav == StavPostupu::Nacteno && again.Zaznamy.size() == 1 && again.Zaznamy[0] == z);
        }
    } else {
        FUZZ_CHECK(read.Stav == StavPostupu::Poskozeno && read.RadekChyby >= 1 && read.Zaznamy.empty());
    }

    file.Write(content);
    const StavZapisu written = PridejZaznam(file.Path(), session);
    const std::optional<std::string> after = ReadFileBytes(file.Path());
    FUZZ_CHECK(after.has_value());
    if (read.Stav != StavPostupu::Nacteno) {
        FUZZ_CHECK(written == StavZapisu::Poskozeno && *after == content);
        return 0;
    }
    FUZZ_CHECK(written == StavZapisu::Zapsano);
    // The old bytes stay as they were, unless there was not a line in them; the session follows.
    const bool hadLines = !SplitLines(content).empty();
    if (hadLines) {
        FUZZ_CHECK(after->compare(0, content.size(), content) == 0);
    }
    const VysledekPostupu now = CtiPostup(*after);
    FUZZ_CHECK(now.Stav == StavPostupu::Nacteno);
    FUZZ_CHECK(now.Zaznamy.size() == read.Zaznamy.size() + 1);
    FUZZ_CHECK(std::equal(read.Zaznamy.begin(), read.Zaznamy.end(), now.Zaznamy.begin()));
    FUZZ_CHECK(now.Zaznamy.back() == AsStored(session));
    return 0;
}
