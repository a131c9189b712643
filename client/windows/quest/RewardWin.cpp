/*
 * Shows a quest's rewards in two rows of icon slots, one fixed and one to choose from, and keeps
 * track of the chosen slot. SetQuest empties both rows, then turns the quest record's reward
 * entries into shared RewardItem objects and gives each to the first free slot of its row. The
 * slot picks its icon and tooltip from the reward's kind. A click on a choice slot comes back
 * through OnEvent5 as a slot index, Update draws the mark on it, and GetSelectedRewardIndex
 * translates it to an entry index in the record. ShowSelectionRow depends on the slots' contents,
 * so it belongs after SetQuest.
 */
#include "client/windows/quest/RewardWin.h"

#include "client/characters/GameQuestBook.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/QuestData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/FontManager.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/pattern/GameWindow.h"
#include "platform/os/ByteReader.h"

#include <cstdio>

namespace
{
constexpr uint32_t kRewardIconSize = 32;
constexpr const char* kRewardSheet = RewardSlotBut::kRewardSheet;
constexpr int32_t kExperienceCell = RewardSlotBut::kExperienceCell;
constexpr int32_t kMoneyCell = RewardSlotBut::kMoneyCell;
constexpr int32_t kLabeledValueCell = RewardSlotBut::kLabeledValueCell;
// The 4-byte cell index at 34 ends where the sheet name begins at 38, so one seek serves both
// reads in SetReward.
constexpr size_t kItemViewCellOffset = 34;
constexpr size_t kItemViewSheetOffset = 38;
constexpr size_t kItemViewSheetBytes = 32;
// Values of a reward entry's first byte; 0 marks an entry that SetQuest skips.
constexpr uint8_t kPlaceFixed = 1;
constexpr uint8_t kPlaceSelectable = 2;

// Gives null while the quest book or its data table does not exist, so every caller tests the
// result before reading entries.
const QuestRecord* RwFindQuestRecord(uint16_t usQuestId)
{
    const GameQuestBook* pkBook = GetQuestDatabase();
    const QuestDataTable* pkData = pkBook != nullptr ? pkBook->GetQuestData() : nullptr;
    return pkData != nullptr ? pkData->GetQuest(usQuestId) : nullptr;
}

// Joins bytes 4 to 7, lowest first, whatever the byte order of the machine: 10 27 00 00 (hex)
// gives 0x2710, which is 10000.
uint32_t RwRewardValue(std::span<const uint8_t, QuestRecord::kRewardSize> kEntry)
{
    return uint32_t(kEntry[4]) | uint32_t(kEntry[5]) << 8 | uint32_t(kEntry[6]) << 16 | uint32_t(kEntry[7]) << 24;
}
}  // namespace

// ---- RewardSlotBut -------------------------------------------------------------------------------

bool RewardSlotBut::Create(int32_t iX, int32_t iY, uint32_t uiIndex, PgWin* pkParent)
{
    if (!PgWinItemBut::Create(iX, iY, kRewardIconSize, kRewardIconSize, pkParent, uintptr_t{0}, uintptr_t{0}))
        return false;
    InitIcon(kRewardIconSize, kRewardIconSize);
    m_iIndex = static_cast<int32_t>(uiIndex);
    // The slot index travels with the button's command; RewardWin::OnEvent5 uses it to know which
    // slot was clicked.
    SetCommandArg(uiIndex);
    SetSecondArg(uiIndex);
    SetTooltipWindow(GetItemToolTipWin());
    SetReward(nullptr);
    return true;
}

RewardSlotBut* CreateRewardSlotBut(int32_t iX, int32_t iY, uint32_t uiIndex, PgWin* pkParent)
{
    return CreateWindowOf<RewardSlotBut>(
        [&](RewardSlotBut& kSlot) { return kSlot.Create(iX, iY, uiIndex, pkParent); });
}

