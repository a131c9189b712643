#pragma once
// Writes the dump file (format in DumpFile.h) of a fault. Async-signal safe: plain system
// calls, a stack buffer, no heap. Runs on the faulting thread inside the fault handler.
#include "platform/crash/ExceptionRecord.h"

namespace crash
{
// Creates the folder pcHostFolder (its parent must exist); true when it exists afterwards.
bool CreateDumpFolder(const char* pcHostFolder);

// Creates or replaces pcHostPath and writes the dump of the fault into it. False with *piError
// (may be null) set to the system error number when the file cannot be created or written;
// a file that could not be written whole is removed.
bool WriteDumpFile(const char* pcHostPath, const ExceptionPointers& kPointers, int* piError);
}
