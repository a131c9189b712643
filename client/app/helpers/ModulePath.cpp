/*
 * Splits the running program's path into directory and file name, then builds paths beside the
 * program from that directory. Combine reuses one member buffer, so each call overwrites the
 * previous result.
 */
#include "client/app/helpers/ModulePath.h"

#include "engine/core/system/NiBoundedText.h"
#include "platform/os/OsServices.h"

#include <cstring>

ModulePath::ModulePath()
{
    fullPath[0] = '\0';
    combined[0] = '\0';
    fileName[0] = '\0';

    // Read into a larger buffer first, so that a path too long for ours is seen, not cut.
    char acProgram[kBufferSize + 1];
    const uint32_t uiLength = os::GetModuleFileNameA(acProgram, sizeof(acProgram));
    if (uiLength == 0)
        return;
    // A length of 260 is already too long, because the terminating zero needs the last place.
    if (uiLength >= kBufferSize)
    {
        os::OutputDebugStringA("ModulePath: the program file's path is too long\n");
        return;
    }

    const char* pcLastSeparator = nullptr;
    for (const char* p = acProgram; *p; ++p)
    {
        if (*p == '\\' || *p == '/')
            pcLastSeparator = p;
    }
    // The + 1 keeps the separator in the directory, so Combine can append a name directly:
    // "C:\a\b.exe" splits after 5 characters into "C:\a\" and "b.exe". Without a separator, the
    // whole text is the file name.
    const size_t uiDirLength = pcLastSeparator ? static_cast<size_t>(pcLastSeparator - acProgram) + 1 : 0;
    CopyCharsBounded(fullPath, kBufferSize, acProgram, uiDirLength);
    CopyStringBounded(fileName, kBufferSize, acProgram + uiDirLength);
}

const char* ModulePath::Combine(const char* pcName)
{
    const char* pcSafeName = pcName ? pcName : "";
    // A directory of 250 characters takes a name of up to 9; a tenth would leave no room for the
    // terminator.
    if (std::strlen(fullPath) + std::strlen(pcSafeName) >= kBufferSize)
    {
        os::OutputDebugStringA("ModulePath: combined path too long, refused\n");
        combined[0] = '\0';
        return combined;
    }
    CopyStringBounded(combined, kBufferSize, fullPath);
    StrCatBounded(combined, kBufferSize, pcSafeName);
    return combined;
}
