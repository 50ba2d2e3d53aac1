#include "sound/SdlPlayer.h"

#include <cstdlib>

#include <SDL.h>

#include "sound/SdlAudioLock.h"

namespace
{
// Server buffering for timed playback: safe on a busy machine; timed playback schedules far enough
// ahead to cover it.
constexpr const char* kSafeLatencyMs = "40";
// For hand keying, as little as a busy sound server still takes without gaps.
constexpr const char* kLowLatencyMs = "20";

class SdlDevice : public AudioDevice
{
public:
    int Open(Render render, void* user) override
    {
        std::lock_guard lock(SdlAudioMutex());
        // The whole subsystem each time: a sound server that restarted needs a new connection.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return 0;
        m_render = render;
        m_user = user;
        SDL_AudioSpec want {};
        SDL_AudioSpec have {};
        want.freq = SoundOutput::kStreamRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        // Smaller buffers underrun on a busy sound server; hand keying takes the risk for a tone
        // that follows the key closely.
        want.samples = m_lowLatency ? 256 : 1024;
        want.callback = &SdlDevice::Callback;
        want.userdata = this;
        // PulseAudio's own buffering, unless the user set it.
        if (!s_userLatency)
            setenv("PULSE_LATENCY_MSEC", m_lowLatency ? kLowLatencyMs : kSafeLatencyMs, 1);
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (m_device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return 0;
        }
        return have.samples;
    }

    void Start() override
    {
        std::lock_guard lock(SdlAudioMutex());
        SDL_PauseAudioDevice(m_device, 0);
    }

    void Close() override
    {
        if (m_device == 0)
            return;
        std::lock_guard lock(SdlAudioMutex());
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_device = 0;
    }

    // SDL marks a device it lost as stopped (and posts SDL_AUDIODEVICEREMOVED, which needs an
    // event loop this program does not run for SDL).
    bool Lost() const override
    {
        std::lock_guard lock(SdlAudioMutex());
        return m_device != 0 && SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED;
    }

    // A failed open leaves SDL's error text in memory of the thread that tried.
    void ThreadEnds() override { SDL_TLSCleanup(); }

    void SetLowLatency(bool low) override { m_lowLatency = low; }

    static inline bool s_userLatency = false;

private:
    static void Callback(void* self, uint8_t* stream, int length)
    {
        auto* device = static_cast<SdlDevice*>(self);
        device->m_render(device->m_user, reinterpret_cast<int16_t*>(stream), length / 4);
    }

    SDL_AudioDeviceID m_device = 0;
    Render m_render = nullptr;
    void* m_user = nullptr;
    bool m_lowLatency = false;
};
} // namespace

std::unique_ptr<SdlPlayer> SdlPlayer::Open()
{
    // SDL would otherwise take SIGINT and SIGTERM for its own event queue, which no one reads here,
    // and the program could no longer be ended by them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL asks a PulseAudio server to buffer only one callback's worth (about 11 ms), which
    // underruns as soon as the machine is busy: a tone gets a hole and everything after it is late.
    // 40 ms of server buffering holds (20 ms while hand keying); timed playback schedules far enough
    // ahead to cover it. A value the user set wins.
    SdlDevice::s_userLatency = getenv("PULSE_LATENCY_MSEC") != nullptr;
    setenv("PULSE_LATENCY_MSEC", kSafeLatencyMs, 0);
    // No driver is looked for yet: the device opens with the first sound, and one that cannot open
    // (no driver now, a sound server that starts later) is tried again while sound is due; until
    // then Ready says there is nothing to play on.
    return std::unique_ptr<SdlPlayer>(new SdlPlayer(std::make_unique<SdlDevice>()));
}

std::unique_ptr<SoundOutput> CreateSoundOutput()
{
    return SdlPlayer::Open();
}
