/*
 * Puts a title item from the bag on a weapon or takes a title off it; m_bDelete, set by the
 * derived constructor before the scene loads, decides which. DropItem remembers where the weapon
 * lies, and SetWeapon redraws the three rows from its record and enables the buttons that may be
 * pressed. A row button reaches ApplyRow, which only sends a request; the rows stay as they are
 * until RefreshWeapon or ClearRowSlotOfItem is called. The weapon has to be dropped before the
 * title item, because SetWeapon empties the rows. Closing forgets both.
 */
#include "client/windows/weapontitle/WeaponTitleWin.h"

#include "client/app/framework/PgOwnerParts.h"
#include "client/characters/items/Inventory.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/TableRows.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/ItemInfoLines.h"
#include "client/windows/pattern/DragSlotRecord.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/registry/GameWindowRegistry.h"

#include <cstdio>
#include <string_view>

namespace
{
constexpr uint32_t kWtwNpcTextKey = 0x80A583D6;
constexpr uint32_t kWtwItemNameKey = 0xDCEBE03A;
constexpr uint32_t kWtwQuitKey = 0xA5A4A8EF;
constexpr uint32_t kWtwRegisterTitleKey = 0x3E4E9197;
constexpr uint32_t kWtwDeleteTitleKey = 0xD6F2DD21;
constexpr uint32_t kWtwTargetTipKey = 0xEBFFD741;
constexpr uint32_t kWtwRowTipKey = 0x2E472839;
constexpr uint32_t kWtwMakerKey = 0x98FEEDF6;
constexpr uint32_t kWtwNotWeaponKey = 0x8DF3F602;
constexpr uint32_t kWtwNotTitleKey = 0xD4FCEAF7;
constexpr uint32_t kWtwMissingKey = 0xA896FCE2;
constexpr int kWtwShowTextEvent = 24;
constexpr uint8_t kWtwDepartment = 23;
constexpr uint8_t kWtwRegisterCommand = 1;
constexpr int32_t kWtwRefreshSound = 3;
constexpr size_t kWtwMobNameAt = 2;
constexpr size_t kWtwNameField = 32;

// Low byte first: 0x1234 is appended as 34 12. ApplyRow builds its body from three such values and
// one closing byte, 7 bytes in both windows.
void WtwPutU16(std::vector<uint8_t>& rkBody, uint16_t usValue)
{
    rkBody.push_back(static_cast<uint8_t>(usValue & 0xFF));
    rkBody.push_back(static_cast<uint8_t>(usValue >> 8));
}
}  // namespace

WeaponTitles WeaponTitles::Read(const ItemRecord& kRecord)
{
    WeaponTitles kTitles;
    kTitles.uiFirst = RecordU32(kRecord, 0);
    for (uint32_t i = 0; i < 3; ++i)
    {
        // The id takes the first two bytes of a title slot and a 32-bit word follows it. The
        // word's upper four bits do not belong to the progress: 0xF0000005 reads as 5.
        kTitles.ausTitle[i] = RecordU16(kRecord, kWeaponTitleSlotOffsets[i]);
        kTitles.auiProgress[i] = RecordU32(kRecord, kWeaponTitleSlotOffsets[i] + 2) & kWeaponTitleCountMask;
    }
    // The maker's name runs to its terminator, but never past 75 characters nor the record.
    for (size_t i = kMakerNameAt; i < kRecord.size() && i < kMakerNameAt + kMakerNameMax && kRecord[i] != 0; ++i)
        kTitles.kMaker.push_back(static_cast<char>(kRecord[i]));
    return kTitles;
}

// Takes the monster's name from its row, puts WTL_ before it and walks the item table until a row
// has exactly that name; the first match wins. A monster named Slime, for example, leads to the
// item row WTL_Slime. SetWeapon shows a title without such an item as text with no icon.
uint16_t FindWeaponTitleItem(uint16_t usMobId)
{
    const MobInfoTable* pkMobs = MobInfoTable::GetInstance();
    const ItemInfoTable* pkItems = ItemInfoTable::GetInstance();
    if (pkMobs == nullptr || pkItems == nullptr)
        return kNoItemId;
    ByteReader kMob = pkMobs->GetReaderById(usMobId);
    if (kMob.Size() == 0 || !kMob.Seek(kWtwMobNameAt))
        return kNoItemId;
    std::string_view kMobName;
    if (!ReadRowText(kMob, kMobName) || kMobName.empty())
        return kNoItemId;
    const std::string kWanted = "WTL_" + std::string(kMobName);
    const uint32_t uiCount = pkItems->GetRowCount();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        ByteReader kRow = pkItems->GetRowReader(i);
        const uint16_t usId = kRow.U16();
        const std::string kName = kRow.FieldText(kWtwNameField);
        // Ok() is asked after both reads, so a row too short for its id and name does not match.
        if (kRow.Ok() && kName == kWanted)
            return usId;
    }
    return kNoItemId;
}

