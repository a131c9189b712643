/*
 * Makes one item from materials in the bag and answers the client's start and stop requests. A
 * start is checked for shape, recipe, materials and room before the bag is touched, so a rejected
 * one leaves it unchanged. The bag is then updated, and the messages are built from its new state.
 * AnswerProductionRequest picks the handler, and ZoneConnection passes in its inventory and sends
 * the result.
 */
#include "tools/sampleserver/production/ZoneProduction.h"

#include "client/data/catalogue/SampleDataSet.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/ZoneConnection.h"
#include "tools/sampleserver/ZoneInventory.h"

#include <string>

namespace
{
constexpr int kProdDepartment = 8;
constexpr int kProdStart = 53;
constexpr int kProdStop = 57;
constexpr int kProdResult = 59;
constexpr uint16_t kProdBagType = 9;
constexpr uint16_t kProdBagSlots = 96;
constexpr uint8_t kProdHelmClass = 6;

// Puts the bag type above the low ten bits and the slot within them: slot 0 becomes 9216 and slot
// 95 becomes 9311.
uint16_t ProdBagAt(uint16_t usSlot)
{
    return static_cast<uint16_t>(kProdBagType << 10 | usSlot);
}

// The first bag cell holding a stack of the item with at least the count, or none.
bool ProdFindStack(const ZoneInventory& kBag, uint16_t usItemId, uint32_t uiCount, uint16_t& rusLocation)
{
    // Stacks are not added together: when two are needed, two cells with one each do not count.
    // rusLocation is written only on success.
    for (uint16_t usSlot = 0; usSlot < kProdBagSlots; ++usSlot)
    {
        const SampleHeldItem* pkItem = kBag.Find(ProdBagAt(usSlot));
        if (pkItem != nullptr && pkItem->usItemId == usItemId && pkItem->ucCount >= uiCount)
        {
            rusLocation = ProdBagAt(usSlot);
            return true;
        }
    }
    return false;
}

// Gives the lowest cell without an item, and leaves rusLocation untouched when the bag is full.
bool ProdFindFreeCell(const ZoneInventory& kBag, uint16_t& rusLocation)
{
    for (uint16_t usSlot = 0; usSlot < kProdBagSlots; ++usSlot)
        if (kBag.Find(ProdBagAt(usSlot)) == nullptr)
        {
            rusLocation = ProdBagAt(usSlot);
            return true;
        }
    return false;
}

ZoneProductionAnswer ProdStart(ByteReader& rkPayload, ZoneInventory& rkBag)
{
    ZoneProductionAnswer kAnswer;
    kAnswer.bKnown = true;
    const size_t uiSize = rkPayload.Size();
    const uint16_t usRecipe = rkPayload.U16();
    if (!rkPayload.Ok() || !rkPayload.AtEnd())
    {
        kAnswer.kLine = "production start of " + std::to_string(uiSize) + " bytes";
        kAnswer.kMismatch = "8/53 of " + std::to_string(uiSize) + " bytes (2 expected)";
        return kAnswer;
    }
    kAnswer.kLine = "production of recipe " + std::to_string(usRecipe);
    if (usRecipe != kSampleRecipe)
    {
        kAnswer.kMismatch = "8/53 names recipe " + std::to_string(usRecipe) + ", which the character has not learned";
        return kAnswer;
    }
    uint16_t usStones = 0;
    uint16_t usFree = 0;
    // Both searches run before the stones are taken, so a stack that is about to be used up does
    // not count as a free cell. A full bag is turned down even if the stones would have emptied
    // one.
    if (!ProdFindStack(rkBag, kSampleUpgradeStoneItem, kSampleRecipeMaterialCount, usStones) ||
        !ProdFindFreeCell(rkBag, usFree))
    {
        kAnswer.kMismatch = "8/53 asks for recipe " + std::to_string(usRecipe) + " without its materials or a free bag cell";
        return kAnswer;
    }
    auto& kItems = rkBag.Items();
    SampleHeldItem& rkStones = kItems[usStones];
    // ProdFindStack made sure that the count is large enough, so this cannot go below zero.
    rkStones.ucCount = static_cast<uint8_t>(rkStones.ucCount - kSampleRecipeMaterialCount);
    // A used-up stack is removed so that no entry with a count of zero stays behind. rkStones
    // refers to the erased entry and must not be used after this.
    if (rkStones.ucCount == 0)
        kItems.erase(usStones);
    kItems[usFree] = {kSampleRecipeProduct, kProdHelmClass, 1};
    // The mask drops the bag type: location 9217 is logged as cell 1.
    kAnswer.kLine += ": item " + std::to_string(kSampleRecipeProduct) + " into bag cell " + std::to_string(usFree & 0x3FF);
    // Both cell messages are made after both changes, so the bag is already in its final state.
    kAnswer.kAnswers.push_back(rkBag.CellChange(usStones));
    kAnswer.kAnswers.push_back(rkBag.CellChange(usFree));
    std::vector<uint8_t> kResult;
    PutU16LE(kResult, usRecipe);
    PutU16LE(kResult, kSampleProductionDone);
    kAnswer.kAnswers.push_back({kProdDepartment, kProdResult, kResult, "production done"});
    return kAnswer;
}
}  // namespace

ZoneProductionAnswer AnswerProductionRequest(int iDepartment, int iCommand, ByteReader& rkPayload, ZoneInventory& rkBag)
{
    if (iDepartment != kProdDepartment)
        return {};
    if (iCommand == kProdStart)
        return ProdStart(rkPayload, rkBag);
    if (iCommand != kProdStop)
        return {};
    ZoneProductionAnswer kAnswer;
    kAnswer.bKnown = true;
    kAnswer.kLine = "production stopped";
    // A stop with stray bytes is still a known request; it only gains a mismatch text. The bag is
    // not touched either way.
    if (!rkPayload.AtEnd())
        kAnswer.kMismatch = "8/57 carries " + std::to_string(rkPayload.Size()) + " bytes (none expected)";
    return kAnswer;
}

// An unknown message returns false before anything is logged. A known one is logged first, then
// any mismatch is reported, and the answers go out in the order they were added.
bool ZoneConnection::OnProductionRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    ZoneProductionAnswer kAnswer = AnswerProductionRequest(iDepartment, iCommand, rkPayload, m_kInventory);
    if (!kAnswer.bKnown)
        return false;
    Log(kName + " " + kAnswer.kLine);
    if (!kAnswer.kMismatch.empty())
        Mismatch(kAnswer.kMismatch);
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    return true;
}
