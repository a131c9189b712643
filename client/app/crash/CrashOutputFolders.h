#pragma once
// Where the crash handler may write its files: beside the program, or, when that folder cannot
// be written, in the user's data folder; never beside the module that faulted (a system library's
// folder is neither ours nor writable). Host paths without a trailing separator, worked out from
// the program file and the user's data folder before any fault, so the handler does not build paths.
#include <cstddef>

constexpr size_t kCrashPathChars = 1024;

struct CrashOutputFolders
{
    char acProgramFolder[kCrashPathChars] = {};
    char acUserFolder[kCrashPathChars] = {};
};

// Fills both folders; an entry that cannot be worked out or does not fit stays empty.
void ComputeCrashOutputFolders(CrashOutputFolders* pkFolders);

// Joins a folder and a name with '/' into pcOut; false (pcOut empty) when the folder is empty or
// the result does not fit. Async-signal safe.
bool JoinCrashPath(char* pcOut, size_t uiSize, const char* pcFolder, const char* pcName);
