// The kingdom-quest ranking messages and the goddess wing's record over outside bytes. The first
// input byte picks: 0 the final ranking (22/20), 1 the live score update (22/33), 2 the wing's
// item record (its places).
// Checks: a message is read exactly when it holds its head; no more entries than its count byte
// and its bytes hold; names are at most 16 bytes without a zero inside; the wing gives at most
// five places, never more than the record's bytes hold, each the record's little-endian fields.
#include "client/windows/ranking/RankingMessages.h"
#include "client/windows/worldmap/WingPlaces.h"
#include "fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace
{
void CheckName(const std::string& kName)
{
    FUZZ_CHECK(kName.size() <= kKqRankNameBytes);
    FUZZ_CHECK(kName.find('\0') == std::string::npos);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    if (uiSize < 1)
        return 0;
    const std::span<const uint8_t> kBytes(pucData + 1, uiSize - 1);
    switch (pucData[0] % 3)
    {
    case 0:
    {
        KqRankingMessage kMessage;
        const bool bRead = ReadKqRankingMessage(kBytes, kMessage);
        FUZZ_CHECK(bRead == (kBytes.size() >= kKqRankingHeadBytes));
        if (!bRead)
            break;
        FUZZ_CHECK(kMessage.kEntries.size() <= kBytes[0]);
        FUZZ_CHECK(kMessage.kEntries.size() <= (kBytes.size() - kKqRankingHeadBytes) / kKqRankingEntryBytes);
        for (const KqRankingEntry& kEntry : kMessage.kEntries)
            CheckName(kEntry.kName);
        break;
    }
    case 1:
    {
        std::vector<KqScoreUpdateEntry> kEntries;
        const bool bRead = ReadKqScoreUpdateMessage(kBytes, kEntries);
        FUZZ_CHECK(bRead == (kBytes.size() >= kKqScoreUpdateFirstEntry));
        if (!bRead)
            break;
        FUZZ_CHECK(kEntries.size() <= kBytes[0]);
        FUZZ_CHECK(kEntries.size() <= (kBytes.size() - kKqScoreUpdateFirstEntry) / kKqScoreUpdateEntryBytes);
        for (const KqScoreUpdateEntry& kEntry : kEntries)
            CheckName(kEntry.kName);
        break;
    }
    default:
    {
        WingPlaces kPlaces;
        const bool bRead = ReadWingPlaces(kBytes, kPlaces);
        FUZZ_CHECK(bRead == (kBytes.size() > WingPlaces::kCountOffset));
        if (!bRead)
            break;
        FUZZ_CHECK(kPlaces.uiCount <= WingPlaces::kMaxPlaces);
        FUZZ_CHECK(kPlaces.uiCount <= kBytes[WingPlaces::kCountOffset]);
        FUZZ_CHECK(WingPlaces::kFirstPlace + kPlaces.uiCount * WingPlaces::kPlaceBytes <= kBytes.size());
        for (uint32_t i = 0; i < kPlaces.uiCount; ++i)
        {
            const uint8_t* p = kBytes.data() + WingPlaces::kFirstPlace + i * WingPlaces::kPlaceBytes;
            FUZZ_CHECK(kPlaces.akPlaces[i].sMapId == static_cast<int16_t>(p[0] | p[1] << 8));
            FUZZ_CHECK(kPlaces.akPlaces[i].uiX == (uint32_t(p[2]) | uint32_t(p[3]) << 8 | uint32_t(p[4]) << 16 | uint32_t(p[5]) << 24));
        }
        break;
    }
    }
    return 0;
}
