/*
 * Builds and runs two inventory pages, the charged items and the compensation items, both laid out
 * from nodes of one scene. Clicks arrive in OnEvent5, which sends page or take requests;
 * kRefreshEvent in OnEvent redraws the cells. Charged cells show ItemShopView rows found through
 * keys in ItemEntryList, while compensation cells show objects held by Inventory. A charged item
 * is taken through the shared ChargedItemTakeNode, which sends the key, waits for the answer and
 * may offer a retry; a compensation item is taken with a slot-pair request or by dragging it.
 */
#include "client/windows/items/inventory/InventoryPages.h"
#include "client/windows/pattern/TextLineTooltip.h"

#include "client/app/sound/SoundManager.h"
#include "client/characters/items/Inventory.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/records/SmallLists.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/scene/UiNodeHelpers.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/pattern/GameWindow.h"
#include "platform/os/ByteReader.h"

#include <cstdio>
#include <string>

namespace
{
constexpr uint8_t kPageItemDepartment = 12;
constexpr uint8_t kChargedListCommand = 32;
constexpr uint8_t kChargedTakeCommand = 34;
constexpr uint8_t kChargedTakeAnswer = 35;
constexpr uint8_t kPageSlotPairCommand = 11;
constexpr uint8_t kCompensationListCommand = 44;
constexpr uint32_t kBagFullTextKey = 2443759054u;
constexpr uint32_t kTakeRefusedTextKey = 3909891147u;
constexpr uint32_t kCompensationType = 2;
// The refused take's box: a yes/no box (yes asks again).
constexpr uint32_t kRetryBoxKind = 2;
// ItemShopView row fields: key, name, icon (index, file), second icon, overlay, outer grade colour,
// description.
constexpr size_t kShopNameOffset = 4;
// Each icon field takes 36 bytes, a 4-byte index and a 32-byte file name, so the next starts at
// 260 + 36 = 296, then 332, and the colours at 368.
constexpr size_t kShopIconOffset = 260;
constexpr size_t kShopSecondOffset = 296;
constexpr size_t kShopOverlayOffset = 332;
constexpr size_t kShopOuterOffset = 368;
constexpr size_t kShopDescriptionOffset = 380;
constexpr size_t kShopTextBytes = 256;
constexpr int32_t kTooltipWidth = 200;
constexpr uint32_t kTooltipDescriptionLines = 18;  // lines 2 .. 19

ChargedItemTakeNode* g_pkTakeNode = nullptr;

// iPage counts from zero and is sent as two bytes, low byte first: page 258 becomes 02 01.
WindowRequest PageRequest(uint8_t ucCommand, int32_t iPage)
{
    const uint16_t usPage = static_cast<uint16_t>(iPage);
    return WindowRequest{kPageItemDepartment, ucCommand, {static_cast<uint8_t>(usPage), static_cast<uint8_t>(usPage >> 8)}};
}

// The ItemShopView row of a key; a reader over nothing when there is none.
ByteReader FindShopViewRow(int32_t iKey)
{
    const ItemShopViewTable* pkTable = ItemShopViewTable::GetInstance();
    // -1 marks an empty cell. Cast to unsigned it would be 0xFFFFFFFF and could match a row, so it
    // is turned away before the scan.
    if (pkTable == nullptr || iKey == -1)
        return ByteReader(nullptr, 0);
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        // The key is read from a copy so that the returned reader still stands at the start of its
        // row.
        ByteReader kKey = kRow;
        if (kKey.U32() == static_cast<uint32_t>(iKey) && kKey.Ok())
            return kRow;
    }
    return ByteReader(nullptr, 0);
}

// Reads at most 256 bytes, or what is left when the row ends sooner, so a short last column still
// gives its text. An offset outside the row gives an empty string.
std::string RowText(ByteReader kRow, size_t uiOffset)
{
    if (!kRow.Seek(uiOffset))
        return std::string();
    const size_t uiBytes = kRow.Remaining() < kShopTextBytes ? kRow.Remaining() : kShopTextBytes;
    std::string kText = kRow.FieldText(uiBytes);
    return kRow.Ok() ? kText : std::string();
}

