/*
 * Shows the house's charged inventory as equipment slots, furniture cells and a preview picture,
 * and runs the small menu for resting, private store and entrance. Slot buttons hold no items:
 * every frame they look their slot up in the shared Inventory and redraw when the object differs.
 * Clicks arrive as command numbers in OnEvent5, drops through CanDrop, and both end in requests to
 * the HouseInventoryOwner; nothing here moves an item itself. LoadFromScene has to succeed before
 * the other methods have controls to work on.
 */
#include "client/windows/minihouse/inventory/MiniHouseInventoryWin.h"

#include "client/app/helpers/ResourcePaths.h"
#include "client/characters/items/Inventory.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/minihouse/inventory/HouseInventoryOwner.h"
#include "client/windows/pattern/GameWindow.h"
#include "engine/core/texture/ImageConverterBase.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr uint8_t kStateResting = 4;
constexpr uint8_t kStatePrivateStore = 5;
constexpr const char* kDefaultPreview = "mushroom";

// A row name used inside a path: no folder steps, drive or separators.
bool IsPlainPreviewName(const std::string& kName)
{
    // The name comes from a data row and is pasted into a file path, so an empty name, a
    // separator, a colon or ".." is refused. "a.b" passes, "..\x" does not.
    return !kName.empty() && kName.find_first_of(":\\/") == std::string::npos && kName.find("..") == std::string::npos;
}

NiRefPtr<NiTexture> LoadPreviewTexture(const std::string& kName)
{
    ImageConverterBase* pkConverter = ImageConverterBase::GetCurrent();
    // Returns an empty pointer when the name is refused, no image converter exists or the file
    // cannot be read; ShowPreview then leaves the picture as it is.
    if (!IsPlainPreviewName(kName) || pkConverter == nullptr)
        return NiRefPtr<NiTexture>();
    char acPath[512];
    std::snprintf(acPath, sizeof(acPath), "%sgame\\MiniHouse\\%s.dds", GetResMenuPath(), kName.c_str());
    NiRefPtr<NiPixelData> spPixels = pkConverter->ReadImageFile(acPath, nullptr);
    if (!spPixels)
        return NiRefPtr<NiTexture>();
    NiTextureFormatPrefs kPrefs;
    // The preview texture is made without mipmaps.
    kPrefs.m_eMipMapped = NiTextureFormatPrefs::MIP_NO;
    return NiRefPtr<NiTexture>(NiSourceTexture::CreateFromPixelData(spPixels.get(), kPrefs).get());
}

void ShowItemIn(IconSlotBut& kSlot, const ItemObject& kItem)
{
    kSlot.ShowItem(kItem.GetItemId(), static_cast<int32_t>(kItem.GetItemClass()), 0, kItem.GetCount());
}
}  // namespace

// ---- Slots --------------------------------------------------------------------------------------------

bool MiniHouseSlotButton::CreateSlot(int32_t iX, int32_t iY, int32_t iIndex, int32_t iKind, MiniHouseInventoryWin* pkWin)
{
    if (!IconSlotBut::Create(iX, iY, pkWin))
        return false;
    m_iIndex = iIndex;
    m_iKind = iKind;
    m_pkWin = pkWin;
    ClearView();
    SetHoverFrames(true);
    SetAcceptsDrops(true);
    return true;
}

// Equipment slots use their index as the inventory slot, while furniture cells lie
// kFirstFurnitureSlot further on: cell 3 reads slot 3 + kFirstFurnitureSlot. UseCell and the
// equipment drop add the same offset, so the three must stay in step.
uint32_t MiniHouseSlotButton::GetInventorySlot() const
{
    const uint32_t uiIndex = m_iIndex < 0 ? 0 : static_cast<uint32_t>(m_iIndex);
    return m_iKind == kKindFurniture ? uiIndex + MiniHouseInventoryWin::kFirstFurnitureSlot : uiIndex;
}