WeaponTitleWin::WeaponTitleWin() = default;
WeaponTitleWin::~WeaponTitleWin() = default;

bool WeaponTitleWin::LoadFromScene(PgEventSink* pkOwner)
{
    m_pkSink = pkOwner;
    // Each use below tests this pointer, so a null one only means no requests and no refresh
    // sound.
    m_pkOwner = FindOwnerInterface<WeaponTitleOwner>(pkOwner);
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\WTitleWin.nif", m_bDelete ? "WeaponTitleDeleteWin" : "WeaponTitleWin", pkOwner,
                      "Panel01"))
        return false;
    kBuild.Image("Theme", kGameWinSkinTexture);
    for (const char* pcPanel : {"Panel02", "Panel03"})
        if (PgWinImage* pkPanel = kBuild.Image(pcPanel, kGameWinTexture))
            pkPanel->SetEnabled(false);
    kBuild.TextAtNode("NPCText", GetTextByHash(kWtwNpcTextKey), 4);
    kBuild.TextAtNode("ItemName", GetTextByHash(kWtwItemNameKey), 4);
    kBuild.ButtonFromNodes(kCmdClose, {"ClsNor", "ClsOver", "ClsClick"});
    if (PgWinBut* pkQuit = kBuild.ButtonFromNodes(kCmdClose, {"QuitBtnNor", "QuitBtnOver", "QuitBtnClick"}))
        CreateLabelOverControl(pkQuit, this, GetTextByHash(kWtwQuitKey));
    if (PgWinText* pkTitle =
            kBuild.TextAtNode("WinTitle", GetTextByHash(m_bDelete ? kWtwDeleteTitleKey : kWtwRegisterTitleKey), 5))
        pkTitle->SetColor(1.0f, 1.0f, 0.0f, 1.0f);
    if (PgWinImage* pkTarget = kBuild.Image("TgetSlot", kGameWinTexture))
        m_pkTarget = CreateIconSlotBut(0, 0, pkTarget);
    const char* const pcStem = m_bDelete ? "RegCancelBtn" : "RegBtn";
    char acNode[32];
    char acOver[32];
    char acClick[32];
    char acLock[32];
    for (uint32_t r = 0; r < kRows; ++r)
    {
        Row& rkRow = m_aRows[r];
        std::snprintf(acNode, sizeof(acNode), "TitleName%02u", r + 1);
        rkRow.pkTitle = kBuild.TextAtNode(acNode, "", 4);
        std::snprintf(acNode, sizeof(acNode), "%sNor%02u", pcStem, r + 1);
        std::snprintf(acOver, sizeof(acOver), "%sOver%02u", pcStem, r + 1);
        std::snprintf(acClick, sizeof(acClick), "%sClick%02u", pcStem, r + 1);
        std::snprintf(acLock, sizeof(acLock), "%sLock%02u", pcStem, r + 1);
        // Commands count from 1 while rows count from 0: row 0 sends 1, and OnEvent5 takes the one
        // off again. The commands 4 and 5 belong to the fourth button and to closing.
        rkRow.pkButton = kBuild.ButtonFromNodes(r + 1, {acNode, acOver, acClick, acLock});
        std::snprintf(acNode, sizeof(acNode), "Slot%02u", r + 1);
        // The slot is a child of its frame image, which is how SetSlotTooltips reaches the image
        // through GetParentWin().
        if (PgWinImage* pkSlot = kBuild.Image(acNode, kGameWinTexture))
            rkRow.pkSlot = CreateIconSlotBut(0, 0, pkSlot);
    }
    std::snprintf(acNode, sizeof(acNode), "%sNor04", pcStem);
    std::snprintf(acOver, sizeof(acOver), "%sOver04", pcStem);
    std::snprintf(acClick, sizeof(acClick), "%sClick04", pcStem);
    std::snprintf(acLock, sizeof(acLock), "%sLock04", pcStem);
    // This button has no row behind it. It stays disabled because Clear and SetWeapon touch only
    // the buttons in m_aRows, and OnEvent5 does nothing for command 4.
    if (PgWinBut* pkFourth = kBuild.ButtonFromNodes(4, {acNode, acOver, acClick, acLock}))
        pkFourth->SetEnabled(false);
    kBuild.TextAtNode("MakerNameText", GetTextByHash(kWtwMakerKey), 4);
    m_pkMaker = kBuild.TextAtNode("MakerName", "", m_bDelete ? 5 : 4);
    SetSlotTooltips();
    Clear();
    kBuild.Place(0.0f, 0.5f);
    return true;
}