bool ReadIconField(ByteReader kRow, size_t uiOffset, int32_t& riIndex, std::string& rkFile)
{
    if (!kRow.Seek(uiOffset))
        return false;
    riIndex = static_cast<int32_t>(kRow.U32());
    rkFile = kRow.FieldText(32);
    return kRow.Ok();
}

// The page's frame corner in its scene, and a control's place relative to it.
struct PageBuild
{
    NiRefPtr<NiNode> spScene;
    int32_t iOriginX = 0;
    int32_t iOriginY = 0;

    // Must succeed before the other methods are used: they read spScene and subtract the origin of
    // the Frame node found here.
    bool Begin()
    {
        spScene = LoadUiScene("Game\\ChrInv.nif");
        int32_t iW = 0;
        int32_t iH = 0;
        return spScene && GetNodeScreenRect(spScene.get(), "Frame", iOriginX, iOriginY, iW, iH);
    }
    bool Place(const char* pcNode, int32_t& riX, int32_t& riY, int32_t& riW, int32_t& riH) const
    {
        if (!GetNodeScreenRect(spScene.get(), pcNode, riX, riY, riW, riH))
            return false;
        riX -= iOriginX;
        riY -= iOriginY;
        return true;
    }
    // The stem gives three node names: PrePage becomes PrePageNor, PrePageClick and PrePageOver.
    // Without the Nor node no button is made and the page is built without it.
    void Button(const char* pcStem, uintptr_t uiCommand, PgWin* pkParent) const
    {
        const std::string kStem(pcStem);
        UiNodeImage kImage;
        if (!BuildUiNodeImage(spScene.get(), (kStem + "Nor").c_str(), FindUiTexture(kGameWinTexture), kImage))
            return;
        AddUiNodeState(kImage.m_spImage.get(), spScene.get(), (kStem + "Click").c_str());
        AddUiNodeState(kImage.m_spImage.get(), spScene.get(), (kStem + "Over").c_str());
        CreateButtonControl(kImage.m_iX - iOriginX, kImage.m_iY - iOriginY, kImage.m_spImage.get(), pkParent,
                            uiCommand, nullptr, 0);
    }
    // The page number: its image, and a text of the image's size over it 2 pixels left and lower.
    PgWinText* PageNumber(PgWin* pkParent, const char* pcText) const
    {
        UiNodeImage kImage;
        if (!BuildUiNodeImage(spScene.get(), "PageNum", FindUiTexture(kGameWinTexture), kImage))
            return nullptr;
        PgWinImage* pkImage = CreateImageControl(kImage.m_iX - iOriginX, kImage.m_iY - iOriginY,
                                                 kImage.m_spImage.get(), pkParent, nullptr, 0);
        if (pkImage == nullptr)
            return nullptr;
        PgWinText* pkText = CreateTextControl(pkImage->GetX() - 2, pkImage->GetY() + 2,
                                              static_cast<uint32_t>(pkImage->GetWidth()),
                                              static_cast<uint32_t>(pkImage->GetHeight()), FindUiFont(2), pkParent, nullptr, 0);
        if (pkText != nullptr)
        {
            pkText->SetAlign(2);
            pkText->SetEnabled(false);
            pkText->SetText(pcText);
        }
        return pkText;
    }
};

// A cell one pixel right of and below the node "InvItemSlot%03u".
template <class Cell>
Cell* MakePageCell(const PageBuild& kBuild, uint32_t uiNumber, PgWin* pkParent)
{
    // Room for the longest result: 11 letters, up to 10 digits and the closing zero make 22.
    // Number 7 gives InvItemSlot007.
    char acNode[24];
    std::snprintf(acNode, sizeof(acNode), "InvItemSlot%03u", uiNumber);
    int32_t iX = 0, iY = 0, iW = 0, iH = 0;
    if (!kBuild.Place(acNode, iX, iY, iW, iH))
        return nullptr;
    Cell* pkCell = CreateWindowOf<Cell>([&](Cell& kCell) { return kCell.Create(iX + 1, iY + 1, pkParent); });
    if (pkCell == nullptr)
        return nullptr;
    pkCell->ClearView();
    pkCell->SetHoverFrames(true);
    pkCell->SetAcceptsDrops(false);
    return pkCell;
}

