// The item repair's server messages over outside bytes. The first input byte picks: 0 the repair
// result record (12/54) and the repair request's bytes from the same input; 1 the durability
// update record (12/55); 2 a session of messages into the durability watcher (each: a command
// byte, a length byte and at most that many payload bytes; the low bit of the command byte also
// sends it to another department) with a repair window holding a kit and a target, two durable
// items (equipment slot 13 and bag slot 5) and per-frame checks between the messages, over the
// item tests' small table set.
// Checks: a record is read exactly when the message holds it and its fields are the message's
// little-endian bytes; the request is three bytes that give back the kit slot and location; the
// watcher takes exactly department 12's commands 54 and 55; a short message changes nothing; a
// successful result sets the durability of the class-26 item at a repairable location and of no
// other item, and ends the repair only when there is such an item; a refusal always ends it; an
// update sets the equipped durable item's durability.
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/windows/items/repair/ItemDurabilityWatcher.h"
#include "client/windows/items/repair/ItemRepairWin.h"
#include "client/windows/items/repair/RepairMessages.h"
#include "fuzz/FuzzSupport.h"
#include "platform/os/ByteReader.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace
{
constexpr uint16_t kDurableId = 1102;  // class 26, maximum 40 from its ChargedEffect row
constexpr uint16_t kKitId = 1000;
constexpr uint16_t kEquipped = static_cast<uint16_t>(kInvEquipment << 10 | 13);
constexpr uint16_t kInBag = static_cast<uint16_t>(kInvBag << 10 | 5);

uint32_t U32At(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16At(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

class FuzzRepairOwner final : public ItemRepairOwner
{
public:
    void SendRequest(const WindowRequest& kRequest) override { FUZZ_CHECK(kRequest.kBody.size() == 3); }
    void PrintSystemMessage(const char* pcText) override { FUZZ_CHECK(pcText != nullptr); }
    ItemRepairWin* GetItemRepairWin() override { return m_pkWin; }
    bool HasRepairInventoryWin() const override { return true; }
    bool IsRepairInventoryShown() const override { return false; }
    void ReopenRepairInventory() override {}
    void DimRepairCell(uint16_t usLocation, bool) override { FUZZ_CHECK(IsRepairLocation(usLocation)); }
    void EndRepairTargeting() override { ++m_uiEnded; }

    ItemRepairWin* m_pkWin = nullptr;
    uint32_t m_uiEnded = 0;
};

ChargedValueItem* Durable(uint16_t usLocation)
{
    return static_cast<ChargedValueItem*>(DurableItemAt(usLocation));
}

void Session(const uint8_t* pucData, size_t uiSize)
{
    Inventory::Reset();
    Inventory& rkInventory = Inventory::Get();
    ItemObjectPtr spEquipped = CreateItemById(kDurableId);
    ItemObjectPtr spBagged = CreateItemById(kDurableId);
    FUZZ_CHECK(spEquipped && spBagged);
    FUZZ_CHECK(rkInventory.PlaceItem(kInvEquipment, spEquipped.get(), 13));
    FUZZ_CHECK(rkInventory.PlaceItem(kInvBag, spBagged.get(), 5));
    FUZZ_CHECK(rkInventory.PlaceItem(kInvBag, CreateItemById(kKitId).get(), 3));

    FuzzRepairOwner kOwner;
    NiRefPtr<ItemRepairWin> spWin = new ItemRepairWin();
    kOwner.m_pkWin = spWin.get();
    ItemDurabilityWatcher* pkWatcher = InstallDurabilityWatcher(&kOwner);
    FUZZ_CHECK(pkWatcher != nullptr);

    float fTime = 0.0f;
    size_t uiAt = 0;
    while (uiAt + 2 <= uiSize)
    {
        // Every message finds a repair under way (the window's kit and target set anew).
        spWin->SetKit(3);
        FUZZ_CHECK(spWin->SetTarget(uiAt % 2 == 0 ? kEquipped : kInBag));
        const uint8_t ucCommand = pucData[uiAt];
        const size_t uiLength = std::min<size_t>(pucData[uiAt + 1], uiSize - uiAt - 2);
        const uint8_t* pucBody = pucData + uiAt + 2;
        uiAt += 2 + uiLength;
        const int iDepartment = (ucCommand & 1) != 0 ? 11 : kRepairDepartment;
        const int iCommand = ucCommand >> 1;

        const uint32_t uiEquippedBefore = Durable(kEquipped)->GetValue();
        const uint32_t uiBaggedBefore = Durable(kInBag)->GetValue();
        const bool bTaken = pkWatcher->OnPacket(iDepartment, iCommand, ByteReader(pucBody, uiLength));
        FUZZ_CHECK(bTaken == (iDepartment == kRepairDepartment &&
                              (iCommand == kRepairResultCommand || iCommand == kDurabilityUpdateCommand)));
        uint32_t uiEquippedAfter = uiEquippedBefore;
        uint32_t uiBaggedAfter = uiBaggedBefore;
        bool bEnded = false;
        if (bTaken && iCommand == kRepairResultCommand && uiLength >= 8)
        {
            const uint16_t usLocation = U16At(pucBody + 4);
            const bool bSuccess = U16At(pucBody + 6) == kRepairResultSuccess;
            const bool bFound = usLocation == kEquipped || usLocation == kInBag;
            if (bSuccess && usLocation == kEquipped)
                uiEquippedAfter = U32At(pucBody);
            if (bSuccess && usLocation == kInBag)
                uiBaggedAfter = U32At(pucBody);
            bEnded = !bSuccess || bFound;
        }
        if (bTaken && iCommand == kDurabilityUpdateCommand && uiLength >= 4)
            uiEquippedAfter = U32At(pucBody);
        FUZZ_CHECK(Durable(kEquipped)->GetValue() == uiEquippedAfter);
        FUZZ_CHECK(Durable(kInBag)->GetValue() == uiBaggedAfter);
        FUZZ_CHECK((spWin->GetKit() == nullptr) == bEnded);
        FUZZ_CHECK((spWin->GetTarget() == nullptr) == bEnded);
        if (bEnded)
            FUZZ_CHECK(spWin->GetRepairAmount() == 0 && spWin->GetMaximum() == 0 && !spWin->IsRequestSent());

        // The per-frame check at a time the message's first byte moves on.
        fTime += uiLength > 0 ? static_cast<float>(pucBody[0]) * 0.25f : 0.0f;
        pkWatcher->Update(fTime);
    }
    ReleaseDurabilityWatcher();
    spWin->Cancel();
    Inventory::Reset();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pucData, size_t uiSize)
{
    static ItemTableScope s_kTables;
    FUZZ_CHECK(s_kTables.Ready());
    if (uiSize < 1)
        return 0;
    const uint8_t* pucBody = pucData + 1;
    const size_t uiBodySize = uiSize - 1;
    const std::span<const uint8_t> kMessage(pucBody, uiBodySize);
    switch (pucData[0] % 3)
    {
    case 0:
    {
        RepairResult kResult;
        kResult.usResult = 1;
        const bool bRead = ReadRepairResult(kMessage, kResult);
        FUZZ_CHECK(bRead == (uiBodySize >= 8));
        if (bRead)
            FUZZ_CHECK(kResult.uiDurability == U32At(pucBody) && kResult.usLocation == U16At(pucBody + 4) &&
                       kResult.usResult == U16At(pucBody + 6));
        else
            FUZZ_CHECK(kResult.uiDurability == 0 && kResult.usLocation == 0 && kResult.usResult == 1);
        if (uiBodySize >= 3)
        {
            const WindowRequest kRequest = RepairRequest(pucBody[0], U16At(pucBody + 1));
            FUZZ_CHECK(kRequest.ucDepartment == 12 && kRequest.ucCommand == 53);
            FUZZ_CHECK(kRequest.kBody.size() == 3 && kRequest.kBody[0] == pucBody[0] &&
                       U16At(kRequest.kBody.data() + 1) == U16At(pucBody + 1));
        }
        break;
    }
    case 1:
    {
        uint32_t uiDurability = 7;
        const bool bRead = ReadDurabilityUpdate(kMessage, uiDurability);
        FUZZ_CHECK(bRead == (uiBodySize >= 4));
        FUZZ_CHECK(uiDurability == (bRead ? U32At(pucBody) : 7u));
        break;
    }
    default:
        Session(pucBody, uiBodySize);
        break;
    }
    return 0;
}
