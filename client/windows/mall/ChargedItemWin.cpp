/*
 * Shows the running charged effects and the dated items of the inventory as one paged list, with
 * icon, name and period in each row. RefreshPage does the main work: it counts the entries,
 * corrects the page number and fills the rows, effects first and then the dated items of each
 * inventory range. Opening the window and the two page buttons only set the page and call it.
 * Nothing about the entries is stored between refreshes; they are read anew from the effect list
 * and the inventory, so a change there shows at the next refresh.
 */
#include "client/windows/mall/ChargedItemWin.h"

#include "client/characters/items/ChargedEffects.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/TableRows.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/TaggedTextWin.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/ItemInfoLines.h"
#include "client/windows/pattern/GameWindow.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace
{
constexpr uint32_t kCiwTitleKey = 1032349563;
constexpr size_t kCiwGradeAt = 307;
constexpr uint8_t kCiwDatedGrade = 4;
constexpr size_t kCiwDisplayNameAt = 278;
constexpr size_t kCiwNameField = 32;
constexpr size_t kCiwDateBuffer = 20;
constexpr uint32_t kCiwRowFont = 2;

// The display name of an ItemViewInfo row reader (byte 278); empty when the row holds none.
std::string CiwDisplayName(ByteReader kRow)
{
    // A row without data, one too short for the offset or an unreadable text all end in an empty
    // name.
    std::string_view kText;
    if (kRow.Size() == 0 || !kRow.Seek(kCiwDisplayNameAt) || !ReadRowText(kRow, kText))
        return std::string();
    return std::string(kText);
}

std::string CiwDate(uint32_t uiDate)
{
    // The buffer starts zeroed, so the result is a valid string even if nothing is written to it.
    char acDate[kCiwDateBuffer] = {};
    FormatPackedDate(uiDate, acDate, sizeof(acDate));
    return acDate;
}

// The n-th dated item among the slots of one inventory type, or their count when rpkOut is null.
uint32_t CiwScan(uint32_t uiType, uint32_t uiFirst, uint32_t uiEnd, uint32_t uiWanted, ItemObject** ppkOut)
{
    // The slots run from uiFirst up to but not including uiEnd. With dated items in slots 3 and 7,
    // uiWanted 1 passes slot 3, raises the count to 1 and stops at slot 7. If there are too few
    // items, *ppkOut is left untouched.
    uint32_t uiCount = 0;
    const Inventory& kInventory = Inventory::Get();
    for (uint32_t uiSlot = uiFirst; uiSlot < uiEnd; ++uiSlot)
    {
        ItemObject* pkItem = kInventory.GetItem(uiType, uiSlot);
        if (!IsDatedItem(pkItem))
            continue;
        if (ppkOut != nullptr && uiCount == uiWanted)
        {
            *ppkOut = pkItem;
            return uiCount;
        }
        ++uiCount;
    }
    return uiCount;
}

ItemObject* CiwGet(uint32_t uiType, uint32_t uiFirst, uint32_t uiEnd, uint32_t uiIndex)
{
    // Starts as null because the scan writes it only on a hit; an index past the last dated item
    // therefore gives null.
    ItemObject* pkItem = nullptr;
    CiwScan(uiType, uiFirst, uiEnd, uiIndex, &pkItem);
    return pkItem;
}
}  // namespace

// Compares the name field at byte 2 of each row and returns the row number of the first match, not
// an item id. Returns -1 for a null or empty name, a missing table or no match.
int32_t FindItemViewInfoByName(const char* pcName)
{
    const ItemViewInfoTable* pkTable = ItemViewInfoTable::GetInstance();
    if (pcName == nullptr || pcName[0] == '\0' || pkTable == nullptr)
        return -1;
    const uint32_t uiCount = pkTable->GetRowCount();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        if (!kRow.Seek(2))
            continue;
        const std::string kName = kRow.FieldText(kCiwNameField);
        // The reader is checked after the read, so a row cut short cannot match by a partial name.
        if (kRow.Ok() && kName == pcName)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Searches the rows for the id in their first two bytes. rkName is written only when true is
// returned.
bool FindChargedEffectNameById(uint16_t usId, std::string& rkName)
{
    const ChargedEffectTable* pkTable = ChargedEffectTable::GetInstance();
    if (pkTable == nullptr)
        return false;
    const uint32_t uiCount = pkTable->GetRowCount();
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        const uint16_t usRowId = kRow.U16();
        if (!kRow.Ok() || usRowId != usId)
            continue;
        // One byte more than the 34-byte name field, which leaves room for the closing zero.
        char acName[35] = {};
        kRow.FieldText(acName, sizeof(acName), 34);
        rkName = acName;
        return true;
    }
    return false;
}

