/*
 * Shows the trainer's skill books page by page and buys one on request. The kind tab, class tab
 * and page together select a stretch of the book lists; the tab selectors and page commands change
 * that state and then call Refresh, which clears the slots and fills them through ListCount and
 * ListEntry. Each filled slot looks up its book's prices and, by the book's name, the view row
 * that gives skill id, icon and colour. Slots keep pointers into the book lists, so Refresh has to
 * run after those are rebuilt.
 */
#include "client/windows/npc/trainer/NPCSkillWin.h"

#include "client/characters/items/ShopItemLists.h"
#include "client/characters/model/CharResourcePaths.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/ClassNameTable.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/windows/npc/shop/ItemShopWin.h"
#include "client/windows/npc/shop/NpcShopOwner.h"
#include "client/windows/pattern/GameWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr uint16_t kTrainerGapId = 0xFFFF;
constexpr uint32_t kTrainerBookNameAt = 2;
constexpr uint32_t kTrainerNameBytes = 32;
constexpr uint32_t kTrainerClassNameAt = 21;
// View row fields: icon cell, sheet name and colour of the active and the passive view tables.
struct TrainerViewLayout
{
    uint32_t uiIconAt;
    uint32_t uiFileAt;
    uint32_t uiColourAt;
};
// Both tables lay these fields out alike, the passive one 5 bytes earlier: a 4-byte icon cell, the
// 32-byte sheet name, then the colour (39 + 4 = 43, 43 + 32 = 75).
constexpr TrainerViewLayout kTrainerActiveView = {39, 43, 75};
constexpr TrainerViewLayout kTrainerPassiveView = {34, 38, 70};
// The common title and normal colours of the tab captions.
constexpr uint8_t kTrainerTitleColour[4] = {255, 255, 0, 255};
constexpr uint8_t kTrainerNormalColour[4] = {255, 255, 255, 255};

// Reads a fixed-width text field. The reader comes by value, so the seek here does not move the
// caller's position.
std::string TrainerFieldText(ByteReader kRow, uint32_t uiOffset, uint32_t uiBytes)
{
    if (!kRow.Seek(uiOffset))
        return std::string();
    char acText[kTrainerNameBytes + 1] = {};
    // The length is the smallest of what the row still holds, the field's width and the buffer
    // less its terminator, so a field cut off by the row's end gives a shorter text.
    kRow.FieldText(acText, sizeof(acText), std::min<size_t>({kRow.Remaining(), uiBytes, sizeof(acText) - 1}));
    return acText;
}

// Expects the reader at the row's start, where the skill id stands. On false rkOut may already be
// partly filled, so its contents count only with true.
bool ReadTrainerView(ByteReader kRow, const TrainerViewLayout& kLayout, TrainerSkillView& rkOut)
{
    rkOut.usSkillId = kRow.U16();
    if (!kRow.Seek(kLayout.uiIconAt))
        return false;
    rkOut.iIcon = kRow.I32();
    rkOut.kIconFile = TrainerFieldText(kRow, kLayout.uiFileAt, kTrainerNameBytes);
    if (!kRow.Seek(kLayout.uiColourAt))
        return false;
    // Colour parts are read as 32-bit values and held to 255 here: 300 becomes 255.
    for (uint32_t& ruiPart : rkOut.auiColour)
        ruiPart = std::min<uint32_t>(kRow.U32(), 255);
    return kRow.Ok();
}

// Goes through the table row by row and takes the first exact match of the name; if that row
// cannot be read, the search ends with false rather than going on. An empty name is refused first,
// as it would match a row whose name is empty.
template <class Table>
bool FindTrainerView(const std::string& kName, const TrainerViewLayout& kLayout, TrainerSkillView& rkOut)
{
    const Table* pkTable = Table::GetInstance();
    if (pkTable == nullptr || kName.empty())
        return false;
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        const ByteReader kRow = pkTable->GetRowReader(i);
        if (TrainerFieldText(kRow, kTrainerBookNameAt, kTrainerNameBytes) == kName)
            return ReadTrainerView(kRow, kLayout, rkOut);
    }
    return false;
}

