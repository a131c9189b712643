// The sample zone's gathering: its requests and answers (start, refusal, the hit, the cancel, the
// time running out, one herb per object, layouts that differ), and the whole round trip with the
// game's gathering controller on the sample data set: the login blocks give the skill and the tool,
// the spawn brings the bush, the start asks for it, the zone's answers run the gathering and the
// herb lands in the bag.
#include "client/characters/character/MainChar.h"
#include "engine/core/texture/NiPixelData.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/SampleCharacters.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/SampleDataSet.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/protocol/GameRequests.h"
#include "client/states/CharacterDataBlocks.h"
#include "client/states/game/battle/GameBattle.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/events/GameGather.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"
#include "tools/sampleserver/SampleRecords.h"
#include "tools/sampleserver/ZoneGathering.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The zone gathers what the sample data set holds.
static_assert(kGatherSkillId == kSampleGatherSkill);
static_assert(kGatherToolId == sample_char::kGatherToolItem && kGatheredItemId == sample_char::kGatheredItem);
static_assert(kGatherBushMobId == sample_char::kGatherBushMob);

namespace zone_gathering_tests
{
std::vector<uint8_t> U16s(std::initializer_list<uint16_t> kValues)
{
    std::vector<uint8_t> kOut;
    for (const uint16_t usValue : kValues)
    {
        kOut.push_back(static_cast<uint8_t>(usValue & 0xFF));
        kOut.push_back(static_cast<uint8_t>(usValue >> 8));
    }
    return kOut;
}

ZoneGatherAnswer Ask(ZoneGathering& rkZone, int iCommand, const std::vector<uint8_t>& kBody, double dNow)
{
    ByteReader kReader(kBody.data(), kBody.size());
    return rkZone.OnRequest(8, iCommand, kReader, dNow);
}

std::vector<std::string> Pairs(const std::vector<ZoneViewMessage>& kMessages)
{
    std::vector<std::string> kOut;
    for (const ZoneViewMessage& kMessage : kMessages)
        kOut.push_back(std::to_string(kMessage.iDepartment) + "/" + std::to_string(kMessage.iCommand));
    return kOut;
}
}  // namespace zone_gathering_tests
namespace zg = zone_gathering_tests;

TEST(ZoneGatheringTest, TheBushIsGatheredOnceByTheHitOrWhenItsTimeRunsOut)
{
    {
        ZoneGathering kZone;
        const ZoneGatherAnswer kStart = zg::Ask(kZone, 45, zg::U16s({kGatherBushHandle}), 10.0);
        EXPECT_EQ(kStart.kLine, "gather " + std::to_string(kGatherBushHandle));
        EXPECT_TRUE(kStart.kMismatch.empty());
        ASSERT_EQ(zg::Pairs(kStart.kAnswers), std::vector<std::string>{"8/46"});
        EXPECT_EQ(kStart.kAnswers[0].kPayload, zg::U16s({kGatherToolId, kGatherBushHandle, kGatherResultOk}));
        // Not before the gathering time; then the end and the herb into bag cell 1.
        EXPECT_TRUE(kZone.Tick(10.0 + kGatherSeconds - 0.1).empty());
        const std::vector<ZoneViewMessage> kEnd = kZone.Tick(10.0 + kGatherSeconds);
        ASSERT_EQ(zg::Pairs(kEnd), (std::vector<std::string>{"8/51", "12/1", "12/10"}));
        EXPECT_EQ(kEnd[0].kPayload, zg::U16s({kGatherResultOk, kGatherBushHandle}));
        EXPECT_EQ(kEnd[1].kPayload, (std::vector<uint8_t>{0x01, 0x24, 0x01, 0x24, kGatheredItemId & 0xFF, kGatheredItemId >> 8, 1}));
        EXPECT_TRUE(kZone.Tick(100.0).empty());
        // The bush gives one herb: the next request is refused.
        const ZoneGatherAnswer kAgain = zg::Ask(kZone, 45, zg::U16s({kGatherBushHandle}), 20.0);
        ASSERT_EQ(kAgain.kAnswers.size(), 1u);
        EXPECT_EQ(kAgain.kAnswers[0].kPayload, zg::U16s({kGatherToolId, kGatherBushHandle, kGatherResultRefused}));
        EXPECT_TRUE(kZone.Tick(100.0).empty());
    }
    {
        // The bar's hit ends it at once.
        ZoneGathering kZone;
        zg::Ask(kZone, 45, zg::U16s({kGatherBushHandle}), 0.0);
        EXPECT_EQ(zg::Pairs(zg::Ask(kZone, 50, {}, 0.5).kAnswers), (std::vector<std::string>{"8/51", "12/1", "12/10"}));
        EXPECT_TRUE(kZone.Tick(100.0).empty());
        EXPECT_TRUE(kZone.IsGathered());
    }
    {
        // A cancel ends it without a herb; the bush may be gathered again.
        ZoneGathering kZone;
        zg::Ask(kZone, 45, zg::U16s({kGatherBushHandle}), 0.0);
        const ZoneGatherAnswer kCancel = zg::Ask(kZone, 48, {}, 0.5);
        ASSERT_EQ(zg::Pairs(kCancel.kAnswers), std::vector<std::string>{"8/49"});
        EXPECT_EQ(kCancel.kAnswers[0].kPayload, zg::U16s({kSampleOwnHandle, kGatherBushHandle}));
        EXPECT_TRUE(kZone.Tick(100.0).empty());
        EXPECT_FALSE(kZone.IsGathered());
        EXPECT_EQ(zg::Ask(kZone, 45, zg::U16s({kGatherBushHandle}), 200.0).kAnswers[0].kPayload,
                  zg::U16s({kGatherToolId, kGatherBushHandle, kGatherResultOk}));
    }
}

