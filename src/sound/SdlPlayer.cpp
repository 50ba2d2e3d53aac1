#include "sound/SdlPlayer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <SDL.h>

#include "sound/SilentPlayer.h"
#include "sound/WaveImage.h"

namespace
{
// A device that failed to open is tried again at most this often.
constexpr std::chrono::milliseconds kRetry {500};
constexpr std::chrono::milliseconds kWatch {200};
constexpr int kScratchFrames = 4096;
} // namespace

std::unique_ptr<SdlPlayer> SdlPlayer::Open()
{
    // SDL would otherwise take SIGINT and SIGTERM for its own event queue, which no one reads here,
    // and the program could no longer be ended by them.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL asks a PulseAudio server to buffer only one callback's worth (about 11 ms), which
    // underruns as soon as the machine is busy: a tone gets a hole and everything after it is late.
    // 40 ms of server buffering holds; timed playback schedules far enough ahead to cover it. A
    // value the user set wins.
    setenv("PULSE_LATENCY_MSEC", "40", 0);
    // Only whether a driver is there; the device itself opens with the first sound.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    std::unique_ptr<SdlPlayer> player(new SdlPlayer);
    player->m_closedAt = std::chrono::steady_clock::now();
    player->m_scratch.resize(2 * kScratchFrames);
    player->m_watcher = std::thread(&SdlPlayer::Watch, player.get());
    return player;
}

SdlPlayer::~SdlPlayer()
{
    {
        std::lock_guard lock(m_deviceMutex);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_watcher.joinable())
        m_watcher.join();
    std::lock_guard lock(m_deviceMutex);
    CloseDevice();
}

int64_t SdlPlayer::Clock() const
{
    if (m_device != 0)
        return m_mixer.Position();
    const auto elapsed = std::chrono::steady_clock::now() - m_closedAt;
    return m_closedPosition
        + std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * kStreamRate / 1000000;
}

void SdlPlayer::CatchUp(int64_t position)
{
    // Sounds due while no device took samples pass silently, so the rest keeps its time.
    while (m_mixer.Position() < position && !m_mixer.Idle()) {
        const auto frames = static_cast<int>(std::min<int64_t>(kScratchFrames, position - m_mixer.Position()));
        m_mixer.Render(m_scratch.data(), frames);
    }
    if (m_mixer.Position() < position)
        m_mixer.SetPosition(position);
}

bool SdlPlayer::OpenDevice()
{
    if (m_device != 0)
        return true;
    const auto now = std::chrono::steady_clock::now();
    if (now < m_nextAttempt)
        return false;
    m_nextAttempt = now + kRetry;
    // The whole subsystem: a sound server that restarted needs a new connection.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec want {};
    SDL_AudioSpec have {};
    want.freq = kStreamRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // Smaller buffers underrun on a busy sound server.
    want.samples = 1024;
    want.callback = &SdlPlayer::Callback;
    want.userdata = this;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // The device starts paused: the clock goes on from where the steady clock has it.
    CatchUp(Clock());
    m_device = device;
    m_bufferFrames = have.samples;
    m_lastSound = std::chrono::steady_clock::now();
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlPlayer::CloseDevice()
{
    if (m_device == 0)
        return;
    SDL_CloseAudioDevice(m_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_device = 0;
    m_closedPosition = m_mixer.Position();
    m_closedAt = std::chrono::steady_clock::now();
}

void SdlPlayer::Watch()
{
    std::unique_lock lock(m_deviceMutex);
    while (!m_quit) {
        m_wake.wait_for(lock, kWatch);
        if (m_quit)
            break;
        const auto now = std::chrono::steady_clock::now();
        if (!m_mixer.Idle())
            m_lastSound = now;
        if (m_device != 0) {
            if (SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED) {
                CloseDevice();
                m_nextAttempt = now;
            } else if (now - m_lastSound >= kIdleClose) {
                CloseDevice();
            }
        }
        if (m_device == 0 && !m_mixer.Idle() && !OpenDevice())
            CatchUp(Clock());
    }
}

bool SdlPlayer::DeviceOpen() const
{
    std::lock_guard lock(m_deviceMutex);
    return m_device != 0;
}

int SdlPlayer::BufferFrames() const
{
    std::lock_guard lock(m_deviceMutex);
    return m_bufferFrames;
}

void SdlPlayer::Callback(void* self, uint8_t* stream, int length)
{
    static_cast<SdlPlayer*>(self)->m_mixer.Render(reinterpret_cast<int16_t*>(stream), length / 4);
}

void SdlPlayer::Play(const uint8_t* image, size_t size, uint64_t id, bool loop, bool wait, int64_t start)
{
    if (!m_cached || m_cachedId != id || id == 0) {
        auto frames = std::make_shared<const std::vector<int16_t>>(ConvertToStream(image, size));
        m_cached = frames;
        m_cachedId = id;
    }
    {
        std::lock_guard lock(m_deviceMutex);
        m_lastSound = std::chrono::steady_clock::now();
        OpenDevice();
    }
    const uint64_t token = ++m_nextToken;
    m_mixer.Schedule(m_cached, start, loop, token);
    if (!wait || loop)
        return;
    // Until the image has ended, or a little longer if the device stalls.
    const auto frames = static_cast<int64_t>(m_cached->size() / 2);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(frames * 1000 / kStreamRate + 2000);
    while (m_mixer.Active(token) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int64_t SdlPlayer::LastStart() const
{
    uint64_t token = 0;
    const int64_t start = m_mixer.LastStart(token);
    return token == m_nextToken && token != 0 ? start : -1;
}

void SdlPlayer::Stop()
{
    m_mixer.Stop();
}

void SdlPlayer::DropScheduled()
{
    m_mixer.DropScheduled();
}

int64_t SdlPlayer::Position() const
{
    std::lock_guard lock(m_deviceMutex);
    return Clock();
}

bool SdlPlayer::ReadVolume(uint32_t& word, bool& separate)
{
    word = m_mixer.Volume();
    separate = true;
    return true;
}

void SdlPlayer::SetVolume(uint32_t word)
{
    m_mixer.SetVolume(word);
}

std::unique_ptr<SoundOutput> CreateSoundOutput()
{
    if (auto player = SdlPlayer::Open())
        return player;
    return std::make_unique<SilentPlayer>();
}
