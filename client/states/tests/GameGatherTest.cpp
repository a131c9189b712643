// Gathering and production controllers: a start on a gathering object asks the server (8/45) only
// when idle and with a usable tool; the answers move the gathering state (requested, gathering,
// stop requested, idle) and the item the gatherers hold; refusals print their texts
// and send nothing; the production requests and answers; the entry step makes both controllers;
// the wedding listener's proposal record, message routing and answered question; set-item lookups.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgEventNode.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/characters/manager/CharMgr.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/DataFileChecksums.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/catalogue/SetItemLookups.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/data/text/TextTableFile.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/data/tests/TextTableTestFiles.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/events/GameGather.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/events/GameWedding.h"
#include "client/states/CharacterDataBlocks.h"
#include "client/ui/controls/MessageWin.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/states/tests/EffectSceneSupport.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/states/tests/StatesSampleSets.h"
#include "client/characters/items/ChargedEffects.h"
#include "client/windows/hud/GatherBarWin.h"
#include "client/app/helpers/ResourcePaths.h"
#include "platform/os/OsServices.h"
#include "platform/os/ByteReader.h"

#include <array>
#include <string>
#include <vector>

namespace game_gather_tests
{
constexpr uint16_t kHerbSkill = 29100;
constexpr uint16_t kSickle = 500;      // the tool of the kind-1 row
constexpr uint16_t kHerbBundle = 501;  // held while gathering
constexpr uint16_t kObjectHandle = 0x4001;
constexpr uint32_t kTextNoTool = 0xFF3B7E8D;
constexpr uint32_t kTextToolNotUsable = 0xBFF72827;
constexpr uint32_t kTextCannotGather = 0x6C92597B;
constexpr uint32_t kTextProductionFailed = 0xCEF24328;
constexpr uint32_t kTextProductionStopped = 0x0B312958;

struct Sent
{
    uint8_t ucDepartment;
    uint16_t usCommand;
    std::vector<uint8_t> kBody;
    bool operator==(const Sent&) const = default;
};

std::vector<uint8_t> Body(std::initializer_list<uint16_t> kValues)
{
    std::vector<uint8_t> kBody;
    for (const uint16_t usValue : kValues)
    {
        kBody.push_back(static_cast<uint8_t>(usValue & 0xFF));
        kBody.push_back(static_cast<uint8_t>(usValue >> 8));
    }
    return kBody;
}

class GameGatherTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ResetReportedSeams();
        GetGatherHooks() = GatherHooks();
        GetGatherHooks().kSend = [this](const GameRequest& kRequest) {
            m_kSent.push_back({kRequest.ucDepartment, kRequest.usCommand, kRequest.kBody});
        };
        CharMgr::Get().Reset();
        Inventory::Reset();
        LearnedSkillList::Get().Clear();
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        g_PKMAINCHAR->SetHandle(1);
        // A gathering object without a monster row is of kind 1.
        m_pkObject = new Char();
        m_pkObject->SetHandle(kObjectHandle);
        CharMgr::Get().Register(m_pkObject, false);
        WriteTables();
        m_spRoot = new PgEventNode();
        m_spGather = new GatherController();
        m_spRoot->AttachChild(m_spGather.get());
        m_spGather->SetOwner(&m_kTexts);
        m_spProduction = new ProductionController();
        m_spRoot->AttachChild(m_spProduction.get());
        m_spProduction->SetOwner(&m_kTexts);
        // The update pass starts both (their bars need scenes these tests do not have).
        m_spRoot->UpdateChildren(0.0f);
    }
    void TearDown() override
    {
        // The run's wedding listener outlives the test: it must not keep this fixture as owner.
        if (PeekWeddingListener() != nullptr)
            GetWeddingListener(nullptr);
        m_spRoot->MarkSubtreeFinished();
        UpdateEventTree(0.0f);
        m_spGather = nullptr;
        m_spProduction = nullptr;
        m_spRoot = nullptr;
        GetGatherHooks() = GatherHooks();
        Inventory::Reset();
        LearnedSkillList::Get().Clear();
        CharMgr::Get().Reset();
        GatherTable::Release();
        ItemInfoTable::Release();
        // The production request looks the skill's casting time up (the lookup may load the table).
        ActiveSkillTable::Release();
        TextData::Release();
        ResetReportedSeams();
        FrontEndTest::TearDown();
    }
    void WriteTables()
    {
        // Every load stores its digest and the store keeps one run's worth: the tests before this
        // one in the program may have filled it.
        DataFileChecksums::GetInstance().Reset();
        DataTableWriter kGather(GatherTable::kLayoutId);
        ASSERT_TRUE(kGather.AddRow(TableRowBuilder().PutU16(kHerbSkill).PutZeros(32).PutU32(1).PutText("Sickle", 96)
                                       .PutText("HerbBundle", 32).PutU32(4000)));
        // Kind 0 needs no tool ("-").
        ASSERT_TRUE(kGather.AddRow(TableRowBuilder().PutU16(kHerbSkill).PutZeros(32).PutU32(0).PutText("-", 96)
                                       .PutText("HerbBundle", 32).PutU32(3000)));
        ASSERT_TRUE(kGather.WriteFile(m_kFolder.Path("Gather.qzt").c_str()));
        ASSERT_TRUE(GatherTable::Load(m_kFolder.Path("Gather.qzt").c_str()));
        DataTableWriter kItems(ItemInfoTable::kLayoutId);
        for (const auto& [usId, pcName] : {std::pair<uint16_t, const char*>{kSickle, "Sickle"}, {kHerbBundle, "HerbBundle"}})
            ASSERT_TRUE(kItems.AddRow(TableRowBuilder().PutU16(usId).PutText(pcName, 32).PutText(pcName, 64).PutZeros(400 - 98)));
        ASSERT_TRUE(kItems.WriteFile(m_kFolder.Path("ItemInfo.qzt").c_str()));
        ASSERT_TRUE(ItemInfoTable::Load(m_kFolder.Path("ItemInfo.qzt").c_str()));
        DataTableWriter kText(TextTableFile::kLayoutId);
        for (const uint32_t uiKey :
             {kTextNoTool, kTextToolNotUsable, kTextCannotGather, kTextProductionFailed, kTextProductionStopped})
            kText.AddRow(TableRowBuilder().PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(
                std::to_string(uiKey)));
        ASSERT_TRUE(kText.WriteFile(m_kFolder.Path("TextData.qzt").c_str()));
        ASSERT_TRUE(TextData::Load(m_kFolder.Path("TextData.qzt").c_str()));
    }
    void PlaceTool(uint32_t uiCell)
    {
        ItemRecord kRecord{};
        kRecord[0] = static_cast<uint8_t>(kSickle & 0xFF);
        kRecord[1] = static_cast<uint8_t>(kSickle >> 8);
        ItemObjectPtr spItem = CreateItemFromRecord(kRecord);
        ASSERT_NE(spItem, nullptr);
        ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, spItem.get(), uiCell));
    }
    void Learn() { ASSERT_TRUE(LearnedSkillList::Get().Add(kHerbSkill, {}, 0)); }
    bool Deliver(int iDepartment, int iCommand, const std::vector<uint8_t>& kPayload, PgEventNode* pkNode)
    {
        return pkNode->OnPacket(iDepartment, iCommand, ByteReader(kPayload.data(), kPayload.size()));
    }
    void StartOn(Char* pkTarget)
    {
        m_spGather->OnEvent(GatherController::kEventStart, reinterpret_cast<uintptr_t>(pkTarget), nullptr);
    }

    // Records the texts the controllers hand to their owner (event 24).
    struct TextSink : PgEventSink
    {
        std::vector<std::string> kTexts;
        void OnEvent(int iKind, uintptr_t uiData, PgEventSink*) override
        {
            if (iKind == 24 && uiData != 0)
                kTexts.emplace_back(reinterpret_cast<const char*>(uiData));
        }
    };

    TableTestFolder m_kFolder;
    TextSink m_kTexts;
    std::vector<Sent> m_kSent;
    // The items the gatherers were given to hold (0xFFFF: put away).
    // What a character holds and the object it gathers on (0xFFFF: none).
    static std::pair<uint16_t, uint16_t> Gathering(const Char* pkChar)
    {
        return {pkChar->GetModel().GetHeldItem(), pkChar->GetGatheringTarget()};
    }
    Char* m_pkObject = nullptr;
    NiRefPtr<PgEventNode> m_spRoot;
    NiRefPtr<GatherController> m_spGather;
    NiRefPtr<ProductionController> m_spProduction;
};
}  // namespace game_gather_tests
using game_gather_tests::GameGatherTest;
namespace gg = game_gather_tests;

