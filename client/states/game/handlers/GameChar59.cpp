#include "client/states/game/handlers/GameChar59.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgEventSink.h"
#include "client/characters/ground/GroundSkillEffects.h"
#include "client/characters/guild/GuildListController.h"
#include "client/characters/guild/GuildMap.h"
#include "client/characters/guild/GuildMgr.h"
#include "client/characters/guild/GuildTournamentStorage.h"
#include "client/characters/stats/StatPointListener.h"
#include "client/characters/watch/AreaWatch.h"
#include "client/data/records/AreaWatchList.h"
#include "client/guild/mode/GuildModeInstall.h"
#include "client/states/game/guild/GameGuildWarWindows.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/events/GameEvents.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/minihouse/GameMiniHouseEdit.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/windows/guild/GuildWin.h"

#include <span>

namespace
{
// The in-game state between entering and leaving the world.
GameFrameWork* s_pkCharFeatureState = nullptr;

// Event 24 of the feature nodes carries a text for the player; the state prints it. Event 40 goes
// on to the state. As the guild controller's owner it also reaches the state's guild window, its
// watched windows and its interface sounds.
class FeatureNoticeSink final : public PgEventSink, public GuildModeOwner
{
public:
    void ClearGuildWinTexts() override
    {
        if (s_pkCharFeatureState == nullptr)
            return;
        if (auto* pkWin = dynamic_cast<GuildWin*>(s_pkCharFeatureState->GetWindows().m_pkGuildWin))
            pkWin->ClearTexts();
    }
    void AddStateWindow(PgWin* pkWin) override
    {
        if (s_pkCharFeatureState != nullptr)
            s_pkCharFeatureState->GetWindows().m_kNpcServiceWins.push_back(pkWin);
    }
    void PlayUiSound(int32_t iIndex) override
    {
        if (s_pkCharFeatureState != nullptr)
            s_pkCharFeatureState->PlayUiSound(iIndex);
    }
    bool DiceGameJoined() const override
    {
        return s_pkCharFeatureState != nullptr && RunGameOperation(s_pkCharFeatureState, GameOperation::kDiceGameJoined);
    }
    void PrintSystemMessage(const char* pcText) override
    {
        if (s_pkCharFeatureState != nullptr)
            s_pkCharFeatureState->PrintSystemMessage(pcText);
    }

    void OnEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender) override
    {
        if (iKind == GuildMgr::kEventNotice && uiData != 0 && s_pkCharFeatureState != nullptr)
            s_pkCharFeatureState->PrintSystemMessage(reinterpret_cast<const char*>(uiData));
        else
            ForwardGuildControllerEvent(iKind, uiData, pkSender);
    }
};

FeatureNoticeSink& NoticeSink()
{
    static FeatureNoticeSink s_kSink;
    return s_kSink;
}

void EnterWorld(GameFrameWork* pkState)
{
    s_pkCharFeatureState = pkState;
    GetGameAreaWatches().Clear();
    CreateGuildListController(&NoticeSink());
    // The guild controller makes the guild member manager its child at its start.
    CreateGuildTournamentMode(&NoticeSink());
    // The status window owns the stat requests' listener when it exists; its refusals are
    // printed otherwise.
    NiRefPtr<StatPointListener> spStats(new StatPointListener());
    PgWin* pkCharInfo = pkState->GetWindows().m_pkCharInfoWin;
    spStats->SetOwner(pkCharInfo != nullptr ? static_cast<PgEventSink*>(pkCharInfo) : &NoticeSink());
}

void LeaveWorld()
{
    ReleaseGuildListController();
    ReleaseGuildTournamentMode();
    ReleaseGuildMgr();
    ReleaseGuildMap();
    StatPointListener::ReleaseCurrent();
    GetGameAreaWatches().Clear();
    GroundSkillEffects::Get().Clear();
    GuildTournamentStorage::Get().Clear();
    s_pkCharFeatureState = nullptr;
}

void ReportFiredWatch(int32_t iKind, const std::array<uint8_t, 32>& kName)
{
    if (s_pkCharFeatureState == nullptr)
        return;
    if (iKind == 1)
        s_pkCharFeatureState->Events().ReportAreaEntered(kName);
    else
        s_pkCharFeatureState->Events().ReportAreaLeft(kName);
}
}  // namespace

AreaWatchList& GetGameAreaWatches()
{
    static AreaWatchList s_kWatches;
    return s_kWatches;
}

void InstallGameCharFeatures()
{
    GameSeams& kSeams = GetGameSeams();
    InstallGuildMode();
    SetGuildModeOwner(&NoticeSink());

    std::function<void(GameFrameWork*, GameStep, float)> kNext = std::move(kSeams.kStep);
    kSeams.kStep = [kNext](GameFrameWork* pkState, GameStep eStep, float fTime) {
        switch (eStep)
        {
        case GameStep::kListenerManagers: EnterWorld(pkState); break;
        case GameStep::kReleaseListenerManagers: LeaveWorld(); break;
        // After the characters' update: each watch that fires is reported once (the step is all
        // the area watches').
        case GameStep::kAreaTriggers: UpdateAreaWatches(GetGameAreaWatches(), ReportFiredWatch); return;
        default: break;
        }
        // The other managers and triggers of these steps are the next receivers'.
        if (kNext)
            kNext(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
}