// Runs at load and again at each opening, so the shared tooltip window is asked for afresh instead
// of being remembered from load time.
void WeaponTitleWin::SetSlotTooltips()
{
    // The texts show in the shared tooltip window, both over a slot's item and over its empty
    // frame (an empty slot is hidden, so the frame image under it is what the pointer meets).
    PgWin* pkTip = GetSharedUiTooltip();
    auto SetTip = [pkTip](IconSlotBut* pkSlot, uint32_t uiKey) {
        if (pkSlot == nullptr)
            return;
        for (PgWin* pkWin : {static_cast<PgWin*>(pkSlot), pkSlot->GetParentWin()})
        {
            pkWin->SetTooltipText(GetTextByHash(uiKey));
            pkWin->SetTooltipWindow(pkTip);
        }
    };
    SetTip(m_pkTarget, kWtwTargetTipKey);
    for (Row& rkRow : m_aRows)
        SetTip(rkRow.pkSlot, kWtwRowTipKey);
}

// Leaves the row's button alone; Clear and SetWeapon set it themselves. The bag slot 0 written
// here is also a real slot, so only bFilled tells whether the row holds something.
void WeaponTitleWin::EmptyRow(Row& rkRow)
{
    if (rkRow.pkTitle != nullptr)
        rkRow.pkTitle->SetText("");
    if (rkRow.pkSlot != nullptr)
        rkRow.pkSlot->ClearView();
    rkRow.bFilled = false;
    rkRow.uiBagSlot = 0;
}

// With the buttons enabled and no weapon, DropItem already takes a title item onto a row, but
// pressing its button only prints the missing text, since ApplyRow asks for a weapon too.
void WeaponTitleWin::Clear()
{
    if (m_pkTarget != nullptr)
        m_pkTarget->ClearView();
    m_bHasWeapon = false;
    m_bWeaponEquipped = false;
    m_uiWeaponSlot = 0;
    for (Row& rkRow : m_aRows)
    {
        EmptyRow(rkRow);
        if (rkRow.pkButton != nullptr)
            rkRow.pkButton->SetEnabled(true);
    }
    if (m_pkMaker != nullptr)
        m_pkMaker->SetText("");
}

// Rebuilds the rows from the record, so a title item lying on a row has to be placed again. For a
// weapon with the titles 7, none, none the register window enables only the second button, the
// first free row; the delete window enables only the first, and only while a clear item is found.
void WeaponTitleWin::SetWeapon(const ItemRecord& kRecord)
{
    const WeaponTitles kTitles = WeaponTitles::Read(kRecord);
    if (m_pkMaker != nullptr)
        m_pkMaker->SetText("");
    const bool bClearItem = Inventory::Get().FindWeaponTitleClearItem() >= 0;
    bool bFirstFree = true;
    bool bAnyTitle = false;
    for (uint32_t r = 0; r < kRows; ++r)
    {
        Row& rkRow = m_aRows[r];
        EmptyRow(rkRow);
        if (rkRow.pkSlot != nullptr)
            rkRow.pkSlot->SetTooltipText(GetTextByHash(kWtwRowTipKey));
        const uint16_t usTitle = kTitles.ausTitle[r];
        bool bEnabled = false;
        if (usTitle == WeaponTitles::kNoTitle)
        {
            bEnabled = !m_bDelete && bFirstFree;
            bFirstFree = false;
        }
        else
        {
            bAnyTitle = true;
            const uint16_t usShown = FindWeaponTitleItem(usTitle);
            if (usShown != kNoItemId && rkRow.pkSlot != nullptr)
                rkRow.pkSlot->ShowItem(usShown, static_cast<int32_t>(kTitleItemClass), 0, 1);
            // The title's text needs the monster's row, not its title item (empty without the row).
            if (rkRow.pkTitle != nullptr)
                rkRow.pkTitle->SetText(
                    FormatWeaponTitleText(usTitle, kTitles.auiProgress[r], RecordU16(kRecord, 0)).c_str());
            // In the delete window the weapon's own title makes the row ready for ApplyRow. In the
            // register window bFilled stays false here and turns true only when DropItem puts a
            // title item on the row.
            rkRow.bFilled = m_bDelete;
            bEnabled = m_bDelete && bClearItem;
        }
        if (rkRow.pkButton != nullptr)
            rkRow.pkButton->SetEnabled(bEnabled);
    }
    if (bAnyTitle && m_pkMaker != nullptr)
        m_pkMaker->SetText(kTitles.kMaker.c_str());
}

