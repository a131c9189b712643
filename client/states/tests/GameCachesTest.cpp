// The program's end-of-run release of what the game keeps for the whole run: nothing of it is
// left as a live engine object afterwards (the program counts them at exit).
#include "client/app/application/AppWorldOwner.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgEventNode.h"
#include "client/characters/guild/GuildTournamentStorage.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/items/StorageSlots.h"
#include "client/characters/skills/ShortcutData.h"
#include "client/characters/trade/TradeState.h"
#include "client/states/game/frame/GameCaches.h"
#include "client/states/game/minihouse/GameMiniHouseEdit.h"
#include "client/states/game/events/GameWedding.h"
#include "client/windows/items/storage/AcademyStorageSlots.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/tests/EngineStartupScope.h"

#include <gtest/gtest.h>

namespace
{
// An item of no table: only its life is looked at.
class CachedItem final : public ItemObject
{
public:
    CachedItem() : ItemObject(ItemRecord{}) {}
    uint32_t GetItemClass() const override { return 1; }
    uint32_t GetRecordSize() const override { return 0; }
};
}  // namespace

TEST(GameCachesTest, TheEndOfTheRunReleasesQuickSlotsStoragesTheTradeAndTheRunLongListeners)
{
    EngineStartupScope kEngine;
    InstallGameCaches();
    // From none of them (earlier tests of the program may have made some), as at the program's
    // end: the caches, then the event tree (the listeners are its nodes).
    ReleaseGameCaches();
    ReleaseEventTree();
    const uint32_t uiBefore = NiRefObject::GetLiveObjectCount();
    NiRefPtr<SkillShortcut> spSkill = new SkillShortcut();
    ShortcutData::Get().SetEntry(spSkill.get(), 0);
    spSkill = nullptr;
    // The storages and the trade the server filled (the storage list, a trade's offers, the guild
    // tournament's and the academy's storages).
    StorageSlots::Get().SetSlot(new CachedItem(), 5);
    TradeState::Get().SetPartnerItem(new CachedItem(), 1);
    TradeState::Get().SetOwnItem(new CachedItem(), 2, 7);
    GuildTournamentStorage::Get().SetItem(new CachedItem(), 3);
    AcademyStorageSlots::Get().SetSlot(new CachedItem(), 4);
    ASSERT_NE(StorageSlots::Get().GetSlot(5), nullptr);
    ASSERT_NE(GuildTournamentStorage::Get().GetItem(3), nullptr);
    ASSERT_NE(GetWeddingListener(nullptr), nullptr);
    ASSERT_NE(GetGuildNameDialog(), nullptr);
    EXPECT_GT(NiRefObject::GetLiveObjectCount(), uiBefore);

    GetAppGameOwner().ClearGameCaches();
    EXPECT_EQ(ShortcutData::Get().GetEntry(0), nullptr);
    EXPECT_EQ(PeekWeddingListener(), nullptr);
    EXPECT_EQ(StorageSlots::Get().GetSlot(5), nullptr);
    EXPECT_EQ(TradeState::Get().GetPartnerItem(1), nullptr);
    ReleaseEventTree();
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiBefore);
    SetAppGameOwner(nullptr);
}
