/*
 * Renders the transmissions on the air block by block. Each transmission is keyed once at its
 * pitch into unit-amplitude samples, cached by id, and the part that overlaps the block is added
 * to the output. The runner's sending is added as sidetone, while other stations are scaled by
 * strength and faded by the band. The band's Finish then treats the whole block. FloatToPcm16 and
 * WavImage turn the result into a 16-bit WAV.
 */
#include "core/pileup/PileupMixer.h"

#include <algorithm>
#include <cmath>

#include "core/export/ScheduleRenderer.h"
#include "core/tone/TToneGen.h"

PileupMixer::PileupMixer(const PileupKeying& keying, const TToneGen& generator, int rate)
    : m_keying(keying)
    , m_generator(generator)
    , m_rate(rate)
{
}

void PileupMixer::SetTuning(const ReceiverTuning& tuning)
{
    m_tuning = tuning;
}

int PileupMixer::PitchOf(const Transmission& t) const
{
    if (t.station < 0) {
        // A negative station marks the runner's own sending, which is heard at his pitch without
        // the RIT.
        return m_tuning.myPitchHz;
    }
    // Centre 600, offset +150 and RIT -50 give 700 Hz, and the result is held within 100..4000 Hz.
    return std::clamp(m_tuning.centreHz + t.pitchOffsetHz + m_tuning.ritHz, 100, 4000);
}

int64_t PileupMixer::SampleOf(double ms) const
{
    return MsToSamples(ms, m_rate);
}

const PileupMixer::Rendered& PileupMixer::Tones(const Transmission& t)
{
    const int pitch = PitchOf(t);
    Rendered& r = m_rendered[t.id];
    // A cached rendering is reused only at the same pitch, so a change of centre or RIT re-keys a
    // transmission that is still sounding.
    if (!r.samples.empty() && r.pitch == pitch) {
        return r;
    }
    r.start = SampleOf(t.startMs);
    r.pitch = pitch;
    const PlaybackSchedule schedule = m_keying.Schedule(t.text, t.wpm, pitch, m_rate);
    ScheduleRenderer renderer(schedule, m_generator, 1);
    std::vector<int16_t> pcm(static_cast<size_t>(std::max<int64_t>(0, schedule.totalLength)));
    size_t done = 0;
    // The renderer may fill the buffer over several calls; if it stops early, the rest stays
    // silent.
    while (done < pcm.size()) {
        const size_t n = renderer.Render(pcm.data() + done, pcm.size() - done);
        if (n == 0) {
            break;
        }
        done += n;
    }
    r.samples.resize(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i) {
        r.samples[i] = static_cast<float>(pcm[i]) / 32768.0f;
    }
    if (r.samples.empty()) {
        r.samples.push_back(0.0f);   // nothing to sound, but rendered
    }
    return r;
}

void PileupMixer::Render(const std::vector<Transmission>& air, int64_t start, float* out, size_t n)
{
    std::fill(out, out + n, 0.0f);
    const int64_t end = start + static_cast<int64_t>(n);
    // What ended before this block is not needed again.
    std::erase_if(m_rendered, [start](const auto& entry) {
        // Only entries that end before this block's start are dropped, so a tail that reaches into
        // the block is kept.
        return entry.second.start + static_cast<int64_t>(entry.second.samples.size()) < start;
    });
    for (const Transmission& t : air) {
        const int64_t from = SampleOf(t.startMs);
        // rate / 50 is 20 ms, which is 160 samples at 8000 Hz.
        const int64_t to = SampleOf(t.endMs) + m_rate / 50;   // the last element's release
        if (to <= start || from >= end) {
            continue;
        }
        const Rendered& r = Tones(t);
        const int64_t a = std::max(start, r.start);
        // A transmission cut short ends with a short fall instead of its last element.
        int64_t b = std::min(end, r.start + static_cast<int64_t>(r.samples.size()));
        const int64_t cutAt = SampleOf(t.endMs);
        // A transmission is cut short when its end time comes more than 20 ms before its rendered
        // samples end, and it then stops at that time.
        const bool cutShort = cutAt + m_rate / 50 < r.start + static_cast<int64_t>(r.samples.size());
        if (cutShort) {
            b = std::min(b, cutAt);
        }
        if (b <= a) {
            continue;
        }
        const size_t count = static_cast<size_t>(b - a);
        const float* source = r.samples.data() + (a - r.start);
        float* target = out + (a - start);
        if (t.station < 0) {
            const float level = static_cast<float>(m_tuning.sidetoneLevel);
            const int64_t fall = m_rate / 200;   // 5 ms
            for (size_t i = 0; i < count; ++i) {
                const int64_t left = cutAt - (a + static_cast<int64_t>(i));
                // When cut short, the sidetone falls linearly over its last 5 ms. At 8000 Hz that
                // is 40 samples, so 20 samples before the cut the shape is 0.5.
                const float shape = cutShort && left < fall ? static_cast<float>(left) / static_cast<float>(fall) : 1.0f;
                target[i] += source[i] * level * shape;
            }
            continue;
        }
        // Without a band, strength is capped at 30 dB and each 40 dB is a factor of ten, so 30 dB
        // gives 0.3 and 10 dB about 0.095.
        const double amplitude = m_band != nullptr ? m_band->Amplitude(t.strengthDb)
                                                   : 0.3 * std::pow(10.0, (std::min(t.strengthDb, 30.0) - 30.0) / 40.0);
        // The scratch copy lets Fade scale only this station's samples and not the rest of the
        // mix.
        m_station.assign(source, source + count);
        for (float& s : m_station) {
            s *= static_cast<float>(amplitude);
        }
        if (m_band != nullptr) {
            m_band->Fade(t.station, m_station.data(), count, a);
        }
        for (size_t i = 0; i < count; ++i) {
            target[i] += m_station[i];
        }
    }
    if (m_band != nullptr) {
        m_band->Finish(out, n, start);
    }
}

void FloatToPcm16(const float* in, int16_t* out, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        // The value is clipped, then rounded half away from zero, so 0.5 gives 16384.
        const float v = std::clamp(in[i], -1.0f, 1.0f) * 32767.0f;
        out[i] = static_cast<int16_t>(std::lround(v));
    }
}

std::vector<uint8_t> WavImage(const std::vector<int16_t>& samples, int rate)
{
    const uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
    // A 44-byte little-endian header comes before the data, so 1000 samples make 2000 data bytes
    // and a 2044-byte image.
    std::vector<uint8_t> image(44 + static_cast<size_t>(dataSize));
    size_t at = 0;
    const auto text = [&](const char (&s)[5]) {
        for (int i = 0; i < 4; ++i) {
            image[at++] = static_cast<uint8_t>(s[i]);
        }
    };
    const auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            image[at++] = static_cast<uint8_t>(v >> (8 * i));
        }
    };
    const auto u16 = [&](uint16_t v) {
        image[at++] = static_cast<uint8_t>(v);
        image[at++] = static_cast<uint8_t>(v >> 8);
    };
    text("RIFF");
    u32(36 + dataSize);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1);   // PCM
    u16(1);   // mono
    u32(static_cast<uint32_t>(rate));
    // The byte rate and block align follow from one channel of two bytes per sample.
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    text("data");
    u32(dataSize);
    for (const int16_t s : samples) {
        u16(static_cast<uint16_t>(s));
    }
    return image;
}
