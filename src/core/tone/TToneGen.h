#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/tone/SoundOutput.h"

enum TTGWave : uint8_t
{
    tgSine = 0,
    tgSquare = 1,
    tgTriangle = 2,
    tgSawtooth = 3,
    tgNoise = 4
};

enum TTGResolution : uint8_t
{
    tg16Bit = 0,
    tg8Bit = 1
};

enum TTGQuality : uint8_t
{
    tgHiQ = 0,
    tgLoQ = 1
};

enum TTGAMLevel : uint8_t
{
    tgAMLevel1 = 0,
    tgAMLevel2,
    tgAMLevel3,
    tgAMLevel4,
    tgAMLevel5,
    tgAMLevel6,
    tgAMLevel7,
    tgAMLevel8
};

// The octave is read and, when a frequency comes out, written back.
int32_t NoteToFrequency(const std::string& text, int32_t& octave);

// Synthesises a tone (a main tone plus up to eight partials, optionally shaped by an envelope) into
// an in-memory WAV image and hands it to the process's sound output. All instances share one output,
// opened with the first instance and closed with the last.
class TToneGen
{
public:
    static constexpr int kPartials = 8;
    static constexpr size_t kHeaderSize = 44;
    static constexpr size_t kSpareBytes = 32;

    TToneGen();
    ~TToneGen();
    TToneGen(const TToneGen&) = delete;
    TToneGen& operator=(const TToneGen&) = delete;

    // The output the first instance opens. Without one the generator builds images and stays silent.
    static void SetOutputFactory(SoundOutputFactory factory);
    static bool HasOutputFactory();
    static int InstanceCount();
    static uint32_t SavedVolume();
    // Shown when a value is clamped while the component is designed (never at run time).
    static void SetDesignErrorHandler(std::function<void(const std::string& title, const std::string& text)> handler);

    // ---- Properties ----
    int16_t Frequency() const { return m_frequency; }
    void SetFrequency(int value);
    int16_t Duration() const { return m_duration; }
    void SetDuration(int value);
    TTGWave Waveform() const { return m_waveform; }
    void SetWaveform(TTGWave value);
    int16_t Attack() const { return m_attack; }
    void SetAttack(int value);
    int16_t Hold() const { return m_hold; }
    void SetHold(int value);
    int16_t Decay() const { return m_decay; }
    void SetDecay(int value);
    int16_t Sustain() const { return m_sustain; }
    void SetSustain(int value);
    int16_t Release() const { return m_release; }
    void SetRelease(int value);
    bool Async() const { return m_async; }
    void SetAsync(bool value) { m_async = value; }
    bool Loop() const { return m_loop; }
    void SetLoop(bool value) { m_loop = value; }
    TTGResolution Resolution() const { return m_resolution; }
    void SetResolution(TTGResolution value);
    TTGQuality Quality() const { return m_quality; }
    void SetQuality(TTGQuality value);
    int16_t LeftVolume() const { return m_leftVolume; }
    void SetLeftVolume(int value);
    int16_t RightVolume() const { return m_rightVolume; }
    void SetRightVolume(int value);
    bool Stereo() const { return m_stereo; }
    void SetStereo(bool value);
    TTGAMLevel AMLevel() const { return m_amLevel; }
    void SetAMLevel(TTGAMLevel value);
    int16_t AMAmplitude() const { return m_amAmplitude; }
    void SetAMAmplitude(int value);
    TTGWave AMWaveform() const { return m_amWaveform; }
    void SetAMWaveform(TTGWave value);
    float AMFrequency() const { return m_amFrequency; }
    void SetAMFrequency(float value);
    bool AMUseMultiplier() const { return m_amUseMultiplier; }
    void SetAMUseMultiplier(bool value);
    // A rise at the start and a fall at the end of the plain tone, in ms (raised cosine); 0, the
    // component's own behaviour, leaves the tone square. Timed keying uses it against clicks.
    int Edge() const { return m_edgeMs; }
    void SetEdge(int ms);
    // The user's volume, percent, over every instance's own left and right levels (100: as they are).
    static void SetMasterVolume(int percent);
    static int MasterVolume();

    // ---- Methods ----
    void Play();
    void Stop();
    void PresetVolume();
    bool Prepare();
    void ResetAM();
    void SetAMParameter(TTGAMLevel level, int16_t amplitude, TTGWave waveform, float frequency);
    void PlayADSR();
    bool PrepareADSR();
    int32_t SetNote(const std::string& note);
    float SetAMNote(TTGAMLevel level, const std::string& note);
    const uint8_t* GetDataBuffer() const;
    bool ExportFile(const std::string& fileName) const;
    void WriteAMArrayData(std::ostream& stream) const;
    void ReadAMArrayData(std::istream& stream);

