/*
 * Exports Morse text to audio files and decodes them again to check what was written. Lossless
 * formats must hold exactly the samples that ScheduleRenderer renders from BuildSchedule; lossy
 * ones must have one tone per scheduled tone, with the same onset and pitch, as measured by Tones.
 * Further tests cover the results for bad input, cancelling and full disks, each of which must
 * leave the temporary folder as it was. They also cover the mapping from extension and asked rate
 * to format and file rate, encoding through a target, and band conditions. Each test gets a fresh
 * TempDir, whose Entries list what remains.
 */
#include "sound/AudioExport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "../core/support/TempDir.h"
#include "core/band/BandConditions.h"
#include "core/export/ScheduleRenderer.h"
#include "core/schedule/PlaybackSchedule.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/text/FileIO.h"
#include "core/text/FileReplacement.h"
#include "core/tone/TToneGen.h"
#include "sound/AudioFile.h"

namespace
{
// C, Q, a word gap, an untranslatable mark and a line break: every kind of element.
const std::string kText = "-.-./--.-//#/\r\n.-./";
// The lossy codecs are checked on plain Morse: a 50 ms tone at 100 Hz is too short to measure.
const std::string kLossyText = "-.-./--.-//.-./.../";

// A measured tone: its onset in milliseconds and its pitch in hertz, which is 0 when fewer than
// two rising zero crossings were found.
struct Tone
{
    double onsetMs;
    double frequency;
};

// The tones of the left channel: a tone starts where the level first reaches a quarter of the
// peak after at least 10 ms below it; its pitch comes from its rising passes through zero.
std::vector<Tone> Tones(const AudioData& audio)
{
    // Samples are interleaved, so the left channel of frame i is at i * channels.
    std::vector<int> left(static_cast<size_t>(audio.Frames()));
    int peak = 0;
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = audio.samples[i * static_cast<size_t>(audio.channels)];
        peak = std::max(peak, std::abs(left[i]));
    }
    const int threshold = peak / 4;
    // quiet is 10 ms in frames, for example 441 at 44100 Hz.
    const size_t quiet = static_cast<size_t>(audio.rate / 100);
    struct Span
    {
        size_t first, last;
    };
    std::vector<Span> spans;
    for (size_t i = 0; i < left.size(); ++i) {
        if (std::abs(left[i]) < threshold)
            continue;
        // A loud sample within quiet frames of the span's last loud sample extends the span, which
        // bridges the quiet parts of each cycle; a longer gap starts a new tone.
        if (!spans.empty() && i - spans.back().last <= quiet)
            spans.back().last = i;
        else
            spans.push_back({i, i});
    }
    std::vector<Tone> tones;
    for (const Span& span : spans) {
        // Rising passes through zero with some hysteresis: coding noise near zero is no crossing.
        const int h = threshold / 2;
        size_t first = 0, last = 0, count = 0;
        bool below = false;
        for (size_t i = span.first; i <= span.last; ++i) {
            if (left[i] < -h) {
                below = true;
            } else if (below && left[i] > h) {
                below = false;
                if (count == 0)
                    first = i;
                last = i;
                ++count;
            }
        }
        // count - 1 whole periods lie between the first and last crossing; for example, 31
        // crossings spread over 2205 samples at 44100 Hz give 30 * 44100 / 2205 = 600 Hz.
        const double frequency =
            count > 1 ? (count - 1) * static_cast<double>(audio.rate) / static_cast<double>(last - first) : 0;
        tones.push_back({span.first * 1000.0 / audio.rate, frequency});
    }
    return tones;
}

// Each test gets fresh settings, a tone generator and an empty temporary folder.
class AudioExportTest : public ::testing::Test
{
protected:
    AudioExportTest() { settings.DelkaTecky = 50; }

    TNastaveniProgramu settings;
    TToneGen generator;
    TempDir dir;
};

// rate is what the export is asked for; fileRate is what the file must report, as FileRate maps
// it.
struct FormatCase
{
    const char* file;
    AudioFormat format;
    int rate;       // asked for
    int fileRate;   // what the file gets
    int channels;
};

