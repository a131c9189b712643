// The dice manager's place in the in-game state.
#include "client/states/game/dice/GameDice.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/sound/InterfaceSoundBank.h"
#include "client/app/sound/MusicBank.h"
#include "client/app/sound/SoundManager.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/dice/DiceMoneyView.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/game/dice/DiceGameMgr.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/frame/GameHelpers.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/states/game/minihouse/GameMiniHouseState.h"
#include "client/windows/dice/DiceWindows.h"
#include "client/windows/npc/dialog/NPCDialogWin.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "client/world/map/WorldMap.h"
#include "engine/input/NiInputMouse.h"
#include "platform/os/ByteReader.h"

#include <algorithm>
#include <iterator>

namespace
{
// Connects the dice manager to the in-game state. GameDiceServices carries out the manager's
// requests with the network, sound, window and character managers, and InstallGameDice hooks the
// game's step and operation handlers. The listener step stores the state in the shared services
// object and creates the manager; the release step undoes this in reverse. Between the two,
// framework messages 217 to 219 and a double click on a table reach the manager through
// GetDiceGameMgr. Whatever the dice code does not take goes on to the handler that was installed
// before.
constexpr uint16_t kDealerRow = 260;

class GameDiceServices final : public DiceGameServices
{
public:
    // Borrowed, not owned. It is set just before the manager is created and cleared after its
    // release, so the methods that use it check for null.
    GameFrameWork* pkState = nullptr;