    // Timed playback: the plain tone, started at a sample of the output stream's clock instead of at
    // once. It replaces the sound before it at that sample and leaves what sounds before in peace.
    void PlayAt(int64_t streamSample);
    // Timed playback of samples made elsewhere (16-bit mono at `rate`), such as the band model's
    // receiver output, started at a sample of the stream's clock like PlayAt, at the set volume.
    void PlaySamplesAt(const int16_t* samples, size_t count, int rate, int64_t streamSample);
    // The next sample the output stream will take.
    int64_t StreamPosition() const;
    // Drops the tones scheduled by PlayAt that have not started; one already heard ends by itself.
    void CancelScheduled();
    // Ends what sounds at the stream sample.
    void StopAt(int64_t streamSample);
    // Ends the plain tone that has sounded `sounded` stream samples by `streamSample` with a fall of
    // the Edge's length (raised cosine) that continues its wave; without an Edge, StopAt.
    void FallAt(int64_t streamSample, int64_t sounded);
    // Makes the plain tone and readies it on the output now, so that a later PlayAt of it (a key
    // press) waits for neither.
    void Preload();
    // The output's SampleAt, and its KeepOpen (kept open while any caller keeps it).
    int64_t SampleAt(int64_t steadyMicros) const;
    static void KeepOutputOpen(bool keep);
    // The output has a device to play on (opened now if it was closed); true without an output.
    static bool OutputReady();

    // The tone that Play (or, with envelope, PlayADSR) would build for this frequency and duration
    // with the other properties (the Edge too) as they are, synthesised at any sample rate, as 16-bit mono samples
    // (8-bit images scaled as the output scales them). Changes nothing.
    std::vector<int16_t> ToneSamples(int rate, int frequency, int durationMs, bool envelope) const;

    // ---- State visible to tests and to the form that hosts the component ----
    size_t ImageSize() const { return m_image.size(); }
    // Changes with every build of the image.
    uint64_t ImageId() const { return m_imageId; }
    bool ParamsChanged() const { return m_paramsChanged; }
    bool EnvelopeStale() const { return m_envelopeStale; }
    bool PlainStale() const { return m_plainStale; }
    bool Idle() const { return m_idle; }
    int32_t NoteOctave() const { return m_noteOctave; }
    int16_t AMAmplitudes(int level) const { return m_amAmplitudes[level]; }
    TTGWave AMWaveforms(int level) const { return m_amWaveforms[level]; }
    float AMFrequencies(int level) const { return m_amFrequencies[level]; }
    int32_t AMOctaves(int level) const { return m_amOctaves[level]; }
    // The component base's state flags. Design mode is never set at run time.
    bool Designing = false;
    bool Loading = false;

    // ---- Internal operations (public for the tests that pin them down) ----
    int CheckRange(int min, int max, int value) const;
    int CheckPercent(int value) const { return CheckRange(0, 100, value); }
    // The 44 header bytes and the data size N of the current properties.
    std::array<uint8_t, kHeaderSize> MakeWaveHeader(uint32_t& dataSize) const;
    bool GenerateWave(bool envelope);
    void ApplyEnvelope(uint8_t* data, uint32_t dataSize, bool stereo);
    uint32_t ReadDeviceVolume();

private:
    void SynthesiseData(uint8_t* data, uint32_t dataSize, int rate, int frequency, bool stereo) const;
    void ShapeEnvelope(uint8_t* data, uint32_t dataSize, bool stereo) const;
    void PlayBuffer(int64_t start, bool stopFirst);
    void ApplyEdges(uint8_t* data, uint32_t dataSize, int samplesPer10ms) const;
    void SetDeviceVolume(uint32_t word);

    int16_t m_frequency = 440;
    int16_t m_duration = 100;
    TTGWave m_waveform = tgSine;
    int16_t m_attack = 10;
    int16_t m_hold = 5;
    int16_t m_decay = 20;
    int16_t m_sustain = 50;
    int16_t m_release = 30;
    bool m_async = true;
    bool m_loop = false;
    TTGResolution m_resolution = tg16Bit;
    TTGQuality m_quality = tgHiQ;
    int16_t m_leftVolume = 100;
    int16_t m_rightVolume = 100;
    bool m_stereo = false;
    TTGAMLevel m_amLevel = tgAMLevel1;
    int16_t m_amAmplitude = 0;
    TTGWave m_amWaveform = tgSine;
    float m_amFrequency = 0;
    bool m_amUseMultiplier = true;
    int m_edgeMs = 0;

    std::vector<uint8_t> m_image;   // header, data, spare bytes; empty without an image
    uint64_t m_imageId = 0;         // tells the output when an image is the one it already holds
    bool m_paramsChanged = true;
    bool m_envelopeStale = true;
    bool m_plainStale = true;
    bool m_idle = true;
    int32_t m_noteOctave = 4;
    std::array<int16_t, kPartials> m_amAmplitudes {};
    std::array<TTGWave, kPartials> m_amWaveforms {};
    std::array<float, kPartials> m_amFrequencies {};
    std::array<int32_t, kPartials> m_amOctaves {};
};