// Returns 0 for no item and for an item whose record has no expiry field, which is marked by a
// negative offset. IsDatedItem treats 0 as no date.
uint32_t GetItemExpiryDate(const ItemObject* pkItem)
{
    if (pkItem == nullptr)
        return 0;
    const int32_t iOffset = pkItem->GetExpiryOffset();
    return iOffset >= 0 ? RecordU32(pkItem->GetRecord(), static_cast<uint32_t>(iOffset)) : 0;
}

// An item counts as dated when its record has an expiry field, its table row has the grade
// kCiwDatedGrade and the date is neither 0 nor 0xFFFFFFFF. The counts and the getters below both
// rest on this test, so they agree on which items are numbered.
bool IsDatedItem(const ItemObject* pkItem)
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    if (pkItem == nullptr || pkTable == nullptr || pkItem->GetExpiryOffset() < 0)
        return false;
    ByteReader kRow = pkTable->GetReaderById(pkItem->GetItemId());
    if (kRow.Size() == 0 || !kRow.Seek(kCiwGradeAt))
        return false;
    const uint8_t ucGrade = kRow.U8();
    const uint32_t uiDate = GetItemExpiryDate(pkItem);
    return kRow.Ok() && ucGrade == kCiwDatedGrade && uiDate != 0 && uiDate != 0xFFFFFFFFu;
}

// Each count has a getter over the same slots, and RefreshPage uses them in pairs, so a changed
// range must be changed in both. The low and high parts share one inventory type and meet at
// kChargedLowSlots, which belongs to the high part; no slot is counted twice.
uint32_t CountDatedItemsEquipped() { return CiwScan(kInvEquipment, 0, kEquipSlots, 0, nullptr); }
uint32_t CountDatedItemsInBag() { return CiwScan(kInvBag, 0, kBagSlots, 0, nullptr); }
uint32_t CountDatedItemsInType12Low() { return CiwScan(kInvCharged, 0, kChargedLowSlots, 0, nullptr); }
uint32_t CountDatedItemsInType12High() { return CiwScan(kInvCharged, kChargedLowSlots, kChargedSlots, 0, nullptr); }
ItemObject* GetDatedItemEquipped(uint32_t uiIndex) { return CiwGet(kInvEquipment, 0, kEquipSlots, uiIndex); }
ItemObject* GetDatedItemInBag(uint32_t uiIndex) { return CiwGet(kInvBag, 0, kBagSlots, uiIndex); }
ItemObject* GetDatedItemInType12Low(uint32_t uiIndex) { return CiwGet(kInvCharged, 0, kChargedLowSlots, uiIndex); }
ItemObject* GetDatedItemInType12High(uint32_t uiIndex)
{
    return CiwGet(kInvCharged, kChargedLowSlots, kChargedSlots, uiIndex);
}

ChargedItemWin::ChargedItemWin() = default;
ChargedItemWin::~ChargedItemWin() = default;

