/*
 * Runs the furniture window of the house: a grid of cells for four furniture types, each split
 * into pages. LoadFromScene creates the cells of all types and pages at once, stacked on the same
 * slot images, and SelectTab decides which of them are on the page. Cells read their item from
 * Inventory at each update, so moves are sent to the owner and show up here when the inventory
 * changes. Cell commands come back through OnEvent5 to start a drag or open the item menu, while a
 * drop goes from the cell straight to DropOnCell.
 */
#include "client/windows/minihouse/inventory/EditRoomWin.h"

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

#include <cstdio>
#include <string>

namespace
{
// The position in this table is the type's tab number. It also fixes the order of the cell blocks
// in m_apkCells, the drag kinds and the tab nodes, so the order cannot be changed here alone.
constexpr uint32_t kEditTypes[mhEditRoomWin::kTypes] = {kInvFurnitureA, kInvFurnitureB, kInvFurnitureC, kInvFurnitureD};
constexpr uint32_t kEditTypeTabTooltips[mhEditRoomWin::kTypes] = {3053867021, 2736736248, 2731013630, 3908160996};
constexpr uint32_t kEditHouseTabTooltips[mhEditRoomWin::kHouseTabs] = {2611541986, 1279871523, 3874243620,
                                                                       3622977859, 3739758349, 4199170623};
constexpr uintptr_t kEditMinimizeMessage = 212;
// Tested against the first 32-bit value of the item's record: the mask is 0x10000.
constexpr uint32_t kEditDimBit = 1u << 16;
// The furniture value of an item: bytes 3-4 of its record.
constexpr uint32_t kEditFurnitureValueAt = 3;

uint16_t FurnitureValueOf(const ItemObject& kItem)
{
    return RecordU16(kItem.GetRecord(), kEditFurnitureValueAt);
}

// Accepts null, since a node missing from the scene leaves its image or button pointer empty.
void SetShown(PgWin* pkWin, bool bShown)
{
    if (pkWin != nullptr)
        pkWin->SetVisible(bShown);
}
}  // namespace

// The reverse of HouseDragKindOfType: the first edit kind plus 2 gives kInvFurnitureC. A kind
// outside the edit range gives 0, which DropOnCell takes as a refusal.
uint32_t HouseTypeOfDragKind(int32_t iKind)
{
    if (iKind < kHouseDragFirstEditKind || iKind > kHouseDragLastEditKind)
        return 0;
    return kEditTypes[iKind - kHouseDragFirstEditKind];
}

