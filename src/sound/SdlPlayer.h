#pragma once

#include <memory>

#include "core/tone/SoundOutput.h"
#include "sound/DevicePlayer.h"

// The sound output on an SDL2 audio device: 96 000 Hz, signed 16-bit, two channels, about 1024
// frames per callback. SDL converts for the hardware; SDL_AUDIODRIVER chooses the driver. The
// device opens with the first sound and comes back after a loss (see DevicePlayer).
class SdlPlayer : public DevicePlayer
{
public:
    // The player; its device opens with the first sound, whenever a driver has one.
    static std::unique_ptr<SdlPlayer> Open();

private:
    using DevicePlayer::DevicePlayer;
};

// The program's output: the SDL player. Without an audio driver its sounds pass silently on time,
// and it keeps trying, so that a sound server that appears later is heard.
std::unique_ptr<SoundOutput> CreateSoundOutput();