ItemObject* MiniHouseSlotButton::GetItem() const
{
    // A negative index has no slot. Without this test GetInventorySlot would turn it into 0 and
    // the button could show the item of the first slot.
    if (m_iIndex < 0)
        return nullptr;
    return Inventory::Get().GetItem(kInvCharged, GetInventorySlot());
}

void MiniHouseSlotButton::Refresh()
{
    const ItemObject* pkItem = GetItem();
    // Items are compared by pointer, and the remembered one is not dereferenced here, so it may
    // already be gone. m_bShownOnce makes the first refresh draw even when the slot is empty.
    if (pkItem != m_pkShown || !m_bShownOnce)
    {
        m_pkShown = pkItem;
        m_bShownOnce = true;
        if (pkItem != nullptr)
            ShowItemIn(*this, *pkItem);
        else
            ClearView();
    }
    // Set on every call, because ShowPage changes m_bActive without the item changing.
    SetVisible(m_bActive && pkItem != nullptr);
}

void MiniHouseSlotButton::Update(float fTime)
{
    Refresh();
    IconSlotBut::Update(fTime);
}

// This carries out the drop as well as answering for it. Only drags from the bag or from this
// inventory are taken; the window then decides by the kind of slot, and its answer is passed on.
bool MiniHouseSlotButton::CanDrop(UiDrag* pkDrag, int32_t, int32_t)
{
    if (!m_bActive || m_bLocked || m_pkWin == nullptr)
        return false;
    const DragSlotIcon* pkIcon = DragSlotRecord::IconOf(pkDrag);
    if (pkIcon == nullptr || (pkIcon->m_iKind != kHouseDragFromBag && pkIcon->m_iKind != kHouseDragFromHouseInventory))
        return false;
    if (m_iKind == kKindFurniture)
        return m_pkWin->DropOnFurnitureCell(*pkIcon);
    return m_pkWin->DropOnEquipmentSlot(*pkIcon, static_cast<uint32_t>(m_iIndex));
}

void MiniHouseSlotButton::ShowTooltip()
{
    if (m_bLocked)
        return;
    if (const ItemObject* pkItem = GetItem())
        ShowItemTooltip(this, pkItem);
}

bool MiniHousePageButton::CanDrop(UiDrag*, int32_t, int32_t)
{
    // The drop turns the page as a click would; the item stays on the cursor.
    OnClick();
    UiWindowManager::Get().SetKeepDrag(true);
    return true;
}

// ---- The inventory window --------------------------------------------------------------------------------

