#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/decode/EnvelopeThreshold.h"
#include "core/decode/TimingClassifier.h"
#include "core/decode/ToneDetector.h"
#include "core/decode/ToneFinder.h"

// Decodes Morse code from mono samples at any rate, fed in blocks of any size, so a live input and a
// file are the same to it. The stages: the tone finder, the matched detector, the threshold and the
// timing classifier. Until the tone and the speed are known the audio is held back while probes
// with filters for several speeds measure the unit; it is then decoded from its start with the
// detector matched to the measured speed. A weak, steady signal is read as a whole sequence of
// ticks instead (KeySequenceDecoder), with the classifier following the speed. The result is
// notation in the given dot and dash characters, "/" after each character and "//" between words.
class MorseDecoder
{
public:
    MorseDecoder(int sampleRate, char dot, char dash);
    ~MorseDecoder();

    // The codes of the alphabet in use: a weak character is read as one of them. Before the first
    // block; without it any code may come out.
    void setCodes(const std::vector<std::string>& codes);

    // A recording read a second time: the spacing the first reading learnt of its sender (his
    // gaps between characters and between words) is assumed from the start, so that his first
    // words are judged like the rest. Before the first block. False when that spacing is the usual
    // one, which is assumed anyway: the second reading would then read as the first did.
    bool presetSpacingFrom(const MorseDecoder& firstReading);

    void process(const float* samples, size_t n);
    // End of the input: decodes what is held back and writes the last character.
    void finish();

    // Notation and characters decoded since the last take.
    std::string takeNotation();
    std::vector<DecodedCharacter> takeCharacters();

    // What the window shows: 0 until known.
    double toneHz() const;
    double wpm() const;
    // Peak of the latest block, 0..1 of full scale.
    float inputLevel() const { return m_inputLevel; }
    // The detector hears the key down now.
    bool keyDown() const;

private:
    struct Pipeline;
    std::unique_ptr<Pipeline> makePipeline(double filterMs) const;
    void startProbes();
    // The probe whose filter best matches the unit it measured; null when none measured one.
    const Pipeline* bestProbe() const;
    // The unit of the probe whose filter suits the held audio best, starting from `best`.
    double chooseUnit(const Pipeline& best) const;
    // Of `units`, the one whose dots, dashes and gaps best explain the amplitudes of `held`.
    double bestFit(const std::vector<double>& units, const std::vector<float>& held, double stretchCost) const;
    void startMain(double unit);
    // The filter follows the speed the classifier measures.
    void follow();
    void collect(Pipeline& pipeline);
    // Writes (or with `write` false only weighs) the characters of a keyed signal.
    void keep(const std::string& notation, const std::vector<DecodedCharacter>& characters, bool write);
    // A word gap (or the end) after a word of one lone mark.
    void endLone(bool write);
    struct Pending;
    void writeHeld(const Pending& held);

    int m_rate;
    char m_dot;
    char m_dash;
    ToneFinder m_finder;
    CodeTrie m_codes;
    double m_presetCharacterDots = 0, m_presetWordDots = 0;
    std::vector<float> m_held;      // audio kept until the tone and the speed are known
    std::vector<float> m_recent;    // and the latest stretch after, for a new sender's start
    int m_finderChanges = 0;
    std::vector<std::unique_ptr<Pipeline>> m_probes;  // one per filter length, until the speed is known
    size_t m_heldAtTone = 0;
    std::unique_ptr<Pipeline> m_main;
    float m_inputLevel = 0;
    std::string m_notation;
    std::vector<DecodedCharacter> m_characters;
    double m_keyed = 0.5;       // how much the recent characters looked keyed (see keep())
    bool m_open = true;         // characters are written
    bool m_lastKept = false;    // the last character was
    bool m_quick = false;       // a new sender took over: decoding starts as soon as his speed shows
    struct Pending
    {
        std::string code;
        DecodedCharacter character;
        bool hasCharacter = false;
        bool wordStart = false;     // a word gap (or the squelch shutting) came before it
        bool wordAfter = false;     // and one after it
        long long at = 0;           // samples heard when it was decoded
    };
    long long m_samples = 0;          // heard so far
    std::vector<Pending> m_pending;   // characters heard while the squelch was shut, the latest few
    std::optional<Pending> m_lone;    // a lone mark after a word gap, until the next character
};
