// The academy's item compensation window (see AcademyItemCompensationWin.h).
#include "client/windows/academy/AcademyItemCompensationWin.h"

#include "client/app/sound/SoundManager.h"
#include "client/characters/CharRequests.h"
#include "client/characters/academy/GuildAcademyData.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/text/EditBoxWin.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/academy/AcademyWindows.h"
#include "client/windows/items/storage/AcademyStorageSlots.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/pattern/GameWindow.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace
{
// Command ids arrive as uiA in OnEvent5. The slots all share one id and are told apart by their
// index in uiB, which the buttons do not use.
constexpr uintptr_t kGiftCmdClose = 10;
constexpr uintptr_t kGiftCmdSlot = 11;
constexpr uintptr_t kGiftCmdSendTable = 13;
constexpr uintptr_t kGiftCmdGive = 14;
constexpr uintptr_t kGiftCmdStorage = 15;

constexpr uint32_t kGiftTitleKey = 3322281765u;
constexpr uint32_t kGiftSecondLineKey = 4115034785u;
constexpr uint32_t kGiftNotMasterKey = 409888371u;
constexpr uint32_t kGiftGiveAskKey = 2425656516u;
constexpr uint32_t kGiftGiveRefusedKey = 3312325678u;
constexpr uint32_t kGiftNoGuildKey = 1922102688u;
constexpr uint32_t kGiftStackLimitKey = 3118942252u;
constexpr uint32_t kGiftWrongSourceKey = 493639808u;
constexpr uint32_t kGiftPartialStackKey = 1620139252u;
constexpr uint32_t kGiftCount32Key = 3587293630u;

// The kind decides what an entry's value means: unused for single (sent as 0), the number in the
// count box for counted, and one byte of the item's record for own value. Fill and BuildTable must
// agree on these codes.
constexpr uint32_t kGiftKindSingle = 2;
constexpr uint32_t kGiftKindCounted = 3;
constexpr uint32_t kGiftKindOwnValue = 4;
constexpr uint32_t kGiftPercentClass = 24;
// The ItemInfo row's display name and own-value flag.
constexpr size_t kGiftRowName = 34;
// Byte offset inside the raw ItemInfo row, so it has to move with any change of the row layout.
constexpr size_t kGiftRowOwnValueFlag = 227;
constexpr int32_t kGiftMoneyRight = 6;
constexpr int32_t kGiftTextLeft = 4;

// The order gem, gold, silver, copper must match aiParts in Refresh, since both are indexed by the
// same m_apkMoney position.
const char* const kGiftCoinNodes[4] = {"GemInput01", "GoldInput01", "SilverInput01", "CopperInput01"};

// Decides in BuildTable whether the count box is sent as the entry's value. This set is wider than
// the editable drop classes: a dropped item of class 12, 19, 20, 22 or 25 is sent as counted, but
// with the fixed "1" its locked box shows.
bool GiftIsCountedClass(uint32_t uiClass)
{
    switch (uiClass)
    {
    case 0: case 1: case 2: case 12: case 14: case 19: case 20: case 22: case 25: return true;
    default: return false;
    }
}

// Classes whose count box the master edits after a drop.
bool GiftIsEditableDropClass(uint32_t uiClass)
{
    return uiClass == 0 || uiClass == 1 || uiClass == 2 || uiClass == 14;
}

// Missing academy data counts as not being the master, so master actions are refused until the
// data exists.
bool GiftIsMaster()
{
    const academy::GuildAcademyData* pkData = GetGuildAcademyData();
    return pkData != nullptr && pkData->IsOwnCharMaster();
}

// Without a table this returns an empty reader, so callers test Seek and Ok instead of looking for
// the table themselves.
ByteReader GiftItemRow(uint16_t usItemId)
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    return pkTable != nullptr ? pkTable->GetReaderById(usItemId) : ByteReader();
}

bool GiftHasItemRow(uint16_t usItemId)
{
    const ItemInfoTable* pkTable = ItemInfoTable::GetInstance();
    return pkTable != nullptr && pkTable->GetById(usItemId) != nullptr;
}

