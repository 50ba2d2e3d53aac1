#include <cstdio>
#include <cstdlib>

#include "RavizivApp.h"
#include "core/cmdline/ExitStatus.h"

int main(int argc, char** argv)
{
    // Without a display the toolkit would only fail with its own error; say it plainly instead.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const auto empty = [](const char* s) { return s == nullptr || *s == '\0'; };
    if (empty(platform) && empty(display) && empty(wayland)) {
        std::fprintf(stderr,
                     "raviziv: no display found. Start it in a desktop session, under Xvfb (xvfb-run), "
                     "or choose a platform with QT_QPA_PLATFORM (for example offscreen).\n");
        return static_cast<int>(ExitStatus::NoDisplay);
    }
    return RunRaviziv(argc, argv);
}
