/*
 * Checks the soul stone, upgrade and karis requests, applies them to the crafting state and the
 * bag, and builds the messages to send back. Each request passes through the same stages: the body
 * is read, its shape checked, then its contents against what is held, and only then are stones or
 * items changed. A mismatch carries no answers, while a refusal is an answer of its own.
 * ZoneConnection::OnCraftingRequest feeds the messages in and sends the results out in the order
 * they were gathered.
 */
#include "tools/sampleserver/npc/ZoneCrafting.h"

#include "client/data/catalogue/SampleDataSet.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/ZoneConnection.h"
#include "tools/sampleserver/ZoneInventory.h"

#include <algorithm>
#include <string>

namespace
{
constexpr int kCraftItemDepartment = 12;
constexpr int kCraftSoulDepartment = 20;
constexpr uint8_t kCraftEmptySlot = 255;
constexpr uint32_t kCraftBagSlots = 96;
constexpr uint8_t kCraftBagType = 9;
// The sample's one upgradable and karis-able item: the Oak Sword.
constexpr uint16_t kCraftUpgradableItem = 2001;

// Low byte first: 2243 (0x08C3) goes out as C3 08.
void CraftPutU16(std::vector<uint8_t>& rkOut, uint16_t usValue)
{
    rkOut.push_back(static_cast<uint8_t>(usValue));
    rkOut.push_back(static_cast<uint8_t>(usValue >> 8));
}

// Low half first, so the four bytes are little-endian too: 100000 (0x000186A0) becomes A0 86 01
// 00.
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

// One path serves both purchases; bHp picks the counter, the wording and the answer's command. The
// count is read before the shape is checked, so the log line exists for a malformed body as well.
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
    // The sum is taken in 32 bits, so it cannot wrap: 3 held and 65535 asked give 65538, not 2.
    // Reaching the maximum exactly is allowed: with 3 held, 12 more are sold and 13 are refused,
    // with the count left as it was.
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

// A bag location holds the bag's type from bit 10 up and the slot below: slot 5 is 9 * 1024 + 5 =
// 9221. The callers check slots against kCraftBagSlots first; even 255 would stay clear of the
// type bits.
uint16_t BagAt(uint8_t ucSlot)
{
    return static_cast<uint16_t>(kCraftBagType << 10 | ucSlot);
}

// One of the held item taken (the cell emptied at the last).
void TakeOne(ZoneInventory& rkBag, uint16_t usLocation)
{
    auto& kItems = rkBag.Items();
    const auto it = kItems.find(usLocation);
    if (it == kItems.end())
        return;
    // A count of 0 is erased like a count of 1, so the decrement below never wraps.
    if (it->second.ucCount <= 1)
        kItems.erase(it);
    else
        --it->second.ucCount;
}

bool Holds(const ZoneInventory& kBag, uint8_t ucSlot, uint16_t usItemId)
{
    const SampleHeldItem* pkItem = kBag.Find(BagAt(ucSlot));
    return pkItem != nullptr && pkItem->usItemId == usItemId && pkItem->ucCount > 0;
}

// All checks come before the first change, so a mismatch leaves the bag untouched.
ZoneCraftingAnswer AnswerUpgrade(ByteReader& rkPayload, ZoneInventory& rkBag)
{
    ZoneCraftingAnswer kAnswer;
    kAnswer.bKnown = true;
    // The order of these reads is the message's layout: the fee's four bytes sit between the
    // second and third support slots, which makes 4 + 4 + 1 = 9 bytes.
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
    // Only a support slot may be 255 for empty; 96 to 254 are refused for every slot. The item and
    // the stone are both required and must lie in different slots.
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
    // What the bag holds must be what the window let through: the upgradable sword at a level the
    // stone applies to, the stone, and the charm in every support slot named.
    const SampleHeldItem* pkItem = rkBag.Find(BagAt(ucItem));
    if (pkItem == nullptr || pkItem->usItemId != kCraftUpgradableItem)
    {
        kAnswer.kMismatch = "12/23 names bag slot " + std::to_string(ucItem) + ", which holds no upgradable item";
        return kAnswer;
    }
    // An item exactly at the top level still passes and ends one level above it.
    if (pkItem->ucLevel > kSampleUpgradeTopLevel)
    {
        kAnswer.kMismatch = "12/23 upgrades an item of level " + std::to_string(pkItem->ucLevel) +
                            ", above the stone's " + std::to_string(kSampleUpgradeTopLevel);
        return kAnswer;
    }
    if (!Holds(rkBag, ucStone, kSampleUpgradeStoneItem))
    {
        kAnswer.kMismatch = "12/23 names bag slot " + std::to_string(ucStone) + ", which holds no upgrade stone";
        return kAnswer;
    }
    // Gathers the named support slots while checking them; nothing is taken until the whole list
    // has passed.
    std::vector<uint8_t> kSupports;
    for (uint8_t ucSupport : {ucSupport1, ucSupport2, ucSupport3})
    {
        if (ucSupport == kCraftEmptySlot)
            continue;
        // A slot may be named once only. Supports 7, 7, 255 are a mismatch at the second 7, even
        // if slot 7 holds two charms.
        const bool bTwice = ucSupport == ucItem || ucSupport == ucStone ||
                            std::find(kSupports.begin(), kSupports.end(), ucSupport) != kSupports.end();
        if (bTwice || !Holds(rkBag, ucSupport, kSampleUpgradeCharmItem))
        {
            kAnswer.kMismatch = "12/23 names bag slot " + std::to_string(ucSupport) + " as a support item";
            return kAnswer;
        }
        kSupports.push_back(ucSupport);
    }
    // The sample's upgrades always succeed: the stone and the support items are used up, the item
    // rises a level; the changed cells, then the result.
    TakeOne(rkBag, BagAt(ucStone));
    for (uint8_t ucSupport : kSupports)
        TakeOne(rkBag, BagAt(ucSupport));
    // The item's slot differs from the stone's and every support's, so its cell was not emptied
    // above and the index finds the existing entry.
    rkBag.Items()[BagAt(ucItem)].ucLevel = static_cast<uint8_t>(pkItem->ucLevel + 1);
    // The cells are told after every change to the bag has been made, and the result goes last.
    kAnswer.kAnswers.push_back(rkBag.CellChange(BagAt(ucStone)));
    for (uint8_t ucSupport : kSupports)
        kAnswer.kAnswers.push_back(rkBag.CellChange(BagAt(ucSupport)));
    kAnswer.kAnswers.push_back(rkBag.CellChange(BagAt(ucItem)));
    kAnswer.kAnswers.push_back({kCraftItemDepartment, 24, CraftU16(kSampleUpgradeSuccess), "upgrade result"});
    kAnswer.kLine += ": level " + std::to_string(rkBag.Find(BagAt(ucItem))->ucLevel);
    return kAnswer;
}

ZoneCraftingAnswer AnswerKaris(ByteReader& rkPayload, ZoneInventory& rkBag)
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
    // Only the sample's karis-able equipment (the sword, its ItemDismantle column filled) is made
    // into karis; the item is used up.
    if (!Holds(rkBag, ucSlot, kCraftUpgradableItem))
    {
        kAnswer.kMismatch = "12/42 names bag slot " + std::to_string(ucSlot) + ", which holds no karis-able item";
        return kAnswer;
    }
    rkBag.Take(BagAt(ucSlot));
    kAnswer.kAnswers.push_back(rkBag.CellChange(BagAt(ucSlot)));
    kAnswer.kAnswers.push_back({kCraftItemDepartment, 43, CraftU16(kSampleKarisMade), "karis made"});
    return kAnswer;
}
}  // namespace

