#pragma once
// The sample zone's item repair. The sample character carries a stack of repair kits (bag cell 7)
// and a worn bow of item class 26 (bag cell 8, durability 450 of 1000), sent in the zone login's
// bag list. The repair request (12/53: the kit's bag slot, the target's 16-bit location) is
// checked against them and answered as a zone server answers it: the result (12/54: the new
// durability, the location, the result code), the kit's cell with one kit fewer (12/1, emptied
// with the last one) and, when the repaired item is the equipped durable item, its durability
// (12/55). A request naming no kit or no durable item is refused with its code; one of another
// length is a mismatch and unanswered. The state lives with the road, so a second zone sends the
// bag as the first left it. Pure functions over the state.
#include "client/data/catalogue/SampleDataSet.h"
#include "tools/sampleserver/ZoneView.h"

#include <cstdint>
#include <string>
#include <vector>

class ByteReader;

constexpr uint16_t kRepairKitBagCell = 7;
constexpr uint16_t kRepairKitLocation = 9 << 10 | kRepairKitBagCell;
constexpr uint16_t kDurableBagLocation = 9 << 10 | 8;
constexpr uint8_t kSampleRepairKits = 3;
constexpr uint32_t kSampleDurableStart = 450;
// The repair's result codes: taken, the kit unusable, the item not one the kit repairs, the item
// needing no repair.
constexpr uint16_t kRepairTaken = 6784;
constexpr uint16_t kRepairKitUnusable = 6786;
constexpr uint16_t kRepairNotFitting = 6790;
constexpr uint16_t kRepairNotNeeded = 6791;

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

struct ZoneRepairAnswer
{
    bool bKnown = false;  // the message is the repair request
    std::string kLine;
    std::string kMismatch;
    std::vector<ZoneViewMessage> kAnswers;
};

// 12/53 checked and answered; other messages are not known.
ZoneRepairAnswer AnswerRepairRequest(int iDepartment, int iCommand, ByteReader& rkPayload, SampleRepairState& rkState);
