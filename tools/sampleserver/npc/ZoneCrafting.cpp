#include "tools/sampleserver/npc/ZoneCrafting.h"

#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ZoneConnection.h"

#include <string>

namespace
{
constexpr int kCraftItemDepartment = 12;
constexpr int kCraftSoulDepartment = 20;
constexpr uint8_t kCraftEmptySlot = 255;
constexpr uint32_t kCraftBagSlots = 96;

void CraftPutU16(std::vector<uint8_t>& rkOut, uint16_t usValue)
{
    rkOut.push_back(static_cast<uint8_t>(usValue));
    rkOut.push_back(static_cast<uint8_t>(usValue >> 8));
}

void CraftPutU32(std::vector<uint8_t>& rkOut, uint32_t uiValue)
{
    CraftPutU16(rkOut, static_cast<uint16_t>(uiValue));
    CraftPutU16(rkOut, static_cast<uint16_t>(uiValue >> 16));
}

std::vector<uint8_t> CraftU16(uint16_t usValue)
{
    std::vector<uint8_t> kOut;
    CraftPutU16(kOut, usValue);
    return kOut;
}

ZoneCraftingAnswer AnswerStones(bool bHp, ByteReader& rkPayload, SampleCraftingState& rkState)
{
    ZoneCraftingAnswer kAnswer;
    kAnswer.bKnown = true;
    const uint16_t usCount = rkPayload.U16();
    const char* pcKind = bHp ? "HP" : "SP";
    kAnswer.kLine = std::string(pcKind) + " soul stones bought: " + std::to_string(usCount);
    if (!rkPayload.Ok() || !rkPayload.AtEnd())
    {
        kAnswer.kMismatch = std::string(bHp ? "20/1" : "20/2") + " is not a 16-bit count";
        return kAnswer;
    }
    if (usCount == 0)
    {
        kAnswer.kMismatch = std::string(bHp ? "20/1" : "20/2") + " asks for no stone";
        return kAnswer;
    }
    uint16_t& rusHeld = bHp ? rkState.usHpStones : rkState.usSpStones;
    if (rusHeld + static_cast<uint32_t>(usCount) > kSampleStoneMaximum)
    {
        kAnswer.kLine += " (refused: more than " + std::to_string(kSampleStoneMaximum) + ")";
        kAnswer.kAnswers.push_back({kCraftSoulDepartment, 5, CraftU16(kStoneBuyRefused), "stone purchase refused"});
        return kAnswer;
    }
    rusHeld = static_cast<uint16_t>(rusHeld + usCount);
    kAnswer.kAnswers.push_back({kCraftSoulDepartment, bHp ? 3 : 4, CraftU16(rusHeld),
                                std::string(pcKind) + " stones " + std::to_string(rusHeld)});
    return kAnswer;
}

ZoneCraftingAnswer AnswerUpgrade(ByteReader& rkPayload)
{
    ZoneCraftingAnswer kAnswer;
    kAnswer.bKnown = true;
    const uint8_t ucItem = rkPayload.U8();
    const uint8_t ucStone = rkPayload.U8();
    const uint8_t ucSupport1 = rkPayload.U8();
    const uint8_t ucSupport2 = rkPayload.U8();
    const uint32_t uiFee = rkPayload.U32();
    const uint8_t ucSupport3 = rkPayload.U8();
    kAnswer.kLine = "upgrade of bag slot " + std::to_string(ucItem) + " with the stone of " + std::to_string(ucStone);
    if (!rkPayload.Ok() || !rkPayload.AtEnd())
    {
        kAnswer.kMismatch = "12/23 is not nine bytes";
        return kAnswer;
    }
    const auto IsSupport = [](uint8_t ucSlot) { return ucSlot == kCraftEmptySlot || ucSlot < kCraftBagSlots; };
    if (ucItem >= kCraftBagSlots || ucStone >= kCraftBagSlots || ucItem == ucStone || !IsSupport(ucSupport1) ||
        !IsSupport(ucSupport2) || !IsSupport(ucSupport3))
    {
        kAnswer.kMismatch = "12/23 names a slot outside the bag";
        return kAnswer;
    }
    if (uiFee != 0)
    {
        kAnswer.kMismatch = "12/23 carries a fee of " + std::to_string(uiFee);
        return kAnswer;
    }
    kAnswer.kAnswers.push_back({kCraftItemDepartment, 24, CraftU16(kSampleUpgradeSuccess), "upgrade result"});
    return kAnswer;
}

ZoneCraftingAnswer AnswerKaris(ByteReader& rkPayload)
{
    ZoneCraftingAnswer kAnswer;
    kAnswer.bKnown = true;
    const uint8_t ucSlot = rkPayload.U8();
    kAnswer.kLine = "karis from bag slot " + std::to_string(ucSlot);
    if (!rkPayload.Ok() || !rkPayload.AtEnd())
    {
        kAnswer.kMismatch = "12/42 is not one byte";
        return kAnswer;
    }
    if (ucSlot >= kCraftBagSlots)
    {
        kAnswer.kMismatch = "12/42 names a slot outside the bag";
        return kAnswer;
    }
    kAnswer.kAnswers.push_back({kCraftItemDepartment, 43, CraftU16(kSampleKarisMade), "karis made"});
    return kAnswer;
}
}  // namespace

std::vector<uint8_t> SampleSoulShopList()
{
    std::vector<uint8_t> kOut;
    for (uint32_t uiPrice : {kSampleHpStonePrice, kSampleSpStonePrice})
    {
        CraftPutU32(kOut, 0);
        CraftPutU32(kOut, kSampleStoneMaximum);
        CraftPutU32(kOut, uiPrice);
    }
    return kOut;
}

ZoneCraftingAnswer AnswerCraftingRequest(int iDepartment, int iCommand, ByteReader& rkPayload,
                                         SampleCraftingState& rkState)
{
    if (iDepartment == kCraftSoulDepartment && (iCommand == 1 || iCommand == 2))
        return AnswerStones(iCommand == 1, rkPayload, rkState);
    if (iDepartment == kCraftItemDepartment && iCommand == 23)
        return AnswerUpgrade(rkPayload);
    if (iDepartment == kCraftItemDepartment && iCommand == 42)
        return AnswerKaris(rkPayload);
    return {};
}

bool ZoneConnection::OnCraftingRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    ZoneCraftingAnswer kAnswer = AnswerCraftingRequest(iDepartment, iCommand, rkPayload, m_rkState.kCrafting);
    if (!kAnswer.bKnown)
        return false;
    Log(kName + " " + kAnswer.kLine);
    if (!kAnswer.kMismatch.empty())
        Mismatch(kAnswer.kMismatch);
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    return true;
}
