// Quest targets and progress texts: which places are collected for the accepted quests, the drop
// groups, whether a monster is still needed, the progress lines, the whole quest text and the
// monster tooltip, over small tables written by the project's own writers.
#include "client/characters/GameQuestBook.h"
#include "client/characters/character/Char.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/quests/QuestTextBuilder.h"
#include "client/characters/tests/ItemTestTables.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/DataTable.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextTableFile.h"
#include "client/data/tests/QuestTestRecords.h"
#include "client/data/tests/TableTestFiles.h"
#include "engine/core/math/NiPoint3.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quest_text_tests
{
constexpr uint16_t kWolf = 70;
constexpr uint16_t kBear = 71;
constexpr uint16_t kCatA = 80;   // drops the pelt
constexpr uint16_t kCatB = 81;   // drops the pelt too, same view name as A
constexpr uint16_t kDog = 82;    // drops the fang
constexpr uint16_t kNpc = 90;
constexpr uint16_t kPelt = 1000;  // an item row of the item tests' set (class 0)
constexpr uint16_t kFang = 1001;

constexpr uint16_t kKillQuest = 1;    // wolf x5 (objective 0), bear x2; ends at the NPC
constexpr uint16_t kSingleQuest = 2;  // bear, kind 3, only objective
constexpr uint16_t kDropQuest = 3;    // pelt x2 from A and B, fang x1 from C
constexpr uint16_t kLevelQuest = 4;   // level 30, wolf kind 2 talk, place objective
constexpr uint16_t kOpenQuest = 5;    // wolf and bear, never accepted

class QuestTextBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteTables("Cat");
        std::vector<QuestRecordBytes> kRecords{QuestRecordBytes(kKillQuest), QuestRecordBytes(kSingleQuest),
                                               QuestRecordBytes(kDropQuest), QuestRecordBytes(kLevelQuest),
                                               QuestRecordBytes(kOpenQuest)};
        kRecords[0].Name(101).StartNpc(kNpc).Target(0, kWolf, 1, 5).Target(1, kBear, 1, 2);
        kRecords[1].Name(102).StartNpc(kNpc).Target(0, kBear, 3, 1);
        kRecords[2].Name(103).StartNpc(kNpc).Target(0, kNpc, 0, 1).Item(0, kPelt, 2).Item(1, kFang, 1);
        Drop(kRecords[2], 0, kCatA, kPelt);
        Drop(kRecords[2], 1, kCatB, kPelt);
        Drop(kRecords[2], 2, kDog, kFang);
        kRecords[2].Put8(164, 3);
        kRecords[3].Name(104).StartNpc(kNpc).Put8(72, 1).Put8(73, 30).Target(0, kWolf, 2, 1).Target(1, kBear, 1, 3)
            .PlaceObjective(1, 0, 0, 10);
        kRecords[4].Name(105).StartNpc(kNpc).Target(0, kWolf, 1, 1).Target(1, kBear, 1, 1);
        ASSERT_TRUE(m_kData.LoadImage(BuildQuestFile(kRecords)));
        ASSERT_TRUE(m_kBook.Reserve(m_kData.GetQuestCount()));
        for (uint16_t usQuest : {kKillQuest, kSingleQuest, kDropQuest, kLevelQuest})
            ASSERT_TRUE(m_kBook.AcceptQuest(usQuest));
        DestroyQuestTextBuilder();
        GetQuestTargetList().clear();
        GetQuestTextBuilder().SetQuestBook(&m_kBook);
    }
    void TearDown() override
    {
        DestroyQuestTextBuilder();
        GetQuestTargetList().clear();
        MobCoordinateTable::Release();
        MobViewInfoTable::Release();
        MobInfoTable::Release();
        TextData::Release();
    }
    static void Drop(QuestRecordBytes& rkRecord, int i, uint16_t usMob, uint16_t usItem)
    {
        const size_t uiEntry = 168 + QuestRecord::kDropEntrySize * i;
        rkRecord.Put8(uiEntry, 1).Put32(uiEntry + 4, usMob).Put32(uiEntry + 12, usItem);
    }
    // Monster B's view name is given, so a test can make it differ from A's.
    void WriteTables(const char* pcCatBView)
    {
        DataTableWriter kCoordinates(MobCoordinateTable::kLayoutId);
        uint16_t usRow = 0;
        for (const uint16_t usMob : {kWolf, kBear, kBear, kCatA, kCatB, kDog, kNpc})
            ASSERT_TRUE(kCoordinates.AddRow(TableRowBuilder().PutU16(usRow++).PutU16(usMob).PutZeros(40)));
        DataTableWriter kViews(MobViewInfoTable::kLayoutId);
        for (const auto& [usMob, pcName] : std::vector<std::pair<uint16_t, const char*>>{
                 {kWolf, "WolfView"}, {kCatA, "Cat"}, {kCatB, pcCatBView}, {kDog, "Dog"}})
            ASSERT_TRUE(kViews.AddRow(TableRowBuilder().PutU16(usMob).PutText(pcName, 32).PutZeros(200)));
        DataTableWriter kMobs(MobInfoTable::kLayoutId);
        for (const auto& [usMob, pcName] : std::vector<std::pair<uint16_t, const char*>>{
                 {kWolf, "Wolf"}, {kBear, "Bear"}, {kCatA, "Cat A"}, {kCatB, "Cat B"}, {kDog, "Dog"}, {kNpc, "Elder"}})
            ASSERT_TRUE(kMobs.AddRow(TableRowBuilder().PutU16(usMob).PutText("mob", 32).PutText(pcName, 32).PutZeros(120)));
        DataTableWriter kTexts(TextTableFile::kLayoutId);
        for (const auto& [uiKey, pcText] : std::vector<std::pair<uint32_t, const char*>>{
                 {QuestTextBuilder::kTextKind2, "%stalk to %s"},
                 {QuestTextBuilder::kTextKind3, "%sfind %s %s"},
                 {QuestTextBuilder::kTextPlace, "%sreach the spot%s"}})
            ASSERT_TRUE(kTexts.AddRow(TableRowBuilder().PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(pcText)));
        DataTableWriter kDialog;
        for (uint16_t usId = 101; usId <= 105; ++usId)
            ASSERT_TRUE(kDialog.AddRow(TableRowBuilder().PutU16(usId).PutTerminatedText("Quest" + std::to_string(usId))));
        ASSERT_TRUE(kCoordinates.WriteFile(m_kFolder.Path("MobCoordinate.qzt").c_str()));
        ASSERT_TRUE(kViews.WriteFile(m_kFolder.Path("MobViewInfo.qzt").c_str()));
        ASSERT_TRUE(kMobs.WriteFile(m_kFolder.Path("MobInfo.qzt").c_str()));
        ASSERT_TRUE(kTexts.WriteFile(m_kFolder.Path("TextData.qzt").c_str()));
        ASSERT_TRUE(kDialog.WriteFile(m_kFolder.Path("QuestDialog.qzt").c_str()));
        MobCoordinateTable::Release();
        MobViewInfoTable::Release();
        MobInfoTable::Release();
        ASSERT_TRUE(MobCoordinateTable::Load(m_kFolder.Path("MobCoordinate.qzt").c_str()));
        ASSERT_TRUE(MobViewInfoTable::Load(m_kFolder.Path("MobViewInfo.qzt").c_str()));
        ASSERT_TRUE(MobInfoTable::Load(m_kFolder.Path("MobInfo.qzt").c_str()));
        ASSERT_TRUE(TextData::Load(m_kFolder.Path("TextData.qzt").c_str()));
        ASSERT_TRUE(m_kDialog.Load(m_kFolder.Path("QuestDialog.qzt").c_str()));
        m_kData.SetDialogTable(&m_kDialog);
    }
    // (quest id, coordinate row) of every target, in order.
    static std::vector<std::pair<uint16_t, uint32_t>> Targets()
    {
        std::vector<std::pair<uint16_t, uint32_t>> kOut;
        for (const QuestTarget& k : GetQuestTargetList())
            kOut.emplace_back(k.pkQuest->GetId(), k.uiCoordinateRow);
        return kOut;
    }
    const QuestRecord& Quest(uint16_t usId) const { return *m_kData.GetQuest(usId); }
    void SetKills(uint16_t usQuest, int iObjective, uint8_t ucKills) { m_kBook.FindEntry(usQuest)->SetCounter(iObjective, ucKills); }

    TableTestFolder m_kFolder;
    ItemTableScope m_kItems;
    DataTable m_kDialog;
    QuestDataTable m_kData;
    GameQuestBook m_kBook{&m_kData};
};
}  // namespace quest_text_tests