// The display name of a class line from its ClassName row (empty without one).
std::string TrainerClassCaption(uint8_t ucLine)
{
    const ClassNameTable* pkTable = ClassNameTable::GetInstance();
    if (pkTable == nullptr)
        return std::string();
    for (uint32_t i = 0; i < pkTable->GetRowCount(); ++i)
    {
        ByteReader kRow = pkTable->GetRowReader(i);
        // The row's first byte is the class line; Ok() is asked as well so that a failed read is
        // not taken for a match.
        if (kRow.U8() == ucLine && kRow.Ok())
            return TrainerFieldText(kRow, kTrainerClassNameAt, kTrainerNameBytes);
    }
    return std::string();
}
}  // namespace

bool TrainerSkillView::FindForBook(uint16_t usBookId, bool bPassive, TrainerSkillView& rkOut)
{
    // Resetting first keeps an icon or colour of an earlier search out of the result.
    rkOut = TrainerSkillView();
    const ItemInfoTable* pkItems = ItemInfoTable::GetInstance();
    if (pkItems == nullptr || usBookId == kTrainerGapId)
        return false;
    const ByteReader kBook = pkItems->GetReaderById(usBookId);
    if (kBook.Size() == 0)
        return false;
    const std::string kName = TrainerFieldText(kBook, kTrainerBookNameAt, kTrainerNameBytes);
    // Book and skill are joined by name, not by id. Table and layout are chosen as a pair, since
    // the passive offsets do not fit active rows.
    return bPassive ? FindTrainerView<PassiveSkillViewTable>(kName, kTrainerPassiveView, rkOut)
                    : FindTrainerView<ActiveSkillViewTable>(kName, kTrainerActiveView, rkOut);
}

// ---- Slots ---------------------------------------------------------------------------------------------

bool NPCSkillSlotBut::CreateSlot(int32_t iX, int32_t iY, PgWin* pkParent, uint32_t uiSlot, NpcShopOwner* pkGame)
{
    if (!IconMaterialBut::Create(iX, iY, pkParent))
        return false;
    m_iSlot = static_cast<int32_t>(uiSlot);
    m_pkGame = pkGame;
    // The commands are the window's own, with the slot index as argument. OnEvent5 has a case for
    // kSlotBuy and none for kSlotClick, so a plain click changes nothing there.
    SetCommandId(NPCSkillWin::kSlotClick);
    SetSecondId(NPCSkillWin::kSlotBuy);
    SetCommandArg(uiSlot);
    SetSecondArg(uiSlot);
    Clear();
    return true;
}

void NPCSkillSlotBut::Clear()
{
    // The null entry makes Buy return early and skill 0xFFFF keeps the tooltip from being asked
    // for.
    m_pkEntry = nullptr;
    m_usSkillId = 0xFFFF;
    m_uiPrice = 0;
    SetIconTexture(nullptr);
    SetVisible(false);
    SetEnabled(false);
}