// Also serves as the test for a furniture type: callers treat -1 as not one of the four.
int32_t HouseTabOfType(uint32_t uiType)
{
    for (uint32_t i = 0; i < mhEditRoomWin::kTypes; ++i)
        if (kEditTypes[i] == uiType)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t HouseDragKindOfType(uint32_t uiType)
{
    const int32_t iTab = HouseTabOfType(uiType);
    return iTab < 0 ? 0 : kHouseDragFirstEditKind + iTab;
}

// ---- Cells --------------------------------------------------------------------------------------------

bool MiniHouseInvCell::CreateCell(int32_t iX, int32_t iY, int32_t iSlot, uint32_t uiType, mhEditRoomWin* pkWin)
{
    if (!InvWin::Create(iX, iY, iSlot, pkWin))
        return false;
    SetInventoryType(uiType);
    m_pkWin = pkWin;
    SetHoverFrames(true);
    // Both commands carry the slot within the type, not the index into m_apkCells; GetShownCell
    // adds the block of the current type.
    SetCommandId(mhEditRoomWin::kCellClick);
    SetCommandArg(static_cast<uintptr_t>(iSlot));
    SetSecondId(mhEditRoomWin::kCellUse);
    SetSecondArg(static_cast<uintptr_t>(iSlot));
    return true;
}

bool MiniHouseInvCell::IsItemDimmed(const ItemObject* pkItem)
{
    return pkItem != nullptr && (RecordU32(pkItem->GetRecord(), 0) & kEditDimBit) != 0;
}

void MiniHouseInvCell::Refresh()
{
    const uint32_t uiType = GetInventoryType();
    // A wrong type is merely logged; the lookup below still goes ahead with it.
    if (HouseTabOfType(uiType) < 0 && m_pkWin != nullptr && m_pkWin->GetGame() != nullptr)
        m_pkWin->GetGame()->DebugLine(mhEditRoomWin::kWrongTypeLine);
    ItemObject* pkNow = GetSlot() >= 0 ? Inventory::Get().GetItem(uiType, static_cast<uint32_t>(GetSlot())) : nullptr;
    // The object is replaced only when the pointer differs, but the dimming is set each time,
    // because the bit can change in the record of the same item.
    if (pkNow != GetObject())
        SetObject(pkNow);
    SetDimmed(IsItemDimmed(pkNow));
}

void MiniHouseInvCell::Update(float fTime)
{
    // Done before the base update, which decides whether to show the cell from the item it holds.
    Refresh();
    // The base shows the cell on its page while it holds an item, and hides it elsewhere.
    InvWin::Update(fTime);
}

// More than a test: when the icon is acceptable, DropOnCell sends the move from here. A cell that
// is dimmed, off the page or without a valid slot refuses.
bool MiniHouseInvCell::CanDrop(UiDrag* pkDrag, int32_t, int32_t)
{
    if (IsDimmed() || !IsOnPage() || m_pkWin == nullptr || GetSlot() < 0)
        return false;
    const DragSlotIcon* pkIcon = DragSlotRecord::IconOf(pkDrag);
    // StartDrag writes 0 into this value, so icons that carry anything else there are turned away.
    if (pkIcon == nullptr || pkIcon->m_auiValues[1] != 0)
        return false;
    if (pkIcon->m_iKind < kHouseDragFirstEditKind || pkIcon->m_iKind > kHouseDragLastEditKind)
        return false;
    return m_pkWin->DropOnCell(*pkIcon, static_cast<uint32_t>(GetSlot()));
}

void MiniHouseInvCell::ShowTooltip()
{
    // Brings the item up to date first, so that neither the tooltip nor the repair offer uses one
    // that has left the slot.
    Update(0.0f);
    const ItemObject* pkItem = GetObject();
    if (pkItem == nullptr || m_pkWin == nullptr)
        return;
    HouseInventoryOwner* pkGame = m_pkWin->GetGame();
    // In repair mode a pressed cell offers its furniture from here, because OnClick does nothing
    // but log in that mode. If a piece is already chosen, only a debug line is written. The
    // tooltip is shown in either case.
    if (pkGame != nullptr && pkGame->GetHouseEditMode() == mhEditRoomWin::kEditModeRepair &&
        GetLook() == PgWinBut::LOOK_PRESSED)
    {
        if (pkGame->IsRepairFurnitureChosen())
            pkGame->DebugLine(mhEditRoomWin::kRepairTakenLine);
        else
            pkGame->OfferRepairFurniture(FurnitureValueOf(*pkItem));
    }
    ShowItemTooltip(this, pkItem);
}

void MiniHouseInvCell::OnClick()
{
    if (IsDimmed() || m_pkWin == nullptr)
        return;
    HouseInventoryOwner* pkGame = m_pkWin->GetGame();
    if (pkGame != nullptr && pkGame->GetHouseEditMode() == mhEditRoomWin::kEditModeRepair)
    {
        pkGame->DebugLine(mhEditRoomWin::kRepairClickLine);
        return;
    }
    // Outside repair mode the base handles the click; the cell's command kCellClick leads to
    // StartDrag.
    PgWinBut::OnClick();
}

// Unlike a left click this is not stopped by dimming: UseCell passes the dimmed state on to the
// item menu.
void MiniHouseInvCell::OnRightClick()
{
    PgWinItemBut::OnRightClick();
}

// ---- The window ---------------------------------------------------------------------------------------

uint32_t& mhEditRoomWin::CurrentType()
{
    static uint32_t s_uiType = 0;
    return s_uiType;
}

uint32_t& mhEditRoomWin::CurrentPage()
{
    static uint32_t s_uiPage = 0;
    return s_uiPage;
}

bool mhEditRoomWin::LoadFromScene(PgEventSink* pkOwner, HouseInventoryOwner* pkGame)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\MiniHomeEdit.nif", "mhEditRoomWin", pkOwner))
        return false;
    m_pkGame = pkGame;
    // The skin and the panels first: what comes later is drawn over them.
    kBuild.Image("Theme", kGameWinSkinTexture);
    for (const char* pcPanel : {"Panel01", "Panel02", "Panel03", "Panel04"})
    {
        PgWinImage* pkPanel = kBuild.Image(pcPanel, kGameWinTexture);
        if (pkPanel != nullptr)
            pkPanel->SetEnabled(false);
        // Compared as a std::string because comparing the two pointers would not compare the text.
        // The panel is kept for PlayOpenSound to show.
        if (std::string(pcPanel) == "Panel03")
            m_pkPanel03 = pkPanel;
    }
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetText2ByHash(kTitleText2Key), 1);
    // After Begin, the title is the one part whose absence fails the load; other missing parts are
    // skipped and their pointers stay null.
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    pkTitle->SetEnabled(false);
    PgWin* pkTooltip = pkGame != nullptr ? pkGame->GetSharedTooltip() : nullptr;
    char acNode[24];
    for (uint32_t t = 0; t < kHouseTabs; ++t)
    {
        char acNor[16];
        char acClick[16];
        char acOver[16];
        std::snprintf(acNor, sizeof(acNor), "BtnNor0%u", t + 1);
        std::snprintf(acClick, sizeof(acClick), "BtnClick0%u", t + 1);
        std::snprintf(acOver, sizeof(acOver), "BtnOver0%u", t + 1);
        PgWinBut* pkTab = kBuild.ButtonFromNodes(kFirstHouseTab + t, {acNor, acClick, acOver});
        if (pkTab == nullptr)
            continue;
        pkTab->SetTooltipWindow(pkTooltip);
        pkTab->SetTooltipText(GetText2ByHash(kEditHouseTabTooltips[t]));
        // The guest book is not reached from here.
        if (t == 1)
            pkTab->SetEnabled(false);
    }
    // Spelled out because the second name, "Tab021_On", does not follow the pattern of the others.
    // The names must match the scene's nodes.
    const char* const apcTabOn[kTypes] = {"Tab01_On", "Tab021_On", "Tab03_On", "Tab04_On"};
    for (uint32_t i = 0; i < kTypes; ++i)
    {
        std::snprintf(acNode, sizeof(acNode), "Tab%02u_Off", i + 1);
        m_apkTypeTabs[i] = kBuild.ButtonFromNodes(kFirstTypeTab + i, {acNode});
        if (m_apkTypeTabs[i] != nullptr)
        {
            m_apkTypeTabs[i]->SetTooltipWindow(pkTooltip);
            m_apkTypeTabs[i]->SetTooltipText(GetText2ByHash(kEditTypeTabTooltips[i]));
        }
        m_apkTypeTabOn[i] = kBuild.Image(apcTabOn[i], kGameWinTexture);
        if (m_apkTypeTabOn[i] != nullptr)
            m_apkTypeTabOn[i]->SetEnabled(false);
    }
    // Each page has an image for when it is the current one and a button for when it is not;
    // SelectTab shows one of the pair and hides the other.
    m_apkPageActive[0] = kBuild.Image("InvFitTabOn", kGameWinTexture);
    m_apkPageSelect[0] = kBuild.ButtonFromNodes(kFirstPage, {"InvFitTabDis"});
    m_apkPageActive[1] = kBuild.Image("InvSecTabOn", kGameWinTexture);
    m_apkPageSelect[1] = kBuild.ButtonFromNodes(kSecondPage, {"InvSecTabDis"});
    kBuild.ButtonFromNodes(kClose, {"ClsNor", "ClsClick", "ClsOver"});

    for (uint32_t k = 0; k < kCellsPerPage; ++k)
    {
        std::snprintf(acNode, sizeof(acNode), "ItemSlot%02u", k + 1);
        m_apkSlotImages[k] = kBuild.Image(acNode, kGameWinTexture);
        // Without its slot image this position gets no cells in any type or page, which is why
        // m_apkCells is checked for null wherever it is used.
        if (m_apkSlotImages[k] == nullptr)
            continue;
        const int32_t iX = m_apkSlotImages[k]->GetX() + 1;
        const int32_t iY = m_apkSlotImages[k]->GetY() + 1;
        for (uint32_t uiTab = 0; uiTab < kTypes; ++uiTab)
            for (uint32_t uiPage = 0; uiPage < kPages; ++uiPage)
            {
                // The slot counts through the pages of one type, the cell through all types. With,
                // say, 20 cells a page and 40 a type, k = 3 on page 1 of tab 2 is slot 23 and cell
                // 2 * 40 + 23 = 103.
                const uint32_t uiSlot = uiPage * kCellsPerPage + k;
                const uint32_t uiCell = uiTab * kSlotsPerType + uiSlot;
                m_apkCells[uiCell] = CreateWindowOf<MiniHouseInvCell>([&](MiniHouseInvCell& kCell) {
                    return kCell.CreateCell(iX, iY, static_cast<int32_t>(uiSlot), kEditTypes[uiTab], this);
                });
                if (m_apkCells[uiCell] != nullptr)
                    m_apkCells[uiCell]->SetTooltipWindow(pkTooltip);
            }
    }
    SetMovable(false);
    kBuild.Place(0.0f, 0.5f);
    // Last, because it needs the cells, tabs and page images made above.
    SelectTab(kInvFurnitureA, 0);
    return true;
}

