#pragma once
// Reading memory of the own process that may not be mapped, without faulting: the copy goes
// through the kernel, which reports unreadable pages instead of raising a signal. Async-signal
// safe; used by the fault handler for the stack and code areas around a fault.
#include <cstddef>
#include <cstdint>

namespace crash
{
// Copies uiSize bytes from address uiAddress into pvOut; unreadable bytes become 0. Answers the
// number of bytes that could be read from the start of the range before the first unreadable page.
size_t ReadMemorySafely(uintptr_t uiAddress, void* pvOut, size_t uiSize);
}
