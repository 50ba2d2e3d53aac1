// The straight key's tone as it reaches the sound server: presses of random lengths are keyed
// through the same path as the keying window (stamped edges, the stream's clock, the device kept
// open with short buffers) and the server's null sink is recorded in the same process, on the same
// steady clock. Reports each element's length against the key's, and the key-to-sound latency.
// Needs a PulseAudio with a null sink "cap" (scripts/pulse.sh); run with SDL_AUDIODRIVER=pulseaudio.
// Not a Google Benchmark loop: one run of real time, whose figures are printed. On a busy machine
// give the server and this program the realtime scheduling a desktop's sound setup gives them
// (chrt -a -f -p 20 <server pid>; chrt -f 10 bench_keying), or buffers underrun and tones split.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include <SDL.h>

#include "core/tone/KeyedTone.h"
#include "core/tone/SoundOutput.h"
#include "core/tone/TToneGen.h"
#include "sound/SdlPlayer.h"

namespace
{
constexpr int kRate = 96000;
constexpr int kToneHz = 2000;   // short periods: an edge is found to within a quarter of a millisecond

struct Capture
{
    std::mutex mutex;
    std::vector<float> samples;
    double offsetMicros = 1e300;   // steady time of sample 0, the earliest any block allows
};

void CaptureCallback(void* user, Uint8* stream, int length)
{
    auto* c = static_cast<Capture*>(user);
    const int64_t now = SteadyMicroseconds();
    const auto* s = reinterpret_cast<const float*>(stream);
    const size_t n = static_cast<size_t>(length) / sizeof(float);
    std::lock_guard lock(c->mutex);
    c->samples.insert(c->samples.end(), s, s + n);
    // The block's last sample arrived at the latest now.
    c->offsetMicros = std::min(c->offsetMicros,
                               static_cast<double>(now) - static_cast<double>(c->samples.size()) * 1e6 / kRate);
}

void SleepUntil(int64_t micros)
{
    while (SteadyMicroseconds() < micros - 2000)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    while (SteadyMicroseconds() < micros) {
    }
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}
} // namespace

int main(int argc, char** argv)
{
    const int presses = argc > 1 ? std::atoi(argv[1]) : 60;
    TToneGen::SetOutputFactory(&CreateSoundOutput);
    TToneGen generator;
    generator.SetFrequency(kToneHz);
    generator.SetDuration(5000);
    generator.SetLoop(false);
    generator.Prepare();
    TToneGen::KeepOutputOpen(true);   // as the keying window does
    generator.Preload();

    // The null sink's monitor, with short fragments so that what it hears arrives soon.
    setenv("PULSE_SOURCE", "cap.monitor", 1);
    const char* latency = getenv("PULSE_LATENCY_MSEC");
    const std::string saved = latency != nullptr ? latency : "";
    setenv("PULSE_LATENCY_MSEC", "5", 1);
    Capture capture;
    SDL_AudioSpec want {};
    SDL_AudioSpec have {};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 128;
    want.callback = &CaptureCallback;
    want.userdata = &capture;
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    setenv("PULSE_LATENCY_MSEC", saved.c_str(), 1);
    if (device == 0 || have.freq != kRate) {
        std::fprintf(stderr, "bench_keying: no capture of the null sink: %s\n", SDL_GetError());
        return 1;
    }
    SDL_PauseAudioDevice(device, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));   // both streams settle
    // A capture stream can take seconds to deliver its first block; what it misses would be
    // counted as tones lost.
    for (int waited = 0;; waited += 50) {
        {
            std::lock_guard lock(capture.mutex);
            if (capture.samples.size() >= static_cast<size_t>(kRate / 10))
                break;
        }
        if (waited >= 10000) {
            std::fprintf(stderr, "bench_keying: the null sink's monitor delivers nothing\n");
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    // Presses of 30-250 ms with gaps of 60-400 ms, as a hand keys.
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pressMs(30, 250);
    std::uniform_int_distribution<int> gapMs(60, 400);
    KeyedTone key(generator);
    std::vector<int64_t> downs;
    std::vector<int64_t> ups;
    int64_t t = SteadyMicroseconds() + 200000;
    for (int i = 0; i < presses; ++i) {
        SleepUntil(t);
        downs.push_back(SteadyMicroseconds());
        key.Down(downs.back());
        t += pressMs(random) * 1000 + std::uniform_int_distribution<int>(0, 999)(random);
        SleepUntil(t);
        ups.push_back(SteadyMicroseconds());
        key.Up(ups.back());
        t += gapMs(random) * 1000;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    SDL_CloseAudioDevice(device);
    TToneGen::KeepOutputOpen(false);

    // Tones in the recording: above a tenth of the tone's level, ends after 2 ms of quiet.
    std::vector<std::pair<size_t, size_t>> tones;
    const std::vector<float>& s = capture.samples;
    const size_t quiet = kRate / 500;
    size_t last = 0;
    bool in = false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::fabs(s[i]) < 0.1f)
            continue;
        if (!in || i - last > quiet) {
            if (in)
                tones.back().second = last + 1;
            tones.push_back({i, i + 1});
            in = true;
        }
        last = i;
    }
    if (in)
        tones.back().second = last + 1;
    if (tones.size() != downs.size()) {
        std::fprintf(stderr, "bench_keying: %zu presses, %zu tones heard\n", downs.size(), tones.size());
        for (size_t i = 0; i < tones.size(); ++i)
            std::fprintf(stderr, "  heard %.1f-%.1f ms\n", tones[i].first * 1000.0 / kRate, tones[i].second * 1000.0 / kRate);
        for (size_t i = 0; i < downs.size(); ++i)
            std::fprintf(stderr, "  keyed %.1f-%.1f ms\n", (downs[i] - downs[0]) / 1000.0, (ups[i] - downs[0]) / 1000.0);
        return 1;
    }
    std::vector<double> lengthErrors;
    std::vector<double> latencies;
    for (size_t i = 0; i < tones.size(); ++i) {
        const double heardMs = static_cast<double>(tones[i].second - tones[i].first) * 1000.0 / kRate;
        const double keyedMs = static_cast<double>(ups[i] - downs[i]) / 1000.0;
        lengthErrors.push_back(heardMs - keyedMs);
        const double onsetMicros = capture.offsetMicros + static_cast<double>(tones[i].first) * 1e6 / kRate;
        latencies.push_back((onsetMicros - static_cast<double>(downs[i])) / 1000.0);
    }
    const auto [minError, maxError] = std::minmax_element(lengthErrors.begin(), lengthErrors.end());
    std::printf("presses %d, tones heard %zu\n", presses, tones.size());
    std::printf("element length - key length: min %+.3f ms, max %+.3f ms\n", *minError, *maxError);
    std::printf("key-to-sound latency (incl. the recording's own): min %.1f ms, median %.1f ms, p95 %.1f ms, "
                "max %.1f ms\n",
                *std::min_element(latencies.begin(), latencies.end()), Percentile(latencies, 0.5),
                Percentile(latencies, 0.95), *std::max_element(latencies.begin(), latencies.end()));
    return 0;
}