// Does nothing once Clear has run, so an answer that comes after closing leaves the window empty.
// The remembered weapon slot is not changed; only the display is renewed.
void WeaponTitleWin::RefreshWeapon(const ItemObject* pkItem)
{
    if (!m_bHasWeapon || pkItem == nullptr)
        return;
    SetWeapon(pkItem->GetRecord());
    if (m_pkTarget != nullptr)
        m_pkTarget->ShowItem(pkItem->GetItemId(), static_cast<int32_t>(pkItem->GetItemClass()), 0, 1);
    if (m_pkOwner != nullptr)
        m_pkOwner->PlayUiSound(kWtwRefreshSound);
}

// The delete window is left out because its rows stand for the weapon's titles, not for bag items.
// bFilled is tested because an empty row also carries slot 0.
void WeaponTitleWin::ClearRowSlotOfItem(uint16_t usLocation)
{
    if (LocationType(usLocation) != kInvBag)
        return;
    for (Row& rkRow : m_aRows)
        if (rkRow.bFilled && !m_bDelete && rkRow.uiBagSlot == LocationSlot(usLocation))
            EmptyRow(rkRow);
}

void WeaponTitleWin::PrintToOwner(uint32_t uiKey)
{
    SendEvent(kWtwShowTextEvent, reinterpret_cast<uintptr_t>(GetTextByHash(uiKey)), this);
}

uint16_t WeaponTitleWin::WeaponLocation() const
{
    return MakeLocation(m_bWeaponEquipped ? kInvEquipment : kInvBag, m_uiWeaponSlot);
}

// Tries the target slot first, then the rows. A refusal returns before any state is written, so
// what was placed earlier stays. A title item must come from the bag because the request names it
// by its bag location.
bool WeaponTitleWin::DropItem(ItemObject* pkItem, int32_t iKind, uint32_t uiSlot, int32_t iX, int32_t iY)
{
    if (pkItem == nullptr || (iKind != kDragFromBag && iKind != kDragFromEquipment))
        return false;
    if (m_pkTarget != nullptr && m_pkTarget->IsPointInside(iX, iY))
    {
        // The slot limit depends on the source, since WeaponLocation later turns the number into a
        // location there. A slot out of range is refused with the same text as a wrong item.
        if (pkItem->GetItemClass() != kWeaponClass ||
            uiSlot >= (iKind == kDragFromEquipment ? kEquipSlots : kBagSlots))
        {
            PrintToOwner(kWtwNotWeaponKey);
            return false;
        }
        m_bHasWeapon = true;
        m_bWeaponEquipped = iKind == kDragFromEquipment;
        m_uiWeaponSlot = uiSlot;
        m_pkTarget->ShowItem(pkItem->GetItemId(), static_cast<int32_t>(pkItem->GetItemClass()), 0, 1);
        SetWeapon(pkItem->GetRecord());
        return true;
    }
    if (iKind != kDragFromBag)
        return false;
    // Anywhere off the target slot only a title item is taken; any other bag item is refused with
    // its text wherever it lands.
    if (pkItem->GetItemClass() != kTitleItemClass)
    {
        PrintToOwner(kWtwNotTitleKey);
        return false;
    }
    for (Row& rkRow : m_aRows)
    {
        if (rkRow.pkSlot == nullptr || !rkRow.pkSlot->IsPointInside(iX, iY))
            continue;
        // A title item is taken only by a row whose button is enabled (in either window); on any
        // other row it is not taken, and it is no wrong item, so nothing is said.
        if (uiSlot >= kBagSlots || rkRow.pkButton == nullptr || !rkRow.pkButton->IsEnabled())
            return false;
        // A row that already holds a title item takes the new one in its place, as only the
        // button's state is asked.
        rkRow.pkSlot->ShowItem(pkItem->GetItemId(), static_cast<int32_t>(pkItem->GetItemClass()), 0, 1);
        rkRow.bFilled = true;
        rkRow.uiBagSlot = uiSlot;
        return true;
    }
    return false;
}