using quest_text_tests::QuestTextBuilderTest;
namespace qt = quest_text_tests;

TEST_F(QuestTextBuilderTest, AcceptedQuestsCollectTheirPlacesAndDropGroups)
{
    ASSERT_TRUE(m_kItems.Ready());
    QuestTextBuilder& rkBuilder = GetQuestTextBuilder();
    rkBuilder.RegisterAllQuests();
    std::vector<uint16_t> kRegistered;
    for (const QuestRecord* pkQuest : rkBuilder.GetRegisteredQuests())
        kRegistered.push_back(pkQuest->GetId());
    EXPECT_EQ(kRegistered, (std::vector<uint16_t>{qt::kKillQuest, qt::kSingleQuest, qt::kDropQuest, qt::kLevelQuest}));
    // Kill quest: objective 0 is left out (no level objective, not single-target): the bear's two
    // places. Single: the bear. Drop quest: the NPC objective is objective 0 (left out), then A and
    // C (B drops the same item as A). Level quest: wolf and bear.
    EXPECT_EQ(Targets(), (std::vector<std::pair<uint16_t, uint32_t>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 3}, {3, 5},
                                                                       {4, 0}, {4, 1}, {4, 2}}));
    std::vector<std::pair<uint16_t, std::string>> kGroups;
    for (const DropGroup& k : rkBuilder.GetDropGroups())
        kGroups.emplace_back(k.usMobId, k.kName);
    EXPECT_EQ(kGroups, (std::vector<std::pair<uint16_t, std::string>>{{qt::kCatA, "Cat"}, {qt::kDog, "Dog"}}));

    rkBuilder.UnregisterQuest(qt::kDropQuest);
    EXPECT_EQ(Targets().size(), 7u);
    EXPECT_EQ(rkBuilder.GetDropGroups().size(), 0u);
    rkBuilder.RegisterQuest(qt::kDropQuest);
    rkBuilder.RegisterQuest(999);  // not in the data
    EXPECT_EQ(Targets().size(), 9u);
    rkBuilder.ClearTargets();
    EXPECT_TRUE(Targets().empty());
    EXPECT_TRUE(rkBuilder.GetRegisteredQuests().empty());
    EXPECT_EQ(rkBuilder.GetDropGroups().size(), 2u);  // kept until the builder goes
}

