/*
 * Compares the durability of the equipped class-26 item with the values last seen and prints a
 * warning when a limit is met, and applies the server's durability messages to items. Update runs
 * two separate checks in turn, one on the value and one on the percentage, which share the repeat
 * counter. OnPacket writes new values into the item itself, so the next Update notices them
 * without any direct call between the two. Everything depends on the owner pointer: while it is
 * null, Update and OnPacket do nothing. The single instance is kept in a function-local reference
 * that the install and release functions manage.
 */
#include "client/windows/items/repair/ItemDurabilityWatcher.h"

#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/data/text/TextLookup.h"
#include "client/windows/items/repair/ItemRepairWin.h"
#include "client/windows/items/repair/RepairMessages.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "platform/os/ByteReader.h"

#include <string>

namespace
{
// Answers a reference to the pointer itself, so an assignment by the install and release functions
// changes the one shared watcher.
NiRefPtr<ItemDurabilityWatcher>& DurabilityWatcherRef()
{
    static NiRefPtr<ItemDurabilityWatcher> s_spWatcher;
    return s_spWatcher;
}

// The text of a refused repair by its result code (0: none); the bool names the first table.
uint32_t RepairRefusalText(uint16_t usResult, bool& rbFirstTable)
{
    // Cleared first so that the flag is defined for each code; only 6793 takes its text from the
    // first table.
    rbFirstTable = false;
    switch (usResult)
    {
    case 6785:
    case 6787:
    case 6788: return 0xB2F6D62F;
    case 6786: return 0xF0406790;
    case 6790: return 0x6DD186D7;
    case 6791: return 0x1D603E91;
    case 6792: return 0xC11AD1D7;
    case 6793: rbFirstTable = true; return 0xD4D93C40;
    default: return 0;
    }
}
}  // namespace

ItemDurabilityWatcher::ItemDurabilityWatcher() : PgEventNode(nullptr) {}

void ItemDurabilityWatcher::Print(const std::string& kText)
{
    if (m_pkGame != nullptr)
        m_pkGame->PrintSystemMessage(kText.c_str());
}

void ItemDurabilityWatcher::Warn(uint32_t uiValue, uint32_t uiPercent, const char* pcName, float fTime)
{
    // The two texts take their values in different orders: value then name for 0 %, name then
    // percentage for the others.
    if (uiPercent == 0)
        Print(FormatGameText(GetText2ByHash(kBrokenKey), {static_cast<int64_t>(uiValue), pcName}));
    else
        Print(FormatGameText(GetText2ByHash(kLowPercentKey), {pcName, static_cast<int64_t>(uiPercent)}));
    // Both the first warning and its repeats pass through here, so the count includes the first
    // one, and the five seconds run from the latest of them.
    ++m_uiRepeatCount;
    m_fLastRepeat = fTime;
}

void ItemDurabilityWatcher::Update(float fTime)
{
    if (m_pkGame == nullptr)
        return;
    // The cast is not checked at run time: it relies on class-26 items being ChargedValueItem
    // objects.
    const auto* pkItem = static_cast<const ChargedValueItem*>(Inventory::Get().GetEquippedClass26Item());
    if (pkItem == nullptr)
        return;
    const uint32_t uiValue = pkItem->GetValue();
    const uint32_t uiMaximum = pkItem->GetChargedValue();
    const std::string kName = ItemDisplayName(pkItem);

    if (uiValue == 0)
    {
        // Printed once on reaching 0. The last value starts at 0, so an item already at 0 when
        // first seen gives no message from this branch.
        if (m_uiLastValue != 0)
            Print(FormatGameText(GetText2ByHash(kBrokenKey), {static_cast<int64_t>(uiValue), kName}));
        m_uiLastValue = 0;
    }
    else if (uiValue <= 10)
    {
        if (uiValue != m_uiLastValue)
            Print(FormatGameText(GetText2ByHash(kLowValueKey), {static_cast<int64_t>(uiValue), kName}));
        else
            m_uiRepeatCount = 0;
        m_uiLastValue = uiValue;
    }
    else
    {
        m_uiRepeatCount = 0;
        m_uiLastValue = uiValue;
    }

    // Without a maximum there is no percentage: the percentage warnings stay silent.
    if (uiMaximum == 0)
        return;
    const uint32_t uiPercent = DurabilityPercent(uiValue, uiMaximum);
    // Percentages between the limits leave the last one untouched: after 30, 29 and then 10, the
    // 10 is compared with 30 and warns as a change.
    if (uiPercent != 30 && uiPercent != 10 && uiPercent != 1 && uiPercent != 0)
        return;
    if (uiPercent != m_uiLastPercent)
    {
        m_ucRepeatArmed = 1;
        m_uiLastPercent = uiPercent;
        Warn(uiValue, uiPercent, kName.c_str(), fTime);
    }
    else if (m_ucRepeatArmed != 0 && m_uiRepeatCount < kRepeatLimit && fTime - m_fLastRepeat > kRepeatSeconds)
        Warn(uiValue, uiPercent, kName.c_str(), fTime);
    else if (m_uiRepeatCount > 4)
    {
        m_uiRepeatCount = 0;
        m_ucRepeatArmed = 0;
    }
}

