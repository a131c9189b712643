#pragma once
// The crash handler: a process-wide unhandled-exception filter that, when the client faults,
// logs the fault (CrashLog), builds the crash record (module and section of the fault, the call
// stack, registers, a kilobyte of stack, sixteen bytes of code), hands it to the crash listener,
// writes a dump file, and lets the process end.
//
// Installed once at start-up, main thread; the filter itself runs on the faulting thread, once
// per process (the platform layer guards it against a second fault), takes no lock and allocates
// nothing of its own. Before it builds anything it wipes the registered secret buffers
// (CrashSecrets.h). The dump goes to "<program folder>/Dump/MiniDump.dmp", or, when that cannot
// be written, to "Dump/MiniDump.dmp" in the user's data folder; never beside the faulting module.
#include <cstddef>
#include <cstdint>

#include "platform/crash/ExceptionRecord.h"

class CrashListener;

// Remembers the listener when it is not null, works out the dump paths, installs
// CrashExceptionFilter as the process's unhandled-exception filter; answers the filter before.
crash::TopLevelExceptionFilter InstallCrashHandler(CrashListener* pkListener);

// Forgets the listener when it is the one remembered, so that a fault after its owner is gone
// does not call into a destroyed object; the filter stays installed (and writes its log and dump).
void RemoveCrashListener(const CrashListener* pkListener);
// The listener the filter hands the record to; null when none.
CrashListener* GetCrashListener();

// Whether the filter asks the user (Yes: hand the fault on to the system) before ending.
void SetCrashMessageBox(bool bShow);

// The filter: answers crash::kExceptionContinueSearch (0) to hand the fault to the system or
// crash::kExceptionExecuteHandler (1) to end the process.
int32_t CrashExceptionFilter(crash::ExceptionPointers* pkPointers);

// The name of a structured-exception code; "Unknown" for codes not in the table.
const char* ExceptionCodeName(uint32_t uiCode);

// Resolves an address into its module's file name (host path, up to 259 characters), the
// number of the module section holding it (from 1) and the offset in that section. False (name
// empty, section and offset 0) when no module holds it.
bool AddressToSectionOffset(uintptr_t uiAddress, char* pcModule, size_t uiModuleSize, uint32_t* puiSection,
                            uint32_t* puiOffset);

// Writes the dump file of the fault to a host path, logging the outcome; answers success.
bool WriteMiniDump(const char* pcDumpPath, const crash::ExceptionPointers* pkPointers);

// The dump path used beside the program, and the one in the user's data folder ("" when unknown).
const char* GetCrashDumpPath();
const char* GetCrashDumpFallbackPath();

// Tests: forgets the listener and the dump paths and shows the message box again.
void ResetCrashHandlerForTest();
