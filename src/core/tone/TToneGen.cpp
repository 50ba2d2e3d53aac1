/*
 * Builds WAV images of a tone and hands them to one SoundOutput shared by all instances. Each
 * image is a main wave plus the partials, each with its own waveform, and is shaped either by soft
 * edges or by an attack, hold, decay, sustain and release envelope. Setters only store values and
 * mark the cached image stale through m_paramsChanged, m_plainStale and m_envelopeStale; Play,
 * PlayADSR, PlayAt and Preload rebuild it through GenerateWave only when a flag asks for it. The
 * first instance made creates the output from the registered factory, so SetOutputFactory must
 * come before it; the last one destroyed drops the output. Keyed playback uses SampleAt, PlayAt,
 * FallAt and CancelScheduled to place sounds on the stream's own sample clock.
 */
#include "core/tone/TToneGen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <istream>
#include <limits>
#include <new>
#include <numbers>
#include <ostream>
#include <string_view>

#include "core/text/Cp1250.h"
#include "core/text/FileIO.h"

namespace
{
// The count decides when the shared output is made (0 to 1) and dropped (1 to 0).
int s_instanceCount = 0;
// Device volume read when the first instance was made; written back by the last destructor unless
// Designing is set.
uint32_t s_savedVolume = 0;
// Each new image takes the next id, so equal ids always mean equal bytes, as SoundOutput::Play
// expects.
uint64_t s_lastImageId = 0;
// The user's volume in percent, kept within 0..100 by SetMasterVolume; it scales every level
// written to the device.
int s_masterVolume = 100;
int s_keepers = 0;                      // callers keeping the output open
// All ones means no instance has preset a volume yet, and SetMasterVolume then only stores the
// percentage.
uint32_t s_presetWord = 0xFFFFFFFFu;   // the last volume word of the instances' own levels
// Called by the first constructor; s_output then lives until the last destructor resets it.
SoundOutputFactory s_factory;
std::unique_ptr<SoundOutput> s_output;
// Reached only from CheckRange, and only while Designing is set.
std::function<void(const std::string&, const std::string&)> s_designError;

// The noise of one generation: a fixed seed, so equal settings give equal images.
class NoiseGenerator
{
public:
    // Scales the 32-bit state into 0..n-1 by taking the high word of state times n rather than a
    // remainder: with n = 255 a state of 2^31 gives 127; n = 0 always gives 0.
    uint32_t Draw(uint32_t n)
    {
        // Unsigned arithmetic wraps modulo 2^32, which keeps the state within 32 bits.
        m_state = m_state * 134775813u + 1u;
        return static_cast<uint32_t>((static_cast<uint64_t>(m_state) * n) >> 32);
    }

private:
    // Every image starts from this seed, because SynthesiseData makes a new generator per image.
    uint32_t m_state = 1;
};

// Lowest byte first: 0x1234 written with two bytes gives 0x34 then 0x12.
void PutLe(uint8_t* p, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Truncation toward zero into a range the sample arithmetic can hold.
int64_t Trunc(double v)
{
    // NaN is the only value unequal to itself; it becomes 0 rather than an undefined cast.
    if (!(v == v))
        return 0;
    // The bound lies well inside int64_t, so the cast is defined and sums of two results cannot
    // overflow.
    if (v > 4.0e18)
        return static_cast<int64_t>(4.0e18);
    if (v < -4.0e18)
        return static_cast<int64_t>(-4.0e18);
    return static_cast<int64_t>(v);
}

// One level of the synthesis: its parameters and the walk over the frames.
struct Level
{
    // a is the level's share of full scale in percent, f its frequency in Hz.
    double a;
    int f;
    TTGWave wave;
};

// Adds one level into the data. bytesPerSample and channels decide the layout.
void SynthesiseLevel(uint8_t* data, uint32_t dataSize, int bytesPerSample, bool stereo, int rate, const Level& level,
                     NoiseGenerator& noise)
{
    const bool bits16 = bytesPerSample == 2;
    // Peak-to-peak span and negative peak at this level: a = 50 in 16 bit gives range 32767 and lo
    // -16383.5.
    const double range = bits16 ? level.a * 65534 / 100.0 : level.a * 254 / 100.0;
    const double lo = bits16 ? -level.a * 32767 / 100.0 : -level.a * 127 / 100.0;
    // The period in samples may be fractional: 44100 / 1000 gives 44.1, so firstPeriod is 44 and
    // half is Trunc(44.6) / 2 = 22.
    const double period = static_cast<double>(rate) / level.f;
    const int64_t firstPeriod = std::max<int64_t>(1, Trunc(period));
    const int64_t half = Trunc(period + 0.5) / 2;
    const double high = range / 2;
    // A period shorter than two samples has no rising half; keep the step finite.
    const double triangleStep = range / static_cast<double>(std::max<int64_t>(1, half));
    const double sawStep = range / static_cast<double>(firstPeriod);
    // Number of distinct noise values, range + 1, so draws cover lo to lo + range.
    const uint32_t noiseSpan = static_cast<uint32_t>(std::clamp<int64_t>(Trunc(range + 1), 0, UINT32_MAX));

    // A sine value depends only on the position within the period: one table per level. A period
    // is at most one sample longer than the first one.
    std::vector<int64_t> sine;
    if (level.wave == tgSine) {
        const double step = 2 * std::numbers::pi / static_cast<double>(firstPeriod);
        sine.resize(static_cast<size_t>(firstPeriod) + 1);
        for (size_t j = 0; j < sine.size(); ++j)
            sine[j] = Trunc(std::sin(static_cast<double>(j) * step) / 2 * range);
    }

    const uint32_t frameBytes = static_cast<uint32_t>(bytesPerSample) * (stereo ? 2 : 1);
    int64_t j = 0;
    int64_t periodLength = firstPeriod;
    int64_t periodNumber = 1;
    // Triangle and sawtooth climb from the negative peak; the accumulator goes back there at each
    // period's start.
    double accumulator = lo;
    // Whole frames only: at 44.1 kHz a 16-bit data size need not be a multiple of the frame, and a
    // part frame would spill into the spare bytes, which stay silent.
    for (uint32_t pos = 0; pos + frameBytes <= dataSize; pos += frameBytes) {
        // The value stays real until it is stored: an 8-bit store truncates 128 + v, not v.
        double v = 0;
        // Square sits at the negative peak for the first half of each period and at the positive
        // one for the rest.
        switch (level.wave) {
        case tgSine:
            v = static_cast<double>(sine[static_cast<size_t>(std::min<int64_t>(j, firstPeriod))]);
            break;
        case tgSquare:
            v = j < half ? lo : high;
            break;
        // Triangle rises by triangleStep for half the period, then falls, never below lo.
        case tgTriangle:
            v = static_cast<double>(Trunc(accumulator));
            if (j < half) {
                accumulator += triangleStep;
            } else {
                accumulator -= triangleStep;
                if (accumulator < lo)
                    accumulator = lo;
            }
            break;
        case tgSawtooth:
            v = static_cast<double>(Trunc(accumulator));
            accumulator += sawStep;
            break;
        case tgNoise:
            // The draw is shifted down by lo so noise spans both signs around silence.
            v = static_cast<double>(noise.Draw(noiseSpan)) + lo;
            break;
        }
        uint8_t* frame = data + pos;
        // Levels mix by adding onto what earlier levels stored, with 16-bit wraparound; a stereo
        // frame copies the left sample into the right.
        if (bits16) {
            const uint16_t old = static_cast<uint16_t>(frame[0] | (frame[1] << 8));
            const uint16_t sum = static_cast<uint16_t>(old + static_cast<uint16_t>(Trunc(v)));
            frame[0] = static_cast<uint8_t>(sum);
            frame[1] = static_cast<uint8_t>(sum >> 8);
            if (stereo) {
                frame[2] = frame[0];
                frame[3] = frame[1];
            }
        } else {
            // The 8-bit byte holds 128 plus the value: from silence (128), v = -10.5 stores
            // Trunc(117.5) = 117.
            frame[0] = static_cast<uint8_t>(frame[0] - 128 + Trunc(128 + v));
            if (stereo)
                frame[1] = frame[0];
        }
        // Each period's length is measured from where the previous one truncated, so lengths
        // average the real period: with 44.1, periods 2 to 9 are 44 samples and period 10 is 45,
        // giving 441 samples over 10 periods.
        if (++j == periodLength) {
            j = 0;
            accumulator = lo;
            ++periodNumber;
            periodLength = Trunc(static_cast<double>(periodNumber) * period -
                                 static_cast<double>(Trunc(static_cast<double>(periodNumber - 1) * period)));
            if (periodLength < 1)
                periodLength = 1;
        }
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Note names

int32_t NoteToFrequency(const std::string& textIn, int32_t& octave)
{
    // Case and surrounding control characters or spaces are ignored, so " c# " reads as "C#".
    std::string text = AsciiUpperCase(textIn);
    const auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && isSpace(text.back()))
        text.pop_back();
    size_t first = 0;
    while (first < text.size() && isSpace(text[first]))
        ++first;
    std::string_view rest(text);
    rest.remove_prefix(first);

    int64_t note = -1;
    int32_t oct = octave;
    // "N" followed by a number gives the note number directly: a sign and leading zeros are
    // allowed, and anything above 121 or negative fails.
    if (!rest.empty() && rest[0] == 'N') {
        rest.remove_prefix(1);
        std::string_view digits = rest;
        bool negative = false;
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
            negative = digits[0] == '-';
            digits.remove_prefix(1);
        }
        // Leading zeros are allowed; a number beyond a 32-bit integer is unreadable.
        int64_t number = 0;
        bool ok = !digits.empty();
        for (char c : digits) {
            if (c < '0' || c > '9') {
                ok = false;
                break;
            }
            number = number * 10 + (c - '0');
            if (number > std::numeric_limits<int32_t>::max()) {
                ok = false;
                break;
            }
        }
        note = ok ? (negative ? -number : number) : -1;
        if (note > 121)
            note = -1;
        rest = {};
    } else {
        // "O" and a digit set the octave before the letter; otherwise each "<" or ">" moves it one
        // down or up, within 0..9.
        if (!rest.empty() && rest[0] == 'O') {
            if (rest.size() < 2 || rest[1] < '0' || rest[1] > '9')
                return 0;
            oct = rest[1] - '0';
            rest.remove_prefix(2);
        } else {
            while (!rest.empty() && (rest[0] == '<' || rest[0] == '>')) {
                oct = rest[0] == '<' ? std::max(0, oct - 1) : std::min(9, oct + 1);
                rest.remove_prefix(1);
            }
        }
        // Note numbers count semitones from A, 12 per octave: "C" in octave 4 is 3 + 48 = 51.
        static constexpr int kSemitone[7] = {0, 2, 3, 5, 7, 8, 10}; // A B C D E F G
        if (!rest.empty() && rest[0] >= 'A' && rest[0] <= 'G') {
            const char letter = rest[0];
            rest.remove_prefix(1);
            int semitone = kSemitone[letter - 'A'];
            int noteOctave = oct;
            bool valid = true;
            // Sharp is "+" or "#"; B and E have no sharp, C and F no flat, so those forms fail.
            if (!rest.empty() && (rest[0] == '+' || rest[0] == '#')) {
                rest.remove_prefix(1);
                if (letter == 'B' || letter == 'E')
                    valid = false;
                ++semitone;
            } else if (!rest.empty() && rest[0] == '-') {
                rest.remove_prefix(1);
                if (letter == 'C' || letter == 'F')
                    valid = false;
                if (letter == 'A') {
                    // A flat is G sharp of the octave below; the remembered octave stays.
                    semitone = 11;
                    --noteOctave;
                    if (noteOctave < 0)
                        valid = false;
                } else {
                    --semitone;
                }
            }
            if (valid)
                note = semitone + 12 * noteOctave;
        }
        // Any character left after the note makes the whole text invalid.
        if (!rest.empty())
            note = -1;
    }
    if (note < 0)
        return 0;
    // Equal temperament with note 48 at 440 Hz, rounded: note 51 gives 440 * 2^(3/12) = 523.25, so
    // 523.
    const int64_t frequency = Trunc(440.0 * std::pow(2.0, static_cast<double>(note - 48) / 12.0) + 0.5);
    if (frequency < 20 || frequency > 20000)
        return 0;
    // The octave goes back to the caller only on success; an "A-" keeps the octave it was read in,
    // not the one below.
    octave = oct;
    return static_cast<int32_t>(frequency);
}

// ---------------------------------------------------------------------------------------------
// Life of an instance and the shared output

TToneGen::TToneGen()
{
    // The arrays are reset first, so the current partial's fields start from their defaults, and
    // every partial's octave from the note octave.
    ResetAM();
    m_amFrequency = m_amFrequencies[m_amLevel];
    m_amWaveform = m_amWaveforms[m_amLevel];
    m_amAmplitude = m_amAmplitudes[m_amLevel];
    m_amOctaves.fill(m_noteOctave);
    m_paramsChanged = true;
    // Only the first instance creates the output, re-applies a pending keep-open request and saves
    // then presets the device volume.
    if (s_instanceCount == 0) {
        if (s_factory)
            s_output = s_factory();
        // A caller that asked before the output existed still has it kept open.
        if (s_output && s_keepers > 0)
            s_output->KeepOpen(true);
        if (!Designing) {
            s_savedVolume = ReadDeviceVolume();
            PresetVolume();
        }
    }
    ++s_instanceCount;
}

TToneGen::~TToneGen()
{
    // Stop acts on the shared output, so it also silences what other instances play.
    Stop();
    m_image.clear();
    m_image.shrink_to_fit();
    --s_instanceCount;
    if (s_instanceCount == 0) {
        // Only the last instance restores the device volume saved by the first and releases the
        // output.
        if (!Designing)
            SetDeviceVolume(s_savedVolume);
        s_output.reset();
    }
}

void TToneGen::SetOutputFactory(SoundOutputFactory factory)
{
    s_factory = std::move(factory);
}

bool TToneGen::HasOutputFactory()
{
    return static_cast<bool>(s_factory);
}

int TToneGen::InstanceCount()
{
    return s_instanceCount;
}

uint32_t TToneGen::SavedVolume()
{
    return s_savedVolume;
}

void TToneGen::SetDesignErrorHandler(std::function<void(const std::string&, const std::string&)> handler)
{
    s_designError = std::move(handler);
}

// ---------------------------------------------------------------------------------------------
// Properties

int TToneGen::CheckRange(int min, int max, int value) const
{
    // An out-of-range value is clamped to the nearer bound and, while Designing, reported:
    // SetFrequency(25000) stores 20000.
    if (value >= min && value <= max)
        return value;
    if (Designing && s_designError)
        s_designError("Error", "Value must be between " + std::to_string(min) + " and " + std::to_string(max));
    return value > max ? max : min;
}

void TToneGen::SetFrequency(int value)
{
    m_frequency = static_cast<int16_t>(CheckRange(20, 20000, value));
    m_paramsChanged = true;
}

void TToneGen::SetDuration(int value)
{
    m_duration = static_cast<int16_t>(CheckRange(10, 32767, value));
    m_paramsChanged = true;
}

void TToneGen::SetEdge(int ms)
{
    // Clamped without a report; the image is marked stale only if the edge really changes.
    const int edge = std::clamp(ms, 0, 1000);
    if (edge != m_edgeMs)
        m_paramsChanged = true;
    m_edgeMs = edge;
}

void TToneGen::SetWaveform(TTGWave value)
{
    m_waveform = value;
    m_paramsChanged = true;
}

void TToneGen::SetAttack(int value)
{
    // Envelope settings mark only the envelope image stale, so the plain image of Play stays
    // usable.
    m_attack = static_cast<int16_t>(CheckPercent(value));
    m_envelopeStale = true;
}

void TToneGen::SetHold(int value)
{
    m_hold = static_cast<int16_t>(CheckPercent(value));
    m_envelopeStale = true;
}

void TToneGen::SetDecay(int value)
{
    m_decay = static_cast<int16_t>(CheckPercent(value));
    m_envelopeStale = true;
}

void TToneGen::SetSustain(int value)
{
    m_sustain = static_cast<int16_t>(CheckPercent(value));
    m_envelopeStale = true;
}

void TToneGen::SetRelease(int value)
{
    m_release = static_cast<int16_t>(CheckPercent(value));
    m_envelopeStale = true;
}

void TToneGen::SetResolution(TTGResolution value)
{
    m_resolution = value;
    m_paramsChanged = true;
}

void TToneGen::SetQuality(TTGQuality value)
{
    m_quality = value;
    m_paramsChanged = true;
}

void TToneGen::SetLeftVolume(int value)
{
    m_leftVolume = static_cast<int16_t>(CheckPercent(value));
    // The device takes the new level at once only while Loading or idle; otherwise PlayBuffer
    // presets it at the next play.
    if (Loading || m_idle)
        PresetVolume();
}

void TToneGen::SetRightVolume(int value)
{
    m_rightVolume = static_cast<int16_t>(CheckPercent(value));
    if (Loading || m_idle)
        PresetVolume();
}

void TToneGen::SetStereo(bool value)
{
    m_stereo = value;
    m_paramsChanged = true;
}

void TToneGen::SetAMLevel(TTGAMLevel value)
{
    // The level is clamped to the last partial, and that partial's stored values are copied into
    // the current fields through the setters, which write them back unchanged.
    m_amLevel = static_cast<TTGAMLevel>(std::min<int>(value, kPartials - 1));
    SetAMAmplitude(m_amAmplitudes[m_amLevel]);
    SetAMWaveform(m_amWaveforms[m_amLevel]);
    SetAMFrequency(m_amFrequencies[m_amLevel]);
}

void TToneGen::SetAMAmplitude(int value)
{
    // The current fields mirror the arrays at m_amLevel, so each setter writes both.
    m_amAmplitude = static_cast<int16_t>(CheckPercent(value));
    m_amAmplitudes[m_amLevel] = m_amAmplitude;
    m_paramsChanged = true;
}

void TToneGen::SetAMWaveform(TTGWave value)
{
    m_amWaveform = value;
    m_amWaveforms[m_amLevel] = value;
    m_paramsChanged = true;
}

void TToneGen::SetAMFrequency(float value)
{
    m_amFrequency = value;
    m_amFrequencies[m_amLevel] = value;
    m_paramsChanged = true;
}

void TToneGen::SetAMUseMultiplier(bool value)
{
    m_amUseMultiplier = value;
    m_paramsChanged = true;
}

// ---------------------------------------------------------------------------------------------
// Partials and notes

void TToneGen::ResetAM()
{
    // Partials start silent, as sine waves with multipliers 0.5, 1, 1.5 and so on, one step of 0.5
    // per partial.
    for (int i = 0; i < kPartials; ++i) {
        m_amAmplitudes[i] = 0;
        m_amWaveforms[i] = tgSine;
        m_amFrequencies[i] = static_cast<float>(i + 1) / 2;
    }
    m_paramsChanged = true;
}

void TToneGen::SetAMParameter(TTGAMLevel level, int16_t amplitude, TTGWave waveform, float frequency)
{
    // A level beyond the partials is ignored; the current fields are not refreshed here, even for
    // m_amLevel.
    if (level >= kPartials)
        return;
    m_amAmplitudes[level] = amplitude;
    m_amWaveforms[level] = waveform;
    m_amFrequencies[level] = frequency;
    m_paramsChanged = true;
}

int32_t TToneGen::SetNote(const std::string& note)
{
    int32_t octave = m_noteOctave;
    const int32_t frequency = NoteToFrequency(note, octave);
    // A text NoteToFrequency rejects returns 0 and changes neither the frequency nor the
    // remembered octave.
    if (frequency < 1)
        return 0;
    SetFrequency(frequency);
    m_noteOctave = octave;
    m_paramsChanged = true;
    return frequency;
}

float TToneGen::SetAMNote(TTGAMLevel level, const std::string& note)
{
    if (level >= kPartials)
        return 0;
    int32_t octave = m_amOctaves[level];
    const int32_t frequency = NoteToFrequency(note, octave);
    if (frequency <= 0)
        return 0;
    float value = static_cast<float>(frequency);
    // With the multiplier on, the partial stores its ratio to the main frequency: main 440 Hz and
    // note 880 Hz store 2.0.
    if (m_amUseMultiplier)
        value = value / static_cast<float>(m_frequency);
    m_amFrequencies[level] = value;
    m_amOctaves[level] = octave;
    m_paramsChanged = true;
    return value;
}

void TToneGen::WriteAMArrayData(std::ostream& stream) const
{
    // The number of the last partial, then for each partial its amplitude, waveform and the
    // float's bits, every word four bytes, lowest byte first.
    uint8_t bytes[4 + kPartials * 12];
    PutLe(bytes, kPartials - 1, 4);
    for (int i = 0; i < kPartials; ++i) {
        uint8_t* entry = bytes + 4 + i * 12;
        PutLe(entry, static_cast<uint32_t>(static_cast<int32_t>(m_amAmplitudes[i])), 4);
        PutLe(entry + 4, m_amWaveforms[i], 4);
        uint32_t bits = 0;
        std::memcpy(&bits, &m_amFrequencies[i], 4);
        PutLe(entry + 8, bits, 4);
    }
    stream.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void TToneGen::ReadAMArrayData(std::istream& stream)
{
    const auto readWord = [&stream](uint32_t& word) {
        uint8_t b[4];
        if (!stream.read(reinterpret_cast<char*>(b), 4))
            return false;
        word = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
        return true;
    };
    uint32_t last = 0;
    // A negative count or an empty stream leaves every partial as it was.
    if (!readWord(last) || static_cast<int32_t>(last) < 0)
        return;
    // Entries beyond the eighth belong to no partial: they are read past and dropped.
    for (int64_t i = 0; i <= static_cast<int32_t>(last); ++i) {
        uint32_t amplitude = 0;
        uint32_t waveform = 0;
        uint32_t frequency = 0;
        // A stream that ends midway keeps the partials already read and leaves the rest as they
        // were.
        if (!readWord(amplitude) || !readWord(waveform) || !readWord(frequency))
            return;
        if (i >= kPartials)
            continue;
        // Only the low 16 bits of the amplitude and the low byte of the waveform are kept.
        m_amAmplitudes[i] = static_cast<int16_t>(amplitude & 0xFFFF);
        m_amWaveforms[i] = static_cast<TTGWave>(waveform & 0xFF);
        std::memcpy(&m_amFrequencies[i], &frequency, 4);
    }
}

// ---------------------------------------------------------------------------------------------
// The image

std::array<uint8_t, TToneGen::kHeaderSize> TToneGen::MakeWaveHeader(uint32_t& dataSize) const
{
    // Data bytes are bytes per sample times duration in ms times samples per 10 ms over 10: 100
    // ms, 16-bit, 44.1 kHz mono gives 2 * 100 * 441 / 10 = 8820, doubled for stereo.
    const uint32_t b = m_resolution == tg16Bit ? 2 : 1;
    const uint32_t c = m_stereo ? 2 : 1;
    const uint32_t r = m_quality == tgHiQ ? 96000 : 44100;
    const int64_t s = m_quality == tgHiQ ? 960 : 441;
    int64_t n = static_cast<int64_t>(b) * m_duration * s / 10;
    if (m_stereo)
        n *= 2;
    dataSize = static_cast<uint32_t>(std::max<int64_t>(0, n));

    // A canonical PCM header: the RIFF size counts data plus 36, then a 16-byte fmt chunk with
    // format 1, channels, rate, byte rate, block align and bits.
    std::array<uint8_t, kHeaderSize> h {};
    std::memcpy(&h[0], "RIFF", 4);
    PutLe(&h[4], dataSize + 36, 4);
    std::memcpy(&h[8], "WAVE", 4);
    std::memcpy(&h[12], "fmt ", 4);
    PutLe(&h[16], 16, 4);
    PutLe(&h[20], 1, 2);
    PutLe(&h[22], c, 2);
    PutLe(&h[24], r, 4);
    PutLe(&h[28], c * r * b, 4);
    PutLe(&h[32], c * b, 2);
    PutLe(&h[34], 8 * b, 2);
    std::memcpy(&h[36], "data", 4);
    PutLe(&h[40], dataSize, 4);
    return h;
}

bool TToneGen::GenerateWave(bool envelope)
{
    uint32_t n = 0;
    const auto header = MakeWaveHeader(n);
    // The output keeps its own copy of what it plays, so the old image can go without silencing it:
    // timed playback rebuilds the image for the next element while the last one still sounds.
    m_image.clear();
    m_image.shrink_to_fit();
    const bool bits16 = m_resolution == tg16Bit;
    try {
        // Filled with silence, 0 for 16 bit and 128 for 8 bit, because synthesis adds levels onto
        // what is there; the spare bytes stay silent.
        m_image.assign(static_cast<size_t>(n) + kHeaderSize + kSpareBytes, bits16 ? 0 : 128);
    } catch (const std::bad_alloc&) {
        m_image.clear();
        return false;
    }
    m_imageId = ++s_lastImageId;
    std::copy(header.begin(), header.end(), m_image.begin());
    uint8_t* data = m_image.data() + kHeaderSize;
    const int rate = m_quality == tgHiQ ? 96000 : 44100;
    SynthesiseData(data, n, rate, m_frequency, m_stereo);
    // Soft edges go only on plain images; an envelope image is shaped by the envelope instead.
    if (!envelope && m_edgeMs > 0)
        ApplyEdges(data, n, rate / 100);
    // The plain image is now current and the envelope one stale; ApplyEnvelope reverses both flags
    // for an envelope image.
    m_paramsChanged = false;
    m_plainStale = false;
    m_envelopeStale = true;
    if (envelope)
        ApplyEnvelope(data, n, m_stereo);
    return true;
}

void TToneGen::SynthesiseData(uint8_t* data, uint32_t n, int rate, int frequency, bool stereo) const
{
    // The main wave takes what the partials leave of 100 %: partials of 30 and 20 leave it 50;
    // above 100 the partials are scaled down to 100 and the main wave drops out.
    int sum = 0;
    for (int16_t a : m_amAmplitudes)
        sum += a;
    NoiseGenerator noise;
    std::vector<Level> levels;
    levels.push_back({static_cast<double>(100 - sum), frequency, m_waveform});
    for (int k = 0; k < kPartials; ++k) {
        int a = m_amAmplitudes[k];
        if (sum > 100)
            a = a * 100 / sum;
        int f = 0;
        // With the multiplier on, a partial's frequency is the main one times its ratio, clamped
        // to 20..20000 through CheckRange, which may report while Designing.
        if (m_amUseMultiplier) {
            const int64_t product = Trunc(static_cast<double>(frequency) * static_cast<double>(m_amFrequencies[k]));
            f = CheckRange(20, 20000, static_cast<int>(std::clamp<int64_t>(product, INT32_MIN, INT32_MAX)));
        } else {
            f = static_cast<int16_t>(static_cast<uint16_t>(Trunc(m_amFrequencies[k])));
        }
        levels.push_back({static_cast<double>(a), f, m_amWaveforms[k]});
    }
    for (const Level& level : levels) {
        // Silent levels, zero or negative frequencies and unknown waveforms add nothing.
        if (level.a <= 0 || level.f <= 0 || level.wave > tgNoise)
            continue;
        SynthesiseLevel(data, n, m_resolution == tg16Bit ? 2 : 1, stereo, rate, level, noise);
    }
}

std::vector<int16_t> TToneGen::ToneSamples(int rate, int frequency, int durationMs, bool envelope) const
{
    // The same steps as an image of Play (or PlayADSR), at any rate: the data size, the synthesis
    // and the envelope come from the code that builds the images.
    const int f = std::clamp(frequency, 20, 20000);
    const int64_t d = std::clamp(durationMs, 10, 32767);
    const bool bits16 = m_resolution == tg16Bit;
    const int64_t b = bits16 ? 2 : 1;
    // Always mono: 50 ms at 8000 Hz in 16 bit gives 800 bytes, so 400 samples.
    const uint32_t n = static_cast<uint32_t>(b * d * std::max(rate, 1) / 1000);
    std::vector<uint8_t> data(static_cast<size_t>(n) + kSpareBytes, bits16 ? 0 : 128);
    SynthesiseData(data.data(), n, rate, f, false);
    if (envelope)
        ShapeEnvelope(data.data(), n, false);
    else if (m_edgeMs > 0)
        ApplyEdges(data.data(), n, rate / 100);
    // 8-bit samples are centred on 128 and widened by 256, so both resolutions come back on the
    // 16-bit scale.
    std::vector<int16_t> samples(n / b);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = bits16 ? static_cast<int16_t>(data[2 * i] | (data[2 * i + 1] << 8))
                            : static_cast<int16_t>((static_cast<int>(data[i]) - 128) * 256);
    }
    return samples;
}

void TToneGen::ApplyEdges(uint8_t* data, uint32_t dataSize, int samplesPer10ms) const
{
    const bool bits16 = m_resolution == tg16Bit;
    const int64_t channels = m_stereo ? 2 : 1;
    const int64_t bpf = (bits16 ? 2 : 1) * channels;
    const int64_t frames = dataSize / bpf;
    // Never more than half the tone each way, so a short tone still reaches its peak.
    const int64_t edge = std::min<int64_t>(static_cast<int64_t>(m_edgeMs) * samplesPer10ms / 10, frames / 2);
    if (edge <= 0)
        return;
    const auto scale = [&](int64_t frame, double gain) {
        for (int64_t c = 0; c < channels; ++c) {
            uint8_t* p = data + frame * bpf + c * (bits16 ? 2 : 1);
            if (bits16) {
                const auto x = static_cast<int16_t>(p[0] | (p[1] << 8));
                const auto y = static_cast<int16_t>(std::lround(x * gain));
                p[0] = static_cast<uint8_t>(y & 0xFF);
                p[1] = static_cast<uint8_t>((y >> 8) & 0xFF);
            } else {
                p[0] = static_cast<uint8_t>(128 + std::lround((p[0] - 128) * gain));
            }
        }
    };
    for (int64_t k = 0; k < edge; ++k) {
        // A raised cosine, 0 at the outermost frame and rising towards 1; the same gain mirrors
        // onto the tone's end.
        const double gain = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(k) / static_cast<double>(edge));
        scale(k, gain);
        scale(frames - 1 - k, gain);
    }
}

void TToneGen::ApplyEnvelope(uint8_t* data, uint32_t dataSize, bool stereo)
{
    ShapeEnvelope(data, dataSize, stereo);
    m_envelopeStale = false;
    m_paramsChanged = false;
    m_plainStale = true;
}

void TToneGen::ShapeEnvelope(uint8_t* data, uint32_t dataSize, bool stereo) const
{
    const bool bits16 = m_resolution == tg16Bit;
    const int64_t b = bits16 ? 2 : 1;
    const int64_t c = stereo ? 2 : 1;
    const int64_t bpf = b * c;
    const int64_t n = dataSize;
    const int64_t frames = n / bpf;
    // Writes stay inside the data and its spare bytes whatever the phase arithmetic gives.
    const int64_t limit = n + static_cast<int64_t>(kSpareBytes);

    // Shares are percent of the data; above 100 in total they are scaled down and release takes
    // what is left, so all four add to 100.
    int64_t a = m_attack, h = m_hold, d = m_decay, r = m_release;
    const int64_t total = a + h + d + r;
    if (total > 100) {
        a = a * 100 / total;
        h = h * 100 / total;
        d = d * 100 / total;
        r = 100 - a - h - d;
    }
    // Sustain takes the remainder: attack 10, hold 10, decay 20 and release 20 leave it 40.
    const int64_t sp = 100 - a - h - d - r;
    const double level = m_sustain / 100.0;
    const int sustain = m_sustain;

    enum Phase { Attack, Hold, Decay, Sustain, Release };
    const int64_t shares[5] = {a, h, d, sp, r};

    int64_t position = 0;   // frames in mono, samples in stereo
    int64_t walked = 0;     // 16-bit images: the next frame, walked from the start of the data
    const auto startFrame = [&] { return stereo ? position / 2 : position; };

    for (int phase = Attack; phase <= Release; ++phase) {
        const int64_t share = shares[phase];
        int64_t count = 0;
        // Release runs to the last frame, and so does sustain when there is no release; other
        // phases get their share of the frames.
        if (phase == Release)
            count = frames - startFrame();
        else if (phase == Sustain && r <= 0)
            count = std::max<int64_t>(0, frames - startFrame());
        else
            count = share * n / (bpf * 100);
        if (share <= 0 || count <= 0)
            continue;
        // Each phase touches count + 1 frames, its last one overlapped by the next phase, which is
        // why both cursors advance by count + 1.
        for (int64_t k = 0; k <= count; ++k) {
            int64_t offset = 0;
            if (bits16)
                offset = (walked + k) * bpf;
            else
                offset = stereo ? position + 2 * k : position + k;
            if (offset + bpf > limit)
                break;
            uint8_t* p = data + offset;
            const int64_t x = bits16 ? static_cast<int16_t>(p[0] | (p[1] << 8)) : static_cast<int64_t>(p[0]) - 128;
            int64_t y = x;
            const double kx = static_cast<double>(k * x);
            // Attack ramps from 0 up to the wave, decay falls from it to the sustain level,
            // sustain holds that level and release falls from it to 0.
            switch (phase) {
            case Attack:
                y = Trunc(kx * (1.0 / static_cast<double>(count)));
                break;
            case Hold:
                break;
            case Decay:
                y = x - Trunc(kx * ((100 - sustain) / static_cast<double>(count) / 100));
                break;
            case Sustain:
                y = Trunc(static_cast<double>(x) * level);
                break;
            case Release:
                y = Trunc(static_cast<double>((count - k) * x) * (level / static_cast<double>(count)));
                break;
            }
            if (bits16) {
                const uint16_t w = static_cast<uint16_t>(y);
                for (int64_t ch = 0; ch < c; ++ch) {
                    p[2 * ch] = static_cast<uint8_t>(w);
                    p[2 * ch + 1] = static_cast<uint8_t>(w >> 8);
                }
            } else {
                p[0] = static_cast<uint8_t>(y + 128);
                if (stereo)
                    p[1] = p[0];
            }
        }
        walked += count + 1;
        position += stereo ? 2 * count + 1 : count + 1;
    }
}

// ---------------------------------------------------------------------------------------------
// Playing and the volume

void TToneGen::PlayBuffer(int64_t start, bool stopFirst)
{
    // The volume is preset on every call, even when there is no image or output to play.
    if (stopFirst && s_output)
        s_output->Stop();
    PresetVolume();
    if (m_image.empty() || !s_output)
        return;
    // Only a one-shot synchronous play waits for its end.
    const bool wait = !m_async && !m_loop;
    s_output->Play(m_image.data(), m_image.size(), m_imageId, m_loop, wait, start);
}

void TToneGen::Play()
{
    // A rebuild also happens when the last image built was the envelope one.
    if (m_paramsChanged || m_plainStale)
        GenerateWave(false);
    m_idle = false;
    PlayBuffer(SoundOutput::kNow, true);
    // After a synchronous play the tone has ended, so the instance is idle again.
    m_idle = !m_async && !m_loop;
}

void TToneGen::PlayADSR()
{
    if (m_paramsChanged || m_envelopeStale)
        GenerateWave(true);
    m_idle = false;
    PlayBuffer(SoundOutput::kNow, true);
    m_idle = !m_async && !m_loop;
}

void TToneGen::PlayAt(int64_t streamSample)
{
    if (m_paramsChanged || m_plainStale)
        GenerateWave(false);
    m_idle = false;
    const bool async = m_async;
    // A scheduled play never waits, and nothing is stopped first, so what sounds now goes on until
    // the new start; the caller's m_async comes back afterwards.
    m_async = true;
    PlayBuffer(streamSample, false);
    m_async = async;
}

void TToneGen::Preload()
{
    if (m_paramsChanged || m_plainStale)
        GenerateWave(false);
    if (s_output && !m_image.empty())
        s_output->Preload(m_image.data(), m_image.size(), m_imageId);
}

void TToneGen::PlaySamplesAt(const int16_t* samples, size_t count, int rate, int64_t streamSample)
{
    PresetVolume();
    if (!s_output || count == 0 || rate <= 0)
        return;
    // Each sample list becomes its own mono 16-bit image with a fresh id, played once without
    // waiting.
    const auto dataSize = static_cast<uint32_t>(count * 2);
    std::vector<uint8_t> image(kHeaderSize + dataSize);
    uint8_t* h = image.data();
    std::memcpy(&h[0], "RIFF", 4);
    PutLe(&h[4], dataSize + 36, 4);
    std::memcpy(&h[8], "WAVE", 4);
    std::memcpy(&h[12], "fmt ", 4);
    PutLe(&h[16], 16, 4);
    PutLe(&h[20], 1, 2);
    PutLe(&h[22], 1, 2);
    PutLe(&h[24], static_cast<uint32_t>(rate), 4);
    PutLe(&h[28], static_cast<uint32_t>(rate) * 2, 4);
    PutLe(&h[32], 2, 2);
    PutLe(&h[34], 16, 2);
    std::memcpy(&h[36], "data", 4);
    PutLe(&h[40], dataSize, 4);
    for (size_t i = 0; i < count; ++i)
        PutLe(&h[kHeaderSize + 2 * i], static_cast<uint16_t>(samples[i]), 2);
    m_idle = false;
    s_output->Play(image.data(), image.size(), ++s_lastImageId, false, false, streamSample);
}

void TToneGen::Stop()
{
    if (s_output)
        s_output->Stop();
    m_idle = true;
}

void TToneGen::CancelScheduled()
{
    if (s_output)
        s_output->DropScheduled();
}

void TToneGen::StopAt(int64_t streamSample)
{
    if (s_output)
        s_output->StopAt(streamSample);
}

int64_t TToneGen::SampleAt(int64_t steadyMicros) const
{
    return s_output ? s_output->SampleAt(steadyMicros) : 0;
}

void TToneGen::KeepOutputOpen(bool keep)
{
    // Requests are counted, never below zero, so the output stays open while any caller still
    // keeps it; a later constructor re-applies the count to a new output.
    s_keepers = std::max(0, s_keepers + (keep ? 1 : -1));
    if (s_output)
        s_output->KeepOpen(s_keepers > 0);
}

bool TToneGen::OutputReady()
{
    // Without an output there is nothing to open, and the answer is true.
    return s_output ? s_output->Ready() : true;
}

int64_t TToneGen::StreamPosition() const
{
    return s_output ? s_output->Position() : 0;
}

bool TToneGen::Prepare()
{
    PresetVolume();
    return GenerateWave(false);
}

bool TToneGen::PrepareADSR()
{
    PresetVolume();
    return GenerateWave(true);
}

void TToneGen::PresetVolume()
{
    // The user's volume scales the instance's levels; at 100 % the word is the component's own.
    const auto master = static_cast<uint32_t>(s_masterVolume);
    // Levels scale by the master volume: left 100 % at master 50 gives 100 * 50 * 65535 / 10000 =
    // 32767.
    const uint32_t left = static_cast<uint32_t>(m_leftVolume) * master * 65535 / 10000;
    const uint32_t right = static_cast<uint32_t>(m_rightVolume) * master * 65535 / 10000;
    // The unscaled levels are remembered so SetMasterVolume can rescale them without an instance.
    s_presetWord = static_cast<uint32_t>(m_leftVolume) | (static_cast<uint32_t>(m_rightVolume) << 16);
    SetDeviceVolume((left & 0xFFFF) | (right << 16));
}

void TToneGen::SetMasterVolume(int percent)
{
    s_masterVolume = std::clamp(percent, 0, 100);
    if (s_presetWord == 0xFFFFFFFFu)
        return;
    // What sounds now follows at once, at the levels last preset.
    const auto master = static_cast<uint32_t>(s_masterVolume);
    const uint32_t left = (s_presetWord & 0xFFFF) * master * 65535 / 10000;
    const uint32_t right = (s_presetWord >> 16) * master * 65535 / 10000;
    if (s_output)
        s_output->SetVolume((left & 0xFFFF) | (right << 16));
}

int TToneGen::MasterVolume()
{
    return s_masterVolume;
}

void TToneGen::FallAt(int64_t streamSample, int64_t sounded)
{
    const bool bits16 = m_resolution == tg16Bit;
    const int rate = m_quality == tgHiQ ? 96000 : 44100;
    // The fall lasts the edge time at the image's rate: 5 ms at 44.1 kHz is 220 samples.
    const int64_t count = static_cast<int64_t>(m_edgeMs) * rate / 1000;
    // Without edges, without image data or with a negative length the tone simply stops at the
    // sample.
    if (m_edgeMs <= 0 || m_image.size() <= kHeaderSize + kSpareBytes || sounded < 0) {
        StopAt(streamSample);
        return;
    }
    // The image's own samples from where the tone stands, so the fall continues its wave.
    const int64_t bpf = (bits16 ? 2 : 1) * (m_stereo ? 2 : 1);
    const int64_t frames = static_cast<int64_t>(m_image.size() - kHeaderSize - kSpareBytes) / bpf;
    // Stream samples sounded are converted to the image's rate: 48000 at 96 kHz become 22050 at
    // 44.1 kHz.
    const int64_t first = sounded * rate / SoundOutput::kStreamRate;
    std::vector<int16_t> fall(static_cast<size_t>(count), 0);
    // Samples past the image's end stay 0; the first channel of each frame is read, widened to 16
    // bit like ToneSamples.
    for (int64_t k = 0; k < count && first + k < frames; ++k) {
        const uint8_t* p = m_image.data() + kHeaderSize + (first + k) * bpf;
        const int x = bits16 ? static_cast<int16_t>(p[0] | (p[1] << 8)) : (static_cast<int>(p[0]) - 128) * 256;
        const double phase = std::numbers::pi * static_cast<double>(k) / static_cast<double>(count);
        // Gain falls along a cosine from 1 at the first sample towards 0.
        const double gain = 0.5 + 0.5 * std::cos(phase);
        fall[static_cast<size_t>(k)] = static_cast<int16_t>(std::lround(x * gain));
    }
    PlaySamplesAt(fall.data(), fall.size(), rate, streamSample);
}

void TToneGen::SetDeviceVolume(uint32_t word)
{
    if (s_output)
        s_output->SetVolume(word);
}

uint32_t TToneGen::ReadDeviceVolume()
{
    uint32_t word = 0;
    bool separate = true;
    if (!s_output || !s_output->ReadVolume(word, separate))
        return 0;
    // An output with one level for both channels has it copied into both halves of the word.
    if (!separate)
        word = (word & 0xFFFF) | (word << 16);
    return word;
}

const uint8_t* TToneGen::GetDataBuffer() const
{
    // The pointer lasts until the next GenerateWave replaces the image.
    return m_image.empty() ? nullptr : m_image.data();
}

bool TToneGen::ExportFile(const std::string& fileName) const
{
    if (m_image.empty())
        return false;
    // The whole buffer is written, header, data and the silent spare bytes after it.
    return WriteFileAtomic(fileName,
                           std::string_view(reinterpret_cast<const char*>(m_image.data()), m_image.size()));
}
