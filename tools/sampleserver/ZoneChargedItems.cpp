/*
 * Packs dates into 32 bits and builds the one-entry list of charged effects from them.
 */
#include "tools/sampleserver/ZoneChargedItems.h"

#include "client/data/catalogue/SampleDataSet.h"
#include "tools/sampleserver/RoadConnection.h"

namespace
{
constexpr uint32_t kZciEffectKey = 1;
}  // namespace

uint32_t PackSampleDate(uint32_t uiYear, uint32_t uiMonth, uint32_t uiDay, uint32_t uiHour, uint32_t uiMinute)
{
    // Masks keep each part inside its bits. For 2026.12.01 00:00 this gives 26 + 12 * 256 + 1 *
    // 8192 = 11290.
    return ((uiYear - 2000) & 0xFF) | (uiMonth & 0x1F) << 8 | (uiDay & 0x3F) << 13 | (uiHour & 0x3F) << 19 |
           (uiMinute & 0x7F) << 25;
}

std::vector<uint8_t> SampleChargedEffectList()
{
    std::vector<uint8_t> kList;
    PutU16LE(kList, 1);
    PutU32LE(kList, kZciEffectKey);
    PutU16LE(kList, kSampleChargedEffect);
    PutU32LE(kList, PackSampleDate(2026, 12, 1, 0, 0));
    PutU32LE(kList, PackSampleDate(2027, 6, 30, 18, 45));
    return kList;
}