// Shares ownership of the reward and shows it; null empties the slot, hides it and disables it. A
// kind without a case, or an item whose view row can't be read, still leaves the slot shown and
// enabled, but with no sheet and cell -1.
void RewardSlotBut::SetReward(std::shared_ptr<const RewardItem> spReward)
{
    m_spReward = std::move(spReward);
    if (!m_spReward)
    {
        SetIcon(nullptr, -1, kRewardIconSize, kRewardIconSize);
        ItemSlotButton::SetVisible(false);
        SetAppCulled(true);
        SetEnabled(false);
        return;
    }
    NiTexture* pkSheet = nullptr;
    int32_t iCell = -1;
    switch (m_spReward->uiKind)
    {
    case RewardItem::kExperience:
        pkSheet = LoadIconTexture(kRewardSheet);
        iCell = kExperienceCell;
        break;
    case RewardItem::kMoney:
        pkSheet = LoadIconTexture(kRewardSheet);
        iCell = kMoneyCell;
        break;
    case RewardItem::kLabeledValue:
        pkSheet = LoadIconTexture(kRewardSheet);
        iCell = kLabeledValueCell;
        break;
    case RewardItem::kItem:
    {
        const ItemViewInfoTable* pkView = ItemViewInfoTable::GetInstance();
        if (pkView != nullptr && m_spReward->spItem)
        {
            ByteReader kRow = pkView->GetReaderById(m_spReward->spItem->GetItemId());
            if (kRow.Size() != 0 && kRow.Seek(kItemViewCellOffset))
            {
                const int32_t iIndex = kRow.I32();
                const std::string kSheet = kRow.FieldText(kItemViewSheetBytes);
                // Tested after both reads, so a row that ends too early changes neither the cell
                // nor the sheet.
                if (kRow.Ok())
                {
                    iCell = iIndex;
                    pkSheet = LoadIconTexture(kSheet.c_str());
                }
            }
        }
        break;
    }
    default: break;
    }
    // The cell is shown again even when the same index was shown before with another sheet.
    m_iIconIndex = -1;
    SetIcon(pkSheet, iCell, kRewardIconSize, kRewardIconSize);
    SetAppCulled(false);
    ItemSlotButton::SetVisible(true);
    SetEnabled(true);
}

void RewardSlotBut::ShowTooltip()
{
    ItemToolTipWin* pkTip = GetItemToolTipWin();
    if (!m_spReward || pkTip == nullptr)
        return;
    switch (m_spReward->uiKind)
    {
    case RewardItem::kExperience: pkTip->ShowExp(m_spReward->iExperience); break;
    case RewardItem::kMoney: pkTip->ShowMoney(m_spReward->iMoney); break;
    // Items leave here because ShowItemTooltip does the whole job; the other kinds only fill the
    // shared tooltip window and go on to the common display below.
    case RewardItem::kItem: ShowItemTooltip(this, m_spReward->spItem.get()); return;
    case RewardItem::kLabeledValue: pkTip->ShowLabeledValue(m_spReward->iValue); break;
    default: return;
    }
    SetTooltipWindow(pkTip);
    // The qualified call reaches the base version; a plain ShowTooltip() would call this method
    // again without end.
    PgWin::ShowTooltip();
}

// ---- RewardWin -----------------------------------------------------------------------------------

RewardWin* CreateRewardWin(PgEventSink* pkOwner)
{
    return CreateBuiltWindow<RewardWin>([&](RewardWin& kWin) { return kWin.BuildWindow(pkOwner); });
}

