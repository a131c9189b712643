// The launcher's login hand-off text: the input as the deciphered text through the comma splitter
// into the login record, and as clipboard data parsed under a fixed token. A taken record holds
// an account of at most 16 characters and four texts terminated inside their 2048-byte slots; a
// refused text leaves the record as it was; the splitter holds nothing of the text afterwards.
#include "client/app/application/LauncherHandoff.h"
#include "client/app/net/LoginServerInfo.h"
#include "fuzz/FuzzSupport.h"
#include "platform/window/Clipboard.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
void CheckRecord(const LoginHandoffRecord& kRecord, bool bTaken, const LoginHandoffRecord& kBefore)
{
    if (!bTaken)
    {
        FUZZ_CHECK(std::memcmp(&kRecord, &kBefore, sizeof(kRecord)) == 0);
        return;
    }
    const void* pvEnd = std::memchr(kRecord.acAccount, 0, LoginHandoffRecord::kAccountMaxLength + 1);
    FUZZ_CHECK(pvEnd != nullptr);
    for (const auto& acText : kRecord.aacTexts)
        FUZZ_CHECK(std::memchr(acText, 0, sizeof(acText)) != nullptr);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 64 * 1024)
        return 0;
    const std::string kText(reinterpret_cast<const char*>(pucData), uiSize);
    LoginHandoffRecord kRecord;
    std::memset(&kRecord, 'x', sizeof(kRecord));
    const LoginHandoffRecord kBefore = kRecord;
    CheckRecord(kRecord, LoginServerInfo::SplitHandoffText(kText.c_str(), kRecord), kBefore);
    FUZZ_CHECK(LoginServerInfo::NextToken(nullptr, ',') == nullptr);

    const uint32_t uiFormat = wnd::RegisterClipboardFormatA(kHandoffClipboardFormat);
    FUZZ_CHECK(uiFormat != 0 && wnd::OpenClipboard(nullptr));
    static const uint8_t s_ucNone = 0;
    wnd::SetClipboardData(uiFormat, uiSize > 0 ? pucData : &s_ucNone, uiSize);
    wnd::CloseClipboard();
    std::memset(&kRecord, 'x', sizeof(kRecord));
    CheckRecord(kRecord, LoginServerInfo::ParseHandoffText("TOKEN-0123456789-abcdef", kRecord), kBefore);
    FUZZ_CHECK(wnd::OpenClipboard(nullptr));
    wnd::SetClipboardData(uiFormat, nullptr, 0);
    wnd::CloseClipboard();
    return 0;
}
