// A whole recording of any bytes as the program decodes a file: the reader's samples, the decoder
// with the shipped alphabet's codes, and the translation of its notation into text. The reader
// hands over only clean samples; the decoder writes only notation; the translation takes it all.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "ShippedAlphabet.h"
#include "core/decode/MorseDecoder.h"
#include "core/translate/Preklad.h"
#include "sound/RecordingReader.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbis.so\n"; }

namespace
{
// Beyond a few seconds the decoder repeats itself; this keeps an input's run short.
constexpr int64_t kMaxSeconds = 3;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFile file("decode-recording");
    file.Write(std::string_view(reinterpret_cast<const char*>(data), size));
    RecordingReader reader;
    if (!reader.Open(file.Path())) {
        return 0;
    }
    const TNastaveniProgramu settings {};
    MorseDecoder decoder(reader.Rate(), settings.StandardniTecka, settings.StandardniCarka);
    std::vector<std::string> codes;
    for (const TRadekTabulky& row : ShippedAlphabet().Radky) {
        codes.push_back(row[1]);
    }
    decoder.setCodes(codes);

    std::vector<float> block;
    const int64_t limit = kMaxSeconds * reader.Rate();
    while (reader.Position() < limit && reader.Read(block, 4096) > 0) {
        for (const float s : block) {
            FUZZ_CHECK(std::isfinite(s) && s >= -1.0f && s <= 1.0f);
        }
        decoder.process(block.data(), block.size());
    }
    decoder.finish();
    const std::string notation = decoder.takeNotation();
    const std::string marks = std::string(1, settings.StandardniTecka) + settings.StandardniCarka + "/";
    FUZZ_CHECK(notation.find_first_not_of(marks) == std::string::npos);

    const std::optional<std::string> text = PrelozitZPipovky(notation, ShippedAlphabet(), Tabulka {}, settings);
    FUZZ_CHECK(text.has_value());
    // Every character between gaps is the alphabet's or the mark for what cannot be translated.
    FUZZ_CHECK(notation.empty() || !text->empty());
    return 0;
}
