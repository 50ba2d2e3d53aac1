// Checks a raw capture of the program's playback (s16le, two channels, 96 000 Hz) against the
// Morse string that was played: number of tones, their lengths, pitch and onsets relative to the
// first. Prints what it measured; exits 1 when a figure is outside its tolerance.
//
//   capture_check <capture.raw> <morse> <dot ms> <frequency> [onset tolerance ms]
//   capture_check --compare <capture.raw> <export.wav> [onset tolerance ms]
//
// The second form compares the capture with the program's audio file of the same string (16-bit
// PCM WAV at 96 000 Hz): the same tones, each starting within the tolerance of its place in the
// file relative to the first, and how far the samples differ once the first tones are aligned.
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

std::string ReadAll(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

uint32_t Le(const std::string& b, size_t at, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}

// The left (or only) channel of a raw stereo capture.
std::vector<int16_t> LeftOfRaw(const std::string& bytes)
{
    std::vector<int16_t> left(bytes.size() / 4);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = static_cast<int16_t>(Le(bytes, 4 * i, 2));
    return left;
}

// The first channel of a 16-bit PCM WAV at 96 000 Hz; empty when it is not one.
std::vector<int16_t> LeftOfWav(const std::string& b)
{
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return {};
    uint32_t channels = 0, rate = 0, bits = 0;
    for (size_t pos = 12; pos + 8 <= b.size();) {
        const uint32_t size = Le(b, pos + 4, 4);
        if (b.compare(pos, 4, "fmt ") == 0 && pos + 24 <= b.size()) {
            channels = Le(b, pos + 10, 2);
            rate = Le(b, pos + 12, 4);
            bits = Le(b, pos + 22, 2);
        } else if (b.compare(pos, 4, "data") == 0) {
            if (channels == 0 || rate != kRate || bits != 16)
                return {};
            const size_t end = std::min(b.size(), pos + 8 + size);
            std::vector<int16_t> left;
            for (size_t at = pos + 8; at + 2 * channels <= end; at += 2 * channels)
                left.push_back(static_cast<int16_t>(Le(b, at, 2)));
            return left;
        }
        pos += 8 + size + (size & 1);
    }
    return {};
}

std::vector<Tone> FindTones(const std::vector<int16_t>& left)
{
    std::vector<Tone> tones;
    for (size_t i = 0; i < left.size(); ++i) {
        if (std::abs(left[i]) <= kThreshold)
            continue;
        if (!tones.empty() && i - tones.back().last <= kMergeGap)
            tones.back().last = i;
        else
            tones.push_back({i, i});
    }
    return tones;
}

int Compare(const char* capturePath, const char* exportPath, double tolerance)
{
    const std::vector<int16_t> captured = LeftOfRaw(ReadAll(capturePath));
    const std::vector<int16_t> exported = LeftOfWav(ReadAll(exportPath));
    if (exported.empty()) {
        std::printf("compare: %s is not a 16-bit WAV at 96000 Hz\n", exportPath);
        return 1;
    }
    const std::vector<Tone> a = FindTones(captured);
    const std::vector<Tone> b = FindTones(exported);
    std::printf("compare: %zu tones captured, %zu in the file\n", a.size(), b.size());
    if (a.empty() || a.size() != b.size())
        return 1;
    double worstOnset = 0;
    for (size_t k = 0; k < a.size(); ++k) {
        const double onsetA = static_cast<double>(a[k].first - a[0].first) * 1000 / kRate;
        const double onsetB = static_cast<double>(b[k].first - b[0].first) * 1000 / kRate;
        worstOnset = std::max(worstOnset, std::fabs(onsetA - onsetB));
    }
    // Aligned at the first tone, over the whole file.
    int worstSample = 0;
    size_t differing = 0;
    for (size_t i = 0; i < exported.size(); ++i) {
        const size_t j = a[0].first + i - b[0].first;
        const int capturedSample = j < captured.size() ? captured[j] : 0;
        const int d = std::abs(capturedSample - exported[i]);
        worstSample = std::max(worstSample, d);
        differing += d != 0;
    }
    std::printf("compare: worst onset difference %.3f ms; %zu of %zu samples differ, by at most %d\n", worstOnset,
                differing, exported.size(), worstSample);
    const bool ok = worstOnset <= tolerance;
    std::printf("%s\n", ok ? "compare: the capture and the file agree" : "compare: OUTSIDE the tolerance");
    return ok ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::string(argv[1]) == "--compare")
        return Compare(argv[2], argv[3], argc > 4 ? std::atof(argv[4]) : 1.0);
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s capture.raw morse dot-ms frequency [onset-tolerance-ms]\n", argv[0]);
        return 2;
    }
    const std::string morse = argv[2];
    const double u = std::atof(argv[3]);
    const double frequency = std::atof(argv[4]);
    const double onsetTolerance = argc > 5 ? std::atof(argv[5]) : 1.0;

    const std::vector<int16_t> left = LeftOfRaw(ReadAll(argv[1]));
    const std::vector<Tone> tones = FindTones(left);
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