TEST_F(GameGatherTest, AGatheringRunsFromItsRequestToTheObjectsDepletion)
{
    Learn();
    PlaceTool(3);
    StartOn(m_pkObject);
    EXPECT_EQ(m_kSent, (std::vector<gg::Sent>{{8, 45, gg::Body({gg::kObjectHandle})}}));
    EXPECT_EQ(m_spGather->GetGatherState(), GatherController::kRequested);
    // A second start while the request runs is ignored.
    StartOn(m_pkObject);
    EXPECT_EQ(m_kSent.size(), 1u);
    // The server accepts: the character gathers holding the row's item.
    EXPECT_TRUE(Deliver(8, 46, gg::Body({gg::kSickle, gg::kObjectHandle, 0x0B01}), m_spGather.get()));
    EXPECT_EQ(m_spGather->GetGatherState(), GatherController::kGathering);
    EXPECT_EQ(Gathering(g_PKMAINCHAR), std::make_pair(gg::kHerbBundle, gg::kObjectHandle));
    StartOn(m_pkObject);
    EXPECT_EQ(m_kSent.size(), 1u);
    // The player asks to stop; the server's end depletes the object and ends the action.
    m_spGather->OnEvent(GatherController::kEventStop, 0, nullptr);
    EXPECT_EQ(m_kSent.back(), (gg::Sent{8, 50, {}}));
    EXPECT_EQ(m_spGather->GetGatherState(), GatherController::kStopRequested);
    // The bar's end is not taken while a stop is asked.
    m_spGather->OnEvent(GatherController::kEventBarEnded, 0, nullptr);
    EXPECT_EQ(m_kSent.size(), 2u);
    EXPECT_TRUE(Deliver(8, 51, gg::Body({0x0B01, gg::kObjectHandle}), m_spGather.get()));
    EXPECT_EQ(m_spGather->GetGatherState(), GatherController::kIdle);
    EXPECT_EQ(Gathering(g_PKMAINCHAR), std::make_pair(uint16_t(0xFFFF), uint16_t(0xFFFF)));
}

