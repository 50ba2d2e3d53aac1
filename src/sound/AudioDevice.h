#pragma once

#include <cstdint>

// The device a DevicePlayer streams into: interleaved stereo frames at the stream's rate, pulled
// by the device's own thread. Tests put a fake one in its place.
class AudioDevice
{
public:
    using Render = void (*)(void* user, int16_t* frames, int count);

    virtual ~AudioDevice() = default;
    // Opens the device paused. Returns the frames it takes per call of render, 0 when none opens.
    virtual int Open(Render render, void* user) = 0;
    // Lets render be called.
    virtual void Start() = 0;
    // When this returns, render is no longer called.
    virtual void Close() = 0;
    // The device went away (a sound server that quit, an unplugged headset).
    virtual bool Lost() const = 0;
    // A thread that opened or watched the device ends: what the sound library keeps for that
    // thread (such as the text of its last error) goes with it.
    virtual void ThreadEnds() {}
    // The next Open asks for the shortest buffering the device allows instead of a safe one.
    virtual void SetLowLatency(bool low) { (void)low; }
};
