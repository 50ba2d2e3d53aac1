/*
 * Sends the process's standard error to /dev/null while at least one guard lives, and restores it
 * when the outermost guard ends. The counter and the saved descriptor are shared across the
 * process under one mutex.
 */
#include "sound/QuietStandardError.h"

#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace
{
std::mutex g_mutex;
int g_depth = 0;
int g_saved = -1;
} // namespace

QuietStandardError::QuietStandardError()
{
    std::lock_guard lock(g_mutex);
    // Inner guards only add to the count.
    if (g_depth++ > 0)
        return;
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0)
        return;
    // The original stderr is copied to a descriptor of 3 or higher with close-on-exec; stderr is
    // replaced only if the copy succeeds.
    g_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (g_saved >= 0)
        ::dup2(null, STDERR_FILENO);
    ::close(null);
}

QuietStandardError::~QuietStandardError()
{
    std::lock_guard lock(g_mutex);
    // Only the last guard restores stderr, and only if a copy was saved.
    if (--g_depth > 0 || g_saved < 0)
        return;
    std::fflush(stderr);
    ::dup2(g_saved, STDERR_FILENO);
    ::close(g_saved);
    g_saved = -1;
}