// The walk goes on to the top instead of stopping at the first frame, so the outermost frame's
// listener gets the message; without a frame the owner stays null.
void PrintPageMessage(PgWin* pkPage, const char* pcText)
{
    PgEventSink* pkOwner = nullptr;
    for (PgWin* pkWin = pkPage; pkWin != nullptr; pkWin = pkWin->GetParentWin())
        if (auto* pkFrame = dynamic_cast<PgWinFrame*>(pkWin))
            pkOwner = pkFrame->GetListener();
    PrintUiSystemMessage(pkOwner, pcText);
}
}  // namespace

// Six bytes: a 4-byte key and a 2-byte result. The outputs are written even on a short payload, so
// they must not be used when the result is false.
bool ReadChargedTakeAnswer(const ByteReader& rkPayload, uint32_t& ruiKey, uint16_t& rusResult)
{
    ByteReader kReader = rkPayload;
    ruiKey = kReader.U32();
    rusResult = kReader.U16();
    return kReader.Ok();
}

// ---- Charged cell -------------------------------------------------------------------------------------

ChargedItemCell::~ChargedItemCell() = default;

// Binds the cell to an ItemShopView key; -1 empties it. A cell without a row or without its first
// icon is cleared and hidden, so a reused cell does not keep the previous entry's picture.
void ChargedItemCell::SetEntry(int32_t iKey)
{
    m_iKey = iKey;
    const ByteReader kRow = FindShopViewRow(iKey);
    ItemViewIcons kView;
    if (kRow.Size() == 0 || !ReadIconField(kRow, kShopIconOffset, kView.m_iIcon, kView.m_kIconFile))
    {
        ClearView();
        SetVisible(false);
        return;
    }
    ReadIconField(kRow, kShopSecondOffset, kView.m_iSecond, kView.m_kSecondFile);
    ReadIconField(kRow, kShopOverlayOffset, kView.m_iOverlay, kView.m_kOverlayFile);
    ByteReader kColours = kRow;
    if (kColours.Seek(kShopOuterOffset))
        for (uint32_t& ruiColour : kView.m_auiOuter)
            ruiColour = kColours.U32();
    // All or nothing: a row that ends among the colours gives zeros, not a mix of read and unread
    // values.
    if (!kColours.Ok())
        kView.m_auiOuter = {};
    ShowView(kView);
    SetVisible(true);
}

void ChargedItemCell::ShowTooltip()
{
    PgWin* pkTooltip = GetSharedUiTooltip();
    auto* pkLines = dynamic_cast<TextLineTooltip*>(pkTooltip);
    const ByteReader kRow = FindShopViewRow(m_iKey);
    // The tooltip is shared, so lines from its last use are cleared even when this cell then has
    // nothing to show.
    if (pkLines != nullptr)
        pkLines->ClearLines();
    if (pkLines == nullptr || m_iKey == -1 || kRow.Size() == 0)
        return;
    SetTooltipWindow(pkTooltip);
    SetTooltipText(nullptr);
    // Line 0 the name in white, line 1 blank, then the description in lines of at most 200 pixels
    // (lines 2 .. 19).
    pkLines->SetLine(0, RowText(kRow, kShopNameOffset).c_str(), 255, 255, 255, 0);
    pkLines->SetLine(1, " ", 255, 255, 255, 0);
    const std::string kDescription = RowText(kRow, kShopDescriptionOffset);
    // A description starting with '-' counts as none, leaving the name alone.
    if (!kDescription.empty() && kDescription[0] != '-')
    {
        const char* pcRest = kDescription.c_str();
        char acLine[kFitTextLineSize];
        for (uint32_t i = 0; i < kTooltipDescriptionLines && *pcRest != '\0'; ++i)
        {
            // Each pass takes what fits in 200 pixels and moves pcRest past it. A result of zero
            // or less would make no progress and repeat the same text down the tooltip, so the
            // loop ends there.
            const int32_t iUsed = FitTextToWidth(acLine, sizeof(acLine), pcRest, FindUiFont(0), kTooltipWidth);
            if (iUsed <= 0)
                break;
            pkLines->SetLine(2 + i, acLine, 255, 255, 255, 0);
            pcRest += iUsed;
            SkipBlanks(pcRest);
        }
    }
    PgWin::ShowTooltip();
}