TEST_F(QuestTextBuilderTest, AMonsterIsNeededWhileItsCountOrItsItemIsShort)
{
    QuestTextBuilder& rkBuilder = GetQuestTextBuilder();
    EXPECT_FALSE(QuestTextBuilder::IsSingleTargetQuest(Quest(qt::kKillQuest)));
    EXPECT_TRUE(QuestTextBuilder::IsSingleTargetQuest(Quest(qt::kSingleQuest)));
    SetKills(qt::kKillQuest, 0, 4);
    EXPECT_TRUE(rkBuilder.IsTargetNeeded(Quest(qt::kKillQuest), qt::kWolf));
    SetKills(qt::kKillQuest, 0, 5);
    EXPECT_FALSE(rkBuilder.IsTargetNeeded(Quest(qt::kKillQuest), qt::kWolf));
    EXPECT_TRUE(rkBuilder.IsTargetNeeded(Quest(qt::kKillQuest), qt::kBear));
    EXPECT_FALSE(rkBuilder.IsTargetNeeded(Quest(qt::kKillQuest), qt::kDog));
    // Single-target and level quests stay needed whatever their progress or the monster.
    SetKills(qt::kSingleQuest, 0, 200);
    EXPECT_TRUE(rkBuilder.IsTargetNeeded(Quest(qt::kSingleQuest), qt::kDog));
    EXPECT_TRUE(rkBuilder.IsTargetNeeded(Quest(qt::kLevelQuest), qt::kDog));
    // Drops: needed while the bag holds fewer than the objective asks.
    EXPECT_TRUE(rkBuilder.IsTargetNeeded(Quest(qt::kDropQuest), qt::kCatB));
    ItemRecord kPelt{};
    kPelt[0] = static_cast<uint8_t>(qt::kPelt);
    kPelt[1] = static_cast<uint8_t>(qt::kPelt >> 8);
    kPelt[2] = 2;  // count 2 (a stackable class-0 item)
    ItemObjectPtr spPelt = CreateItemFromRecord(kPelt);
    ASSERT_NE(spPelt, nullptr);
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, spPelt.get(), 0));
    ASSERT_EQ(Inventory::Get().CountItem(qt::kPelt), 2u);
    EXPECT_FALSE(rkBuilder.IsTargetNeeded(Quest(qt::kDropQuest), qt::kCatB));
    EXPECT_TRUE(rkBuilder.IsTargetNeeded(Quest(qt::kDropQuest), qt::kDog));
    // A quest that is not in state 6 needs nothing.
    EXPECT_FALSE(rkBuilder.IsTargetNeeded(Quest(qt::kOpenQuest), qt::kWolf));
}

