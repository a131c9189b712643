/*
 * Ties the guild-war windows and the guild-tendency box to the in-game state through hooks chained
 * in front of earlier receivers. War window operations end here, while frame steps are only
 * watched and always passed on. That watching keeps the shared state pointer, set on
 * kListenerManagers and cleared on kReleaseListenerManagers. The wheel scroll and the forwarded
 * controller events do nothing without it, and the box's answer uses it as its second way to send.
 */
#include "client/states/game/guild/GameGuildWarWindows.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/items/ItemUseController.h"
#include "client/states/game/windows/GameWindows.h"
#include "client/windows/guildmenu/GuildPropensityWin.h"
#include "client/windows/guildwar/GuildWarWindows.h"

namespace
{
constexpr uint32_t kGgwTendencyTitleKey2 = 0x2A3B081Cu;
constexpr uint32_t kGgwTendencyTextKeys2[3] = {0xDAD2CFCFu, 0x354C4285u, 0x9497CCD3u};

// The in-game state between entering and leaving the world.
GameFrameWork* s_pkGuildWinState = nullptr;

// Gives null for a null state, an absent window or one of another type, so callers need a single
// test.
GuildWarStateWin* WarBoard(GameFrameWork* pkState)
{
    return pkState != nullptr ? dynamic_cast<GuildWarStateWin*>(pkState->GetWindows().m_pkGuildWarStateWin) : nullptr;
}

GuildWarInformWin* WarNoticeWin(PgWin* pkWin)
{
    return dynamic_cast<GuildWarInformWin*>(pkWin);
}
}  // namespace

void AskGuildTendency(uint32_t uiSlot)
{
    GuildCombatPropensityChangeWin* pkBox = OpenGuildCombatPropensityChangeWin(GetText2ByHash(kGgwTendencyTitleKey2));
    if (pkBox == nullptr)
        return;
    pkBox->SetTexts(GetText2ByHash(kGgwTendencyTextKeys2[0]), GetText2ByHash(kGgwTendencyTextKeys2[1]),
                    GetText2ByHash(kGgwTendencyTextKeys2[2]));
    // The slot of the item in use is bound now; the option is the box's answer.
    const uint8_t ucSlot = static_cast<uint8_t>(uiSlot);
    // The box answers later, so the lambda holds the slot by value and looks up the state at that
    // moment; the world may have been left in between. A set kSend hook takes a successfully built
    // request first; otherwise the state receives the optional as it is, even empty.
    pkBox->SetCallback([ucSlot](int32_t iOption) {
        const OptRequest kRequest = BuildDept29Cmd180(static_cast<uint8_t>(iOption), ucSlot);
        const ItemUseHooks& kHooks = GetItemUseHooks();
        if (kHooks.kSend && kRequest)
            kHooks.kSend(*kRequest);
        else if (s_pkGuildWinState != nullptr)
            s_pkGuildWinState->SendRequest(kRequest);
    });
}

void InstallGameGuildWarWindows()
{
    GameEventWindowHooks& rkEvents = GetGameEventWindowHooks();
    // Fetched before the assignment below, which would otherwise drop the earlier receiver.
    auto kNextWindowOp = rkEvents.kWindowOp;
    rkEvents.kWindowOp = [kNextWindowOp](GameFrameWork* pkState, GameEventWindowOp eOp, uintptr_t uiA, uintptr_t uiB) {
        switch (eOp)
        {
        case GameEventWindowOp::kGuildWarFirstList:
            if (GuildWarStateWin* pkBoard = WarBoard(pkState))
                pkBoard->RebuildWarList();
            // The operation counts as taken even when no board was found, so it is neither passed
            // on nor reported.
            return;
        case GameEventWindowOp::kGuildWarSecondList:
            if (GuildWarStateWin* pkBoard = WarBoard(pkState))
                pkBoard->RebuildRecordList();
            return;
        case GameEventWindowOp::kGuildWarNotice:
            // For this operation uiA carries the address of the notice's text, which must stay
            // valid during the call.
            if (GuildWarInformWin* pkInform = pkState != nullptr ? WarNoticeWin(pkState->GetWindows().m_pkGuildWarInformWin) : nullptr)
                pkInform->ShowNotice(reinterpret_cast<const char*>(uiA));
            return;
        default: break;
        }
        if (kNextWindowOp)
            kNextWindowOp(pkState, eOp, uiA, uiB);
        else
            ReportSeam(GetGameEventWindowOpName(eOp));
    };

    GetGuildWarWindowHooks().kWheelScroll = [](SlideListWin* pkList, SlideBarWin* pkBar) {
        if (s_pkGuildWinState != nullptr)
            s_pkGuildWinState->ListWheelScroll(pkList, pkBar);
    };

    GameSeams& kSeams = GetGameSeams();
    std::function<void(GameFrameWork*, GameStep, float)> kNext = std::move(kSeams.kStep);
    kSeams.kStep = [kNext](GameFrameWork* pkState, GameStep eStep, float fTime) {
        // The pointer changes before the step is passed on: earlier receivers already run with it
        // set on entry, and with it cleared on release.
        if (eStep == GameStep::kListenerManagers)
            s_pkGuildWinState = pkState;
        else if (eStep == GameStep::kReleaseListenerManagers)
            s_pkGuildWinState = nullptr;
        if (kNext)
            kNext(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
}

void ForwardGuildControllerEvent(int iKind, uintptr_t uiData, PgEventSink* pkSender)
{
    // The guild controller's events for the state: the guild window's refresh, the academy page's
    // refresh (a member joined the academy, 38/46), the war board, war notices and the war lists
    // (its texts, event 24, are printed by the caller).
    switch (iKind)
    {
    case GameEventType::kGuildRefresh:
    case GameEventType::kAcademyRefresh:
    case GameEventType::kGuildWarStateOpen:
    case GameEventType::kGuildWarNotice:
    case GameEventType::kGuildWarFirstList:
    case GameEventType::kGuildWarSecondList:
        if (s_pkGuildWinState != nullptr)
            s_pkGuildWinState->OnEvent(iKind, uiData, pkSender);
        break;
    default: break;
    }
}