void NPCSkillSlotBut::SetEntry(const ShopEntry* pkEntry, uint32_t uiKind)
{
    if (pkEntry == nullptr || pkEntry->usItemId == kTrainerGapId)
    {
        Clear();
        return;
    }
    m_pkEntry = pkEntry;
    ShopItemPrices kPrices;
    TrainerSkillView kView;
    // Refresh clears the slots beforehand, so a book that fails either lookup stays hidden.
    if (!ShopItemPrices::Find(pkEntry->usItemId, kPrices) || !TrainerSkillView::FindForBook(pkEntry->usItemId, uiKind == 1, kView))
        return;
    // The view's colour is used as it is with full alpha; the overlay starts with alpha 0.
    m_afColour = {static_cast<float>(kView.auiColour[0]), static_cast<float>(kView.auiColour[1]),
                  static_cast<float>(kView.auiColour[2]), 255.0f};
    m_afOverlay = {255.0f, 0.0f, 0.0f, 0.0f};
    const bool bPassive = uiKind == 1;
    const LearnedSkillList& kLearned = LearnedSkillList::Get();
    // Gathering skills count as known without asking the learned list, so their books are greyed
    // for each character.
    const bool bKnown = IsGatheringSkill(kView.usSkillId) ||
                        (bPassive ? kLearned.HasPassiveSkill(kView.usSkillId) : kLearned.HasActiveSkill(kView.usSkillId));
    if (bKnown)
    {
        const float fGrey = kKnownSkillGrey;
        const float fAlpha = bPassive ? kKnownPassiveAlpha : kKnownActiveAlpha;
        m_afColour = {fGrey, fGrey, fGrey, fAlpha};
        m_afOverlay = m_afColour;
    }
    SetColor(m_afColour[0], m_afColour[1], m_afColour[2], m_afColour[3]);
    SetOverlayColor(m_afOverlay[0], m_afOverlay[1], m_afOverlay[2], m_afOverlay[3]);
    // A sheet name starting with '-' stands for no icon, as do an empty name and a negative cell.
    const bool bNoIcon = kView.kIconFile.empty() || kView.kIconFile[0] == '-' || kView.iIcon < 0;
    SetIcon(bNoIcon ? nullptr : LookupIconSheet(kView.kIconFile.c_str()), kView.iIcon, 32, 32);
    m_usSkillId = kView.usSkillId;
    // Production books (ids 20000 and above) go without the icon material's frame.
    m_bMaterial = kView.usSkillId < 20000;
    if (m_bMaterial)
        ReloadMaterial();
    else
        ClearIcon();
    SetVisible(true);
    SetEnabled(true);
    // The colour squares under and over the icon carry the book's look (and its greying); the
    // production books have neither, as they have no material.
    for (NiScreenElements* pkQuad : {GetColorQuad(), GetOverlayQuad()})
        if (pkQuad != nullptr)
            pkQuad->SetAppCulled(!m_bMaterial);
    m_uiPrice = kPrices.uiPrice;
    m_uiKind = uiKind;
}

void NPCSkillSlotBut::ShowTooltip()
{
    if (m_usSkillId != 0xFFFF && m_pkGame != nullptr)
        m_pkGame->ShowSkillPriceTooltip(this, m_usSkillId, m_uiPrice, m_uiKind == 1);
}

// ---- Window ----------------------------------------------------------------------------------------------

