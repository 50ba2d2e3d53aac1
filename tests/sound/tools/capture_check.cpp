// Checks a raw capture of the program's playback (s16le, two channels, 96 000 Hz) against the
// Morse string that was played: number of tones, their lengths, pitch and onsets relative to the
// first. Prints what it measured; exits 1 when a figure is outside its tolerance.
//
//   capture_check <capture.raw> <morse> <dot ms> <frequency> [onset tolerance ms]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr double kRate = 96000.0;
constexpr int kThreshold = 200;          // well above the null sink's silence (exact zeros)
constexpr size_t kMergeGap = 96;         // 1 ms: quiet samples around zero crossings stay inside a tone

struct Tone
{
    size_t first;
    size_t last;
};

struct Expected
{
    double onsetMs;
    double lengthMs;
};

// The ideal sounds of a string of dots, dashes and slashes at the default gap settings.
std::vector<Expected> Ideal(const std::string& morse, double u)
{
    std::vector<Expected> out;
    double t = 0;
    for (size_t i = 0; i < morse.size();) {
        const char c = morse[i];
        if (c == '.' || c == '-') {
            const double length = c == '.' ? u : 3 * u;
            out.push_back({t, length});
            t += length + u;
            ++i;
        } else if (c == '/') {
            size_t run = 1;
            if (morse.compare(i, 3, "///") == 0)
                run = 3;
            else if (morse.compare(i, 2, "//") == 0)
                run = 2;
            t += (run == 3 ? 9 : run == 2 ? 4 : 2) * u;
            i += run;
        } else {
            ++i;
        }
    }
    for (size_t k = 1; k < out.size(); ++k)
        out[k].onsetMs -= out[0].onsetMs;
    if (!out.empty())
        out[0].onsetMs = 0;
    return out;
}

double Frequency(const std::vector<int16_t>& left, const Tone& tone)
{
    size_t first = 0, last = 0, crossings = 0;
    for (size_t i = tone.first + 1; i <= tone.last; ++i) {
        if ((left[i - 1] <= 0 && left[i] > 0) || (left[i - 1] >= 0 && left[i] < 0)) {
            if (crossings == 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    return crossings < 2 ? 0 : (crossings - 1) * kRate / (2.0 * static_cast<double>(last - first));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s capture.raw morse dot-ms frequency [onset-tolerance-ms]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string morse = argv[2];
    const double u = std::atof(argv[3]);
    const double frequency = std::atof(argv[4]);
    const double onsetTolerance = argc > 5 ? std::atof(argv[5]) : 1.0;

    std::vector<int16_t> left(bytes.size() / 4);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[4 * i]) | (static_cast<uint8_t>(bytes[4 * i + 1]) << 8));

    std::vector<Tone> tones;
    for (size_t i = 0; i < left.size(); ++i) {
        if (std::abs(left[i]) <= kThreshold)
            continue;
        if (!tones.empty() && i - tones.back().last <= kMergeGap)
            tones.back().last = i;
        else
            tones.push_back({i, i});
    }
    const std::vector<Expected> ideal = Ideal(morse, u);
    std::printf("captured %.1f s, %zu tones (expected %zu)\n", left.size() / kRate, tones.size(), ideal.size());
    if (tones.size() != ideal.size()) {
        // Show the tones around the first one that is not where it belongs.
        size_t k = 0;
        while (k < std::min(tones.size(), ideal.size()) &&
               std::fabs((static_cast<double>(tones[k].first) - static_cast<double>(tones[0].first)) * 1000 / kRate -
                         ideal[k].onsetMs) <= onsetTolerance &&
               std::fabs((tones[k].last - tones[k].first + 2) * 1000 / kRate - ideal[k].lengthMs) <= 0.1)
            ++k;
        for (size_t j = k > 2 ? k - 2 : 0; j < std::min(tones.size(), k + 4); ++j)
            std::printf("  tone %zu at %.3f ms, %.3f ms long; ideal %.1f ms after the first, %.1f ms long\n", j,
                        tones[j].first * 1000 / kRate, (tones[j].last - tones[j].first + 1) * 1000 / kRate,
                        j < ideal.size() ? ideal[j].onsetMs : -1.0, j < ideal.size() ? ideal[j].lengthMs : -1.0);
        return 1;
    }

    double worstLength = 0, worstOnset = 0, worstFrequency = 0;
    for (size_t k = 0; k < tones.size(); ++k) {
        // The first and last audible samples: the tone's sample 0 is silent, its last one is not.
        const double length = (tones[k].last - tones[k].first + 2) * 1000 / kRate;
        const double onset = (static_cast<double>(tones[k].first) - static_cast<double>(tones[0].first)) * 1000 / kRate;
        const double f = Frequency(left, tones[k]);
        const double dl = std::fabs(length - ideal[k].lengthMs);
        const double dOnset = std::fabs(onset - ideal[k].onsetMs);
        const double df = std::fabs(f - frequency);
        if (k < 6)
            std::printf("  tone %zu: onset %.3f ms (ideal %.1f), length %.3f ms (ideal %.1f), %.2f Hz\n", k, onset,
                        ideal[k].onsetMs, length, ideal[k].lengthMs, f);
        worstLength = std::max(worstLength, dl);
        worstOnset = std::max(worstOnset, dOnset);
        worstFrequency = std::max(worstFrequency, df);
    }
    std::printf("worst length error %.3f ms, worst onset error %.3f ms, worst pitch error %.2f Hz\n", worstLength,
                worstOnset, worstFrequency);
    const bool ok = worstLength <= 0.1 && worstOnset <= onsetTolerance && worstFrequency <= 1.0;
    std::printf("%s\n", ok ? "capture: within the targets" : "capture: OUTSIDE the targets");
    return ok ? 0 : 1;
}
