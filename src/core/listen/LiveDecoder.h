#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/decode/MorseDecoder.h"

// Morse code from a live input that runs for as long as the user listens: one transmission after
// another, with silence or a steady noise floor between them. Each transmission gets a decoder of
// its own, so it is read as a recording of it alone would be: the next one may come at another
// tone, speed or level, and what is heard between them is no text.
//
// A transmission ends when nothing that reads as Morse has come for a while. What the decoder
// makes of noise reads with no confidence: such characters are held back until a confident one
// follows, and dropped with the end of the transmission.
class LiveDecoder
{
public:
    LiveDecoder(int sampleRate, char dot, char dash, std::vector<std::string> codes);
    ~LiveDecoder();

    void process(const float* samples, size_t n);
    // End of listening: what is held back is decoded.
    void finish();

    // Notation decoded since the last take; transmissions are separated as words are.
    std::string takeNotation();
    // Confidences of the characters in that notation.
    std::vector<float> takeConfidences();

    // Of the transmission heard now, or of the last one while the next is still being found.
    double toneHz() const;
    double wpm() const;
    float inputLevel() const;
    bool keyDown() const;

private:
    void startTransmission();
    void collect();
    void endTransmission();

    int m_rate;
    char m_dot;
    char m_dash;
    std::vector<std::string> m_codes;
    std::unique_ptr<MorseDecoder> m_decoder;
    bool m_sure = false;            // this transmission has given a confident character
    long long m_sinceSure = 0;      // samples since then
    std::string m_heldNotation;     // decoded after the last confident character
    std::vector<float> m_heldConfidences;
    std::string m_notation;         // ready to be taken
    std::vector<float> m_confidences;
    double m_lastToneHz = 0;
    double m_lastWpm = 0;
};
