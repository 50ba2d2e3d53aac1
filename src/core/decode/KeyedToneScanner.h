#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/decode/SlidingFrames.h"

// Looks at a wide band in short overlapping spectra (bins of about 16 Hz, a frame every 16 ms) and
// tells, bin by bin, which tones are keyed. A bin is on while its power stands well above the
// band's noise floor and near its own recent peak. Keying is on/off with Morse-like lengths: each
// on-run between about 30 ms and a second counts as a mark; a tone that stays on for longer is a
// carrier and loses what it had counted. Noise seldom rises far enough for long enough to count.
// A keyed tone is a bin that counted enough marks lately and whose power while on is the highest
// of the bins beside it.
//
// Every frame also gives a row of the waterfall: each bin's level over the noise floor in dB.
class KeyedToneScanner
{
public:
    KeyedToneScanner(int sampleRate, double minHz = 200, double maxHz = 3000);
    ~KeyedToneScanner();
    KeyedToneScanner(const KeyedToneScanner&) = delete;
    KeyedToneScanner& operator=(const KeyedToneScanner&) = delete;

    void process(const float* samples, size_t n);

    struct Tone
    {
        double hz = 0;
        double levelDb = 0;   // power while on, over the noise floor
        double marks = 0;     // Morse-like marks counted lately
    };
    // The keyed tones heard now, lowest first.
    std::vector<Tone> keyedTones() const;
    // Where the tone near `hz` (within a bin) stands now, from its power while on; `hz` when it
    // is not on now.
    double follow(double hz) const;
    // Seconds since a bin within `hz`'s neighbourhood was last on.
    double silentSeconds(double hz) const;
    // The level of the bin nearest `hz` while on, over the noise floor, dB.
    double levelDb(double hz) const;
    // How much of the keying near `hz` over the last few seconds came while `otherHz` was keyed
    // down too: the share of the frames on at `hz` that were on at `otherHz` as well, or within two
    // frames of it (0 while it was on for less than about 0.6 s in all). A harmonic of a tone, or a product of it, is on only while the tone is; another
    // station is on just as often while the tone is off as its own keying makes it.
    double keyingWithin(double hz, double otherHz) const;

    // Rows of the waterfall made since the last take, oldest first.
    std::vector<std::vector<float>> takeRows();
    double binHz() const { return m_binHz; }
    double firstBinHz() const { return static_cast<double>(m_minBin) * m_binHz; }
    size_t bins() const { return m_maxBin - m_minBin + 1; }
    double frameSeconds() const { return static_cast<double>(m_hop) / m_rate; }
    double seconds() const { return static_cast<double>(m_frames) * frameSeconds(); }

private:
    struct Bin
    {
        double peak = 0;       // decaying maximum of the power
        double onPower = 0;    // mean power while on
        bool on = false;
        long run = 0;          // frames in the current on-run
        double marks = 0;      // decaying count of Morse-like on-runs
        long long lastOn = -1000000;   // frame
        std::array<uint64_t, 4> history {};   // on or off in the latest frames, newest in bit 0
    };
    struct Plan;
    void analyse(const std::vector<float>& input);
    size_t binOf(double hz) const;
    // The pitch of a peak at bin k, between bins.
    double pitchAt(size_t k) const;

    double m_rate;
    size_t m_size;
    size_t m_hop;
    double m_binHz;
    size_t m_minBin;
    size_t m_maxBin;
    SlidingFrames m_framer;
    std::vector<float> m_window;
    std::vector<Bin> m_bins;     // by FFT bin
    std::vector<double> m_power;
    double m_floor = 0;          // mean noise power in a bin
    double m_loudest = 0;        // decaying maximum of the band's loudest bin
    long long m_frames = 0;
    long m_longestMark;          // frames
    std::vector<std::vector<float>> m_rows;
    std::unique_ptr<Plan> m_plan;
};
