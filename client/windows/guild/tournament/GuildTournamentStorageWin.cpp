/*
 * Shows the GuildTournamentStorage contents as slot icons and coin texts, and turns clicks, drops
 * and dialog answers into requests sent through the StorageWinOwner hook. The storage is only read
 * here: a move becomes visible when the storage has changed and Refresh runs again. LoadFromScene
 * builds the controls, whose commands arrive in OnEvent5, while drops reach DropOnSlot through the
 * slot button. A split takes several steps: StartSplit opens the count dialog, its answer makes
 * OnEvent5 call Lift, and the following drop sends the request. The pending flag and the saved
 * location link those steps.
 */
#include "client/windows/guild/tournament/GuildTournamentStorageWin.h"

#include "client/characters/guild/GuildTournamentStorage.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/data/text/TextLookup.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/PgWinBut.h"
#include "client/ui/window/PgWinImage.h"
#include "client/ui/window/PgWinText.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/money/MoneyWin.h"
#include "client/windows/items/storage/StorageWin.h"
#include "client/windows/items/storage/StorageWinOwner.h"
#include "client/windows/items/tooltips/ItemToolTipWin.h"
#include "client/windows/pattern/GameTextFormat.h"
#include "client/windows/pattern/GameWindow.h"
#include "client/windows/pattern/WindowRequest.h"

#include <cstdio>
#include <string_view>

namespace
{
// Department and command pairs of the requests built here: 29/160 on close, 12/3 to store a bag
// item and 12/38 to draw money.
constexpr uint8_t kGtsGuildDepartment = 29;
constexpr uint8_t kGtsCloseCommand = 160;
constexpr uint8_t kGtsItemDepartment = 12;
constexpr uint8_t kGtsStoreCountCommand = 3;
constexpr uint8_t kGtsDrawCommand = 38;
// Refresh passes a value from the item's record to the icon for this item class only; other
// classes get 0.
constexpr uint32_t kGtsPercentClass = 24;
constexpr int32_t kGtsDrawShift = 60;
// Coin order of the texts: gem, gold, silver, copper.
const char* const kGtsCoinTextNodes[4] = {"GemInput", "GoldInput", "SilverInput", "CopperInput"};
// Same order as the text nodes, because one loop index picks from both arrays.
const char* const kGtsCoinButtonNodes[4] = {"GemBtn", "GoldBtn", "SilverBtn", "CopperBtn"};

// Null until the hook is set and while the hook itself returns null, so the code that sends
// requests tests the result first.
StorageWinOwner* GtsGame()
{
    const auto& kGame = GetGuildTournamentStorageHooks().kGame;
    return kGame ? kGame() : nullptr;
}

// A missing hook counts as a key that is not held, so clicks lift whole stacks and bag drops store
// whole stacks.
bool GtsSplitModifierHeld()
{
    const auto& kHeld = GetGuildTournamentStorageHooks().kSplitModifierHeld;
    return kHeld && kHeld();
}

// 12/3 {location, count}: the bag item (or part of its stack) into the storage.
WindowRequest GtsStoreCountRequest(uint16_t usLocation, uint32_t uiCount)
{
    WindowRequest kRequest{kGtsItemDepartment, kGtsStoreCountCommand, {}};
    // The location goes out low byte first: 0x1005 becomes 05 then 10.
    kRequest.kBody.push_back(static_cast<uint8_t>(usLocation));
    kRequest.kBody.push_back(static_cast<uint8_t>(usLocation >> 8));
    PutU32(kRequest.kBody, uiCount);
    return kRequest;
}
}  // namespace

// One instance shared by the window and whoever fills it. The hooks start empty, which is why they
// are tested before being called.
GuildTournamentStorageHooks& GetGuildTournamentStorageHooks()
{
    static GuildTournamentStorageHooks s_kHooks;
    return s_kHooks;
}

// ---- Slot --------------------------------------------------------------------------------------------

bool GTStorageSlotBut::CreateSlot(int32_t iX, int32_t iY, PgWin* pkParent, uint32_t uiSlot)
{
    if (!IconSlotBut::Create(iX, iY, pkParent))
        return false;
    // Set only after the button exists. Until then the index stays -1, which CanDrop and
    // ShowTooltip refuse.
    m_iSlot = static_cast<int32_t>(uiSlot);
    return true;
}

