#pragma once
// The assertion lane for programming errors: a broken precondition of an internal call (a null
// object where the caller must pass one, an index outside an array the caller sized). Outside
// input (files, packets, data tables) never goes through here; it is checked at the edge and
// fails with a result.
//
// Active when NDEBUG is not defined (the test build) or when MAROVA_ASSERTS is defined: a
// failed condition writes "file(line): assertion failed: condition" (and the message, for
// NI_ASSERT_MSG) through the debugger output of the os layer and aborts the process. Otherwise
// the check is compiled out; the expression is still type-checked but never evaluated, so it
// must have no side effects the program relies on.

// Reports the failure through the debugger output and aborts; never returns.
[[noreturn]] void NiAssertFailed(const char* pcFile, int iLine, const char* pcCondition, const char* pcMessage);

#if !defined(NDEBUG) || defined(MAROVA_ASSERTS)
// Whether NI_ASSERT checks in this build.
inline constexpr bool kNiAssertsActive = true;
#define NI_ASSERT(cond) ((cond) ? static_cast<void>(0) : NiAssertFailed(__FILE__, __LINE__, #cond, nullptr))
#define NI_ASSERT_MSG(cond, msg) ((cond) ? static_cast<void>(0) : NiAssertFailed(__FILE__, __LINE__, #cond, (msg)))
#else
inline constexpr bool kNiAssertsActive = false;
#define NI_ASSERT(cond) static_cast<void>(sizeof(static_cast<bool>(cond)))
#define NI_ASSERT_MSG(cond, msg) static_cast<void>(sizeof(static_cast<bool>(cond)) + sizeof(msg))
#endif