    // Looks the window up afresh on each call instead of keeping a pointer, so a window that is
    // gone reads as null and the methods built on this do nothing.
    PgWin* WindowOf(Window e) const
    {
        if (pkState == nullptr)
            return nullptr;
        const GameWindows& w = pkState->GetWindows();
        switch (e)
        {
        case kTable: return w.m_pkDiceGameWin;
        case kMinimized: return w.m_pkDiceGameMainMinWin;
        case kHelp: return w.m_pkDiceHelpWin;
        case kHallOfFame: return w.m_pkDiceRankWin;
        case kRateSheet: return w.m_pkDiceRateSheetWin;
        case kDealer: return w.m_pkNPCDialogWin2;
        case kRewardMoney: return w.m_pkMHDiceRewardMoneyWin;
        case kExpectMoney: return w.m_pkMHDiceExpectMoneyWin;
        }
        return nullptr;
    }
    // Department 43 is fixed here; the manager passes just the command and the body.
    void Send(int iCommand, const void* pBody, int iLength) override
    {
        NetworkManager::Instance().Send(43, iCommand, pBody, iLength);
    }
    int64_t GetOwnMoney() const override { return PlayerCharData::Get().GetMoney(); }
    // Without a main character the handle is 0, and the manager then looks up stakes under handle
    // 0.
    uint16_t GetOwnHandle() const override { return g_PKMAINCHAR != nullptr ? g_PKMAINCHAR->GetHandle() : 0; }
    const char* FindCharName(uint16_t usHandle) const override
    {
        const Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
        return pkChar != nullptr ? pkChar->GetName() : nullptr;
    }
    void PrintSystem(const char* pcText) override
    {
        if (pkState != nullptr)
            pkState->PrintSystemMessage(pcText);
    }
    void Announce(const char* pcText) override
    {
        if (pkState == nullptr)
            return;
        pkState->Chat().ShowAnnouncement(pcText);
        if (PgWin* pkSys = pkState->GetWindows().m_pkSysMsgDisplayWin)
            UiWindowManager::Get().BringToFront(pkSys);
    }
    bool AskLeave(PgEventSink* pkSink, const char* pcText) override
    {
        // The text goes in as an argument of "%s", so a percent sign in it is not read as a
        // format. SetOwner is what routes the box's answer to the manager; without it the leave
        // question would never be answered there.
        MessageWin* pkBox = ShowMessageWinModeless(2, "%s", pcText);
        if (pkBox != nullptr)
            pkBox->SetOwner(pkSink);
        return pkBox != nullptr;
    }
    bool ShowNotice(PgEventSink* pkSink, const char* pcText) override
    {
        MessageWin* pkBox = ShowMessageWin(1, "%s", pcText);
        if (pkBox != nullptr)
            pkBox->SetOwner(pkSink);
        return pkBox != nullptr;
    }
    void PlayUiSound(int32_t iIndex) override { SoundManager::GetInstance().PlayUiSound(iIndex); }
    void ReleaseInterfaceSounds() override
    {
        if (InterfaceSoundBank* pkBank = SoundManager::GetInstance().GetInterfaceBank())
            pkBank->ReleaseInstances();
    }
    void ReleaseFirstBankSounds() override
    {
        if (MusicBank* pkBank = SoundManager::GetInstance().GetMusicBank())
            pkBank->ReleaseInstances();
    }
    void SetMapMusic(bool bOn) override
    {
        if (bOn)
            WorldMap::Get().PlayMapMusic();
        else
            SoundManager::GetInstance().StopMusic();
    }
    // The table view is a second base of the window, so a cast across the classes is needed. It
    // gives null both for a missing window and for one that is not a table view.
    DiceTableView* GetTable() override { return dynamic_cast<DiceTableView*>(WindowOf(kTable)); }
    void OpenWindow(Window e) override
    {
        if (PgWin* pkWin = WindowOf(e))
            UiWindowManager::Get().OpenWindow(pkWin);
    }
    void CloseWindow(Window e) override
    {
        PgWin* pkWin = WindowOf(e);
        // A hidden window is not closed again, so the manager can ask for a close without checking
        // first.
        if (pkWin != nullptr && pkWin->IsVisible())
            UiWindowManager::Get().CloseWindow(pkWin);
    }
    bool IsWindowVisible(Window e) const override
    {
        const PgWin* pkWin = WindowOf(e);
        return pkWin != nullptr && pkWin->IsVisible();
    }
    void DealerSay(const char* pcText) override
    {
        if (auto* pkDialog = dynamic_cast<NPCDialogWin*>(WindowOf(kDealer)))
        {
            // The text is put in before the window is opened. The manager later finds this same
            // window through kDealer, to see whether it is still visible and to close it.
            pkDialog->Open(kDealerRow, pcText, false);
            UiWindowManager::Get().OpenWindow(pkDialog);
        }
    }
    bool IsLeftMouseDown() const override
    {
        const NiInputMouse* pkMouse = UiWindowManager::Get().GetMouse();
        // Reads whether the button is down now, not a click event, so a button already held when
        // the dealer appears counts as well.
        return pkMouse != nullptr && pkMouse->GetButton(0).m_ucDown != 0;
    }
    bool IsControlHeld() const override { return UiWindowManager::Get().IsCtrlHeld(); }
    void FillHallOfFame(const ByteReader& rkBody) override
    {
        if (auto* pkRank = dynamic_cast<DiceRankView*>(WindowOf(kHallOfFame)))
            pkRank->SetRankLists(rkBody);
    }
    void FillExpectedMoney(uint32_t uiValue, int64_t llMoney) override
    {
        auto* pkWin = dynamic_cast<DiceMoneyView*>(WindowOf(kExpectMoney));
        if (pkWin == nullptr)
            return;
        // The item the room-edit window has selected gives three numbers packed in the 32-bit
        // value at byte 5 of its record (bits 8-12, 13-18 and 19-24).
        uint32_t auiNumbers[3] = {};
        // The item is looked up when the server's answer arrives, not when the question was sent,
        // so it follows the selection of that moment.
        const ItemObject* pkItem = DiceReportItem(GameMiniHouseState::Get().usSelectedItemSlot);
        if (pkItem != nullptr)
        {
            const ItemRecord& rkRecord = pkItem->GetRecord();
            const uint32_t uiPacked = static_cast<uint32_t>(rkRecord[5]) | static_cast<uint32_t>(rkRecord[6]) << 8 |
                                      static_cast<uint32_t>(rkRecord[7]) << 16 | static_cast<uint32_t>(rkRecord[8]) << 24;
            // Worked example: bytes 5 to 8 holding 00 45 A1 00 give 0xA14500, lowest byte first.
            // Shifting by 8, 13 and 19 and masking yields 5, 10 and 20.
            auiNumbers[0] = (uiPacked >> 8) & 0x1F;
            auiNumbers[1] = (uiPacked >> 13) & 0x3F;
            auiNumbers[2] = (uiPacked >> 19) & 0x3F;
        }
        // Null instead of three zeros tells the window that there was no item to read. The window
        // opens in both cases.
        pkWin->ShowExpected(uiValue, llMoney, pkItem != nullptr ? auiNumbers : nullptr);
        OpenWindow(kExpectMoney);
    }
    bool PlayCharAction(uint16_t usHandle, uint32_t uiMotionKey) override
    {
        // An unknown character ends the list; a key without an ActionViewInfo row plays nothing.
        Char* pkChar = CharMgr::Get().FindByHandle(usHandle);
        if (pkChar == nullptr)
            return false;
        if (const uint8_t* pucRow = FindActionViewInfoByMotionKey(uiMotionKey))
            pkChar->PlayActionView(pucRow[0]);
        return true;
    }
    void LeaveMiniHouse() override
    {
        // 194 is not one of the codes RunDiceMessage takes, so the dice code does not catch its
        // own request.
        if (pkState != nullptr)
            RunGameOperation(pkState, GameOperation::kMiniHouseMessage, 194, 0);
    }
};

GameDiceServices& Services()
{
    // Built on first use and kept until the program ends, so the pointer handed to the manager
    // outlives every manager created with it.
    static GameDiceServices s_kServices;
    return s_kServices;
}

}  // namespace