PgWinImage* mhEditRoomWin::GetPageImage(uint32_t uiPage, bool bActive) const
{
    if (uiPage >= kPages)
        return nullptr;
    return bActive ? m_apkPageActive[uiPage] : m_apkPageSelect[uiPage];
}

// Picks by the current type alone: a slot on the page not in view still returns its cell. The
// result is null for a slot out of range or a cell that was not made.
MiniHouseInvCell* mhEditRoomWin::GetShownCell(uint32_t uiSlot) const
{
    const int32_t iTab = HouseTabOfType(CurrentType());
    if (iTab < 0 || uiSlot >= kSlotsPerType)
        return nullptr;
    return m_apkCells[static_cast<uint32_t>(iTab) * kSlotsPerType + uiSlot];
}

void mhEditRoomWin::SelectTab(uint32_t uiType, uint32_t uiPage)
{
    const int32_t iTab = HouseTabOfType(uiType);
    // An unknown type or page leaves the present selection as it was.
    if (iTab < 0 || uiPage >= kPages)
        return;
    CurrentType() = uiType;
    for (uint32_t i = 0; i < kTypes; ++i)
    {
        m_abTabChecked[i] = static_cast<int32_t>(i) == iTab;
        SetShown(m_apkTypeTabOn[i], m_abTabChecked[i]);
    }
    // All cells are taken off first, then those of the chosen page are put on. Updating with 0
    // applies this at once instead of on the next frame.
    for (MiniHouseInvCell* pkCell : m_apkCells)
        if (pkCell != nullptr)
        {
            pkCell->SetOnPage(false);
            pkCell->Update(0.0f);
        }
    // Blocks of one page follow each other by type and then page. With two pages of, say, 20
    // cells, tab 2 and page 1 start at (2 * 2 + 1) * 20 = 100. This agrees with LoadFromScene as
    // long as kSlotsPerType is kPages * kCellsPerPage.
    const uint32_t uiFirst = (static_cast<uint32_t>(iTab) * kPages + uiPage) * kCellsPerPage;
    for (uint32_t n = uiFirst; n < uiFirst + kCellsPerPage; ++n)
        if (m_apkCells[n] != nullptr)
        {
            m_apkCells[n]->SetOnPage(true);
            m_apkCells[n]->Update(0.0f);
        }
    for (uint32_t p = 0; p < kPages; ++p)
    {
        SetShown(m_apkPageActive[p], p == uiPage);
        SetShown(m_apkPageSelect[p], p != uiPage);
    }
    CurrentPage() = uiPage;
}