bool ChargedItemWin::LoadFromScene(PgEventSink* pkOwner)
{
    m_pkOwner = pkOwner;
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\ComItemWin.nif", "ChargedItemWin", pkOwner, "Panel01"))
        return false;
    kBuild.Image("Panel02", kGameWinTexture);
    // The skin band lies behind the title and the close button (made first, so that the button
    // above it is drawn and takes the clicks).
    if (FindUiTexture(kGameWinSkinTexture) != nullptr)
        kBuild.Image("Theme", kGameWinSkinTexture);
    kBuild.ButtonFromNodes(kCmdClose, {"ClsNor", "ClsOver", "ClsClick"});
    if (PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kCiwTitleKey), 5))
    {
        if (GlyphAtlasFont* pkFont = FindUiFont(kCiwRowFont))
            pkTitle->SetFont(pkFont);
        pkTitle->SetColor(1.0f, 1.0f, 0.0f, 1.0f);
    }
    char acNode[24];
    for (uint32_t n = 0; n < kRows; ++n)
    {
        // The scene numbers its nodes from 1, so row 0 takes "Slot01", "ItemTxt01" and
        // "ItemUseTerm01". A missing node leaves the row's pointer as it was, which is why the
        // show and clear methods test each one.
        Row& rkRow = m_aRows[n];
        std::snprintf(acNode, sizeof(acNode), "Slot%02u", n + 1);
        if (PgWinImage* pkSlot = kBuild.Image(acNode, kGameWinTexture))
            rkRow.pkIcon = CreateIconSlotBut(3, 3, pkSlot);
        // Name and period boxes are built alike; the entry carries what differs, including the
        // address of the row member that receives the control.
        struct Text
        {
            const char* pcStem;
            int32_t iAlign;
            PgWinText** ppkText;
        };
        for (const Text& kText : {Text{"ItemTxt%02u", 4, &rkRow.pkName}, Text{"ItemUseTerm%02u", 5, &rkRow.pkTerm}})
        {
            std::snprintf(acNode, sizeof(acNode), kText.pcStem, n + 1);
            PgWinImage* pkBack = kBuild.Image(acNode, kGameWinTexture);
            if (pkBack == nullptr)
                continue;
            pkBack->SetEnabled(false);
            // A name or period wider than its box shows shortened, the whole text in the shared
            // text tooltip (the control then takes the pointer).
            PgWinText* pkText = CreateTaggedTextControl(0, 0, static_cast<uint32_t>(pkBack->GetWidth()),
                                                        static_cast<uint32_t>(pkBack->GetHeight()),
                                                        FindUiFont(kCiwRowFont), pkBack, nullptr, 0, 0, true,
                                                        GetSharedUiTooltip(), 0);
            if (pkText == nullptr)
                continue;
            pkText->SetColor(1.0f, 1.0f, 1.0f, 1.0f);
            pkText->SetAlign(kText.iAlign);
            pkText->SetText("");
            *kText.ppkText = pkText;
        }
    }
    kBuild.ButtonFromNodes(kCmdPrevious, {"PrePageNor", "PrePageClick", "PrePageOver"});
    kBuild.ButtonFromNodes(kCmdNext, {"NextPageNor", "NextPageClick", "NextPageOver"});
    kBuild.Place(0.5f, 0.5f);
    return true;
}

// Has to cover the same sources as RefreshPage, or the last page would be worked out wrongly.
// Effects are counted even when no view row is found for them.
uint32_t ChargedItemWin::CountEntries()
{
    return static_cast<uint32_t>(GetChargedEffectList().size()) + CountDatedItemsInType12Low() +
           CountDatedItemsInType12High() + CountDatedItemsEquipped() + CountDatedItemsInBag();
}

void ChargedItemWin::ClearRow(Row& rkRow)
{
    if (rkRow.pkIcon != nullptr)
        rkRow.pkIcon->ClearView();
    if (rkRow.pkName != nullptr)
        rkRow.pkName->SetText("");
    if (rkRow.pkTerm != nullptr)
        rkRow.pkTerm->SetText("");
}

// An effect holds only an id, so the way to its picture has two steps: id to name in the effect
// table, then name to row in the item view table. If either fails, the row stays blank but keeps
// its place, in line with CountEntries.
void ChargedItemWin::ShowEffect(Row& rkRow, const ChargedEffectRecord& kEffect)
{
    std::string kName;
    const int32_t iView = FindChargedEffectNameById(kEffect.usEffectId, kName) ? FindItemViewInfoByName(kName.c_str()) : -1;
    const ItemViewInfoTable* pkViews = ItemViewInfoTable::GetInstance();
    if (iView < 0 || pkViews == nullptr)
    {
        ClearRow(rkRow);
        return;
    }
    if (rkRow.pkIcon != nullptr)
        rkRow.pkIcon->SetItemIndex(iView);
    if (rkRow.pkName != nullptr)
        rkRow.pkName->SetText(CiwDisplayName(pkViews->GetRowReader(static_cast<uint32_t>(iView))).c_str());
    if (rkRow.pkTerm != nullptr)
    {
        const std::string kTerm = CiwDate(kEffect.uiStart) + "~" + CiwDate(kEffect.uiEnd);
        rkRow.pkTerm->SetText(kTerm.c_str());
    }
}

