/*
 * Checks a repair request against the kits and the one durable item of SampleRepairState and
 * builds the answers for the connection to send. AnswerRepairRequest changes the state only after
 * its checks have passed, so a refused request costs no kit. OnRepairRequest passes in the state
 * kept in m_rkState and sends what comes back, while WithSampleRepairItems writes the same state
 * into a bag list, which therefore shows earlier repairs.
 */
#include "tools/sampleserver/ZoneRepair.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/RoadConnection.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/ServerNumbers.h"
#include "tools/sampleserver/ZoneConnection.h"

#include <algorithm>

namespace
{
constexpr int kRepairRequest = 53;
constexpr int kRepairResult = 54;
constexpr int kDurabilityUpdate = 55;
constexpr uint8_t kEquipmentType = 8;
// The equipment slots the game takes its equipped durable item from.
constexpr uint16_t kEquippedDurableSlots[] = {13, 11};

// A location packs the inventory type above the low 10 bits, which hold the slot: 9224 is 9 * 1024
// + 8 and reads "9:8".
std::string PlaceText(uint16_t usLocation)
{
    return std::to_string(usLocation >> 10) + ":" + std::to_string(usLocation & 0x3FF);
}

ZoneViewMessage ResultMessage(uint32_t uiDurability, uint16_t usLocation, uint16_t usCode, const std::string& kWhat)
{
    std::vector<uint8_t> kPayload;
    PutU32LE(kPayload, uiDurability);
    PutU16LE(kPayload, usLocation);
    PutU16LE(kPayload, usCode);
    return {kDeptItem, kRepairResult, kPayload, kWhat};
}

// Both the type and the slot must match: 8:13 (8205) and 8:11 (8203) pass, while slot 11 of the
// bag does not.
bool IsEquippedDurablePlace(uint16_t usLocation)
{
    return (usLocation >> 10) == kEquipmentType &&
           std::find(std::begin(kEquippedDurableSlots), std::end(kEquippedDurableSlots), usLocation & 0x3FF) !=
               std::end(kEquippedDurableSlots);
}
}  // namespace

std::vector<uint8_t> WithSampleRepairItems(std::vector<uint8_t> kBag, const SampleRepairState& kState)
{
    const bool bBow = (kState.usDurableLocation >> 10) == kBagType;
    const uint32_t uiAdded = (kState.ucKits > 0 ? 1u : 0u) + (bBow ? 1u : 0u);
    // The two items are added together or not at all: with 254 entries and both to add, the count
    // byte would pass 255 and the list comes back as it was. The size test comes first because the
    // next tests read bytes 0 and 1.
    if (kBag.size() < 2 || kBag[1] != kBagType || kBag[0] + uiAdded > 255)
        return kBag;
    kBag[0] = static_cast<uint8_t>(kBag[0] + uiAdded);
    if (kState.ucKits > 0)
        PutStackEntry(kBag, kRepairKitLocation, kSampleRepairKitItem, kState.ucKits);
    if (bBow)
        PutDurableEntry(kBag, kState.usDurableLocation, kSampleDurableItem, kState.uiDurability);
    return kBag;
}

ZoneRepairAnswer AnswerRepairRequest(int iDepartment, int iCommand, ByteReader& rkPayload, SampleRepairState& rkState)
{
    ZoneRepairAnswer kOut;
    if (iDepartment != kDeptItem || iCommand != kRepairRequest)
        return kOut;
    kOut.bKnown = true;
    const size_t uiSize = rkPayload.Size();
    const uint8_t ucSlot = rkPayload.U8();
    const uint16_t usLocation = rkPayload.U16();
    // Too few bytes fail Ok() and too many fail AtEnd(), so only an exact 3-byte body gets past
    // here.
    if (!rkPayload.Ok() || !rkPayload.AtEnd())
    {
        kOut.kLine = "repair request of " + std::to_string(uiSize) + " bytes";
        kOut.kMismatch = "12/53 of " + std::to_string(uiSize) + " bytes (3 expected)";
        return kOut;
    }
    kOut.kLine = "repair with the kit in bag slot " + std::to_string(ucSlot) + " on " + PlaceText(usLocation);
    // The kit is checked before the target, so a request wrong in both is refused for the kit.
    if (ucSlot != kRepairKitBagCell || rkState.ucKits == 0)
    {
        kOut.kMismatch = "12/53 names bag slot " + std::to_string(ucSlot) + ", which holds no repair kit";
        kOut.kAnswers.push_back(ResultMessage(0, usLocation, kRepairKitUnusable, "repair refused: no repair kit"));
        return kOut;
    }
    if (usLocation != rkState.usDurableLocation)
    {
        kOut.kMismatch = "12/53 names " + PlaceText(usLocation) + ", which holds no durable item";
        kOut.kAnswers.push_back(ResultMessage(0, usLocation, kRepairNotFitting, "repair refused: no durable item"));
        return kOut;
    }
    // Full durability is an ordinary refusal: the code goes back with the unchanged durability, no
    // mismatch is recorded and the kit stays.
    if (rkState.uiDurability >= kSampleDurableMaximum)
    {
        kOut.kAnswers.push_back(
            ResultMessage(rkState.uiDurability, usLocation, kRepairNotNeeded, "repair refused: nothing to repair"));
        return kOut;
    }
    // The whole kit goes into the repair; what the item cannot take is lost.
    rkState.uiDurability = std::min<uint32_t>(rkState.uiDurability + kSampleRepairAmount, kSampleDurableMaximum);
    // The count cannot wrap below zero, since a count of 0 was refused above.
    --rkState.ucKits;
    const std::string kDurability = std::to_string(rkState.uiDurability) + " of " + std::to_string(kSampleDurableMaximum);
    kOut.kAnswers.push_back(ResultMessage(rkState.uiDurability, usLocation, kRepairTaken, "repaired to " + kDurability));
    // The kit's cell is sent after the result: from 3 kits, two repairs send stacks of 2 and 1,
    // and the third sends the cell with kSampleNoItem.
    if (rkState.ucKits > 0)
        kOut.kAnswers.push_back({kDeptItem, kItemCellChange,
                                 ItemStackCellPayload(kRepairKitLocation, kSampleRepairKitItem, rkState.ucKits),
                                 "repair kits left " + std::to_string(rkState.ucKits)});
    else
        kOut.kAnswers.push_back({kDeptItem, kItemCellChange, ItemCellPayload(kRepairKitLocation, kSampleNoItem),
                                 "last repair kit used up"});
    if (IsEquippedDurablePlace(usLocation))
    {
        std::vector<uint8_t> kUpdate;
        PutU32LE(kUpdate, rkState.uiDurability);
        kOut.kAnswers.push_back({kDeptItem, kDurabilityUpdate, kUpdate, "equipped durability " + kDurability});
    }
    return kOut;
}

// Returns false for a message that is no repair request, with its payload still unread. A
// malformed or refused request counts as handled and returns true.
bool ZoneConnection::OnRepairRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    ZoneRepairAnswer kAnswer = AnswerRepairRequest(iDepartment, iCommand, rkPayload, m_rkState.kRepair);
    if (!kAnswer.bKnown)
        return false;
    Log(kName + " " + kAnswer.kLine);
    if (!kAnswer.kMismatch.empty())
        Mismatch(kAnswer.kMismatch);
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    return true;
}
