#pragma once
// Buffers that hold secrets (the account password, the launcher token and what is enciphered
// under it) and that the crash handler wipes before it builds the crash record, so that neither
// the report sent to the server nor the dump file carries them. Owners register a buffer while
// it may hold a secret and unregister it before the buffer goes away.
//
// A fixed table (no heap), so the fault handler can walk it; registration from the main thread.
#include <cstddef>

constexpr size_t kMaxCrashSecrets = 16;

// Adds a buffer (or updates the size of one already registered); false when the table is full or
// the buffer is null or empty.
bool RegisterCrashSecret(void* pvBuffer, size_t uiBytes);
// Removes a buffer; unknown buffers are ignored.
void UnregisterCrashSecret(const void* pvBuffer);
// Overwrites every registered buffer with zeros (writes the compiler may not drop). Async-signal safe.
void WipeCrashSecrets();
// Removes every registration (tests).
void ClearCrashSecretsForTest();
