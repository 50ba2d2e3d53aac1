// A recording of any bytes: libsndfile either refuses it or streams mono samples, block by block,
// with the position counting every frame handed over. What the decoder makes of the samples is
// fuzz_decoder's part.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "sound/RecordingReader.h"

// libvorbis (through libsndfile) leaks its stream info on some damaged Ogg files; a plain C
// program that only opens, reads and closes such a file leaks the same. Not ours to fix.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbis.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFile file("recording");
    file.Write(std::string_view(reinterpret_cast<const char*>(data), size));

    RecordingReader reader;
    if (!reader.Open(file.Path())) {
        FUZZ_CHECK(!IsRecording(file.Path()));
        return 0;
    }
    FUZZ_CHECK(reader.Rate() >= RecordingReader::kMinRate && reader.Rate() <= RecordingReader::kMaxRate);
    FUZZ_CHECK(reader.Frames() >= 0);
    std::vector<float> block;
    int64_t frames = 0;
    // Odd block sizes, as the decoding page asks for them.
    for (size_t want = 61; reader.Read(block, want) > 0; want = want * 3 % 1021 + 1) {
        FUZZ_CHECK(block.size() <= want);
        frames += static_cast<int64_t>(block.size());
        FUZZ_CHECK(reader.Position() == frames);
    }
    FUZZ_CHECK(reader.Read(block, 61) == 0 && block.empty());
    return 0;
}