// Plays nothing; it uses the moment of opening to show the parts again. For a player who is not
// the house's owner it leaves them untouched.
void mhEditRoomWin::PlayOpenSound()
{
    if (m_pkGame == nullptr || !m_pkGame->IsHouseOwner())
        return;
    for (PgWinImage* pkImage : m_apkSlotImages)
        SetShown(pkImage, true);
    for (uint32_t i = 0; i < kTypes; ++i)
        SetShown(m_apkTypeTabs[i], true);
    SetShown(m_pkPanel03, true);
    // The cells, the checked tab and the page images as the shared type and page say.
    SelectTab(CurrentType() != 0 ? CurrentType() : static_cast<uint32_t>(kInvFurnitureA), CurrentPage());
}

void mhEditRoomWin::PlayCloseSound()
{
    SilenceChildWindows();
}

void mhEditRoomWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    // TakeEscape is asked last, so a hidden window does not use up the key. The window does not
    // close itself; the owner is asked to minimise the panel.
    if (m_pkGame != nullptr && IsShownWithParents() && m_pkGame->TakeEscape())
        m_pkGame->PostFrameWorkMessage(kEditMinimizeMessage, 0, 0);
}

void mhEditRoomWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    if (uiA >= kFirstHouseTab && uiA < kFirstHouseTab + kHouseTabs)
    {
        if (m_pkGame != nullptr)
            m_pkGame->SelectHouseTab(static_cast<uint32_t>(uiA - kFirstHouseTab));
        return;
    }
    if (uiA >= kFirstTypeTab && uiA < kFirstTypeTab + kTypes)
    {
        // Choosing a type starts at its first page, while the page buttons below keep the type.
        SelectTab(kEditTypes[uiA - kFirstTypeTab], 0);
        return;
    }
    switch (uiA)
    {
    case kInfoTab:
        if (m_pkGame != nullptr)
            m_pkGame->SelectHouseTab(0);
        return;
    case kCellClick: StartDrag(static_cast<uint32_t>(uiB)); return;
    case kCellUse: UseCell(static_cast<uint32_t>(uiB)); return;
    case kFirstPage: SelectTab(CurrentType(), 0); return;
    case kSecondPage: SelectTab(CurrentType(), 1); return;
    case kClose:
        if (m_pkGame != nullptr)
            m_pkGame->PostFrameWorkMessage(kEditMinimizeMessage, 0, 0);
        return;
    default: return;
    }
}