// A kind that needs no tool: the server's answer names no item (or one without a row), and the
// kind's first row still gives what the gatherer holds.
TEST_F(GameGatherTest, AKindWithoutToolGathersWhenTheAnswerNamesNoTool)
{
    constexpr uint16_t kBushHandle = 0x4002;
    DataTableWriter kMobs(MobInfoTable::kLayoutId);
    // Monster 4 is of gathering type 9 (MobInfo byte 99): gather kind 0.
    ASSERT_TRUE(kMobs.AddRow(TableRowBuilder().PutU16(4).PutZeros(97).PutU32(9).PutZeros(5)));
    ASSERT_TRUE(kMobs.WriteFile(m_kFolder.Path("MobInfo.qzt").c_str()));
    MobInfoTable::Release();
    ASSERT_TRUE(MobInfoTable::Load(m_kFolder.Path("MobInfo.qzt").c_str()));
    Char* pkBush = new Char();
    pkBush->SetHandle(kBushHandle);
    pkBush->SetMobRows(4);
    CharMgr::Get().Register(pkBush, false);
    Learn();
    for (const uint16_t usTool : {uint16_t(0xFFFF), uint16_t(999)})
    {
        SCOPED_TRACE(usTool);
        m_kSent.clear();
        StartOn(pkBush);
        ASSERT_EQ(m_kSent, (std::vector<gg::Sent>{{8, 45, gg::Body({kBushHandle})}}));
        EXPECT_TRUE(Deliver(8, 46, gg::Body({usTool, kBushHandle, 0x0B01}), m_spGather.get()));
        EXPECT_EQ(m_spGather->GetGatherState(), GatherController::kGathering);
        EXPECT_EQ(Gathering(g_PKMAINCHAR), std::make_pair(gg::kHerbBundle, kBushHandle));
        EXPECT_TRUE(Deliver(8, 51, gg::Body({0x0B01, kBushHandle}), m_spGather.get()));
        EXPECT_EQ(m_spGather->GetGatherState(), GatherController::kIdle);
    }
    // Kind 1 needs its tool: an answer without one starts nothing.
    PlaceTool(3);
    StartOn(m_pkObject);
    ASSERT_EQ(m_spGather->GetGatherState(), GatherController::kRequested);
    EXPECT_TRUE(Deliver(8, 46, gg::Body({0xFFFF, gg::kObjectHandle, 0x0B01}), m_spGather.get()));
    EXPECT_EQ(Gathering(g_PKMAINCHAR), std::make_pair(uint16_t(0xFFFF), uint16_t(0xFFFF)));
    MobInfoTable::Release();
}

TEST_F(GameGatherTest, ACancelledBarTellsTheServerAndARefusalReturnsToIdle)
{
    Learn();
    PlaceTool(0);
    StartOn(m_pkObject);
    ASSERT_TRUE(Deliver(8, 46, gg::Body({gg::kSickle, gg::kObjectHandle, 0x0B01}), m_spGather.get()));
    m_spGather->OnEvent(GatherController::kEventBarEnded, 0, nullptr);
    EXPECT_EQ(m_kSent.back(), (gg::Sent{8, 48, {}}));
    EXPECT_EQ(m_spGather->GetGatherState(), GatherController::kIdle);
    EXPECT_EQ(Gathering(g_PKMAINCHAR), std::make_pair(uint16_t(0xFFFF), uint16_t(0xFFFF)));
    // A refused request (any other result) returns to idle without collecting.
    StartOn(m_pkObject);
    ASSERT_EQ(m_spGather->GetGatherState(), GatherController::kRequested);
    EXPECT_TRUE(Deliver(8, 46, gg::Body({gg::kSickle, gg::kObjectHandle, 0x0B02}), m_spGather.get()));
    EXPECT_EQ(m_spGather->GetGatherState(), GatherController::kIdle);
    EXPECT_EQ(Gathering(g_PKMAINCHAR), std::make_pair(uint16_t(0xFFFF), uint16_t(0xFFFF)));
}

TEST_F(GameGatherTest, StartsThatCannotGatherPrintTheirTextAndSendNothing)
{
    struct Case
    {
        bool bLearned;
        int32_t iToolCell;  // -1: no tool
        uint32_t uiText;
    };
    const Case akCases[] = {
        {false, 0, gg::kTextCannotGather},
        {true, -1, gg::kTextNoTool},
        // Beyond the 48 usable bag cells without charged bag effects.
        {true, 48, gg::kTextToolNotUsable},
        {true, 95, gg::kTextToolNotUsable},
    };
    for (const Case& kCase : akCases)
    {
        Inventory::Reset();
        LearnedSkillList::Get().Clear();
        m_kTexts.kTexts.clear();
        if (kCase.bLearned)
            Learn();
        if (kCase.iToolCell >= 0)
            PlaceTool(static_cast<uint32_t>(kCase.iToolCell));
        StartOn(m_pkObject);
        EXPECT_EQ(m_kTexts.kTexts, std::vector<std::string>{std::to_string(kCase.uiText)}) << kCase.iToolCell;
        EXPECT_TRUE(m_kSent.empty());
        EXPECT_EQ(m_spGather->GetGatherState(), GatherController::kIdle);
    }
    // The last usable cell is accepted.
    Inventory::Reset();
    PlaceTool(47);
    StartOn(m_pkObject);
    EXPECT_EQ(m_kSent.size(), 1u);
}

