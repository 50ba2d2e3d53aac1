#pragma once

#include <string_view>

class OwnSettings;

// How the program's Morse sounds to the user, beyond the classic settings: a volume over every
// sound it plays (playback, the keying window) and soft edges of the tones (playback, audio
// export, the straight key). Off and at full volume the tones are exactly the classic ones.
struct SoundStyle
{
    static constexpr int kEdgeMs = 5;   // the rise and the fall of a soft edge (raised cosine)

    int volume = 100;                   // percent
    bool softEdges = false;

    // The tone generator's Edge for the style.
    int EdgeMs() const { return softEdges ? kEdgeMs : 0; }
};

inline constexpr std::string_view kSoundStyleSection = "SoundStyle";
SoundStyle ReadSoundStyle(const OwnSettings& settings);
void WriteSoundStyle(OwnSettings& settings, const SoundStyle& style);
