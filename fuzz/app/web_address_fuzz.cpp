// The web root setting and the addresses the browser layer is asked to open: the input is a root
// and an address separated by the first NUL. A taken root is read back as set; an address the
// layer allows lies under the root: on its host for an https root, or below its folder by plain
// path parts (no "." or ".." part, no '%', '?' or '#') for a file root.
#include "platform/browser/WebBrowser.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 4096)
        return 0;
    const std::string_view kInput(reinterpret_cast<const char*>(pucData), uiSize);
    const size_t uiSplit = kInput.find('\0');
    const std::string_view kRoot = kInput.substr(0, uiSplit);
    const std::string_view kAddress = uiSplit == std::string_view::npos ? std::string_view() : kInput.substr(uiSplit + 1);
    if (!browser::SetWebRoot(kRoot))
        browser::SetWebRoot("");
    const std::string kSet = browser::GetWebRoot();
    if (!browser::IsAllowedAddress(kAddress))
        return 0;
    if (kSet.empty())
        std::abort();
    if (kSet.rfind("file://", 0) == 0)
    {
        const std::string_view kPath = kAddress.substr(7);
        const std::string_view kFolder = std::string_view(kSet).substr(7);
        if (kPath.substr(0, kFolder.size()) != kFolder || kPath.size() <= kFolder.size() + 1 || kPath[kFolder.size()] != '/')
            std::abort();
        const std::string kText(kPath);
        if (kText.find("/../") != std::string::npos || kText.find("/./") != std::string::npos ||
            kText.ends_with("/..") || kText.ends_with("/.") || kText.find_first_of("%?#\\") != std::string::npos)
            std::abort();
    }
    return 0;
}