// Whether the item's row marks it as an item with its own value.
bool GiftHasOwnValueFlag(uint16_t usItemId)
{
    ByteReader kRow = GiftItemRow(usItemId);
    if (!kRow.Seek(kGiftRowOwnValueFlag))
        return false;
    const uint8_t ucFlag = kRow.U8();
    return kRow.Ok() && ucFlag != 0;
}

// The row's display name (32 bytes at 34, terminated within the field).
std::string GiftItemDisplayName(uint16_t usItemId)
{
    ByteReader kRow = GiftItemRow(usItemId);
    // The 33rd byte is never written and stays zero, so a name that fills all 32 bytes still ends
    // properly.
    char acName[33] = {};
    if (!kRow.Seek(kGiftRowName) || !kRow.Bytes(acName, 32))
        return {};
    return acName;
}

std::string GiftNumberText(int64_t iValue)
{
    // The longest 64-bit value takes 20 characters with its sign, so 32 bytes cannot truncate it.
    char acText[32];
    std::snprintf(acText, sizeof(acText), "%" PRId64, iValue);
    return acText;
}

// A count box read as a decimal number: digits up to the first other character; empty 0.
int64_t GiftBoxNumber(EditBoxWin* pkBox)
{
    const char* pcText = pkBox != nullptr ? pkBox->GetText() : nullptr;
    int64_t iValue = 0;
    // Reading stops once the value reaches 1000000000, so at most ten significant digits are taken
    // and the largest result, 9999999999, cannot overflow. For example "12a3" gives 12, and a null
    // box gives 0.
    for (const char* pc = pcText; pc != nullptr && *pc >= '0' && *pc <= '9' && iValue < 1000000000; ++pc)
        iValue = iValue * 10 + (*pc - '0');
    return iValue;
}

void GiftSetBoxEditable(EditBoxWin* pkBox, bool bEditable)
{
    if (pkBox == nullptr)
        return;
    // Passing true is the editable state here, even though the name reads like a lock. A box made
    // read-only also gives up the keyboard, otherwise typing could go on in it.
    pkBox->SetFocusLock(bEditable);
    if (!bEditable)
        pkBox->KillFocus(true);
}
}  // namespace

// Replaces a scene node by its image and lays a text control of the same place and size over it.
// Screen coordinates are turned into window ones by subtracting the build's origin, so a node at x
// 340 with origin 300 gives 40. Negative sizes are clamped to 0 before the unsigned cast, which
// would otherwise make them huge. Returns null when the node is not found or the text cannot be
// created.
PgWinText* AcademyTextOverImage(GameWindowBuild& kBuild, const char* pcNode, const char* pcText, int32_t iAlign)
{
    // The node's place is read before its image is made: the image takes the node.
    int32_t iX = 0, iY = 0, iW = 0, iH = 0;
    if (!GetNodeScreenRect(kBuild.GetScene(), pcNode, iX, iY, iW, iH))
        return nullptr;
    kBuild.Image(pcNode, kGameWinTexture);
    PgWinText* pkText = CreateTextControl(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY(),
                                          static_cast<uint32_t>(std::max(iW, 0)), static_cast<uint32_t>(std::max(iH, 0)),
                                          FindUiFont(0), kBuild.GetWindow(), nullptr, 0);
    if (pkText == nullptr)
        return nullptr;
    pkText->SetAlign(iAlign);
    pkText->SetText(pcText);
    pkText->SetEnabled(false);
    return pkText;
}

// ---- Slots ---------------------------------------------------------------------------------------

bool AcademyCompensationSlot::CanDrop(UiDrag* pkDrag, int32_t, int32_t)
{
    // Despite the name this carries out the drop: DropOnSlot fills the slot and may print a
    // refusal. Value 2 of the icon holds the dragged ItemObject's address as an integer, so zero
    // means there is no item to take.
    const DragSlotIcon* pkIcon = DragSlotRecord::IconOf(pkDrag);
    if (pkIcon == nullptr || m_pkWindow == nullptr || pkIcon->m_auiValues[2] == 0)
        return false;
    return m_pkWindow->DropOnSlot(*pkIcon, m_uiIndex);
}

void AcademyCompensationSlot::ShowTooltip()
{
    if (m_pkWindow == nullptr || m_bDimmed)
        return;
    if (const ItemObject* pkItem = m_pkWindow->GetSlotItem(m_uiIndex))
        ShowItemTooltip(this, pkItem);
}

