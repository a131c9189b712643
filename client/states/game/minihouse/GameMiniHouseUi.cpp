// The mini-house operations of the in-game state: the house tab panel, the house entrance window,
// visiting, leaving and refusing, the house password, the furniture store request,
// and the house settings sent as their department-35 requests. The house's windows show the house
// state; these operations open and close them and write the requests. Nothing here waits on the
// main thread: the settings requests go out one by one through the house's request queue, paced
// on the frame clock (HouseRequestQueue).
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgFrameWork.h"
#include "client/characters/character/MainChar.h"
#include "client/data/text/TextLookup.h"
#include "client/data/text/WordFilter.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/dice/DiceGameMgr.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/minihouse/GameMiniHouse.h"
#include "client/states/game/minihouse/GameMiniHouseState.h"
#include "client/states/game/minihouse/HouseRequestQueue.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/items/GameStoreState.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/PgWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/minihouse/entrance/HouseEntranceWindows.h"
#include "client/world/map/WorldMap.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "platform/os/OsServices.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kTextFilteredWord = 0x24663F86;
constexpr uint32_t kText2DefaultTitle = 0xF54A3532;
constexpr uint32_t kText2VisitorLimitHigh = 0x5A8C7393;
constexpr uint32_t kText2LeaveWhileDice = 0xCCF40DFD;
constexpr uint32_t kText2Leave = 0xDEF8F1EA;
constexpr uint32_t kText2Metamorphosed = 0xDCEC2C18;
constexpr uintptr_t kMsgLeaveHouse = 194;
constexpr uint8_t kMinVisitors = 2;
constexpr uint8_t kMaxVisitors = 15;
constexpr size_t kTitleFieldBytes = 21;
constexpr size_t kPasswordFieldBytes = 9;
constexpr size_t kGreetingFieldBytes = 100;
constexpr size_t kCreateBodyBytes = 133;
constexpr size_t kFurnitureStoreBodyBytes = 14;
constexpr const char* kTabDebugLines[] = {"TE_INFO\xc0\xd3\n", "TE_GUEST_BOOK\n", "TE_EDIT_ROOM\n", "TE_PORTAL_LIST\n"};

void CloseHouseWin(PgWin* pkWin)
{
    if (pkWin != nullptr)
        UiWindowManager::Get().CloseWindow(pkWin);
}

void OpenHouseWin(PgWin* pkWin)
{
    if (pkWin != nullptr)
        UiWindowManager::Get().OpenWindow(pkWin);
}

// A text written into a zero-filled field of the body, cut to leave its terminator.
void PutField(std::vector<uint8_t>& rkBody, size_t uiAt, size_t uiFieldBytes, const char* pcText)
{
    if (pcText == nullptr || uiAt + uiFieldBytes > rkBody.size())
        return;
    std::memcpy(rkBody.data() + uiAt, pcText, strnlen(pcText, uiFieldBytes - 1));
}

// Whether the text passes the slander filter unchanged.
bool PassesFilter(const char* pcText)
{
    const char* pcFiltered = ApplySlanderFilter(pcText);
    return pcFiltered == nullptr || std::strcmp(pcFiltered, pcText) == 0;
}

void CopyHouseText(char* pcDest, size_t uiDestBytes, const char* pcText)
{
    if (uiDestBytes == 0)
        return;
    std::memset(pcDest, 0, uiDestBytes);
    // At most the field less its terminator, copied by length (the field stays terminated).
    if (pcText != nullptr)
        std::memcpy(pcDest, pcText, strnlen(pcText, uiDestBytes - 1));
}

bool IsDiceGameJoined(GameFrameWork* pkState)
{
    return RunGameOperation(pkState, GameOperation::kDiceGameJoined);
}
}  // namespace

// ---- Tabs and panels -----------------------------------------------------------------------------------

