/*
 * Keeps one folder string for the whole process and joins bare file names to it, refusing with an
 * empty string.
 */
#include "client/data/catalogue/DataFolder.h"

#include "client/data/format/TableFile.h"

#include <cstring>

namespace
{
std::string& SystemDataFolder()
{
    static std::string s_kFolder;
    return s_kFolder;
}
}  // namespace

void SetSystemDataFolder(const char* pcFolder)
{
    SystemDataFolder() = pcFolder ? pcFolder : "";
}

const std::string& GetSystemDataFolder()
{
    return SystemDataFolder();
}

std::string MakeSystemDataPath(const char* pcFileName)
{
    if (pcFileName == nullptr || pcFileName[0] == '\0' || pcFileName[0] == '\\' || pcFileName[0] == '/' ||
        std::strchr(pcFileName, ':') != nullptr || std::strstr(pcFileName, "..") != nullptr)
        return {};
    std::string kPath = SystemDataFolder() + pcFileName;
    // A path of kNameSize characters would leave no room for its terminator, hence >= rather than
    // >.
    if (kPath.size() >= TableFile::kNameSize)
        return {};
    return kPath;
}
