// Entering the world once the state runs.
#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/application/PgApplication.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/app/options/GameOptions.h"
#include "client/app/options/OptionFiles.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/text/TextLookup.h"
#include "client/protocol/GameRequests.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameLinkMap.h"
#include "client/states/game/events/GameEvent.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/hudextras/GameMaps.h"
#include "client/states/game/windows/GameInterface.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/ui/controls/PopupMenu.h"
#include "client/windows/friends/FriendWin.h"
#include "client/windows/map/MiniMapWin.h"
#include "client/world/map/WorldMap.h"
#include "client/world/effect/EffectManager.h"
#include "engine/input/NiInputKeyboard.h"
#include "platform/window/DisplayModes.h"

#include <algorithm>
#include <cstdio>
#include <span>

namespace
{
// Classes whose characters wear the class aura.
constexpr uint8_t kAuraClasses[] = {4, 5, 11, 12, 18, 19, 25, 26};
constexpr uint8_t kAuraHighLevel = 120;
// The abnormal state of a guild in the tournament whose members may quit it.
constexpr uint32_t kStateGuildQuitIndex = 289;
}  // namespace

uint8_t& GameFrameWork::GameEnteredFlag()
{
    static uint8_t s_ucEntered = 0;
    return s_ucEntered;
}

// ---- Entering -------------------------------------------------------------------------------------------

bool GameFrameWork::PlaceMainCharacter()
{
    if (g_PKMAINCHAR == nullptr && !CharMgr::Get().CreateMainChar())
        return false;
    MainChar* pkMain = g_PKMAINCHAR;
    if (pkMain == nullptr)
        return false;
    // The zone entry record gives the handle and the place; the account data the name, the
    // points and their maxima, the shape of the model. A record without a handle, or a place
    // without free ground, is refused.
    const EntryRecord& kEntry = PlayerCharData::Get().GetEntryRecord();
    if (!pkMain->InitFromCharData(std::span<const uint8_t>(kEntry.data(), kEntry.size())))
        return false;
    // A walk of an earlier stay ends where the character now stands.
    pkMain->SetDestinationHere(pkMain->GetPosition());
    if (WorldMap::Get().IsInitialized())
        char_world::RegisterSceneNode(pkMain->GetRoot());
    // The equipped items dress the model.
    const Inventory& kInventory = Inventory::Get();
    for (uint32_t uiSlot = 0; uiSlot < kEquipSlots; ++uiSlot)
        if (const ItemObject* pkItem = kInventory.GetItem(kInvEquipment, uiSlot))
        {
            CharItemRef kItem;
            kItem.usItemId = pkItem->GetItemId();
            kItem.ucUpgradeLevel = static_cast<uint8_t>(pkItem->GetUpgradeLevel());
            pkMain->GetModel().ApplyEquipment(&kItem);
        }
    pkMain->SetActMode(1);
    pkMain->ReturnToIdle();
    PartyInfo::Get().Clear();
    // The status window shows the character's portrait and name.
    Hud().RefreshStatusCharacter();
    // A first-level character gets the help window.
    if (PlayerCharData::Get().GetLevel() == 1)
        Interface().OpenHelpWin();
    return true;
}

void GameFrameWork::OnGameEntered()
{
    if (GameEnteredFlag() == 0)
        GameEnteredFlag() = 1;
    GameAction::ResetTargetCycle();
    Items().SetItemBoxOpen(false);
    RunGameOperation(this, GameOperation::kEntryWindows);
    SendRequest(BuildEmptyRequest(22, 27, RequestRoute::World));
    Maps().SetUpMiniMapForMap();
    SendDept6Cmd3();
    m_bAdmin = false;
    SendRequest(BuildChat("&adminlevel"));
    if (PartyInfo::Get().GetMemberCount() > 0)
        SendRequest(BuildEmptyRequest(14, 72, RequestRoute::Zone));
    Action().ResetPointerInput();
    RunGameOperation(this, GameOperation::kEntryCloseWindows);
    RunGameOperation(this, GameOperation::kQuestScriptEntry);

    if (!m_bAuraAttached && g_PKMAINCHAR != nullptr)
    {
        const uint8_t ucClass = g_PKMAINCHAR->GetClassId();
        if (std::find(std::begin(kAuraClasses), std::end(kAuraClasses), ucClass) != std::end(kAuraClasses))
        {
            const char* pcAura = PlayerCharData::Get().GetLevel() == kAuraHighLevel ? "Aura120" : "Aura100";
            EffectManager::Get().PlayCharEffect(pcAura, g_PKMAINCHAR->GetHandle(), Char::kNoDirection,
                                                GetFrameTime().fTime, true);
            m_bAuraAttached = true;
        }
    }
}

void GameFrameWork::SendDept6Cmd3()
{
    SendRequest(BuildEmptyRequest(6, 3, RequestRoute::Zone));
    if (WorldMap::Get().IsInitialized() && WorldMap::Get().mapKind != 0)
        NetworkManager::Instance().Send(35, 10, nullptr, 0);
    // A character that arrives carrying the tournament state finds the guild-quit panel shown:
    // the state came before this entry's mini map existed.
    if (g_PKMAINCHAR != nullptr && g_PKMAINCHAR->HasAbStateOfKind(kStateGuildQuitIndex))
    {
        if (auto* pkMiniMap = dynamic_cast<MiniMapWin*>(GetWindows().m_pkMiniMapWin))
            pkMiniMap->ShowGuildQuitPanel(true);
    }
    // The extra popup entries wait for the server to grant them again (4/198).
    m_ucExtraMenu = 0;
}