void GameMiniHouse::ShowMiniHouseTab(int32_t iTab)
{
    GameWindows& w = m_rkGame.GetWindows();
    PgWin* pkNew = nullptr;
    switch (iTab)
    {
    case 0: pkNew = w.m_pkMHInfoWin; break;
    case 1:
        m_rkGame.SendRequest(BuildEmptyRequest(2, 27, RequestRoute::World));
        pkNew = w.m_pkMHGuestBookWin;
        break;
    case 2:
        // Only the owner edits the room.
        if (!IsMiniHouseOwner())
            return;
        pkNew = w.m_pkMHEditRoomWin;
        break;
    case 3: pkNew = w.m_pkMHPortalListWin; break;
    case 4: pkNew = w.m_pkMHSettingWin; break;
    case 5:
    {
        MessageWin* pkBox = ShowMessageWin(2, "%s", GetText2ByHash(IsDiceGameJoined(&m_rkGame) ? kText2LeaveWhileDice : kText2Leave));
        if (pkBox != nullptr)
        {
            FrameWorkMessage kLeave;
            kLeave.auiArgs[0] = kMsgLeaveHouse;
            pkBox->SetButtonCommands(&m_rkGame, &kLeave, nullptr);
        }
        return;
    }
    default: return;
    }
    if (iTab >= 0 && iTab <= 3)
        os::OutputDebugStringA(kTabDebugLines[iTab]);
    // The settings tab shows the house's information (the password only to the owner).
    if (iTab == 4)
    {
        GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
        rkHouse.kSettingsForm = rkHouse.kInfo;
        if (!IsMiniHouseOwner())
            CopyHouseText(rkHouse.kSettingsForm.acPassword, sizeof(rkHouse.kSettingsForm.acPassword), "........");
    }
    if (pkNew == nullptr)
        return;
    PgWin* pkPlace = w.m_pkMHShownInfoWin != nullptr ? w.m_pkMHShownInfoWin : w.m_pkMHInfoWin;
    if (pkPlace != nullptr && pkPlace != pkNew)
        pkNew->SetPosition(pkPlace->GetX(), pkPlace->GetY());
    if (w.m_pkMHShownInfoWin != pkNew)
        CloseHouseWin(w.m_pkMHShownInfoWin);
    OpenHouseWin(pkNew);
    w.m_pkMHShownInfoWin = pkNew;
}

void GameMiniHouse::CloseMHInfoPanel(bool bKeepClosed)
{
    CloseHouseWin(m_rkGame.GetWindows().m_pkMHShownInfoWin);
    m_rkGame.GetWindows().m_pkMHShownInfoWin = nullptr;
    if (!bKeepClosed)
        ShowMiniHouseTab(0);
}

// ---- Joining, visiting and leaving ------------------------------------------------------------------

bool GameMiniHouse::OpenMiniHouseJoinWin()
{
    if (g_PKMAINCHAR != nullptr && g_PKMAINCHAR->IsMetamorphosed())
    {
        m_rkGame.PrintSystemMessage(GetText2ByHash(kText2Metamorphosed));
        return false;
    }
    if (WorldMap::Get().miniHouseMode != 0)
        return false;
    OpenHouseWin(m_rkGame.GetWindows().m_pkMHJoinWin);
    return true;
}

void GameMiniHouse::CloseMiniHouseJoinWin()
{
    HouseInfo& rkForm = GameMiniHouseState::Get().kSettingsForm;
    rkForm = HouseInfo();
    rkForm.ucMaxVisitors = kMinVisitors;
    // The form's own fields empty too (Reset closes it).
    if (auto* pkJoin = dynamic_cast<HouseJoinWin*>(m_rkGame.GetWindows().m_pkMHJoinWin))
        pkJoin->Reset();
    CloseMHJoinWin();
}

void GameMiniHouse::SendMiniHouseVisit()
{
    std::vector<uint8_t> kBody(2);
    const uint16_t usHouse = GameMiniHouseState::Get().usSelectedHouse;
    kBody[0] = static_cast<uint8_t>(usHouse);
    kBody[1] = static_cast<uint8_t>(usHouse >> 8);
    m_rkGame.SendRequest(BuildRawRequest(35, 18, RequestRoute::Zone, kBody.data(), kBody.size()));
}

void GameMiniHouse::LeaveMiniHouse()
{
    if (IsDiceGameJoined(&m_rkGame))
    {
        // The dice game's leave is marked and its leave request sent; the house's follows it.
        if (DiceGameMgr* pkDice = GetDiceGameMgr())
            pkDice->LeaveForHouse();
        return;
    }
    CloseMHInfoPanel(true);
    m_rkGame.SendRequest(BuildEmptyRequest(35, 24, RequestRoute::Zone));
    GameMiniHouseState::Get().bVisitPending = false;
}

void GameMiniHouse::SendMiniHouseRefuse()
{
    const uint8_t ucZero = 0;
    m_rkGame.SendRequest(BuildRawRequest(35, 86, RequestRoute::Current, &ucZero, 1));
}

void GameMiniHouse::SendHouseEntryPassword(uint16_t usHouseId, const char* pcPassword)
{
    std::vector<uint8_t> kBody(2 + kPasswordFieldBytes, 0);
    kBody[0] = static_cast<uint8_t>(usHouseId);
    kBody[1] = static_cast<uint8_t>(usHouseId >> 8);
    PutField(kBody, 2, kPasswordFieldBytes, pcPassword);
    m_rkGame.SendRequest(BuildRawRequest(35, 16, RequestRoute::Current, kBody.data(), kBody.size()));
    // The password lives no longer than its request.
    std::fill(kBody.begin(), kBody.end(), uint8_t{0});
}