// Two offers of three 32-bit values, 24 bytes in all; only the price differs between them.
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

// ruiSpSpent is read and written: the caller's own counter is lowered by what the stone gives
// back.
ZoneCraftingAnswer AnswerSpStoneUse(ByteReader& rkPayload, SampleCraftingState& rkState, uint32_t& ruiSpSpent)
{
    ZoneCraftingAnswer kAnswer;
    kAnswer.bKnown = true;
    kAnswer.kLine = "SP stone used";
    if (!rkPayload.AtEnd())
    {
        kAnswer.kMismatch = "20/9 is not empty";
        return kAnswer;
    }
    // Spent SP above the maximum would make kSampleSpMax - ruiSpSpent wrap below, so it is capped
    // first, and the cap stays in the caller's counter even when the use is refused.
    ruiSpSpent = std::min(ruiSpSpent, kSampleSpMax);
    if (rkState.usSpStones == 0 || ruiSpSpent == 0)
    {
        // With no stone held and full SP, the log names the missing stone.
        kAnswer.kLine += rkState.usSpStones == 0 ? " (refused: none held)" : " (refused: SP full)";
        kAnswer.kAnswers.push_back({kCraftSoulDepartment, 6, {}, "stone use refused"});
        return kAnswer;
    }
    --rkState.usSpStones;
    // The stone gives back no more than was spent: 150 spent falls to 50, 40 spent falls to 0 and
    // does not wrap.
    ruiSpSpent -= std::min(ruiSpSpent, kSampleSpStoneSp);
    kAnswer.kAnswers.push_back({kCraftSoulDepartment, 10, {}, "SP stone taken, " +
                                std::to_string(rkState.usSpStones) + " left"});
    std::vector<uint8_t> kSp;
    CraftPutU32(kSp, kSampleSpMax - ruiSpSpent);
    kAnswer.kAnswers.push_back({9, 15, kSp, "the own SP after the SP stone: " + std::to_string(kSampleSpMax - ruiSpSpent)});
    return kAnswer;
}

