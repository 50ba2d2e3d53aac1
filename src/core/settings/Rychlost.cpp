#include "core/settings/Rychlost.h"

#include <cmath>

int ZnakuZaMinutu(int delkaTecky)
{
    // long double is the 80-bit extended type on x86; the results at the exact halves depend on it.
    const long double perMinute = 60.0L / (static_cast<long double>(delkaTecky + 10) * 0.01L);
    return static_cast<int>(std::lrintl(perMinute));
}