bool RewardWin::BuildWindow(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\RewardWin.nif", "RewardWin", pkOwner, "Panel01"))
        return false;
    char acNode[32];
    for (uint32_t i = 0; i < kSlotCount; ++i)
    {
        // Node names count from 1 while slots count from 0, so slot 0 sits on "IconSlot001". A
        // missing node leaves its slot pointer null, which the later loops allow for.
        std::snprintf(acNode, sizeof(acNode), "IconSlot%03u", i + 1);
        if (PgWinImage* pkBack = kBuild.Image(acNode, kGameWinTexture))
            m_apkFixed[i] = CreateRewardSlotBut(pkBack->GetX() + 1, pkBack->GetY() + 1, i, this);
        std::snprintf(acNode, sizeof(acNode), "SelectIconSlot%03u", i + 1);
        if (PgWinImage* pkBack = kBuild.Image(acNode, kGameWinTexture))
        {
            m_apkSelectBack[i] = pkBack;
            m_apkSelect[i] = CreateRewardSlotBut(pkBack->GetX() + 1, pkBack->GetY() + 1, i, this);
            if (m_apkSelect[i] != nullptr)
            {
                // The choice slots get command ids here and the fixed ones do not, so the pick
                // command belongs to the choice row.
                m_apkSelect[i]->SetCommandId(kPickCommand);
                m_apkSelect[i]->SetSecondId(kSecondCommand);
            }
        }
    }
    for (auto [pcNode, uiKey, bKeep] : {std::tuple{"RewardTxt", kFixedCaptionKey, false},
                                        std::tuple{"RewardSelectTxt", kSelectCaptionKey, true}})
    {
        PgWinText* pkText = kBuild.TextAtNode(pcNode, GetTextByHash(uiKey), 0);
        if (pkText == nullptr)
            continue;
        if (GlyphAtlasFont* pkFont = FindUiFont(3))
            pkText->SetFont(pkFont);
        // Only the choice caption is kept, since ShowSelectionRow has to hide and show it later.
        if (bKeep)
            m_pkSelectCaption = pkText;
    }
    kBuild.Place(0.5f, 0.5f);
    return true;
}

void RewardWin::SetQuest(uint16_t usQuestId)
{
    // Clearing comes before the early returns, so a quest without a record shows no rewards from
    // the previous one.
    for (uint32_t i = 0; i < kSlotCount; ++i)
    {
        if (m_apkFixed[i] != nullptr)
            m_apkFixed[i]->SetReward(nullptr);
        if (m_apkSelect[i] != nullptr)
            m_apkSelect[i]->SetReward(nullptr);
    }
    m_bHasSelectable = false;
    m_iSelected = -1;
    if (GetQuestDatabase() == nullptr)
        return;
    m_iQuestId = usQuestId;
    const QuestRecord* pkRecord = RwFindQuestRecord(usQuestId);
    if (pkRecord == nullptr)
        return;
    for (int i = 0; i < QuestRecord::kRewardCount; ++i)
    {
        const auto kEntry = pkRecord->GetReward(i);
        const uint8_t ucPlace = kEntry[0];
        const uint8_t ucType = kEntry[1];
        if (ucPlace == 0 || (ucType != 0 && ucType != 1 && ucType != 2 && ucType != 4))
            continue;
        auto spReward = std::make_shared<RewardItem>();
        // The record's type number becomes the kind unchanged, so the RewardItem constants must
        // match the numbers used here: 0 experience, 1 money, 2 item, 4 labeled value.
        spReward->uiKind = ucType;
        const uint32_t uiValue = RwRewardValue(kEntry);
        switch (ucType)
        {
        case 0: spReward->iExperience = uiValue; break;
        case 1: spReward->iMoney = uiValue; break;
        case 4: spReward->iValue = static_cast<int32_t>(uiValue); break;
        default:
            // An item id without an item row ends the filling here.
            spReward->spItem = CreateItemById(static_cast<uint16_t>(uiValue));
            if (!spReward->spItem)
                return;
            break;
        }
        auto& rkRow = ucPlace == kPlaceSelectable ? m_apkSelect : m_apkFixed;
        // Without this test an unknown place such as 3 would land in the fixed row, which is the
        // fallback of the choice above.
        if (ucPlace != kPlaceFixed && ucPlace != kPlaceSelectable)
            continue;
        // Takes the first empty slot of the row; when the row is full the reward is not shown.
        for (RewardSlotBut* pkSlot : rkRow)
        {
            if (pkSlot == nullptr || pkSlot->GetReward() != nullptr)
                continue;
            pkSlot->SetReward(spReward);
            if (ucPlace == kPlaceSelectable)
                m_bHasSelectable = true;
            break;
        }
    }
}