bool MiniHouseInventoryWin::LoadFromScene(PgEventSink* pkOwner, HouseInventoryOwner* pkGame)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\MinihouseInv.nif", "MiniHouseInventoryWin", pkOwner) ||
        !kBuild.CommonNodes(kTitleKey))
        return false;
    m_pkGame = pkGame;
    if (PgWinText* pkTitle = kBuild.GetTitle())
        pkTitle->SetEnabled(false);
    // Each button is built from three scene nodes, for example "PrePageNor", "PrePageClick" and
    // "PrePageOver". If the normal image is absent that button is skipped and loading goes on.
    for (const auto& kPage : {std::pair<uintptr_t, const char*>{kPrevPage, "PrePage"}, {kNextPage, "NextPage"}})
    {
        const uintptr_t uiCommand = kPage.first;
        const std::string kStem(kPage.second);
        UiNodeImage kImage;
        if (!BuildUiNodeImage(kBuild.GetScene(), (kStem + "Nor").c_str(), FindUiTexture(kGameWinTexture), kImage))
            continue;
        AddUiNodeState(kImage.m_spImage.get(), kBuild.GetScene(), (kStem + "Click").c_str());
        AddUiNodeState(kImage.m_spImage.get(), kBuild.GetScene(), (kStem + "Over").c_str());
        // The node's position is in scene coordinates; subtracting the scene's origin makes it
        // relative to this window.
        const int32_t iX = kImage.m_iX - kBuild.GetOriginX();
        const int32_t iY = kImage.m_iY - kBuild.GetOriginY();
        MiniHousePageButton* pkButton = CreateWindowOf<MiniHousePageButton>([&](MiniHousePageButton& kBut) {
            return kBut.CreateFromImage(iX, iY, kImage.m_spImage.get(), this, uiCommand, nullptr, 0);
        });
        if (pkButton != nullptr)
        {
            // Needed for a dragged item to reach MiniHousePageButton::CanDrop, which turns the
            // page.
            pkButton->SetAcceptsDrops(true);
            pkButton->SetEnabled(false);
        }
    }
    m_pkPreview = kBuild.Image("Plane01", kGameWinTexture);
    if (m_pkPreview != nullptr)
        m_pkPreview->SetEnabled(false);
    std::string kName;
    // The starting picture is the one named by the row for kNoItemId, or "mushroom" when there is
    // no owner or no such row.
    ShowPreview(pkGame != nullptr && pkGame->FindHousePreviewName(kNoItemId, kName) ? kName : std::string(kDefaultPreview));

    char acNode[24];
    for (uint32_t i = 0; i < kEquipSlots; ++i)
    {
        // Index 0 has its own node name; the rest are numbered, so index 1 looks for
        // "EquipSlot01". A missing node only leaves that slot null, unlike the furniture cells
        // below.
        if (i == 0)
            std::snprintf(acNode, sizeof(acNode), "MinihouseSlot");
        else
            std::snprintf(acNode, sizeof(acNode), "EquipSlot%02u", i);
        PgWinImage* pkPlace = kBuild.Image(acNode, kGameWinTexture);
        if (pkPlace == nullptr)
            continue;
        const int32_t iX = pkPlace->GetX() + 1;
        const int32_t iY = pkPlace->GetY() + 1;
        m_apkEquip[i] = CreateWindowOf<MiniHouseSlotButton>([&](MiniHouseSlotButton& kSlot) {
            return kSlot.CreateSlot(iX, iY, static_cast<int32_t>(i), MiniHouseSlotButton::kKindEquipment, this);
        });
        // Equipment slots stay active for good, since ShowPage switches only the furniture cells.
        if (m_apkEquip[i] != nullptr)
            m_apkEquip[i]->m_bActive = true;
    }
    for (uint32_t n = 0; n < kCells; ++n)
    {
        // Node names count from 1: cell 0 sits on "InvItemSlot001".
        std::snprintf(acNode, sizeof(acNode), "InvItemSlot%03u", n + 1);
        PgWinImage* pkPlace = kBuild.Image(acNode, kGameWinTexture);
        // A missing cell node leaves no window.
        if (pkPlace == nullptr)
            return false;
        const int32_t iX = pkPlace->GetX() + 1;
        const int32_t iY = pkPlace->GetY() + 1;
        m_apkCells[n] = CreateWindowOf<MiniHouseSlotButton>([&](MiniHouseSlotButton& kSlot) {
            return kSlot.CreateSlot(iX, iY, static_cast<int32_t>(n), MiniHouseSlotButton::kKindFurniture, this);
        });
        if (m_apkCells[n] == nullptr)
            return false;
        // Both actions carry the cell number, not the inventory slot. OnEvent5 receives it as uiB
        // and hands it to StartDrag or UseCell.
        m_apkCells[n]->SetCommandId(kStartDrag);
        m_apkCells[n]->SetCommandArg(n);
        m_apkCells[n]->SetSecondId(kUseCell);
        m_apkCells[n]->SetSecondArg(n);
        if (pkGame != nullptr)
            m_apkCells[n]->SetTooltipWindow(pkGame->GetSharedTooltip());
    }
    kBuild.Place(0.42f, 0.58f);
    // Has to follow the creation of the cells, as it activates those that exist.
    ShowPage(0);
    return true;
}

