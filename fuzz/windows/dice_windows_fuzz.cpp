// The dice hall of fame's message (43/25) as the hall-of-fame window reads it: both lists from
// the body (count bytes at 2 and 403, 20-byte entries). Checks: a list holds no more entries than
// its count and than the body's bytes after the count; each entry is a whole 20 bytes of the body
// (its name and amount copied unchanged).
#include "client/windows/dice/DiceWindows.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize > 64 * 1024)
        return 0;
    const ByteReader kBody(pucData, uiSize);
    for (size_t uiAt : {size_t(2), DiceRankWin::kSecondList})
    {
        std::vector<DiceRankEntry> kList(3);
        ReadDiceRankList(kBody, uiAt, kList);
        if (uiSize <= uiAt)
        {
            FUZZ_CHECK(kList.empty());
            continue;
        }
        const size_t uiRoom = (uiSize - uiAt - 1) / DiceRankWin::kEntryBytes;
        FUZZ_CHECK(kList.size() <= pucData[uiAt] && kList.size() <= uiRoom);
        FUZZ_CHECK(kList.size() == std::min<size_t>(pucData[uiAt], uiRoom));
        for (size_t i = 0; i < kList.size(); ++i)
        {
            const uint8_t* puc = pucData + uiAt + 1 + i * DiceRankWin::kEntryBytes;
            FUZZ_CHECK(std::memcmp(kList[i].acName, puc, 16) == 0);
            uint32_t uiAmount = 0;
            std::memcpy(&uiAmount, puc + 16, 4);
            FUZZ_CHECK(kList[i].uiAmount == uiAmount);
        }
    }
    return 0;
}
