// Deferred character events: they wait while their character is a living monster and run in the
// first frame after it is gone or has no HP left; level-ups report only the stats that changed
// and take the status block only when the message held it whole; drops can be looked up and
// removed by item key.
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/events/DeferredEvents.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/data/tests/TextTableTestFiles.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextTableFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace deferredevents
{
using namespace sample_char;

class DeferredEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        GetCharWorldHooks().kRegisterCharSceneNode = [](NiNode*) {};
        GetCharWorldHooks().kUnregisterCharSceneNode = [](NiNode*) {};
        PlayerCharData::Get().Reset();
        DeferredEventQueue::Get().Clear();
        DeferredEventHooks& kHooks = DeferredEventQueue::GetHooks();
        kHooks = DeferredEventHooks();
        kHooks.kShowText = [this](uint32_t uiSink, const std::string& kText) {
            m_kLog.push_back(std::to_string(uiSink) + " " + kText);
        };
        kHooks.kAttachEffect = [this](Char* pkChar, const char* pcEffect) {
            m_kLog.push_back(std::string(pcEffect) + " on " + std::to_string(pkChar->GetHandle()));
        };
        kHooks.kAddGroundItem = [this](std::span<const uint8_t> kRecord) {
            m_kLog.push_back("ground item " + std::to_string(kRecord[0] | kRecord[1] << 8));
        };
        kHooks.kPlayInterfaceSound = [this](uint32_t uiSound) { m_kLog.push_back("sound " + std::to_string(uiSound)); };
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        m_pkMob = CharMgr::Get().SpawnMob(kMonster, 300, NiPoint3(20, 0, 0), NiPoint3(0, 1, 0), false, false);
        ASSERT_NE(m_pkMob, nullptr);
        m_pkMob->SetMaxHp(120);
    }
    void TearDown() override
    {
        DeferredEventQueue::Get().Clear();
        DeferredEventQueue::GetHooks() = DeferredEventHooks();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        PlayerCharData::Get().Reset();
    }

    // A 16-byte drop record of the item key, dropped by the handle.
    static std::vector<uint8_t> Drop(uint16_t usKey, uint16_t usDropper)
    {
        std::vector<uint8_t> kRecord(16, 0);
        kRecord[0] = uint8_t(usKey);
        kRecord[1] = uint8_t(usKey >> 8);
        kRecord[12] = uint8_t(usDropper);
        kRecord[13] = uint8_t(usDropper >> 8);
        return kRecord;
    }

    SampleCharacterScope m_kScope;
    Char* m_pkMob = nullptr;
    std::vector<std::string> m_kLog;
};

TEST_F(DeferredEventsTest, ADropWaitsForItsMonsterAndIsAppliedInTheFirstFrameAfterItDies)
{
    DeferredEventQueue& kQueue = DeferredEventQueue::Get();
    ASSERT_TRUE(kQueue.QueueItemDrop(Drop(77, 300)));
    kQueue.QueueExpGain(50, 300);
    kQueue.ProcessAll();
    EXPECT_TRUE(m_kLog.empty()) << "the monster still lives";
    EXPECT_EQ(kQueue.GetCount(), 2u);
    m_pkMob->SetMaxHp(0);
    kQueue.ProcessAll();
    EXPECT_EQ((std::vector<std::string>{"ground item 77", "24 "}), std::vector<std::string>(m_kLog.begin(), m_kLog.begin() + 2));
    EXPECT_EQ(kQueue.GetCount(), 0u);
    EXPECT_EQ(PlayerCharData::Get().GetExp(), 50u);
    // A gain of nothing shows no line.
    m_kLog.clear();
    kQueue.QueueExpGain(0, 0xFFFF);
    kQueue.ProcessAll();
    EXPECT_TRUE(m_kLog.empty());
    EXPECT_EQ(kQueue.GetCount(), 0u);
    EXPECT_EQ(PlayerCharData::Get().GetExp(), 50u);

    // A removed monster releases its events as well.
    m_kLog.clear();
    ASSERT_TRUE(kQueue.QueueItemDrop(Drop(78, 301)));
    Char* pkOther = CharMgr::Get().SpawnMob(kMonster, 301, NiPoint3(30, 0, 0), NiPoint3(0, 1, 0), false, false);
    ASSERT_NE(pkOther, nullptr);
    pkOther->SetMaxHp(100);
    kQueue.ProcessAll();
    EXPECT_TRUE(m_kLog.empty());
    CharMgr::Get().RemoveByHandle(301);
    kQueue.ProcessAll();
    EXPECT_EQ(m_kLog, (std::vector<std::string>{"ground item 78"}));
}