void ItemDurabilityWatcher::OnRepairResult(const ByteReader& rkPayload)
{
    RepairResult kResult;
    // A payload that cannot be read changes neither the item nor the window.
    if (!ReadRepairResult(std::span<const uint8_t>(rkPayload.Data(), rkPayload.Size()), kResult))
        return;
    ItemRepairWin* pkWin = m_pkGame != nullptr ? m_pkGame->GetItemRepairWin() : nullptr;
    if (kResult.usResult == kRepairResultSuccess)
    {
        auto* pkItem = static_cast<ChargedValueItem*>(DurableItemAt(kResult.usLocation));
        if (pkItem == nullptr)
            return;
        pkItem->SetValue(kResult.uiDurability);
        if (pkWin != nullptr)
            pkWin->Finish();
        return;
    }
    // The window is cancelled for any code but success, even one that has no text.
    if (pkWin != nullptr)
        pkWin->Cancel();
    bool bFirstTable = false;
    if (const uint32_t uiKey = RepairRefusalText(kResult.usResult, bFirstTable); uiKey != 0)
        Print(bFirstTable ? GetTextByHash(uiKey) : GetText2ByHash(uiKey));
}

bool ItemDurabilityWatcher::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    if (iDepartment != kRepairDepartment || m_pkGame == nullptr)
        return false;
    if (iCommand == kRepairResultCommand)
    {
        OnRepairResult(rkPayload);
        return true;
    }
    if (iCommand == kDurabilityUpdateCommand)
    {
        uint32_t uiDurability = 0;
        // The message gives a durability and no item, so it is applied to whatever class-26 item
        // is equipped now. With none equipped it is still reported as taken.
        if (ReadDurabilityUpdate(std::span<const uint8_t>(rkPayload.Data(), rkPayload.Size()), uiDurability))
            if (auto* pkItem = static_cast<ChargedValueItem*>(Inventory::Get().GetEquippedClass26Item()))
                pkItem->SetValue(uiDurability);
        return true;
    }
    return false;
}

ItemDurabilityWatcher* InstallDurabilityWatcher(ItemRepairOwner* pkOwner)
{
    NiRefPtr<ItemDurabilityWatcher>& rspWatcher = DurabilityWatcherRef();
    // A second call keeps the present watcher with its counters and only replaces the owner.
    if (!rspWatcher)
        rspWatcher = new ItemDurabilityWatcher();
    rspWatcher->SetRepairOwner(pkOwner);
    return rspWatcher.get();
}

void ReleaseDurabilityWatcher()
{
    NiRefPtr<ItemDurabilityWatcher>& rspWatcher = DurabilityWatcherRef();
    if (!rspWatcher)
        return;
    // It answers nothing from here and the tree drops it at its next pass.
    rspWatcher->SetRepairOwner(nullptr);
    // Finish must come before the reference is dropped, since dropping it may destroy the object.
    rspWatcher->Finish();
    rspWatcher = nullptr;
}

ItemDurabilityWatcher* GetDurabilityWatcher()
{
    return DurabilityWatcherRef().get();
}