// ---- Compensation cell --------------------------------------------------------------------------------

CompensationCell::~CompensationCell()
{
    // The window manager may still point at m_kDrag, a member of this cell, so an active drag is
    // withdrawn before the cell goes.
    UiWindowManager& kUi = UiWindowManager::Get();
    if (kUi.GetDrag() == &m_kDrag)
        kUi.SetDrag(nullptr);
}

void CompensationCell::ShowTooltip()
{
    ItemObject* pkItem = m_iSlot >= 0 ? Inventory::Get().GetItem(kCompensationType, static_cast<uint32_t>(m_iSlot)) : nullptr;
    if (pkItem == nullptr)
        return;
    ShowInventoryItemTooltip(*this, *pkItem);
}

// ---- Charged-item page ------------------------------------------------------------------------------------

ChargedItemInvenWin::~ChargedItemInvenWin()
{
    // The take node can outlive the page; dropping its pointer keeps OnPacket from sending the
    // refresh event to a destroyed page.
    ChargedItemTakeNode::ForgetPage(this);
}

// Fails when the window, the scene or its Frame node is unavailable. A missing cell or page number
// does not stop the build: its pointer stays null, and Refresh checks for that.
bool ChargedItemInvenWin::BuildWindow(PgWin* pkParent)
{
    if (!PgWin::Create(0, 0, 1, 1, pkParent, "ChargedItemInvenWin", 0))
        return false;
    PageBuild kBuild;
    if (!kBuild.Begin())
        return false;
    for (uint32_t n = 1; n <= kCellCount; ++n)
    {
        ChargedItemCell* pkCell = MakePageCell<ChargedItemCell>(kBuild, n, this);
        if (pkCell == nullptr)
            continue;
        // Cell 1 gets id 3, cell 2 id 4. OnEvent5 recovers the zero-based cell by subtracting
        // kCmdFirstTake, so the ids and that constant must change together.
        pkCell->SetSecondId(n + 2);
        pkCell->SetTooltipWindow(GetSharedUiTooltip());
        m_apkCells[n - 1] = pkCell;
    }
    kBuild.Button("PrePage", kCmdPrevious, this);
    kBuild.Button("NextPage", kCmdNext, this);
    m_pkPageText = kBuild.PageNumber(this, "0");
    SetAcceptsDrops(false);
    m_iPage = 0;
    Refresh();
    return true;
}

ChargedItemInvenWin* CreateChargedItemInvenWin(PgWin* pkParent)
{
    return CreateWindowOf<ChargedItemInvenWin>([&](ChargedItemInvenWin& kWin) { return kWin.BuildWindow(pkParent); });
}

// Redraws from ItemEntryList without sending anything. All cells are emptied first because the
// list may hold fewer entries than there are cells, and the loop stops at the first missing one.
// m_iPage counts from zero, so page 0 is shown as 1.
void ChargedItemInvenWin::Refresh()
{
    if (m_pkPageText != nullptr)
        m_pkPageText->FormatText("%d", m_iPage + 1);
    for (ChargedItemCell* pkCell : m_apkCells)
        if (pkCell != nullptr)
            pkCell->SetEntry(-1);
    const ItemEntryList& kList = ItemEntryList::Get();
    for (int i = 0; i < static_cast<int>(kCellCount); ++i)
    {
        const uint8_t* pucEntry = kList.GetAt(i);
        if (pucEntry == nullptr)
            break;
        ByteReader kEntry(pucEntry, ItemEntryList::kEntrySize);
        // An entry starts with the 4-byte key that TakeEntry hands on; the next four bytes are the
        // ItemShopView key used for display.
        kEntry.Skip(4);
        const int32_t iShopKey = static_cast<int32_t>(kEntry.U32());
        if (ChargedItemCell* pkCell = m_apkCells[static_cast<size_t>(i)])
            pkCell->SetEntry(iShopKey);
    }
}

void ChargedItemInvenWin::RequestPage()
{
    SendInventoryRequest(PageRequest(kChargedListCommand, m_iPage));
}

