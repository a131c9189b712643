// The hand-off cipher's text parser: the input (up to its first zero byte) is deciphered as hex
// under a key taken from its first bytes. A deciphered text enciphers again to hex that deciphers
// to the same text.
#include "client/app/net/SeedCipher.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 1 || uiSize > 16 * 1024)
        return 0;
    // The first byte gives the key length (up to 32), the key follows, the hex text after it.
    const size_t uiKeyLength = std::min<size_t>(pucData[0] % 33, uiSize - 1);
    const std::string kKey(reinterpret_cast<const char*>(pucData + 1), uiKeyLength);
    const std::string kHex(reinterpret_cast<const char*>(pucData + 1 + uiKeyLength), uiSize - 1 - uiKeyLength);
    const size_t uiOutSize = (pucData[0] & 0x80) != 0 ? 8 : 4096;
    std::vector<char> kPlain(uiOutSize, 'x');
    const int iResult = SeedDecipherHex(kHex.c_str(), kKey.c_str(), kPlain.data(), kPlain.size());
    FUZZ_CHECK(std::memchr(kPlain.data(), 0, kPlain.size()) != nullptr);
    if (iResult != 0)
    {
        FUZZ_CHECK(kPlain[0] == '\0');
        return 0;
    }
    const std::string kText(kPlain.data());
    std::vector<char> kAgain(kText.size() * 2 + 64);
    FUZZ_CHECK(SeedEncipherToHex(kText.c_str(), kKey.c_str(), kAgain.data(), kAgain.size()) == 0);
    std::vector<char> kBack(kText.size() + 64);
    FUZZ_CHECK(SeedDecipherHex(kAgain.data(), kKey.c_str(), kBack.data(), kBack.size()) == 0);
    FUZZ_CHECK(kText == kBack.data());
    return 0;
}