void ChargedItemWin::ShowItem(Row& rkRow, const ItemObject* pkItem)
{
    // Cleared first, so a null item leaves a blank row and no part of an earlier entry can remain.
    ClearRow(rkRow);
    const ItemViewInfoTable* pkViews = ItemViewInfoTable::GetInstance();
    if (pkItem == nullptr)
        return;
    if (rkRow.pkIcon != nullptr)
        rkRow.pkIcon->ShowItem(pkItem->GetItemId(), static_cast<int32_t>(pkItem->GetItemClass()), 0, 1);
    if (rkRow.pkName != nullptr && pkViews != nullptr)
        rkRow.pkName->SetText(CiwDisplayName(pkViews->GetReaderById(pkItem->GetItemId())).c_str());
    if (rkRow.pkTerm != nullptr)
    {
        // For an item only the end is shown, so the text begins with the tilde; an effect has a
        // start date before it.
        const std::string kTerm = "~ " + CiwDate(GetItemExpiryDate(pkItem));
        rkRow.pkTerm->SetText(kTerm.c_str());
    }
}

void ChargedItemWin::RefreshPage()
{
    const uint32_t uiTotal = CountEntries();
    // The list may have shrunk since the last refresh. With 5 rows a page, 10 entries and page 2,
    // 2 * 5 equals 10, so the page would be empty and becomes (10 - 1) / 5 = 1. An empty list
    // gives page 0.
    if (m_uiPage * kRows > uiTotal || (uiTotal > 0 && m_uiPage * kRows == uiTotal))
        m_uiPage = uiTotal == 0 ? 0 : (uiTotal - 1) / kRows;
    for (Row& rkRow : m_aRows)
        ClearRow(rkRow);
    uint32_t uiIndex = m_uiPage * kRows;
    uint32_t uiRow = 0;
    const auto& kEffects = GetChargedEffectList();
    uint32_t uiSeen = 0;
    for (const ChargedEffectRecord& kEffect : kEffects)
    {
        if (uiRow >= kRows)
            break;
        // Passes over the effects that belong to earlier pages.
        if (uiSeen++ < uiIndex)
            continue;
        ShowEffect(m_aRows[uiRow++], kEffect);
    }
    // The dated items count on from the effects.
    const uint32_t uiEffects = static_cast<uint32_t>(kEffects.size());
    // With 5 rows, 7 effects and page 2, the page starts at entry 10, so 10 - 7 = 3 dated items
    // are skipped. On page 1 two effects fill the first rows and the items start at 0.
    uint32_t uiItem = uiIndex > uiEffects ? uiIndex - uiEffects : 0;
    // Both arrays must list the sources in the same order, because one index p picks the getter
    // and its count.
    ItemObject* (*const apfnGet[])(uint32_t) = {&GetDatedItemEquipped, &GetDatedItemInBag, &GetDatedItemInType12Low,
                                                &GetDatedItemInType12High};
    uint32_t (*const apfnCount[])() = {&CountDatedItemsEquipped, &CountDatedItemsInBag, &CountDatedItemsInType12Low,
                                       &CountDatedItemsInType12High};
    for (size_t p = 0; p < std::size(apfnGet) && uiRow < kRows; ++p)
    {
        const uint32_t uiCount = apfnCount[p]();
        while (uiItem < uiCount && uiRow < kRows)
            ShowItem(m_aRows[uiRow++], apfnGet[p](uiItem++));
        // Carries the rest of the skip to the next source: 3 to skip with 2 equipped items leaves
        // 1, so the bag starts at its second dated item. A source shown to its end gives 0, and
        // the next one starts at its first.
        uiItem = uiItem >= uiCount ? uiItem - uiCount : 0;
    }
}

void ChargedItemWin::NextPage()
{
    // Moves on only if an entry lies beyond this page: with 5 rows and 10 entries, page 1 gives 10
    // < 10 and stays. The refresh runs either way and picks up changes.
    if (m_uiPage * kRows + kRows < CountEntries())
        ++m_uiPage;
    RefreshPage();
}

void ChargedItemWin::PreviousPage()
{
    // The page number is unsigned, so going below 0 would wrap to a huge value.
    if (m_uiPage > 0)
        --m_uiPage;
    RefreshPage();
}

void ChargedItemWin::PlayOpenSound()
{
    PgWinFrame::PlayOpenSound();
    // Each opening starts at the first page, whatever page was shown last.
    m_uiPage = 0;
    RefreshPage();
}

void ChargedItemWin::OnEvent5(uintptr_t uiA, uintptr_t)
{
    switch (uiA)
    {
    case kCmdClose: PostUiEvent(this, 1, 0, 0); return;
    case kCmdPrevious: PreviousPage(); return;
    case kCmdNext: NextPage(); return;
    default: return;
    }
}

ChargedItemWin* CreateChargedItemWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<ChargedItemWin>(pkOwner);
}
