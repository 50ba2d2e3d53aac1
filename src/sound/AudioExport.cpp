/*
 * Turns a Morse string into an audio file in two stages. Plan checks the rate and builds the
 * encoder settings and the playback schedule. Encode renders that schedule block by block, as the
 * clean tone or through band conditions, and streams each block into an AudioEncoder. ExportAudio
 * adds the file side: the format from the path's extension, a replacement file committed only
 * after encoding succeeds, and for WAV a free-space check before any byte is written. EncodeAudio
 * runs the same stages against a caller's target.
 */
#include "sound/AudioExport.h"

#include <cstring>
#include <optional>
#include <vector>

#include "core/band/BandReceiver.h"
#include "core/export/ExportSize.h"
#include "core/export/ScheduleRenderer.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/tone/TToneGen.h"
#include "core/schedule/PlaybackSchedule.h"
#include "core/text/FileReplacement.h"

namespace
{
// 16384 frames per block: 32 KiB of 16-bit samples in mono, 64 KiB in stereo.
constexpr size_t kBlockFrames = 16384;

struct Stream
{
    // Anything but Ok stops the export before a file or encoder is opened.
    AudioExportResult result = AudioExportResult::Ok;
    EncoderSettings encoder;
    PlaybackSchedule schedule;
    BandConditions band {};   // the receiver's sound through the band instead of the clean tone, when on
    uint64_t bandSeed = 1;
    int pitch = 0;            // of the signal in the band, Hz
};

// What the file will hold: its rate, channels and schedule, or why there is nothing to write.
Stream Plan(std::string_view morse, const TNastaveniProgramu& settings, AudioFormat format,
            const AudioExportOptions& options)
{
    Stream stream;
    // The rate is checked as asked, before FileRate adjusts it for the format.
    if (options.rate < 8000 || options.rate > 96000) {
        stream.result = AudioExportResult::BadRate;
        return stream;
    }
    stream.encoder.rate = FileRate(format, options.rate);
    // Any channel count other than 2 becomes mono.
    stream.encoder.channels = options.channels == 2 ? 2 : 1;
    stream.encoder.quality = options.quality;
    // The schedule is built at the adjusted file rate, not the requested one: an Opus export asked
    // at 44100 Hz is scheduled at 48000 Hz.
    stream.schedule = BuildSchedule(morse, settings, stream.encoder.rate, options.farnsworthWpm);
    stream.band = options.band;
    stream.bandSeed = options.bandSeed;
    stream.pitch = settings.VyskaTonu;
    // A message with no tone or no length yields Empty rather than an empty file; for WAV,
    // PlanPcmFile's size for the schedule decides whether the header must be RF64.
    if (stream.schedule.tones.empty() || stream.schedule.totalLength <= 0)
        stream.result = AudioExportResult::Empty;
    else if (format == AudioFormat::Wav)
        stream.encoder.rf64 = PlanPcmFile(stream.schedule.totalLength, stream.encoder.channels).rf64;
    return stream;
}

void Explain(AudioExportError* error, const std::string& reason)
{
    // A null error means the caller wants no reason.
    if (error != nullptr)
        error->reason = reason;
}

// Renders and encodes block by block into the target: only a block of samples is in memory.
AudioExportResult Encode(const Stream& stream, const TToneGen& generator, AudioFormat format,
                         AudioFileTarget& target, const AudioExportProgress& progress, AudioExportError* error)
{
    std::string reason;
    auto encoder = AudioEncoder::Open(format, stream.encoder, target, &reason);
    if (!encoder) {
        // A system error the target recorded while opening wins and is reported as a write
        // failure; otherwise the encoder refused the settings and libsndfile's reason is given.
        Explain(error, target.Error() != 0 ? std::strerror(target.Error()) : reason);
        return target.Error() != 0 ? AudioExportResult::WriteFailed : AudioExportResult::EncodeFailed;
    }
    const int channels = stream.encoder.channels;
    ScheduleRenderer clean(stream.schedule, generator, channels);
    std::optional<BandRenderer> band;
    // A BandRenderer is built only when band conditions are on; otherwise the optional stays empty
    // and the clean renderer makes every frame.
    if (stream.band.enabled)
        band.emplace(stream.schedule, stream.band, stream.pitch, stream.bandSeed, channels, generator.LeftVolume(),
                     generator.RightVolume());
    // Chooses the active renderer on each call; a return of 0 frames ends the loop below.
    const auto render = [&](int16_t* out, size_t frames) {
        return band ? band->Render(out, frames) : clean.Render(out, frames);
    };
    // The total comes from the same renderer as Position, so the progress pair counts the same
    // frames.
    const int64_t total = band ? band->TotalFrames() : clean.TotalFrames();
    // Interleaved samples: kBlockFrames times the channel count.
    std::vector<int16_t> block(kBlockFrames * static_cast<size_t>(channels));
    size_t n = 0;
    bool ok = true;
    // Ends at the renderer's end or at the first failed write; a failed write still reaches Finish
    // below.
    while (ok && (n = render(block.data(), kBlockFrames)) > 0) {
        ok = encoder->Write(block.data(), n);
        const int64_t position = band ? band->Position() : clean.Position();
        // A cancel returns at once without Finish; the encoder's destructor closes the stream, and
        // ExportAudio then returns without committing.
        if (ok && progress && !progress(position, total))
            return AudioExportResult::Cancelled;
    }
    // Finish is called first so that a failed write cannot skip it by short-circuiting, and the
    // stream is always closed on this path.
    ok = encoder->Finish() && ok;
    // A target that refused bytes is the cause, whatever the encoder made of it.
    if (target.Error() != 0) {
        Explain(error, std::strerror(target.Error()));
        return AudioExportResult::WriteFailed;
    }
    if (!ok) {
        Explain(error, encoder->ErrorText());
        return AudioExportResult::EncodeFailed;
    }
    return AudioExportResult::Ok;
}
} // namespace