void MiniHouseInventoryWin::ShowPreview(const std::string& kName)
{
    // The name is kept even if its texture cannot be loaded, in which case the earlier picture
    // remains.
    m_kPreviewName = kName;
    if (m_pkPreview == nullptr)
        return;
    NiRefPtr<NiTexture> spTexture = LoadPreviewTexture(kName);
    if (spTexture)
        m_pkPreview->SetTexture(spTexture.get());
}

void MiniHouseInventoryWin::ShowPage(uint32_t uiPage)
{
    if (uiPage >= kPages)
        return;
    // Every cell is switched off and refreshed first, so none of the former page stays visible.
    // Page numbers from kPages up are ignored before anything changes.
    for (MiniHouseSlotButton* pkCell : m_apkCells)
        if (pkCell != nullptr)
        {
            pkCell->m_bActive = false;
            pkCell->Refresh();
        }
    m_uiPage = uiPage;
    // Page 0 runs from cell 0 to kCells - 1. The second bound keeps n inside the cell array.
    for (uint32_t n = uiPage * kCells; n < uiPage * kCells + kCells && n < kCells; ++n)
        if (m_apkCells[n] != nullptr)
        {
            m_apkCells[n]->m_bActive = true;
            m_apkCells[n]->Refresh();
        }
}

// The item argument is ignored because the button reads the Inventory itself, so the inventory
// must be changed before this call. Numbers below kEquipSlots mean equipment; higher ones are
// turned back into a cell number by taking off kFirstFurnitureSlot.
bool MiniHouseInventoryWin::SetSlotItem(ItemObject*, uint32_t uiSlot)
{
    // The slot shows what the inventory holds at its next refresh; it is refreshed at once here.
    MiniHouseSlotButton* pkSlot = uiSlot < kEquipSlots ? GetEquipSlot(uiSlot) : GetCell(uiSlot - kFirstFurnitureSlot);
    if (pkSlot != nullptr)
        pkSlot->Refresh();
    return false;
}

// The picture follows the item in charged slot 0. When that slot becomes empty the last picture
// stays.
void MiniHouseInventoryWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    const ItemObject* pkHouse = Inventory::Get().GetItem(kInvCharged, 0);
    const uint16_t usId = pkHouse != nullptr ? pkHouse->GetItemId() : kNoItemId;
    if (usId == m_usPreviewItem)
        return;
    // Stored before the lookup, so an item without a row is looked up once and not again every
    // frame.
    m_usPreviewItem = usId;
    std::string kName;
    if (pkHouse != nullptr && m_pkGame != nullptr && m_pkGame->FindHousePreviewName(usId, kName))
        ShowPreview(kName);
}

// False without an owner, so a caller that got true may use m_pkGame without its own test. Resting
// and an open private store both forbid using items.
bool MiniHouseInventoryWin::MayUse() const
{
    if (m_pkGame == nullptr)
        return false;
    const uint8_t ucState = m_pkGame->GetMainCharState();
    return ucState != kStateResting && ucState != kStatePrivateStore;
}

void MiniHouseInventoryWin::StartDrag(uint32_t uiCell)
{
    MiniHouseSlotButton* pkCell = GetCell(uiCell);
    if (pkCell == nullptr || pkCell->m_bLocked)
        return;
    ItemObject* pkItem = pkCell->GetItem();
    if (pkItem == nullptr)
        return;
    // The icon is a member because the drag is given its address and a local would be gone on
    // return. Value 0 is the cell number, to which the drop adds kFirstFurnitureSlot; value 2 is
    // the item pointer that DraggedItem reads back; value 3 is the count.
    m_kDragIcon = DragSlotIcon();
    m_kDragIcon.m_iKind = kHouseDragFromHouseInventory;
    m_kDragIcon.m_auiValues[0] = uiCell;
    m_kDragIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkItem);
    m_kDragIcon.m_auiValues[3] = pkItem->GetCount();
    m_kDrag.Start(&m_kDragIcon, this);
}