// Hands the entry's key to the shared take node; the request itself goes out from the node's
// OnStart. Nothing happens while a drag is active.
void ChargedItemInvenWin::TakeEntry(uint32_t uiCell)
{
    if (UiWindowManager::Get().GetDrag() != nullptr || uiCell >= kCellCount)
        return;
    ChargedItemTakeNode* pkNode = ChargedItemTakeNode::GetInstance();
    pkNode->SetOwnerPage(this);
    // A cell with no entry behind it finishes an idle node, so the next GetInstance makes a new
    // one; a node waiting for its answer is left alone.
    const uint8_t* pucEntry = ItemEntryList::Get().GetAt(static_cast<int>(uiCell));
    if (pucEntry != nullptr)
    {
        ByteReader kEntry(pucEntry, ItemEntryList::kEntrySize);
        pkNode->SetEntryKey(kEntry.U32());
    }
    else if (!pkNode->IsWaiting())
        pkNode->Finish();
}

void ChargedItemInvenWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    (void)uiB;
    if (uiA >= kCmdFirstTake && uiA <= kCmdLastTake)
        TakeEntry(static_cast<uint32_t>(uiA - kCmdFirstTake));
    else if (uiA == kCmdPrevious)
    {
        if (m_iPage > 0)
            --m_iPage;
        RequestPage();
    }
    else if (uiA == kCmdNext && ItemEntryList::Get().GetCount() == static_cast<int>(kCellCount))
    {
        // Reached only from a full page: a page with fewer entries than cells is taken as the
        // last.
        ++m_iPage;
        RequestPage();
    }
}

void ChargedItemInvenWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    PgWin::OnEvent(iKind, uiData, pkSender);
    if (iKind != kRefreshEvent)
        return;
    Refresh();
    RequestPage();
}

// ---- Compensation page --------------------------------------------------------------------------------

CompensationInvWin::~CompensationInvWin() = default;

bool CompensationInvWin::BuildWindow(PgWin* pkParent)
{
    if (!PgWin::Create(0, 0, 1, 1, pkParent, "CompensationInvWin", 0))
        return false;
    PageBuild kBuild;
    if (!kBuild.Begin())
        return false;
    for (uint32_t n = 1; n <= kCellCount; ++n)
    {
        CompensationCell* pkCell = MakePageCell<CompensationCell>(kBuild, n, this);
        if (pkCell == nullptr)
            continue;
        // Slot and cell index are the same number, n - 1. RefreshCells relies on this when it
        // passes the slot to SetCellObject as the cell index.
        pkCell->m_iSlot = static_cast<int32_t>(n - 1);
        pkCell->SetCommandId(kCmdLift);
        pkCell->SetCommandArg(n - 1);
        pkCell->SetSecondId(kCmdTake);
        pkCell->SetSecondArg(n - 1);
        m_apkCells[n - 1] = pkCell;
    }
    kBuild.Button("PrePage", kCmdPrevious, this);
    kBuild.Button("NextPage", kCmdNext, this);
    m_pkPageText = kBuild.PageNumber(this, "1");
    SetAcceptsDrops(false);
    m_iPage = 0;
    return true;
}

CompensationInvWin* CreateCompensationInvWin(PgWin* pkParent)
{
    return CreateWindowOf<CompensationInvWin>([&](CompensationInvWin& kWin) { return kWin.BuildWindow(pkParent); });
}

void CompensationInvWin::RefreshCells()
{
    for (CompensationCell* pkCell : m_apkCells)
    {
        if (pkCell == nullptr)
            continue;
        ItemObject* pkItem = pkCell->m_iSlot >= 0 && static_cast<uint32_t>(pkCell->m_iSlot) < kBagSlots
                                 ? Inventory::Get().GetItem(kCompensationType, static_cast<uint32_t>(pkCell->m_iSlot))
                                 : nullptr;
        SetCellObject(pkItem, static_cast<uint32_t>(pkCell->m_iSlot));
    }
}