TEST_F(DeferredEventsTest, RemoveMatchingReportsOrRemovesDropsByItemKeyOnly)
{
    DeferredEventQueue& kQueue = DeferredEventQueue::Get();
    ASSERT_TRUE(kQueue.QueueItemDrop(Drop(77, 300)));
    ASSERT_TRUE(kQueue.QueueItemDrop(Drop(78, 300)));
    kQueue.QueueExpGain(77, 300);
    EXPECT_TRUE(kQueue.RemoveMatching(kDeferredItemDrop, 77, false));
    EXPECT_EQ(kQueue.GetCount(), 3u) << "remove 0 only reports";
    EXPECT_FALSE(kQueue.RemoveMatching(kDeferredItemDrop, 79, true));
    EXPECT_FALSE(kQueue.RemoveMatching(kDeferredExpGain, 77, true)) << "other kinds never match";
    EXPECT_TRUE(kQueue.RemoveMatching(kDeferredItemDrop, 77, true));
    EXPECT_EQ(kQueue.GetCount(), 2u);
    // A record shorter than 16 bytes is dropped.
    std::vector<uint8_t> kShort = Drop(80, 300);
    kShort.resize(15);
    EXPECT_FALSE(kQueue.QueueItemDrop(kShort));
    EXPECT_EQ(kQueue.GetCount(), 2u);
}

TEST_F(DeferredEventsTest, AnOwnLevelUpReportsTheStatsThatChangedAndTakesOnlyAWholeBlock)
{
    DeferredEventQueue& kQueue = DeferredEventQueue::Get();
    // A whole block: Str 5 -> 7, Con unchanged 0, Men 0 -> 2 (offsets 16, 24 and 56).
    PlayerCharData::Get().SetStatBase(0, 5);
    std::vector<uint8_t> kBlock(228, 0);
    kBlock[16] = 7;
    kBlock[56] = 2;
    kQueue.QueueOwnLevelUp(12, g_PKMAINCHAR->GetHandle(), kBlock);
    kQueue.ProcessAll();
    EXPECT_EQ(PlayerCharData::Get().GetLevel(), 12);
    EXPECT_EQ(PlayerCharData::Get().GetStr(), 7);
    EXPECT_EQ(PlayerCharData::Get().GetMen(), 2);
    // The effect, a line for Str and one for Men (no Con line), then the sound.
    ASSERT_EQ(m_kLog.size(), 4u);
    EXPECT_EQ(m_kLog[0].rfind("LevelUp on", 0), 0u);
    EXPECT_EQ(m_kLog[3], "sound 9");

    // A block cut short: only the level is applied, the stats stay.
    m_kLog.clear();
    kBlock[16] = 9;
    kQueue.QueueOwnLevelUp(13, g_PKMAINCHAR->GetHandle(), std::span<const uint8_t>(kBlock).first(100));
    kQueue.ProcessAll();
    EXPECT_EQ(PlayerCharData::Get().GetLevel(), 13);
    EXPECT_EQ(PlayerCharData::Get().GetStr(), 7);
    EXPECT_EQ(m_kLog.size(), 2u) << "effect and sound, no stat lines";
}

