// The in-game state as the owner of the skill windows, and the receivers that feed them: the skill
// window refreshed after the skill messages (and the empowerment window told of the server's
// answer), the box and the closed production skill choice when a skill is forgotten, the choice in
// the Escape set, and the production skill choice and reset windows that the skill trainer's
// production tab and the reset scroll open (events 53 and 65).
#include "client/app/application/GameSubsystemHooks.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/states/game/quests/GameSkillWindows.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/quests/GameQuests.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/pattern/WindowRequest.h"
#include "client/windows/skills/SkillBook.h"
#include "client/windows/skills/ProductSkillWins.h"
#include "client/windows/skills/SkillPowerWin.h"
#include "client/windows/skills/SkillWin.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{
constexpr uint8_t kGswSkillDepartment = 18;
constexpr uint8_t kGswEmpowerCommand = 17;
constexpr uint8_t kGswPointsCommand = 10;
// The one-button box that tells of a forgotten skill.
constexpr uint32_t kGswInfoBox = 1;

// The skill window of the in-game state whose window set was made last (null outside the game).
GameFrameWork* s_pkSkillWinState = nullptr;

SkillWin* GswSkillWin(GameFrameWork* pkState)
{
    return GameFrameWork::IsLive(pkState) ? dynamic_cast<SkillWin*>(pkState->GetWindows().m_pkSkillWin) : nullptr;
}

// Skill ids from this one on hold no empowerment bytes.
constexpr uint16_t kGswFirstUnempoweredId = 20000;

// The empowerment bytes a family level holds: its learned bytes, zeros when it is not learned.
std::array<uint8_t, 4> GswHeldUpgrades(uint16_t usLevelId)
{
    const LearnedSkill* pkLevel =
        usLevelId < kGswFirstUnempoweredId ? LearnedSkillList::Get().FindLearned(usLevelId) : nullptr;
    return pkLevel != nullptr ? pkLevel->aucUpgrades : std::array<uint8_t, 4>{};
}
}  // namespace

std::vector<std::pair<uint16_t, std::array<int8_t, 4>>> SpreadSkillEmpowerment(const SkillEmpowerRecord& kRecord)
{
    std::array<int32_t, 4> aiChange{};
    for (uint32_t i = 0; i < 4; ++i)
        aiChange[i] = static_cast<int32_t>((kRecord.usRaises >> (4 * i)) & 0xF) -
                      static_cast<int32_t>((kRecord.usLowers >> (4 * i)) & 0xF);
    const auto Remains = [&aiChange] {
        return std::any_of(aiChange.begin(), aiChange.end(), [](int32_t iChange) { return iChange != 0; });
    };
    std::vector<std::pair<uint16_t, std::array<int8_t, 4>>> kOut;
    // The family's levels in table order (consecutive ids from its level 01); the count is the
    // levels found + 1.
    uint32_t uiCount = 1;
    const uint16_t usFirst = GetSkillFamily(kRecord.usSkillId, uiCount);
    if (usFirst == 0xFFFF || !Remains())
        return kOut;
    // Walked from the first level: raises all go to it; a lowering is taken level by level, each
    // giving at most what it holds.
    for (uint32_t uiLevel = 0; uiLevel + 1 < uiCount && Remains(); ++uiLevel)
    {
        const uint16_t usLevelId = static_cast<uint16_t>(usFirst + uiLevel);
        const std::array<uint8_t, 4> aucHeld = GswHeldUpgrades(usLevelId);
        std::array<int8_t, 4> acRecord{};
        for (uint32_t i = 0; i < 4; ++i)
        {
            if (aiChange[i] > 0)
            {
                acRecord[i] = static_cast<int8_t>(aiChange[i] & 0xF);
                aiChange[i] = 0;
            }
            else if (aiChange[i] < 0)
            {
                const int32_t iTaken = std::min(static_cast<int32_t>(aucHeld[i]), -aiChange[i]);
                if (iTaken > 0)
                {
                    acRecord[i] = static_cast<int8_t>(-iTaken);
                    aiChange[i] += iTaken;
                }
            }
        }
        if (acRecord != std::array<int8_t, 4>{})
            kOut.emplace_back(usLevelId, acRecord);
    }
    return kOut;
}

std::vector<WindowRequest> BuildSkillEmpowerRequests(const SkillEmpowerRecord& kRecord)
{
    std::vector<WindowRequest> kRequests;
    for (const auto& [usLevel, acChanges] : SpreadSkillEmpowerment(kRecord))
    {
        WindowRequest kRequest{kGswSkillDepartment, kGswEmpowerCommand, {}};
        kRequest.kBody = {static_cast<uint8_t>(usLevel), static_cast<uint8_t>(usLevel >> 8)};
        for (int8_t cChange : acChanges)
            kRequest.kBody.push_back(static_cast<uint8_t>(cChange));
        kRequests.push_back(std::move(kRequest));
    }
    return kRequests;
}

