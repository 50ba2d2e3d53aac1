#pragma once

#include <string_view>

class OwnSettings;

// What the band does to the signal a receiver hears. Off by default: practice then sounds as clean
// tones in silence, exactly as without the band model.
//
// SNR: the power of the signal while the key is down (its mean power when it fades) over the power
// of the noise, both measured at the receiver's output, that is inside its bandwidth.
struct BandConditions
{
    bool enabled = false;
    double snrDb = 15;             // -10 .. 60
    int bandwidthHz = 500;         // 250 .. 3000, the receiver's filter (-3 dB edges)
    double qsbDepthDb = 0;         // slow fading: envelope spread between its 90th and 10th percentile; 0 off
    double qsbRate = 0.2;          // fades per second
    double flutterDepthDb = 0;     // fast (auroral) fading; 0 off
    double flutterRate = 12;       // fades per second
    int qrmStations = 0;           // other stations near the pitch, 0 .. 6
    double qrmLevelDb = -6;        // their typical strength against the signal
    double qrnRate = 0;            // static crashes per second; 0 off
    double qrnLevelDb = 6;         // a typical crash's peak against the signal's peak, at the output
    double chirpHz = 0;            // the sender's chirp at key-down; 0 off
    bool keyClicks = false;        // hard keying: each element starts and ends with a click

    bool operator==(const BandConditions&) const = default;
};

enum class BandPreset
{
    Custom,
    QuietBand,
    Contest,
    SummerStatic,
    PolarFlutter
};
inline constexpr int kBandPresetCount = 5;

// The preset's conditions (enabled). Custom gives the defaults, enabled.
BandConditions PresetConditions(BandPreset preset);
// The preset these conditions are, or Custom.
BandPreset MatchPreset(const BandConditions& c);
// Values outside their ranges brought into them.
BandConditions Clamped(BandConditions c);

// The conditions in our own settings, in a section of their own.
inline constexpr std::string_view kBandSection = "PodminkyPasma";
BandConditions ReadBandConditions(const OwnSettings& settings);
void WriteBandConditions(OwnSettings& settings, const BandConditions& c);