// Performs the drop as well as judging it: true means DropItem has already placed the item.
// m_iKind tells the source, m_auiValues[0] the slot there, and m_auiValues[2] carries the item's
// address as an integer.
bool WeaponTitleWin::CanDrop(UiDrag* pkDrag, int32_t iX, int32_t iY)
{
    DragSlotIcon* pkIcon = DragSlotRecord::IconOf(pkDrag);
    // Nothing happens while the dragged entry is busy.
    if (pkIcon == nullptr || pkIcon->m_iLocked != 0 || pkIcon->m_auiValues[1] != 0 || pkIcon->m_auiValues[2] == 0)
        return false;
    return DropItem(reinterpret_cast<ItemObject*>(pkIcon->m_auiValues[2]), pkIcon->m_iKind,
                    static_cast<uint32_t>(pkIcon->m_auiValues[0]), iX, iY);
}

bool WeaponTitleWin::OnDrop(UiDrag* pkDrag, int32_t iX, int32_t iY)
{
    if (!IsVisible() || !IsPointInside(iX, iY))
        return false;
    AcceptDrop(pkDrag, iX, iY);
    return true;
}

void WeaponTitleWin::ApplyRow(uint32_t uiRow)
{
    if (uiRow >= kRows)
        return;
    const Row& rkRow = m_aRows[uiRow];
    if (!m_bHasWeapon || !rkRow.bFilled)
    {
        PrintToOwner(kWtwMissingKey);
        return;
    }
    // Department and command are the same for both windows; the closing byte differs, 1 to
    // register and 0 to delete.
    WindowRequest kRequest{kWtwDepartment, kWtwRegisterCommand, {}};
    if (!m_bDelete)
    {
        WtwPutU16(kRequest.kBody, MakeLocation(kInvBag, rkRow.uiBagSlot));
        WtwPutU16(kRequest.kBody, WeaponLocation());
        // The register request has no value of its own here: zeros.
        WtwPutU16(kRequest.kBody, 0);
        kRequest.kBody.push_back(1);
    }
    else
    {
        // Weapon and clear item are looked up again at the press, since they may have moved after
        // the drop. If either is gone, nothing is sent and nothing is said. The title id likewise
        // comes from the weapon's present record.
        const ItemObject* pkWeapon =
            Inventory::Get().GetItem(m_bWeaponEquipped ? kInvEquipment : kInvBag, m_uiWeaponSlot);
        const int32_t iClear = Inventory::Get().FindWeaponTitleClearItem();
        if (pkWeapon == nullptr || iClear < 0)
            return;
        WtwPutU16(kRequest.kBody, static_cast<uint16_t>(iClear));
        WtwPutU16(kRequest.kBody, WeaponLocation());
        WtwPutU16(kRequest.kBody, RecordU16(pkWeapon->GetRecord(), kWeaponTitleSlotOffsets[uiRow]));
        kRequest.kBody.push_back(0);
    }
    if (m_pkOwner != nullptr)
        m_pkOwner->SendRequest(kRequest);
}

void WeaponTitleWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    if (uiA >= 1 && uiA <= kRows)
        ApplyRow(static_cast<uint32_t>(uiA - 1));
    else if (uiA == kCmdClose)
        PostUiEvent(this, 1, 0, 0);
}

void WeaponTitleWin::PlayOpenSound()
{
    PgWinFrame::PlayOpenSound();
    SetSlotTooltips();
}

void WeaponTitleWin::PlayCloseSound()
{
    PgWinFrame::PlayCloseSound();
    Clear();
    // Closing ends the NPC conversation.
    if (m_pkOwner != nullptr)
        m_pkOwner->SendRequest(WindowRequest{8, 11, {}});
}

WeaponTitleWin* CreateWeaponTitleWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<WeaponTitleWin>(pkOwner);
}

WeaponTitleDeleteWin* CreateWeaponTitleDeleteWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<WeaponTitleDeleteWin>(pkOwner);
}

// The registered names match the window names LoadFromScene gives the frames, so change them
// together.
void RegisterWeaponTitleWindows()
{
    RegisterGameWindow("WeaponTitleWin", [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateWeaponTitleWin(pkOwner); });
    RegisterGameWindow("WeaponTitleDeleteWin",
                       [](PgEventSink* pkOwner, int32_t) -> PgWin* { return CreateWeaponTitleDeleteWin(pkOwner); });
}