void MiniHouseInventoryWin::UseCell(uint32_t uiCell)
{
    // Nothing is used while something is on the cursor. MayUse also guarantees the owner for the
    // lines below.
    if (uiCell >= kCells || !MayUse() || UiWindowManager::Get().GetDrag() != nullptr)
        return;
    if (m_pkGame->IsStoreQuestionOpen())
    {
        m_pkGame->ShowStoreQuestionNotice(GetTextByHash(kStoreQuestionKey));
        return;
    }
    m_pkGame->UseHouseInventorySlot(uiCell + kFirstFurnitureSlot);
}

void MiniHouseInventoryWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    switch (uiA)
    {
    case kStartDrag: StartDrag(static_cast<uint32_t>(uiB)); return;
    case kUseCell: UseCell(static_cast<uint32_t>(uiB)); return;
    case kPrevPage:
        // The page number is unsigned, so stepping back from 0 would wrap round.
        if (m_uiPage > 0)
            ShowPage(m_uiPage - 1);
        return;
    case kNextPage:
        if (m_uiPage + 1 < kPages)
            ShowPage(m_uiPage + 1);
        return;
    default: return;
    }
}

namespace
{
const ItemObject* DraggedItem(const DragSlotIcon& kIcon)
{
    return reinterpret_cast<const ItemObject*>(kIcon.m_auiValues[2]);
}

bool IsFurnitureItem(const ItemObject* pkItem)
{
    return pkItem != nullptr && pkItem->GetItemClass() == MiniHouseInventoryWin::kFurnitureItemClass;
}
}  // namespace

bool MiniHouseInventoryWin::DropOnFurnitureCell(const DragSlotIcon& kIcon)
{
    // A furniture item from the bag is used from its cell; anything else is taken without effect.
    if (kIcon.m_iKind == kHouseDragFromBag && IsFurnitureItem(DraggedItem(kIcon)) && m_pkGame != nullptr)
        m_pkGame->UseBagCell(static_cast<uint32_t>(kIcon.m_auiValues[0]));
    return true;
}

bool MiniHouseInventoryWin::DropOnEquipmentSlot(const DragSlotIcon& kIcon, uint32_t uiSlot)
{
    // Value 0 is a bag cell or a furniture cell depending on the drag's kind; the same limit is
    // applied to both before it is used.
    if (kIcon.m_auiValues[0] >= kBagSlots)
        return false;
    // Only a furniture item dropped on slot 0, the house itself, has an effect. Other drops are
    // accepted and do nothing.
    if (!IsFurnitureItem(DraggedItem(kIcon)) || uiSlot != 0 || m_pkGame == nullptr)
        return true;
    if (kIcon.m_iKind == kHouseDragFromBag)
    {
        m_pkGame->UseBagCell(static_cast<uint32_t>(kIcon.m_auiValues[0]));
        return true;
    }
    // An open store question refuses the drop with a notice, whereas a character who may not use
    // items has the drop accepted without effect.
    if (m_pkGame->IsStoreQuestionOpen())
    {
        m_pkGame->ShowStoreQuestionNotice(GetTextByHash(kStoreQuestionKey));
        return false;
    }
    if (MayUse())
        m_pkGame->UseHouseInventorySlot(static_cast<uint32_t>(kIcon.m_auiValues[0]) + kFirstFurnitureSlot);
    return true;
}

// ---- The menu ----------------------------------------------------------------------------------------------

