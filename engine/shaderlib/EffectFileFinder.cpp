/*
 * Collects paths by listing a folder, recursing into subfolders and appending matches to the
 * object's list. The list is not cleared between calls, so several folders can be gathered in
 * turn, while each call answers only its own additions.
 */
#include "engine/shaderlib/EffectFileFinder.h"

#include "engine/core/system/NiSystem.h"
#include "engine/render/shaders/ShaderSystemUtilities.h"
#include "platform/os/OsServices.h"

#include <cstring>

namespace
{
std::string CutFinderPath(std::string kPath)
{
    if (kPath.size() > EffectFileFinder::kPathLimit - 1)
        kPath.resize(EffectFileFinder::kPathLimit - 1);
    return kPath;
}
} // namespace

uint32_t EffectFileFinder::FindFiles(const char* pcDirectory, const char* pcExtension, bool bRecurse)
{
    if (pcDirectory == nullptr || *pcDirectory == '\0' || pcExtension == nullptr || *pcExtension == '\0' ||
        !os::DirectoryExists(pcDirectory))
        return 0;
    // Entry names are appended to the folder text: without a closing separator the paths would
    // name files that do not exist, so such a folder finds nothing.
    const char cLast = pcDirectory[std::strlen(pcDirectory) - 1];
    if (cLast != '\\' && cLast != '/')
        return 0;
    uint32_t uiFound = 0;
    for (const std::string& kEntry : os::ListDirectory(pcDirectory))
    {
        // Following these two entries would make the recursion walk the same folders again.
        if (kEntry == "." || kEntry == "..")
            continue;
        const std::string kPath = CutFinderPath(std::string(pcDirectory) + kEntry);
        if (os::DirectoryExists(kPath.c_str()))
        {
            if (!bRecurse)
                continue;
            // The recursive call needs the closing separator. If kPath already has 259 characters,
            // the cut removes the backslash again and that subfolder finds nothing.
            const std::string kFolder = CutFinderPath(kPath + "\\");
            ShaderDebugMessage("    Recurse directory %s\n", kFolder.c_str());
            uiFound += FindFiles(kFolder.c_str(), pcExtension, bRecurse);
            continue;
        }
        // The compared text starts at the dot, so pcExtension has to include it.
        const size_t uiDot = kEntry.find_last_of('.');
        if (uiDot == std::string::npos || CompareNoCase(kEntry.c_str() + uiDot, pcExtension) != 0)
            continue;
        ShaderDebugMessage("        Found %s File %s\n", pcExtension, kPath.c_str());
        m_kFiles.push_back(kPath);
        ++uiFound;
    }
    return uiFound;
}
