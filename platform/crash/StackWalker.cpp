/*
 * Collects the faulting thread's frames by running _Unwind_Backtrace with a step function that
 * drops the handler's own frames until it meets the faulting instruction, then stores frames until
 * the caller's array is full. If nothing was stored, the context's registers supply a single
 * frame.
 */
#include "platform/crash/StackWalker.h"

#include <unwind.h>

namespace crash
{
namespace
{
// Frames of the handler itself and of the signal trampoline that may come before the fault.
constexpr size_t kMaxHandlerFrames = 256;

// State carried from step to step. uiSkipped bounds the search, so a walk that does not meet the
// fault gives up after 256 frames.
struct UnwindWalk
{
    uintptr_t uiStartPc;
    bool bStarted;
    size_t uiSkipped;
    StackFrame* pkFrames;
    size_t uiMaxFrames;
    size_t uiCount;
};

_Unwind_Reason_Code UnwindWalkStep(_Unwind_Context* pkUnwind, void* pvUser)
{
    UnwindWalk& kWalk = *static_cast<UnwindWalk*>(pvUser);
    int iBeforeInstruction = 0;
    const uintptr_t uiPc = static_cast<uintptr_t>(_Unwind_GetIPInfo(pkUnwind, &iBeforeInstruction));
    // On a match control falls through, so the faulting frame itself becomes entry 0.
    if (!kWalk.bStarted)
    {
        // The signal frame reports the exact faulting instruction (iBeforeInstruction set).
        if (uiPc == kWalk.uiStartPc && (iBeforeInstruction || kWalk.uiStartPc == 0))
            kWalk.bStarted = true;
        else
            return ++kWalk.uiSkipped >= kMaxHandlerFrames ? _URC_END_OF_STACK : _URC_NO_REASON;
    }
    if (kWalk.uiCount >= kWalk.uiMaxFrames)
        return _URC_END_OF_STACK;
    StackFrame& kFrame = kWalk.pkFrames[kWalk.uiCount++];
    kFrame.uiPc = uiPc;
    kFrame.uiFrame = static_cast<uintptr_t>(_Unwind_GetCFA(pkUnwind));
    return kWalk.uiCount >= kWalk.uiMaxFrames ? _URC_END_OF_STACK : _URC_NO_REASON;
}
}

size_t WalkFaultStack(const CrashContext& kContext, StackFrame* pkFrames, size_t uiMaxFrames)
{
    if (!pkFrames || uiMaxFrames == 0)
        return 0;
    UnwindWalk kWalk{kContext.uiPc, false, 0, pkFrames, uiMaxFrames, 0};
    _Unwind_Backtrace(UnwindWalkStep, &kWalk);
    if (kWalk.uiCount == 0)
    {
        pkFrames[0].uiPc = kContext.uiPc;
        pkFrames[0].uiFrame = kContext.uiFp;
        return 1;
    }
    return kWalk.uiCount;
}
}