// The furniture item at the room-edit window's chosen location (inventory type << 10 | slot, as
// the window hands it over with its menu); null for a type outside the house's four, a slot past
// the 98 of a type, or an empty slot.
ItemObject* DiceReportItem(uint16_t usLocation)
{
    static constexpr uint32_t kTypes[4] = {3, 13, 14, 16};
    static constexpr uint32_t kSlots = 98;
    // Location 13317 is 13 << 10 | 5, which gives type 13 and slot 5. The low ten bits can hold
    // values up to 1023, so the slot needs its own limit: 3170 is type 3, slot 98, and is refused.
    const uint32_t uiType = usLocation >> 10;
    const uint32_t uiSlot = usLocation & 0x3FFu;
    if (uiSlot >= kSlots || std::find(std::begin(kTypes), std::end(kTypes), uiType) == std::end(kTypes))
        return nullptr;
    return Inventory::Get().GetItem(uiType, uiSlot);
}

namespace
{
// The money a dice reward item holds (the 64-bit amount at byte 30 of its record).
int64_t DiceRewardMoney(const ItemObject& rkItem)
{
    constexpr size_t kMoneyAt = 30;
    const ItemRecord& rkRecord = rkItem.GetRecord();
    uint64_t ul = 0;
    // The lowest byte comes first: 0x10 at byte 30 and 0x27 at byte 31, with zeros after, make
    // 10000. Each byte is widened to 64 bits before the shift, since shifting a plain int by 32 or
    // more is undefined.
    for (size_t i = 0; i < 8; ++i)
        ul |= static_cast<uint64_t>(rkRecord[kMoneyAt + i]) << (8 * i);
    return static_cast<int64_t>(ul);
}

// The framework messages of the dice table: 217 join, 218 the reward item's money shown for its
// claim, 219 the money the server expects for the item asked; false for the others.
bool RunDiceMessage(GameFrameWork* pkState, uintptr_t uiMessage)
{
    // May be null outside the manager's life. The three dice codes still return true then, so they
    // count as handled and are not passed on to the next handler.
    DiceGameMgr* pkMgr = GetDiceGameMgr();
    // Holds type and slot packed together, as DiceReportItem expects, and is read when the message
    // runs. The same packed value is what the reward window and the report request receive.
    const uint16_t usIndex = GameMiniHouseState::Get().usSelectedItemSlot;
    switch (uiMessage)
    {
    case 217: // Two descriptions differ: stand up, or join; this follows the dice game manager's join request.
        if (pkMgr != nullptr)
            pkMgr->RequestJoin();
        return true;
    case 218:
    {
        auto* pkWin = dynamic_cast<MHDiceMoneyWin*>(pkState->GetWindows().m_pkMHDiceRewardMoneyWin);
        const ItemObject* pkItem = DiceReportItem(usIndex);
        if (pkWin == nullptr || pkItem == nullptr)
            return true;
        // The amount and the location are set before the window opens, so it does not appear with
        // the values of an earlier item.
        pkWin->SetMoney(DiceRewardMoney(*pkItem));
        pkWin->SetItemSlot(usIndex);
        UiWindowManager::Get().OpenWindow(pkWin);
        return true;
    }
    case 219:
        // Asked only for an item the room-edit window really holds at the chosen place.
        if (pkMgr != nullptr && DiceReportItem(usIndex) != nullptr)
            pkMgr->SendReportRequest(usIndex);
        return true;
    default: return false;
    }
}
}  // namespace

