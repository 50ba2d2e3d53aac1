/*
 * Returns one process-wide mutex that is shared by the SDL audio calls.
 */
#include "sound/SdlAudioLock.h"

std::mutex& SdlAudioMutex()
{
    static std::mutex mutex;
    return mutex;
}