// True means the owner exists and the action may go on; StartDrag and UseCell use m_pkGame
// afterwards without checking it again. Grabbed furniture blocks the action in any mode other than
// 0, whereas repair mode just prints its text and lets it pass.
bool mhEditRoomWin::PassEditModeChecks()
{
    if (m_pkGame == nullptr)
        return false;
    const int32_t iMode = m_pkGame->GetHouseEditMode();
    if (iMode != 0 && m_pkGame->IsFurnitureGrabbed())
    {
        m_pkGame->PrintSystemMessage(GetText2ByHash(kGrabbedText2Key));
        return false;
    }
    if (iMode == kEditModeRepair)
        m_pkGame->PrintSystemMessage(kRepairModeText);
    return true;
}

void mhEditRoomWin::StartDrag(uint32_t uiSlot)
{
    if (!PassEditModeChecks())
        return;
    // A slot out of range falls back to slot 0 of the current type.
    MiniHouseInvCell* pkCell = GetShownCell(uiSlot < kSlotsPerType ? uiSlot : 0);
    if (pkCell == nullptr)
        return;
    pkCell->Refresh();
    if (pkCell->IsDimmed())
        return;
    ItemObject* pkItem = pkCell->GetObject();
    if (pkItem == nullptr)
        return;
    // Value 0 is the source slot, value 2 the item and value 4 its count. DropOnCell reads the
    // first two back, so both places must agree on the layout.
    m_kDragIcon = DragSlotIcon();
    m_kDragIcon.m_iKind = HouseDragKindOfType(CurrentType());
    m_kDragIcon.m_auiValues[0] = static_cast<uintptr_t>(pkCell->GetSlot());
    m_kDragIcon.m_auiValues[1] = 0;
    m_kDragIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkItem);
    m_kDragIcon.m_auiValues[3] = 0;
    m_kDragIcon.m_auiValues[4] = pkItem->GetCount();
    // The drag gets the address of the icon, which is therefore a member and not a local of this
    // function.
    m_kDrag.Start(&m_kDragIcon, this);
    m_pkGame->PlayItemSound(pkItem->GetItemId());
}