// A dimmed slot does not pass the click on to the base class, so an item that storage lacks cannot
// be picked up from here.
void AcademyCompensationSlot::OnClick()
{
    if (!m_bDimmed)
        IconSlotBut::OnClick();
}

void AcademyCompensationSlot::OnRightClick()
{
    if (!m_bDimmed)
        IconSlotBut::OnRightClick();
}

// Keeps its own copy of the state because the click and tooltip methods test it. An unchanged
// state returns early, so MarkStoredItems can call this for every filled slot without redoing the
// base class work.
void AcademyCompensationSlot::SetDimmed(bool bDimmed)
{
    if (m_bDimmed == bDimmed)
        return;
    m_bDimmed = bDimmed;
    ItemSlotButton::SetDimmed(bDimmed);
}

// Appends one 16-byte entry, low byte first, in the field order ReadAcademyCompensationTable
// expects. Level 12, item 0x1234, counted, value 5 becomes 0C 34 12 01, 03 00 00 00, then 05 and
// seven zero bytes.
void AcademyCompensationEntry::Write(std::vector<uint8_t>& rkOut) const
{
    rkOut.push_back(ucLevel);
    rkOut.push_back(uint8_t(usItemId));
    rkOut.push_back(uint8_t(usItemId >> 8));
    rkOut.push_back(ucHasValue);
    for (int i = 0; i < 4; ++i)
        rkOut.push_back(uint8_t(uiKind >> (8 * i)));
    for (int i = 0; i < 8; ++i)
        rkOut.push_back(uint8_t(uint64_t(iValue) >> (8 * i)));
}

// ---- Window --------------------------------------------------------------------------------------

GuildAcademyItemCompensation* CreateGuildAcademyItemCompensation(PgEventSink* pkOwner)
{
    return CreateGameWindow<GuildAcademyItemCompensation>(pkOwner);
}

// Items whose row lacks the flag report 0 whatever their record holds, so comparing two of them by
// own value always matches.
uint8_t GuildAcademyItemCompensation::OwnValue(const ItemObject& kItem)
{
    return GiftHasOwnValueFlag(kItem.GetItemId()) ? kItem.GetRecord()[2] : 0;
}

void GuildAcademyItemCompensation::SetOwnValue(ItemObject& kItem, uint8_t ucValue)
{
    if (GiftHasOwnValueFlag(kItem.GetItemId()))
        kItem.GetRecordForChange()[2] = ucValue;
}