TEST(ZoneGatheringTest, RequestsThatDifferFromTheirLayoutsOrNameNoObjectAreMismatches)
{
    const struct
    {
        const char* pcName;
        int iCommand;
        std::vector<uint8_t> kBody;
        bool bAnswered;
    } akCases[] = {
        {"a handle cut short", 45, {0x20}, false},
        {"a byte after the handle", 45, {0x20, 0x40, 0}, false},
        {"another character's handle", 45, zg::U16s({0x4001}), true},
        {"a hit with a body", 50, {1}, false},
        {"a cancel with a body", 48, {0, 0}, false},
    };
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        ZoneGathering kZone;
        const ZoneGatherAnswer kAnswer = zg::Ask(kZone, kCase.iCommand, kCase.kBody, 0.0);
        EXPECT_TRUE(kAnswer.bKnown);
        EXPECT_FALSE(kAnswer.kMismatch.empty());
        // Only a whole request is answered, and never with a start.
        EXPECT_EQ(kAnswer.kAnswers.size(), kCase.bAnswered ? 1u : 0u);
        EXPECT_FALSE(kZone.IsGathering());
    }
    // A hit or cancel while nothing runs is taken and answers nothing; other commands are not the
    // gathering's.
    ZoneGathering kZone;
    EXPECT_TRUE(zg::Ask(kZone, 50, {}, 0.0).kAnswers.empty());
    EXPECT_TRUE(zg::Ask(kZone, 48, {}, 0.0).kAnswers.empty());
    EXPECT_FALSE(zg::Ask(kZone, 46, {}, 0.0).bKnown);
    std::vector<uint8_t> kBody = zg::U16s({kGatherBushHandle});
    ByteReader kReader(kBody.data(), kBody.size());
    EXPECT_FALSE(kZone.OnRequest(9, 45, kReader, 0.0).bKnown);
}

namespace zone_gathering_tests
{
// Records the texts the controller hands to its owner (event 24).
struct GatherTextSink : PgEventSink
{
    std::vector<std::string> kTexts;
    void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
    {
        if (iKind == 24 && uiData != 0)
            kTexts.emplace_back(reinterpret_cast<const char*>(uiData));
    }
};
}  // namespace zone_gathering_tests

