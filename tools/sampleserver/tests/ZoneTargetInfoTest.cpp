// The sample zone's target records of its view players (9/2): read by the game's handler, a
// targeted player takes the HP and SP the party shows for the same player, so the target window
// shows those figures and not "0/0"; no record for anyone else.
#include "client/characters/character/Char.h"
#include "engine/core/texture/NiPixelData.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/states/game/battle/GameBattle.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "platform/os/ByteReader.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/SampleScenario.h"
#include "tools/sampleserver/WorldParty.h"
#include "tools/sampleserver/ZoneTargetInfo.h"
#include "tools/sampleserver/ZoneView.h"

#include <gtest/gtest.h>

// The spawn message fills the CharMgr with the view players, then each player's 9/2 record goes
// through the battle handler and the character's four gauges are compared with that player's party
// record. The party figures are the expected values, so a change to either side alone fails here.
TEST(ZoneTargetInfoTest, EachViewPlayerIsTargetedWithThePartysFigures)
{
    ZoneViewMessage kInfo;
    // Handles outside the view players must give false: a monster, an NPC, 0xFFFF and 0.
    for (uint16_t usOther : {kViewMonsterA, kViewNpc, uint16_t(0xFFFF), uint16_t(0)})
        EXPECT_FALSE(ViewPlayerTargetInfo(usOther, kInfo)) << usOther;

    CharMgr& kChars = CharMgr::Get();
    // CharMgr is shared by the whole process, so it is emptied before and after; otherwise
    // characters of one test would be found by another.
    kChars.Reset();
    SampleCharacterScope kCharacters;
    ASSERT_TRUE(kCharacters.Ready()) << kCharacters.Describe();
    const std::vector<ZoneViewMessage> kSpawn =
        BuildViewCue(ScenarioViewCue::kSpawn, 0x1001, kSampleStartX, kSampleStartY);
    ASSERT_FALSE(kSpawn.empty());
    // Only the first spawn message is used, so the player list has to lead the cue.
    ASSERT_EQ(kSpawn[0].iCommand, 7);
    ASSERT_TRUE(kChars.OnSpawnPlayers(kSpawn[0].kPayload));
    GameFrameWork kGame;
    for (const char* pcName : {"Brenna", "Corwin"})
    {
        const SamplePartyMate* pkMate = FindSamplePartyMate(pcName);
        ASSERT_NE(pkMate, nullptr);
        ASSERT_TRUE(ViewPlayerTargetInfo(pkMate->usHandle, kInfo)) << pcName;
        EXPECT_EQ(kInfo.iDepartment, 9);
        EXPECT_EQ(kInfo.iCommand, 2);
        // The character is looked up before the handler runs and read after it, so the gauges show
        // what the record wrote.
        Char* pkPlayer = kChars.FindByHandle(pkMate->usHandle);
        ASSERT_NE(pkPlayer, nullptr) << pcName;
        ByteReader kReader(kInfo.kPayload.data(), kInfo.kPayload.size());
        kGame.Battle().On_NC_BAT_TARGETINFO_CMD(kReader);
        EXPECT_TRUE(kReader.Ok()) << pcName;
        EXPECT_TRUE(kReader.AtEnd()) << pcName << ": the record's whole length is read";
        EXPECT_EQ(pkPlayer->GetHp(), int32_t(pkMate->uiHp)) << pcName;
        EXPECT_EQ(pkPlayer->GetMaxHp(), int32_t(pkMate->uiMaxHp)) << pcName;
        EXPECT_EQ(pkPlayer->GetSp(), int32_t(pkMate->uiSp)) << pcName;
        EXPECT_EQ(pkPlayer->GetMaxSp(), int32_t(pkMate->uiMaxSp)) << pcName;
    }
    kChars.Reset();
}