// Builds the window from its scene. Only the scene itself, the common nodes and the two info texts
// are required; a missing coin, count or slot node leaves a null pointer, which is why the other
// methods test these arrays before use.
bool GuildAcademyItemCompensation::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GuildAcademyItemGift.nif", AcademyWindowClass::kItemCompensation, pkOwner) ||
        !kBuild.CommonNodes(kGiftTitleKey))
        return false;
    // Both lines start from the same node and are then moved apart, one up by 5 and the other down
    // by 30. The first stays empty until Refresh writes the summary into it.
    m_pkInfo1 = kBuild.TextAtNode("GuildInfoText", "", kGiftTextLeft);
    m_pkInfo2 = kBuild.TextAtNode("GuildInfoText", GetTextByHash(kGiftSecondLineKey), kGiftTextLeft);
    if (m_pkInfo1 == nullptr || m_pkInfo2 == nullptr)
        return false;
    m_pkInfo1->SetPosition(m_pkInfo1->GetX(), m_pkInfo1->GetY() - 5);
    m_pkInfo1->SetEnabled(false);
    m_pkInfo2->SetPosition(m_pkInfo2->GetX(), m_pkInfo2->GetY() + 30);
    // The width is made signed before 30 is taken off, so a width of 20 ends as 0 instead of
    // wrapping to a huge number.
    m_pkInfo2->SetWidth(std::max<int32_t>(int32_t(m_pkInfo2->GetWidth()) - 30, 0));
    m_pkInfo2->SetEnabled(false);
    for (int c = 0; c < 4; ++c)
        m_apkMoney[c] = AcademyTextOverImage(kBuild, kGiftCoinNodes[c], "", kGiftMoneyRight);
    char acNode[32];
    char acText[32];
    // Label nodes count from 1 while levels start at 10, so Level01 reads "10Lv" and Level50 reads
    // "59Lv".
    for (int n = 1; n <= 50; ++n)
    {
        std::snprintf(acNode, sizeof(acNode), "Level%02d", n);
        std::snprintf(acText, sizeof(acText), "%02dLv", n + 9);
        AcademyTextOverImage(kBuild, acNode, acText, kGiftTextLeft);
    }
    for (uint32_t n = 0; n < kSlots; ++n)
    {
        std::snprintf(acNode, sizeof(acNode), "Count%02u", n + 1);
        int32_t iX = 0, iY = 0, iW = 0, iH = 0;
        if (!GetNodeScreenRect(kBuild.GetScene(), acNode, iX, iY, iW, iH))
            continue;
        // A click gives an editable count box the keyboard focus (a count filled from the table is
        // focused by nothing else); a read-only box refuses it.
        EditBoxWin* pkBox = CreateEditBox(iX - kBuild.GetOriginX() + 2, iY - kBuild.GetOriginY() + 4,
                                          static_cast<uint32_t>(std::max(iW - 2, 0)),
                                          static_cast<uint32_t>(std::max(iH - 4, 0)), this, kEditStyleDigits, 3, 1,
                                          false, 0, true);
        // Boxes start read-only. Fill opens one for a counted entry when the player is master, and
        // DropOnSlot opens one for an editable class.
        if (pkBox != nullptr)
            pkBox->SetFocusLock(false);
        m_apkCounts[n] = pkBox;
    }
    if (PgWinText* pkText = kBuild.TextAtNode("Count32", GetTextByHash(kGiftCount32Key), kGiftTextLeft))
        pkText->SetEnabled(false);
    if (PgWinText* pkText = kBuild.TextAtNode("Count33", "40 Lv", kGiftTextLeft))
        pkText->SetEnabled(false);
    const struct
    {
        uintptr_t uiCommand;
        const char* pcStem;
        uint32_t uiKey;
    } akButtons[] = {{kGiftCmdSendTable, "Btn01", 2616849654u}, {kGiftCmdGive, "Btn02", 2416307705u},
                     {kGiftCmdStorage, "Btn03", 2508887235u}};
    for (const auto& kButton : akButtons)
        if (PgWinBut* pkButton = kBuild.Button(kButton.uiCommand, kButton.pcStem))
            CreateButtonCaption(pkButton, GetTextByHash(kButton.uiKey));
    for (uint32_t n = 0; n < kSlots; ++n)
    {
        std::snprintf(acNode, sizeof(acNode), "IconSlot%02u", n + 1);
        PgWinImage* pkPlace = kBuild.Image(acNode, kGameWinTexture);
        if (pkPlace == nullptr)
            continue;
        // The icon sits one unit inside its frame image. The image's position is already relative
        // to the window, so no origin is subtracted here.
        const int32_t iSlotX = pkPlace->GetX() + 1;
        const int32_t iSlotY = pkPlace->GetY() + 1;
        AcademyCompensationSlot* pkSlot = CreateWindowOf<AcademyCompensationSlot>(
            [&](AcademyCompensationSlot& kSlot) { return kSlot.Create(iSlotX, iSlotY, this); });
        if (pkSlot == nullptr)
            continue;
        pkSlot->ClearView();
        pkSlot->SetCommandId(kGiftCmdSlot);
        // This index comes back as uiB in OnEvent5 and tells it which slot was clicked.
        pkSlot->SetCommandArg(n);
        pkSlot->SetHoverFrames(true);
        pkSlot->SetAcceptsDrops(true);
        // Without the window pointer a slot refuses drops and shows no tooltip; the index says
        // which entry it stands for.
        pkSlot->m_pkWindow = this;
        pkSlot->m_uiIndex = n;
        m_apkSlots[n] = pkSlot;
    }
    kBuild.Place(0.3f, 0.5f);
    return true;
}

// Polls while visible, so changes to the money or the summary appear without anyone notifying this
// window.
void GuildAcademyItemCompensation::Update(float)
{
    if (IsVisible())
        Refresh();
}

