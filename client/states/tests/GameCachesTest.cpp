// The program's end-of-run release of what the game keeps for the whole run: nothing of it is
// left as a live engine object afterwards (the program counts them at exit).
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgEventNode.h"
#include "client/characters/skills/ShortcutData.h"
#include "client/states/game/frame/GameCaches.h"
#include "client/states/game/minihouse/GameMiniHouseEdit.h"
#include "client/states/game/events/GameWedding.h"
#include "engine/core/object/NiRefObject.h"
#include "engine/core/tests/EngineStartupScope.h"

#include <gtest/gtest.h>

TEST(GameCachesTest, TheEndOfTheRunReleasesQuickSlotsAndTheRunLongListeners)
{
    EngineStartupScope kEngine;
    GameSubsystemHooks kSaved = GetGameSubsystemHooks();
    InstallGameCaches();
    ASSERT_TRUE(GetGameSubsystemHooks().kClearGameCaches);
    // From none of them (earlier tests of the program may have made some), as at the program's
    // end: the caches, then the event tree (the listeners are its nodes).
    ReleaseGameCaches();
    ReleaseEventTree();
    const uint32_t uiBefore = NiRefObject::GetLiveObjectCount();
    NiRefPtr<SkillShortcut> spSkill = new SkillShortcut();
    ShortcutData::Get().SetEntry(spSkill.get(), 0);
    spSkill = nullptr;
    ASSERT_NE(GetWeddingListener(nullptr), nullptr);
    ASSERT_NE(GetGuildNameDialog(), nullptr);
    EXPECT_GT(NiRefObject::GetLiveObjectCount(), uiBefore);

    GetGameSubsystemHooks().kClearGameCaches();
    EXPECT_EQ(ShortcutData::Get().GetEntry(0), nullptr);
    EXPECT_EQ(PeekWeddingListener(), nullptr);
    ReleaseEventTree();
    EXPECT_EQ(NiRefObject::GetLiveObjectCount(), uiBefore);
    GetGameSubsystemHooks() = kSaved;
}
