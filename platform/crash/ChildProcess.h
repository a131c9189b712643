#pragma once
// Runs a function in a forked copy of the process and waits for it: lets tests fault on
// purpose and look at what the fault handler left behind. The child ends with status 0 when
// the function returns.
#include <functional>

namespace crash
{
struct ChildOutcome
{
    bool bStarted = false;  // the child could be created and waited for
    bool bExited = false;   // it ended through exit/_exit, with iExitCode
    int iExitCode = 0;
    bool bSignaled = false; // it was ended by signal iSignal
    int iSignal = 0;
};

ChildOutcome RunInChildProcess(const std::function<void()>& kBody);
}