TEST_F(QuestTextBuilderTest, LinesOfAQuestTextAndTheFilter)
{
    QuestTextBuilder& rkBuilder = GetQuestTextBuilder();
    SetKills(qt::kLevelQuest, 1, 2);
    EXPECT_EQ(rkBuilder.BuildQuestText(Quest(qt::kLevelQuest), qt::kBear),
              "{color,yellow,Quest104}\n- Level : 30\n- talk to Wolf\n- 2/3 Bear\n- reach the spot");
    // The monster filter keeps the kind 2 line and drops the bear's count line.
    std::string kOut;
    rkBuilder.AppendMobLines(Quest(qt::kLevelQuest), kOut, qt::kDog, true);
    EXPECT_EQ(kOut, "\n- talk to Wolf");
    EXPECT_EQ(rkBuilder.GetText(), "- talk to Wolf");
    // Without a progress entry a kill line counts 1; the kind 3 row's third conversion shows nothing.
    kOut.clear();
    rkBuilder.AppendMobLines(Quest(qt::kOpenQuest), kOut, qt::kWolf, true);
    rkBuilder.AppendMobLines(Quest(qt::kSingleQuest), kOut, qt::kWolf, true);
    EXPECT_EQ(kOut, "\n- 1/1 Wolf\n- find Bear ");
    // The name line is added only once to one text.
    kOut = "x";
    rkBuilder.AppendNameLine(Quest(qt::kKillQuest), kOut);
    rkBuilder.AppendNameLine(Quest(qt::kKillQuest), kOut);
    EXPECT_EQ(kOut, "x{color,yellow,Quest101}");
    kOut.clear();
    rkBuilder.AppendItemLines(Quest(qt::kDropQuest), kOut, qt::kFang, true);
    EXPECT_EQ(kOut, "\n- 0/1 item");
}

