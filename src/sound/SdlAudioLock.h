#pragma once

#include <mutex>

// SDL does not guard setting up its audio subsystem or opening and closing devices against other
// threads, and the player's watcher does these beside the capture on the UI thread.
std::mutex& SdlAudioMutex();