void mhEditRoomWin::UseCell(uint32_t uiSlot)
{
    // A right click during a drag is ignored before the mode checks, so it prints no message
    // either.
    if (UiWindowManager::Get().GetDrag() != nullptr || !PassEditModeChecks())
        return;
    MiniHouseInvCell* pkCell = GetShownCell(uiSlot < kSlotsPerType ? uiSlot : 0);
    if (pkCell == nullptr)
        return;
    pkCell->Refresh();
    // The same index as in m_apkCells. A cell was found, so the tab number cannot be -1 here. Both
    // choices are recorded even when the cell turns out to be empty.
    m_iChosenCell = HouseTabOfType(CurrentType()) * static_cast<int32_t>(kSlotsPerType) + pkCell->GetSlot();
    m_usChosenLocation = MakeLocation(CurrentType(), static_cast<uint32_t>(pkCell->GetSlot()));
    const ItemObject* pkItem = pkCell->GetObject();
    if (pkItem == nullptr)
        return;
    const uint16_t usValue = FurnitureValueOf(*pkItem);
    // Nothing happens when the information mark already stands for this piece; otherwise the mark
    // is switched off before the menu opens.
    if (static_cast<int32_t>(usValue) == m_pkGame->GetInfoMarkHandle())
        return;
    m_pkGame->SetInfoMarkActive(false);
    m_pkGame->OpenFurnitureItemMenu(*pkItem, m_usChosenLocation, pkCell->IsDimmed(), usValue);
}

bool mhEditRoomWin::DropOnCell(const DragSlotIcon& kIcon, uint32_t uiSlot)
{
    const uint32_t uiType = HouseTypeOfDragKind(kIcon.m_iKind);
    // Furniture moves just within its own type, and that type must be the one in view.
    if (uiType == 0 || uiType != CurrentType() || m_pkGame == nullptr)
        return false;
    const ItemObject* pkItem = reinterpret_cast<const ItemObject*>(kIcon.m_auiValues[2]);
    if (kIcon.m_auiValues[1] == 0 && pkItem != nullptr)
        m_pkGame->PlayItemSound(pkItem->GetItemId());
    // Sends source and target slot as two locations of the same type. Nothing is moved here; the
    // cells pick up the change through Refresh once Inventory has it.
    m_pkGame->SendItemSlotPair(MakeLocation(uiType, static_cast<uint32_t>(kIcon.m_auiValues[0])),
                               MakeLocation(uiType, uiSlot));
    return true;
}