// Despite the question in its name this carries out the drop: DropOnSlot may send a request or
// open the count dialog, so calling it merely to probe a slot has effects.
bool GTStorageSlotBut::CanDrop(UiDrag* pkDrag, int32_t, int32_t)
{
    const DragSlotIcon* pkIcon = DragSlotRecord::IconOf(pkDrag);
    if (pkIcon == nullptr || m_pkStorage == nullptr || m_iSlot < 0)
        return false;
    return m_pkStorage->DropOnSlot(*pkIcon, static_cast<uint32_t>(m_iSlot));
}

void GTStorageSlotBut::ShowTooltip()
{
    if (m_iSlot < 0)
        return;
    // An empty slot shows nothing; the item tooltip goes next to the slot.
    if (const ItemObject* pkItem = GuildTournamentStorage::Get().GetItem(static_cast<uint32_t>(m_iSlot)))
        ShowItemTooltip(this, pkItem);
}

// ---- Window ------------------------------------------------------------------------------------------

GuildTournamentStorageWin::~GuildTournamentStorageWin() = default;

void GuildTournamentStorageWin::OnDestroy()
{
    // The money dialog goes with the window.
    if (m_pkMoneyWin != nullptr)
    {
        // The member is cleared before the dialog is destroyed, so nothing reached during the
        // destruction finds the old pointer. The dialog may already be gone, hence the IsAlive
        // test.
        MoneyWin* pkMoney = m_pkMoneyWin;
        m_pkMoneyWin = nullptr;
        if (UiWindowManager::Get().IsAlive(pkMoney))
            UiWindowManager::Get().DestroyWindow(pkMoney);
    }
    PgWinFrame::OnDestroy();
}

// Only the scene, the frame and the title are required. Another missing node leaves its member
// null, and the methods that use these members check for that.
bool GuildTournamentStorageWin::LoadFromScene(PgEventSink* pkOwner)
{
    GameWindowBuild kBuild;
    if (!kBuild.Begin(*this, "Game\\GuildTStore.nif", "GuildTournamentStorageWin", pkOwner))
        return false;
    kBuild.Button(kClose, "Cls");
    // Panel02 and IconSlot end up enabled, Panel01 and Num01 disabled.
    for (const char* pcNode : {"Panel01", "Panel02", "IconSlot", "Num01"})
        if (PgWinImage* pkImage = kBuild.Image(pcNode, kGameWinTexture))
            pkImage->SetEnabled(std::string_view(pcNode) != "Panel01" && std::string_view(pcNode) != "Num01");
    PgWinText* pkTitle = kBuild.TextAtNode("WinTitle", GetTextByHash(kTitleKey), 5);
    if (pkTitle == nullptr)
        return false;
    pkTitle->SetColorBytes(255, 255, 0, 255);
    char acNode[24];
    for (uint32_t n = 0; n < kSlots; ++n)
    {
        // Node names count from 1 while slots count from 0: n = 0 gives IconSlot001 and n = 35
        // gives IconSlot036.
        std::snprintf(acNode, sizeof(acNode), "IconSlot%03u", n + 1);
        PgWinImage* pkPlace = kBuild.Image(acNode, kGameWinTexture);
        if (pkPlace == nullptr)
            continue;
        // The button sits one unit right of and below the corner of its place image.
        const int32_t iX = pkPlace->GetX() + 1;
        const int32_t iY = pkPlace->GetY() + 1;
        GTStorageSlotBut* pkSlot =
            CreateWindowOf<GTStorageSlotBut>([&](GTStorageSlotBut& kSlot) { return kSlot.CreateSlot(iX, iY, this, n); });
        if (pkSlot == nullptr)
            continue;
        pkSlot->ClearView();
        pkSlot->SetCommandId(kSlotClick);
        pkSlot->SetSecondId(kSlotRightClick);
        // The index comes back as the second argument of OnEvent5, for both the left and the right
        // click.
        pkSlot->SetCommandArg(n);
        pkSlot->SetSecondArg(n);
        pkSlot->SetHoverFrames(true);
        pkSlot->SetAcceptsDrops(true);
        // Without this back pointer CanDrop refuses every drop on the slot.
        pkSlot->m_pkStorage = this;
        m_apkSlots[n] = pkSlot;
    }
    m_pkTab = kBuild.ButtonFromNodes(kPageTab, {"Tab01_Off", "Tab01_Dis", "Tab01_On"});
    if (m_pkTab != nullptr)
    {
        m_pkTab->SetTooltipWindow(GetSharedUiTooltip());
        m_pkTab->SetTooltipText(GetTextByHash(kTabTooltipKey));
    }
    m_pkDraw = kBuild.Button(kDraw, "Draw");
    if (m_pkDraw != nullptr)
    {
        // Moves the button right of its scene position. The label is created afterwards, so that
        // it is laid over the final place.
        m_pkDraw->SetPosition(m_pkDraw->GetX() + kGtsDrawShift, m_pkDraw->GetY());
        CreateLabelOverControl(m_pkDraw, this, GetTextByHash(kDrawLabelKey));
    }
    for (uint32_t i = 0; i < 4; ++i)
    {
        if (PgWinImage* pkImage = kBuild.Image(kGtsCoinTextNodes[i], kGameWinTexture))
        {
            // The text takes the size of its node's image and starts empty; Update fills in the
            // amounts.
            m_apkCoins[i] = CreateTextControl(0, 0, static_cast<uint32_t>(pkImage->GetWidth()),
                                              static_cast<uint32_t>(pkImage->GetHeight()), FindUiFont(0), pkImage,
                                              nullptr, 0);
            if (m_apkCoins[i] != nullptr)
            {
                m_apkCoins[i]->SetAlign(6);
                m_apkCoins[i]->SetText("");
                m_apkCoins[i]->SetEnabled(false);
            }
        }
        // One node serves as all three button pictures. Command 0 matches no case in OnEvent5, so
        // a click has no effect.
        kBuild.ButtonFromNodes(0, {kGtsCoinButtonNodes[i], kGtsCoinButtonNodes[i], kGtsCoinButtonNodes[i]});
    }
    m_pkCountText = kBuild.TextAtNode("Text01", "", 5);
    if (m_pkCountText != nullptr)
        m_pkCountText->SetColorBytes(255, 255, 0, 255);
    // Must follow the creation of the count text, since SetCount does nothing while that pointer
    // is null.
    SetCount(0);
    kBuild.Place(0.2f, 0.5f);
    // Made last, so a failed build returns without having created a dialog.
    m_pkMoneyWin = CreateMoneyWin(pkOwner, GtsGame());
    return true;
}