TEST(ZoneGatheringTest, TheGameGathersTheSampleBushAgainstTheZoneAndTheHerbLandsInTheBag)
{
    SampleCharacterScope kCharacters;
    ASSERT_TRUE(kCharacters.Ready()) << kCharacters.Describe();
    const std::string kData = os::CreateTempDirectory("gatherdata");
    ASSERT_TRUE(WriteSampleDataSet(kData));
    ASSERT_TRUE(GatherTable::Load((kData + "Gather.qzt").c_str()));
    CharMgr& kChars = CharMgr::Get();
    kChars.Reset();
    Inventory::Reset();
    LearnedSkillList::Get().Clear();
    ASSERT_TRUE(kChars.CreateMainChar());
    g_PKMAINCHAR->SetHandle(kSampleOwnHandle);
    g_PKMAINCHAR->PlaceAt(NiPoint3(float(kSampleStartX), float(kSampleStartY), 0.0f), NiPoint3(0.0f, 1.0f, 0.0f));

    // The zone login's blocks as the game takes them, and the spawn's bush.
    for (const ZoneViewMessage& kBlock : GatherLoginBlocks())
    {
        ByteReader kReader(kBlock.kPayload.data(), kBlock.kPayload.size());
        EXPECT_TRUE(TakeCharacterDataBlock(kBlock.iCommand, kReader)) << kBlock.kWhat;
    }
    EXPECT_NE(LearnedSkillList::Get().FindSkillEntry(kSampleGatherSkill), nullptr);
    const ItemObject* pkTool = Inventory::Get().GetItem(kInvBag, 0);
    ASSERT_NE(pkTool, nullptr);
    EXPECT_EQ(pkTool->GetItemId(), kGatherToolId);
    const ZoneViewMessage kSpawn = GatherBushSpawn(kSampleStartX, kSampleStartY);
    ASSERT_TRUE(kChars.OnSpawnMobs(kSpawn.kPayload));
    Char* pkBush = kChars.FindByHandle(kGatherBushHandle);
    ASSERT_NE(pkBush, nullptr);
    EXPECT_TRUE(pkBush->IsMobOfType8To10());
    EXPECT_FLOAT_EQ(pkBush->GetPosition().x, float(kSampleStartX + kGatherBushDx));

    // The controller's requests go to the zone; the zone's answers come back to the game.
    GameFrameWork kGame;
    ZoneGathering kZone;
    double dNow = 5.0;
    NiRefPtr<PgEventNode> spRoot = new PgEventNode();
    NiRefPtr<GatherController> spGather = new GatherController();
    spRoot->AttachChild(spGather.get());
    zg::GatherTextSink kTexts;
    spGather->SetOwner(&kTexts);
    spRoot->UpdateChildren(0.0f);
    std::vector<std::string> kHeard;
    std::vector<ZoneViewMessage> kPending;
    const auto Deliver = [&](const std::vector<ZoneViewMessage>& kMessages) {
        for (const ZoneViewMessage& kMessage : kMessages)
        {
            kHeard.push_back(std::to_string(kMessage.iDepartment) + "/" + std::to_string(kMessage.iCommand));
            ByteReader kReader(kMessage.kPayload.data(), kMessage.kPayload.size());
            if (kMessage.iDepartment == 12 && kMessage.iCommand == 1)
                kGame.Items().On_NC_ITEM_CELLCHANGE_CMD(kReader);
            else if (kMessage.iDepartment == 12 && kMessage.iCommand == 10)
                kGame.Items().On_NC_ITEM_USE_ACK(kReader);
            else
                EXPECT_TRUE(spGather->OnPacket(kMessage.iDepartment, kMessage.iCommand, kReader)) << kMessage.kWhat;
        }
    };
    GetGatherHooks() = GatherHooks();
    GetGatherHooks().kSend = [&](const GameRequest& kRequest) {
        ByteReader kReader(kRequest.kBody.data(), kRequest.kBody.size());
        const ZoneGatherAnswer kAnswer = kZone.OnRequest(kRequest.ucDepartment, kRequest.usCommand, kReader, dNow);
        EXPECT_TRUE(kAnswer.bKnown);
        EXPECT_TRUE(kAnswer.kMismatch.empty()) << kAnswer.kMismatch;
        // The answers come back after the request has left (the next network poll).
        kPending.insert(kPending.end(), kAnswer.kAnswers.begin(), kAnswer.kAnswers.end());
    };
    const auto Poll = [&] {
        std::vector<ZoneViewMessage> kNow;
        kNow.swap(kPending);
        Deliver(kNow);
    };

    spGather->OnEvent(GatherController::kEventStart, reinterpret_cast<uintptr_t>(pkBush), nullptr);
    EXPECT_EQ(spGather->GetGatherState(), GatherController::kRequested);
    Poll();
    EXPECT_TRUE(kTexts.kTexts.empty());
    EXPECT_EQ(kHeard, std::vector<std::string>{"8/46"});
    EXPECT_EQ(spGather->GetGatherState(), GatherController::kGathering);
    // The row's held item is the sickle itself.
    EXPECT_EQ(g_PKMAINCHAR->GetModel().GetHeldItem(), kGatherToolId);
    dNow += kGatherSeconds;
    Deliver(kZone.Tick(dNow));
    EXPECT_EQ(kHeard, (std::vector<std::string>{"8/46", "8/51", "12/1", "12/10"}));
    EXPECT_EQ(spGather->GetGatherState(), GatherController::kIdle);
    EXPECT_EQ(g_PKMAINCHAR->GetModel().GetHeldItem(), 0xFFFF);
    const ItemObject* pkHerb = Inventory::Get().GetItem(kInvBag, 1);
    ASSERT_NE(pkHerb, nullptr);
    EXPECT_EQ(pkHerb->GetItemId(), kGatheredItemId);
    // The gathered bush shows its gathered look (sequence 300), and the game asks no more to
    // gather it: no request, no answer, the controller stays idle.
    ASSERT_NE(pkBush->GetBody(), nullptr);
    EXPECT_EQ(pkBush->GetBody()->GetTargetId(), 300);
    const size_t uiHeardBefore = kHeard.size();
    spGather->OnEvent(GatherController::kEventStart, reinterpret_cast<uintptr_t>(pkBush), nullptr);
    Poll();
    EXPECT_EQ(kHeard.size(), uiHeardBefore) << "asked to gather a gathered bush: " << kHeard.back();
    EXPECT_EQ(spGather->GetGatherState(), GatherController::kIdle);
    EXPECT_EQ(Inventory::Get().GetItem(kInvBag, 2), nullptr);

    spRoot->MarkSubtreeFinished();
    UpdateEventTree(0.0f);
    GetGatherHooks() = GatherHooks();
    GatherTable::Release();
    Inventory::Reset();
    LearnedSkillList::Get().Clear();
    kChars.Reset();
    os::RemoveDirectoryTree(kData.c_str());
}

