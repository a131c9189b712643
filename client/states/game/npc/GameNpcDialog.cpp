// The in-game state as the owner of the NPC dialog, and the receivers that open and close it: the
// quest pages and closings of the quest script (17/1), "linkto" and the graduation page of the
// academy with its reward claim. (The NPC menu of 8/28 and the server's text of 27/12 are opened by their handlers.)
#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/quests/ScriptEvents.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/npc/GameNpc.h"
#include "client/states/game/wedding/GameWeddingWindows.h"
#include "client/windows/wedding/WeddingWindows.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/handlers/GamePrison.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/data/text/TextLookup.h"
#include "client/windows/items/money/MoneyWin.h"
#include "client/windows/npc/dialog/NPCDialogWin.h"
#include "client/world/map/WorldMap.h"

#include <cstring>

namespace
{
// The in-game state whose dialog the receivers open (from its windows' creation to their
// clearing).
GameFrameWork* s_pkNpcDialogState = nullptr;
// The academy's graduation page: section 1 of the NPC's script.
constexpr int32_t kGraduateSection = 1;

NPCDialogWin* StateDialog()
{
    if (!GameFrameWork::IsLive(s_pkNpcDialogState))
        return nullptr;
    return dynamic_cast<NPCDialogWin*>(s_pkNpcDialogState->GetWindows().m_pkNPCDialogWin);
}

// The graduation's reward (37/61): the claim dialog opens, unless shown, without owner, with
// value 1 and its two second-table texts; then it shows the amount of the two 32-bit values
// (low half first) and allows the claim only for a non-zero amount.
constexpr uint32_t kRewardFirstText2 = 0x598881B7;
constexpr uint32_t kRewardSecondText2 = 0xD60A0715;

void OpenGraduationReward(GameFrameWork* pkState, uintptr_t uiLow, uintptr_t uiHigh)
{
    if (!GameFrameWork::IsLive(pkState))
        return;
    auto* pkReward = dynamic_cast<HolyRewardMoneyWin*>(pkState->GetWindows().m_pkMoveModeWin2);
    if (pkReward == nullptr)
        return;
    if (!pkReward->IsShownWithParents())
        pkReward->Open(nullptr, 1, GetText2ByHash(kRewardFirstText2), GetText2ByHash(kRewardSecondText2));
    const uint64_t ulAmount = uint64_t{static_cast<uint32_t>(uiHigh)} << 32 | static_cast<uint32_t>(uiLow);
    pkReward->SetMoney(static_cast<int64_t>(ulAmount));
}

void OpenShown(NPCDialogWin* pkDialog)
{
    if (pkDialog != nullptr)
        UiWindowManager::Get().OpenWindow(pkDialog);
}

// The quest id and the kind of a quest page's bytes (16-bit id, 32-bit kind).
bool ReadQuestPage(std::span<const uint8_t> kBytes, uint16_t& rusQuest, uint8_t& rucTag)
{
    if (kBytes.size() < 6)
        return false;
    rusQuest = static_cast<uint16_t>(kBytes[0] | kBytes[1] << 8);
    // The page's tag is the kind's low byte.
    rucTag = kBytes[2];
    return true;
}
}  // namespace

// ---- Owner of the NPC dialog ---------------------------------------------------------------------

void GameNpc::SendRequest(const WindowRequest& kRequest)
{
    m_rkGame.SendRequest(kRequest);
}

std::string GameNpc::GetDialogOwnName() const
{
    const char* pcName = PlayerCharData::Get().GetName();
    return pcName != nullptr ? std::string(pcName, strnlen(pcName, 16)) : std::string();
}

uint8_t GameNpc::GetDialogOwnLevel() const
{
    return PlayerCharData::Get().GetLevel();
}

bool GameNpc::GetDialogOwnPosition(float& rfX, float& rfY, float& rfZ) const
{
    if (g_PKMAINCHAR == nullptr)
        return false;
    const NiPoint3 kHere = g_PKMAINCHAR->GetPosition();
    rfX = kHere.x;
    rfY = kHere.y;
    rfZ = kHere.z;
    return true;
}

std::string GameNpc::GetDialogMapName() const
{
    char acName[16] = {};
    WorldMap::Get().GetMapName(acName, sizeof(acName));
    return std::string(acName, strnlen(acName, 12));
}

int32_t GameNpc::GetDialogWeddingState() const
{
    // The player's wedding record: 1 engaged (the wedding NPC offers the marriage request), 2 married.
    return GetWeddingData().ucState & 0x0F;
}

void GameNpc::PlayDialogEmotion(int32_t iEmotion)
{
    // The script's number is an action view id: the own character plays that view.
    if (g_PKMAINCHAR != nullptr && iEmotion >= 0 && iEmotion <= 0xFFFF)
        g_PKMAINCHAR->PlayActionView(static_cast<uint16_t>(iEmotion));
}

