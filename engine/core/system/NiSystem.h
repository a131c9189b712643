#pragma once
// The engine's system layer: the clock every frame time comes from, the engine start-up and
// shut-down sequence with the list of engine libraries, the engine message hook, debugger
// output and case-insensitive text comparison.
//
// Libraries register their start-up and shut-down functions from static initialisation, before
// the program entry runs; EngineStartup is the first thing the entry does and EngineShutdown the
// last. Main thread only, except GetElapsedSeconds, CompareNoCase and EngineDebugOutput.
#include <cstdint>

// Seconds since the first call, from the high-resolution counter. The first call reads the
// counter frequency and the start value.
double GetElapsedSeconds();

using EngineLibraryFunction = void (*)();

// Most library pairs the engine keeps.
constexpr uint32_t kMaxEngineLibraries = 16;

// Appends a library's start-up and shut-down functions (either may be null). A pair beyond the
// sixteenth is refused, reported on the debugger output and answered false.
bool RegisterLibraryInitShutdown(EngineLibraryFunction pfnStartup, EngineLibraryFunction pfnShutdown);

// Stores the pre-start hook (run before the libraries' start-up functions) and the
// post-shut-down hook (run after their shut-down functions). Called once by the core library.
void SetEngineStartupHooks(EngineLibraryFunction pfnPreStart, EngineLibraryFunction pfnPostShutdown);

// Marks the system layer started (no engine log file is opened), calls the pre-start hook when
// set, then every registered start-up function in registration order.
void EngineStartup();

// Calls every registered shut-down function in registration order (first registered first, not
// reversed), then the post-shut-down hook when set, and marks the system layer stopped.
void EngineShutdown();

// True between EngineStartup and EngineShutdown.
bool IsEngineStarted();

// Tests only: forgets the registered libraries and the two hooks and marks the layer stopped.
void ResetEngineLibrariesForTests();

// Engine message hook: how engine code reports a failure to the user (text, caption). Its value
// is ShowEngineMessage unless replaced.
using EngineMessageHook = int (*)(const char* pcText, const char* pcCaption);
EngineMessageHook GetEngineMessageHook();
// Replaces the hook (null restores ShowEngineMessage); answers the previous one.
EngineMessageHook SetEngineMessageHook(EngineMessageHook pfnHook);

// A message box without owner, brought to the foreground, with the text and caption; answers 0.
int ShowEngineMessage(const char* pcText, const char* pcCaption);

// Case-insensitive comparison (ASCII letters fold; other bytes compare as unsigned values):
// negative, 0 or positive. A null text orders before every text and equals another null.
int CompareNoCase(const char* pcA, const char* pcB);

// Whether this platform stores numbers most significant byte first: false here.
bool IsBigEndianPlatform();

// printf-style diagnostic message to the debugger output (cut at 1023 characters).
void EngineDebugOutput(const char* pcFormat, ...) __attribute__((format(printf, 1, 2)));
