/*
 * Runs the upgrade slot machine from the choice of items to the shown result. DropOnSlot fills the
 * slots; OnOk checks them, starts the spin with BeginSpin and sends the request. The ring turns at
 * a steady rate until SetResult brings the code, which starts the slowing and, for a failure,
 * moves the stop. Update drives the ring through its states and ends in Finish, which empties the
 * slots and reports. m_bBusy blocks lifting, closing and a second start meanwhile, and m_iState
 * tells Update which phase to run.
 */
#include "client/windows/npc/crafting/ItemUpgradeWin.h"

#include "client/app/helpers/LoadNifAsNode.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/sound/SoundServices.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneHelpers.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/npc/crafting/CraftingRules.h"
#include "client/windows/npc/crafting/CraftingWinOwner.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowClock.h"

#include <cstdio>

namespace
{
// The order is tied to iEffect in kUpgradeResults: code 2247 names index 4, which is DESTROY.nif.
constexpr const char* kUpgradeEffectFiles[ItemUpgradeWin::kEffectCount] = {"SUCC_1.nif", "SUCC_2.nif", "FAIL_0.nif",
                                                                          "FAIL_1.nif", "DESTROY.nif"};
// "제련확율업!" in the game's code page: the tooltip of the third support item's slot.
constexpr const char kThirdSupportTooltip[] = "\xC1\xA6\xB7\xC3\xC8\xAE\xC0\xB2\xBE\xF7!";
// Starting offsets of the marks from their common scene node; PlaceOn moves a mark over its slot
// before it is shown.
constexpr int32_t kMarkOffsets[ItemUpgradeWin::kMarkCount] = {45, 85, 125};
constexpr uint8_t kNoSupportSlot = 255;
// DropOnSlot admits each of these four classes to its own kind of slot and bars all four from the
// item slot.
constexpr uint32_t kItemClassStone = 14;
constexpr uint32_t kItemClassSupport1 = 19;
constexpr uint32_t kItemClassSupport2 = 20;
constexpr uint32_t kItemClassSupport3 = 25;
constexpr uint32_t kUpgradeFee = 0;

struct UpgradeResultRow
{
    int32_t iCode;
    int32_t iEffect;  // index into the effect files, -1 none
    int32_t iSound;   // UI sound, -1 none
    uint32_t uiTextKey;
};
// Code 2243 plays effect 0 with sound 13 and prints its text, while 2242 prints its text alone. A
// code without a row makes Finish print the bare number instead.
constexpr UpgradeResultRow kUpgradeResults[] = {
    {2242, -1, -1, 0x957ADDD1}, {2243, 0, 13, 0x23664B7C}, {2244, 1, 12, 0x24664B7C}, {2245, 2, 14, 0x729AA57A},
    {2246, 3, 14, 0x12B4A27B},  {2247, 4, -1, 0x24524480}, {2248, -1, -1, 0xB6E3E423}, {2249, -1, -1, 0x0726426A},
    {2250, -1, -1, 0x7E92A6CB}, {2251, -1, -1, 0x304F412D}, {2255, -1, -1, 0x2B90B779}, {2256, -1, -1, 0xC9114F0D},
    {2257, -1, -1, 0xC0575B11}, {2258, -1, -1, 0x60DFB2B8}, {2259, -1, -1, 0xA6EBB6AF}, {2260, -1, -1, 0xA5E2B9B4},
};

const UpgradeResultRow* FindResultRow(int32_t iCode)
{
    for (const UpgradeResultRow& kRow : kUpgradeResults)
        if (kRow.iCode == iCode)
            return &kRow;
    return nullptr;
}

// An empty or missing slot gives 255, so OnOk can pass the support slots on without testing them
// first.
uint8_t BagSlotOf(const CraftingSlot* pkSlot)
{
    return pkSlot != nullptr && pkSlot->HasItem() ? static_cast<uint8_t>(pkSlot->GetSourceSlot()) : kNoSupportSlot;
}
}  // namespace

