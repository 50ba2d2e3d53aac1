#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads a recording (WAV, FLAC, Ogg, Opus, MP3 and what else libsndfile knows) block by block as
// mono samples, the channels averaged, so a long file streams through without being held whole.
class RecordingReader
{
public:
    // Rates a recording may have: a header claiming more is damaged, and the decoder's buffers grow
    // with the rate.
    static constexpr int kMinRate = 1000;
    static constexpr int kMaxRate = 768000;

    RecordingReader() = default;
    ~RecordingReader();
    RecordingReader(const RecordingReader&) = delete;
    RecordingReader& operator=(const RecordingReader&) = delete;

    // False when the file cannot be opened, is not a recording libsndfile can read, or claims a rate
    // outside kMinRate..kMaxRate.
    bool Open(const std::string& path);
    void Close();
    int Rate() const { return m_rate; }
    // Frames the header announces (a truncated file may hold fewer); 0 when unknown.
    int64_t Frames() const { return m_frames; }
    int64_t Position() const { return m_position; }
    // Up to `maxFrames` mono samples into `out` (replacing its contents); 0 at the end, and every
    // read after that. Every sample is finite and within full scale (-1..1): a sample that is not a
    // number reads as silence, one beyond full scale as full scale.
    size_t Read(std::vector<float>& out, size_t maxFrames);

private:
    void* m_file = nullptr;   // SNDFILE*
    int m_rate = 0;
    int m_channels = 0;
    int64_t m_frames = 0;
    int64_t m_position = 0;
    // libsndfile may hand over frames again after a block it could not decode; the stream has
    // ended all the same.
    bool m_ended = false;
    std::vector<float> m_interleaved;
};

// Whether the file is a recording by its content (not its name).
bool IsRecording(const std::string& path);
