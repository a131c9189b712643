#pragma once
// The running program file's path, split into its directory and its file name.
// A plain value object: built on the stack where needed; no heap, main thread only.
#include <cstddef>

class ModulePath
{
public:
    static constexpr size_t kBufferSize = 260;

    // Reads the program file's path (game form, backslashes) and splits it: fileName gets the base
    // name with its extension, fullPath keeps the directory up to and including its last separator.
    // A path that does not fit leaves both empty and writes a debugger-output line.
    ModulePath();
    virtual ~ModulePath() = default;

    // Copies the directory into `combined` and appends the name; answers `combined`. A result that
    // would not fit is empty (with a debugger-output line), never a cut path.
    const char* Combine(const char* pcName);

    char fullPath[kBufferSize];
    char combined[kBufferSize];
    char fileName[kBufferSize];
};
