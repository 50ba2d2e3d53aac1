/*
 * Starts the program in one of three ways. It answers --help or --version on standard output
 * without opening any window. If no display platform is named in the environment, it refuses to
 * start. Otherwise it hands the arguments to RunRaviziv. The info options are checked first, so
 * they work even where no display exists.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "RavizivApp.h"
#include "core/paths/ProgramPaths.h"
#include "core/usage/Usage.h"

namespace
{
// --help and --version answer before any window or sound device exists. -1 when neither was asked.
int AnswerInfoOptions(int argc, char** argv)
{
    // Drops argv[0], the program's name, and the guard keeps the range empty when argc is 0.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const InfoRequest request = FindInfoRequest(arguments);
    if (request == InfoRequest::None) {
        return -1;
    }
    std::error_code error;
    // The program's own path comes from the /proc link. When that link cannot be read, argv[0] is
    // made absolute against the current directory instead.
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error && argc > 0) {
        executable = std::filesystem::absolute(argv[0], error);
    }
    const ProgramPaths paths
        = ProgramPaths::Detect(executable.parent_path().string(), ProgramPaths::ProcessEnvironment());
    const std::string text = InfoText(request, arguments, paths, EnvironmentLocale());
    std::fwrite(text.data(), 1, text.size(), stdout);
    // The exit status is 1 when flushing fails, so a full or closed standard output is not
    // reported as success.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    // Only -1 means no info option was given; 0 or 1 ends the program with that status.
    if (const int status = AnswerInfoOptions(argc, argv); status >= 0) {
        return status;
    }
    // Without a display the toolkit would only fail with its own error; say it plainly instead.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const auto empty = [](const char* s) { return s == nullptr || *s == '\0'; };
    // Any one of the three variables being non-empty is enough to go on; otherwise the exit status
    // is 2.
    if (empty(platform) && empty(display) && empty(wayland)) {
        std::fprintf(stderr,
                     "raviziv: no display found. Start it in a desktop session, under Xvfb (xvfb-run), "
                     "or choose a platform with QT_QPA_PLATFORM (for example offscreen).\n");
        return 2;
    }
    return RunRaviziv(argc, argv);
}
