/*
 * Reads and writes the sound style through OwnSettings in its own section. Reading starts from a
 * default-built SoundStyle, and writing passes those same defaults along with each value.
 */
#include "core/settings/SoundStyle.h"

#include "core/settings/OwnSettings.h"

SoundStyle ReadSoundStyle(const OwnSettings& settings)
{
    SoundStyle style;
    style.volume = settings.GetInt(kSoundStyleSection, "Hlasitost", style.volume, 0, 100);
    style.softEdges = settings.GetBool(kSoundStyleSection, "MekkeHrany", style.softEdges);
    return style;
}

void WriteSoundStyle(OwnSettings& settings, const SoundStyle& style)
{
    const SoundStyle defaults;
    settings.SetInt(kSoundStyleSection, "Hlasitost", style.volume, defaults.volume);
    settings.SetBool(kSoundStyleSection, "MekkeHrany", style.softEdges, defaults.softEdges);
}