void CompensationInvWin::SetCellObject(ItemObject* pkItem, uint32_t uiCell)
{
    CompensationCell* pkCell = GetCell(uiCell);
    if (pkCell == nullptr)
        return;
    if (pkItem == nullptr)
    {
        pkCell->ClearView();
        return;
    }
    const int64_t iCount = pkItem->GetCount();
    pkCell->ShowItem(pkItem->GetItemId(), static_cast<int32_t>(pkItem->GetItemClass()), iCount, iCount);
}

// Sends the zero-based page and shows it plus one at once, without waiting for the page's items.
void CompensationInvWin::RequestPage()
{
    SendInventoryRequest(PageRequest(kCompensationListCommand, m_iPage));
    if (m_pkPageText != nullptr)
        m_pkPageText->FormatText("%d", m_iPage + 1);
}

// Asks for a move from the compensation slot to a bag slot chosen here. The item stays in the
// local list; with no free bag slot the player gets a message and no request is sent.
void CompensationInvWin::TakeToBag(uint32_t uiCell)
{
    const CompensationCell* pkCell = GetCell(uiCell);
    if (pkCell == nullptr || UiWindowManager::Get().GetDrag() != nullptr)
        return;
    ItemObject* pkItem = Inventory::Get().GetItem(kCompensationType, static_cast<uint32_t>(pkCell->m_iSlot));
    if (pkItem == nullptr)
        return;
    const int32_t iBagSlot = Inventory::Get().FindBagSlotForItem(*pkItem);
    if (iBagSlot < 0)
    {
        PrintPageMessage(this, GetTextByHash(kBagFullTextKey));
        return;
    }
    const uint16_t usFrom = MakeLocation(kCompensationType, static_cast<uint32_t>(pkCell->m_iSlot));
    const uint16_t usTo = MakeLocation(kInvBag, static_cast<uint32_t>(iBagSlot));
    SendInventoryRequest(WindowRequest{kPageItemDepartment, kPageSlotPairCommand,
                                       {static_cast<uint8_t>(usFrom), static_cast<uint8_t>(usFrom >> 8),
                                        static_cast<uint8_t>(usTo), static_cast<uint8_t>(usTo >> 8)}});
    SoundManager::GetInstance().PlayItemSound(pkItem->GetItemId());
}

// Fills the icon with the same layout as InventoryWin::LiftItem, so FindDraggedItemAtSource can
// check it and DropOnBagCell can turn it into a move. Icon and drag are members of the cell, whose
// destructor withdraws an active drag.
void CompensationInvWin::StartDrag(uint32_t uiCell)
{
    CompensationCell* pkCell = GetCell(uiCell);
    if (pkCell == nullptr)
        return;
    ItemObject* pkItem = Inventory::Get().GetItem(kCompensationType, static_cast<uint32_t>(pkCell->m_iSlot));
    if (pkItem == nullptr)
        return;
    pkCell->m_kDragIcon = DragSlotIcon();
    pkCell->m_kDragIcon.m_iKind = kInvDragCompensation;
    pkCell->m_kDragIcon.m_auiValues[0] = static_cast<uintptr_t>(pkCell->m_iSlot);
    pkCell->m_kDragIcon.m_auiValues[1] = 0;
    pkCell->m_kDragIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkItem);
    pkCell->m_kDragIcon.m_auiValues[3] = pkItem->GetCount();
    pkCell->m_kDrag.Start(&pkCell->m_kDragIcon, pkCell);
    SoundManager::GetInstance().PlayItemSound(pkItem->GetItemId());
}

void CompensationInvWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    const uint32_t uiCell = static_cast<uint32_t>(uiB);
    switch (uiA)
    {
    case kCmdPrevious:
        if (m_iPage > 0)
            --m_iPage;
        RequestPage();
        break;
    case kCmdNext:
        ++m_iPage;
        RequestPage();
        break;
    case kCmdTake: TakeToBag(uiCell); break;
    case kCmdLift: StartDrag(uiCell); break;
    default: break;
    }
}

// Redraws from the local list and, unlike the charged page, sends no request for the page.
void CompensationInvWin::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    PgWin::OnEvent(iKind, uiData, pkSender);
    if (iKind == kRefreshEvent)
        RefreshCells();
}

// ---- Take node ------------------------------------------------------------------------------------------