// Picks the handler by department and command. The default answer returned at the end has bKnown
// false, which marks the message as not handled here.
ZoneCraftingAnswer AnswerCraftingRequest(int iDepartment, int iCommand, ByteReader& rkPayload,
                                         SampleCraftingState& rkState, ZoneInventory& rkBag)
{
    if (iDepartment == kCraftSoulDepartment && (iCommand == 1 || iCommand == 2))
        return AnswerStones(iCommand == 1, rkPayload, rkState);
    if (iDepartment == kCraftItemDepartment && iCommand == 23)
        return AnswerUpgrade(rkPayload, rkBag);
    if (iDepartment == kCraftItemDepartment && iCommand == 42)
        return AnswerKaris(rkPayload, rkBag);
    return {};
}

// The SP stone's use is split off because it needs the quest's spent SP, which the other requests
// do not take. Returns true for a crafting request even when it was a mismatch, so false means
// only that the message is of another kind.
bool ZoneConnection::OnCraftingRequest(int iDepartment, int iCommand, ByteReader& rkPayload, const std::string& kName)
{
    ZoneCraftingAnswer kAnswer =
        iDepartment == kCraftSoulDepartment && iCommand == 9
            ? AnswerSpStoneUse(rkPayload, m_rkState.kCrafting, m_kQuest.SpSpent())
            : AnswerCraftingRequest(iDepartment, iCommand, rkPayload, m_rkState.kCrafting, m_kInventory);
    if (!kAnswer.bKnown)
        return false;
    Log(kName + " " + kAnswer.kLine);
    if (!kAnswer.kMismatch.empty())
        Mismatch(kAnswer.kMismatch);
    for (const ZoneViewMessage& kMessage : kAnswer.kAnswers)
        Answer(kMessage.iDepartment, kMessage.iCommand, kMessage.kPayload, kMessage.kWhat);
    return true;
}
