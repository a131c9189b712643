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
    if (g_spPlatformSubdirectory)
    {
        PathComponents kComponents;
        kComponents.Split(pcName);
        kComponents.SetExtraDirectory(g_spPlatformSubdirectory.get());
        kComponents.Make(spResult.get(), kTextureFileNameSize);
        return spResult;
    }
    CopyStringBounded(spResult.get(), kTextureFileNameSize, pcName);
    return spResult;
}
