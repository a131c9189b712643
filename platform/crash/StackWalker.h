#pragma once
// Walks the faulting thread's call stack from inside the fault handler with the unwinder that
// backs backtrace(): the walk starts at the handler, crosses the signal frame and keeps the
// frames from the faulting instruction outward. Allocates nothing.
#include <cstddef>
#include <cstdint>

#include "platform/crash/ExceptionRecord.h"

namespace crash
{
struct StackFrame
{
    uintptr_t uiPc = 0;    // instruction address (the faulting one for frame 0, return addresses after)
    uintptr_t uiFrame = 0; // the frame's canonical frame address (stack pointer at its call site)
};

// Fills up to uiMaxFrames frames, innermost (the fault) first; answers the count. When the
// unwinder cannot reach the faulting frame, answers one frame built from the context's
// instruction and frame pointers. Must run on the faulting thread (inside the handler).
size_t WalkFaultStack(const CrashContext& kContext, StackFrame* pkFrames, size_t uiMaxFrames);
}
