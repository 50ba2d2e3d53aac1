#include "sound/AudioExport.h"

#include <optional>
#include <vector>

#include "core/band/BandReceiver.h"
#include "core/export/ScheduleRenderer.h"
#include "core/settings/NastaveniProgramu.h"
#include "core/tone/TToneGen.h"
#include "core/schedule/PlaybackSchedule.h"
#include "core/text/FileIO.h"

namespace
{
constexpr size_t kBlockFrames = 16384;
}

bool SoundsAnyTone(std::string_view morse, const TNastaveniProgramu& settings)
{
    ScheduleWalker walker(morse, settings, 8000);
    ScheduledTone tone {};
    return walker.Next(tone);
}

AudioExportResult EncodeAudio(std::string_view morse, const TNastaveniProgramu& settings, const TToneGen& generator,
                              AudioFormat format, const AudioExportOptions& options, const AudioFileSink& sink,
                              const AudioExportProgress& progress, std::string* error)
{
    if (options.rate < 8000 || options.rate > 96000)
        return AudioExportResult::BadRate;
    const int rate = FileRate(format, options.rate);
    const int channels = options.channels == 2 ? 2 : 1;
    const PlaybackSchedule schedule = BuildSchedule(morse, settings, rate, options.farnsworthWpm);
    if (schedule.tones.empty() || schedule.totalLength <= 0)
        return AudioExportResult::Empty;

    auto encoder = AudioEncoder::Open(format, rate, channels, options.quality, error);
    if (!encoder)
        return AudioExportResult::EncodeFailed;
    if (format == AudioFormat::Wav)
        encoder->Reserve(static_cast<size_t>(schedule.totalLength) * static_cast<size_t>(channels) * 2 + 64);

    ScheduleRenderer clean(schedule, generator, channels);
    std::optional<BandRenderer> band;
    if (options.band.enabled)
        band.emplace(schedule, options.band, settings.VyskaTonu, options.bandSeed, channels, generator.LeftVolume(),
                     generator.RightVolume());
    const auto render = [&](int16_t* out, size_t frames) {
        return band ? band->Render(out, frames) : clean.Render(out, frames);
    };
    const auto position = [&] { return band ? band->Position() : clean.Position(); };
    std::vector<int16_t> block(kBlockFrames * static_cast<size_t>(channels));
    size_t n = 0;
    while ((n = render(block.data(), kBlockFrames)) > 0) {
        if (!encoder->Write(block.data(), n)) {
            if (error != nullptr)
                error->clear();
            return AudioExportResult::EncodeFailed;
        }
        if (progress && !progress(position(), schedule.totalLength))
            return AudioExportResult::Cancelled;
    }
    if (!encoder->Finish())
        return AudioExportResult::EncodeFailed;
    return sink(encoder->Bytes()) ? AudioExportResult::Ok : AudioExportResult::WriteFailed;
}

AudioExportResult ExportAudio(std::string_view morse, const TNastaveniProgramu& settings, const TToneGen& generator,
                              const std::string& path, const AudioExportOptions& options,
                              const AudioExportProgress& progress, std::string* error)
{
    const auto format = AudioFormatFromPath(path);
    if (!format)
        return AudioExportResult::UnknownFormat;
    return EncodeAudio(
        morse, settings, generator, *format, options,
        [&path](std::string_view bytes) { return WriteFileAtomic(path, bytes); }, progress, error);
}
