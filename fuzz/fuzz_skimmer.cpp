// Samples of any value for the whole band's decoding: floats as a damaged float recording may carry
// them (infinities, NaNs, far beyond full scale). The first byte picks the rate; the rest are the
// samples, little-endian. Whatever comes in, every signal reported lies in the band, with a speed
// and a text of the alphabet's characters.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "core/decode/Skimmer.h"

namespace
{
constexpr int kRates[] = { 8000, 11025, 16000, 22050, 44100, 48000 };
constexpr size_t kMaxFrames = 48000;

const std::vector<std::pair<std::string, std::string>> kAlphabet = {
    { ".-", "A" }, { "-...", "B" }, { "-.-.", "C" }, { "-..", "D" }, { ".", "E" }, { "-", "T" }, { "--.-", "Q" },
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) {
        return 0;
    }
    const int rate = kRates[data[0] % std::size(kRates)];
    std::vector<float> samples(std::min((size - 1) / 4, kMaxFrames));
    std::memcpy(samples.data(), data + 1, samples.size() * 4);

    Skimmer skimmer(rate, '.', '-', kAlphabet, Skimmer::Settings {});
    // Odd block sizes, as a live source hands them over.
    size_t at = 0;
    for (size_t want = 613; at < samples.size(); want = want * 7 % 4099 + 1) {
        const size_t n = std::min(want, samples.size() - at);
        skimmer.process(samples.data() + at, n);
        at += n;
    }
    skimmer.finish();
    for (const SkimmedSignal& s : skimmer.heardSignals()) {
        FUZZ_CHECK(s.pitchHz >= 150 && s.pitchHz <= 3100);
        FUZZ_CHECK(std::isfinite(s.wpm) && s.wpm >= 0);
        FUZZ_CHECK(!s.characters.empty());
        for (const SkimmedCharacter& c : s.characters) {
            FUZZ_CHECK(!c.text.empty() && c.confidence >= 0 && c.confidence <= 1);
        }
    }
    return 0;
}