// Counts the record's selectable entries until the count reaches the picked slot. With places 1,
// 2, 2 and slot 1 picked, entry 1 has rank 0 and entry 2 has rank 1, so the result is 2. Gives -1
// when nothing is picked or the record is not found.
int32_t RewardWin::GetSelectedRewardIndex() const
{
    if (m_iSelected < 0 || m_iQuestId < 0 || GetQuestDatabase() == nullptr)
        return -1;
    const QuestRecord* pkRecord = RwFindQuestRecord(static_cast<uint16_t>(m_iQuestId));
    if (pkRecord == nullptr)
        return -1;
    int32_t iRank = 0;
    for (int i = 0; i < QuestRecord::kRewardCount; ++i)
    {
        if (pkRecord->GetReward(i)[0] != kPlaceSelectable)
            continue;
        if (iRank == m_iSelected)
            return i;
        ++iRank;
    }
    return -1;
}

// Allows or blocks further picks and switches the hover frames to match; a pick already made
// stays.
void RewardWin::SetSelectable(bool bSelectable)
{
    m_bPickAllowed = bSelectable;
    for (RewardSlotBut* pkSlot : m_apkSelect)
        if (pkSlot != nullptr)
            pkSlot->SetHoverFrames(bSelectable);
}

void RewardWin::ShowSelectionRow(bool bShow)
{
    if (m_pkSelectCaption != nullptr)
        m_pkSelectCaption->SetVisible(bShow);
    for (uint32_t i = 0; i < kSlotCount; ++i)
    {
        // SetReward uncovers each slot it fills, so a row that should stay hidden must be hidden
        // again after SetQuest. Empty slots stay hidden even when the row is shown.
        if (m_apkSelect[i] != nullptr)
            m_apkSelect[i]->SetAppCulled(!(bShow && m_apkSelect[i]->GetReward() != nullptr));
        if (m_apkSelectBack[i] != nullptr)
            m_apkSelectBack[i]->SetVisible(bShow);
    }
}

void RewardWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    if (uiA != kPickCommand || !m_bPickAllowed || uiB >= kSlotCount)
        return;
    // Clicking the picked slot again keeps it picked; there is no toggling off.
    if (static_cast<int32_t>(uiB) != m_iSelected)
        m_iSelected = static_cast<int32_t>(uiB);
}

void RewardWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    if (!m_bHasSelectable)
        return;
    for (uint32_t i = 0; i < kSlotCount; ++i)
    {
        RewardSlotBut* pkSlot = m_apkSelect[i];
        if (pkSlot == nullptr || pkSlot->GetClickFrame() == nullptr)
            continue;
        const bool bPicked = static_cast<int32_t>(i) == m_iSelected && pkSlot->GetReward() != nullptr;
        // Set on each update, after the base class has run, so the click frame serves as a lasting
        // mark on the picked slot and is hidden on the others.
        pkSlot->GetClickFrame()->SetAppCulled(!bPicked);
    }
}

// Reads the record alone, so it can be asked without a reward window; an entry's place decides,
// not its type.
bool QuestHasSelectableReward(uint16_t usQuestId)
{
    const QuestRecord* pkRecord = RwFindQuestRecord(usQuestId);
    if (pkRecord == nullptr)
        return false;
    for (int i = 0; i < QuestRecord::kRewardCount; ++i)
        if (pkRecord->GetReward(i)[0] == kPlaceSelectable)
            return true;
    return false;
}