void GuildAcademyItemCompensation::Refresh()
{
    if (m_pkInfo1 != nullptr)
    {
        m_pkInfo1->SetText(AcademySummaryLine().c_str());
        m_pkInfo1->SetVisible(true);
    }
    if (m_pkInfo2 != nullptr)
        m_pkInfo2->SetVisible(true);
    // This is the academy storage's money, not the player's own. It is split into the four coin
    // parts in node order.
    const int64_t iMoney = static_cast<int64_t>(AcademyStorageSlots::Get().GetMoney());
    const int64_t aiParts[4] = {MoneyGemPart(iMoney), MoneyGoldPart(iMoney), MoneySilverPart(iMoney),
                                MoneyCopperPart(iMoney)};
    for (int c = 0; c < 4; ++c)
        if (m_apkMoney[c] != nullptr)
            m_apkMoney[c]->SetText(GiftNumberText(aiParts[c]).c_str());
}

void GuildAcademyItemCompensation::SetSlotItem(uint32_t uiSlot, ItemObjectPtr spItem)
{
    if (uiSlot >= kSlots)
        return;
    // The item is stored before the control is looked up, so BuildTable, which reads m_aspItems,
    // still sees it when the slot has no control.
    m_aspItems[uiSlot] = spItem;
    AcademyCompensationSlot* pkSlot = m_apkSlots[uiSlot];
    if (pkSlot == nullptr)
        return;
    if (spItem == nullptr)
    {
        pkSlot->ClearView();
        return;
    }
    pkSlot->ShowItem(spItem->GetItemId(), static_cast<int32_t>(spItem->GetItemClass()), 0, 0);
    // The amount is shown and edited in the separate count box, so the icon's own number stays
    // hidden.
    pkSlot->SetCountVisible(false);
}

void GuildAcademyItemCompensation::DropAllFocus()
{
    for (EditBoxWin* pkBox : m_apkCounts)
        if (pkBox != nullptr)
            pkBox->KillFocus(true);
}

void GuildAcademyItemCompensation::Print(const char* pcText)
{
    // With no print hook installed the message is dropped silently.
    const auto& kPrint = GetAcademyWindowHooks().kPrint;
    if (kPrint && pcText != nullptr)
        kPrint(pcText);
}

void GuildAcademyItemCompensation::PrintKey(uint32_t uiKey)
{
    Print(GetTextByHash(uiKey));
}

// Parses two skipped bytes, a count byte and then the entries. Returns false only when that header
// cannot be read; a body that ends inside an entry keeps the complete ones before it and still
// returns true.
bool ReadAcademyCompensationTable(std::span<const uint8_t> kBody, std::vector<AcademyCompensationEntry>& rkEntries)
{
    rkEntries.clear();
    ByteReader kReader(kBody);
    kReader.Skip(2);
    const uint8_t ucCount = kReader.U8();
    if (!kReader.Ok())
        return false;
    const size_t uiCount = kReader.ClampCount(ucCount, AcademyCompensationEntry::kSize, ucCount);
    for (size_t i = 0; i < uiCount; ++i)
    {
        AcademyCompensationEntry kEntry;
        kEntry.ucLevel = kReader.U8();
        kEntry.usItemId = kReader.U16();
        kEntry.ucHasValue = kReader.U8();
        kEntry.uiKind = kReader.U32();
        kEntry.iValue = kReader.I64();
        if (!kReader.Ok())
            break;
        // A level code outside 10-60 names no slot.
        if (kEntry.ucLevel < GuildAcademyItemCompensation::kFirstLevel ||
            kEntry.ucLevel > GuildAcademyItemCompensation::kLastLevel)
            continue;
        rkEntries.push_back(kEntry);
    }
    return true;
}