TEST_F(QuestTextBuilderTest, TheTooltipShowsEachNeededQuestOnceAndKeepsItsTextForTheSameCharacter)
{
    QuestTextBuilder& rkBuilder = GetQuestTextBuilder();
    rkBuilder.RegisterAllQuests();
    SetKills(qt::kKillQuest, 1, 1);
    // The bear has two places in each of three quests: each quest is named once.
    EXPECT_TRUE(rkBuilder.UpdateMobTooltip(qt::kBear, 7));
    EXPECT_EQ(rkBuilder.GetText(), "{color,yellow,Quest101}\n- 1/2 Bear\n"
                                   "{color,yellow,Quest102}\n- find Bear \n"
                                   "{color,yellow,Quest104}\n- talk to Wolf\n- 0/3 Bear");
    const std::string kFirst = rkBuilder.GetText();
    // Progress while the same character stays under the cursor does not rebuild the text.
    SetKills(qt::kKillQuest, 1, 2);
    EXPECT_FALSE(rkBuilder.UpdateMobTooltip(qt::kBear, 7));
    EXPECT_EQ(rkBuilder.GetText(), kFirst);
    // Monster B stands for A: the pelt line of the drop quest.
    EXPECT_TRUE(rkBuilder.UpdateMobTooltip(qt::kCatB, 8));
    EXPECT_EQ(rkBuilder.GetText(), "{color,yellow,Quest103}\n- 0/2 item");
    // A monster no quest needs leaves the text empty.
    EXPECT_TRUE(rkBuilder.UpdateMobTooltip(qt::kNpc, 9));
    EXPECT_EQ(rkBuilder.GetText(), "");
}

// A monster that falls leaves the world; the one that rises again under its handle is another
// character: its tooltip shows the progress of then, not the text kept for the fallen one.
TEST_F(QuestTextBuilderTest, AMonsterRisenUnderAFallenOnesHandleGetsTheProgressOfThen)
{
    CharMgr::Get().Reset();
    QuestTextBuilder& rkBuilder = GetQuestTextBuilder();
    rkBuilder.RegisterAllQuests();
    SetKills(qt::kKillQuest, 1, 0);
    auto* pkFallen = new Char;
    pkFallen->SetHandle(7);
    CharMgr::Get().Register(pkFallen, false);
    EXPECT_TRUE(rkBuilder.UpdateMobTooltip(qt::kBear, 7));
    EXPECT_NE(rkBuilder.GetText().find("- 0/2 Bear"), std::string::npos) << rkBuilder.GetText();
    // Its fall counts; the body goes.
    SetKills(qt::kKillQuest, 1, 1);
    CharMgr::Get().Remove(pkFallen);
    auto* pkRisen = new Char;
    pkRisen->SetHandle(7);
    CharMgr::Get().Register(pkRisen, false);
    EXPECT_TRUE(rkBuilder.UpdateMobTooltip(qt::kBear, 7));
    EXPECT_NE(rkBuilder.GetText().find("- 1/2 Bear"), std::string::npos) << rkBuilder.GetText();
    // Removing another character keeps the text of the one under the cursor.
    auto* pkOther = new Char;
    pkOther->SetHandle(8);
    CharMgr::Get().Register(pkOther, false);
    CharMgr::Get().Remove(pkOther);
    SetKills(qt::kKillQuest, 1, 0);
    EXPECT_FALSE(rkBuilder.UpdateMobTooltip(qt::kBear, 7));
    CharMgr::Get().Reset();
}

TEST_F(QuestTextBuilderTest, ADropMonsterWithAnotherViewNameIsNoGroupMember)
{
    WriteTables("Mouse");
    QuestTextBuilder& rkBuilder = GetQuestTextBuilder();
    rkBuilder.RegisterAllQuests();
    uint16_t usMob = qt::kCatB;
    EXPECT_FALSE(rkBuilder.FindDropGroupTarget(Quest(qt::kDropQuest), usMob));
    EXPECT_EQ(usMob, qt::kCatB);
    EXPECT_TRUE(rkBuilder.UpdateMobTooltip(qt::kCatB, 3));
    EXPECT_EQ(rkBuilder.GetText(), "");
    // A itself still shows the quest through its own places.
    EXPECT_TRUE(rkBuilder.UpdateMobTooltip(qt::kCatA, 4));
    EXPECT_EQ(rkBuilder.GetText(), "{color,yellow,Quest103}\n- 0/2 item");
}

