#pragma once
// The sample zone's item repair. The sample character carries a stack of repair kits (bag cell 6)
// and a worn bow of item class 26 (bag cell 7, durability 450 of 1000), sent in the zone login's
// bag list. The state lives with the road, so a second zone sends the bag as the first left it.
#include "client/data/catalogue/SampleDataSet.h"
#include "tools/sampleserver/ZoneView.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint16_t kRepairKitBagCell = 6;
constexpr uint16_t kRepairKitLocation = 9 << 10 | kRepairKitBagCell;
constexpr uint16_t kDurableBagLocation = 9 << 10 | 7;
constexpr uint8_t kSampleRepairKits = 3;
constexpr uint32_t kSampleDurableStart = 450;

struct SampleRepairState
{
    uint8_t ucKits = kSampleRepairKits;
    uint16_t usDurableLocation = kDurableBagLocation;
    uint32_t uiDurability = kSampleDurableStart;
};

// The login's bag list (4/71 of the bag: count, inventory type 9, entries) with the kits (while
// any are left) and the bow (when it is in the bag) added after its entries and counted. A list
// of another inventory, or one whose count cannot take them, comes back unchanged.
std::vector<uint8_t> WithSampleRepairItems(std::vector<uint8_t> kBag, const SampleRepairState& kState);
