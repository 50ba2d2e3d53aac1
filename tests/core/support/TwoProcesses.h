// Shared by the core test executables (included by relative path): two instances of the program
// at once, as two processes.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

// Runs work(0) and work(1) in two child processes at the same time; true when both returned true.
template <class Work> bool InTwoProcesses(Work work)
{
    pid_t children[2] {};
    for (int i = 0; i < 2; ++i) {
        children[i] = ::fork();
        if (children[i] == 0) {
            ::_exit(work(i) ? 0 : 1);
        }
    }
    bool ok = true;
    for (const pid_t child : children) {
        int status = 0;
        ok = ok && child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return ok;
}