// Meant to run once at start-up: each call wraps the handlers it finds, so a second call would put
// the dice code into the chain twice.
void InstallGameDice()
{
    // The hall of fame's list scrolls with the wheel like the in-game state's other lists.
    DiceRankWheelScroll() = [](SlideListWin* pkList, SlideBarWin* pkBar) {
        if (Services().pkState != nullptr)
            Services().pkState->ListWheelScroll(pkList, pkBar);
    };
    GameSeams& rkSeams = GetGameSeams();
    // Copied before the slot is overwritten and captured by value. Reading the slot from inside
    // the new handler would make it call itself.
    auto kNextStep = rkSeams.kStep;
    rkSeams.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        if (eStep == GameStep::kListenerManagers && pkState != nullptr)
        {
            // The state is stored first, so calls the manager makes through the services while it
            // starts already find it. The owner slot then gives the table's windows their way to
            // the manager.
            Services().pkState = pkState;
            DiceTableOwnerSlot() = CreateDiceGameMgr(&Services(), pkState);
        }
        if (eStep == GameStep::kReleaseListenerManagers)
        {
            // The order matters: the windows lose their pointer before the manager is destroyed,
            // and the state is cleared last because the manager may still use the services while
            // it is released.
            DiceTableOwnerSlot() = nullptr;
            ReleaseDiceGameMgr();
            Services().pkState = nullptr;
        }
        // The earlier handler also receives the two listener steps, after the dice work is done.
        // With no earlier handler, just the steps not dealt with here are reported.
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else if (eStep != GameStep::kListenerManagers && eStep != GameStep::kReleaseListenerManagers)
            ReportSeam(GetGameStepName(eStep));
    };
    auto kNextOperation = rkSeams.kOperation;
    rkSeams.kOperation = [kNextOperation](GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA, uintptr_t uiB) {
        // RunDiceMessage uses the state without a check, so a null state must be stopped here.
        // Mini-house messages it declines carry on down the chain.
        if (eOperation == GameOperation::kMiniHouseMessage && pkState != nullptr && RunDiceMessage(pkState, uiA))
            return true;
        // Answered here in every case and never passed on; without a manager the answer is false.
        if (eOperation == GameOperation::kDiceGameJoined)
        {
            const DiceGameMgr* pkMgr = GetDiceGameMgr();
            return pkMgr != nullptr && pkMgr->IsJoined();
        }
        if (kNextOperation)
            return kNextOperation(pkState, eOperation, uiA, uiB);
        ReportSeam(GetGameOperationName(eOperation));
        return false;
    };
    // A double click on a dice table asks to join (the house's leave answer ends a joined game
    // itself).
    MiniHouseWorld::GetHooks().kJoinDiceGame = [] {
        // The manager is looked up at the click because it comes and goes with the in-game state
        // while this hook stays installed.
        if (DiceGameMgr* pkMgr = GetDiceGameMgr())
            pkMgr->RequestJoin();
    };
}
