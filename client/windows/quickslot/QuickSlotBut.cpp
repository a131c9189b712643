/*
 * Draws one quick-slot button from the shortcut entry it holds and works out in each frame how
 * usable that entry should look. SetEntry only swaps the reference, so ShowEntry has to follow it
 * to redraw icon, count and cool-time key; Update then recolours the overlay through ComputeTint.
 * The entry's kind steers all of this: 1 carries a skill id, 2 an action row, 4 an item id and 5 a
 * bag slot, and every cast depends on that number being tested first. Clicks and drops are passed
 * on to the parent bar, which knows the page.
 */
#include "client/windows/quickslot/QuickSlotBut.h"

#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/action/ActionWin.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/items/tooltips/SkillToolTipWin.h"
#include "client/windows/pattern/DragSlotRecord.h"
#include "client/windows/quickslot/ShortCutWin.h"

#include <cstdio>

namespace
{
constexpr uint16_t kSlotNoId = 0xFFFF;
constexpr uint32_t kSlotItemClass = 24;
constexpr uint32_t kSlotBagSlotCount = 96;
constexpr uint32_t kSlotIconSide = 32;
constexpr uint32_t kSlotSkillCostOffset = 160;
constexpr uint32_t kSlotSkillWeaponOffset = 110;
constexpr uint32_t kSlotSkillReductionTable = 435;
constexpr uint32_t kSlotItemSkillNameOffset = 311;
constexpr uint32_t kSlotItemViewIconIndexOffset = 34;
constexpr uint32_t kSlotItemViewIconFileOffset = 38;
constexpr uint32_t kSlotAbStateSilence = 34;
constexpr uint32_t kSlotAbStateBound = 379;
constexpr uint32_t kSlotHpStoneCode = 8;
constexpr uint32_t kSlotSpStoneCode = 9;
constexpr uint32_t kSlotActionItemListSize = kList15Slots;

// The action id is stored in 32 bits, so anything above 255 is refused before the cast to 16 bits.
// Without that test an id of 65537 would be cut to 1 and show another action's row.
bool SlotReadActionRow(uint32_t uiActionId, ActionViewEntry& rkOut)
{
    const ActionViewInfoTable* pkTable = ActionViewInfoTable::GetInstance();
    if (pkTable == nullptr || uiActionId > 0xFF)
        return false;
    return ActionViewEntry::Read(pkTable->GetReaderById(static_cast<uint16_t>(uiActionId)), rkOut);
}

// The SP a skill costs after the cost reduction of its upgrade levels; false without a row.
bool SlotSkillCost(uint16_t usSkillId, int64_t& riCost, uint32_t& ruiWeapon)
{
    const ActiveSkillTable* pkTable = ActiveSkillTable::GetInstance();
    if (pkTable == nullptr)
        return false;
    ByteReader kRow = pkTable->GetReaderById(usSkillId);
    if (kRow.Size() == 0)
        return false;
    // Weapon and cost are written before the Ok test below, so after a false result the caller
    // must not use either of them.
    kRow.Seek(kSlotSkillWeaponOffset);
    ruiWeapon = kRow.U32();
    kRow.Seek(kSlotSkillCostOffset);
    riCost = kRow.I32();
    if (!kRow.Ok())
        return false;
    const int8_t cLevel = static_cast<int8_t>(GetSkillUpgradeLevels(usSkillId)[1]);
    if (cLevel != 0)
    {
        // A reduction column outside the row counts as none.
        ByteReader kReduction = pkTable->GetReaderById(usSkillId);
        // The columns lie four bytes apart: level 1 reads at byte 435 + 4 = 439, level 3 at 447.
        // The level is signed, so -128 gives -77, which has to be refused before the cast to
        // size_t would turn it into a huge offset.
        const int64_t iOffset = static_cast<int64_t>(kSlotSkillReductionTable) + 4 * static_cast<int64_t>(cLevel);
        if (iOffset >= 0 && kReduction.Seek(static_cast<size_t>(iOffset)))
        {
            const int32_t iValue = kReduction.I32();
            if (kReduction.Ok())
                riCost -= iValue;
        }
    }
    return true;
}

bool SlotMainCharHasAbState(uint32_t uiKind)
{
    // Before a main character exists no state counts as present.
    return g_PKMAINCHAR != nullptr && g_PKMAINCHAR->HasAbStateOfKind(uiKind);
}
}  // namespace