class ExportFormat : public AudioExportTest, public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(ExportFormat, DecodesToThePlaybackSchedule)
{
    const FormatCase& c = GetParam();
    const bool lossy = IsLossy(c.format);
    const std::string path = dir.File(c.file);
    const std::string& text = lossy ? kLossyText : kText;
    ASSERT_EQ(ExportAudio(text, settings, generator, path, {c.rate, c.channels, 60}), AudioExportResult::Ok);
    const auto audio = ReadAudioFile(path);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->rate, c.fileRate);
    EXPECT_EQ(audio->channels, c.channels);

    // The schedule is built at the file's rate, because the decoded samples are counted at that
    // rate.
    const PlaybackSchedule schedule = BuildSchedule(text, settings, c.fileRate);
    if (!lossy) {
        // Lossless: every sample is what the schedule renders.
        ScheduleRenderer renderer(schedule, generator, c.channels);
        std::vector<int16_t> expected(static_cast<size_t>(schedule.totalLength) * static_cast<size_t>(c.channels));
        ASSERT_EQ(renderer.Render(expected.data(), static_cast<size_t>(schedule.totalLength)),
                  static_cast<size_t>(schedule.totalLength));
        ASSERT_EQ(audio->samples.size(), expected.size());
        EXPECT_TRUE(audio->samples == expected);
        // In stereo, the left and right samples of every frame are equal.
        if (c.channels == 2) {
            for (size_t i = 0; i < expected.size(); i += 2)
                ASSERT_EQ(audio->samples[i], audio->samples[i + 1]) << i;
        }
        return;
    }
    // Lossy: the tones begin within 1 ms of their samples, at the set pitch.
    const std::vector<Tone> tones = Tones(*audio);
    // One measured tone per scheduled tone, which holds only if scheduled tones are separated by
    // more than 10 ms of silence.
    ASSERT_EQ(tones.size(), schedule.tones.size());
    for (size_t k = 0; k < tones.size(); ++k) {
        // The ideal onset is start * 1000 / rate; for example, a start of 4410 at 44100 Hz is 100
        // ms.
        const double ideal = schedule.tones[k].start * 1000.0 / c.fileRate;
        EXPECT_NEAR(tones[k].onsetMs, ideal, 1.0) << "tone " << k;
        EXPECT_NEAR(tones[k].frequency, 600.0, 6.0) << "tone " << k;
    }
    // The decoded length may differ from the schedule's by up to 50 ms.
    EXPECT_NEAR(audio->Frames() * 1000.0 / c.fileRate, schedule.totalLength * 1000.0 / c.fileRate, 50.0);
}

