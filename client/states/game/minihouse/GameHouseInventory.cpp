/*
 * Connects the mini-house windows to the running in-game state. The windows call one owner object,
 * which looks the state up afresh whenever it needs it and forwards messages, sounds, requests and
 * menus to it; without a state those calls do nothing. In the other direction the state reaches
 * the windows through a window-operation hook, while a step hook keeps the mouse control at the
 * cursor. Both hooks are chained: the receiver installed before is captured and called in its
 * turn.
 */
#include "client/states/game/minihouse/GameHouseInventory.h"

#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/data/format/DataTable.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameHelpers.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/minihouse/GameMiniHouse.h"
#include "client/states/game/minihouse/GameMiniHouseEdit.h"
#include "client/states/game/minihouse/GameMiniHousePanel.h"
#include "client/states/game/minihouse/GameMiniHouseState.h"
#include "client/states/game/trade/GameTrade.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/inventory/InventoryWin.h"
#include "client/windows/items/storage/StorageWin.h"
#include "client/windows/minihouse/inventory/EditRoomWin.h"
#include "client/windows/minihouse/inventory/HouseInventoryOwner.h"
#include "client/windows/minihouse/inventory/MiniHouseInventoryWin.h"
#include "client/windows/minihouse/inventory/MyHomeWindows.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/world/map/WorldMap.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"

#include <cstring>
#include <string>

