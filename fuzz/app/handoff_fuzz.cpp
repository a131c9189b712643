// The launcher hand-off: the input is the clipboard data of the hand-off format, parsed under a
// fixed token; then, split at zero bytes, the command-line arguments the token option is read from
// and the start options' bounded copy of them. A parse that succeeds gives terminated fields that
// fit their arrays; the bounded copy keeps every argument in its place, none longer than the limit.
#include "client/app/application/AppCommandLine.h"
#include "client/app/application/LauncherHandoff.h"
#include "fuzz/FuzzSupport.h"
#include "platform/window/Clipboard.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 64 * 1024)
        return 0;
    const uint32_t uiFormat = wnd::RegisterClipboardFormatA(kHandoffClipboardFormat);
    FUZZ_CHECK(uiFormat != 0 && wnd::OpenClipboard(nullptr));
    static const uint8_t s_ucNone = 0;
    wnd::SetClipboardData(uiFormat, uiSize > 0 ? pucData : &s_ucNone, uiSize);
    wnd::CloseClipboard();
    LauncherHandoff kOut;
    if (ClipboardHandoffParse("TOKEN-0123456789-abcdef", &kOut))
    {
        FUZZ_CHECK(std::memchr(kOut.acAddress, 0, sizeof(kOut.acAddress)) != nullptr);
        for (const auto& acField : kOut.aacFields)
            FUZZ_CHECK(std::memchr(acField, 0, sizeof(acField)) != nullptr);
    }
    FUZZ_CHECK(wnd::OpenClipboard(nullptr));
    wnd::SetClipboardData(uiFormat, nullptr, 0);
    wnd::CloseClipboard();

    std::vector<std::string> kArgs(1, "Marova");
    std::string kCurrent;
    for (size_t i = 0; i < uiSize; ++i)
    {
        if (pucData[i] == 0)
        {
            kArgs.push_back(kCurrent);
            kCurrent.clear();
        }
        else
        {
            kCurrent += char(pucData[i]);
        }
    }
    kArgs.push_back(kCurrent);
    std::vector<const char*> kArgv;
    for (const std::string& kArg : kArgs)
        kArgv.push_back(kArg.c_str());
    LauncherHandoff kToken;
    ReadTokenOption(int(kArgv.size()), kArgv.data(), &kToken);
    const std::vector<std::string> kBounded = BoundedProcessArguments(int(kArgv.size()), kArgv.data());
    FUZZ_CHECK(kBounded.size() + 1 == kArgs.size());
    for (size_t i = 0; i < kBounded.size(); ++i)
        FUZZ_CHECK(kBounded[i].size() <= kMaxProcessArgumentLength &&
                   (kBounded[i] == kArgs[i + 1] || kBounded[i].empty()));
    return 0;
}
