#pragma once
// Writes the dump file (format in DumpFile.h) of a fault. Async-signal safe: plain system
// calls, a stack buffer, no heap. Runs on the faulting thread inside the fault handler.
#include "platform/crash/ExceptionRecord.h"

namespace crash
{
// Creates the folder pcHostFolder (its parent must exist); true when it exists afterwards.
bool CreateDumpFolder(const char* pcHostFolder);

enum class DumpWriteResult
{
    kWritten,
    kCreateFailed, // the file could not be created
    kWriteFailed,  // created but not written whole (the file is removed)
};

// Creates or replaces pcHostPath and writes the dump of the fault into it. On failure *piError
// (may be null) is the system error number; it is 0 after success.
DumpWriteResult WriteDumpFile(const char* pcHostPath, const ExceptionPointers& kPointers, int* piError);
}