ItemUpgradeWin::ItemUpgradeWin() = default;
ItemUpgradeWin::~ItemUpgradeWin() = default;

bool ItemUpgradeWin::LoadFromScene(PgEventSink* pkOwner, CraftingWinOwner* pkGame)
{
    m_pkGame = pkGame;
    // The result effects first; a missing one plays nothing.
    for (uint32_t i = 0; i < kEffectCount; ++i)
        m_aspEffects[i] = LoadNifAsNode(MakePath(GetResEffectPath(), kUpgradeEffectFiles[i]));

    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\ItemUpgrade.nif", "ItemUpgradeWin", pkOwner))
        return false;
    NiNode* pkScene = kBuild.GetScene();
    kBuild.Image("Theme", kGameWinSkinTexture);
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kTitleKey), 1);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    kBuild.Image("Panel01", kGameWinTexture);
    kBuild.Image("Panel02", kGameWinTexture);
    UiNodeImage kPanel3;
    if (BuildUiNodeImage(pkScene, "Panel03", nullptr, kPanel3))
        CreateImageControl(kPanel3.m_iX - kBuild.GetOriginX(), kPanel3.m_iY - kBuild.GetOriginY(),
                           kPanel3.m_spImage.get(), this, nullptr, 0);
    // The Cls and Cancel buttons share one command, so both meet the busy check in OnEvent5.
    kBuild.Button(kClose, "Cls");
    m_pkOkCaption = CreateButtonCaption(kBuild.Button(kOk, "Ok"), GetTextByHash(kOkCaptionKey));
    CreateButtonCaption(kBuild.Button(kClose, "Cancel"), GetTextByHash(kCancelCaptionKey));
    int32_t iX = 0;
    int32_t iY = 0;
    int32_t iW = 0;
    int32_t iH = 0;
    // The rectangle is in screen coordinates while controls are placed relative to the window,
    // hence the subtraction of the build origin. The two lines of text stand 20 pixels apart.
    if (GetNodeScreenRect(pkScene, "ForgeText", iX, iY, iW, iH))
    {
        const uint32_t auiKeys[2] = {kForgeText1Key, kForgeText2Key};
        for (int32_t i = 0; i < 2; ++i)
        {
            // A negative size is raised to 0 first, since the cast to unsigned would turn it into
            // a huge one.
            PgWinText* pkText = CreateTextControl(iX - kBuild.GetOriginX(), iY - kBuild.GetOriginY() + 20 * i,
                                                  static_cast<uint32_t>(std::max(iW, 0)),
                                                  static_cast<uint32_t>(std::max(iH, 0)), FindUiFont(3), this, nullptr, 0);
            if (pkText == nullptr)
                continue;
            pkText->SetAlign(5);
            pkText->SetColorBytes(255, 255, 255, 255);
            pkText->SetText(GetTextByHash(auiKeys[i]));
            pkText->SetEnabled(false);
        }
    }
    kBuild.Image("IconSlot", kGameWinTexture);
    for (uint32_t n = 0; n < kSlotCount; ++n)
    {
        char acNode[16];
        // Scene nodes count from 1: index 0 is ForgeSlot01.
        std::snprintf(acNode, sizeof(acNode), "ForgeSlot%02u", n + 1);
        PgWinImage* pkRing = kBuild.Image(acNode, kGameWinTexture);
        m_apkRing[n] = pkRing;
        if (pkRing == nullptr)
            continue;
        int32_t iSlotX = 0;
        int32_t iSlotY = 0;
        pkRing->GetPosition(iSlotX, iSlotY);
        // The kind follows from the index: the ring's eight places take stones, kItemSlot takes
        // the item, and the places after it take the supports in order. Index kItemSlot + 2 gives
        // kSupport1Kind + 1, which is kSupport2Kind.
        const uint32_t uiKind = n < crafting::kRingSlots ? CraftingSlot::kStoneKind
                                : n == kItemSlot        ? CraftingSlot::kItemKind
                                                        : CraftingSlot::kSupport1Kind + (n - kItemSlot - 1);
        // The window is passed twice, as the parent and as the host that answers drops and
        // tooltips. The slot lies one pixel inside its ring image.
        CraftingSlot* pkSlot = CreateWindowOf<CraftingSlot>([&](CraftingSlot& kSlot) {
            return kSlot.CreateSlot(iSlotX + 1, iSlotY + 1, n, uiKind, this, this, kSlotClick, kSlotRightClick);
        });
        m_apkSlots[n] = pkSlot;
        if (pkSlot == nullptr)
            continue;
        pkSlot->SetTooltipText(uiKind == CraftingSlot::kStoneKind       ? GetTextByHash(kStoneTooltipKey)
                               : uiKind == CraftingSlot::kSupport3Kind ? kThirdSupportTooltip
                                                                        : GetTextByHash(kItemTooltipKey));
    }
    m_pkHighlight = kBuild.Image("SlotOn", kGameWinTexture);
    for (uint32_t m = 0; m < kMarkCount; ++m)
    {
        // All the marks are built from the same node and then spread sideways.
        m_apkMarks[m] = kBuild.Image("SlotBomb", kGameWinTexture);
        if (m_apkMarks[m] == nullptr)
            continue;
        int32_t iMarkX = 0;
        int32_t iMarkY = 0;
        m_apkMarks[m]->GetPosition(iMarkX, iMarkY);
        m_apkMarks[m]->SetPosition(iMarkX + kMarkOffsets[m], iMarkY);
    }
    // Hides the highlight and the marks, so it has to come after they are built.
    Reset();
    kBuild.Place(0.3f, 0.5f);
    return true;
}