TEST_F(DeferredEventsTest, ANameNoticeOfAMonsterOrNobodyIsNotKeptAndAnotherLevelUpWaitsOnItsOwnHandle)
{
    DeferredEventQueue& kQueue = DeferredEventQueue::Get();
    EXPECT_FALSE(kQueue.QueueNameNotice(300)) << "a monster";
    EXPECT_FALSE(kQueue.QueueNameNotice(999)) << "nobody";
    Char* pkPlayer = new Char;
    pkPlayer->SetHandle(400);
    pkPlayer->SetName("Alder");
    CharMgr::Get().Register(pkPlayer, false);
    EXPECT_TRUE(kQueue.QueueNameNotice(400));
    // The player levels up once the monster is done.
    kQueue.QueueOtherLevelUp(400, 300);
    kQueue.ProcessAll();
    ASSERT_EQ(m_kLog.size(), 1u) << "the notice of a player runs at once";
    EXPECT_EQ(m_kLog[0].rfind("25 ", 0), 0u);
    m_pkMob->SetMaxHp(0);
    kQueue.ProcessAll();
    ASSERT_EQ(m_kLog.size(), 2u);
    EXPECT_EQ(m_kLog[1], "LevelUp on 400");
}
// The texts the events send: each stat line carries the stat's change (up or down) under the
// stat's own key, the experience line the amount gained, the notice the character's name; a
// drop's sound plays at its dropper while the dropper still exists.
TEST_F(DeferredEventsTest, EventTextsCarryTheirValuesUnderTheirOwnKeysAndADropSoundsAtItsDropper)
{
    TableTestFolder kFolder;
    const std::pair<uint32_t, const char*> akTexts[] = {{0xE70707EAu, "Str %d"}, {0x93F7FDF7u, "Con %d"},
        {0xD8F807F0u, "Dex %d"}, {0xE1FD07ECu, "Int %d"}, {0xDC0B07EBu, "Men %d"}, {0xE0EB073Cu, "Exp %d"},
        {0xD0483643u, "Slain by %s"}};
    ASSERT_TRUE(LoadTestTexts(kFolder.Path(""), akTexts));
    struct Release
    {
        ~Release() { TextData::Release(); }
    } kRelease;
    std::vector<uint16_t> kSoundsAt;
    DeferredEventQueue::GetHooks().kPlayDropSound = [&kSoundsAt](std::span<const uint8_t>, Char* pkDropper) {
        kSoundsAt.push_back(pkDropper->GetHandle());
    };

    DeferredEventQueue& kQueue = DeferredEventQueue::Get();
    // Str 5 -> 7, Con 3 -> 3, Dex 10 -> 4, Int 0 -> 1, Men 2 -> 2 (offsets 16, 24, 32, 40, 56).
    const int32_t aiOld[] = {5, 3, 10, 0, 0, 2};
    for (int i = 0; i < 6; ++i)
        PlayerCharData::Get().SetStatBase(i, aiOld[i]);
    std::vector<uint8_t> kBlock(228, 0);
    const std::pair<size_t, int32_t> akNew[] = {{16, 7}, {24, 3}, {32, 4}, {40, 1}, {56, 2}};
    for (const auto& [uiAt, iValue] : akNew)
        for (int b = 0; b < 4; ++b)
            kBlock[uiAt + b] = uint8_t(uint32_t(iValue) >> (8 * b));
    kQueue.QueueOwnLevelUp(12, g_PKMAINCHAR->GetHandle(), kBlock);
    kQueue.QueueExpGain(1234, g_PKMAINCHAR->GetHandle());
    Char* pkPlayer = new Char;
    pkPlayer->SetHandle(400);
    pkPlayer->SetName("Alder");
    CharMgr::Get().Register(pkPlayer, false);
    ASSERT_TRUE(kQueue.QueueNameNotice(400));
    kQueue.ProcessAll();
    std::vector<std::string> kLines;
    for (const std::string& kLine : m_kLog)
        if (kLine.rfind("24 ", 0) == 0 || kLine.rfind("25 ", 0) == 0)
            kLines.push_back(kLine);
    EXPECT_EQ(kLines, (std::vector<std::string>{"24 Str 2", "24 Dex -6", "24 Int 1", "24 Exp 1234", "25 Slain by Alder"}));

    // A drop sounds at its dropper when the dropper is still there (a dead monster), not when gone.
    ASSERT_TRUE(kQueue.QueueItemDrop(Drop(77, 300)));
    m_pkMob->SetMaxHp(0);
    kQueue.ProcessAll();
    ASSERT_TRUE(kQueue.QueueItemDrop(Drop(78, 301)));
    kQueue.ProcessAll();
    EXPECT_EQ(kSoundsAt, (std::vector<uint16_t>{300}));
}
}  // namespace deferredevents
