// A recording of any bytes: libsndfile either refuses it or streams samples, and the decoder turns
// whatever it hears into notation and nothing else.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "core/decode/MorseDecoder.h"
#include "sound/RecordingReader.h"

// libvorbis (through libsndfile) leaks its stream info on some damaged Ogg files; a plain C
// program that only opens, reads and closes such a file leaks the same. Not ours to fix.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbis.so\n"; }

namespace
{
constexpr int64_t kDecodedFrames = 8000;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFile file("recording");
    file.Write(std::string_view(reinterpret_cast<const char*>(data), size));

    RecordingReader reader;
    if (!reader.Open(file.Path())) {
        FUZZ_CHECK(!IsRecording(file.Path()));
        return 0;
    }
    FUZZ_CHECK(reader.Rate() >= 1000 && reader.Frames() >= 0);
    MorseDecoder decoder(reader.Rate(), '.', '-');
    std::vector<float> block;
    int64_t frames = 0;
    // Odd block sizes, as a live source hands them over.
    for (size_t want = 61; reader.Read(block, want) > 0; want = want * 3 % 1021 + 1) {
        FUZZ_CHECK(block.size() <= want);
        frames += static_cast<int64_t>(block.size());
        FUZZ_CHECK(reader.Position() == frames);
        // The decoder hears the first 8000 frames only: beyond that it repeats itself, and the
        // reader, the parser under test here, still reads the whole file.
        if (frames <= kDecodedFrames) {
            decoder.process(block.data(), block.size());
        }
        FUZZ_CHECK(decoder.inputLevel() >= 0 || decoder.inputLevel() != decoder.inputLevel());
    }
    decoder.finish();
    const std::string notation = decoder.takeNotation();
    FUZZ_CHECK(notation.find_first_not_of("./-") == std::string::npos);
    // A character comes first, and the silence after the last one is no gap.
    if (!notation.empty()) {
        FUZZ_CHECK(notation.front() != '/' && notation.back() != '/');
    }
    FUZZ_CHECK(decoder.toneHz() == 0 || (decoder.toneHz() >= 100 && decoder.toneHz() <= 4000));
    return 0;
}