void GuildTournamentStorageWin::Refresh()
{
    const GuildTournamentStorage& kStorage = GuildTournamentStorage::Get();
    for (uint32_t n = 0; n < kSlots; ++n)
    {
        GTStorageSlotBut* pkSlot = m_apkSlots[n];
        if (pkSlot == nullptr)
            continue;
        // Clearing comes before the item test, so a slot whose item has left the storage does not
        // keep its old icon.
        pkSlot->ClearView();
        const ItemObject* pkItem = kStorage.GetItem(n);
        if (pkItem == nullptr)
            continue;
        const uint32_t uiClass = pkItem->GetItemClass();
        const int64_t iValue = uiClass == kGtsPercentClass ? RecordU32(pkItem->GetRecord(), 2) : 0;
        pkSlot->ShowItem(pkItem->GetItemId(), static_cast<int32_t>(uiClass), iValue, pkItem->GetCount());
    }
}

void GuildTournamentStorageWin::ClearSlot(uint32_t uiSlot)
{
    if (GTStorageSlotBut* pkSlot = GetSlot(uiSlot))
        pkSlot->ClearView();
}

void GuildTournamentStorageWin::SetCount(uint32_t uiCount)
{
    if (m_pkCountText != nullptr)
        m_pkCountText->SetText(FormatGameText(GetText2ByHash(kCountText2Key), {static_cast<int64_t>(uiCount)}).c_str());
}

// The money is read from the storage on each update, so a changed amount needs no separate
// notification to this window.
void GuildTournamentStorageWin::Update(float fTime)
{
    PgWinFrame::Update(fTime);
    const MoneyCoins kCoins = MoneyCoins::Split(static_cast<int64_t>(GuildTournamentStorage::Get().GetMoney()));
    const int64_t aiCoins[4] = {kCoins.iGem, kCoins.iGold, kCoins.iSilver, kCoins.iCopper};
    for (uint32_t i = 0; i < 4; ++i)
        if (m_apkCoins[i] != nullptr)
            m_apkCoins[i]->SetText(FormatCoinCount(aiCoins[i]).c_str());
}

void GuildTournamentStorageWin::PlayCloseSound()
{
    // Whatever closes the open window, the zone learns that the storage is left.
    if (StorageWinOwner* pkGame = GtsGame())
    {
        pkGame->SetInventoryMode(0);
        pkGame->SendRequest(WindowRequest{kGtsGuildDepartment, kGtsCloseCommand, {}});
    }
}

