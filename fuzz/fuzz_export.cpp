// Timings from a settings file through the playback schedule, the renderer and the encoder of
// every audio format: the schedule is ordered and ends after its last tone, the renderer fills
// exactly the schedule's length, and every format opens and finishes at every rate the export
// dialog accepts (taken to the rate the format can write).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "core/export/ExportSize.h"
#include "core/export/ScheduleRenderer.h"
#include "core/schedule/PlaybackSchedule.h"
#include "core/settings/NastaveniIni.h"
#include "core/settings/OwnSettings.h"
#include "core/tone/TToneGen.h"
#include "sound/AudioExport.h"
#include "sound/AudioFile.h"

namespace
{
// At most this much sound is rendered and encoded per input: a long schedule is cut, not skipped.
constexpr int64_t kMostMilliseconds = 100;

// The file's bytes counted and dropped.
class CountingTarget : public AudioFileTarget
{
public:
    int64_t Write(const void*, int64_t bytes) override
    {
        FUZZ_CHECK(bytes >= 0 && m_position >= 0);
        m_position += bytes;
        m_length = std::max(m_length, m_position);
        return bytes;
    }
    int64_t Read(void*, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, int whence) override
    {
        const int64_t target = offset + (whence == SEEK_CUR ? m_position : whence == SEEK_END ? m_length : 0);
        if (target < 0)
            return -1;
        m_position = target;
        return m_position;
    }
    int64_t Tell() override { return m_position; }
    int64_t Length() override { return m_length; }

private:
    int64_t m_position = 0;
    int64_t m_length = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFile file("export.ini");
    FuzzedDataProvider input(data, size);
    const std::string morse = input.ConsumeRandomLengthString(64);
    const auto format = static_cast<AudioFormat>(input.ConsumeIntegralInRange<int>(0, 4));
    const int asked = input.ConsumeIntegralInRange<int>(8000, 96000);
    const int channels = input.ConsumeBool() ? 2 : 1;
    const int quality = input.ConsumeIntegralInRange<int>(0, 100);
    const bool envelope = input.ConsumeBool();
    file.Write(input.ConsumeRemainingBytesAsString());

    TNastaveniProgramu settings;
    NactiNastaveni(settings, file.Path(), "cs_CZ.UTF-8");
    OwnSettings own;
    own.Load(file.Path());
    const double farnsworth = FarnsworthWpmSetting(own);
    FUZZ_CHECK(farnsworth == 0 || (farnsworth >= kSlowestFarnsworthWpm && farnsworth <= 100));

    const int rate = FileRate(format, asked);
    FUZZ_CHECK(rate >= 8000 && rate <= 96000);
    const PlaybackSchedule schedule = BuildSchedule(morse, settings, rate, farnsworth);
    FUZZ_CHECK(SoundsAnyTone(morse, settings) == !schedule.tones.empty());
    int64_t previous = 0;
    for (const ScheduledTone& tone : schedule.tones) {
        FUZZ_CHECK(tone.start >= previous && tone.length >= 0);
        FUZZ_CHECK(tone.start + tone.length <= schedule.totalLength);
        previous = tone.start;
    }

    CountingTarget target;
    const PcmFilePlan plan = PlanPcmFile(schedule.totalLength, channels);
    auto encoder = AudioEncoder::Open(format, {rate, channels, quality, format == AudioFormat::Wav && plan.rf64},
                                      target);
    FUZZ_CHECK(encoder != nullptr);
    TToneGen generator;
    ScheduleRenderer renderer(schedule, generator, channels, envelope);
    const int64_t limit = std::min<int64_t>(schedule.totalLength, rate * kMostMilliseconds / 1000);
    std::vector<int16_t> block(4096 * static_cast<size_t>(channels));
    int64_t rendered = 0;
    while (rendered < limit) {
        const size_t n = renderer.Render(block.data(), static_cast<size_t>(std::min<int64_t>(4096, limit - rendered)));
        FUZZ_CHECK(n > 0);
        rendered += static_cast<int64_t>(n);
        FUZZ_CHECK(renderer.Position() == rendered);
        FUZZ_CHECK(encoder->Write(block.data(), n));
    }
    FUZZ_CHECK(encoder->Finish());
    FUZZ_CHECK(rendered == 0 || target.Length() > 0);
    // The whole schedule rendered: an uncompressed file is exactly the size planned for it.
    if (format == AudioFormat::Wav && limit == schedule.totalLength) {
        FUZZ_CHECK(renderer.Render(block.data(), 1) == 0);
        FUZZ_CHECK(static_cast<uint64_t>(target.Length()) == plan.bytes);
    }
    return 0;
}