namespace houseinvstate
{
// The MiniHouse row: its id (u16 at 0), the look's name (text at 2) and the preview's name (text
// at 66).
constexpr size_t kHouseRowPreviewAt = 66;
constexpr size_t kHouseRowNameBytes = 32;
// These two belong to the item info row, not to the MiniHouse row: the text read here is the key
// by which an item's MiniHouse row is found.
constexpr size_t kHouseItemNameAt = 2;
constexpr size_t kHouseItemNameBytes = 32;

// Null when no such framework is found or it is of another type, so callers test the result on
// each use and do not keep it.
GameFrameWork* HouseInvGame()
{
    return dynamic_cast<GameFrameWork*>(PgFrameWorkManager::Instance().FindFrameWork(GetFrameWorkId(kGameFrameWork)));
}

HouseSlotUseThrottle& SlotUseThrottle()
{
    static HouseSlotUseThrottle s_kThrottle;
    return s_kThrottle;
}

// The reader is bounded by the served length of the row, so a row too short for the field gives an
// empty string. The state of the reader is tested again after the read, which drops a text that
// was cut off. The preview field, for example, covers bytes 66 to 97.
std::string HouseRowText(const uint8_t* pucRow, size_t uiAt, size_t uiBytes)
{
    ByteReader kRow(pucRow, DataTable::GetServedRowLength(pucRow));
    if (!kRow.Seek(uiAt))
        return std::string();
    std::string kText = kRow.FieldText(uiBytes);
    return kRow.Ok() ? kText : std::string();
}

class GameHouseInventoryOwner final : public HouseInventoryOwner
{
public:
    void PostFrameWorkMessage(uintptr_t uiMessage, uintptr_t uiA, uintptr_t uiB) override
    {
        if (GameFrameWork* pkState = HouseInvGame())
            pkState->PostFrameWorkMessage(uiMessage, uiA, uiB);
    }
    void PrintSystemMessage(const char* pcText) override
    {
        if (GameFrameWork* pkState = HouseInvGame())
            pkState->PrintSystemMessage(pcText);
    }
    void DebugLine(const char* pcText) override { os::OutputDebugStringA(pcText); }
    uint8_t GetMainCharState() const override { return g_PKMAINCHAR != nullptr ? g_PKMAINCHAR->GetActMode() : 0; }
    bool IsStoreQuestionOpen() const override
    {
        const GameFrameWork* pkState = HouseInvGame();
        return pkState != nullptr && pkState->Trade().IsStoreQuestionOpen();
    }
    void ShowStoreQuestionNotice(const char* pcText) override { PrintSystemMessage(pcText); }
    // The result is dropped: a use that comes too early is lost, not queued for later.
    void UseHouseInventorySlot(uint32_t uiSlot) override { SendHouseSlotUse(HouseInvGame(), uiSlot, os::GetTickCount()); }
    void UseBagCell(uint32_t uiSlot) override
    {
        GameFrameWork* pkState = HouseInvGame();
        if (auto* pkBag = pkState != nullptr ? dynamic_cast<InventoryWin*>(pkState->GetWindows().m_pkInventoryWin) : nullptr)
            pkBag->UseCellItem(uiSlot, true);
    }
    int32_t GetHouseEditMode() const override { return WorldMap::Get().GetMiniHouse().GetHouseEditMode(); }
    // Handle 0 counts as a grabbed piece; only a negative handle means that none is held.
    bool IsFurnitureGrabbed() const override { return WorldMap::Get().GetMiniHouse().GetGrabbedHandle() >= 0; }
    void PlayItemSound(uint16_t usItemId) override
    {
        if (GameFrameWork* pkState = HouseInvGame())
            pkState->PlayItemSound(usItemId);
    }
    void SendItemSlotPair(uint16_t usSource, uint16_t usDestination) override
    {
        if (GameFrameWork* pkState = HouseInvGame())
            pkState->SendRequest(ItemSlotPairRequest(usSource, usDestination));
    }
    int32_t GetInfoMarkHandle() const override { return WorldMap::Get().GetMiniHouse().GetInfoMarkHandle(); }
    void SetInfoMarkActive(bool bOn) override { WorldMap::Get().GetMiniHouse().SetInfoMarkActive(bOn ? 1 : 0); }
    // The menu call carries only the flag and the value, so the chosen piece travels through the
    // shared house state: its item id and slot are stored before the menu opens. Without a state
    // nothing is stored, and the previous choice stays.
    void OpenFurnitureItemMenu(const ItemObject& kItem, uint16_t usLocation, bool bDimmed, uint16_t usValue) override
    {
        GameFrameWork* pkState = HouseInvGame();
        if (pkState == nullptr)
            return;
        GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
        rkHouse.uiSelectedEditItem = kItem.GetItemId();
        rkHouse.usSelectedItemSlot = usLocation;
        pkState->MiniHouse().ShowFurnitureMenu(bDimmed ? 1 : 0, usValue);
    }
    bool IsHouseOwner() const override
    {
        const GameFrameWork* pkState = HouseInvGame();
        return pkState != nullptr && pkState->GetWindows().m_pkMHInfoWin != nullptr && WorldMap::Get().GetMiniHouse().IsOwner();
    }
    bool IsRepairFurnitureChosen() const override { return GameMiniHouseState::Get().usRepairKitTarget != 0xFFFF; }
    // Storing the target is what makes IsRepairFurnitureChosen true, with 0xFFFF standing for no
    // choice. The hover and the target are set even when there is no in-game state; only the edit
    // interface needs one.
    void OfferRepairFurniture(uint16_t usFurniture) override
    {
        WorldMap::Get().GetMiniHouse().SetFurnitureHover(usFurniture);
        GameMiniHouseState::Get().usRepairKitTarget = usFurniture;
        if (GameFrameWork* pkState = HouseInvGame())
            pkState->MiniHouse().SetHouseEditUi(true, true);
    }
    void SelectHouseTab(uint32_t uiTab) override
    {
        // The room edit window's tab strip is the panel's: the tab shows its values as there.
        if (GameFrameWork* pkState = HouseInvGame())
            ShowHousePanelTab(*pkState, uiTab);
    }
    // Goes from the item to its preview in two lookups: the item row gives a name, and the
    // MiniHouse row of that name gives the preview's name. kNoItemId skips the first lookup and
    // takes MiniHouse row 0. When no row is found rkName keeps its old value; when the row's
    // preview name is empty, rkName is emptied and the result is false as well.
    bool FindHousePreviewName(uint16_t usItemId, std::string& rkName) const override
    {
        const uint8_t* pucRow = nullptr;
        if (usItemId == kNoItemId)
            pucRow = FindMiniHouseRowById(0);
        else if (const uint8_t* pucItem = FindItemInfoById(usItemId))
        {
            const std::string kName = HouseRowText(pucItem, kHouseItemNameAt, kHouseItemNameBytes);
            if (!kName.empty())
                pucRow = FindMiniHouseRow(kName.c_str());
        }
        if (pucRow == nullptr)
            return false;
        rkName = HouseRowText(pucRow, kHouseRowPreviewAt, kHouseRowNameBytes);
        return !rkName.empty();
    }
    PgWin* GetSharedTooltip() const override { return GameTooltips::Get().pkText; }
    bool TakeEscape() override { return TakeUiEscape(); }
};

// A static object, because the owner slot keeps its address after the install has returned.
GameHouseInventoryOwner& HouseInvOwner()
{
    static GameHouseInventoryOwner s_kOwner;
    return s_kOwner;
}

// uiA must have been made from a PgWin pointer, not from a derived one, because the cast back from
// an integer adjusts nothing. The dynamic casts then check the window's real type; a null or
// different window gives false. uiB is read only for the menu caption, as a text pointer.
bool RunHouseWindowOp(MiniHouseWinOp eOp, uintptr_t uiA, uintptr_t uiB)
{
    PgWin* pkWin = reinterpret_cast<PgWin*>(uiA);
    switch (eOp)
    {
    case MiniHouseWinOp::kSetMenuCaption:
        if (auto* pkMenu = dynamic_cast<MiniHouseMenuWin*>(pkWin))
        {
            pkMenu->SetEntranceText(reinterpret_cast<const char*>(uiB));
            return true;
        }
        return false;
    case MiniHouseWinOp::kHideMouseControlMarker:
        if (auto* pkControl = dynamic_cast<MyHomeMouseControl*>(pkWin))
        {
            pkControl->SetImageState(10, false);
            return true;
        }
        return false;
    case MiniHouseWinOp::kCloseEditRoom:
        // The room edit window's own close: it plays no sound and keeps its tab and page.
        if (auto* pkEdit = dynamic_cast<mhEditRoomWin*>(pkWin))
        {
            pkEdit->PlayCloseSound();
            return true;
        }
        return false;
    default: return false;
    }
}

// Must name the same operations as the switch in RunHouseWindowOp. One missing here goes to the
// next receiver and never reaches the switch; one named here is not passed on, even when it
// returns false.
bool IsHouseWindowOp(MiniHouseWinOp eOp)
{
    return eOp == MiniHouseWinOp::kSetMenuCaption || eOp == MiniHouseWinOp::kHideMouseControlMarker ||
           eOp == MiniHouseWinOp::kCloseEditRoom;
}

// The mouse control follows the cursor while it is open, centred on it, and is active while a
// piece is placed or moved.
void PlaceMouseControl(GameFrameWork* pkState)
{
    auto* pkControl = dynamic_cast<MyHomeMouseControl*>(pkState->GetWindows().m_pkMHMouseControlWin);
    UiWindowManager& kUi = UiWindowManager::Get();
    if (pkControl == nullptr || !kUi.IsOpen(pkControl))
        return;
    // Either sign is enough: the placing flag of the house state or a piece the world holds as
    // grabbed.
    const bool bGrab = GameMiniHouseState::Get().bPlacing || WorldMap::Get().GetMiniHouse().GetGrabbedHandle() >= 0;
    if (bGrab != pkControl->IsActive())
        pkControl->SetActive(bGrab);
    // With the pointer at x 400 and a centre offset of 16, the window's x becomes 384.
    pkControl->SetPosition(kUi.GetPointerX() - pkControl->GetCenterOffsetX(),
                           kUi.GetPointerY() - pkControl->GetHalfHeight());
}
}  // namespace houseinvstate


