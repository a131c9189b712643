#include "tools/sampleserver/ZoneRepair.h"

#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/SampleRecords.h"

namespace
{
constexpr uint8_t kBagType = 9;
}  // namespace

std::vector<uint8_t> WithSampleRepairItems(std::vector<uint8_t> kBag, const SampleRepairState& kState)
{
    const bool bBow = (kState.usDurableLocation >> 10) == kBagType;
    const uint32_t uiAdded = (kState.ucKits > 0 ? 1u : 0u) + (bBow ? 1u : 0u);
    if (kBag.size() < 2 || kBag[1] != kBagType || kBag[0] + uiAdded > 255)
        return kBag;
    kBag[0] = static_cast<uint8_t>(kBag[0] + uiAdded);
    if (kState.ucKits > 0)
        PutStackEntry(kBag, kRepairKitLocation, kSampleRepairKitItem, kState.ucKits);
    if (bBow)
        PutDurableEntry(kBag, kState.usDurableLocation, kSampleDurableItem, kState.uiDurability);
    return kBag;
}