// The cases cover an upper-case extension (b.WAV), rates that are changed (Opus 44100 to 48000,
// MP3 96000 to 48000, FLAC 65537 to 65540) and both channel counts. The lambda turns each file
// name into the test name, because '.' is not allowed there.
INSTANTIATE_TEST_SUITE_P(
    Formats, ExportFormat,
    ::testing::Values(FormatCase {"a.wav", AudioFormat::Wav, 44100, 44100, 1},
                      FormatCase {"b.WAV", AudioFormat::Wav, 96000, 96000, 2},
                      FormatCase {"c.flac", AudioFormat::Flac, 8000, 8000, 1},
                      FormatCase {"d.flac", AudioFormat::Flac, 22050, 22050, 2},
                      FormatCase {"e.ogg", AudioFormat::Vorbis, 44100, 44100, 1},
                      FormatCase {"f.opus", AudioFormat::Opus, 44100, 48000, 1},
                      FormatCase {"g.opus", AudioFormat::Opus, 8000, 8000, 2},
                      // FLAC states rates above 65535 Hz in tens of hertz.
                      FormatCase {"j.flac", AudioFormat::Flac, 65537, 65540, 1},
                      FormatCase {"k.flac", AudioFormat::Flac, 95999, 96000, 2},
                      FormatCase {"h.mp3", AudioFormat::Mp3, 22050, 22050, 1},
                      FormatCase {"i.mp3", AudioFormat::Mp3, 96000, 48000, 2}),
    [](const ::testing::TestParamInfo<FormatCase>& info) {
        std::string name = info.param.file;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

// Each case is refused with its own result; "extension of a folder" shows that only the last path
// component is read.
TEST_F(AudioExportTest, BadInputLeavesNoFile)
{
    struct Case
    {
        const char* name;
        std::string file;
        std::string text;
        int rate;
        AudioExportResult result;
    };
    const std::vector<Case> cases = {
        {"unknown extension", "x.txt", kText, 44100, AudioExportResult::UnknownFormat},
        {"no extension", "x", kText, 44100, AudioExportResult::UnknownFormat},
        {"extension of a folder", "a.wav/x", kText, 44100, AudioExportResult::UnknownFormat},
        {"rate too low", "x.wav", kText, 7999, AudioExportResult::BadRate},
        {"rate too high", "x.flac", kText, 96001, AudioExportResult::BadRate},
        {"empty text", "x.wav", "", 44100, AudioExportResult::Empty},
        {"only gaps", "x.mp3", "/// \r\n//", 44100, AudioExportResult::Empty},
        {"missing folder", "none/x.wav", kText, 44100, AudioExportResult::WriteFailed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExportAudio(c.text, settings, generator, dir.File(c.file), {c.rate, 1, 50}), c.result) << c.name;
    }
    // An empty folder shows that no partial or temporary file was left by any of the refusals.
    EXPECT_TRUE(dir.Entries().empty());
}

TEST_F(AudioExportTest, CancelKeepsThePreviousFile)
{
    const std::string path = dir.File("old.wav");
    ASSERT_TRUE(WriteFileAtomic(path, "previous"));
    std::string longText;
    for (int i = 0; i < 50; ++i)
        longText += "-.-./--.-//";
    int calls = 0;
    int64_t lastTotal = 0;
    // The progress callback returns true to continue, so the second call returns false and cancels
    // the export.
    const auto cancelSecond = [&](int64_t done, int64_t total) {
        EXPECT_LE(done, total);
        lastTotal = total;
        return ++calls < 2;
    };
    EXPECT_EQ(ExportAudio(longText, settings, generator, path, {44100, 1, 50}, cancelSecond),
              AudioExportResult::Cancelled);
    // Exactly two calls show that the export stops at the first false.
    EXPECT_EQ(calls, 2);
    // The total reported to progress is the schedule's length in frames at 44100 Hz.
    EXPECT_EQ(lastTotal, BuildSchedule(longText, settings, 44100).totalLength);
    // The file that was already there keeps its content, and no other entry is left beside it.
    EXPECT_EQ(ReadFileBytes(path), std::optional<std::string>("previous"));
    EXPECT_EQ(dir.Entries(), std::vector<std::string> {"old.wav"});
}

TEST(AudioFormatTest, ExtensionsAndRates)
{
    // Only the extension of the last path component counts, regardless of case; ".oga" is Vorbis
    // and a bare ".mp3" is MP3.
    EXPECT_EQ(AudioFormatFromPath("/a.b/c.Flac"), AudioFormat::Flac);
    EXPECT_EQ(AudioFormatFromPath("c.oga"), AudioFormat::Vorbis);
    EXPECT_EQ(AudioFormatFromPath(".mp3"), AudioFormat::Mp3);
    EXPECT_EQ(AudioFormatFromPath("/x.mp3/c"), std::nullopt);
    EXPECT_EQ(AudioFormatFromPath("c.wav.txt"), std::nullopt);
    EXPECT_EQ(FileRate(AudioFormat::Vorbis, 11111), 11111);
    // Opus takes 12001 to 16000 and MP3 takes 50000 to 48000, while Vorbis keeps any rate shown
    // here.
    EXPECT_EQ(FileRate(AudioFormat::Opus, 12001), 16000);
    EXPECT_EQ(FileRate(AudioFormat::Mp3, 11025), 11025);
    EXPECT_EQ(FileRate(AudioFormat::Mp3, 50000), 48000);
    // FLAC: any rate up to 65535 Hz, above it the nearest multiple of ten.
    const std::vector<std::pair<int, int>> flac {{8000, 8000}, {65535, 65535}, {65536, 65540}, {65544, 65540},
                                                 {65545, 65550}, {88200, 88200}, {95999, 96000}, {96000, 96000}};
    for (const auto& [asked, got] : flac)
        EXPECT_EQ(FileRate(AudioFormat::Flac, asked), got) << asked;
}

// A file on disk through the same descriptor target the export uses.
class EncoderTest : public AudioExportTest
{
protected:
    // Writes frames of a fixed pattern (values from -10000 to 9999) through an AudioEncoder into a
    // FileReplacement, then commits it and reads it back. Any failure gives nullopt, with the
    // encoder's text in error, and so do read-back samples that are not identical.
    std::optional<AudioData> Encode(AudioFormat format, const EncoderSettings& encoder, size_t frames,
                                    std::string* error)
    {
        FileReplacement file;
        if (!file.Open(dir.File("e.bin")))
            return std::nullopt;
        DescriptorTarget target(file.Descriptor());
        auto encoding = AudioEncoder::Open(format, encoder, target, error);
        if (!encoding)
            return std::nullopt;
        std::vector<int16_t> samples(frames * static_cast<size_t>(encoder.channels));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>((i * 37) % 20000 - 10000);
        const bool written = encoding->Write(samples.data(), frames);
        // Finish runs even after a failed Write; either failure takes the encoder's ErrorText.
        if (!encoding->Finish() || !written) {
            if (error != nullptr)
                *error = encoding->ErrorText();
            return std::nullopt;
        }
        // The file is committed only after a successful Finish.
        if (!file.Commit())
            return std::nullopt;
        auto audio = ReadAudioFile(dir.File("e.bin"));
        if (audio && audio->samples != samples)
            return std::nullopt;
        return audio;
    }
};

TEST_F(EncoderTest, Rf64HoldsTheSamplesOfAWavFile)
{
    std::string error;
    // With the last encoder setting true, a WAV file must start with the RF64 tag.
    ASSERT_TRUE(Encode(AudioFormat::Wav, {44100, 2, 50, true}, 3000, &error)) << error;
    std::ifstream in(dir.File("e.bin"), std::ios::binary);
    char tag[4] {};
    in.read(tag, 4);
    EXPECT_EQ(std::string(tag, 4), "RF64");
}

TEST_F(EncoderTest, EveryEncoderFailureHasLibsndfilesReason)
{
    struct Case
    {
        const char* name;
        AudioFormat format;
        int rate;
    };
    // Rates that FileRate never hands over: refused when opened, or at the first block.
    const Case cases[] = {
        {"Opus at 44.1 kHz", AudioFormat::Opus, 44100},
        {"FLAC at 65537 Hz", AudioFormat::Flac, 65537},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Encode(c.format, {c.rate, 1, 50, false}, 1000, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        // The reason must be real text, not an empty string or libsndfile's "No Error".
        EXPECT_EQ(error.find("No Error"), std::string::npos) << c.name << ": " << error;
    }
}

// Takes bytes up to a limit, then fails as a full disk does.
class LimitedTarget : public AudioFileTarget
{
public:
    explicit LimitedTarget(int64_t limit) : m_limit(limit) {}
    int64_t Write(const void*, int64_t bytes) override
    {
        // For example, with a limit of 20000 and the position at 19990, a 100-byte write takes 10;
        // after a seek past the limit, it takes 0.
        const int64_t taken = std::max<int64_t>(0, std::min(bytes, m_limit - m_position));
        if (taken < bytes)
            m_error = ENOSPC;
        m_position += taken;
        m_length = std::max(m_length, m_position);
        return taken;
    }
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, int whence) override
    {
        // SEEK_CUR is relative to the position, SEEK_END to the length, and anything else to the
        // start.
        m_position = offset + (whence == SEEK_CUR ? m_position : whence == SEEK_END ? m_length : 0);
        return m_position;
    }
    int64_t Tell() override { return m_position; }
    int64_t Length() override { return m_length; }
    int Error() const override { return m_error; }

private:
    int64_t m_limit;
    int64_t m_position = 0;
    int64_t m_length = 0;
    int m_error = 0;
};

TEST_F(AudioExportTest, TheFileReachesItsTargetWhileItIsRendered)
{
    // About 40 s of sound: the target has taken most of each block before the next is rendered,
    // rather than the whole file at the end.
    std::string longText;
    for (int i = 0; i < 40; ++i)
        longText += "-.-./--.-//";
    // The limit is large enough never to be reached here.
    LimitedTarget target(int64_t(1) << 40);
    int64_t lagging = 0;
    int blocks = 0;
    const auto progress = [&](int64_t done, int64_t) {
        ++blocks;
        // 44 header bytes plus 2 bytes per mono frame rendered so far, minus what the target
        // holds, is how far writing lags behind rendering.
        lagging = std::max(lagging, 44 + done * 2 - target.Length());
        return true;
    };
    ASSERT_EQ(EncodeAudio(longText, settings, generator, AudioFormat::Wav, {44100, 1, 50}, target, progress),
              AudioExportResult::Ok);
    EXPECT_GT(blocks, 10);
    EXPECT_LE(lagging, 65536);
    // Finally, the target holds the header plus 2 bytes for every frame in the schedule.
    EXPECT_EQ(target.Length(), 44 + 2 * BuildSchedule(longText, settings, 44100).totalLength);
}

TEST_F(AudioExportTest, AFullDiskGivesTheSystemsReasonAndLeavesNoFile)
{
    // Each format hits the 20000-byte limit and must report the system's text for ENOSPC.
    for (const AudioFormat format : {AudioFormat::Wav, AudioFormat::Flac, AudioFormat::Mp3}) {
        LimitedTarget target(20000);
        AudioExportError error;
        EXPECT_EQ(EncodeAudio(kLossyText, settings, generator, format, {44100, 2, 50}, target, {}, &error),
                  AudioExportResult::WriteFailed);
        EXPECT_EQ(error.reason, std::strerror(ENOSPC));
    }
    // A device that is full: the whole file is made first, then refused by the device.
    ASSERT_EQ(::symlink("/dev/full", dir.File("full.wav").c_str()), 0);
    AudioExportError error;
    EXPECT_EQ(ExportAudio(kText, settings, generator, dir.File("full.wav"), {44100, 1, 50}, {}, &error),
              AudioExportResult::WriteFailed);
    EXPECT_EQ(error.reason, std::strerror(ENOSPC));
    EXPECT_EQ(dir.Entries(), std::vector<std::string> {"full.wav"});
}
} // namespace

// Through band conditions the file is the receiver's sound: as long as the clean one, noise between
// the tones, the tones still standing out, and the same seed giving the same file.
TEST_F(AudioExportTest, BandConditionsGiveTheReceiversSound)
{
    const std::string clean = dir.File("clean.wav");
    const std::string band = dir.File("band.wav");
    const std::string again = dir.File("again.wav");
    AudioExportOptions options {8000, 1, 50};
    ASSERT_EQ(ExportAudio(kLossyText, settings, generator, clean, options), AudioExportResult::Ok);
    options.band.enabled = true;
    options.band.snrDb = 20;
    options.bandSeed = 4;
    ASSERT_EQ(ExportAudio(kLossyText, settings, generator, band, options), AudioExportResult::Ok);
    ASSERT_EQ(ExportAudio(kLossyText, settings, generator, again, options), AudioExportResult::Ok);
    // The same seed gives byte-identical files.
    EXPECT_EQ(ReadFileBytes(band), ReadFileBytes(again));

    const std::optional<AudioData> a = ReadAudioFile(clean);
    const std::optional<AudioData> b = ReadAudioFile(band);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->Frames(), b->Frames());
    // Quiet: the clean file silent for 10 ms either side; loud: mostly sounding around.
    const size_t n = a->samples.size();
    // These are prefix counts: sounding[j] - sounding[i] is the number of nonzero clean samples
    // from i up to j - 1.
    std::vector<size_t> sounding(n + 1, 0);   // nonzero clean samples before each index
    for (size_t i = 0; i < n; ++i)
        sounding[i + 1] = sounding[i] + (a->samples[i] != 0 ? 1 : 0);
    // 80 samples are 10 ms at 8000 Hz.
    const size_t margin = 80;
    double quietBand = 0, loudBand = 0;
    size_t quiet = 0, loud = 0;
    for (size_t i = margin; i + margin < n; ++i) {
        // around counts over the 160 samples centred on i; 0 means quiet, and 80 or more (at least
        // half) means loud.
        const size_t around = sounding[i + margin] - sounding[i - margin];
        const double v = b->samples[i];
        if (around == 0) {
            quietBand += v * v;
            ++quiet;
        } else if (around >= margin) {
            loudBand += v * v;
            ++loud;
        }
    }
    ASSERT_GT(quiet, 0u);
    ASSERT_GT(loud, 0u);
    // A mean square above 100 means noise with an RMS above 10.
    EXPECT_GT(quietBand / quiet, 100);                   // noise where the clean file is silent
    // 20 dB over the noise.
    EXPECT_GT(loudBand / loud, 50 * quietBand / quiet);
}
