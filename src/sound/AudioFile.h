#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Audio files through libsndfile: the formats a message is saved in, an encoder that builds the
// file in memory (so that it reaches the disk in one atomic write), and a reader for recordings.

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
// so they take the lowest one at or above it (the highest they have when none is).
int FileRate(AudioFormat format, int requested);

class AudioEncoder
{
public:
    // Null when libsndfile refuses the combination; error then says why (libsndfile's own words).
    // quality: 0-100, higher is better; only the lossy formats use it.
    static std::unique_ptr<AudioEncoder> Open(AudioFormat format, int rate, int channels, int quality,
                                              std::string* error = nullptr);
    ~AudioEncoder();
    AudioEncoder(const AudioEncoder&) = delete;
    AudioEncoder& operator=(const AudioEncoder&) = delete;

    // Interleaved frames of the channels given to Open.
    bool Write(const int16_t* frames, size_t count);
    // Closes the stream; false when the encoder failed.
    bool Finish();
    // The whole file after a successful Finish (empty before); valid while the encoder lives.
    std::string_view Bytes() const;
    // Bytes to expect, so that the buffer grows once (a guess; it may grow beyond).
    void Reserve(size_t bytes);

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