// Puts a received table into the slots. A slot the table does not name keeps its contents, as does
// one whose item cannot be created; ClearSlots is what empties them all. If two entries name the
// same level, the later one replaces the earlier.
void GuildAcademyItemCompensation::Fill(std::span<const uint8_t> kBody)
{
    std::vector<AcademyCompensationEntry> kEntries;
    if (!ReadAcademyCompensationTable(kBody, kEntries))
        return;
    const bool bMaster = GiftIsMaster();
    for (const AcademyCompensationEntry& kEntry : kEntries)
    {
        // The subtraction cannot leave the slot range because the reader has already dropped
        // levels outside it. Level 10 lands in slot 0 and level 25 in slot 15.
        const uint32_t uiSlot = kEntry.ucLevel - kFirstLevel;
        ItemObjectPtr spItem = CreateItemById(kEntry.usItemId);
        if (spItem == nullptr)
            continue;
        EditBoxWin* pkBox = m_apkCounts[uiSlot];
        if (kEntry.ucHasValue != 0)
        {
            switch (kEntry.uiKind)
            {
            case kGiftKindSingle:
                if (pkBox != nullptr)
                    pkBox->SetText("1");
                break;
            case kGiftKindCounted:
                if (pkBox != nullptr)
                {
                    pkBox->SetText(GiftNumberText(kEntry.iValue).c_str());
                    // Only the master may change a count, so for other players the box stays as it
                    // was.
                    if (bMaster)
                        pkBox->SetFocusLock(true);
                }
                break;
            case kGiftKindOwnValue:
                if (pkBox != nullptr)
                    pkBox->SetText("1");
                // The own value is a single byte in the item record, so only the low byte is kept:
                // 0x105 becomes 5.
                SetOwnValue(*spItem, static_cast<uint8_t>(kEntry.iValue & 0xFF));
                break;
            default: break;
            }
        }
        SetSlotItem(uiSlot, spItem);
        DropAllFocus();
    }
    // The same request the storage button sends. It goes out even when no entry could be placed,
    // but not after an unreadable body.
    SendCharRequest(38, 109, nullptr, 0, false);
    m_bStorageRequested = true;
}

// Compares each filled slot with the academy storage and dims those it cannot supply. It relies on
// the storage slots being loaded, since an empty storage dims every filled slot.
void GuildAcademyItemCompensation::MarkStoredItems()
{
    const AcademyStorageSlots& kStorage = AcademyStorageSlots::Get();
    for (uint32_t n = 0; n < kSlots; ++n)
    {
        const ItemObject* pkItem = m_aspItems[n].get();
        if (pkItem == nullptr)
            continue;
        bool bStored = false;
        for (uint32_t s = 0; s < AcademyStorageSlots::kSlotCount && !bStored; ++s)
        {
            const ItemObject* pkStored = kStorage.GetSlot(s);
            // The id alone is not enough: two items with the same id but different own values
            // count as different. Stored amounts are not compared.
            bStored = pkStored != nullptr && pkStored->GetItemId() == pkItem->GetItemId() &&
                      OwnValue(*pkStored) == OwnValue(*pkItem);
        }
        if (AcademyCompensationSlot* pkSlot = m_apkSlots[n])
            pkSlot->SetDimmed(!bStored);
        // Only locks. A box whose item is found in storage keeps its present state and is not
        // opened here.
        if (!bStored)
            GiftSetBoxEditable(m_apkCounts[n], false);
    }
}

void GuildAcademyItemCompensation::ClearSlot(uint32_t uiSlot)
{
    if (uiSlot >= kSlots)
        return;
    SetSlotItem(uiSlot, nullptr);
    if (EditBoxWin* pkBox = m_apkCounts[uiSlot])
    {
        pkBox->SetText("");
        GiftSetBoxEditable(pkBox, false);
    }
}

void GuildAcademyItemCompensation::ClearSlots()
{
    for (uint32_t n = 0; n < kSlots; ++n)
        ClearSlot(n);
}

