/*
 * Reads a RIFF/WAVE image by walking its chunks for the format fields and the sample data, then
 * turns the samples into interleaved stereo 16-bit frames at kStreamRate. It copies frame by frame
 * when the rates match and interpolates linearly otherwise. Mono is written to both channels, and
 * 8-bit unsigned samples are centred and scaled to 16 bits. EstimateFrequency measures a tone's
 * pitch from zero crossings of the left channel.
 */
#include "sound/WaveImage.h"

#include <cmath>
#include <cstring>

namespace
{
// The top byte is widened to unsigned before the shift, so a byte of 0x80 or more is not shifted
// into an int's sign bit.
uint32_t Le32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
} // namespace

std::vector<int16_t> ConvertToStream(const uint8_t* image, size_t size)
{
    if (image == nullptr || size < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0)
        return {};
    uint16_t channels = 0, bits = 0, format = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    // Each chunk is a 4-byte id and a little-endian length, then a body padded to even length; the
    // walk stops at the data chunk, so a fmt chunk after it is never read.
    while (pos + 8 <= size) {
        const uint32_t chunkSize = Le32(image + pos + 4);
        const uint8_t* body = image + pos + 8;
        const size_t available = size - pos - 8;
        // The 16-byte check keeps every field read below inside the image; a shorter fmt chunk is
        // skipped, leaving format 0, which is rejected after the walk.
        if (std::memcmp(image + pos, "fmt ", 4) == 0 && available >= 16) {
            format = Le16(body);
            channels = Le16(body + 2);
            rate = Le32(body + 4);
            bits = Le16(body + 14);
        } else if (std::memcmp(image + pos, "data", 4) == 0) {
            data = body;
            // A data chunk that claims more bytes than the image holds is cut to what is there.
            dataSize = chunkSize < available ? chunkSize : available;
            break;
        }
        // A chunk whose length runs past the image end stops the walk instead of stepping beyond
        // the image.
        if (chunkSize > available)
            break;
        pos += 8 + chunkSize + (chunkSize & 1);
    }
    if (data == nullptr || format != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) ||
        rate < 1000 || rate > 384000)
        return {};

    const size_t bytesPerSample = bits / 8;
    // A trailing partial frame is dropped: 16-bit stereo takes 4 bytes per frame, so 10 data bytes
    // give 2 frames.
    const size_t inFrames = dataSize / (bytesPerSample * channels);
    const auto sample = [&](size_t frame, size_t channel) -> int {
        // For mono the channel is ignored, so both output channels get the same sample.
        const uint8_t* p = data + (frame * channels + (channels == 2 ? channel : 0)) * bytesPerSample;
        // 8-bit samples are unsigned around 128: 0 becomes -32768 and 255 becomes 32512.
        return bits == 16 ? static_cast<int16_t>(Le16(p)) : (static_cast<int>(p[0]) - 128) * 256;
    };

    std::vector<int16_t> out;
    if (rate == kStreamRate) {
        out.resize(inFrames * 2);
        for (size_t f = 0; f < inFrames; ++f) {
            out[2 * f] = static_cast<int16_t>(sample(f, 0));
            out[2 * f + 1] = static_cast<int16_t>(sample(f, 1));
        }
        return out;
    }
    // Other rates: linear interpolation between neighbouring frames.
    const size_t outFrames = static_cast<size_t>(static_cast<double>(inFrames) * kStreamRate / rate + 0.5);
    out.resize(outFrames * 2);
    for (size_t f = 0; f < outFrames; ++f) {
        const double src = static_cast<double>(f) * rate / kStreamRate;
        const size_t i0 = static_cast<size_t>(src);
        // The right neighbour is clamped to the last input frame, so the final output frames hold
        // its value.
        const size_t i1 = i0 + 1 < inFrames ? i0 + 1 : i0;
        const double frac = src - static_cast<double>(i0);
        for (size_t c = 0; c < 2; ++c) {
            const double v = sample(i0, c) * (1 - frac) + sample(i1, c) * frac;
            out[2 * f + c] = static_cast<int16_t>(std::lround(v));
        }
    }
    return out;
}

int EstimateFrequency(const std::vector<int16_t>& frames)
{
    // Rising and falling zero crossings are half a period apart, so one period of a short tone
    // (a 10 ms error tone at 100 Hz) is still measured.
    const size_t count = frames.size() / 2;
    size_t first = 0, last = 0, crossings = 0;
    // Only even indices, the left channel, are examined.
    for (size_t f = 1; f < count; ++f) {
        const int16_t before = frames[2 * (f - 1)];
        const int16_t now = frames[2 * f];
        if ((before <= 0 && now > 0) || (before >= 0 && now < 0)) {
            if (crossings == 0)
                first = f;
            last = f;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0;
    // The crossings mark half periods: a 1000 Hz tone crosses every 48 frames, so 21 crossings
    // spanning 960 frames give 20 * 96000 / 1920 = 1000.
    return static_cast<int>(
        std::lround(static_cast<double>(crossings - 1) * kStreamRate / (2.0 * static_cast<double>(last - first))));
}