TEST(QuestTextTooltipTest, TheTooltipsCornerCentresItsTextLeftOfThePointAndEndsItAbove)
{
    // left = sx - (floor((w - 14) / 2) + 5), top = sy - ((h - 14) + 38), truncated.
    const struct
    {
        const char* pcWhat;
        float fX, fY;
        int32_t iWidth, iHeight, iLeft, iTop;
    } akCases[] = {
        {"even text width", 400.0f, 300.0f, 114, 44, 345, 232},
        {"odd text width rounds down", 400.0f, 300.0f, 115, 44, 345, 232},
        {"fractions are cut", 400.75f, 300.5f, 20, 20, 392, 256},
        {"an empty tooltip (only its margins)", 100.0f, 100.0f, 14, 14, 95, 62},
        {"smaller than its margins", 100.0f, 100.0f, 11, 0, 97, 76},
    };
    for (const auto& k : akCases)
    {
        int32_t iLeft = 0;
        int32_t iTop = 0;
        QuestTextBuilder::MobTooltipCorner(k.fX, k.fY, k.iWidth, k.iHeight, iLeft, iTop);
        EXPECT_EQ(iLeft, k.iLeft) << k.pcWhat;
        EXPECT_EQ(iTop, k.iTop) << k.pcWhat;
    }
}

TEST(QuestTextTooltipTest, DrawingPlacesTheTooltipWithTheTextAtTheRaisedProjectedPoint)
{
    struct Log
    {
        std::vector<std::string> kCalls;
        NiPoint3 kProjected;
    } kLog;
    const MobTooltipHooks kSaved = GetMobTooltipHooks();
    bool bProjects = true;
    bool bWindow = true;
    MobTooltipHooks& rkHooks = GetMobTooltipHooks();
    rkHooks.kClear = [&kLog] { kLog.kCalls.push_back("clear"); };
    rkHooks.kSetText = [&](const char* pcText) {
        kLog.kCalls.push_back(std::string("text ") + pcText);
        return bWindow;
    };
    rkHooks.kGetSize = [](int32_t& riWidth, int32_t& riHeight) {
        riWidth = 114;
        riHeight = 44;
    };
    rkHooks.kMoveTo = [&kLog](int32_t iX, int32_t iY) {
        kLog.kCalls.push_back("move " + std::to_string(iX) + " " + std::to_string(iY));
    };
    rkHooks.kProject = [&](const NiPoint3& kPoint, float& rfX, float& rfY) {
        kLog.kProjected = kPoint;
        rfX = 400.0f;
        rfY = 300.0f;
        return bProjects;
    };
    DestroyQuestTextBuilder();
    QuestTextBuilder& rkBuilder = GetQuestTextBuilder();
    // Rebuilding for a new character empties the tooltip first; the same character again does not.
    rkBuilder.UpdateMobTooltip(70, 5);
    rkBuilder.UpdateMobTooltip(70, 5);
    EXPECT_EQ(kLog.kCalls, (std::vector<std::string>{"clear"}));
    kLog.kCalls.clear();

    EXPECT_TRUE(rkBuilder.DrawMobTooltip(10.0f, 20.0f, 30.0f));
    EXPECT_EQ(kLog.kProjected.x, 10.0f);
    EXPECT_EQ(kLog.kProjected.y, 20.0f);
    EXPECT_EQ(kLog.kProjected.z, 33.0f);
    EXPECT_EQ(kLog.kCalls, (std::vector<std::string>{"text ", "move 345 232"}));
    // A point that does not project touches nothing; without a window nothing is moved.
    kLog.kCalls.clear();
    bProjects = false;
    EXPECT_FALSE(rkBuilder.DrawMobTooltip(10.0f, 20.0f, 30.0f));
    EXPECT_TRUE(kLog.kCalls.empty());
    bProjects = true;
    bWindow = false;
    EXPECT_FALSE(rkBuilder.DrawMobTooltip(10.0f, 20.0f, 30.0f));
    EXPECT_EQ(kLog.kCalls, (std::vector<std::string>{"text "}));
    DestroyQuestTextBuilder();
    GetMobTooltipHooks() = kSaved;
}