// With the bar's scene there: the accepted gathering starts the bar with the row's time, halved
// while a fast-gathering charged effect (kind 5) runs, and a zone as wide as the tool's style (3
// for a tool whose name begins with neither A, C nor M); a bag effect (kind 2) makes 24 more bag
// cells usable per point of its value.
TEST_F(GameGatherTest, TheBarRunsTheRowsTimeHalvedByAFastGatherEffectAndBagEffectsWidenTheUsableCells)
{
    ASSERT_TRUE(statessets::CopySampleHudScenes(os::ResolvePath(GetProgramDir())));
    NiRefPtr<GatherController> spGather = new GatherController();
    m_spRoot->AttachChild(spGather.get());
    spGather->SetOwner(&m_kTexts);
    m_spRoot->UpdateChildren(0.0f);
    GatherBarWin* pkBar = spGather->GetGatherBar();
    ASSERT_NE(pkBar, nullptr);
    ASSERT_GE(pkBar->GetBarWidth(), 3);

    // Charged effect rows: 7 of kind 5 (fast gathering), 8 of kind 2 (one more bag page).
    DataTableWriter kEffects(ChargedEffectTable::kLayoutId);
    for (const auto& [usId, uiKind] : {std::pair<uint16_t, uint32_t>{7, 5}, {8, 2}})
        ASSERT_TRUE(kEffects.AddRow(TableRowBuilder().PutU16(usId).PutZeros(34).PutU32(uiKind).PutU32(1).PutZeros(102)));
    ASSERT_TRUE(kEffects.WriteFile(m_kFolder.Path("ChargedEffect.qzt").c_str()));
    ChargedEffectTable::Release();
    ASSERT_TRUE(ChargedEffectTable::Load(m_kFolder.Path("ChargedEffect.qzt").c_str()));
    ClearChargedEffects();

    Learn();
    // The tool in cell 60: beyond the 48 usable cells until the bag effect runs.
    PlaceTool(60);
    spGather->OnEvent(GatherController::kEventStart, reinterpret_cast<uintptr_t>(m_pkObject), nullptr);
    EXPECT_TRUE(m_kSent.empty());
    AddChargedEffect(ChargedEffectRecord{1, 8, 0, 0});
    for (const bool bFast : {false, true})
    {
        SCOPED_TRACE(bFast);
        if (bFast)
            AddChargedEffect(ChargedEffectRecord{2, 7, 0, 0});
        m_kSent.clear();
        spGather->OnEvent(GatherController::kEventStart, reinterpret_cast<uintptr_t>(m_pkObject), nullptr);
        ASSERT_EQ(m_kSent.size(), 1u);
        ASSERT_TRUE(Deliver(8, 46, gg::Body({gg::kSickle, gg::kObjectHandle, 0x0B01}), spGather.get()));
        ASSERT_EQ(spGather->GetGatherState(), GatherController::kGathering);
        EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkBar));
        // Sweeps of one second, as many as the row's milliseconds (4000, or 2000 when fast).
        EXPECT_FLOAT_EQ(pkBar->GetDurationSeconds(), bFast ? 2000.0f : 4000.0f);
        EXPECT_EQ(pkBar->GetZoneEnd() - pkBar->GetZoneStart(), 3);
        ASSERT_TRUE(Deliver(8, 51, gg::Body({0x0B01, gg::kObjectHandle}), spGather.get()));
    }
    ClearChargedEffects();
    ChargedEffectTable::Release();
}

TEST_F(GameGatherTest, OtherGatherersAndShortOrForeignMessages)
{
    Char* pkOther = new Char();
    pkOther->SetHandle(0x3001);
    CharMgr::Get().Register(pkOther, false);
    EXPECT_TRUE(Deliver(8, 47, gg::Body({0x3001, gg::kObjectHandle, gg::kSickle}), m_spGather.get()));
    EXPECT_EQ(Gathering(pkOther), std::make_pair(gg::kHerbBundle, gg::kObjectHandle));
    EXPECT_TRUE(Deliver(8, 52, gg::Body({0x3001, gg::kObjectHandle}), m_spGather.get()));
    EXPECT_EQ(Gathering(pkOther), std::make_pair(uint16_t(0xFFFF), uint16_t(0xFFFF)));
    // An unknown gatherer is skipped (the main character gathers on nothing).
    EXPECT_TRUE(Deliver(8, 47, gg::Body({0x3999, gg::kObjectHandle, gg::kSickle}), m_spGather.get()));
    EXPECT_EQ(Gathering(g_PKMAINCHAR), std::make_pair(uint16_t(0xFFFF), uint16_t(0xFFFF)));
    // A short message is taken and changes nothing; foreign messages are not taken.
    EXPECT_TRUE(Deliver(8, 46, {0x01}, m_spGather.get()));
    EXPECT_EQ(m_spGather->GetGatherState(), GatherController::kIdle);
    EXPECT_FALSE(Deliver(8, 53, {}, m_spGather.get()));
    EXPECT_FALSE(Deliver(9, 46, gg::Body({1, 2, 3}), m_spGather.get()));
}

TEST_F(GameGatherTest, ProductionRequestsAndAnswers)
{
    const uint16_t usSkill = 29101;
    m_spProduction->OnEvent(ProductionController::kEventProduce, reinterpret_cast<uintptr_t>(&usSkill), nullptr);
    EXPECT_EQ(m_kSent, (std::vector<gg::Sent>{{8, 53, gg::Body({usSkill})}}));
    // A failed product prints its text.
    EXPECT_TRUE(Deliver(8, 59, gg::Body({0, 0x0B02}), m_spProduction.get()));
    EXPECT_EQ(m_kTexts.kTexts, std::vector<std::string>{std::to_string(gg::kTextProductionFailed)});
    m_spProduction->OnEvent(ProductionController::kEventStop, 0, nullptr);
    EXPECT_EQ(m_kSent.back(), (gg::Sent{8, 57, {}}));
    // The production value of a learned production skill.
    ASSERT_TRUE(LearnedSkillList::Get().Add(usSkill, {}, 1));
    EXPECT_TRUE(Deliver(18, 29, {0xAD, 0x71, 7, 0, 0, 0}, m_spProduction.get()));
    EXPECT_EQ(LearnedSkillList::Get().FindSkillEntry(usSkill)->uiValue, 7u);
    EXPECT_TRUE(Deliver(8, 55, {}, m_spProduction.get()));
    EXPECT_FALSE(Deliver(8, 46, {}, m_spProduction.get()));
    // The server stops the production: its text; a made product prints nothing; the answers about
    // other characters are taken also for a handle nobody has.
    m_kTexts.kTexts.clear();
    EXPECT_TRUE(Deliver(8, 54, {}, m_spProduction.get()));
    EXPECT_EQ(m_kTexts.kTexts, std::vector<std::string>{std::to_string(gg::kTextProductionStopped)});
    EXPECT_TRUE(Deliver(8, 59, gg::Body({0, 0x0B01}), m_spProduction.get()));
    EXPECT_EQ(m_kTexts.kTexts.size(), 1u);
    for (const int iCommand : {56, 58, 60})
        EXPECT_TRUE(Deliver(8, iCommand, gg::Body({0x3999}), m_spProduction.get())) << iCommand;
    EXPECT_FALSE(Deliver(8, 61, {}, m_spProduction.get()));
}