bool MiniHouseMenuWin::LoadFromScene(PgEventSink* pkOwner, HouseInventoryOwner* pkGame)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\MiniHouseMenu.nif", "SystemWin", pkOwner) || !kBuild.CommonNodes(kTitleKey))
        return false;
    m_pkGame = pkGame;
    if (PgWinText* pkTitle = kBuild.GetTitle())
        pkTitle->SetEnabled(false);
    m_pkRestButton = kBuild.Button(kRest, "Rest");
    m_pkRestLabel = CreateLabelOverControl(m_pkRestButton, this, GetTextByHash(kRestKey));
    m_pkStoreButton = kBuild.Button(kPrivateStore, "PrivatStore");
    m_pkStoreLabel = CreateLabelOverControl(m_pkStoreButton, this, GetTextByHash(kStoreKey));
    // This label is kept because SetEntranceText changes it later; the two below are never changed
    // here.
    m_pkEntranceLabel = CreateLabelOverControl(kBuild.Button(kEntrance, "Entance"), this, GetTextByHash(kEntranceKey));
    CreateLabelOverControl(kBuild.Button(kChange, "Change"), this, GetTextByHash(kChangeKey));
    CreateLabelOverControl(kBuild.Button(kQuit, "Quit"), this, GetTextByHash(kQuitKey));
    kBuild.Place(0.5f, 0.5f);
    return true;
}

PgWinBut* MiniHouseMenuWin::GetButton(uint32_t uiButton) const
{
    if (uiButton == kRestButton)
        return m_pkRestButton;
    return uiButton == kStoreButton ? m_pkStoreButton : nullptr;
}

void MiniHouseMenuWin::SetEntranceText(const char* pcText)
{
    if (m_pkEntranceLabel != nullptr)
        m_pkEntranceLabel->SetText(pcText != nullptr ? pcText : "");
}

// Button states and texts are set anew every frame from the character's state. State 4 leaves rest
// enabled in white (255) with its resting text and greys the store to 128; state 5 greys both; any
// other state, including 0 without an owner, enables both.
void MiniHouseMenuWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    const uint8_t ucState = m_pkGame != nullptr ? m_pkGame->GetMainCharState() : 0;
    const auto Look = [](PgWinBut* pkButton, PgWinText* pkLabel, bool bEnabled, const char* pcText) {
        if (pkButton != nullptr)
            pkButton->SetEnabled(bEnabled);
        if (pkLabel == nullptr)
            return;
        pkLabel->SetText(pcText);
        const uint8_t ucGrey = bEnabled ? 255 : 128;
        pkLabel->SetColorBytes(ucGrey, ucGrey, ucGrey, 255);
    };
    if (ucState == kStateResting)
    {
        // Resting: the rest button stands up again; the private store waits.
        Look(m_pkRestButton, m_pkRestLabel, true, GetTextByHash(kRestingKey));
        Look(m_pkStoreButton, m_pkStoreLabel, false, GetTextByHash(kStoreKey));
        return;
    }
    const bool bEnabled = ucState != kStatePrivateStore;
    Look(m_pkRestButton, m_pkRestLabel, bEnabled, GetTextByHash(kRestKey));
    Look(m_pkStoreButton, m_pkStoreLabel, bEnabled, GetTextByHash(kStoreKey));
}

void MiniHouseMenuWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    // 0 stands for no message: the menu then closes without posting anything, as for quit.
    uintptr_t uiMessage = 0;
    switch (uiA)
    {
    case kRest: uiMessage = 161; break;
    case kPrivateStore:
        // Inside a house (edit mode not 0) the store is refused with a system message, and the
        // menu still closes.
        if (m_pkGame != nullptr && m_pkGame->GetHouseEditMode() != 0)
            m_pkGame->PrintSystemMessage(GetTextByHash(kStoreInsideKey));
        else
            uiMessage = 152;
        break;
    // One button serves both ways: 194 is posted inside a house, 180 outside or without an owner.
    case kEntrance: uiMessage = m_pkGame != nullptr && m_pkGame->GetHouseEditMode() != 0 ? 194 : 180; break;
    case kHouseInfo: uiMessage = 207; break;
    case kChange: uiMessage = 172; break;
    case kQuit: break;
    // Unknown commands return here, so they do not close the menu.
    default: return;
    }
    if (uiMessage != 0 && m_pkGame != nullptr)
        m_pkGame->PostFrameWorkMessage(uiMessage, 0, 0);
    // Kept last, so the window is not touched after it has been closed.
    UiWindowManager::Get().CloseWindow(this);
}