// Checks the drop, then fills the slot with a new item made from the dragged one's id and own
// value; the dragged item is left unchanged. Returns false without touching the slot when the drop
// is refused.
bool GuildAcademyItemCompensation::DropOnSlot(const DragSlotIcon& kIcon, uint32_t uiSlot)
{
    if (uiSlot >= kSlots)
        return false;
    if (!GiftIsMaster())
    {
        PrintKey(kGiftNotMasterKey);
        return false;
    }
    // Only items from storage or from another compensation slot are accepted, and value 2 is read
    // as an item address only after this test.
    if (kIcon.m_iKind != kDragFromStorage && kIcon.m_iKind != kDragFromSlot)
    {
        PrintKey(kGiftWrongSourceKey);
        return false;
    }
    const auto* pkDragged = reinterpret_cast<const ItemObject*>(kIcon.m_auiValues[2]);
    if (pkDragged == nullptr || !GiftHasItemRow(pkDragged->GetItemId()))
        return false;
    // Items of this class are taken only as a full stack: with a maximum of 100, a stack of 60 is
    // refused with a message.
    if (pkDragged->GetItemClass() == kGiftPercentClass && pkDragged->GetCount() != pkDragged->GetMaxStack())
    {
        PrintKey(kGiftPartialStackKey);
        return false;
    }
    ItemObjectPtr spItem = CreateItemById(pkDragged->GetItemId());
    if (spItem == nullptr)
        return false;
    // The new item carries no amount of its own, because the count box is what BuildTable reads.
    if (spItem->GetCount() != 0)
        spItem->SetCount(0);
    // This is the last use of the dragged item. It must come before SetSlotItem below, which may
    // release it when an item is dropped back on its own slot.
    SetOwnValue(*spItem, OwnValue(*pkDragged));
    EditBoxWin* pkBox = m_apkCounts[uiSlot];
    if (GiftIsEditableDropClass(spItem->GetItemClass()))
    {
        if (pkBox != nullptr)
        {
            // The box must be opened before it is focused, since a read-only box refuses the
            // focus.
            pkBox->SetFocusLock(true);
            pkBox->SetFocus();
            pkBox->SetText("1");
        }
    }
    else
    {
        GiftSetBoxEditable(pkBox, false);
        if (pkBox != nullptr)
            pkBox->SetText("1");
        DropAllFocus();
    }
    SetSlotItem(uiSlot, spItem);
    if (AcademyCompensationSlot* pkSlot = m_apkSlots[uiSlot])
        pkSlot->SetDimmed(false);
    return true;
}

// Turns the filled slots into entries in rising level order, skipping empty ones. One count above
// its item's stack limit rejects the whole table: the entries are cleared and the caller sends
// nothing.
bool GuildAcademyItemCompensation::BuildTable(std::vector<AcademyCompensationEntry>& rkEntries)
{
    rkEntries.clear();
    for (uint32_t n = 0; n < kSlots; ++n)
    {
        const ItemObject* pkItem = m_aspItems[n].get();
        if (pkItem == nullptr)
            continue;
        AcademyCompensationEntry kEntry;
        kEntry.ucLevel = static_cast<uint8_t>(n + kFirstLevel);
        kEntry.usItemId = pkItem->GetItemId();
        kEntry.ucHasValue = 1;
        // The counted class is tested first, so an item that also has the own-value flag is sent
        // with its count.
        if (GiftIsCountedClass(pkItem->GetItemClass()))
        {
            kEntry.uiKind = kGiftKindCounted;
            // An empty box reads as 0, which passes the limit check and is sent as a count of 0.
            kEntry.iValue = GiftBoxNumber(m_apkCounts[n]);
            if (static_cast<int64_t>(pkItem->GetMaxStack()) < kEntry.iValue)
            {
                Print(FormatTableText(GetTextByHash(kGiftStackLimitKey),
                                      {GiftItemDisplayName(pkItem->GetItemId()), std::to_string(pkItem->GetMaxStack())})
                          .c_str());
                rkEntries.clear();
                return false;
            }
        }
        else if (GiftHasOwnValueFlag(pkItem->GetItemId()))
        {
            kEntry.uiKind = kGiftKindOwnValue;
            kEntry.iValue = OwnValue(*pkItem);
        }
        else
        {
            // The box shows "1" for such an item, but the value sent is 0 because the kind alone
            // says it is a single one.
            kEntry.uiKind = kGiftKindSingle;
            kEntry.iValue = 0;
        }
        rkEntries.push_back(kEntry);
    }
    return true;
}