// The production answers' effects start at the frame time they arrive in: late in a session they
// are still there at the next effect update.
TEST_F(GameGatherTest, ProductionEffectsStartAtTheCurrentFrameTime)
{
    const struct
    {
        const char* pcCase;
        uint16_t usCommand;
        std::vector<uint8_t> kBody;
    } akCases[] = {
        {"own product made", 59, gg::Body({0, 0x0B01})},
        {"own product failed", 59, gg::Body({0, 0x0B02})},
        {"another's product made", 60, gg::Body({gg::kObjectHandle})},
    };
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcCase);
        EffectScenes kScenes({"PrdctSucc", "PrdctFail"});
        ASSERT_TRUE(kScenes.Ready());
        constexpr float kNow = 500.0f;
        EffectManager::Get().GetHooks().kFrameTime = [] { return kNow; };
        EXPECT_TRUE(Deliver(8, kCase.usCommand, kCase.kBody, m_spProduction.get()));
        ASSERT_EQ(EffectManager::Get().GetCount(), 1u);
        EffectManager::Get().Update(kNow + 0.05f);
        EXPECT_EQ(EffectManager::Get().GetCount(), 1u);
        EffectManager::Get().RemoveAll();
    }
}

TEST_F(GameGatherTest, EnteringTheGameMakesBothControllersOwnedByTheState)
{
    GetGameSeams() = GameSeams();
    InstallGathering();
    GameFrameWork kGame;
    RunGameStep(&kGame, GameStep::kGatherProduceControllers, 0.0f);
    GatherController* pkGather = GetGatherController();
    ASSERT_NE(pkGather, nullptr);
    ASSERT_NE(GetProductionController(), nullptr);
    EXPECT_EQ(pkGather->GetOwner(), &kGame);
    EXPECT_EQ(pkGather->GetParent(), &GetEventTreeRoot());
    RunGameStep(&kGame, GameStep::kReleaseListenerManagers, 0.0f);
    EXPECT_EQ(pkGather->GetState(), PgEventNode::kFinished);
    EXPECT_EQ(pkGather->GetOwner(), nullptr);
    UpdateEventTree(0.0f);
    EXPECT_EQ(GetGatherController(), nullptr);
    GetGameSeams() = GameSeams();
}

// ---- The wedding listener and the set-item lookups ---------------------------------------------------

TEST_F(GameGatherTest, TheWeddingListenerTakesItsMessagesAndKeepsTheProposal)
{
    WeddingListener* pkListener = GetWeddingListener(&m_kTexts);
    ASSERT_NE(pkListener, nullptr);
    EXPECT_EQ(GetWeddingListener(&m_kTexts), pkListener);
    EXPECT_EQ(pkListener->GetOwner(), &m_kTexts);
    std::vector<uint8_t> kProposal(37, 0);
    kProposal[8] = 0x37;
    for (size_t i = 0; i < 6; ++i)
    {
        const size_t uiAt = std::array<size_t, 6>{9, 17, 21, 25, 29, 33}[i];
        kProposal[uiAt] = static_cast<uint8_t>(10 + i);
    }
    // Bytes 13 to 16 are not read.
    kProposal[13] = 0xEE;
    EXPECT_TRUE(Deliver(4, 129, kProposal, pkListener));
    EXPECT_EQ(pkListener->GetProposalKind(), 7);
    EXPECT_EQ(pkListener->GetProposalValues(), (std::array<int32_t, 6>{10, 11, 12, 13, 14, 15}));
    // A record too short for its last value is taken and changes nothing.
    kProposal.resize(36);
    kProposal[8] = 0x02;
    EXPECT_TRUE(Deliver(4, 129, kProposal, pkListener));
    EXPECT_EQ(pkListener->GetProposalKind(), 7);
    EXPECT_TRUE(Deliver(8, 90, {}, pkListener));
    EXPECT_FALSE(Deliver(8, 91, {}, pkListener));
    EXPECT_FALSE(Deliver(4, 130, {}, pkListener));
    EXPECT_FALSE(Deliver(9, 84, {}, pkListener));
}