void ItemUpgradeWin::Print(uint32_t uiKey)
{
    if (m_pkGame != nullptr)
        m_pkGame->PrintSystemMessage(GetTextByHash(uiKey));
}

// Empties the item slot too, whereas Finish may keep it. Clearing the slots also unlocks them and
// undims the bag cells they had borrowed from.
void ItemUpgradeWin::Reset()
{
    if (m_pkHighlight != nullptr)
        m_pkHighlight->SetVisible(false);
    for (PgWinImage* pkMark : m_apkMarks)
        if (pkMark != nullptr)
            pkMark->SetVisible(false);
    for (CraftingSlot* pkSlot : m_apkSlots)
        if (pkSlot != nullptr)
            pkSlot->Clear();
    m_bBusy = false;
    // A spin cut short by the reset leaves nothing behind that a late result could act on.
    m_iState = kIdle;
}

void ItemUpgradeWin::ProcessMouse(bool& rbHovered)
{
    if (!CanTakeInput())
        return;
    ProcessFrameMouseWithRaisedPresses(*this, rbHovered);
}

// Does more than play the sound: the slots give up their items, and a running spin ends without
// Finish, so no result is shown for it.
void ItemUpgradeWin::PlayCloseSound()
{
    Reset();
    PgWinFrame::PlayCloseSound();
}

// DropOnSlot keeps at most one stone in the ring, so the direction of the search does not affect
// the answer; -1 means there is no stone.
int32_t ItemUpgradeWin::FindStoneSlot() const
{
    for (int32_t n = static_cast<int32_t>(crafting::kRingSlots) - 1; n >= 0; --n)
        if (m_apkSlots[static_cast<size_t>(n)] != nullptr && m_apkSlots[static_cast<size_t>(n)]->HasItem())
            return n;
    return -1;
}

