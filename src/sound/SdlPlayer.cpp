#include "sound/SdlPlayer.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <SDL.h>

#include "sound/SilentPlayer.h"
#include "sound/WaveImage.h"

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
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    std::unique_ptr<SdlPlayer> player(new SdlPlayer);
    SDL_AudioSpec want {};
    SDL_AudioSpec have {};
    want.freq = kStreamRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // Smaller buffers underrun on a busy sound server.
    want.samples = 1024;
    want.callback = &SdlPlayer::Callback;
    want.userdata = player.get();
    player->m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (player->m_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    player->m_bufferFrames = have.samples;
    SDL_PauseAudioDevice(player->m_device, 0);
    return player;
}

SdlPlayer::~SdlPlayer()
{
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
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
    return m_mixer.Position();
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