// The index is written before the file name has been read, so both outputs count only when the
// result is true.
bool ReadItemViewIcon(uint16_t usItemId, std::string& rkFile, int32_t& riIndex)
{
    const ItemViewInfoTable* pkTable = ItemViewInfoTable::GetInstance();
    if (pkTable == nullptr || usItemId == kSlotNoId)
        return false;
    ByteReader kRow = pkTable->GetReaderById(usItemId);
    if (kRow.Size() == 0)
        return false;
    kRow.Seek(kSlotItemViewIconIndexOffset);
    riIndex = kRow.I32();
    kRow.Seek(kSlotItemViewIconFileOffset);
    rkFile = kRow.FieldText(32);
    return kRow.Ok();
}

// Gets from an item to its skill by name: the info row holds the skill's name in 32 bytes, and
// that name is looked up among the named records. Each failed step, an empty name included, gives
// 0xFFFF, on which ShowItem leaves the key as it is.
uint16_t ItemSkillKey(uint16_t usItemId)
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (pkTable == nullptr || usItemId == kSlotNoId)
        return kSlotNoId;
    ByteReader kRow = pkTable->GetReaderById(usItemId);
    if (!kRow.Seek(kSlotItemSkillNameOffset))
        return kSlotNoId;
    const std::string kName = kRow.FieldText(32);
    if (!kRow.Ok() || kName.empty())
        return kSlotNoId;
    const uint8_t* pucSkill = LookupNamedRecord(kName.c_str());
    // The record begins with its id, low byte first: the bytes 0x34, 0x12 give 0x1234.
    return pucSkill != nullptr ? static_cast<uint16_t>(pucSkill[0] | pucSkill[1] << 8) : kSlotNoId;
}

QuickSlotBut::~QuickSlotBut() = default;

bool QuickSlotBut::Create(int32_t iX, int32_t iY, uint32_t uiSlot, PgWin* pkParent)
{
    if (!IconMaterialBut::Create(iX, iY, pkParent))
        return false;
    // Both clicks carry the slot's place on the bar (0 to 17), not the index of the shortcut
    // entry; the bar adds its page when it handles the command.
    m_uiSlot = uiSlot;
    SetCommandId(kPickUpCommand);
    SetCommandArg(uiSlot);
    SetSecondArg(uiSlot);
    m_pkCountText = CreateUiLabel(18, 20, 14, 12, 0, this);
    if (m_pkCountText != nullptr)
        m_pkCountText->SetAlign(2);
    // Drops reach the second drop test (CanDropAlt), which refuses them while unavailable.
    SetAcceptsDrops(true);
    // Reached only once the base button exists, so a failed build leaves no pointer in the
    // cool-time registry.
    RegisterCoolTimeSlot(this);
    return true;
}

QuickSlotBut* CreateQuickSlotBut(int32_t iX, int32_t iY, uint32_t uiSlot, PgWin* pkParent)
{
    return CreateWindowOf<QuickSlotBut>(
        [&](QuickSlotBut& kBut) { return kBut.Create(iX, iY, uiSlot, pkParent); });
}

// The flag is kept apart from the text's own visibility: SetVisible hides the text together with
// the button and needs the flag to know whether to bring it back.
void QuickSlotBut::SetCountText(const char* pcText, bool bShown)
{
    m_bCountShown = bShown;
    if (m_pkCountText == nullptr)
        return;
    m_pkCountText->SetText(pcText);
    m_pkCountText->SetVisible(bShown);
}

void QuickSlotBut::SetTintBytes(uint8_t ucR, uint8_t ucG, uint8_t ucB, uint8_t ucA)
{
    m_aucTint[0] = ucR;
    m_aucTint[1] = ucG;
    m_aucTint[2] = ucB;
    m_aucTint[3] = ucA;
    SetOverlayColor(ucR, ucG, ucB, ucA);
}

