#include "client/states/game/frame/GameCaches.h"

#include "client/app/application/AppWorldOwner.h"
#include "client/characters/guild/GuildTournamentStorage.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/StorageSlots.h"
#include "client/characters/skills/ShortcutData.h"
#include "client/characters/trade/TradeState.h"
#include "client/states/game/events/GameWedding.h"
#include "client/states/game/minihouse/GameMiniHouseEdit.h"
#include "client/ui/controls/ItemSlotButton.h"
#include "client/ui/text/FontManager.h"
#include "client/windows/items/storage/AcademyStorageSlots.h"

void ReleaseGameCaches()
{
    ShortcutData::Reset();
    Inventory::Reset();
    // The item tables the game fills from the server hold engine objects too: the run's end lets
    // every one go before the program counts what is left alive.
    StorageSlots::Reset();
    TradeState::Reset();
    GuildTournamentStorage::Get().Clear();
    AcademyStorageSlots::Get().Clear();
    ClearIconCache();
    // The item slots' shared hover and pressed frames (their scene's nodes and pictures).
    ItemSlotButton::ReleaseSharedFrames();
    ReleaseWeddingListener();
    ReleaseGuildNameDialog();
}

namespace
{
class GameCacheOwner final : public AppGameOwner
{
public:
    void ClearGameCaches() override { ReleaseGameCaches(); }
};
}  // namespace

void InstallGameCaches()
{
    static GameCacheOwner s_kOwner;
    SetAppGameOwner(&s_kOwner);
}