void GuildAcademyItemCompensation::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    switch (uiA)
    {
    case kGiftCmdClose:
        // Hidden before closing, while the slot it is shown for can still be matched to this
        // window.
        HideOwnTooltip();
        UiWindowManager::Get().CloseWindow(this);
        return;
    case kGiftCmdSlot:
    {
        const uint32_t uiSlot = static_cast<uint32_t>(uiB);
        ItemObject* pkItem = GetSlotItem(uiSlot);
        if (pkItem == nullptr || !GiftIsMaster())
            return;
        // The drag is given the address of this icon, so it lives in the window and not on the
        // stack. Values 0, 2 and 3 carry the slot, the item address and its count; DropOnSlot
        // reads the item back from value 2.
        m_kDragIcon = DragSlotIcon();
        m_kDragIcon.m_iKind = kDragFromSlot;
        m_kDragIcon.m_auiValues[0] = uiSlot;
        m_kDragIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkItem);
        m_kDragIcon.m_auiValues[3] = pkItem->GetCount();
        m_kDrag.Start(&m_kDragIcon, this);
        SoundManager::GetInstance().PlayItemSound(pkItem->GetItemId());
        return;
    }
    case kGiftCmdSendTable:
    {
        DropAllFocus();
        if (!GiftIsMaster())
        {
            PrintKey(kGiftNotMasterKey);
            return;
        }
        std::vector<AcademyCompensationEntry> kEntries;
        if (!BuildTable(kEntries))
            return;
        std::vector<uint8_t> kBody;
        // One count byte followed by 16 bytes per entry, so three filled slots make 49 bytes. With
        // no filled slots the body is a single zero byte, which is still sent.
        kBody.push_back(static_cast<uint8_t>(kEntries.size()));
        for (const AcademyCompensationEntry& kEntry : kEntries)
            kEntry.Write(kBody);
        SendCharRequest(38, 61, kBody.data(), kBody.size(), false);
        return;
    }
    case kGiftCmdGive:
        DropAllFocus();
        if (GiftIsMaster())
        {
            MessageWin* pkBox = ShowMessageWin(2, "%s", GetTextByHash(kGiftGiveAskKey));
            // Kept so OnEvent can tell this box's answer from others. The request itself is sent
            // only from there, after the answer.
            m_pkGiveBox = pkBox;
            if (pkBox != nullptr)
                pkBox->SetOwner(this);
        }
        else
            PrintKey(kGiftGiveRefusedKey);
        return;
    case kGiftCmdStorage:
    {
        const AcademyWindowHooks& rkHooks = GetAcademyWindowHooks();
        // Nothing is requested while the storage is already showing. An unset guild hook is
        // treated as not being in a guild and gives the message instead.
        if (rkHooks.kStorageShown && rkHooks.kStorageShown())
            return;
        if (rkHooks.kInGuild && rkHooks.kInGuild())
            SendCharRequest(38, 109, nullptr, 0, false);
        else
            PrintKey(kGiftNoGuildKey);
        return;
    }
    default: return;
    }
}

void GuildAcademyItemCompensation::HideOwnTooltip()
{
    // The shared item tooltip is this window's while it shows the item of one of its slots.
    ItemToolTipWin* pkTip = GetItemToolTipWin();
    if (pkTip == nullptr || !pkTip->IsVisible() || pkTip->GetShownFor() == nullptr)
        return;
    for (AcademyCompensationSlot* pkSlot : m_apkSlots)
        if (pkSlot != nullptr && pkTip->GetShownFor() == pkSlot)
        {
            pkTip->SetVisible(false);
            UiWindowManager& kUi = UiWindowManager::Get();
            // The manager's pointer is cleared only if it still names this tooltip, so another one
            // shown meanwhile is left alone.
            if (kUi.GetTooltipShown() == pkTip)
                kUi.SetTooltipShown(nullptr);
            return;
        }
}

void GuildAcademyItemCompensation::OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    PgWinFrame::OnEvent(iKind, uiData, pkSender);
    // Only the answer of the give box this window opened counts.
    if (iKind != MessageWin::kAnswerEvent || m_pkGiveBox == nullptr || pkSender != static_cast<PgEventSink*>(m_pkGiveBox))
        return;
    // Cleared before the answer is examined, so one question can send at most one request.
    m_pkGiveBox = nullptr;
    // The data is the address of the answer, and 0 is the one that sends the request. Any other
    // answer, or no data, ends the question without sending.
    if (uiData != 0 && *reinterpret_cast<const uint32_t*>(uiData) == 0)
        SendCharRequest(38, 69, nullptr, 0, true);
}
