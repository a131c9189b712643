#include "client/states/game/guild/GameGuildWindows.h"

#include "client/app/net/NetworkManager.h"
#include "client/characters/guild/GuildTournamentMatches.h"
#include "client/data/records/PlayerCharData.h"
#include "client/guild/mode/GuildTournamentMode.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/ui/scene/UiSceneSeam.h"
#include "client/windows/guild/GuildWin.h"
#include "client/windows/pattern/WindowRequest.h"

#include <cstring>

namespace
{
// The in-game state between entering and leaving the world.
GameFrameWork* s_pkGuildState = nullptr;

GuildWin* FindGuildWin(GameFrameWork* pkState)
{
    return pkState != nullptr ? dynamic_cast<GuildWin*>(pkState->GetWindows().m_pkGuildWin) : nullptr;
}

GuildNoticeView NoticeOf(const GuildTournamentInfo& kInfo)
{
    GuildNoticeView kView;
    kView.kText = kInfo.GetNotice();
    kView.kWriter = CharNameKey::FromBytes(kInfo.GetProfile().data() + GuildProfileField::kNoticeWriter).Text();
    kView.iTime = kInfo.GetProfileU32(GuildProfileField::kNoticeTime);
    return kView;
}
}  // namespace

void InstallGameGuildWindows()
{
    GuildWinHooks& h = GetGuildWinHooks();
    h.kInGuild = [] {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        return pkInfo != nullptr && pkInfo->IsRunning();
    };
    h.kHasGradeAtMost = [](uint8_t ucLimit) {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        return pkInfo != nullptr && pkInfo->HasGradeAtMost(ucLimit);
    };
    h.kIsAcademyMaster = [] {
        const auto& kMaster = GuildTournamentMode::GetHooks().kAcademyMasterName;
        if (!kMaster)
            return false;
        const std::string kName = kMaster().Text();
        return !kName.empty() && kName == PlayerCharData::Get().GetName();
    };
    h.kStorageCount = []() -> uint32_t {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        return pkInfo != nullptr ? pkInfo->GetStorageCount() : 0u;
    };
    h.kNotice = [] {
        const GuildTournamentInfo* pkInfo = GetGuildTournamentInfo();
        return pkInfo != nullptr ? NoticeOf(*pkInfo) : GuildNoticeView{};
    };
    h.kSendToWorld = [](const WindowRequest& kRequest) {
        NetworkManager::Instance().SendToWorld(kRequest.ucDepartment, kRequest.ucCommand, kRequest.kBody.data(),
                                               static_cast<int>(kRequest.kBody.size()));
    };
    h.kPrint = [](const char* pcText) {
        if (s_pkGuildState != nullptr && pcText != nullptr)
            s_pkGuildState->PrintSystemMessage(pcText);
    };

    GuildTournamentMode::GetHooks().kClearGuildWinTexts = [] {
        if (GuildWin* pkWin = FindGuildWin(s_pkGuildState))
            pkWin->ClearTexts();
    };
    GuildTournamentMatches::GetHooks().kGuildWindowLine = [](const std::string& kText) {
        if (GuildWin* pkWin = FindGuildWin(s_pkGuildState))
            pkWin->SetTournamentLine(kText.c_str());
    };

    // Event 40: the guild page rebuilds its lists and lines.
    GameEventWindowHooks& rkEvents = GetGameEventWindowHooks();
    auto kNextWindowOp = rkEvents.kWindowOp;
    rkEvents.kWindowOp = [kNextWindowOp](GameFrameWork* pkState, GameEventWindowOp eOp, uintptr_t uiA, uintptr_t uiB) {
        if (eOp == GameEventWindowOp::kGuildRefresh)
        {
            if (GuildWin* pkWin = FindGuildWin(pkState))
                pkWin->Refresh();
            return;
        }
        if (kNextWindowOp)
            kNextWindowOp(pkState, eOp, uiA, uiB);
        else
            ReportSeam(GetGameEventWindowOpName(eOp));
    };

    GameSeams& kSeams = GetGameSeams();
    std::function<void(GameFrameWork*, GameStep, float)> kNext = std::move(kSeams.kStep);
    kSeams.kStep = [kNext](GameFrameWork* pkState, GameStep eStep, float fTime) {
        if (eStep == GameStep::kListenerManagers)
            s_pkGuildState = pkState;
        else if (eStep == GameStep::kReleaseListenerManagers)
            s_pkGuildState = nullptr;
        if (kNext)
            kNext(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
}
