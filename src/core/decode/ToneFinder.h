#pragma once

#include <cstddef>
#include <vector>

// Finds the strongest steady tone between 200 and 2000 Hz from averaged power spectra, and keeps
// following it as it drifts. A tone counts as found once its peak stands well above the band's
// average level; until then frequency() is 0.
class ToneFinder
{
public:
    explicit ToneFinder(int sampleRate, double minHz = 200, double maxHz = 2000);
    ~ToneFinder();
    ToneFinder(const ToneFinder&) = delete;
    ToneFinder& operator=(const ToneFinder&) = delete;

    void process(const float* samples, size_t n);

    bool found() const { return m_found; }
    // Hz with sub-bin precision; 0 before a tone is found.
    double frequency() const { return m_found ? m_frequency : 0; }
    // Peak over band average of the latest averaged spectrum (how clearly the tone stands out).
    double prominence() const { return m_prominence; }
    // How many times the finder left the tone it followed for a new, stronger one elsewhere.
    int changes() const { return m_changes; }
    void reset();

private:
    void analyse();

    int m_rate;
    size_t m_size;          // FFT length: about a third of a second
    size_t m_hop;
    size_t m_minBin;
    size_t m_maxBin;
    std::vector<float> m_window;
    std::vector<float> m_input;     // the samples of the current frame
    size_t m_filled = 0;
    std::vector<double> m_average;  // exponentially averaged power spectrum
    int m_frames = 0;
    bool m_found = false;
    double m_frequency = 0;
    double m_prominence = 0;
    int m_strongerFrames = 0;   // frames in a row with a stronger tone elsewhere
    int m_changes = 0;
    struct Plan;
    Plan* m_plan;
};
