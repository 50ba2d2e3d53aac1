// Samples of any value at any rate a recording may have: the decoder turns whatever it hears into
// notation and nothing else. The first byte picks the rate, the second the sample format (16-bit
// integers, or 32-bit floats, which carry infinities and NaNs as a damaged float file does); the
// rest are the samples, little-endian.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "FuzzSupport.h"
#include "core/decode/MorseDecoder.h"

namespace
{
constexpr int kRates[] = { 1000, 2000, 4000, 8000, 11025, 16000, 44100, 48000 };
// Beyond a few seconds the decoder repeats itself; this keeps an input's run short.
constexpr size_t kMaxFrames = 8000;

std::vector<float> Samples(const uint8_t* data, size_t size, bool floats)
{
    std::vector<float> samples;
    const size_t width = floats ? 4 : 2;
    for (size_t at = 0; at + width <= size && samples.size() < kMaxFrames; at += width) {
        if (floats) {
            const uint32_t bits = uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16
                | uint32_t(data[at + 3]) << 24;
            float value = 0;
            std::memcpy(&value, &bits, sizeof value);
            samples.push_back(value);
        } else {
            const auto value = static_cast<int16_t>(uint16_t(data[at]) | uint16_t(data[at + 1]) << 8);
            samples.push_back(static_cast<float>(value) / 32768.0f);
        }
    }
    return samples;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    const int rate = kRates[data[0] % std::size(kRates)];
    const std::vector<float> samples = Samples(data + 2, size - 2, (data[1] & 1) != 0);

    MorseDecoder decoder(rate, '.', '-');
    // Odd block sizes, as a live source hands them over.
    size_t at = 0;
    for (size_t want = 61; at < samples.size(); want = want * 3 % 1021 + 1) {
        const size_t n = std::min(want, samples.size() - at);
        decoder.process(samples.data() + at, n);
        at += n;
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