bool SoundsAnyTone(std::string_view morse, const TNastaveniProgramu& settings)
{
    // Any rate serves for asking whether a tone exists; the walk stops at the first tone and
    // renders no sound.
    ScheduleWalker walker(morse, settings, 8000);
    ScheduledTone tone {};
    return walker.Next(tone);
}

AudioExportResult EncodeAudio(std::string_view morse, const TNastaveniProgramu& settings, const TToneGen& generator,
                              AudioFormat format, const AudioExportOptions& options, AudioFileTarget& target,
                              const AudioExportProgress& progress, AudioExportError* error)
{
    const Stream stream = Plan(morse, settings, format, options);
    if (stream.result != AudioExportResult::Ok)
        return stream.result;
    return Encode(stream, generator, format, target, progress, error);
}

AudioExportResult ExportAudio(std::string_view morse, const TNastaveniProgramu& settings, const TToneGen& generator,
                              const std::string& path, const AudioExportOptions& options,
                              const AudioExportProgress& progress, AudioExportError* error)
{
    // An unknown extension is refused before anything is planned or opened.
    const auto format = AudioFormatFromPath(path);
    if (!format)
        return AudioExportResult::UnknownFormat;
    const Stream stream = Plan(morse, settings, *format, options);
    if (stream.result != AudioExportResult::Ok)
        return stream.result;
    // Every early return from here on leaves without Commit.
    FileReplacement file;
    if (!file.Open(path)) {
        Explain(error, std::strerror(file.Error()));
        return AudioExportResult::WriteFailed;
    }
    // An uncompressed file's size is known: a disk that cannot hold it is told before the first byte.
    if (*format == AudioFormat::Wav) {
        const uint64_t bytes = PlanPcmFile(stream.schedule.totalLength, stream.encoder.channels).bytes;
        // When the free space cannot be found, available is empty and the export goes ahead
        // unchecked.
        const auto available = AvailableBytes(file.Folder());
        if (available && !FitsOnDisk(bytes, *available)) {
            if (error != nullptr) {
                error->neededBytes = bytes;
                error->availableBytes = *available;
            }
            return AudioExportResult::NoSpace;
        }
    }
    // The target borrows the replacement's descriptor, so file must stay alive until Encode
    // returns, which its scope here ensures.
    DescriptorTarget target(file.Descriptor());
    const AudioExportResult result = Encode(stream, generator, *format, target, progress, error);
    if (result != AudioExportResult::Ok)
        return result;
    // Reached only after Encode returned Ok, so a cancelled or failed encode never replaces the
    // file.
    if (!file.Commit()) {
        Explain(error, std::strerror(file.Error()));
        return AudioExportResult::WriteFailed;
    }
    return AudioExportResult::Ok;
}
