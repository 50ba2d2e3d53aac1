#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

// Where the tone generator's images go. The core only builds images; the sound library implements
// this on the sound server, and tests put a recording output in its place.
class SoundOutput
{
public:
    // The stream's own sample clock runs at this rate, whatever the images' formats are.
    static constexpr int kStreamRate = 96000;
    // A start position that means "at the earliest sample the stream can still take".
    static constexpr int64_t kNow = -1;

    virtual ~SoundOutput() = default;

    // Hands over a complete WAV image. The output keeps its own copy, so the caller may rebuild or
    // release the image as soon as this returns. Images with the same id are the same bytes.
    // A play replaces whatever sounds at its start. With wait, returns when the image has ended.
    virtual void Play(const uint8_t* image, size_t size, uint64_t id, bool loop, bool wait, int64_t start) = 0;
    // Silences at once and drops whatever is scheduled.
    virtual void Stop() = 0;
    // Drops what has not started yet; a sound already heard goes on to its end.
    virtual void DropScheduled() = 0;
    // The next sample the stream will take (frames since it was opened).
    virtual int64_t Position() const = 0;

    // Volume of our own stream: low word left, high word right, 0xFFFF full. False when unknown.
    // separate is false when the output has one level for both channels (in the low word).
    virtual bool ReadVolume(uint32_t& word, bool& separate) = 0;
    virtual void SetVolume(uint32_t word) = 0;

    // The stream sample on which a sound meant for the steady clock's time (µs, SteadyMicroseconds)
    // starts: the earliest the stream can still take then. It follows the steady clock evenly, not
    // in steps of the device's buffer, so times an interval apart map to samples that interval apart.
    virtual int64_t SampleAt(int64_t steadyMicros) const
    {
        (void)steadyMicros;
        return Position();
    }
    // What sounds at the stream sample ends there; what is scheduled after it stays.
    virtual void StopAt(int64_t sample)
    {
        (void)sample;
        Stop();
    }
    // While kept open the device stays open, with the shortest buffering the sound server allows,
    // so that a sound meant for now is heard now (hand keying).
    virtual void KeepOpen(bool keep) { (void)keep; }
    // Readies an image for its plays ahead of the first, so that a play of it starts without delay.
    virtual void Preload(const uint8_t* image, size_t size, uint64_t id)
    {
        (void)image;
        (void)size;
        (void)id;
    }
    // Opens the device now if it is closed; false when there is none to play on.
    virtual bool Ready() { return true; }
};

// The steady clock in µs, the clock of SampleAt.
inline int64_t SteadyMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

using SoundOutputFactory = std::function<std::unique_ptr<SoundOutput>()>;
