/*
 * Wraps another SoundOutput. Each call that changes what sounds is first reported to the listener
 * in stream samples and then forwarded unchanged; the other calls go straight to the inner output.
 * ImageMs reads a WAV image's length from its fmt and data chunks, so Play can turn it into an end
 * sample. The listener is a single file-scope pointer shared by every instance.
 */
#include "station/KeyingOutput.h"

#include <cmath>
#include <cstring>

#include "core/station/KeyLineTimeline.h"

namespace
{
ToneListener* s_listener = nullptr;

uint32_t Read32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t Read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
} // namespace

KeyingOutput::KeyingOutput(std::unique_ptr<SoundOutput> inner)
    : m_inner(std::move(inner))
{
}

void KeyingOutput::SetListener(ToneListener* listener)
{
    s_listener = listener;
}

ToneListener* KeyingOutput::Listener()
{
    return s_listener;
}

SoundOutputFactory KeyingOutput::Around(SoundOutputFactory inner)
{
    return [inner = std::move(inner)]() -> std::unique_ptr<SoundOutput> {
        // An empty factory, or one that yields null, gives null with nothing wrapped.
        std::unique_ptr<SoundOutput> output = inner ? inner() : nullptr;
        if (!output)
            return output;
        return std::make_unique<KeyingOutput>(std::move(output));
    };
}

long long KeyingOutput::ImageMs(const uint8_t* image, size_t size)
{
    if (image == nullptr || size < 12 || std::memcmp(image, "RIFF", 4) != 0 || std::memcmp(image + 8, "WAVE", 4) != 0)
        return -1;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    size_t at = 12;
    while (at + 8 <= size) {
        const uint32_t length = Read32(image + at + 4);
        const uint8_t* body = image + at + 8;
        // Sample rate at body offset 4, block align at offset 12; the fmt body must lie fully
        // inside the image.
        if (std::memcmp(image + at, "fmt ", 4) == 0 && length >= 16 && at + 8 + 16 <= size) {
            rate = Read32(body + 4);
            blockAlign = Read16(body + 12);
        } else if (std::memcmp(image + at, "data", 4) == 0) {
            // A data chunk before any usable fmt chunk gives -1.
            if (rate == 0 || blockAlign == 0)
                return -1;
            const uint64_t bytes = std::min<uint64_t>(length, size - at - 8);
            // Whole frames only: 176400 bytes at 4 bytes per frame and 44100 Hz give 44100 frames,
            // so 1000 ms.
            const double frames = static_cast<double>(bytes / blockAlign);
            return std::llround(frames * 1000.0 / rate);
        }
        // A chunk longer than the image pushes the offset past the end, so the loop stops and -1
        // is returned.
        at += 8 + length + (length & 1);
    }
    return -1;
}

void KeyingOutput::Play(const uint8_t* image, size_t size, uint64_t id, bool loop, bool wait, int64_t start)
{
    if (ToneListener* listener = s_listener) {
        // Read before the inner Play, so it is the stream position at the moment the tone is
        // handed over.
        const int64_t position = m_inner->Position();
        listener->Observe(position);
        const long long ms = ImageMs(image, size);
        const int64_t from = start < 0 ? position : start;
        // A looping sound gets an open end; a length of 0 or -1 reports no tone.
        if (loop)
            listener->Tone(from, KeyLineTimeline::kOpenEnd);
        else if (ms > 0)
            listener->Tone(from, from + ms * (kStreamRate / 1000));
    }
    m_inner->Play(image, size, id, loop, wait, start);
}

void KeyingOutput::Stop()
{
    // Stopping is reported at the current stream position.
    if (ToneListener* listener = s_listener)
        listener->Stop(m_inner->Position());
    m_inner->Stop();
}

void KeyingOutput::StopAt(int64_t sample)
{
    if (ToneListener* listener = s_listener)
        listener->EndAt(sample);
    m_inner->StopAt(sample);
}

void KeyingOutput::DropScheduled()
{
    if (ToneListener* listener = s_listener)
        listener->DropScheduled(m_inner->Position());
    m_inner->DropScheduled();
}