bool NPCSkillWin::LoadFromScene(PgEventSink* pkOwner, NpcShopOwner* pkGame)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\NPCSkill.nif", "NPCSkillWin", pkOwner))
        return false;
    m_pkGame = pkGame;
    kBuild.Image("Theme", kGameWinSkinTexture);
    if (PgWinImage* pkSlots = kBuild.Image("IconSlot", kGameWinTexture))
        pkSlots->SetEnabled(false);
    kBuild.Button(kClose, "Cls");
    if (PgWinImage* pkPanel = kBuild.Image("Panel01", kGameWinTexture))
        pkPanel->SetEnabled(false);
    kBuild.Image("Panel02", kGameWinTexture);
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kTitleKey), 1);
    // Of the controls only the title is required: a missing slot place, tab or marker is passed
    // over.
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    pkTitle->SetPosition(pkTitle->GetX(), pkTitle->GetY() + 1);
    char acNode[24];
    for (uint32_t n = 0; n < kSlotsPerPage; ++n)
    {
        // Node names count from 1: slot 0 sits at IconSlot001 and slot 35 at IconSlot036. A
        // missing node leaves a null slot, but without slot 0 Refresh returns at once and fills
        // nothing.
        std::snprintf(acNode, sizeof(acNode), "IconSlot%03u", n + 1);
        PgWinImage* pkPlace = kBuild.Image(acNode, kGameWinTexture);
        if (pkPlace == nullptr)
            continue;
        const int32_t iX = pkPlace->GetX() + 1;
        const int32_t iY = pkPlace->GetY() + 1;
        m_apkSlots[n] = CreateWindowOf<NPCSkillSlotBut>(
            [&](NPCSkillSlotBut& kSlot) { return kSlot.CreateSlot(iX, iY, this, n, pkGame); });
    }
    // The order here is that of kKindTooltipKeys, which is read with the same index.
    const struct
    {
        uintptr_t uiCommand;
        const char* pcStem;
    } akKinds[3] = {{kActiveTab, "ActSk"}, {kPassiveTab, "PasSk"}, {kProductionTab, "ProSk"}};
    for (uint32_t k = 0; k < 3; ++k)
        if (PgWinBut* pkTab = kBuild.Button(akKinds[k].uiCommand, akKinds[k].pcStem))
        {
            pkTab->SetTooltipWindow(GetSharedUiTooltip());
            pkTab->SetTooltipText(GetTextByHash(kKindTooltipKeys[k]));
        }
    kBuild.Button(kPreviousPage, "PrePage");
    kBuild.Button(kNextPage, "NextPage");
    // Each class tab is a button (JobTabOff) with command 8 + t and a marker image (JobTabOn) that
    // shows for the chosen tab. The caption takes its place and size from the marker, so without a
    // marker there is none.
    for (uint32_t t = 0; t < 4; ++t)
    {
        std::snprintf(acNode, sizeof(acNode), "JobTabOff%02u", t + 1);
        kBuild.ButtonFromNodes(kFirstClassTab + t, {acNode});
        std::snprintf(acNode, sizeof(acNode), "JobTabOn%02u", t + 1);
        PgWinImage* pkMarker = kBuild.Image(acNode, kGameWinTexture);
        m_apkMarkers[t] = pkMarker;
        if (pkMarker == nullptr)
            continue;
        pkMarker->SetEnabled(false);
        // Tab 0 matches the starting value of m_uiClassTab.
        pkMarker->SetVisible(t == 0);
        PgWinText* pkCaption = CreateTextControl(pkMarker->GetX() + 3, pkMarker->GetY() + 4,
                                                 static_cast<uint32_t>(pkMarker->GetWidth()),
                                                 static_cast<uint32_t>(pkMarker->GetHeight()), FindUiFont(0), this,
                                                 nullptr, 0);
        m_apkCaptions[t] = pkCaption;
        if (pkCaption == nullptr)
            continue;
        pkCaption->SetText(TrainerClassCaption(kClassLines[t]).c_str());
        pkCaption->SetColorBytes(kTrainerNormalColour[0], kTrainerNormalColour[1], kTrainerNormalColour[2],
                                 kTrainerNormalColour[3]);
        pkCaption->SetEnabled(false);
    }
    kBuild.Place(0.5f, 0.5f);
    return true;
}

uint32_t NPCSkillWin::ListCount() const
{
    const ShopItemLists& kLists = ShopItemLists::Get();
    // The mask keeps the index inside the four class lines. Production books are fetched without a
    // class line, so the class tab makes no difference to them.
    const uint32_t uiLine = kClassLines[m_uiClassTab & 3];
    switch (m_uiKind)
    {
    case 0: return kLists.GetActiveBookCount(uiLine);
    case 1: return kLists.GetPassiveBookCount(uiLine);
    default: return kLists.GetProductionBookCount();
    }
}

// Has to pick the same list as ListCount, since Refresh checks its index against that count.
const ShopEntry* NPCSkillWin::ListEntry(uint32_t uiIndex) const
{
    const ShopItemLists& kLists = ShopItemLists::Get();
    const uint32_t uiLine = kClassLines[m_uiClassTab & 3];
    switch (m_uiKind)
    {
    case 0: return kLists.GetActiveBookEntry(uiLine, uiIndex);
    case 1: return kLists.GetPassiveBookEntry(uiLine, uiIndex);
    default: return kLists.GetProductionBookEntry(uiIndex);
    }
}

void NPCSkillWin::Refresh()
{
    if (m_apkSlots[0] == nullptr)
        return;
    for (NPCSkillSlotBut* pkSlot : m_apkSlots)
        if (pkSlot != nullptr)
            pkSlot->SetEntry(nullptr, 0);
    const uint32_t uiCount = ListCount();
    // The production books are shown as active ones.
    const uint32_t uiSlotKind = m_uiKind == 1 ? 1 : 0;
    for (uint32_t i = 0; i < kSlotsPerPage; ++i)
    {
        // Computed in 64 bits so that a large page cannot wrap: page 2, slot 5 is entry 77.
        const uint64_t ulIndex = static_cast<uint64_t>(m_uiPage) * kSlotsPerPage + i;
        if (ulIndex >= uiCount)
            break;
        if (m_apkSlots[i] != nullptr)
            m_apkSlots[i]->SetEntry(ListEntry(static_cast<uint32_t>(ulIndex)), uiSlotKind);
    }
}