bool ItemUpgradeWin::DropOnSlot(CraftingSlot& rkSlot, const DragSlotIcon& kIcon, PgWin* pkSource)
{
    uint32_t uiBagSlot = 0;
    ItemObject* pkItem = nullptr;
    // Slots are locked from BeginSpin until Finish or Reset, so the items of a running upgrade
    // cannot be exchanged.
    if (rkSlot.IsLocked() || !ReadBagDrag(kIcon, uiBagSlot, pkItem))
    {
        UiWindowManager::Get().SetKeepDrag(true);
        return false;
    }
    const uint32_t uiClass = pkItem->GetItemClass();
    uint32_t uiRefusal = 0;
    switch (rkSlot.GetKind())
    {
    case CraftingSlot::kItemKind:
        // Stones and supports keep their level range in the same columns, so a lowest level above
        // 0 does not prove an upgradable item and their classes must be ruled out as well.
        if (crafting::ReadUpgradeColumns(pkItem->GetItemId()).ucLowest == 0 || uiClass == kItemClassStone ||
            uiClass == kItemClassSupport1 || uiClass == kItemClassSupport2 || uiClass == kItemClassSupport3)
            uiRefusal = kRefusedItemKey;
        break;
    case CraftingSlot::kStoneKind: uiRefusal = uiClass == kItemClassStone ? 0 : kRefusedStoneKey; break;
    case CraftingSlot::kSupport1Kind: uiRefusal = uiClass == kItemClassSupport1 ? 0 : kRefusedSupport1Key; break;
    case CraftingSlot::kSupport2Kind: uiRefusal = uiClass == kItemClassSupport2 ? 0 : kRefusedSupport2Key; break;
    case CraftingSlot::kSupport3Kind: uiRefusal = uiClass == kItemClassSupport3 ? 0 : kRefusedSupport3Key; break;
    default: uiRefusal = kRefusedItemKey; break;
    }
    if (uiRefusal != 0)
    {
        Print(uiRefusal);
        UiWindowManager::Get().SetKeepDrag(true);
        return false;
    }
    // One item of each kind: a stone replaces the stone already in the ring.
    CraftingSlot* pkHolder = &rkSlot;
    // With a stone in place 2, a stone dropped on place 5 empties place 2. Other kinds replace
    // just what lies in the slot they were dropped on.
    if (rkSlot.GetKind() == CraftingSlot::kStoneKind)
    {
        const int32_t iStone = FindStoneSlot();
        pkHolder = iStone >= 0 ? m_apkSlots[static_cast<size_t>(iStone)] : nullptr;
    }
    // Clearing has to come before Take: if the same bag item is dropped again, its cell is
    // undimmed here and dimmed again below. The other way round it would end up bright while lent.
    if (pkHolder != nullptr && pkHolder->HasItem())
        pkHolder->Clear();
    rkSlot.Take(pkItem, kIcon.m_iKind, static_cast<int32_t>(uiBagSlot), pkSource);
    return true;
}

void ItemUpgradeWin::ShowSlotTooltip(CraftingSlot& rkSlot)
{
    if (rkSlot.IsLocked())
        return;
    if (rkSlot.HasItem())
    {
        // The bag cell's present item is preferred, because the one taken at the drop may have
        // been replaced since.
        ItemObject* pkShown = rkSlot.GetSourceCellItem();
        ShowItemTooltip(&rkSlot, pkShown != nullptr ? pkShown : rkSlot.GetItem());
        return;
    }
    rkSlot.SetTooltipWindow(GetSharedUiTooltip());
    // The base version is named outright: CraftingSlot's override would call back into this
    // function without end.
    rkSlot.PgWin::ShowTooltip();
}

// Gives a lent item back to the cursor. A spin in progress blocks this, as the request already
// names the bag slots.
void ItemUpgradeWin::LiftSlot(uint32_t uiSlot)
{
    CraftingSlot* pkSlot = GetSlot(uiSlot);
    if (m_bBusy || pkSlot == nullptr || !pkSlot->HasItem())
        return;
    ItemObject* pkItem = pkSlot->GetItem();
    // The icon is rebuilt with the kind, zero flag, bag slot and item that ReadBagDrag expects, so
    // the item can be dropped on another slot here straight away.
    m_kDragIcon = DragSlotIcon();
    m_kDragIcon.m_iKind = pkSlot->GetDragKind();
    m_kDragIcon.m_auiValues[0] = static_cast<uintptr_t>(pkSlot->GetSourceSlot());
    m_kDragIcon.m_auiValues[1] = 0;
    // The bag keeps the item: the cursor carries the bag's own object.
    ItemObject* pkBagItem = pkSlot->GetSourceCellItem();
    m_kDragIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkBagItem != nullptr ? pkBagItem : pkItem);
    m_kDragIcon.m_auiValues[3] = pkItem->GetCount();
    // Read before Clear, which forgets the source window.
    PgWin* pkSource = pkSlot->GetSourceWin();
    pkSlot->Clear();
    // When the bag cell has become empty, the slot is still emptied but no drag begins.
    if (pkBagItem == nullptr)
        return;
    m_kDrag.Start(&m_kDragIcon, pkSource);
}

