#include "sound/AudioExport.h"

#include <vector>

#include "core/export/ScheduleRenderer.h"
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

    ScheduleRenderer renderer(schedule, generator, channels);
    std::vector<int16_t> block(kBlockFrames * static_cast<size_t>(channels));
    size_t n = 0;
    while ((n = renderer.Render(block.data(), kBlockFrames)) > 0) {
        if (!encoder->Write(block.data(), n)) {
            if (error != nullptr)
                error->clear();
            return AudioExportResult::EncodeFailed;
        }
        if (progress && !progress(renderer.Position(), renderer.TotalFrames()))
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
