// The in-game state as the owner of the quest windows, and the receivers that feed them: the
// journal and the finish notice follow the quest book after the quest messages (17/1, 17/8,
// 17/12, 17/13) and the item answers, the new-quest notice composes itself after a level-up, and
// the finish notice collects the ready quests on entering the world.
#include "client/states/game/quests/GameQuestWindows.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/characters/GameQuestBook.h"
#include "client/data/records/QuestBook.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/quests/GameQuests.h"
#include "client/states/game/quests/GameQuestSeams.h"
#include "client/states/ReceivedSettings.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/map/FullMapWin.h"
#include "client/windows/map/MiniMapWin.h"
#include "client/windows/npc/dialog/NPCDialogWin.h"
#include "client/windows/quest/QuestNotices.h"
#include "client/windows/quest/QuestWin.h"
#include "client/windows/quest/RewardWin.h"

#include <vector>

namespace
{
// The in-game state whose windows the receivers feed (from its windows' creation to their
// clearing).
GameFrameWork* s_pkQuestWinState = nullptr;

template <class T>
T* StateWindow(PgWin* GameWindows::*pMember)
{
    if (!GameFrameWork::IsLive(s_pkQuestWinState))
        return nullptr;
    return dynamic_cast<T*>(s_pkQuestWinState->GetWindows().*pMember);
}

void RefreshQuestFinish()
{
    if (auto* pkFinish = StateWindow<QuestFinishWin>(&GameWindows::m_pkQuestFinishWin))
        pkFinish->Refresh();
}

// The quest book changed: the NPCs' quest marks and the journal are taken again at their next
// update, the finish notice now.
void QuestBookChanged()
{
    NoteQuestStateChanged();
    RefreshQuestFinish();
}
}  // namespace

bool ApplyQuestEntryRecord(QuestBook& rkBook, std::span<const uint8_t> kRecord)
{
    // A state byte beyond the display states (0-8) is no state the book knows: the record is dropped.
    constexpr uint8_t kLastState = 8;
    if (kRecord.size() < QuestProgressEntry::kSize || kRecord[2] > kLastState)
        return false;
    // The entry list's layout around one entry: four unread bytes, no reset, one entry.
    std::vector<uint8_t> kList(6, 0);
    kList[5] = 1;
    kList.insert(kList.end(), kRecord.begin(), kRecord.begin() + QuestProgressEntry::kSize);
    return rkBook.ApplyEntryList(kList);
}

void GameQuests::SendRequest(const WindowRequest& kRequest)
{
    m_rkGame.SendRequest(kRequest);
}

void GameQuests::ListWheelScroll(SlideListWin* pkList, SlideBarWin* pkBar)
{
    m_rkGame.ListWheelScroll(pkList, pkBar);
}

void GameQuests::CloseQuestJournal()
{
    CloseQuestWin();
}

void GameQuests::OpenQuestWinAt(uint16_t usQuestId)
{
    auto* pkJournal = dynamic_cast<QuestWin*>(m_rkGame.GetWindows().m_pkQuestWin);
    if (pkJournal == nullptr)
        return;
    pkJournal->SelectQuest(usQuestId);
    OpenQuestWinPage(0);
}

void GameQuests::ShowEntryQuestNotices()
{
    // The welcome's NPC and dialog text, with no quest (0xFFFF) and tag 0.
    constexpr uint16_t kWelcomeNpc = 111;
    constexpr uint16_t kWelcomeDialog = 110;
    if (auto* pkFinish = dynamic_cast<QuestFinishWin*>(m_rkGame.GetWindows().m_pkQuestFinishWin))
        pkFinish->Refresh();
    if (!ReceivedSettings::Get().IsNewCharacter())
        return;
    UiWindowManager& rkUi = UiWindowManager::Get();
    if (m_rkGame.GetWindows().m_pkQuestNewsWin != nullptr)
        rkUi.OpenWindow(m_rkGame.GetWindows().m_pkQuestNewsWin);
    if (auto* pkDialog = dynamic_cast<NPCDialogWin*>(m_rkGame.GetWindows().m_pkNPCDialogWin))
    {
        pkDialog->OpenQuestDialog(kWelcomeNpc, kWelcomeDialog, 0xFFFF, 0);
        rkUi.OpenWindow(pkDialog);
    }
}

void GameQuests::ShowQuestRewards(uint16_t usQuestId)
{
    if (auto* pkReward = dynamic_cast<RewardWin*>(m_rkGame.GetWindows().m_pkRewardWin))
        pkReward->SetQuest(usQuestId);
}

void GameQuests::ShowQuestTargetOnMap(uint16_t usQuestId)
{
    // The journal reaches the full map through the mini map that made it.
    auto* pkMiniMap = dynamic_cast<MiniMapWin*>(m_rkGame.GetWindows().m_pkMiniMapWin);
    if (auto* pkFullMap = pkMiniMap != nullptr ? dynamic_cast<FullMapWin*>(pkMiniMap->GetFullMap()) : nullptr)
        pkFullMap->ShowQuestTarget(usQuestId);
}

void InstallGameQuestWindows()
{
    GameSeams& rkGame = GetGameSeams();
    auto kNextStep = rkGame.kStep;
    rkGame.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        if (eStep == GameStep::kClearGameWindows && pkState == s_pkQuestWinState)
            s_pkQuestWinState = nullptr;
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
    auto kNextOperation = rkGame.kOperation;
    rkGame.kOperation = [kNextOperation](GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA, uintptr_t uiB) {
        if (eOperation != GameOperation::kQuestScriptEntry)
        {
            if (kNextOperation)
                return kNextOperation(pkState, eOperation, uiA, uiB);
            ReportSeam(GetGameOperationName(eOperation));
            return false;
        }
        // Entering the world: the finish notice collects the quests ready to be handed in, and
        // the journal shows the book as it came with the login.
        s_pkQuestWinState = pkState;
        QuestJournalRefreshRequest() = true;
        RefreshQuestFinish();
        return true;
    };

    GameMessageWindowSeams& rkWindows = GetGameMessageWindowSeams();
    auto kNextEvent = rkWindows.kEvent;
    rkWindows.kEvent = [kNextEvent](GameWindowEvent eEvent, uint32_t uiA, uint32_t uiB, std::span<const uint8_t> kBytes) {
        if (eEvent == GameWindowEvent::kRefreshQuestFinish || eEvent == GameWindowEvent::kRefreshQuestNews)
            QuestBookChanged();
        else if (kNextEvent)
            kNextEvent(eEvent, uiA, uiB, kBytes);
        else
            ReportSeam(GetGameWindowEventName(eEvent));
    };
}

void ApplyQuestDatabaseRecord(std::span<const uint8_t> kRecord)
{
    GameQuestBook* pkBook = GetQuestDatabase();
    if (pkBook != nullptr && ApplyQuestEntryRecord(*pkBook, kRecord))
        NoteQuestStateChanged();
}

void GameQuests::ShowQuestNewsOnLevelUp(uint8_t ucLevel)
{
    if (auto* pkNews = StateWindow<QuestNewsWin>(&GameWindows::m_pkQuestNewsWin))
        pkNews->OnLevelUp(ucLevel);
    // Quests open and close by level: the marks over the NPCs follow.
    NoteQuestStateChanged();
}