// Unsigned subtraction keeps the elapsed time right when the tick count wraps: from 0xFFFFFF00 to
// 0x00000200 it gives 768 ms, so the use is held. Exactly 2000 ms is still held, 2001 passes. A
// refused call leaves the stored time alone, so repeated tries do not lengthen the wait.
bool HouseSlotUseThrottle::Take(uint32_t uiNowMs)
{
    if (m_bSent && uiNowMs - m_uiLastMs <= kIntervalMs)
        return false;
    m_bSent = true;
    m_uiLastMs = uiNowMs;
    return true;
}

bool SendHouseSlotUse(GameFrameWork* pkState, uint32_t uiSlot, uint32_t uiNowMs)
{
    // Take must stay last, since it stores the time when it agrees: a missing state or a slot out
    // of range would otherwise use up the interval without a request.
    if (pkState == nullptr || uiSlot >= kChargedSlots || !houseinvstate::SlotUseThrottle().Take(uiNowMs))
        return false;
    const uint8_t ucSlot = static_cast<uint8_t>(uiSlot);
    return pkState->SendRequest(BuildRawRequest(35, 1, RequestRoute::Zone, &ucSlot, 1));
}

void ResetHouseSlotUse()
{
    houseinvstate::SlotUseThrottle().Reset();
}

// Without the state or its window the change is dropped; nothing is kept here to show it later.
void ShowHouseInventorySlot(uint32_t uiSlot, ItemObject* pkItem)
{
    GameFrameWork* pkState = houseinvstate::HouseInvGame();
    if (auto* pkWin = pkState != nullptr ? dynamic_cast<MiniHouseInventoryWin*>(pkState->GetWindows().m_pkMiniHouseInventoryWin) : nullptr)
        pkWin->SetSlotItem(pkItem, uiSlot);
}

// Meant to run once for a set of hooks: a second call would wrap the first one's receivers, and
// the mouse control would be placed twice in each step.
void InstallGameHouseInventoryWindows()
{
    HouseInventoryOwnerSlot() = &houseinvstate::HouseInvOwner();
    houseinvstate::SlotUseThrottle().Reset();
    GameMiniHouseWindowHooks& rkHooks = GetGameMiniHouseWindowHooks();
    // Copied before the hook is replaced; reading the hook from inside the new receiver would make
    // it call itself without end.
    auto kNextOp = rkHooks.kWindowOp;
    rkHooks.kWindowOp = [kNextOp](GameFrameWork* pkState, MiniHouseWinOp eOp, uintptr_t uiA, uintptr_t uiB) {
        if (houseinvstate::IsHouseWindowOp(eOp))
            return houseinvstate::RunHouseWindowOp(eOp, uiA, uiB);
        if (kNextOp)
            return kNextOp(pkState, eOp, uiA, uiB);
        ReportSeam(GetMiniHouseWinOpName(eOp));
        return false;
    };
    GameSeams& rkSeams = GetGameSeams();
    auto kNextStep = rkSeams.kStep;
    rkSeams.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
        // Runs after the earlier receiver has done its part of the step, and skips a null state
        // because PlaceMouseControl uses the pointer unchecked.
        if (eStep == GameStep::kWorldAndEffects && pkState != nullptr)
            houseinvstate::PlaceMouseControl(pkState);
    };
}
