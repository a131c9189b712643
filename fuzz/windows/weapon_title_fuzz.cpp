// A weapon's item record as the server sends it, read for the weapon title windows (three titles
// and their progress, the maker's name), and the GM arrest form's four typed fields written into
// the 98-byte request. The input's first 103 bytes are the record; the rest is cut at 0x01 bytes
// into the name, the minutes, the reason and the memo. Checks: the maker's name holds at most 75
// characters and no zero byte; every progress keeps only its low 28 bits; the name field holds
// at most 16 bytes of the name and the reason and memo fields end with a zero byte.
#include "client/windows/gm/GmWindows.h"
#include "client/windows/weapontitle/WeaponTitleWin.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 4096)
        return 0;
    ItemRecord kRecord{};
    const size_t uiRecord = uiSize < kRecord.size() ? uiSize : kRecord.size();
    std::memcpy(kRecord.data(), pucData, uiRecord);
    const WeaponTitles kTitles = WeaponTitles::Read(kRecord);
    FUZZ_CHECK(kTitles.kMaker.size() <= WeaponTitles::kMakerNameMax);
    FUZZ_CHECK(kTitles.kMaker.find('\0') == std::string::npos);
    for (const uint32_t uiProgress : kTitles.auiProgress)
        FUZZ_CHECK((uiProgress & ~kWeaponTitleCountMask) == 0);

    std::vector<std::string> kFields(4);
    size_t uiField = 0;
    for (size_t i = uiRecord; i < uiSize && uiField < kFields.size(); ++i)
    {
        if (pucData[i] == 0x01)
            ++uiField;
        else
            kFields[uiField].push_back(static_cast<char>(pucData[i]));
    }
    const ArrestRequestBytes kBytes = BuildArrestRequest(kFields[0], kFields[1], kFields[2], kFields[3]);
    FUZZ_CHECK(std::memcmp(kBytes.data(), kFields[0].data(), std::min<size_t>(kFields[0].size(), 16)) == 0);
    FUZZ_CHECK(kBytes[18 + 15] == 0);
    FUZZ_CHECK(kBytes[34 + 63] == 0);
    return 0;
}