TEST(ZoneGatheringTest, TheBushsTargetRecordGivesTheGameItsHitPoints)
{
    ZoneViewMessage kInfo;
    EXPECT_FALSE(GatherBushTargetInfo(0x4001, kInfo));
    ASSERT_TRUE(GatherBushTargetInfo(kGatherBushHandle, kInfo));
    EXPECT_EQ(kInfo.iDepartment, 9);
    EXPECT_EQ(kInfo.iCommand, 2);
    // As the game's target-record handler reads it: the bush comes alive with its hit points.
    CharMgr& kChars = CharMgr::Get();
    kChars.Reset();
    SampleCharacterScope kCharacters;
    ASSERT_TRUE(kCharacters.Ready()) << kCharacters.Describe();
    ASSERT_TRUE(kChars.OnSpawnMobs(GatherBushSpawn(kSampleStartX, kSampleStartY).kPayload));
    Char* pkBush = kChars.FindByHandle(kGatherBushHandle);
    ASSERT_NE(pkBush, nullptr);
    EXPECT_EQ(pkBush->GetHp(), 0);
    GameFrameWork kGame;
    ByteReader kReader(kInfo.kPayload.data(), kInfo.kPayload.size());
    kGame.Battle().On_NC_BAT_TARGETINFO_CMD(kReader);
    EXPECT_EQ(pkBush->GetHp(), kGatherBushHp);
    kChars.Reset();
}
