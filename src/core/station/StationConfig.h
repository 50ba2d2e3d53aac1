#pragma once

#include <string>

class OwnSettings;

// The station's settings, in a section of our own. Everything is off until the user turns it on.
enum class ModemLine
{
    Dtr,
    Rts
};

enum class StatusLine
{
    Cts,
    Dsr,
    Dcd
};

struct StationConfig
{
    // The key line out.
    bool keyOut = false;
    std::string port = "/dev/ttyUSB0";
    ModemLine keyLine = ModemLine::Dtr;
    bool keyInverted = false;
    bool ptt = false;              // PTT on the other line
    int pttLeadMs = 50;
    int pttTailMs = 50;
    int pttHangMs = 500;
    int longestKeyDownS = 10;

    // A key or paddles on the port's status lines, into the keyer window.
    bool keyIn = false;
    bool paddlesIn = false;        // dot and dash paddles; otherwise a straight key
    StatusLine straightIn = StatusLine::Cts;
    StatusLine dotIn = StatusLine::Cts;
    StatusLine dashIn = StatusLine::Dsr;

    // MIDI paddles.
    bool midi = false;
    std::string midiPort;          // part of the input's name; empty: the first input
    int midiStraightNote = 0;
    int midiDotNote = 1;
    int midiDashNote = 2;

    // The keyer server for loggers.
    bool server = false;
    std::string serverAddress = "127.0.0.1";
    int serverPort = 6789;

    bool operator==(const StationConfig&) const = default;
};

inline constexpr const char* kStationSection = "Stanice";

StationConfig ReadStationConfig(const OwnSettings& settings);
void WriteStationConfig(OwnSettings& settings, const StationConfig& config);
