#include "core/export/ExportSize.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr uint64_t kWavHeader = 44;
constexpr uint64_t kRf64Header = 104;
// The RIFF size of a WAV file counts the file but its "RIFF" tag and the size itself.
constexpr uint64_t kRiffUncounted = 8;
constexpr uint64_t kLargestRiffSize = std::numeric_limits<uint32_t>::max();
} // namespace

PcmFilePlan PlanPcmFile(int64_t frames, int channels)
{
    // Beyond any disk, the sizes stop growing rather than wrap around.
    constexpr uint64_t kBeyond = std::numeric_limits<uint64_t>::max() / 8;
    const uint64_t counted = std::min(static_cast<uint64_t>(std::max<int64_t>(frames, 0)), kBeyond);
    const uint64_t data = counted * static_cast<uint64_t>(std::clamp(channels, 1, 2)) * 2;
    PcmFilePlan plan;
    plan.rf64 = data + kWavHeader - kRiffUncounted > kLargestRiffSize;
    plan.bytes = data + (plan.rf64 ? kRf64Header : kWavHeader);
    return plan;
}

bool FitsOnDisk(uint64_t bytes, uint64_t available)
{
    // Indirect blocks and the like: about one part in a thousand, and at least 64 KiB.
    const uint64_t overhead = std::max<uint64_t>(bytes / 1000, uint64_t(64) << 10);
    return available >= overhead && bytes <= available - overhead;
}