void GameQuests::RequestSkillEmpowerment(const SkillEmpowerRecord& kRecord)
{
    for (const WindowRequest& kRequest : BuildSkillEmpowerRequests(kRecord))
    {
        // The answer (18/20) applies the change to the learned level.
        const uint16_t usLevel = static_cast<uint16_t>(kRequest.kBody[0] | kRequest.kBody[1] << 8);
        AddEmpowermentRequest(usLevel, {kRequest.kBody[2], kRequest.kBody[3], kRequest.kBody[4], kRequest.kBody[5]});
        m_rkGame.SendRequest(kRequest);
    }
}

void GameQuests::SendDept18Cmd10()
{
    m_rkGame.SendRequest(WindowRequest{kGswSkillDepartment, kGswPointsCommand, {}});
}

void InstallGameSkillWindows()
{
    GameSeams& rkGame = GetGameSeams();
    auto kNextStep = rkGame.kStep;
    rkGame.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        if (eStep == GameStep::kClearGameWindows && pkState == s_pkSkillWinState)
            s_pkSkillWinState = nullptr;
        // The production skill choice closes with Escape like the skill window itself.
        if (eStep == GameStep::kListenerEscapeWindows && pkState != nullptr)
        {
            SkillWin* pkWin = GswSkillWin(pkState);
            PgWin* pkChoice = pkWin != nullptr ? pkWin->GetProductSelectWin() : nullptr;
            pkState->GetWindows().m_kCloseOnEscapeWins.insert(pkChoice);
        }
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
    auto kNextOperation = rkGame.kOperation;
    rkGame.kOperation = [kNextOperation](GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA, uintptr_t uiB) {
        // The window set made: its skill window is the one the messages feed. Toggling it
        // refreshes the page before it opens.
        if (eOperation == GameOperation::kEntryWindows)
            s_pkSkillWinState = pkState;
        if (eOperation == GameOperation::kToggleSkillWin && pkState != nullptr)
        {
            s_pkSkillWinState = pkState;
            if (SkillWin* pkWin = GswSkillWin(pkState); pkWin != nullptr && !pkWin->IsVisible())
                pkWin->Refresh();
        }
        if (kNextOperation)
            return kNextOperation(pkState, eOperation, uiA, uiB);
        ReportSeam(GetGameOperationName(eOperation));
        return false;
    };

    GameMessageWindowSeams& rkWindows = GetGameMessageWindowSeams();
    auto kNextEvent = rkWindows.kEvent;
    rkWindows.kEvent = [kNextEvent](GameWindowEvent eEvent, uint32_t uiA, uint32_t uiB, std::span<const uint8_t> kBytes) {
        SkillWin* pkWin = GswSkillWin(s_pkSkillWinState);
        switch (eEvent)
        {
        case GameWindowEvent::kRefreshSkillWin:
            if (pkWin != nullptr)
            {
                // 1: the server took an empowerment.
                if (uiA == 1)
                    pkWin->OnEmpowerResult(1);
                pkWin->Refresh();
            }
            return;
        case GameWindowEvent::kRefreshSkillEmpower:
            if (pkWin != nullptr && pkWin->GetSkillPowerWin() != nullptr && pkWin->GetSkillPowerWin()->IsVisible())
            {
                if (uiA == 1)
                    UiWindowManager::Get().CloseWindow(pkWin->GetSkillPowerWin());
                else
                    pkWin->GetSkillPowerWin()->ResetEdits();
            }
            return;
        case GameWindowEvent::kClearSkillSelection:
            // A skill forgotten (the production skill reset's answer among them): the production
            // skill choice closes; the next opening lists the base skills held then.
            if (pkWin != nullptr)
                pkWin->CloseProductSelect();
            return;
        case GameWindowEvent::kSkillErasedBox:
            ShowMessageWinModeless(kGswInfoBox, "%s", GetTextByHash(uiA));
            return;
        default: break;
        }
        if (kNextEvent)
            kNextEvent(eEvent, uiA, uiB, kBytes);
        else
            ReportSeam(GetGameWindowEventName(eEvent));
    };

    GameEventWindowHooks& rkEvents = GetGameEventWindowHooks();
    auto kNextWindowOp = rkEvents.kWindowOp;
    rkEvents.kWindowOp = [kNextWindowOp](GameFrameWork* pkState, GameEventWindowOp eOp, uintptr_t uiA, uintptr_t uiB) {
        if (eOp == GameEventWindowOp::kSkillFirstSubWin || eOp == GameEventWindowOp::kSkillSecondSubWin)
        {
            if (SkillWin* pkWin = GswSkillWin(pkState))
            {
                if (eOp == GameEventWindowOp::kSkillFirstSubWin)
                    pkWin->OpenProductSelect();
                else
                    pkWin->OpenProductInit(static_cast<uint8_t>(uiA));
            }
            return;
        }
        if (kNextWindowOp)
            kNextWindowOp(pkState, eOp, uiA, uiB);
        else
            ReportSeam(GetGameEventWindowOpName(eOp));
    };
}
