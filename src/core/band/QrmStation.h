#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/band/BandRandom.h"
#include "core/band/Fading.h"
#include "core/band/KeyedCarrier.h"
#include "core/calls/CallGenerator.h"

// Another station on the band: it sends plausible traffic (CQ calls, answers, contest exchanges,
// reports) at its own pitch, speed and strength, with pauses between its messages and fading of
// its own. Its elements come from the playback schedule, like the program's own Morse.
class QrmStation
{
public:
    struct Setup
    {
        int rate = 48000;
        double pitchHz = 700;
        double wpm = 25;
        double amplitude = 1;       // while the key is down, before fading
        double qsbDepthDb = 0;      // its fading, as the band's
        double qsbRate = 0.2;
        double chirpHz = 0;
        uint64_t seed = 1;
    };

    explicit QrmStation(const Setup& setup);

    // Adds the next n samples into out.
    void Mix(float* out, size_t n);

    double Pitch() const { return m_setup.pitchHz; }
    double Wpm() const { return m_setup.wpm; }
    // The messages sent so far, in plain text, each ending with a blank.
    const std::string& Sent() const { return m_sent; }

    // One message of the traffic the station sends, in plain text (upper-case letters, digits, "/", "?").
    static std::string Message(CallGenerator& calls, const std::string& own);

private:
    void Queue();

    Setup m_setup;
    BandRandom m_random;
    CallGenerator m_calls;
    std::string m_own;          // its callsign
    KeyedCarrier m_carrier;
    Fading m_fading;
    std::string m_sent;
    int64_t m_position = 0;
    int64_t m_free = 0;         // where its last message ends
};

// Plain text (A-Z, 0-9, "/", "?", ".", ",", "=" and blanks) as Morse notation in the program's
// format: the dot and dash characters given, "/" between characters, "//" between words.
std::string PlainToNotation(std::string_view text, char dot, char dash);
