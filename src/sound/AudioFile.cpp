#include "sound/AudioFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <sndfile.h>
#include <sys/mman.h>

namespace
{
std::string LowerExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

int SndfileFormat(AudioFormat format)
{
    switch (format) {
    case AudioFormat::Wav:
        return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case AudioFormat::Flac:
        return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case AudioFormat::Vorbis:
        return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case AudioFormat::Opus:
        return SF_FORMAT_OGG | SF_FORMAT_OPUS;
    case AudioFormat::Mp3:
        return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    return 0;
}

// The file grows in memory; libsndfile seeks back to finish its headers. An hour of WAV is a few
// hundred megabytes: the memory is mapped in large pages where the system offers them and grown
// in place, so that the file costs one pass over its bytes rather than a page fault per 4 kB and a
// copy at every doubling.
class MemoryFile
{
public:
    MemoryFile() = default;
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    ~MemoryFile()
    {
        if (m_data != nullptr)
            ::munmap(m_data, m_capacity);
    }

    bool Reserve(size_t bytes)
    {
        if (bytes <= m_capacity)
            return true;
        constexpr size_t kLarge = size_t(2) << 20;
        const size_t capacity = (std::max(bytes, m_capacity * 2) + kLarge - 1) / kLarge * kLarge;
        void* p = m_data == nullptr
            ? ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
            : ::mremap(m_data, m_capacity, capacity, MREMAP_MAYMOVE);
        if (p == MAP_FAILED)
            return false;
        ::madvise(p, capacity, MADV_HUGEPAGE);
        m_data = static_cast<char*>(p);
        m_capacity = capacity;
        return true;
    }

    sf_count_t Write(const void* in, sf_count_t count)
    {
        const size_t end = static_cast<size_t>(position) + static_cast<size_t>(count);
        if (!Reserve(end))
            return 0;
        // Anonymous memory reads as zeros, so a seek past the end leaves a zero-filled hole.
        std::memcpy(m_data + position, in, static_cast<size_t>(count));
        m_size = std::max(m_size, end);
        position += count;
        return count;
    }

    sf_count_t Read(void* out, sf_count_t count)
    {
        const sf_count_t available = std::max<sf_count_t>(0, static_cast<sf_count_t>(m_size) - position);
        const sf_count_t n = std::min(count, available);
        if (n > 0)
            std::memcpy(out, m_data + position, static_cast<size_t>(n));
        position += n;
        return n;
    }

    std::string_view Bytes() const { return {m_data, m_size}; }
    size_t Size() const { return m_size; }

    sf_count_t position = 0;

private:
    char* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

sf_count_t MemoryLength(void* user)
{
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->Size());
}

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user)
{
    auto* file = static_cast<MemoryFile*>(user);
    sf_count_t target = offset;
    if (whence == SEEK_CUR)
        target += file->position;
    else if (whence == SEEK_END)
        target += static_cast<sf_count_t>(file->Size());
    if (target < 0)
        return -1;
    file->position = target;
    return target;
}

sf_count_t MemoryRead(void* out, sf_count_t count, void* user)
{
    return static_cast<MemoryFile*>(user)->Read(out, count);
}

sf_count_t MemoryWrite(const void* in, sf_count_t count, void* user)
{
    return static_cast<MemoryFile*>(user)->Write(in, count);
}

sf_count_t MemoryTell(void* user)
{
    return static_cast<MemoryFile*>(user)->position;
}

SF_VIRTUAL_IO g_memoryIo {MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
} // namespace

std::optional<AudioFormat> AudioFormatFromPath(const std::string& path)
{
    const std::string extension = LowerExtension(path);
    if (extension == "wav")
        return AudioFormat::Wav;
    if (extension == "flac")
        return AudioFormat::Flac;
    if (extension == "ogg" || extension == "oga")
        return AudioFormat::Vorbis;
    if (extension == "opus")
        return AudioFormat::Opus;
    if (extension == "mp3")
        return AudioFormat::Mp3;
    return std::nullopt;
}

bool IsLossy(AudioFormat format)
{
    return format == AudioFormat::Vorbis || format == AudioFormat::Opus || format == AudioFormat::Mp3;
}

int FileRate(AudioFormat format, int requested)
{
    static constexpr std::array kOpus {8000, 12000, 16000, 24000, 48000};
    static constexpr std::array kMpeg {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    const auto pick = [requested](const auto& rates) {
        for (const int rate : rates) {
            if (rate >= requested)
                return rate;
        }
        return rates.back();
    };
    if (format == AudioFormat::Opus)
        return pick(kOpus);
    if (format == AudioFormat::Mp3)
        return pick(kMpeg);
    return requested;
}

struct AudioEncoder::Impl
{
    MemoryFile file;
    SF_INFO info {};
    SNDFILE* sndfile = nullptr;
    bool failed = false;
    bool finished = false;
    bool floats = false;          // hand the encoder floats (see Write)
    std::vector<float> converted;
};

AudioEncoder::AudioEncoder(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

AudioEncoder::~AudioEncoder()
{
    if (m_impl->sndfile != nullptr)
        sf_close(m_impl->sndfile);
}

std::unique_ptr<AudioEncoder> AudioEncoder::Open(AudioFormat format, int rate, int channels, int quality,
                                                 std::string* error)
{
    auto impl = std::make_unique<Impl>();
    impl->info.samplerate = rate;
    impl->info.channels = channels;
    impl->info.format = SndfileFormat(format);
    impl->sndfile = sf_open_virtual(&g_memoryIo, SFM_WRITE, &impl->info, &impl->file);
    if (impl->sndfile == nullptr) {
        if (error != nullptr)
            *error = sf_strerror(nullptr);
        return nullptr;
    }
    // libsndfile 1.2.0 garbles stereo MP3 written as 16-bit samples (every second granule comes
    // out nearly silent); written as floats it is right. The lossy coders work in floats anyway.
    impl->floats = IsLossy(format);
    if (IsLossy(format)) {
        double q = std::clamp(quality, 0, 100) / 100.0;
        sf_command(impl->sndfile, SFC_SET_VBR_ENCODING_QUALITY, &q, sizeof q);
    }
    return std::unique_ptr<AudioEncoder>(new AudioEncoder(std::move(impl)));
}

void AudioEncoder::Reserve(size_t bytes)
{
    // A failure here is no failure yet: the file may still grow as it goes.
    m_impl->file.Reserve(bytes);
}

bool AudioEncoder::Write(const int16_t* frames, size_t count)
{
    if (m_impl->failed || m_impl->sndfile == nullptr)
        return false;
    sf_count_t written = 0;
    if (m_impl->floats) {
        const size_t samples = count * static_cast<size_t>(m_impl->info.channels);
        m_impl->converted.resize(samples);
        for (size_t i = 0; i < samples; ++i)
            m_impl->converted[i] = static_cast<float>(frames[i]) / 32768.0f;
        written = sf_writef_float(m_impl->sndfile, m_impl->converted.data(), static_cast<sf_count_t>(count));
    } else {
        written = sf_writef_short(m_impl->sndfile, frames, static_cast<sf_count_t>(count));
    }
    if (written != static_cast<sf_count_t>(count))
        m_impl->failed = true;
    return !m_impl->failed;
}

bool AudioEncoder::Finish()
{
    if (m_impl->sndfile == nullptr)
        return false;
    const int closed = sf_close(m_impl->sndfile);
    m_impl->sndfile = nullptr;
    m_impl->finished = closed == 0 && !m_impl->failed;
    return m_impl->finished;
}

std::string_view AudioEncoder::Bytes() const
{
    return m_impl->finished ? m_impl->file.Bytes() : std::string_view();
}

std::optional<AudioData> ReadAudioFile(const std::string& path)
{
    SF_INFO info {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
        return std::nullopt;
    AudioData data;
    data.rate = info.samplerate;
    data.channels = info.channels;
    // Read as floats and convert here: lossy decoders overshoot full-scale tones a little, and
    // libsndfile's own conversion to 16 bits wraps those samples around instead of clipping them.
    // 16-bit files come back exactly.
    const size_t channels = static_cast<size_t>(std::max(1, info.channels));
    std::vector<float> block(4096 * channels);
    sf_count_t n = 0;
    while ((n = sf_readf_float(file, block.data(), 4096)) > 0) {
        for (size_t i = 0; i < static_cast<size_t>(n) * channels; ++i) {
            const float v = std::clamp(std::nearbyint(block[i] * 32768.0f), -32768.0f, 32767.0f);
            data.samples.push_back(static_cast<int16_t>(v));
        }
    }
    const int error = sf_error(file);
    sf_close(file);
    if (error != SF_ERR_NO_ERROR || info.channels < 1)
        return std::nullopt;
    return data;
}
