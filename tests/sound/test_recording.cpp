// Reading recordings: channels averaged to mono, a truncated file read as far as it goes, and what
// is not a recording told by its content.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sndfile.h>
#include <string>
#include <vector>

#include "../core/support/TempDir.h"
#include "core/decode/MorseDecoder.h"
#include "core/schedule/PlaybackSchedule.h"
#include "sound/RecordingReader.h"

namespace
{
// A stereo recording whose left channel is `left` and right channel `right`, in the given format.
void Write(const std::string& path, int format, const std::vector<float>& left, const std::vector<float>& right)
{
    SF_INFO info {};
    // Opus knows only a few rates; the others take any.
    info.samplerate = (format & SF_FORMAT_SUBMASK) == SF_FORMAT_OPUS ? 16000 : 11025;
    info.channels = 2;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> interleaved;
    for (size_t i = 0; i < left.size(); ++i) {
        interleaved.push_back(left[i]);
        interleaved.push_back(right[i]);
    }
    sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(left.size()));
    sf_close(file);
}
} // namespace

TEST(RecordingReader, ReadsEveryFormatAsMonoInBlocks)
{
    TempDir dir;
    // A 600 Hz tone, louder on the left: the mono mix has the mean amplitude, 0.4.
    std::vector<float> left, right;
    for (int i = 0; i < 8000; ++i) {
        const double s = std::sin(2 * 3.14159265358979 * 600 * i / 11025.0);
        left.push_back(static_cast<float>(0.5 * s));
        right.push_back(static_cast<float>(0.3 * s));
    }
    for (const auto& [name, format] : {std::pair {"a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                                       std::pair {"a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                                       std::pair {"a.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
                                       std::pair {"a.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS},
                                       std::pair {"a.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III}}) {
        SCOPED_TRACE(name);
        const std::string path = dir.Path() + "/" + name;
        Write(path, format, left, right);
        RecordingReader reader;
        ASSERT_TRUE(reader.Open(path));
        EXPECT_GT(reader.Rate(), 8000);
        std::vector<float> block;
        size_t total = 0;
        double power = 0;
        while (reader.Read(block, 1024) > 0) {
            EXPECT_LE(block.size(), 1024u);
            total += block.size();
            for (float s : block)
                power += static_cast<double>(s) * s;
        }
        // Lossy coders add their own priming and padding frames.
        EXPECT_NEAR(static_cast<double>(total), 8000.0, 3000.0);
        // RMS of a 0.4 sine, with the lossy formats' error.
        EXPECT_NEAR(std::sqrt(power / static_cast<double>(total)), 0.4 / std::sqrt(2.0), 0.03);
        EXPECT_TRUE(IsRecording(path));
    }
}

TEST(RecordingReader, TruncatedFileReadsWhatIsThere)
{
    TempDir dir;
    const std::string path = dir.Path() + "/cut.wav";
    Write(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, std::vector<float>(8000, 0.5f), std::vector<float>(8000, 0.5f));
    // Cut in the middle of the data: the header still announces all of it.
    std::filesystem::resize_file(path, 44 + 4 * 3000 + 2);
    RecordingReader reader;
    ASSERT_TRUE(reader.Open(path));
    std::vector<float> block;
    size_t total = 0;
    while (reader.Read(block, 4096) > 0)
        total += block.size();
    EXPECT_EQ(total, 3000u);
}

// A FLAC file whose first frame is damaged: libsndfile reads nothing, then frames again. The
// stream ends at the first block that cannot be read and stays ended.
TEST(RecordingReader, StreamStaysEndedAfterABlockItCouldNotRead)
{
    const std::string path = std::string(RAVIZIV_TEST_DATA) + "/recordings/damaged-first-frame.flac";
    RecordingReader reader;
    ASSERT_TRUE(reader.Open(path));
    std::vector<float> block;
    size_t total = 0;
    for (const size_t want : { 61, 184, 553 }) {
        total += reader.Read(block, want);
    }
    EXPECT_EQ(total, 0u);
    EXPECT_EQ(reader.Position(), 0);
    EXPECT_FALSE(IsRecording(path));
}

TEST(RecordingReader, RateOutsideWhatRecordingsUseIsRefused)
{
    // A WAV header is read as it stands, so a damaged one can claim any rate; a decoder for two
    // billion samples a second would ask for gigabytes.
    TempDir dir;
    for (const int rate : {RecordingReader::kMaxRate, RecordingReader::kMaxRate + 1, 2020491680}) {
        SCOPED_TRACE(rate);
        const std::string path = dir.Path() + "/rate.wav";
        Write(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, std::vector<float>(100, 0.5f), std::vector<float>(100, 0.5f));
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        const uint32_t bytes = static_cast<uint32_t>(rate);
        const char field[4] = {static_cast<char>(bytes), static_cast<char>(bytes >> 8), static_cast<char>(bytes >> 16),
                               static_cast<char>(bytes >> 24)};
        file.seekp(24); // the format chunk's sample rate
        file.write(field, 4);
        file.close();
        RecordingReader reader;
        EXPECT_EQ(reader.Open(path), rate <= RecordingReader::kMaxRate);
        EXPECT_EQ(IsRecording(path), rate <= RecordingReader::kMaxRate);
    }
}

TEST(RecordingReader, TextEmptyAndMissingFilesAreNoRecordings)
{
    TempDir dir;
    const std::string text = dir.Path() + "/text.wav";
    std::ofstream(text) << "-.-. --.-\r\nCQ CQ\r\n";
    const std::string empty = dir.Path() + "/empty.wav";
    std::ofstream(empty).flush();
    for (const std::string& path : {text, empty, dir.Path() + "/missing.wav"}) {
        SCOPED_TRACE(path);
        RecordingReader reader;
        EXPECT_FALSE(reader.Open(path));
        EXPECT_FALSE(IsRecording(path));
    }
}

namespace
{
// Decodes a float WAV of "CQ CQ" in Morse whose samples `spoil` changes, as the recording window
// does: the reader's blocks straight into the decoder.
std::string DecodeSpoiled(const std::string& path, void (*spoil)(std::vector<float>&))
{
    constexpr int kRate = 8000;
    TNastaveniProgramu n;
    n.DelkaTecky = 60;
    const std::string notation = "-\xB7-\xB7/--\xB7-//-\xB7-\xB7/--\xB7-";
    const PlaybackSchedule schedule = BuildSchedule(notation, n, kRate);
    std::vector<float> samples(static_cast<size_t>(schedule.totalLength + kRate), 0.0f);
    for (const ScheduledTone& tone : schedule.tones)
        for (int64_t i = 0; i < tone.length; ++i)
            samples[static_cast<size_t>(kRate / 2 + tone.start + i)]
                = static_cast<float>(0.5 * std::sin(2 * 3.14159265358979 * tone.frequency * i / kRate));
    spoil(samples);
    SF_INFO info {};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return "<not written>";
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);

    RecordingReader reader;
    if (!reader.Open(path))
        return "<not read>";
    MorseDecoder decoder(reader.Rate(), n.StandardniTecka, n.StandardniCarka);
    std::vector<float> block;
    while (reader.Read(block, 1000) > 0) {
        for (const float s : block)
            if (!std::isfinite(s) || std::fabs(s) > 1.0f)
                return "<unclean sample>";
        decoder.process(block.data(), block.size());
    }
    decoder.finish();
    return decoder.takeNotation();
}
} // namespace

TEST(RecordingReader, SamplesThatAreNoNumberOrAbsurdDoNotSpoilTheDecode)
{
    TempDir dir;
    const std::string path = dir.Path() + "/float.wav";
    const std::string clean = DecodeSpoiled(path, [](std::vector<float>&) {});
    ASSERT_EQ(clean, "-\xB7-\xB7/--\xB7-//-\xB7-\xB7/--\xB7-");
    const struct
    {
        const char* name;
        void (*spoil)(std::vector<float>&);
    } cases[] = {
        {"NaN at the start", [](std::vector<float>& s) { s[10] = std::numeric_limits<float>::quiet_NaN(); }},
        {"infinity in the middle", [](std::vector<float>& s) { s[s.size() / 2] = -std::numeric_limits<float>::infinity(); }},
        {"a million", [](std::vector<float>& s) { s[s.size() / 3] = 1e6f; }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeSpoiled(path, c.spoil), clean) << c.name;
}