// Goes on after a failed check, so the player sees the messages for several faults at once. Empty
// support slots pass.
bool ItemUpgradeWin::CheckSupports(uint32_t uiItemLevel, uint32_t uiItemGroup)
{
    bool bPassed = true;
    for (uint32_t s = 0; s < 3; ++s)
    {
        const CraftingSlot* pkSlot = m_apkSlots[kItemSlot + 1 + s];
        if (pkSlot == nullptr || !pkSlot->HasItem())
            continue;
        const ItemObject* pkSupport = pkSlot->GetItem();
        const crafting::UpgradeColumns kColumns = crafting::ReadUpgradeColumns(pkSupport->GetItemId());
        // Group 0 is no wildcard for a support, unlike for the stone in OnOk: the groups must be
        // equal.
        if (kColumns.uiGroup != uiItemGroup)
        {
            Print(kSupportGroupKeys[s]);
            bPassed = false;
        }
        // Both ends belong to the range: a support for levels 3 to 6 takes an item of level 6 and
        // refuses one of level 7.
        if (uiItemLevel < kColumns.ucLowest || uiItemLevel > kColumns.ucHighest)
        {
            Print(kSupportRangeKeys[s]);
            bPassed = false;
        }
        const uint32_t uiCount = pkSupport->GetCount();
        if (uiCount == 0 || uiCount > pkSupport->GetMaxStack())
        {
            Print(kSupportCountKeys[s]);
            bPassed = false;
            // The third support item's count ends the checks at once.
            if (s == 2)
                return false;
        }
    }
    return bPassed;
}

// Checks from the cheapest to the most detailed and prints the reason for a refusal. Nothing is
// locked or sent until all the checks have passed, so a refused attempt leaves the slots as they
// were.
void ItemUpgradeWin::OnOk()
{
    if (m_bBusy)
        return Print(kBusyKey);
    CraftingSlot* pkItemSlot = m_apkSlots[kItemSlot];
    if (pkItemSlot == nullptr || !pkItemSlot->HasItem())
        return Print(kNoItemKey);
    const int32_t iStone = FindStoneSlot();
    if (iStone < 0)
        return Print(kNoStoneKey);
    // A stone in place 2 gives (2 + 8 - 4) % 8 = 6, and one in place 6 gives 10 % 8 = 2. Both
    // fields are set before the checks end, but Update uses them only once a spin runs.
    m_uiTarget = crafting::TargetOppositeStone(static_cast<uint32_t>(iStone));
    m_uiStoneSlot = static_cast<uint32_t>(iStone);

    const ItemObject* pkItem = pkItemSlot->GetItem();
    const ItemObject* pkStone = m_apkSlots[static_cast<size_t>(iStone)]->GetItem();
    const uint32_t uiLevel = pkItem->GetUpgradeLevel();
    const uint32_t uiItemGroup = crafting::ReadUpgradeColumns(pkItem->GetItemId()).uiGroup;
    const crafting::UpgradeColumns kStone = crafting::ReadUpgradeColumns(pkStone->GetItemId());
    if (uiLevel < kStone.ucLowest)
        return Print(kBelowStoneKey);
    // A stone of group 0 fits items of any group.
    if (kStone.uiGroup != 0 && kStone.uiGroup != uiItemGroup)
        return Print(kStoneGroupKey);
    if (uiLevel > kStone.ucHighest)
        return Print(kAboveStoneKey);
    if (!CheckSupports(uiLevel, uiItemGroup))
        return;
    // A valid count runs from 1 to the full stack.
    const uint32_t uiStoneCount = pkStone->GetCount();
    if (uiStoneCount == 0 || uiStoneCount > pkStone->GetMaxStack())
    {
        Print(kStoneCountKey);
        return Print(kStoneCountKey2);
    }
    // With a fee of 0, only a negative balance fails here.
    if (PlayerCharData::Get().GetMoney() < static_cast<int64_t>(kUpgradeFee))
        return Print(kNoFeeKey);

    // The spin starts before the request goes out, because SetResult ignores a result that finds
    // no spin running.
    BeginSpin(GetWindowClock().fNow);
    if (m_pkGame != nullptr)
        m_pkGame->SendRequest(crafting::UpgradeRequest(
            BagSlotOf(pkItemSlot), BagSlotOf(m_apkSlots[static_cast<size_t>(iStone)]), BagSlotOf(m_apkSlots[9]),
            BagSlotOf(m_apkSlots[10]), kUpgradeFee, BagSlotOf(m_apkSlots[11])));
}