TEST_F(GameGatherTest, TheWeddingResultQuestionIsAnsweredOnceWithTheRefusalRequest)
{
    WeddingListener* pkListener = GetWeddingListener(&m_kTexts);
    std::vector<gg::Sent> kSent;
    GetWeddingHooks().kSend = [&kSent](const GameRequest& kRequest) {
        kSent.push_back({kRequest.ucDepartment, kRequest.usCommand, kRequest.kBody});
    };
    const uint32_t uiNo = 0;
    const uint32_t uiYes = 1;
    // Without a question nothing is sent.
    pkListener->OnEvent(WeddingListener::kEventAnswer, reinterpret_cast<uintptr_t>(&uiNo), nullptr);
    EXPECT_TRUE(kSent.empty());
    EXPECT_TRUE(Deliver(8, 93, gg::Body({4996}), pkListener));
    EXPECT_TRUE(pkListener->IsAwaitingAnswer());
    // The second button refuses: the question is over, a later first-button answer sends nothing.
    pkListener->OnEvent(WeddingListener::kEventAnswer, reinterpret_cast<uintptr_t>(&uiYes), nullptr);
    EXPECT_FALSE(pkListener->IsAwaitingAnswer());
    pkListener->OnEvent(WeddingListener::kEventAnswer, reinterpret_cast<uintptr_t>(&uiNo), nullptr);
    EXPECT_TRUE(kSent.empty());
    EXPECT_TRUE(Deliver(8, 93, gg::Body({4996}), pkListener));
    pkListener->OnEvent(WeddingListener::kEventAnswer, reinterpret_cast<uintptr_t>(&uiNo), nullptr);
    EXPECT_EQ(kSent, (std::vector<gg::Sent>{{8, 94, {}}}));
    EXPECT_FALSE(pkListener->IsAwaitingAnswer());
    pkListener->OnEvent(WeddingListener::kEventAnswer, reinterpret_cast<uintptr_t>(&uiNo), nullptr);
    EXPECT_EQ(kSent.size(), 1u);
    // Result texts go to the owner; a short answer is taken and shows nothing.
    m_kTexts.kTexts.clear();
    EXPECT_TRUE(Deliver(8, 93, {0x80}, pkListener));
    EXPECT_TRUE(m_kTexts.kTexts.empty());
    GetWeddingHooks() = WeddingHooks();
    for (MessageWin* pkBox : OpenBoxes())
        pkBox->TakeResult(MessageWin::RESULT_FIRST);
}

// The date (8/84), answer (8/87) and result (8/93) answers: their success codes show their boxes
// (the date boxes with the local date in the table's format, or with no date when the format gives
// nothing), the result texts go to the owner, any other code posts its error text.
TEST_F(GameGatherTest, TheWeddingAnswersShowTheirBoxesAndPostTheirTexts)
{
    const auto LoadTexts = [this](const char* pcDateFormat) {
        DataTableWriter kText(TextTableFile::kLayoutId);
        const std::pair<uint32_t, const char*> akTexts[] = {
            {0x64CCA7C4, pcDateFormat},   {0x7AFED2CE, "Wedding day %s"}, {0x8908C0D3, "New day %s"},
            {0xEE1DE136, "Declined"},     {0x69B4ABA3, "Result one"},     {0x7CBCC7B9, "Result two"},
            {0x1030E51D, "Result three"}, {0x0A6E6E51, "Asked"},
        };
        for (const auto& [uiKey, pcText] : akTexts)
            kText.AddRow(TableRowBuilder().PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(pcText));
        return kText.WriteFile(m_kFolder.Path("TextData.qzt").c_str()) && TextData::Load(m_kFolder.Path("TextData.qzt").c_str());
    };
    ASSERT_TRUE(LoadTexts("%Y"));
    WeddingListener* pkListener = GetWeddingListener(&m_kTexts);
    std::vector<std::pair<int, uintptr_t>> kOps;
    GetWeddingHooks().kWindowOp = [&kOps](WeddingOp eOp, uintptr_t uiA, uintptr_t) {
        kOps.emplace_back(static_cast<int>(eOp), uiA);
    };
    const auto BoxText = [] {
        const std::vector<MessageWin*> kBoxes = OpenBoxes();
        if (kBoxes.empty() || kBoxes[0]->GetLine(0) == nullptr || kBoxes[0]->GetLine(0)->GetText() == nullptr)
            return std::string("(no box)");
        return std::string(kBoxes[0]->GetLine(0)->GetText());
    };
    const auto CloseBoxes = [] {
        for (MessageWin* pkBox : OpenBoxes())
            pkBox->TakeResult(MessageWin::RESULT_FIRST);
        UiWindowManager::Get().ProcessEvents();
    };
    // 2001-09-09 (1 000 000 000 s) is in 2001 in every time zone.
    const std::vector<uint8_t> kDate = {0x00, 0x13, 0x00, 0xCA, 0x9A, 0x3B};
    EXPECT_TRUE(Deliver(8, 84, kDate, pkListener));
    EXPECT_EQ(BoxText(), "Wedding day 2001");
    CloseBoxes();
    std::vector<uint8_t> kChanged = kDate;
    kChanged[0] = 0x06;
    EXPECT_TRUE(Deliver(8, 84, kChanged, pkListener));
    EXPECT_EQ(BoxText(), "New day 2001");
    CloseBoxes();
    // A format that gives nothing leaves the date out, and the box still comes.
    ASSERT_TRUE(LoadTexts(""));
    EXPECT_TRUE(Deliver(8, 84, kDate, pkListener));
    EXPECT_EQ(BoxText(), "Wedding day ");
    CloseBoxes();
    ASSERT_TRUE(LoadTexts("%Y"));

    EXPECT_TRUE(Deliver(8, 87, gg::Body({4930}), pkListener));
    EXPECT_EQ(BoxText(), "Declined");
    CloseBoxes();
    EXPECT_TRUE(Deliver(8, 87, gg::Body({4928}), pkListener));
    ASSERT_EQ(kOps.size(), 1u);
    EXPECT_EQ(kOps[0].first, static_cast<int>(WeddingOp::kAnswerWinPayload));
    EXPECT_TRUE(OpenBoxes().empty());

    m_kTexts.kTexts.clear();
    for (const uint16_t usCode : {4992, 4998, 4999})
        EXPECT_TRUE(Deliver(8, 93, gg::Body({usCode}), pkListener));
    EXPECT_EQ(m_kTexts.kTexts, (std::vector<std::string>{"Result one", "Result two", "Result three"}));
    EXPECT_TRUE(Deliver(8, 93, gg::Body({4997}), pkListener));
    EXPECT_EQ(BoxText(), "Asked");
    EXPECT_FALSE(pkListener->IsAwaitingAnswer());
    CloseBoxes();

    // Other codes post their error text, one each.
    m_kTexts.kTexts.clear();
    EXPECT_TRUE(Deliver(8, 84, {0x01, 0x00, 0, 0, 0, 0}, pkListener));
    EXPECT_TRUE(Deliver(8, 87, gg::Body({1}), pkListener));
    EXPECT_TRUE(Deliver(8, 93, gg::Body({1}), pkListener));
    EXPECT_EQ(m_kTexts.kTexts.size(), 3u);
    EXPECT_TRUE(OpenBoxes().empty());
    GetWeddingHooks() = WeddingHooks();
}

