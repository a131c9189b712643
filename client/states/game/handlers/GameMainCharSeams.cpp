// What the main character and its abnormal states ask of the in-game state, installed at
// start-up: what closes before the own character dies, the steps of a map change's reset above
// the characters, the mini map's state overlay of the own character, the removal requests of the
// abnormal-state icons and the own weapon title.
#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/characters/guild/GuildMap.h"
#include "client/characters/character/AbStateHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/character/MainCharOwners.h"
#include "client/characters/stats/StatPointListener.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/action/GameActionSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/trade/GameTrade.h"
#include "client/states/game/hudextras/GameCharacterWindows.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/states/game/items/ItemUseController.h"
#include "client/states/game/handlers/ZoneEffectMap.h"
#include "client/ui/controls/AbStateIconBut.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/items/trade/UserTradeWin.h"
#include "client/windows/map/MiniMapWin.h"

#include <cstring>
#include <vector>

namespace
{
GameFrameWork* MainCharSeamState()
{
    return dynamic_cast<GameFrameWork*>(PgFrameWorkManager::Instance().FindFrameWork(GetFrameWorkId(kGameFrameWork)));
}

// Every open window named "MsgBox..." that is a message box takes its second result (its owner
// hears the answer) and is closed. The list is copied first: answering and closing change it.
void MainCharSeamAnswerBoxes()
{
    UiWindowManager& rkUi = UiWindowManager::Get();
    std::vector<NiRefPtr<PgWin>> kBoxes;
    for (PgWin* pkWin : rkUi.GetOpenList())
    {
        const char* pcName = pkWin != nullptr ? pkWin->GetName() : nullptr;
        if (pcName != nullptr && std::strncmp(pcName, "MsgBox", 6) == 0 && dynamic_cast<MessageWin*>(pkWin) != nullptr)
            kBoxes.emplace_back(pkWin);
    }
    for (const NiRefPtr<PgWin>& spWin : kBoxes)
    {
        static_cast<MessageWin*>(spWin.get())->SubmitResult();
        rkUi.CloseWindow(spWin.get());
    }
}

// The own character's calls into the running in-game state (none while it does not run).
class MainCharStateOwner final : public MainCharGameOwner
{
public:
    void ResetForNewMap() override
    {
        // Monster owners and a stat request of the old map are answered no more.
        if (GuildMap* pkGuildMap = GetGuildMapSingleton())
            pkGuildMap->Clear();
        StatPointListener::ResetPending();
        MainCharSeamAnswerBoxes();
        // An item use under way ends with the map it was started on.
        if (ItemUseController* pkUse = ItemUseController::Peek())
            pkUse->Finish();
        ZoneEffectMap::Get().StopAll();
    }
    // Leaving mini-house furniture is told to the zone with an empty 35/101.
    void SendFurnitureLeft() override
    {
        if (GameFrameWork* pkState = MainCharSeamState())
            pkState->SendRequest(BuildEmptyRequest(35, 101, RequestRoute::Zone));
    }
    // The own character's scan state: the mini map's overlay is its scan, held over the map while
    // the state lasts; when the state leaves, the scan is let go (it ends after its running turn)
    // and the tournament marks go.
    void ShowMiniMapStateOverlay(bool bShow) override
    {
        GameFrameWork* pkState = MainCharSeamState();
        auto* pkMiniMap = pkState != nullptr ? dynamic_cast<MiniMapWin*>(pkState->GetWindows().m_pkMiniMapWin) : nullptr;
        if (pkMiniMap == nullptr)
            return;
        if (bShow)
        {
            pkMiniMap->PlayScanAnimation();
            return;
        }
        pkMiniMap->ClearMarkers();
        pkMiniMap->StopScanAnimation();
    }
    void ShowGuildQuitPanel(bool bShow) override
    {
        GameFrameWork* pkState = MainCharSeamState();
        auto* pkMiniMap = pkState != nullptr ? dynamic_cast<MiniMapWin*>(pkState->GetWindows().m_pkMiniMapWin) : nullptr;
        if (pkMiniMap != nullptr)
            pkMiniMap->ShowGuildQuitPanel(bShow);
    }
};
}  // namespace

void InstallGameMainCharSeams()
{
    // Before the own character dies the game closes what it keeps open for the living: the own
    // store, a message box below the revival menu, a running trade (cancelled with 19/10, the
    // trade window closing itself).
    GetMainCharHooks().kBeforeDeath = [] {
        GameFrameWork* pkState = MainCharSeamState();
        if (pkState == nullptr)
            return;
        if (PrivateStoreWin* pkStore = pkState->Trade().GetPrivateStoreWin())
            pkStore->SetStoreOpen(false);
        AnswerBoxBelowReviveMenu(pkState);
        auto* pkTrade = dynamic_cast<UserTradeWin*>(pkState->GetWindows().m_pkUserTradeWin);
        if (pkTrade != nullptr && UiWindowManager::Get().IsOpen(pkTrade) && pkTrade->IsVisible())
            pkTrade->Cancel();
    };
    static MainCharStateOwner s_kOwner;
    SetMainCharGameOwner(&s_kOwner);
    // A state icon's cancel menu asks the server to remove the state on the state's session.
    SetAbStateRequestSender([](const GameRequest& kRequest) {
        if (GameFrameWork* pkState = MainCharSeamState())
            pkState->SendRequest(kRequest);
    });
}
