#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/decode/ChannelFilterBank.h"
#include "core/decode/KeyedToneScanner.h"

class MorseDecoder;

// One character a skimmed signal sent: its text (Windows-1250, " " between words) and how sure the
// decoder is of it (0..1).
struct SkimmedCharacter
{
    std::string text;
    float confidence = 0;
};

// A signal found in the band, as far as it has been decoded.
struct SkimmedSignal
{
    int id = 0;
    double pitchHz = 0;
    double wpm = 0;
    std::vector<SkimmedCharacter> characters;
    std::string call;            // the station's callsign once recognised
    double startSeconds = 0;     // when it was found, and last heard
    double lastSeconds = 0;
    bool active = true;          // false once dropped after the silence

    std::string text() const;
};

// The signals as a list, lowest pitch first: a line each (CR LF) of its pitch, speed and text,
// separated by tabs ("650 Hz<TAB>20 WPM<TAB>CQ DE OK1RAV K").
std::string SignalListText(std::vector<SkimmedSignal> heard);

// Decodes every Morse signal in a band at once, streaming. The scanner finds the keyed tones; each
// gets a channel of the filter bank (so its neighbours are filtered away, and the seconds before it
// was found are decoded too) and a single-signal decoder of its own, which learns that signal's
// speed and levels. A signal is followed as it drifts and dropped after a set silence.
class Skimmer
{
public:
    // The lowest input rate: the band reaches 3 kHz.
    static constexpr int kMinRate = 8000;

    struct Settings
    {
        double minHz = 200;
        double maxHz = 3000;
        double silenceSeconds = 10;   // a signal silent this long is dropped
    };

    // Rates below kMinRate are taken for it. `alphabet`: each code (in the dot and dash characters) with its text.
    Skimmer(int sampleRate, char dot, char dash, std::vector<std::pair<std::string, std::string>> alphabet,
            const Settings& settings);
    ~Skimmer();
    Skimmer(const Skimmer&) = delete;
    Skimmer& operator=(const Skimmer&) = delete;

    void process(const float* samples, size_t n);
    // End of the input: every signal is decoded to its end and dropped.
    void finish();

    // The signals that have sent at least one character, in the order they were found.
    std::vector<SkimmedSignal> heardSignals() const;
    // Waterfall rows (level over the noise floor in dB, one per bin) since the last take.
    std::vector<std::vector<float>> takeWaterfallRows() { return m_scanner.takeRows(); }
    const KeyedToneScanner& scanner() const { return m_scanner; }
    double seconds() const { return m_scanner.seconds(); }

private:
    struct Track;
    void findNew();
    void forgetCopies();
    bool copyOf(double hz, double louderHz) const;
    void feed(Track& track);
    void drop(Track& track);
    void collect(Track& track);
    void writeCode(Track& track);

    int m_rate;
    char m_dot, m_dash;
    std::map<std::string, std::string> m_text;   // of each code
    std::vector<std::string> m_codes;
    Settings m_settings;
    KeyedToneScanner m_scanner;
    ChannelFilterBank m_bank;
    std::vector<std::unique_ptr<Track>> m_tracks;
    int m_nextId = 1;
};