void GameNpc::ApplyDialogScenario(int32_t iScenario, uint16_t usQuestId, uint8_t ucTag)
{
    GetQuestScriptRunner().GetState().Apply(static_cast<uint16_t>(iScenario), usQuestId, ucTag);
}

void GameNpc::ResetDialogScenario(int32_t iScenario)
{
    GetQuestScriptRunner().GetState().Cancel(static_cast<uint16_t>(iScenario));
}

// ---- Receivers ----------------------------------------------------------------------------------

void SetNpcDialogState(GameFrameWork* pkState)
{
    s_pkNpcDialogState = pkState;
}

void InstallGameNpcDialog()
{
    GameSeams& rkGame = GetGameSeams();
    auto kNextStep = rkGame.kStep;
    rkGame.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        if (eStep == GameStep::kClearGameWindows && pkState == s_pkNpcDialogState)
            s_pkNpcDialogState = nullptr;
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };

    // The quest script's pages and closings (17/1).
    GameMessageWindowSeams& rkWindows = GetGameMessageWindowSeams();
    auto kNextEvent = rkWindows.kEvent;
    rkWindows.kEvent = [kNextEvent](GameWindowEvent eEvent, uint32_t uiA, uint32_t uiB, std::span<const uint8_t> kBytes) {
        NPCDialogWin* pkDialog = StateDialog();
        uint16_t usQuest = 0;
        uint8_t ucTag = 0;
        switch (eEvent)
        {
        case GameWindowEvent::kQuestPage:
            // a: the dialog, b: the NPC.
            if (pkDialog != nullptr && ReadQuestPage(kBytes, usQuest, ucTag))
                pkDialog->OpenQuestDialog(static_cast<uint16_t>(uiB), static_cast<uint16_t>(uiA), usQuest, ucTag);
            return;
        case GameWindowEvent::kQuestAnswerPage:
            if (pkDialog != nullptr && ReadQuestPage(kBytes, usQuest, ucTag))
                pkDialog->OpenQuestDialogNoNpc(static_cast<uint16_t>(uiA), usQuest, ucTag);
            return;
        case GameWindowEvent::kOpenNpcDialog:
            OpenShown(pkDialog);
            return;
        case GameWindowEvent::kCloseNpcDialog:
            // The zone ended the talk itself: the dialog closes without a request.
            if (pkDialog != nullptr)
                UiWindowManager::Get().CloseWindow(pkDialog);
            return;
        default: break;
        }
        if (kNextEvent)
            kNextEvent(eEvent, uiA, uiB, kBytes);
        else
            ReportSeam(GetGameWindowEventName(eEvent));
    };

    // "linkto": the NPC's section (the caller closed the dialog before and opens it after).
    GameEventWindowHooks& rkEvents = GetGameEventWindowHooks();
    auto kNextWindowOp = rkEvents.kWindowOp;
    rkEvents.kWindowOp = [kNextWindowOp](GameFrameWork* pkState, GameEventWindowOp eOp, uintptr_t uiA, uintptr_t uiB) {
        if (eOp == GameEventWindowOp::kNpcDialogShow)
        {
            if (NPCDialogWin* pkDialog = StateDialog())
                pkDialog->OpenMenu(static_cast<uint16_t>(uiA), static_cast<int32_t>(static_cast<uint32_t>(uiB)));
            return;
        }
        if (kNextWindowOp)
            kNextWindowOp(pkState, eOp, uiA, uiB);
        else
            ReportSeam(GetGameEventWindowOpName(eOp));
    };

    // The graduation page of the academy NPC, a: the NPC (the caller opens the dialog); the
    // graduation's reward claim, a and b: the amount's low and high halves.
    GamePrisonWindowHooks& rkPrison = GetGamePrisonWindowHooks();
    auto kNextPrisonOp = rkPrison.kWindowOp;
    rkPrison.kWindowOp = [kNextPrisonOp](GameFrameWork* pkState, GamePrisonWindowOp eOp, uintptr_t uiA, uintptr_t uiB) {
        if (eOp == GamePrisonWindowOp::kNpcDialogPage)
        {
            if (NPCDialogWin* pkDialog = StateDialog())
                pkDialog->OpenMenu(static_cast<uint16_t>(uiA), kGraduateSection);
            return;
        }
        if (eOp == GamePrisonWindowOp::kMoveModeValues)
        {
            OpenGraduationReward(pkState, uiA, uiB);
            return;
        }
        if (kNextPrisonOp)
            kNextPrisonOp(pkState, eOp, uiA, uiB);
        else
            ReportSeam(GetGamePrisonWindowOpName(eOp));
    };
}