// The window messages reach the wedding window operations with their payloads; the result's
// question is a kind-5 box with its text, and the failed result a box with the second table's text.
TEST_F(GameGatherTest, TheWeddingWindowMessagesReachTheirOperationsAndTheResultBoxesShowTheirTexts)
{
    ASSERT_TRUE(LoadTestTexts(m_kFolder.Path(""), {{0xCAEDDB1D, "Answer?"}}));
    ASSERT_TRUE(LoadTestTexts(m_kFolder.Path(""), {{0x89C0CDB9, "Failed"}}, true));
    WeddingListener* pkListener = GetWeddingListener(&m_kTexts);
    struct Op
    {
        WeddingOp eOp;
        uintptr_t uiA;
        uintptr_t uiB;
        bool operator==(const Op&) const = default;
    };
    std::vector<Op> kOps;
    int iCommandSeen = -1;
    size_t uiPayloadSeen = 0;
    GetWeddingHooks().kWindowOp = [&](WeddingOp eOp, uintptr_t uiA, uintptr_t uiB) {
        kOps.push_back({eOp, uiA, eOp == WeddingOp::kWeddingOperation ? 0 : uiB});
        if (eOp == WeddingOp::kWeddingOperation)
        {
            iCommandSeen = static_cast<int>(uiA);
            uiPayloadSeen = reinterpret_cast<const ByteReader*>(uiB)->Size();
        }
    };
    std::vector<uint8_t> kProposal(37, 0);
    EXPECT_TRUE(Deliver(4, 129, kProposal, pkListener));
    const std::vector<uint8_t> kInfo = {1, 2, 3, 4, 5};
    EXPECT_TRUE(pkListener->OnPacket(4, 148, ByteReader(kInfo.data(), kInfo.size())));
    EXPECT_EQ(kOps, (std::vector<Op>{{WeddingOp::kRefreshInfoWin, 0, 0},
                                     {WeddingOp::kInfoWinPayload, reinterpret_cast<uintptr_t>(kInfo.data()), 5}}));
    for (const int iCommand : {78, 80, 82, 89})
    {
        SCOPED_TRACE(iCommand);
        kOps.clear();
        EXPECT_TRUE(Deliver(8, iCommand, {9, 9, 9}, pkListener));
        ASSERT_EQ(kOps.size(), 1u);
        EXPECT_EQ(kOps[0].eOp, WeddingOp::kWeddingOperation);
        EXPECT_EQ(iCommandSeen, iCommand);
        EXPECT_EQ(uiPayloadSeen, 3u);
    }
    const auto Boxes = [] {
        std::vector<std::pair<uint32_t, std::string>> kSeen;
        for (MessageWin* pkBox : OpenBoxes())
            kSeen.emplace_back(pkBox->GetKind(), pkBox->GetLine(0) && pkBox->GetLine(0)->GetText()
                                                     ? pkBox->GetLine(0)->GetText() : "");
        for (MessageWin* pkBox : OpenBoxes())
            pkBox->TakeResult(MessageWin::RESULT_SECOND);
        UiWindowManager::Get().ProcessEvents();
        return kSeen;
    };
    EXPECT_TRUE(Deliver(8, 93, gg::Body({4996}), pkListener));
    EXPECT_TRUE(pkListener->IsAwaitingAnswer());
    EXPECT_EQ(Boxes(), (std::vector<std::pair<uint32_t, std::string>>{{5u, "Answer?"}}));
    EXPECT_TRUE(Deliver(8, 93, gg::Body({5001}), pkListener));
    EXPECT_EQ(Boxes(), (std::vector<std::pair<uint32_t, std::string>>{{1u, "Failed"}}));
    EXPECT_TRUE(m_kTexts.kTexts.empty());
    GetWeddingHooks() = WeddingHooks();
    TextData2::Release();
}