// The meaning of uiB depends on the command: a slot index for the clicks, the address of a 64-bit
// amount for the draw answer, and a count for the two count answers. A zero in any of the three
// answers sends or lifts nothing.
void GuildTournamentStorageWin::OnEvent5(uintptr_t uiA, uintptr_t uiB)
{
    StorageWinOwner* pkGame = GtsGame();
    const uint32_t uiSlot = static_cast<uint32_t>(uiB);
    switch (uiA)
    {
    case kSlotClick:
        // A new click drops an unfinished split; StartSplit sets the flag again if this click
        // begins one. Otherwise a later whole-stack drag would pass the split test in DropOnSlot.
        m_bSplitPending = false;
        if (uiSlot >= kSlots)
            break;
        if (pkGame != nullptr && GtsSplitModifierHeld())
            StartSplit(uiSlot);
        else if (const ItemObject* pkItem = GuildTournamentStorage::Get().GetItem(uiSlot))
            Lift(uiSlot, pkItem->GetCount());
        break;
    case kSlotRightClick: MoveToBag(uiSlot); break;
    case kClose: UiWindowManager::Get().CloseWindow(this); break;
    case kDraw:
        if (m_pkMoneyWin != nullptr)
        {
            // The dialog answers with kDrawAmount to this window, where the request is sent.
            m_pkMoneyWin->Open(this, kDrawAmount, 0, GetTextByHash(kDrawMessageKey));
            m_pkMoneyWin->SetCaption(GetTextByHash(kDrawLabelKey));
        }
        break;
    case kDrawAmount:
        if (uiB != 0 && pkGame != nullptr)
            pkGame->SendRequest(StorageMoneyRequest(kGtsDrawCommand, *reinterpret_cast<const int64_t*>(uiB)));
        break;
    case kSplitCount:
    {
        // Takes the slot back out of the saved location: slot 5 was stored as 4 * 1024 + 5 = 4101,
        // and 4101 & 0x3FF is 5. The item is looked up again because the slot may have emptied
        // while the dialog was open.
        const uint32_t uiSplitSlot = m_usPending & 0x3FF;
        if (uiB != 0 && uiSplitSlot < kSlots && GuildTournamentStorage::Get().GetItem(uiSplitSlot) != nullptr)
            Lift(uiSplitSlot, static_cast<uint32_t>(uiB));
        break;
    }
    case kBagCount:
        if (uiB != 0 && pkGame != nullptr)
            pkGame->SendRequest(GtsStoreCountRequest(m_usBagPending, static_cast<uint32_t>(uiB)));
        break;
    default: break;  // the page tab (13) and the coin buttons do nothing
    }
}

void GuildTournamentStorageWin::StartSplit(uint32_t uiSlot)
{
    StorageWinOwner* pkGame = GtsGame();
    const ItemObject* pkItem = GuildTournamentStorage::Get().GetItem(uiSlot);
    // A single item has nothing to split.
    if (pkGame == nullptr || pkItem == nullptr || pkItem->GetCount() < 2)
        return;
    m_bSplitPending = true;
    // Saved before the dialog opens, because its answer carries only the count and not the slot.
    m_usPending = Location(uiSlot);
    // One less than the stack is passed, 9 for a stack of 10, whereas a bag item's count dialog
    // gets the full count.
    pkGame->OpenCalculatorWin(this, kSplitCount, pkItem->GetCount() - 1, kSplitCaptionKey, kCountDialogMode);
}

// Starts the drag without touching the storage, so the item stays in its slot until the storage
// itself changes.
void GuildTournamentStorageWin::Lift(uint32_t uiSlot, uint32_t uiCount)
{
    ItemObject* pkItem = GuildTournamentStorage::Get().GetItem(uiSlot);
    if (pkItem == nullptr)
        return;
    m_kDragIcon = DragSlotIcon();
    m_kDragIcon.m_iKind = kDragKind;
    m_kDragIcon.m_auiValues[0] = uiSlot;
    m_kDragIcon.m_auiValues[1] = 0;
    // DropOnSlot compares this address with the item then in the source slot, to notice that the
    // slot's content has changed.
    m_kDragIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(pkItem);
    m_kDragIcon.m_auiValues[3] = uiCount;
    m_kDrag.Start(&m_kDragIcon, this);
    if (StorageWinOwner* pkGame = GtsGame())
        pkGame->PlayItemSound(pkItem->GetItemId());
}

