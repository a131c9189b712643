/*
 * Reads named values from the settings file beside the program and passes one of them, the web
 * root, to the browser layer.
 */
#include "client/app/options/RegistrySettings.h"

#include "client/app/helpers/ResourcePaths.h"
#include "platform/browser/WebBrowser.h"
#include "platform/os/ProfileStrings.h"

#include <vector>

namespace
{
// An address fits a 2048-byte value with its terminator.
constexpr size_t kRegistryValueBytes = 2048;
}  // namespace

std::string ReadRegistryValue(const char* pcName)
{
    const std::string kPath = MakePath(GetProgramDir(), kRegistryFileName);
    std::vector<char> kValue(kRegistryValueBytes, '\0');
    os::GetPrivateProfileStringA(kRegistryKeyPath, pcName, "", kValue.data(), kValue.size(), kPath.c_str());
    return std::string(kValue.data());
}

bool ApplyWebRootSetting()
{
    const std::string kRoot = ReadRegistryValue(kRegistryWebRoot);
    if (!kRoot.empty() && browser::SetWebRoot(kRoot))
        return true;
    // Reached for a missing value and for a refused one alike: the browser layer gets an empty
    // root before the caller sees false.
    browser::SetWebRoot("");
    return false;
}