TEST_F(GameGatherTest, SetItemLookupsCompareWholeNames)
{
    DataTableWriter kViews(SetItemViewTable::kLayoutId);
    for (const char* pcName : {"Oak", "OakSet", "Oak"})
        ASSERT_TRUE(kViews.AddRow(TableRowBuilder().PutText(pcName, 32).PutU32(1)));
    ASSERT_TRUE(kViews.WriteFile(m_kFolder.Path("SetItemView.qzt").c_str()));
    ASSERT_TRUE(SetItemViewTable::Load(m_kFolder.Path("SetItemView.qzt").c_str()));
    DataTableWriter kSets(SetItemTable::kLayoutId);
    for (const char* pcEffect : {"OakSet", "Pine", "OakSet"})
        ASSERT_TRUE(kSets.AddRow(TableRowBuilder().PutText("Member", 32).PutU8(2).PutText(pcEffect, 32)));
    ASSERT_TRUE(kSets.WriteFile(m_kFolder.Path("SetItem.qzt").c_str()));
    ASSERT_TRUE(SetItemTable::Load(m_kFolder.Path("SetItem.qzt").c_str()));

    const SetItemViewTable* pkViews = SetItemViewTable::GetInstance();
    EXPECT_EQ(FindSetItemView("Oak"), pkViews->GetRow(0));
    EXPECT_EQ(FindSetItemView("OakSet"), pkViews->GetRow(1));
    EXPECT_EQ(FindSetItemView("oak"), nullptr);
    EXPECT_EQ(FindSetItemView(""), nullptr);
    EXPECT_EQ(FindSetItemView(nullptr), nullptr);
    // No SetItemEffect table loaded: nothing found.
    EXPECT_EQ(FindSetItemEffect("Oak"), nullptr);
    std::vector<const uint8_t*> kRows;
    CollectSetItems("OakSet", kRows);
    const SetItemTable* pkSets = SetItemTable::GetInstance();
    EXPECT_EQ(kRows, (std::vector<const uint8_t*>{pkSets->GetRow(0), pkSets->GetRow(2)}));
    CollectSetItems(nullptr, kRows);
    EXPECT_EQ(kRows.size(), 2u);
    SetItemViewTable::Release();
    SetItemTable::Release();
}

namespace game_gather_tests
{
// 4/61: skill points, 4 reserved bytes, the claimed count, then 12-byte entries (id, cool-down
// seconds, two level bytes, value).
std::vector<uint8_t> SkillListBlock(uint16_t usClaimed, std::initializer_list<uint16_t> kSkills)
{
    std::vector<uint8_t> kBlock = {7, 0, 0, 0, 0, static_cast<uint8_t>(usClaimed & 0xFF), static_cast<uint8_t>(usClaimed >> 8)};
    for (const uint16_t usSkill : kSkills)
    {
        const std::vector<uint8_t> kEntry = {static_cast<uint8_t>(usSkill & 0xFF), static_cast<uint8_t>(usSkill >> 8), 0, 0, 0, 0,
                                             0x21, 0, 5, 0, 0, 0};
        kBlock.insert(kBlock.end(), kEntry.begin(), kEntry.end());
    }
    return kBlock;
}

// 4/71 with the sickle (a class-0 item: one data byte) in a bag cell.
std::vector<uint8_t> BagBlock(uint8_t ucCell)
{
    return {1, 9, 1, ucCell, 0x24, static_cast<uint8_t>(kSickle & 0xFF), static_cast<uint8_t>(kSickle >> 8), 1};
}
}  // namespace game_gather_tests

TEST_F(GameGatherTest, TheZoneLoginsSkillListAndBagBlocksGiveTheGatheringItsSkillAndTool)
{
    // Without them the start is refused with its text.
    StartOn(m_pkObject);
    EXPECT_TRUE(m_kSent.empty());
    std::vector<uint8_t> kSkills = gg::SkillListBlock(2, {100, gg::kHerbSkill});
    ByteReader kSkillReader(kSkills.data(), kSkills.size());
    EXPECT_TRUE(TakeCharacterDataBlock(61, kSkillReader));
    ASSERT_NE(LearnedSkillList::Get().FindSkillEntry(gg::kHerbSkill), nullptr);
    EXPECT_NE(LearnedSkillList::Get().FindLearned(100), nullptr);
    std::vector<uint8_t> kBag = gg::BagBlock(2);
    ByteReader kBagReader(kBag.data(), kBag.size());
    EXPECT_TRUE(TakeCharacterDataBlock(71, kBagReader));
    const ItemObject* pkTool = Inventory::Get().GetItem(kInvBag, 2);
    ASSERT_NE(pkTool, nullptr);
    EXPECT_EQ(pkTool->GetItemId(), gg::kSickle);
    StartOn(m_pkObject);
    EXPECT_EQ(m_kSent, (std::vector<gg::Sent>{{8, 45, gg::Body({gg::kObjectHandle})}}));
}

TEST_F(GameGatherTest, ASkillListClaimingMoreEntriesThanItHoldsLearnsOnlyThoseThere)
{
    // Three claimed, one and a half there: the whole entry is learned, the cut one is not read.
    std::vector<uint8_t> kSkills = gg::SkillListBlock(3, {gg::kHerbSkill, 100});
    kSkills.resize(kSkills.size() - 6);
    ByteReader kReader(kSkills.data(), kSkills.size());
    EXPECT_TRUE(TakeCharacterDataBlock(61, kReader));
    EXPECT_NE(LearnedSkillList::Get().FindSkillEntry(gg::kHerbSkill), nullptr);
    EXPECT_EQ(LearnedSkillList::Get().FindLearned(100), nullptr);
    // A bag message whose entry is cut places nothing.
    std::vector<uint8_t> kBag = gg::BagBlock(0);
    kBag.pop_back();
    ByteReader kBagReader(kBag.data(), kBag.size());
    EXPECT_TRUE(TakeCharacterDataBlock(71, kBagReader));
    EXPECT_EQ(Inventory::Get().GetItem(kInvBag, 0), nullptr);
}