void GameMiniHouse::SendGuildHouseVisit(uint16_t usGuildId)
{
    GameMiniHouseState::Get().usSelectedHouse = usGuildId;
    const uint8_t aucBody[2] = {static_cast<uint8_t>(usGuildId), static_cast<uint8_t>(usGuildId >> 8)};
    m_rkGame.SendRequest(BuildRawRequest(35, 14, RequestRoute::Zone, aucBody, sizeof(aucBody)));
}

// ---- Furniture requests ------------------------------------------------------------------------------

void GameMiniHouse::SendFurnitureStore(uint16_t usItemSlot)
{
    std::vector<uint8_t> kBody(kFurnitureStoreBodyBytes, 0);
    kBody[0] = static_cast<uint8_t>(usItemSlot);
    kBody[1] = static_cast<uint8_t>(usItemSlot >> 8);
    kBody[2] = 1;
    int32_t iX = 0;
    int32_t iY = 0;
    if (g_PKMAINCHAR != nullptr)
    {
        iX = static_cast<int32_t>(g_PKMAINCHAR->GetPosition().x);
        iY = static_cast<int32_t>(g_PKMAINCHAR->GetPosition().y);
    }
    for (int i = 0; i < 4; ++i)
    {
        kBody[6 + i] = static_cast<uint8_t>(static_cast<uint32_t>(iX) >> (8 * i));
        kBody[10 + i] = static_cast<uint8_t>(static_cast<uint32_t>(iY) >> (8 * i));
    }
    m_rkGame.SendRequest(BuildRawRequest(12, 7, RequestRoute::Zone, kBody.data(), kBody.size()));
}

// ---- Settings ---------------------------------------------------------------------------------------

bool GameMiniHouse::ApplyMiniHouseSettings()
{
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    HouseInfo& rkForm = rkHouse.kSettingsForm;
    HouseInfo& rkInfo = rkHouse.kInfo;
    // Inside a house the greeting is checked only when it changed, after the fields before it went.
    const bool bMaking = WorldMap::Get().miniHouseMode == 0;
    if (!PassesFilter(rkForm.acName) || (bMaking && !PassesFilter(rkForm.acGreeting)))
    {
        m_rkGame.PrintSystemMessage(GetTextByHash(kTextFilteredWord));
        return false;
    }
    if (rkForm.acName[0] == '\0')
        CopyHouseText(rkForm.acName, sizeof(rkForm.acName), GetText2ByHash(kText2DefaultTitle));

    if (bMaking)
    {
        // Making a house: one request with the whole record.
        if (rkForm.ucMaxVisitors == 0)
            rkForm.ucMaxVisitors = kMinVisitors;
        if (rkForm.ucMaxVisitors > kMaxVisitors)
        {
            rkForm.ucMaxVisitors = kMaxVisitors;
            m_rkGame.PrintSystemMessage(GetText2ByHash(kText2VisitorLimitHigh));
            return false;
        }
        rkHouse.kPendingInfo = rkForm;
        CloseMHJoinWin();
        rkHouse.bVisitPending = true;
        std::vector<uint8_t> kBody(kCreateBodyBytes, 0);
        kBody[0] = rkForm.ucMaxVisitors;
        PutField(kBody, 1, kPasswordFieldBytes, rkForm.acPassword);
        PutField(kBody, 10, kTitleFieldBytes, rkForm.acName);
        kBody[31] = rkForm.ucOpenFlag;
        PutField(kBody, 32, kGreetingFieldBytes, rkForm.acGreeting);
        const bool bSent = m_rkGame.SendRequest(BuildRawRequest(35, 3, RequestRoute::Zone, kBody.data(), kBody.size()));
        // The password waits for the answer in the pending information only.
        std::fill(kBody.begin(), kBody.end(), uint8_t{0});
        std::memset(rkForm.acPassword, 0, sizeof(rkForm.acPassword));
        return bSent;
    }

    // Inside a house: each changed field as its own request, in this order, paced by the queue.
    HouseRequestQueue& rkQueue = GetHouseSettingsQueue();
    const float fNow = m_rkGame.GetFrameTimeNow();
    const HouseRequestQueue::SendFn kSend = [this](const OptRequest& kRequest) { return m_rkGame.SendRequest(kRequest); };
    bool bSent = false;
    if (rkInfo.acName[0] == '\0' || std::strcmp(rkForm.acName, rkInfo.acName) != 0)
    {
        std::vector<uint8_t> kBody(kTitleFieldBytes, 0);
        PutField(kBody, 0, kTitleFieldBytes, rkForm.acName);
        bSent |= rkQueue.Push(BuildRawRequest(35, 46, RequestRoute::Zone, kBody.data(), kBody.size()), fNow, kSend);
    }
    if (std::strcmp(rkForm.acPassword, rkInfo.acPassword) != 0)
    {
        std::vector<uint8_t> kBody(kPasswordFieldBytes, 0);
        PutField(kBody, 0, kPasswordFieldBytes, rkForm.acPassword);
        // The new password is kept aside until the server accepts it (35/44).
        CopyHouseText(rkHouse.acPendingPassword, sizeof(rkHouse.acPendingPassword), rkForm.acPassword);
        rkHouse.bPasswordPending = true;
        bSent |= rkQueue.Push(BuildRawRequest(35, 43, RequestRoute::Zone, kBody.data(), kBody.size()), fNow, kSend);
        std::fill(kBody.begin(), kBody.end(), uint8_t{0});
    }
    // A maximum outside 2-15 is refused with a message and the house's value stays.
    if (rkForm.ucMaxVisitors > kMaxVisitors || rkForm.ucMaxVisitors < kMinVisitors)
    {
        m_rkGame.PrintSystemMessage(GetText2ByHash(kText2VisitorLimitHigh));
        rkForm.ucMaxVisitors = rkInfo.ucMaxVisitors;
    }
    else if (rkForm.ucMaxVisitors != rkInfo.ucMaxVisitors)
        bSent |= rkQueue.Push(BuildRawRequest(35, 50, RequestRoute::Zone, &rkForm.ucMaxVisitors, 1), fNow, kSend);
    if (std::strcmp(rkForm.acGreeting, rkInfo.acGreeting) != 0)
    {
        if (!PassesFilter(rkForm.acGreeting))
        {
            m_rkGame.PrintSystemMessage(GetTextByHash(kTextFilteredWord));
            return bSent;
        }
        const size_t uiLength = strnlen(rkForm.acGreeting, HouseInfo::kGreetingBytes);
        std::vector<uint8_t> kBody(1 + uiLength);
        kBody[0] = static_cast<uint8_t>(uiLength);
        std::memcpy(kBody.data() + 1, rkForm.acGreeting, uiLength);
        // The house's greeting becomes the new one when the server accepts it (35/73).
        CopyHouseText(rkHouse.acPendingGreeting, sizeof(rkHouse.acPendingGreeting), rkForm.acGreeting);
        rkHouse.bGreetingPending = true;
        bSent |= rkQueue.Push(BuildRawRequest(35, 72, RequestRoute::Zone, kBody.data(), kBody.size()), fNow, kSend);
    }
    if (rkForm.ucOpenFlag != rkInfo.ucOpenFlag)
    {
        // Likewise the open flag (35/68).
        rkHouse.ucPendingOpenFlag = rkForm.ucOpenFlag;
        rkHouse.bOpenFlagPending = true;
        bSent |= rkQueue.Push(BuildRawRequest(35, 67, RequestRoute::Zone, &rkForm.ucOpenFlag, 1), fNow, kSend);
    }
    return bSent;
}

