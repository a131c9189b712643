// The developer login's remembered entries ("logininfo.txt"): a read entry names a server of the
// list and an ID of 1 to 255 bytes without blanks or line ends; a refused text leaves the output
// as it was; a read entry written out reads back the same.
#include "client/states/DeveloperLogin.h"
#include "fuzz/FuzzSupport.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    const std::string kText(reinterpret_cast<const char*>(pucData), uiSize);
    DeveloperLoginInfo kInfo;
    kInfo.iServer = 1;
    kInfo.kId = "kept";
    if (!ParseDeveloperLoginInfo(kText, kInfo))
    {
        FUZZ_CHECK(kInfo.iServer == 1 && kInfo.kId == "kept");
        return 0;
    }
    FUZZ_CHECK(kInfo.iServer >= 0 && kInfo.iServer < kDeveloperServerCount);
    FUZZ_CHECK(!kInfo.kId.empty() && kInfo.kId.size() <= 255);
    FUZZ_CHECK(kInfo.kId.find_first_of(" \r\n") == std::string::npos);
    DeveloperLoginInfo kAgain;
    FUZZ_CHECK(ParseDeveloperLoginInfo(std::to_string(kInfo.iServer) + " " + kInfo.kId, kAgain));
    FUZZ_CHECK(kAgain.iServer == kInfo.iServer && kAgain.kId == kInfo.kId);
    return 0;
}
