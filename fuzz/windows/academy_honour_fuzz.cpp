// The academy honour answer (38/74) as the honour window reads it (ReadAcademyHonourPage): header
// and 27-byte entries. Checks beyond "no crash": a page is read exactly when the body holds its
// 31-byte header; its entries are min(the count at byte 29, the whole entries after the header);
// names hold at most 16 bytes and no zero byte and are the body's bytes; each entry's class, level
// and times are the body's bytes at their places.
#include "client/windows/academy/AcademyWindows.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
uint32_t U32At(const uint8_t* puc)
{
    return uint32_t(puc[0]) | uint32_t(puc[1]) << 8 | uint32_t(puc[2]) << 16 | uint32_t(puc[3]) << 24;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 64 * 1024)
        return 0;
    constexpr size_t kHeader = 31;
    constexpr size_t kEntry = GuildAcademyHonorWin::kEntrySize;
    AcademyHonourPage kPage;
    const bool bRead = ReadAcademyHonourPage(std::span<const uint8_t>(pucData, uiSize), kPage);
    FUZZ_CHECK(bRead == (uiSize >= kHeader));
    if (!bRead)
    {
        FUZZ_CHECK(kPage.kEntries.empty());
        return 0;
    }
    FUZZ_CHECK(kPage.bFirstPage == ((pucData[2] & 1) != 0));
    FUZZ_CHECK(kPage.kAcademy.size() <= 16 && kPage.kAcademy.find('\0') == std::string::npos);
    FUZZ_CHECK(std::memcmp(kPage.kAcademy.data(), pucData + 7, kPage.kAcademy.size()) == 0);
    FUZZ_CHECK(kPage.uiTime == U32At(pucData + 23));
    const size_t uiCount = size_t(pucData[29]) | size_t(pucData[30]) << 8;
    FUZZ_CHECK(kPage.kEntries.size() == std::min(uiCount, (uiSize - kHeader) / kEntry));
    for (size_t i = 0; i < kPage.kEntries.size(); ++i)
    {
        const AcademyHonourEntry& kEntryRead = kPage.kEntries[i];
        const uint8_t* puc = pucData + kHeader + i * kEntry;
        FUZZ_CHECK(kEntryRead.kName.size() <= 16 && kEntryRead.kName.find('\0') == std::string::npos);
        FUZZ_CHECK(std::memcmp(kEntryRead.kName.data(), puc, kEntryRead.kName.size()) == 0);
        FUZZ_CHECK(kEntryRead.ucClass == puc[16]);
        FUZZ_CHECK(kEntryRead.uiFirstTime == U32At(puc + 18));
        FUZZ_CHECK(kEntryRead.ucLevel == puc[22]);
        FUZZ_CHECK(kEntryRead.uiSecondTime == U32At(puc + 23));
    }
    return 0;
}