// Moves the whole stack to the slot the inventory picks. An index past the last slot is treated
// like an empty slot: nothing is sent.
void GuildTournamentStorageWin::MoveToBag(uint32_t uiSlot)
{
    StorageWinOwner* pkGame = GtsGame();
    const ItemObject* pkItem = uiSlot < kSlots ? GuildTournamentStorage::Get().GetItem(uiSlot) : nullptr;
    if (pkGame == nullptr || pkItem == nullptr)
        return;
    const int32_t iBagSlot = Inventory::Get().FindBagSlotForItem(*pkItem);
    // A negative result means that no bag slot was found; the player is told and no request goes
    // out.
    if (iBagSlot < 0)
    {
        pkGame->PrintSystemMessage(GetTextByHash(kBagFullKey));
        return;
    }
    pkGame->SendRequest(ItemSlotPairRequest(Location(uiSlot), BagLocation(static_cast<uint32_t>(iBagSlot))));
    pkGame->PlayItemSound(pkItem->GetItemId());
}

void GuildTournamentStorageWin::Notice(uint32_t uiKey)
{
    // The text pointer travels as the event's data, so the receiver must cast it back to a string.
    SendEvent(kNoticeEvent, reinterpret_cast<uintptr_t>(GetTextByHash(uiKey)), this);
}

bool GuildTournamentStorageWin::DropOnSlot(const DragSlotIcon& kIcon, uint32_t uiSlot)
{
    StorageWinOwner* pkGame = GtsGame();
    if (pkGame == nullptr || uiSlot >= kSlots)
        return false;
    // Both accepted drag kinds keep their source slot in the first value; the kind decides which
    // container it indexes.
    const uint32_t uiSource = static_cast<uint32_t>(kIcon.m_auiValues[0]);
    // The item is the one at the drag's source now, never the pointer the drag carries: a slot
    // the server emptied meanwhile moves nothing.
    const ItemObject* pkItem = nullptr;
    if (kIcon.m_iKind == kDragKind)
        pkItem = uiSource < kSlots ? GuildTournamentStorage::Get().GetItem(uiSource) : nullptr;
    else if (kIcon.m_iKind == kBagDragKind)
        pkItem = Inventory::Get().GetItem(kInvBag, uiSource);
    // The carried pointer is only compared, never followed. If another item now occupies the
    // source slot, the addresses differ and the drop counts as having no item.
    if (pkItem != nullptr && reinterpret_cast<uintptr_t>(pkItem) != kIcon.m_auiValues[2])
        pkItem = nullptr;
    if (pkItem != nullptr && kIcon.m_auiValues[1] == 0)
        pkGame->PlayItemSound(pkItem->GetItemId());

    if (kIcon.m_iKind == kDragKind)
    {
        // Only a split moves inside the storage; a whole stack dropped here stays where it was.
        if (!m_bSplitPending)
            return false;
        // Cleared before the remaining checks, so a drop that fails them ends the split as well
        // and the player has to start over.
        m_bSplitPending = false;
        const auto& kMode = GetGuildTournamentStorageHooks().kCountDialogMode;
        // The amount is read from the count dialog below, so it is used only if that dialog was
        // last opened in this window's mode.
        if (!kMode || kMode() != kCountDialogMode)
            return false;
        if (pkItem == nullptr || pkItem->GetCount() <= 1)
            return false;
        // The amount is the dialog's current value, not the count carried in the drag icon.
        pkGame->SendRequest(ItemSlotPairCountRequest(Location(uiSource), Location(uiSlot), pkGame->GetCalculatorValue()));
        pkGame->PlayItemSound(pkItem->GetItemId());
        return true;
    }
    if (kIcon.m_iKind == kBagDragKind)
    {
        if (pkItem == nullptr)
            return false;
        const uint16_t usBag = BagLocation(uiSource);
        if (GtsSplitModifierHeld())
        {
            // The bag location waits here for the dialog's answer, which OnEvent5 turns into the
            // request. Nothing has been sent yet, hence the false.
            m_usBagPending = usBag;
            pkGame->OpenCalculatorWin(this, kBagCount, pkItem->GetCount(), kBagCountCaptionKey, kCountDialogMode);
            return false;
        }
        // The request names only the bag location and the count; the slot under the cursor is not
        // part of it.
        pkGame->SendRequest(GtsStoreCountRequest(usBag, pkItem->GetCount()));
        return true;
    }
    // Drags of any other kind end here with a refusal text.
    Notice(kRefusedDropKey);
    return false;
}

GuildTournamentStorageWin* CreateGuildTournamentStorageWin(PgEventSink* pkOwner)
{
    return CreateGameWindow<GuildTournamentStorageWin>(pkOwner);
}
