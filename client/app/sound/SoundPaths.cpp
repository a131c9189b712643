/*
 * Builds sound file names and paths in caller buffers. Each refusal leaves an empty string, so a
 * caller that ignores the answer holds no partial path.
 */
#include "client/app/sound/SoundPaths.h"

#include "engine/core/system/NiBoundedText.h"

#include <cstdarg>
#include <cstring>

bool FormatSoundName(char* pcName, size_t uiSize, const char* pcFormat, ...)
{
    va_list args;
    va_start(args, pcFormat);
    const int iWritten = FormatBoundedV(pcName, uiSize, pcFormat, args);
    va_end(args);
    if (iWritten < 0)
    {
        if (uiSize > 0)
            pcName[0] = '\0';
        return false;
    }
    return true;
}

bool JoinResourcePath(char* pcPath, const char* pcFolder, const char* pcName)
{
    pcPath[0] = '\0';
    if (pcName == nullptr || pcName[0] == '\0')
        return false;
    const char* pcJoined = MakePath(pcFolder, pcName);
    if (pcJoined[0] == '\0')
        return false;
    // MakePath answers from a shared buffer, so the path is copied out before another call can
    // overwrite it.
    CopyStringBounded(pcPath, kMakePathSize, pcJoined);
    return true;
}

bool IsSinglePathComponent(const char* pcName)
{
    if (pcName == nullptr || pcName[0] == '\0')
        return false;
    if (std::strpbrk(pcName, "\\/:") != nullptr)
        return false;
    return std::strcmp(pcName, ".") != 0 && std::strcmp(pcName, "..") != 0;
}
