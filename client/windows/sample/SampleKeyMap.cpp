#include "client/windows/sample/SampleKeyMap.h"

#include "client/windows/keymap/KeyMapping.h"
#include "platform/os/File.h"

namespace
{
// The first movement entry and the virtual-key codes of its keys, in entry order.
constexpr int kMoveEntry = 24;
constexpr int kMoveKeys[] = {'W', 'S', 'D', 'A'};
}  // namespace

std::string SampleKeyMapDefaultsText()
{
    std::string kText;
    for (int iEntry = 0; iEntry < kMoveEntry; ++iEntry)
        kText += "0:0\r\n";
    for (int iKey : kMoveKeys)
        kText += "0:" + std::to_string(iKey) + "\r\n";
    return kText;
}

bool WriteSampleKeyMapDefaults(const std::string& kSystemFolder)
{
    const std::string kText = SampleKeyMapDefaultsText();
    const std::string kPath = kSystemFolder + "/" + kKeyMapDefaultsFileName;
    return os::WriteWholeFile(kPath.c_str(), kText.data(), kText.size());
}
