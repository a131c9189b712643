// The house portal nodes of the town behind the in-game state: the zone's node records (7/19,
// 7/20, 35/5) become models of the world's node map, made by the character resource cache; the
// world's click on a node's model names its handle, and the click posts framework message 230 with
// it, which shows the node's house name and asks the zone to enter the house (35/14).
#include "client/states/game/minihouse/GameHousePortalNodes.h"

#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/characters/model/CharShading.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/minihouse/GameMiniHouse.h"
#include "client/states/game/minihouse/GameMiniHouseEdit.h"
#include "client/states/game/minihouse/GameMiniHouseState.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/windows/minihouse/entrance/HouseEntranceWindows.h"
#include "client/world/map/WorldPickHooks.h"
#include "client/world/minihouse/HousePortalNodeMap.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <algorithm>
#include <cstring>

namespace gamehouseportalnodes
{
// The world's click kind of an object of the mini-house layer.
constexpr uintptr_t kClickHouseLayerObject = 4;
constexpr uintptr_t kMsgEnterHouse = 230;
constexpr uint16_t kNoNode = 0xFFFF;

GameFrameWork* CurrentGame()
{
    return dynamic_cast<GameFrameWork*>(PgFrameWorkManager::Instance().FindFrameWork(GetFrameWorkId(kGameFrameWork)));
}

void CopyBounded(char* pcDest, size_t uiDestBytes, const std::string& kText)
{
    std::memset(pcDest, 0, uiDestBytes);
    std::memcpy(pcDest, kText.data(), std::min(kText.size(), uiDestBytes - 1));
}

// The house entrance windows' way into the in-game state and the house state.
class GameHouseEntranceOwner final : public HouseEntranceOwner
{
public:
    void PostHouseMessage(uintptr_t uiMessage, uintptr_t uiArgument) override
    {
        if (GameFrameWork* pkState = CurrentGame())
            pkState->PostFrameWorkMessage(uiMessage, uiArgument, 0);
    }
    void SetEntryPassword(const char* pcPassword) override
    {
        char* pcStored = GameMiniHouseState::Get().acEntryPassword;
        CopyBounded(pcStored, sizeof(GameMiniHouseState::Get().acEntryPassword), pcPassword != nullptr ? pcPassword : "");
    }
    void SetHouseForm(const HouseFormFields& kForm) override
    {
        HouseInfo& rkForm = GameMiniHouseState::Get().kSettingsForm;
        CopyBounded(rkForm.acName, sizeof(rkForm.acName), kForm.kName);
        CopyBounded(rkForm.acPassword, sizeof(rkForm.acPassword), kForm.kPassword);
        CopyBounded(rkForm.acGreeting, sizeof(rkForm.acGreeting), kForm.kGreeting);
        // Two digits at most: the limits of the house are checked by message 189.
        rkForm.ucMaxVisitors = static_cast<uint8_t>(std::min<uint32_t>(kForm.uiMaxVisitors, 99));
        rkForm.ucOpenFlag = kForm.ucSecondSwitch;
    }
    void SwitchHouseTab(int32_t iTab) override
    {
        if (GameFrameWork* pkState = CurrentGame())
            pkState->MiniHouse().ShowMiniHouseTab(iTab);
    }
    void TakeEscape() override
    {
        if (GameFrameWork* pkState = CurrentGame())
            pkState->ClearEscapeUnhandled();
    }
};

GameHouseEntranceOwner& EntranceOwner()
{
    static GameHouseEntranceOwner s_kOwner;
    return s_kOwner;
}
}  // namespace gamehouseportalnodes

void InstallGameHousePortalNodes()
{
    using namespace gamehouseportalnodes;
    HousePortalNodeMap::GetHooks().kMakeModel = [](uint16_t usModelId) {
        NiRefPtr<NiNode> spModel = CharResourceCache::Get().GetMiniHouseModel(usModelId);
        // Shaded as the character outline option says, as characters are.
        ShadeHouseNodeModel(spModel.get());
        return spModel;
    };

    WorldPickHooks& rkPick = GetWorldPickHooks();
    rkPick.kFurnitureNodeName = [] { return HousePortalNodeMap::kNodeName; };
    rkPick.kFurnitureIdOfNode = [](const NiAVObject* pkNode) { return HousePortalNodeMap::Get().FindHandleByModel(pkNode); };

    GameSeams& rkSeams = GetGameSeams();
    auto kNextOperation = rkSeams.kOperation;
    rkSeams.kOperation = [kNextOperation](GameFrameWork* pkState, GameOperation eOperation, uintptr_t uiA, uintptr_t uiB) {
        if (pkState != nullptr && eOperation == GameOperation::kWorldObjectClicked && uiA == kClickHouseLayerObject)
        {
            // A node of the town: entered through message 230. The house's own furniture node
            // (named as the nodes are) is no node and no guild's house: the click does nothing.
            if (uiB == kNoNode)
                return true;
            if (HousePortalNodeMap::Get().FindNode(static_cast<uint16_t>(uiB)) != nullptr)
            {
                // One entry request per press: the frames the button stays down ask nothing more.
                UiButtonEvent& rkPressed = UiWindowManager::Get().Pressed(UI_BUTTON_LEFT);
                if (!rkPressed.IsSet())
                    return true;
                rkPressed.Consume();
                pkState->PostFrameWorkMessage(kMsgEnterHouse, uiB, 0);
                return true;
            }
        }
        if (kNextOperation)
            return kNextOperation(pkState, eOperation, uiA, uiB);
        ReportSeam(GetGameOperationName(eOperation));
        return false;
    };

    // The entrance windows reach the state through their owner; the password window's field is
    // emptied before it opens (message 204).
    HouseEntranceOwnerSlot() = &EntranceOwner();
    GameMiniHouseWindowHooks& rkWindowHooks = GetGameMiniHouseWindowHooks();
    auto kNextWindowOp = rkWindowHooks.kWindowOp;
    rkWindowHooks.kWindowOp = [kNextWindowOp](GameFrameWork* pkState, MiniHouseWinOp eOp, uintptr_t uiA, uintptr_t uiB) {
        if (eOp == MiniHouseWinOp::kClearPasswordText)
        {
            if (auto* pkWin = dynamic_cast<HouseInputPasswordWin*>(reinterpret_cast<PgWin*>(uiA)))
                pkWin->ClearPassword();
            return true;
        }
        if (kNextWindowOp)
            return kNextWindowOp(pkState, eOp, uiA, uiB);
        ReportSeam(GetMiniHouseWinOpName(eOp));
        return false;
    };

    // Leaving the game: the nodes go with the world's scene.
    auto kNextStep = rkSeams.kStep;
    rkSeams.kStep = [kNextStep](GameFrameWork* pkState, GameStep eStep, float fTime) {
        if (eStep == GameStep::kReleaseFurnitureObjects)
            HousePortalNodeMap::Get().Clear(true);
        if (kNextStep)
            kNextStep(pkState, eStep, fTime);
        else
            ReportSeam(GetGameStepName(eStep));
    };
}
