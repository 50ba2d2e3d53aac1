// Note names and the partials' data as a stream holds it, then a short tone built from what was read.
#include <cstddef>
#include <cstdint>
#include <sstream>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "core/tone/TToneGen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int startOctave = input.ConsumeIntegralInRange<int>(0, 9);
    const std::string note = input.ConsumeRandomLengthString(16);
    int32_t octave = startOctave;
    const int32_t frequency = NoteToFrequency(note, octave);
    FUZZ_CHECK(frequency == 0 || (frequency >= 20 && frequency <= 20000));
    FUZZ_CHECK(octave >= 0 && octave <= 9);
    if (frequency == 0) {
        FUZZ_CHECK(octave == startOctave);
    }

    TToneGen tone;
    tone.SetQuality(input.ConsumeBool() ? tgHiQ : tgLoQ);
    tone.SetResolution(input.ConsumeBool() ? tg16Bit : tg8Bit);
    tone.SetStereo(input.ConsumeBool());
    tone.SetAMUseMultiplier(input.ConsumeBool());
    tone.SetDuration(10);
    tone.SetFrequency(input.ConsumeIntegralInRange<int>(20, 20000));
    tone.SetNote(note);
    tone.SetAMNote(static_cast<TTGAMLevel>(input.ConsumeIntegralInRange<int>(0, 7)), note);

    std::istringstream stream(input.ConsumeRemainingBytesAsString());
    tone.ReadAMArrayData(stream);
    // What was read is written and read again unchanged.
    std::ostringstream written;
    tone.WriteAMArrayData(written);
    TToneGen copy;
    std::istringstream again(written.str());
    copy.ReadAMArrayData(again);
    std::ostringstream rewritten;
    copy.WriteAMArrayData(rewritten);
    FUZZ_CHECK(rewritten.str() == written.str());

    // Any partials build an image of the announced size, with or without the envelope.
    uint32_t dataSize = 0;
    tone.MakeWaveHeader(dataSize);
    FUZZ_CHECK(tone.Prepare());
    FUZZ_CHECK(tone.ImageSize() == TToneGen::kHeaderSize + dataSize + TToneGen::kSpareBytes);
    FUZZ_CHECK(tone.PrepareADSR());
    FUZZ_CHECK(tone.ImageSize() == TToneGen::kHeaderSize + dataSize + TToneGen::kSpareBytes);
    return 0;
}
