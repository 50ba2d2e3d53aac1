#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Audio files through libsndfile: the formats a message is saved in, an encoder that streams the
// file to a target block by block, and a reader for recordings.

enum class AudioFormat
{
    Wav,     // 16-bit PCM
    Flac,
    Vorbis,  // in Ogg
    Opus,    // in Ogg
    Mp3
};

// The format named by the file name's extension (any letter case), or nothing for any other.
std::optional<AudioFormat> AudioFormatFromPath(const std::string& path);
bool IsLossy(AudioFormat format);
// The rate a file of this format gets for the rate asked for: Opus and MP3 know only a few rates,
// so they take the lowest one at or above it (the highest they have when none is); FLAC states a
// rate above 65535 Hz in tens of hertz, so such a rate becomes the nearest multiple of ten.
int FileRate(AudioFormat format, int requested);

// Where an encoder's file goes. libsndfile writes it in order, seeks back to finish its headers,
// and may read back what it wrote.
class AudioFileTarget
{
public:
    virtual ~AudioFileTarget() = default;
    // Each returns what it did: bytes moved (fewer on a failure), the new position or -1.
    virtual int64_t Write(const void* data, int64_t bytes) = 0;
    virtual int64_t Read(void* data, int64_t bytes) = 0;
    virtual int64_t Seek(int64_t offset, int whence) = 0;
    virtual int64_t Tell() = 0;
    virtual int64_t Length() = 0;
    // The system's error number of the first failure, 0 while there was none.
    virtual int Error() const { return 0; }
};

// A target on an open file descriptor, such as a FileReplacement's.
class DescriptorTarget : public AudioFileTarget
{
public:
    explicit DescriptorTarget(int fd) : m_fd(fd) {}
    int64_t Write(const void* data, int64_t bytes) override;
    int64_t Read(void* data, int64_t bytes) override;
    int64_t Seek(int64_t offset, int whence) override;
    int64_t Tell() override;
    int64_t Length() override;
    int Error() const override { return m_error; }

private:
    int64_t Failed();
    int m_fd;
    int m_error = 0;
};

struct EncoderSettings
{
    int rate = 44100;
    int channels = 1;
    int quality = 50;    // 0-100, higher is better; only the lossy formats use it
    bool rf64 = false;   // WAV only: RF64, for a file past WAV's 4 GiB
};

class AudioEncoder
{
public:
    // Null when libsndfile refuses the combination; error then says why (libsndfile's own words).
    // The target must outlive the encoder.
    static std::unique_ptr<AudioEncoder> Open(AudioFormat format, const EncoderSettings& settings,
                                              AudioFileTarget& target, std::string* error = nullptr);
    ~AudioEncoder();
    AudioEncoder(const AudioEncoder&) = delete;
    AudioEncoder& operator=(const AudioEncoder&) = delete;

    // Interleaved frames of the channels given to Open.
    bool Write(const int16_t* frames, size_t count);
    // Closes the stream, finishing the file's headers; false when the encoder failed.
    bool Finish();
    // libsndfile's words for the first failure (never empty after one).
    const std::string& ErrorText() const;

    struct Impl;

private:
    explicit AudioEncoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

struct AudioData
{
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;   // interleaved
    int64_t Frames() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

// A whole audio file of any format libsndfile reads; nothing when it cannot be read.
std::optional<AudioData> ReadAudioFile(const std::string& path);
