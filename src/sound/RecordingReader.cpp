#include "sound/RecordingReader.h"

#include <algorithm>
#include <cmath>

#include <sndfile.h>

#include "sound/QuietStandardError.h"

namespace
{
// A float recording may hold anything: a NaN or an infinity would poison every filter after it,
// and a single sample of a million would set the decoder's level for the whole file. Full scale
// is the most a sample can mean; not a number is silence.
float CleanSample(float sample)
{
    if (!std::isfinite(sample))
        return 0;
    return std::clamp(sample, -1.0f, 1.0f);
}
} // namespace

RecordingReader::~RecordingReader()
{
    Close();
}

bool RecordingReader::Open(const std::string& path)
{
    Close();
    const QuietStandardError quiet;
    SF_INFO info {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return false;
    if (info.channels < 1 || info.samplerate < kMinRate || info.samplerate > kMaxRate) {
        sf_close(file);
        return false;
    }
    m_file = file;
    m_rate = info.samplerate;
    m_channels = info.channels;
    m_frames = info.frames > 0 ? info.frames : 0;
    m_position = 0;
    m_ended = false;
    return true;
}

void RecordingReader::Close()
{
    if (m_file != nullptr)
        sf_close(static_cast<SNDFILE*>(m_file));
    m_file = nullptr;
    m_rate = 0;
    m_channels = 0;
    m_frames = 0;
    m_position = 0;
    m_ended = false;
}

size_t RecordingReader::Read(std::vector<float>& out, size_t maxFrames)
{
    out.clear();
    if (m_file == nullptr || m_ended || maxFrames == 0)
        return 0;
    m_interleaved.resize(maxFrames * static_cast<size_t>(m_channels));
    const QuietStandardError quiet;
    // A damaged or truncated file ends the stream where it can no longer be read.
    const sf_count_t got = sf_readf_float(static_cast<SNDFILE*>(m_file), m_interleaved.data(),
                                          static_cast<sf_count_t>(maxFrames));
    if (got <= 0) {
        m_ended = true;
        return 0;
    }
    const auto frames = static_cast<size_t>(got);
    out.resize(frames);
    const auto channels = static_cast<size_t>(m_channels);
    for (size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (size_t c = 0; c < channels; ++c)
            sum += CleanSample(m_interleaved[i * channels + c]);
        out[i] = sum / static_cast<float>(channels);
    }
    m_position += got;
    return frames;
}

bool IsRecording(const std::string& path)
{
    RecordingReader reader;
    if (!reader.Open(path))
        return false;
    // A header alone with nothing after it is not worth decoding as sound.
    std::vector<float> probe;
    return reader.Read(probe, 16) > 0;
}