// Shared by both item kinds. A null pkItem still gets its icon, but no count, and keeps the empty
// key that ShowEntry set. bOwnCount chooses the number: the stack of this one object for a bag
// slot, or the inventory's count for the whole id.
void QuickSlotBut::ShowItem(uint16_t usItemId, const ItemObject* pkItem, bool bOwnCount)
{
    SetColor(0.0f, 0.0f, 0.0f, 0.0f);
    SetTintBytes(0, 0, 0, 0);
    std::string kFile;
    int32_t iIndex = -1;
    if (!ReadItemViewIcon(usItemId, kFile, iIndex))
        return;
    SetIcon(LookupIconSheet(kFile.c_str()), iIndex, kSlotIconSide, kSlotIconSide);
    if (pkItem == nullptr)
    {
        SetCountText("", false);
        return;
    }
    // The number depends on what the item could stack to, not on what is held: a single piece of a
    // stackable item shows 1, while an item with a maximum of 1 shows nothing.
    if (pkItem->GetMaxStack() >= 2)
    {
        char acCount[16];
        const uint32_t uiCount = bOwnCount ? pkItem->GetCount() : Inventory::Get().CountStackableItem(usItemId);
        std::snprintf(acCount, sizeof(acCount), "%d", static_cast<int32_t>(uiCount));
        SetCountText(acCount, true);
    }
    else
    {
        SetCountText("", false);
    }
    const uint16_t usKey = ItemSkillKey(usItemId);
    if (usKey != kSlotNoId)
        SetKey(usKey);
}

void QuickSlotBut::ShowEntry()
{
    ShortcutEntry* pkEntry = m_spEntry.get();
    if (pkEntry == nullptr)
    {
        // Everything an earlier entry may have left is reset here. RefreshSlots afterwards enables
        // an empty slot that lies before the length handle, but leaves it invisible.
        SetIcon(nullptr, -1, kSlotIconSide, kSlotIconSide);
        if (m_spIcon)
            m_spIcon->SetAppCulled(true);
        SetCountText("", false);
        SetLevels(0);
        SetVisible(false);
        SetEnabled(false);
        return;
    }
    switch (pkEntry->GetKind())
    {
    case 1:
    case 3:
    {
        SetKey(kSlotNoId);
        SetCountText("", false);
        // Kind 3 shares only the resets with kind 1. The cast is valid for kind 1 alone, so kind 3
        // ends up with no skill id and keeps the cleared key.
        const uint16_t usSkill = pkEntry->GetKind() == 1 ? static_cast<SkillShortcut*>(pkEntry)->m_usSkillId : kSlotNoId;
        if (usSkill != kSlotNoId)
        {
            SetItemIndex(usSkill);
            SetKey(usSkill);
        }
        SetLevels(0);
        if (pkEntry->GetKind() == 1)
            ReloadMaterial();
        break;
    }
    case 2:
    {
        SetKey(kSlotNoId);
        SetCountText("", false);
        ActionViewEntry kRow;
        if (SlotReadActionRow(static_cast<ActionShortcut*>(pkEntry)->m_auiValues[0], kRow))
        {
            // ComputeTint leaves many actions untouched, so a tint left behind by the slot's
            // previous entry has to be wiped here or it would stay.
            SetColor(0.0f, 0.0f, 0.0f, 0.0f);
            SetTintBytes(0, 0, 0, 0);
            SetIcon(LookupIconSheet(kRow.kIconFile.c_str()), kRow.usIconIndex, kSlotIconSide, kSlotIconSide);
            if (m_spIcon)
                m_spIcon->SetAppCulled(false);
            SetAppCulled(false);
            SetEnabled(true);
        }
        SetLevels(0);
        ClearIcon();
        break;
    }
    case 4:
    case 5:
    {
        m_bCountShown = true;
        SetKey(kSlotNoId);
        if (pkEntry->GetKind() == 4)
        {
            const uint16_t usItem = static_cast<ItemShortcut*>(pkEntry)->m_usItemId;
            if (usItem != kSlotNoId)
                ShowItem(usItem, Inventory::Get().FindItem(usItem), false);
        }
        else
        {
            // A frozen slot stops before the bag is looked at. An item that is missing from its
            // place for the moment is therefore not taken for a stale entry and dropped below.
            if (m_bFrozen)
            {
                SetLevels(0);
                return;
            }
            const uint32_t uiSlot = static_cast<BagSlotShortcut*>(pkEntry)->m_uiBagSlot;
            const ItemObject* pkItem = uiSlot < kSlotBagSlotCount ? Inventory::Get().GetItem(kInvBag, uiSlot) : nullptr;
            if (pkItem == nullptr || pkItem->GetItemClass() != kSlotItemClass)
            {
                // The entry no longer names a slot item: the shortcut data drops such entries.
                SetColor(0.0f, 0.0f, 0.0f, 0.0f);
                // ComputeTint returns false for an empty slot, so Update would not clear this
                // overlay later.
                SetTintBytes(0, 0, 0, 0);
                // The button's own reference keeps the entry alive while the shortcut data drops
                // it. Only then is the reference let go, and the nested call takes the empty
                // branch, which cannot nest again.
                ShortcutData::Get().ValidateEntries();
                m_spEntry = nullptr;
                ShowEntry();
                return;
            }
            if (pkItem->GetItemId() == kSlotNoId)
                return;
            ShowItem(pkItem->GetItemId(), pkItem, true);
        }
        SetLevels(0);
        ClearIcon();
        break;
    }
    default:
        break;
    }
    // Undoes the hiding done by the empty branch. Since this shows any filled slot, a caller that
    // wants some slots hidden, as RefreshSlots does past the handle, must hide them after
    // ShowEntry.
    if (m_spIcon)
        m_spIcon->SetAppCulled(false);
    SetVisible(true);
    SetEnabled(true);
}

