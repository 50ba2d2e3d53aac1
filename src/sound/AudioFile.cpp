/*
 * Wraps libsndfile for writing and reading audio. Writing goes through sf_open_virtual with a
 * table of callbacks that forward to an AudioFileTarget, so an encoder can stream into a
 * descriptor or any other target. AudioEncoder keeps the SNDFILE and the first failure's text in
 * its Impl, converts samples to floats for the lossy formats, and completes the headers when
 * Finish closes the stream. DescriptorTarget implements the target on a file descriptor, retrying
 * interrupted calls and keeping the first errno. The helpers map extensions to formats and
 * requested rates to storable ones, and ReadAudioFile loads a whole file as clamped 16-bit
 * samples.
 */
#include "sound/AudioFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <cerrno>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sound/QuietStandardError.h"

namespace
{
// A dot before the last slash belongs to a folder name, so a path such as dir.v2/name has no
// extension; a name ending in a dot gives an empty one.
std::string LowerExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        // Lowers ASCII letters only, whatever the C locale is.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

// WAV and FLAC are written as 16-bit PCM; the lossy formats use their own subtypes. A value
// outside the switch gives 0.
int SndfileFormat(AudioFormat format, bool rf64)
{
    switch (format) {
    case AudioFormat::Wav:
        return (rf64 ? SF_FORMAT_RF64 : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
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

// These five adapters let libsndfile call the target: user is the AudioFileTarget passed to
// sf_open_virtual in AudioEncoder::Open.
sf_count_t TargetLength(void* user)
{
    return static_cast<AudioFileTarget*>(user)->Length();
}

sf_count_t TargetSeek(sf_count_t offset, int whence, void* user)
{
    return static_cast<AudioFileTarget*>(user)->Seek(offset, whence);
}

sf_count_t TargetRead(void* out, sf_count_t count, void* user)
{
    return static_cast<AudioFileTarget*>(user)->Read(out, count);
}

sf_count_t TargetWrite(const void* in, sf_count_t count, void* user)
{
    return static_cast<AudioFileTarget*>(user)->Write(in, count);
}

sf_count_t TargetTell(void* user)
{
    return static_cast<AudioFileTarget*>(user)->Tell();
}

// Holds no state, so one table serves every encoder; each open passes its own target as the user
// pointer.
SF_VIRTUAL_IO g_targetIo {TargetLength, TargetSeek, TargetRead, TargetWrite, TargetTell};

// libsndfile's words, or ours where it has none (it may report success for a stream it gave up on).
std::string Reason(SNDFILE* file)
{
    // With a null file, sf_strerror gives the error of the last failed open.
    const char* text = sf_strerror(file);
    const std::string reason = text != nullptr ? text : "";
    // libsndfile's text for no error counts as no reason, so a failure never ends up with that
    // text.
    if (reason.empty() || reason == "No Error.")
        return "libsndfile gave no reason";
    return reason;
}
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
    // Both lists are ascending, as pick needs: it returns the first rate not below the request.
    static constexpr std::array kOpus {8000, 12000, 16000, 24000, 48000};
    static constexpr std::array kMpeg {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    // For example, MP3 asked at 44000 gets 44100, Opus asked at 44100 gets 48000, and Opus asked
    // at 96000, above every entry, gets 48000.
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
    // Rounds half up to tens: 96004 gives 96000 and 96005 gives 96010.
    if (format == AudioFormat::Flac && requested > 65535)
        return (requested + 5) / 10 * 10;
    return requested;
}

int64_t DescriptorTarget::Failed()
{
    // Keeps the first failure's errno, recording EIO when errno is 0 so that Error() is nonzero
    // after any failure.
    if (m_error == 0)
        m_error = errno != 0 ? errno : EIO;
    return -1;
}

int64_t DescriptorTarget::Write(const void* data, int64_t bytes)
{
    int64_t written = 0;
    // Loops because write may take fewer bytes than asked; an interrupted call is retried, and a
    // result of 0 or less records the error and returns the count written so far.
    while (written < bytes) {
        const ssize_t n = ::write(m_fd, static_cast<const char*>(data) + written, static_cast<size_t>(bytes - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            Failed();
            break;
        }
        written += n;
    }
    return written;
}

int64_t DescriptorTarget::Read(void* data, int64_t bytes)
{
    for (;;) {
        const ssize_t n = ::read(m_fd, data, static_cast<size_t>(bytes));
        if (n >= 0)
            return n;
        if (errno != EINTR)
            return Failed() + 1;   // nothing read
    }
}

int64_t DescriptorTarget::Seek(int64_t offset, int whence)
{
    // A negative position records the errno and returns -1.
    const off_t position = ::lseek(m_fd, static_cast<off_t>(offset), whence);
    return position < 0 ? Failed() : position;
}

int64_t DescriptorTarget::Tell()
{
    // Seeking by 0 from the current position reports it without moving.
    return Seek(0, SEEK_CUR);
}

int64_t DescriptorTarget::Length()
{
    struct stat info {};
    // The size on disk includes everything written so far, which libsndfile may use to find the
    // end of what it wrote.
    return ::fstat(m_fd, &info) == 0 ? static_cast<int64_t>(info.st_size) : Failed();
}

struct AudioEncoder::Impl
{
    SF_INFO info {};
    SNDFILE* sndfile = nullptr;
    bool failed = false;
    bool floats = false;          // hand the encoder floats (see Write)
    std::vector<float> converted;
    std::string error;

    // Only the first failure's reason is kept. Later failures keep the flag set and still return
    // false, so Write's or-expression gives false.
    bool Fail()
    {
        if (!failed)
            error = Reason(sndfile);
        failed = true;
        return false;
    }
};

AudioEncoder::AudioEncoder(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

AudioEncoder::~AudioEncoder()
{
    // An encoder dropped without Finish, as on a cancel, still closes its stream here.
    if (m_impl->sndfile != nullptr)
        sf_close(m_impl->sndfile);
}

std::unique_ptr<AudioEncoder> AudioEncoder::Open(AudioFormat format, const EncoderSettings& settings,
                                                 AudioFileTarget& target, std::string* error)
{
    auto impl = std::make_unique<Impl>();
    impl->info.samplerate = settings.rate;
    impl->info.channels = settings.channels;
    impl->info.format = SndfileFormat(format, settings.rf64);
    // The target's address is the user pointer every adapter casts back to an AudioFileTarget.
    impl->sndfile = sf_open_virtual(&g_targetIo, SFM_WRITE, &impl->info, &target);
    if (impl->sndfile == nullptr) {
        if (error != nullptr)
            *error = Reason(nullptr);
        return nullptr;
    }
    // libsndfile 1.2.0 garbles stereo MP3 written as 16-bit samples (every second granule comes
    // out nearly silent); written as floats it is right. The lossy coders work in floats anyway.
    impl->floats = IsLossy(format);
    if (IsLossy(format)) {
        // Quality 50 gives 0.5; values outside 0 to 100 are clamped first.
        double q = std::clamp(settings.quality, 0, 100) / 100.0;
        sf_command(impl->sndfile, SFC_SET_VBR_ENCODING_QUALITY, &q, sizeof q);
    }
    return std::unique_ptr<AudioEncoder>(new AudioEncoder(std::move(impl)));
}

bool AudioEncoder::Write(const int16_t* frames, size_t count)
{
    if (m_impl->failed || m_impl->sndfile == nullptr)
        return false;
    sf_count_t written = 0;
    if (m_impl->floats) {
        // Samples are frames times channels: 16384 stereo frames are 32768 floats.
        const size_t samples = count * static_cast<size_t>(m_impl->info.channels);
        m_impl->converted.resize(samples);
        for (size_t i = 0; i < samples; ++i)
            m_impl->converted[i] = static_cast<float>(frames[i]) / 32768.0f;
        written = sf_writef_float(m_impl->sndfile, m_impl->converted.data(), static_cast<sf_count_t>(count));
    } else {
        written = sf_writef_short(m_impl->sndfile, frames, static_cast<sf_count_t>(count));
    }
    // A short write marks the encoder failed and returns false; only a write of every frame
    // returns true.
    return written == static_cast<sf_count_t>(count) || m_impl->Fail();
}

bool AudioEncoder::Finish()
{
    if (m_impl->sndfile == nullptr)
        return false;
    // The headers are finished in the close; a target that failed to take them says so itself.
    const int closed = sf_close(m_impl->sndfile);
    m_impl->sndfile = nullptr;
    // A close error counts only when nothing failed before, so the first failure's text is kept.
    if (closed != 0 && !m_impl->failed) {
        m_impl->error = sf_error_number(closed);
        m_impl->failed = true;
    }
    return !m_impl->failed;
}

const std::string& AudioEncoder::ErrorText() const
{
    return m_impl->error;
}

std::optional<AudioData> ReadAudioFile(const std::string& path)
{
    const QuietStandardError quiet;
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
    // Up to 4096 frames per read, held interleaved.
    std::vector<float> block(4096 * channels);
    sf_count_t n = 0;
    while ((n = sf_readf_float(file, block.data(), 4096)) > 0) {
        for (size_t i = 0; i < static_cast<size_t>(n) * channels; ++i) {
            // A decoded 1.02 becomes 33423.36, rounds to 33423 and clamps to 32767.
            const float v = std::clamp(std::nearbyint(block[i] * 32768.0f), -32768.0f, 32767.0f);
            data.samples.push_back(static_cast<int16_t>(v));
        }
    }
    // A read error midway discards everything read so far.
    const int error = sf_error(file);
    sf_close(file);
    // A file reporting no channels is refused as well.
    if (error != SF_ERR_NO_ERROR || info.channels < 1)
        return std::nullopt;
    return data;
}
