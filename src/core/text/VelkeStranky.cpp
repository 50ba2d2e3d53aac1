#include "core/text/VelkeStranky.h"

#include <cstdint>
#include <sys/mman.h>

void VelkeStranky(const std::string& text)
{
    VelkeStranky(text.data(), text.capacity());
}

void VelkeStranky(const void* data, std::size_t bajtu)
{
#ifdef MADV_HUGEPAGE
    // Below a few huge pages the gain is nothing.
    constexpr std::uintptr_t kVelkaStranka = std::uintptr_t {2} << 20;
    if (bajtu < 4 * kVelkaStranka) {
        return;
    }
    // Only whole huge pages inside the room: the advice must not reach memory of anything else.
    const auto zacatek = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t od = (zacatek + kVelkaStranka - 1) & ~(kVelkaStranka - 1);
    const std::uintptr_t do_ = (zacatek + bajtu) & ~(kVelkaStranka - 1);
    if (od < do_) {
        ::madvise(reinterpret_cast<void*>(od), do_ - od, MADV_HUGEPAGE);
    }
#else
    (void)data;
    (void)bajtu;
#endif
}
