#pragma once
// The process-wide unhandled-exception filter over POSIX signals. Installing a filter sets
// handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT that run on an alternate signal
// stack (of the installing thread) and turn the signal into an ExceptionRecord and a
// CrashContext before calling the filter.
//
// The handler runs at most once per process: a second fault on another thread while it runs
// waits until the process ends; a fault inside the handler itself ends the process at once.
// While the filter runs the fault signals are blocked and a watchdog alarm ends a hung handler.
// Filter decisions: kExceptionContinueSearch hands the fault to the action that was installed
// before (the default action: core dump or debugger; or a runtime's own handler), as does a
// null filter; kExceptionExecuteHandler ends the process with status 128 + signal.
#include "platform/crash/ExceptionRecord.h"

namespace crash
{
// Installs pfnFilter (null: faults take their default action) and returns the filter installed
// before. The first call installs the signal handlers and the calling thread's alternate stack.
TopLevelExceptionFilter SetUnhandledExceptionFilter(TopLevelExceptionFilter pfnFilter);

// Gives the calling thread an alternate signal stack of its own (for stack overflows on threads
// other than the installing one). Safe to call more than once.
bool InstallAlternateSignalStack();

// Maps a fault signal to a structured-exception code. uiFaultAddress and uiSp decide whether a
// SIGSEGV is a stack overflow (a fault within 64 KiB of the stack pointer).
uint32_t ExceptionCodeFromSignal(int iSignal, int iSignalCode, uintptr_t uiFaultAddress, uintptr_t uiSp);

// Fills a context from a signal's ucontext_t (pvUcontext may be null: all zero).
void FillCrashContext(const void* pvUcontext, CrashContext* pkContext);

// Seconds the watchdog gives a running handler before the process is ended.
constexpr unsigned kCrashWatchdogSeconds = 60;
}
