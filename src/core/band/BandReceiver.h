#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/band/BandConditions.h"
#include "core/band/BandRandom.h"
#include "core/band/Fading.h"
#include "core/band/KeyedCarrier.h"
#include "core/band/QrmStation.h"
#include "core/band/ReceiverFilter.h"
#include "core/band/StaticCrashes.h"
#include "core/schedule/PlaybackSchedule.h"

// What a receiver tuned to the signal gives: the wanted signal (keyed by the playback schedule,
// faded by QSB and flutter, with chirp or clicks as set), the other stations, static crashes and
// noise, all through the receiver's band-pass filter. A stage after the playback schedule: it is
// fed the schedule's tones and renders block by block, keeping its state, so a whole file and a
// live stream sound the same. The same conditions, rate, pitch and seed give the same samples.
//
// Levels: the wanted carrier leaves the filter with amplitude SignalAmplitude() (before fading);
// the noise is set so that the signal's power over the noise power at the output is the SNR.
class BandReceiver
{
public:
    BandReceiver(const BandConditions& conditions, int rate, double pitchHz, uint64_t seed);

    // A tone of the wanted signal, in samples from the receiver's first sample; in order.
    void Key(int64_t start, int64_t length, int frequency);
    void Key(const PlaybackSchedule& schedule, int64_t offset = 0);
    // The next n samples, mono, full scale 1.
    void Render(float* out, size_t n);

    int64_t Position() const { return m_position; }
    double SignalAmplitude() const { return m_outputGain; }
    double NoiseRms() const;
    const ReceiverFilter& Filter() const { return m_filter; }
    std::vector<double> QrmPitches() const;
    const std::vector<std::unique_ptr<QrmStation>>& Stations() const { return m_stations; }

private:
    BandConditions m_conditions;
    int m_rate;
    BandRandom m_random;
    ReceiverFilter m_filter;
    KeyedCarrier m_signal;
    Fading m_qsb;
    Fading m_flutter;
    std::vector<std::unique_ptr<QrmStation>> m_stations;
    std::unique_ptr<StaticCrashes> m_qrn;
    double m_noiseSigma = 0;     // of the white noise before the filter
    double m_noisePower = 0;     // at the filter's output, before the output gain
    double m_outputGain = 1;
    int64_t m_position = 0;
};

// Floats (full scale 1) as 16-bit samples, clipped, times a volume (65535 full).
void ToPcm16(const float* in, int16_t* out, size_t n, int channels, int32_t leftVolume, int32_t rightVolume);

// A whole schedule through the band, as ScheduleRenderer gives it clean: the same frame count,
// interleaved 16-bit frames, the tone generator's volumes applied (percent of full).
class BandRenderer
{
public:
    BandRenderer(const PlaybackSchedule& schedule, const BandConditions& conditions, double pitchHz, uint64_t seed,
                 int channels, int leftVolume = 100, int rightVolume = 100);

    int Channels() const { return m_channels; }
    int64_t TotalFrames() const { return m_total; }
    int64_t Position() const { return m_receiver.Position(); }
    size_t Render(int16_t* out, size_t frames);

private:
    BandReceiver m_receiver;
    int64_t m_total;
    int m_channels;
    int32_t m_left;
    int32_t m_right;
    std::vector<float> m_block;
};
