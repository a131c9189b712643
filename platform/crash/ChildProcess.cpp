/*
 * Forks, runs the given function in the child and waits, then reports whether the child exited
 * with a code or was ended by a signal.
 */
#include "platform/crash/ChildProcess.h"

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace crash
{
ChildOutcome RunInChildProcess(const std::function<void()>& kBody)
{
    ChildOutcome kOutcome;
    const pid_t iChild = fork();
    if (iChild < 0)
        return kOutcome;
    if (iChild == 0)
    {
        kBody();
        // Ends the child without running the exit handlers or flushing the stdio buffers it copied
        // from the parent.
        _exit(0);
    }
    int iStatus = 0;
    pid_t iWaited;
    do
        iWaited = waitpid(iChild, &iStatus, 0);
    while (iWaited < 0 && errno == EINTR);
    if (iWaited != iChild)
        return kOutcome;
    kOutcome.bStarted = true;
    if (WIFEXITED(iStatus))
    {
        kOutcome.bExited = true;
        kOutcome.iExitCode = WEXITSTATUS(iStatus);
    }
    else if (WIFSIGNALED(iStatus))
    {
        kOutcome.bSignaled = true;
        kOutcome.iSignal = WTERMSIG(iStatus);
    }
    return kOutcome;
}
}