void QuickSlotBut::SetVisible(bool bVisible)
{
    IconMaterialBut::SetVisible(bVisible);
    SetAppCulled(!bVisible);
    if (m_pkCountText != nullptr)
        m_pkCountText->SetVisible(bVisible && m_bCountShown);
}

void QuickSlotBut::ProcessMouse(bool& rbHovered)
{
    if (!IsShownWithParents())
    {
        // The base handling is skipped while hidden, so a frame lit at the moment of hiding would
        // otherwise stay lit.
        if (m_spOverFrame)
            m_spOverFrame->SetAppCulled(true);
        if (m_spClickFrame)
            m_spClickFrame->SetAppCulled(true);
        return;
    }
    IconMaterialBut::ProcessMouse(rbHovered);
}

// The output is written only when the result is true; false means keep the present tint, not clear
// it. Black at alpha 128 dims, red at alpha 128 blocks, and alpha 0 leaves the icon clear whatever
// the other three bytes are.
bool QuickSlotBut::ComputeTint(const ShortcutEntry* pkEntry, uint8_t aucOut[4])
{
    // Returns true so that a case can write the colour and report it in one statement.
    auto Set = [aucOut](uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        aucOut[0] = r;
        aucOut[1] = g;
        aucOut[2] = b;
        aucOut[3] = a;
        return true;
    };
    if (pkEntry == nullptr)
        return false;
    switch (pkEntry->GetKind())
    {
    case 1:
    {
        const uint16_t usSkill = static_cast<const SkillShortcut*>(pkEntry)->m_usSkillId;
        if (usSkill == kSlotNoId)
            return false;
        // Decided before the skill row is read, so cost, weapon and states have no say for these
        // skills.
        if (IsSpecialSkillId(usSkill) && !IsGatheringSkill(usSkill))
            return Set(0, 0, 0, 128);
        int64_t iCost = 0;
        uint32_t uiWeapon = 0;
        if (!SlotSkillCost(usSkill, iCost, uiWeapon))
            return false;
        // The comparison is done in signed 64 bits because a reduction may exceed the cost: 10
        // less 12 is -2, which an SP of 0 still meets.
        if (static_cast<int64_t>(PlayerCharData::Get().GetSP()) < iCost)
            return Set(255, 0, 0, 128);
        if (!Inventory::Get().QueryWeaponKind(uiWeapon) || SlotMainCharHasAbState(kSlotAbStateSilence) ||
            SlotMainCharHasAbState(kSlotAbStateBound))
            return Set(255, 0, 0, 128);
        return Set(255, 0, 0, 0);
    }
    case 4:
    {
        const uint16_t usItem = static_cast<const ItemShortcut*>(pkEntry)->m_usItemId;
        if (usItem == kSlotNoId)
            return Set(0, 0, 0, 0);
        if (Inventory::Get().FindItem(usItem) == nullptr)
            return Set(0, 0, 0, 128);
        // A held item writes nothing; clearing the overlay is left to ShowItem, which zeroes it at
        // each redraw.
        return false;
    }
    case 5:
        return Set(0, 0, 0, 0);
    case 2:
    {
        const auto* pkAction = static_cast<const ActionShortcut*>(pkEntry);
        ActionViewEntry kRow;
        if (!SlotReadActionRow(pkAction->m_auiValues[0], kRow))
            return false;
        // What value 2 means depends on the row's group: in group 0 the codes 8 and 9 are the two
        // stones, in group 2 it is a slot of the kInvList15 inventory, checked against the list's
        // size before the lookup.
        const uint32_t uiCode = pkAction->m_auiValues[2];
        if (kRow.uiGroup == 0 && (uiCode == kSlotHpStoneCode || uiCode == kSlotSpStoneCode))
        {
            const PlayerCharData& kData = PlayerCharData::Get();
            const uint32_t uiStones = uiCode == kSlotHpStoneCode ? kData.GetHPStoneCount() : kData.GetSPStoneCount();
            return uiStones != 0 ? Set(0, 0, 0, 0) : Set(0, 0, 0, 128);
        }
        if (kRow.uiGroup == 2)
        {
            const bool bHeld = uiCode < kSlotActionItemListSize && Inventory::Get().GetItem(kInvList15, uiCode) != nullptr;
            return bHeld ? Set(0, 0, 0, 0) : Set(0, 0, 0, 128);
        }
        return false;
    }
    default:
        return false;
    }
}