// Open: a progress entry that is not completed, carries no finish flag (place reached, talk done)
// and has a counted objective whose counter is not its count. The kill quest counts 5 wolves and
// 2 bears.
TEST_F(QuestTextBuilderTest, AQuestIsOpenWhileNothingIsFinishedAndItsProgressDiffersFromItsGoal)
{
    using namespace quest_text_tests;
    struct Case
    {
        const char* pcName;
        uint8_t ucState;
        uint8_t ucWolves;
        uint8_t ucBears;
        uint8_t ucFlags;
        bool bOpen;
    };
    const Case akCases[] = {
        {"in progress", 6, 3, 0, 0, true},
        {"goal reached", 8, 5, 2, 0, false},
        {"one objective at its goal, the other short", 6, 5, 1, 0, true},
        {"a counter past its goal", 8, 6, 2, 0, true},
        {"failed short of the goal", 7, 1, 0, 0, true},
        {"place reached", 6, 3, 0, QuestProgressEntry::kPlaceReached, false},
        {"talk done", 6, 3, 0, QuestProgressEntry::kTalkDone, false},
        {"completed", 2, 0, 0, 0, false},
        {"completed, repeatable", 4, 0, 0, 0, false},
    };
    for (const Case& k : akCases)
    {
        QuestProgressEntry* pkEntry = m_kBook.FindEntry(kKillQuest);
        ASSERT_NE(pkEntry, nullptr);
        pkEntry->SetState(k.ucState);
        pkEntry->SetCounter(0, k.ucWolves);
        pkEntry->SetCounter(1, k.ucBears);
        pkEntry->SetFlags(k.ucFlags);
        EXPECT_EQ(QuestEntry::IsOpen(m_kBook, Quest(kKillQuest)), k.bOpen) << k.pcName;
    }
    // A quest the player never took has no entry: not open.
    EXPECT_FALSE(QuestEntry::IsOpen(m_kBook, Quest(kOpenQuest)));
    // Objectives of kind 0 count nothing: a quest with only a talk objective is never open.
    EXPECT_FALSE(QuestEntry::IsOpen(m_kBook, Quest(kDropQuest)));
}

// The full map points at a target while the quest is open, or while that target's own counter is
// below its count.
TEST_F(QuestTextBuilderTest, ATargetIsPendingWhileItsQuestIsOpenOrItsOwnCounterIsShort)
{
    using namespace quest_text_tests;
    QuestProgressEntry* pkEntry = m_kBook.FindEntry(kKillQuest);
    ASSERT_NE(pkEntry, nullptr);
    const QuestTextBuilder& kBuilder = GetQuestTextBuilder();
    SetKills(kKillQuest, 0, 2);
    EXPECT_TRUE(kBuilder.IsTargetPending(Quest(kKillQuest), kWolf));
    EXPECT_TRUE(kBuilder.IsTargetPending(Quest(kKillQuest), kDog));  // open: every target
    // Talked to: no longer open; the wolves (2 of 5) are still short, the bears (2 of 2) are not.
    pkEntry->SetFlags(QuestProgressEntry::kTalkDone);
    SetKills(kKillQuest, 1, 2);
    EXPECT_TRUE(kBuilder.IsTargetPending(Quest(kKillQuest), kWolf));
    EXPECT_FALSE(kBuilder.IsTargetPending(Quest(kKillQuest), kBear));
    EXPECT_FALSE(kBuilder.IsTargetPending(Quest(kKillQuest), kDog));
    // Without a progress entry every counter is 0: each objective's monster is pending.
    EXPECT_TRUE(kBuilder.IsTargetPending(Quest(kOpenQuest), kBear));
    EXPECT_FALSE(kBuilder.IsTargetPending(Quest(kOpenQuest), kDog));
}
