#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "core/pileup/PileupKeying.h"
#include "core/pileup/PileupSimulator.h"

class TToneGen;

// What the band does to the pileup: each station's own fading, and the band's noise, other
// stations and static, through the receiver's filter. Rendering goes forward block by block, so an
// implementation keeps its state between calls.
class PileupBand
{
public:
    virtual ~PileupBand() = default;
    // The amplitude of a carrier heard at this SNR (signal over the noise in the receiver's
    // bandwidth).
    virtual double Amplitude(double snrDb) const = 0;
    // Scales a station's samples by its fading; start is the run's sample of samples[0].
    virtual void Fade(int station, float* samples, size_t n, int64_t start) = 0;
    // Adds noise, interference and static to the mix and filters it.
    virtual void Finish(float* mix, size_t n, int64_t start) = 0;
};

// The receiver's tuning: stations sound at centre + their offset + the RIT; the runner hears his
// own sending at his own pitch.
struct ReceiverTuning
{
    int centreHz = 600;
    int ritHz = 0;
    int myPitchHz = 600;
    double sidetoneLevel = 0.2;   // amplitude of the runner's own tone, full scale 1
};

// Mixes the transmissions on the air into mono samples: each one's Morse from the playback
// schedule and the tone generator's own tones, at its pitch and strength, through the band.
class PileupMixer
{
public:
    // The keying and the generator must outlive the mixer.
    PileupMixer(const PileupKeying& keying, const TToneGen& generator, int rate);

    int Rate() const { return m_rate; }
    void SetTuning(const ReceiverTuning& tuning);
    const ReceiverTuning& Tuning() const { return m_tuning; }
    // Null: clean tones in silence.
    void SetBand(PileupBand* band) { m_band = band; }

    // The run's samples [start, start + n) of what is on the air, into out (full scale 1).
    void Render(const std::vector<Transmission>& air, int64_t start, float* out, size_t n);

    // The pitch a station is heard at.
    int PitchOf(const Transmission& t) const;
    int64_t SampleOf(double ms) const;

private:
    struct Rendered
    {
        int64_t start = 0;
        int pitch = 0;
        std::vector<float> samples;   // at unit amplitude
    };
    const Rendered& Tones(const Transmission& t);

    const PileupKeying& m_keying;
    const TToneGen& m_generator;
    int m_rate;
    ReceiverTuning m_tuning;
    PileupBand* m_band = nullptr;
    std::map<int, Rendered> m_rendered;   // by transmission id
    std::vector<float> m_station;
};

// Float samples (full scale 1) to 16-bit, clipped.
void FloatToPcm16(const float* in, int16_t* out, size_t n);
// A mono 16-bit PCM WAV image of the samples.
std::vector<uint8_t> WavImage(const std::vector<int16_t>& samples, int rate);
