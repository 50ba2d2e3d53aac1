/*
 * Collects live microphone samples for a reader that polls for them. SDL's audio thread runs
 * Callback, which appends mono float samples to a pending buffer under m_mutex, and Take swaps
 * that buffer out on the caller's thread. Take also watches the device. When SDL reports it
 * stopped, or no callback has come for two seconds, Take closes and reopens it at most every half
 * second, and marks the capture lost after a failed attempt ten seconds into the outage.
 * BufferCapture hands out a fixed vector block by block instead, and CreateCapture returns what a
 * registered factory makes, or an SdlCapture when none is set.
 */
#include "sound/AudioCapture.h"

#include <algorithm>

#include <SDL.h>

#include "sound/SdlAudioLock.h"

namespace
{
// A function-local static exists on first use, whatever order other files' statics are initialized
// in.
CaptureFactory& Factory()
{
    static CaptureFactory factory;
    return factory;
}

// Thirty seconds at the 16000 Hz capture rate: 480000 samples, about 1.9 MB of floats.
constexpr size_t kMaxPending = 16000 * 30; // a stalled reader loses the oldest audio, not memory
} // namespace

SdlCapture::~SdlCapture()
{
    Stop();
}

bool SdlCapture::Start(std::string& error)
{
    // A second Start on an open device leaves the device and its pending samples as they are.
    if (m_device != 0)
        return true;
    // A fresh start clears the lost state so that Take may try reopenings again.
    m_lost = false;
    m_reopening = false;
    return Open(error);
}

bool SdlCapture::Open(std::string& error)
{
    // Set before the subsystem initializes so that SDL installs no signal handlers of its own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::lock_guard lock(SdlAudioMutex());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec want {};
    SDL_AudioSpec have {};
    // No changes are allowed in the open call, so SDL converts whatever the device gives to this
    // rate, native-endian 32-bit float and one channel, and Callback can read the stream as mono
    // floats.
    want.freq = m_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    // 512 frames per callback, which at 16000 Hz is one callback about every 32 ms.
    want.samples = 512;
    want.callback = &SdlCapture::Callback;
    want.userdata = this;
    // The playback device stays open beside this one: listening never takes the output away.
    m_device = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    // The failed open releases the subsystem reference taken above, so a later Open starts
    // balanced again.
    if (m_device == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // Devices open paused; unpausing starts the callbacks.
    SDL_PauseAudioDevice(m_device, 0);
    std::lock_guard data(m_mutex);
    // Counting from the open gives a new device two seconds to deliver its first callback before
    // Take treats it as stalled.
    m_lastData = std::chrono::steady_clock::now();
    return true;
}

void SdlCapture::Stop()
{
    Close();
}

void SdlCapture::Close()
{
    // A closed capture returns at once, so the destructor's Stop after an explicit Stop does
    // nothing.
    if (m_device == 0)
        return;
    std::lock_guard lock(SdlAudioMutex());
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_device = 0;
}

void SdlCapture::Callback(void* self, unsigned char* stream, int length)
{
    auto* capture = static_cast<SdlCapture*>(self);
    const auto* samples = reinterpret_cast<const float*>(stream);
    // length is in bytes: 2048 bytes are 512 floats.
    const size_t n = static_cast<size_t>(length) / sizeof(float);
    std::lock_guard lock(capture->m_mutex);
    capture->m_lastData = std::chrono::steady_clock::now();
    capture->m_pending.insert(capture->m_pending.end(), samples, samples + n);
    // Trims from the front so the newest kMaxPending samples stay: 480512 pending samples lose
    // their oldest 512.
    if (capture->m_pending.size() > kMaxPending)
        capture->m_pending.erase(capture->m_pending.begin(),
                                 capture->m_pending.end() - static_cast<std::ptrdiff_t>(kMaxPending));
}

void SdlCapture::Take(std::vector<float>& out)
{
    using namespace std::chrono_literals;
    out.clear();
    std::chrono::steady_clock::time_point lastData;
    {
        std::lock_guard lock(m_mutex);
        // The swap hands over the whole buffer without copying under the lock, and m_pending gets
        // back out's emptied storage with its capacity.
        out.swap(m_pending);
        lastData = m_lastData;
    }
    // Once lost, Take only drains what is left and makes no further attempts until Start clears
    // the flag.
    if (m_lost)
        return;
    const auto now = std::chrono::steady_clock::now();
    bool stopped = m_device == 0;
    if (!stopped) {
        std::lock_guard lock(SdlAudioMutex());
        stopped = SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED;
    }
    // A lost device (a sound server that restarted) or one whose callbacks stopped: open it again,
    // every half second, for up to ten seconds.
    if (!stopped && now - lastData < 2s)
        return;
    // The first detection of an outage starts its ten-second window and allows an attempt at once.
    if (!m_reopening) {
        m_reopening = true;
        m_lostSince = now;
        m_nextAttempt = now;
    }
    if (now < m_nextAttempt)
        return;
    // Detected at 0 s, attempts follow at 0, 0.5, 1.0 s and so on, one per Take that comes after
    // the next half-second mark.
    m_nextAttempt = now + 500ms;
    Close();
    std::string error;
    if (Open(error)) {
        // Success ends the outage, and the next one gets a fresh ten-second window.
        m_reopening = false;
        return;
    }
    if (now - m_lostSince >= 10s)
        m_lost = true;
}

BufferCapture::BufferCapture(std::vector<float> samples, int rate, size_t block)
    : m_samples(std::move(samples))
    , m_rate(rate)
    , m_block(std::max<size_t>(block, 1))
{
}

bool BufferCapture::Start(std::string&)
{
    m_running = true;
    return true;
}

void BufferCapture::Take(std::vector<float>& out)
{
    out.clear();
    if (!m_running || m_next >= m_samples.size())
        return;
    const size_t n = std::min(m_block, m_samples.size() - m_next);
    out.assign(m_samples.begin() + static_cast<std::ptrdiff_t>(m_next),
               m_samples.begin() + static_cast<std::ptrdiff_t>(m_next + n));
    m_next += n;
}

void SetCaptureFactory(CaptureFactory factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<AudioCapture> CreateCapture()
{
    if (Factory())
        return Factory()();
    return std::make_unique<SdlCapture>();
}