void QuickSlotBut::Update(float fTime)
{
    IconMaterialBut::Update(fTime);
    UpdateWeaponTitle(false);
    uint8_t aucTint[4];
    if (ComputeTint(m_spEntry.get(), aucTint))
        SetTintBytes(aucTint[0], aucTint[1], aucTint[2], aucTint[3]);
}

// The drop is handed over from inside this test, and the bar's answer becomes the result. The
// entry index counts across pages: slot 5 on page 2 is 2 x 18 + 5 = 41. A parent that is no
// ShortCutWin, or a drag without an icon, is refused.
bool QuickSlotBut::CanDropAlt(UiDrag* pkDrag, int32_t, int32_t)
{
    if (m_bUnavailable)
        return false;
    auto* pkBar = dynamic_cast<ShortCutWin*>(GetParentWin());
    DragSlotIcon* pkIcon = DragSlotRecord::IconOf(pkDrag);
    if (pkBar == nullptr || pkIcon == nullptr)
        return false;
    return pkBar->DropOnSlot(*pkIcon, m_uiSlot + static_cast<uint32_t>(pkBar->GetPage()) * ShortCutWin::kSlotCount);
}

// Items are looked up again at each call rather than remembered, so one that has left the
// inventory simply gives no tooltip.
void QuickSlotBut::ShowTooltip()
{
    ShortcutEntry* pkEntry = m_spEntry.get();
    if (pkEntry == nullptr)
        return;
    switch (pkEntry->GetKind())
    {
    case 4:
    {
        const uint16_t usItem = static_cast<ItemShortcut*>(pkEntry)->m_usItemId;
        if (const ItemObject* pkItem = usItem != kSlotNoId ? Inventory::Get().FindItem(usItem) : nullptr)
            ShowItemTooltip(this, pkItem);
        return;
    }
    case 5:
    {
        const uint32_t uiSlot = static_cast<BagSlotShortcut*>(pkEntry)->m_uiBagSlot;
        if (const ItemObject* pkItem = uiSlot < kSlotBagSlotCount ? Inventory::Get().GetItem(kInvBag, uiSlot) : nullptr)
            ShowItemTooltip(this, pkItem);
        return;
    }
    case 1:
    {
        const uint16_t usSkill = static_cast<SkillShortcut*>(pkEntry)->m_usSkillId;
        if (usSkill != kSlotNoId)
            ShowSkillTooltip(this, usSkill, true, nullptr, false);
        return;
    }
    case 2:
    {
        ActionViewEntry kRow;
        if (SlotReadActionRow(static_cast<ActionShortcut*>(pkEntry)->m_auiValues[0], kRow))
        {
            // The shared tooltip window must be attached and filled before the base call shows it.
            SetTooltipWindow(GetSharedUiTooltip());
            SetTooltipText(kRow.kDisplayText.c_str());
            PgWin::ShowTooltip();
        }
        return;
    }
    default:
        return;
    }
}

// RefreshSlots chooses the second id from the entry's kind, for example 9 for an item id and 10
// for a bag slot.
void QuickSlotBut::OnRightClick()
{
    if (GetParentWin() != nullptr)
        PostUiNotify(GetParentWin(), m_uiSecondId, m_uiSlot);
}
