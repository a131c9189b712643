/*
 * Builds the texture path to open by inserting a process-wide platform subdirectory into a given
 * name. SetPlatformSubdirectory stores its own copy of the text, and
 * ConvertFilenameToPlatformSpecific reads that copy at each call, so a change affects later
 * conversions only. The caller owns each result, and a refused name shows as an empty text rather
 * than null.
 */
#include "engine/core/texture/TextureFileName.h"

#include "engine/core/system/NiBoundedText.h"
#include "engine/core/system/PathComponents.h"

#include <cstring>

namespace
{
std::unique_ptr<char[]> g_spPlatformSubdirectory;
} // namespace

const char* GetPlatformSubdirectory()
{
    // The pointer is valid only until the next SetPlatformSubdirectory call, which frees this
    // buffer.
    return g_spPlatformSubdirectory.get();
}

void SetPlatformSubdirectory(const char* pcSubdirectory)
{
    if (pcSubdirectory == nullptr || pcSubdirectory[0] == '\0')
    {
        g_spPlatformSubdirectory.reset();
        return;
    }
    const size_t uiLength = std::strlen(pcSubdirectory);
    g_spPlatformSubdirectory.reset(new char[uiLength + 1]);
    std::memcpy(g_spPlatformSubdirectory.get(), pcSubdirectory, uiLength + 1);
}

std::unique_ptr<char[]> ConvertFilenameToPlatformSpecific(const char* pcName)
{
    std::unique_ptr<char[]> spResult(new char[kTextureFileNameSize]);
    spResult[0] = '\0';
    // The size includes the terminator: 259 characters pass, 260 are refused.
    if (pcName == nullptr || std::strlen(pcName) >= kTextureFileNameSize)
        return spResult;
    if (g_spPlatformSubdirectory)
    {
        // Built in a larger buffer first: a name that no longer fits is refused, not cut.
        constexpr size_t kWorkSize = 2 * kTextureFileNameSize;
        char acWork[kWorkSize];
        PathComponents kComponents;
        kComponents.Split(pcName);
        // The parts hold the whole name only when they rebuild it unchanged.
        kComponents.Make(acWork, kWorkSize);
        if (std::strcmp(acWork, pcName) != 0)
            return spResult;
        kComponents.SetExtraDirectory(g_spPlatformSubdirectory.get());
        kComponents.Make(acWork, kWorkSize);
        // The subdirectory lengthens the name, so the limit is tested again: 255 characters plus a
        // subdirectory of 10 exceed 259 and leave the result empty.
        if (std::strlen(acWork) < kTextureFileNameSize)
            CopyStringBounded(spResult.get(), kTextureFileNameSize, acWork);
        return spResult;
    }
    CopyStringBounded(spResult.get(), kTextureFileNameSize, pcName);
    return spResult;
}