ChargedItemTakeNode* ChargedItemTakeNode::GetInstance()
{
    // A finished node is replaced but not deleted here, so two can exist for a while; the
    // destructor's check of g_pkTakeNode keeps the old one from clearing the new one's pointer.
    if (g_pkTakeNode == nullptr || g_pkTakeNode->GetState() == kFinished)
        g_pkTakeNode = new ChargedItemTakeNode();
    return g_pkTakeNode;
}

ChargedItemTakeNode* ChargedItemTakeNode::PeekInstance()
{
    return g_pkTakeNode != nullptr && g_pkTakeNode->GetState() != kFinished ? g_pkTakeNode : nullptr;
}

ChargedItemTakeNode::~ChargedItemTakeNode()
{
    // The message box can outlive the node. Clearing its owner stops it from answering a destroyed
    // object, and IsAlive comes first because the box may already be gone.
    if (m_pkBox != nullptr && UiWindowManager::Get().IsAlive(m_pkBox))
        m_pkBox->SetOwner(nullptr);
    if (g_pkTakeNode == this)
        g_pkTakeNode = nullptr;
}

void ChargedItemTakeNode::ForgetPage(ChargedItemInvenWin* pkPage)
{
    if (g_pkTakeNode != nullptr && g_pkTakeNode->m_pkOwnerPage == pkPage)
        g_pkTakeNode->m_pkOwnerPage = nullptr;
}

// Sends the 4-byte key and marks the node as waiting, the state in which OnPacket accepts an
// answer. A retry after a refusal comes through here too.
void ChargedItemTakeNode::SendTake()
{
    WindowRequest kRequest{kPageItemDepartment, kChargedTakeCommand, {}};
    PutU32(kRequest.kBody, m_uiKey);
    SendInventoryRequest(kRequest);
    m_bWaiting = true;
}

void ChargedItemTakeNode::Done()
{
    m_bWaiting = false;
    m_pkBox = nullptr;
    Finish();
}

void ChargedItemTakeNode::OnStart()
{
    SendTake();
}

// True means the packet was consumed. Answers that arrive while the node is not waiting are passed
// over.
bool ChargedItemTakeNode::OnPacket(int iDepartment, int iCommand, const ByteReader& rkPayload)
{
    if (iDepartment != kPageItemDepartment || iCommand != kChargedTakeAnswer || !m_bWaiting)
        return false;
    uint32_t uiKey = 0;
    uint16_t usResult = 0;
    if (!ReadChargedTakeAnswer(rkPayload, uiKey, usResult))
        return false;
    m_bWaiting = false;
    if (usResult == kTaken)
    {
        // The entry leaves the list before the page is told, so the refresh draws without it. The
        // page pointer is null once ForgetPage has run for it.
        ItemEntryList::Get().Remove(uiKey);
        if (m_pkOwnerPage != nullptr)
            m_pkOwnerPage->SendEvent(ChargedItemInvenWin::kRefreshEvent, 0, this);
        Done();
        return true;
    }
    // The box's answer decides: the node stays (taking no other request) until then.
    if (usResult == kBagFull)
        m_pkBox = ShowMessageWinModeless(kRetryBoxKind, "%s", GetTextByHash(kBagFullTextKey));
    else
        m_pkBox = ShowMessageWinModeless(kRetryBoxKind, "%s : %d", GetTextByHash(kTakeRefusedTextKey), static_cast<int>(usResult));
    // With a box the node lives on until the answer reaches OnEvent; if none could be made, no
    // answer would come, so the node finishes now.
    if (m_pkBox != nullptr)
        m_pkBox->SetOwner(this);
    else
        Done();
    return true;
}

// Takes the box's answer: uiData points at a 32-bit number, 0 for yes, which sends the take again,
// while another value ends the node. An answer during a wait or after the finish is ignored.
void ChargedItemTakeNode::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    (void)pkSender;
    if (iKind != MessageWin::kAnswerEvent || uiData == 0 || m_bWaiting || GetState() == kFinished)
        return;
    m_pkBox = nullptr;
    if (*reinterpret_cast<const uint32_t*>(uiData) == 0)
        SendTake();
    else
        Done();
}