void NPCSkillWin::SelectOwnClassTab(uint8_t ucClassId)
{
    const int iLine = GetCharClassLine(ucClassId);
    for (uint32_t t = 0; t < 4; ++t)
        if (iLine == kClassLines[t])
            return SelectClassTab(t);
}

void NPCSkillWin::SelectClassTab(uint32_t uiTab)
{
    if (uiTab > 3)
        return;
    for (uint32_t t = 0; t < 4; ++t)
    {
        if (m_apkMarkers[t] != nullptr)
            m_apkMarkers[t]->SetVisible(t == uiTab);
        const uint8_t* pucColour = t == uiTab ? kTrainerTitleColour : kTrainerNormalColour;
        if (m_apkCaptions[t] != nullptr)
            m_apkCaptions[t]->SetColorBytes(pucColour[0], pucColour[1], pucColour[2], pucColour[3]);
    }
    m_uiClassTab = uiTab;
    // The old page number belongs to another list and could lie past the new one's end.
    m_uiPage = 0;
    Refresh();
}

void NPCSkillWin::SelectKindTab(uint32_t uiKind)
{
    if (uiKind > 2)
        return;
    // A trainer's production tab asks the owner to offer the choice of a first production skill.
    if (uiKind == 2 && !HasProductionSkill())
        SendEvent(kProductionTabEvent, 0, this);
    m_uiKind = uiKind;
    m_uiPage = 0;
    Refresh();
}

void NPCSkillWin::Buy(uint32_t uiSlot)
{
    const NPCSkillSlotBut* pkSlot = GetSlot(uiSlot);
    if (pkSlot == nullptr || pkSlot->GetEntry() == nullptr || m_pkGame == nullptr)
        return;
    const uint16_t usBookId = pkSlot->GetEntry()->usItemId;
    ShopItemPrices kPrices;
    if (!ShopItemPrices::Find(usBookId, kPrices))
        return;
    // Money equal to the price is enough; the comparison is signed 64-bit, so sums above
    // 4,294,967,295 count in full. One book is bought at a time.
    if (PlayerCharData::Get().GetMoney() >= static_cast<int64_t>(kPrices.uiPrice))
        m_pkGame->SendRequest(ShopBuyRequest(usBookId, 1));
    else
        m_pkGame->PrintSystemMessage(GetTextByHash(kNoMoneyKey));
}

void NPCSkillWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    switch (uiA)
    {
    case kSlotBuy: Buy(static_cast<uint32_t>(uiB)); break;
    case kActiveTab: SelectKindTab(0); break;
    case kPassiveTab: SelectKindTab(1); break;
    case kProductionTab: SelectKindTab(2); break;
    case kPreviousPage:
        if (m_uiPage > 0)
        {
            --m_uiPage;
            Refresh();
        }
        break;
    case kNextPage:
        // The next page must hold a book: with 72 books page 1 is the last, as 36 + 36 < 72 fails.
        if (static_cast<uint64_t>(m_uiPage) * kSlotsPerPage + kSlotsPerPage < ListCount())
        {
            ++m_uiPage;
            Refresh();
        }
        break;
    case kFirstClassTab:
    case kFirstClassTab + 1:
    case kFirstClassTab + 2:
    case kFirstClassTab + 3: SelectClassTab(static_cast<uint32_t>(uiA - kFirstClassTab)); break;
    case kCloseOther:
    case kClose:
        // Both close commands leave the closing to the owner, which also ends the NPC service.
        if (m_pkGame != nullptr)
            m_pkGame->CloseNpcSkillWin();
        break;
    default: break;
    }
}

NPCSkillWin* CreateNPCSkillWin(PgEventSink* pkOwner, NpcShopOwner* pkGame)
{
    return CreateGameWindow<NPCSkillWin>(pkOwner, pkGame);
}