// Uses the target that OnOk has just set. With no deceleration yet, the ring keeps its start rate
// for as long as the answer takes.
void ItemUpgradeWin::BeginSpin(float fNow)
{
    if (m_pkOkCaption != nullptr)
        m_pkOkCaption->SetText(GetTextByHash(kOkSpinningKey));
    m_iResultCode = 0;
    m_fSpinStart = fNow;
    m_kStepTimer.Restart(fNow);
    m_bBusy = true;
    m_iState = kSpinning;
    m_bResultReceived = false;
    m_uiSuccessStep = 0;
    m_fDeceleration = 0.0f;
    // The highlight starts on the target itself, so a success comes to rest after whole turns of
    // the ring.
    m_uiCurrent = m_uiTarget;
    m_fStartRate = kStartRate;
    m_kStepTimer.m_fPeriod = 1.0f / kStartRate;
    if (m_pkHighlight != nullptr)
    {
        m_pkHighlight->SetVisible(true);
        PlaceOn(m_pkHighlight, m_uiCurrent);
    }
    // Locked slots refuse drops and show no tooltip; lifting is stopped by m_bBusy instead.
    for (CraftingSlot* pkSlot : m_apkSlots)
        if (pkSlot != nullptr)
            pkSlot->SetLocked(true);
}

void ItemUpgradeWin::SetResult(int32_t iCode)
{
    // A result that arrives after Reset or once the ring has stopped is dropped here.
    if (m_iState != kSpinning)
        return;
    m_bResultReceived = true;
    m_bBusy = true;
    // SpinRate counts the slowing from the start of the spin, not from this moment, so after a
    // late answer the rate falls at once by all the seconds already passed.
    m_fDeceleration = kDeceleration;
    m_iResultCode = iCode;
    // A failure must not stop opposite the stone: from target 6 a random value of 3 gives (6 + 1 +
    // 3) % 8 = 2.
    if (iCode != kSuccess1 && iCode != kSuccess2)
        m_uiTarget = crafting::FailureStop(m_uiTarget, static_cast<uint32_t>(SoundRandom()));
}

// Works for kItemSlot as well as for the ring places, which the second success mark relies on.
void ItemUpgradeWin::PlaceOn(PgWinImage* pkImage, uint32_t uiRingSlot)
{
    PgWinImage* pkRing = GetRingImage(uiRingSlot);
    if (pkImage == nullptr || pkRing == nullptr)
        return;
    int32_t iX = 0;
    int32_t iY = 0;
    pkRing->GetPosition(iX, iY);
    pkImage->SetPosition(iX, iY);
}

void ItemUpgradeWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    // Kept because Finish has no time argument but needs one to start the effect.
    m_fNow = fTime;
    if (m_bBusy)
    {
        if (m_iState == kSpinning)
        {
            const float fRate = crafting::SpinRate(m_fStartRate, m_fSpinStart, m_fDeceleration, fTime);
            m_kStepTimer.m_fPeriod = 1.0f / fRate;
            // A long frame can yield several steps; the highlight then jumps over places and the
            // sound plays once.
            const int iSteps = m_kStepTimer.Update(fTime);
            if (iSteps > 0)
            {
                if (m_pkGame != nullptr)
                    m_pkGame->PlayNamedSound("SFX_SlotOne");
                m_uiCurrent = (m_uiCurrent + static_cast<uint32_t>(iSteps)) % crafting::kRingSlots;
            }
            // Both conditions are needed. The highlight already stands on the target when the spin
            // begins, so without the rate test it would stop at once; without the target test it
            // would stop wherever the crawl began. At 1.6 steps a second a full turn takes 5
            // seconds, which is about the longest crawl.
            if (fRate < crafting::kCrawlBelow && m_uiCurrent == m_uiTarget)
            {
                if (m_iResultCode == kSuccess1 || m_iResultCode == kSuccess2)
                {
                    m_iState = kSuccessSequence;
                    // The timer starts afresh, so the first mark comes a full mark period after
                    // the ring has stopped.
                    m_kStepTimer.Restart(fTime);
                    m_kStepTimer.m_fPeriod = kMarkPeriod;
                }
                else
                    m_iState = kStoppingAfterFailure;
            }
            PlaceOn(m_pkHighlight, m_uiCurrent);
        }
        else if (m_iState == kSuccessSequence)
        {
            if (m_kStepTimer.Update(fTime) > 0)
            {
                const uint32_t uiStep = m_uiSuccessStep;
                if (uiStep < kMarkCount)
                {
                    if (uiStep == 0 && m_pkGame != nullptr)
                        m_pkGame->PlayNamedSound("SFX_SlotEnd");
                    // With the stone in place 2 the marks appear on place 6, then on the item,
                    // then on place 2.
                    const uint32_t uiOn = uiStep == 0 ? m_uiTarget : (uiStep == 1 ? kItemSlot : m_uiStoneSlot);
                    if (m_pkHighlight != nullptr)
                        m_pkHighlight->SetVisible(false);
                    if (PgWinImage* pkMark = m_apkMarks[uiStep])
                    {
                        PlaceOn(pkMark, uiOn);
                        pkMark->SetVisible(true);
                    }
                }
                m_uiSuccessStep = uiStep + 1;
                // The three marks use steps 0 to 2. The fourth tick places nothing and raises the
                // count to 4, so the last mark stays visible for one period before Finish.
                if (m_uiSuccessStep > kMarkCount)
                    Finish();
            }
        }
        else if (m_iState == kStoppingAfterFailure)
        {
            // The period is still the crawl's 1 / 1.6 = 0.625 seconds, so the highlight rests on
            // its stop until the next step would have come.
            if (m_kStepTimer.Update(fTime) > 0)
                Finish();
        }
    }
    // Stands outside the busy branch because Finish clears m_bBusy before it starts the effect.
    if (m_kEffectTimer.Update(fTime) == OneShotTimer::kPassed && m_pkEffectPlaying != nullptr)
    {
        if (PgWinImage* pkItemImage = m_apkRing[kItemSlot])
            pkItemImage->DetachChild(m_pkEffectPlaying);
        m_pkEffectPlaying = nullptr;
    }
}