void PumpHouseSettingsQueue(GameFrameWork& rkState, float fNow)
{
    GetHouseSettingsQueue().Pump(fNow, [&rkState](const OptRequest& kRequest) { return rkState.SendRequest(kRequest); });
}

// ---- Framework messages of the house --------------------------------------------------------------------

bool GameMiniHouse::RunMiniHouseMessage(uintptr_t uiMessage)
{
    GameMiniHouseState& rkHouse = GameMiniHouseState::Get();
    switch (uiMessage)
    {
    case 183: SendMiniHouseVisit(); return true;
    case 187: SendFurnitureStore(rkHouse.usSelectedItemSlot); return true;
    case 189: ApplyMiniHouseSettings(); return true;
    case 193:
        SendHouseEntryPassword(rkHouse.usSelectedHouse, rkHouse.acEntryPassword);
        std::memset(rkHouse.acEntryPassword, 0, sizeof(rkHouse.acEntryPassword));
        return true;
    case 194: LeaveMiniHouse(); return true;
    default: return false;
    }
}

void InstallGameMiniHouse()
{
    GameSeams& rkSeams = GetGameSeams();
    // Leaving the game: the house's and the store's state end with the window set.
    auto kNextStep = rkSeams.kStep;
    rkSeams.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        if (eStep == GameStep::kReleaseFurnitureObjects)
        {
            GameMiniHouseState::Get().Reset();
            GetHouseSettingsQueue().Clear();
            GameStoreState::Get().Reset();
            if (kNextStep)
                kNextStep(pkState, eStep, fTime);
            return;
        }
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
    auto kNextOperation = rkSeams.kOperation;
    rkSeams.kOperation = [kNextOperation](GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA, uintptr_t uiB) {
        if (pkState != nullptr && eOperation == GameOperation::kMiniHouseMessage && pkState->MiniHouse().RunMiniHouseMessage(uiA))
            return true;
        if (kNextOperation)
            return kNextOperation(pkState, eOperation, uiA, uiB);
        ReportSeam(GetGameOperationName(eOperation));
        return false;
    };
}
