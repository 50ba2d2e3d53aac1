/*
 * Builds band conditions from named presets, recognises a preset in given conditions, and brings
 * values into their ranges. It also reads and writes the conditions in their own settings section.
 * Each preset starts from the struct's defaults and overrides only some fields, and MatchPreset
 * compares against exactly those values. A change to a default in the header therefore changes
 * every preset that does not set that field. Reading and writing use the same key names, with the
 * defaults as fallback.
 */
#include "core/band/BandConditions.h"

#include <algorithm>

#include "core/settings/OwnSettings.h"

BandConditions PresetConditions(BandPreset preset)
{
    // Fields a preset leaves alone keep their defaults. For example, QuietBand keeps
    // flutterDepthDb 0 and qrmStations 0, so it has no flutter and no other stations.
    BandConditions c;
    c.enabled = true;
    switch (preset) {
    // Custom is the defaults, only switched on.
    case BandPreset::Custom:
        break;
    case BandPreset::QuietBand:
        c.snrDb = 20;
        c.bandwidthHz = 500;
        c.qsbDepthDb = 6;
        c.qsbRate = 0.1;
        c.qrnRate = 0.2;
        c.qrnLevelDb = -6;
        break;
    case BandPreset::Contest:
        c.snrDb = 10;
        c.bandwidthHz = 500;
        c.qsbDepthDb = 8;
        c.qsbRate = 0.2;
        c.qrmStations = 3;
        c.qrmLevelDb = -8;
        c.qrnRate = 0.3;
        c.qrnLevelDb = -6;
        break;
    case BandPreset::SummerStatic:
        c.snrDb = 8;
        c.bandwidthHz = 2400;
        c.qsbDepthDb = 8;
        c.qsbRate = 0.1;
        c.qrnRate = 3;
        c.qrnLevelDb = 6;
        break;
    case BandPreset::PolarFlutter:
        c.snrDb = 12;
        c.bandwidthHz = 500;
        c.qsbDepthDb = 6;
        c.qsbRate = 0.3;
        c.flutterDepthDb = 12;
        c.flutterRate = 12;
        break;
    }
    return c;
}

BandPreset MatchPreset(const BandConditions& c)
{
    // Starts at 1 to skip Custom, which is value 0, and checks QuietBand through PolarFlutter.
    // This relies on the enum listing its presets in order with kBandPresetCount equal to their
    // number.
    for (int i = 1; i < kBandPresetCount; ++i) {
        BandConditions preset = PresetConditions(static_cast<BandPreset>(i));
        // The on/off switch is ignored when matching, so switched-off Contest settings still
        // report Contest.
        preset.enabled = c.enabled;
        // Exact equality, doubles included: moving any value even 0.1 away from the preset gives
        // Custom.
        if (preset == c)
            return static_cast<BandPreset>(i);
    }
    return BandPreset::Custom;
}

BandConditions Clamped(BandConditions c)
{
    // The bounds are the same as ReadBandConditions passes. For example, snrDb 75 becomes 60 and
    // qsbRate 0 becomes 0.02. The enabled and keyClicks flags pass through unchanged.
    c.snrDb = std::clamp(c.snrDb, -10.0, 60.0);
    c.bandwidthHz = std::clamp(c.bandwidthHz, 250, 3000);
    c.qsbDepthDb = std::clamp(c.qsbDepthDb, 0.0, 30.0);
    c.qsbRate = std::clamp(c.qsbRate, 0.02, 2.0);
    c.flutterDepthDb = std::clamp(c.flutterDepthDb, 0.0, 30.0);
    c.flutterRate = std::clamp(c.flutterRate, 2.0, 40.0);
    c.qrmStations = std::clamp(c.qrmStations, 0, 6);
    c.qrmLevelDb = std::clamp(c.qrmLevelDb, -30.0, 10.0);
    c.qrnRate = std::clamp(c.qrnRate, 0.0, 20.0);
    c.qrnLevelDb = std::clamp(c.qrnLevelDb, -30.0, 20.0);
    c.chirpHz = std::clamp(c.chirpHz, 0.0, 200.0);
    return c;
}

BandConditions ReadBandConditions(const OwnSettings& s)
{
    // A default-constructed value supplies the fallback for every key.
    const BandConditions d;
    BandConditions c;
    const std::string_view k = kBandSection;
    c.enabled = s.GetBool(k, "Zapnuto", d.enabled);
    c.snrDb = s.GetDouble(k, "SnrDb", d.snrDb, -10, 60);
    c.bandwidthHz = s.GetInt(k, "SirkaPasma", d.bandwidthHz, 250, 3000);
    c.qsbDepthDb = s.GetDouble(k, "QsbHloubka", d.qsbDepthDb, 0, 30);
    c.qsbRate = s.GetDouble(k, "QsbRychlost", d.qsbRate, 0.02, 2);
    c.flutterDepthDb = s.GetDouble(k, "FlutterHloubka", d.flutterDepthDb, 0, 30);
    c.flutterRate = s.GetDouble(k, "FlutterRychlost", d.flutterRate, 2, 40);
    c.qrmStations = s.GetInt(k, "QrmStanice", d.qrmStations, 0, 6);
    c.qrmLevelDb = s.GetDouble(k, "QrmSila", d.qrmLevelDb, -30, 10);
    c.qrnRate = s.GetDouble(k, "QrnRychlost", d.qrnRate, 0, 20);
    c.qrnLevelDb = s.GetDouble(k, "QrnSila", d.qrnLevelDb, -30, 20);
    c.chirpHz = s.GetDouble(k, "Chirp", d.chirpHz, 0, 200);
    c.keyClicks = s.GetBool(k, "Cvakani", d.keyClicks);
    return c;
}

void WriteBandConditions(OwnSettings& s, const BandConditions& c)
{
    const BandConditions d;
    const std::string_view k = kBandSection;
    // The keys are the same as ReadBandConditions reads, each written alongside its default from
    // d.
    s.SetBool(k, "Zapnuto", c.enabled, d.enabled);
    s.SetDouble(k, "SnrDb", c.snrDb, d.snrDb);
    s.SetInt(k, "SirkaPasma", c.bandwidthHz, d.bandwidthHz);
    s.SetDouble(k, "QsbHloubka", c.qsbDepthDb, d.qsbDepthDb);
    s.SetDouble(k, "QsbRychlost", c.qsbRate, d.qsbRate);
    s.SetDouble(k, "FlutterHloubka", c.flutterDepthDb, d.flutterDepthDb);
    s.SetDouble(k, "FlutterRychlost", c.flutterRate, d.flutterRate);
    s.SetInt(k, "QrmStanice", c.qrmStations, d.qrmStations);
    s.SetDouble(k, "QrmSila", c.qrmLevelDb, d.qrmLevelDb);
    s.SetDouble(k, "QrnRychlost", c.qrnRate, d.qrnRate);
    s.SetDouble(k, "QrnSila", c.qrnLevelDb, d.qrnLevelDb);
    s.SetDouble(k, "Chirp", c.chirpHz, d.chirpHz);
    s.SetBool(k, "Cvakani", c.keyClicks, d.keyClicks);
}