void ItemUpgradeWin::PlayEffect(uint32_t uiIndex, float fNow)
{
    NiNode* pkEffect = GetEffect(uiIndex);
    PgWinImage* pkItemImage = m_apkRing[kItemSlot];
    if (pkEffect == nullptr || pkItemImage == nullptr)
        return;
    // A single effect is remembered, so the earlier one must be detached before its pointer is
    // overwritten; Update could no longer remove it afterwards.
    if (m_pkEffectPlaying != nullptr)
        pkItemImage->DetachChild(m_pkEffectPlaying);
    m_kEffectControllers.Collect(pkEffect);
    m_kEffectControllers.Start(fNow);
    // The effect stays attached until its controllers' end time has passed, when Update detaches
    // it.
    m_kEffectTimer.m_fDuration = m_kEffectControllers.endTime;
    m_kEffectTimer.Start(fNow, OneShotTimer::kPassed);
    pkItemImage->AttachChild(pkEffect);
    // Its shapes take their own looks (materials, blending) under the image.
    pkEffect->UpdateProperties();
    pkEffect->UpdateEffects();
    m_pkEffectPlaying = pkEffect;
}

// An unknown code gives 0.
uint32_t ItemUpgradeWin::ResultTextKey(int32_t iCode)
{
    const UpgradeResultRow* pkRow = FindResultRow(iCode);
    return pkRow != nullptr ? pkRow->uiTextKey : 0;
}

void ItemUpgradeWin::Finish()
{
    // The stone and supports leave their slots whatever the result was; the item is decided
    // separately below.
    for (uint32_t n = 0; n < kSlotCount; ++n)
        if (n != kItemSlot && m_apkSlots[n] != nullptr)
            m_apkSlots[n]->Clear();
    if (m_pkHighlight != nullptr)
        m_pkHighlight->SetVisible(false);
    for (PgWinImage* pkMark : m_apkMarks)
        if (pkMark != nullptr)
            pkMark->SetVisible(false);
    if (CraftingSlot* pkItemSlot = m_apkSlots[kItemSlot])
    {
        // The item stays when its bag cell still holds one (showing what the cell holds now).
        if (ItemObject* pkNow = pkItemSlot->GetSourceCellItem(); pkNow != nullptr && pkItemSlot->HasItem())
        {
            // Show does not unlock, so this is done by hand here; in the other branch Clear does
            // it. The source is kept, so the item can be lifted or upgraded again.
            pkItemSlot->SetLocked(false);
            pkItemSlot->Show(pkNow);
        }
        else
            pkItemSlot->Clear();
    }
    m_bBusy = false;

    if (const UpgradeResultRow* pkRow = FindResultRow(m_iResultCode))
    {
        if (pkRow->iEffect >= 0)
            PlayEffect(static_cast<uint32_t>(pkRow->iEffect), m_fNow);
        if (pkRow->iSound >= 0 && m_pkGame != nullptr)
            m_pkGame->PlayUiSound(pkRow->iSound);
        Print(pkRow->uiTextKey);
    }
    else if (m_pkGame != nullptr)
    {
        char acText[64];
        // The text with the longest 32-bit number takes 33 bytes including its end, well within
        // the buffer.
        std::snprintf(acText, sizeof(acText), " Upgrade Error (Code:%d)", m_iResultCode);
        m_pkGame->PrintSystemMessage(acText);
    }
    m_iState = kIdle;
    if (m_pkOkCaption != nullptr)
        m_pkOkCaption->SetText(GetTextByHash(kOkAgainKey));
}

void ItemUpgradeWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    switch (uiA)
    {
    case kSlotClick:
        // The index is compared at full width before the cast, so a large value cannot wrap round
        // to a valid slot.
        LiftSlot(static_cast<uint32_t>(uiB < kSlotCount ? uiB : kSlotCount));
        return;
    case kOk:
        OnOk();
        return;
    case kClose:
        // Closing by button is refused during a spin, since the request has been sent and its
        // result is still to be shown.
        if (m_bBusy)
            Print(kBusyKey);
        else if (m_pkGame != nullptr)
            m_pkGame->CloseUpgradeService(true);
        return;
    default:
        return;
    }
}

ItemUpgradeWin* CreateItemUpgradeWin(PgEventSink* pkOwner, CraftingWinOwner* pkGame)
{
    return CreateGameWindow<ItemUpgradeWin>(pkOwner, pkGame);
}
