// The item use controller: the decision on a bag item (refusals with their texts, questions and
// their answers, hand-overs, the use request), the cast of an item skill (12/25 at its end or when
// the character moves), the server's answers (the cool-down started once), one use at a time, and
// the quick slots' item uses reaching it. Requests are recorded byte for byte.
#include "client/app/application/FrameWorkRegistry.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/framework/PgFrameWorkManager.h"
#include "client/app/framework/PgEventNode.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/skills/ShortcutData.h"
#include "client/characters/trade/TradeState.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/MapInfoTable.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/data/text/TextTableFile.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/hudextras/GameHud.h"
#include "client/states/game/items/GameItemMessages.h"
#include "client/states/game/items/ItemUseController.h"
#include "client/states/game/minihouse/GameMiniHouseState.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/windows/guild/npc/GuildNameChangeWin.h"
#include "client/windows/mount/RidePetWin.h"
#include "client/windows/quickslot/ShortCutServices.h"
#include "client/windows/sample/SampleMenuScenes.h"
#include "client/windows/pattern/DragSlotRecord.h"
#include "client/windows/guildmenu/GuildPropensityWin.h"
#include "client/windows/sample/guild/SampleGuildScenes.h"
#include "client/windows/sample/guild/SampleGuildWarScenes.h"
#include "client/world/map/WorldMap.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "platform/os/ByteReader.h"
#include "platform/os/OsServices.h"
#include "client/states/tests/StatesSampleSets.h"
#include "client/windows/hud/CastingBarWin.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace item_use_tests
{
// Items (bag slot = id - 2000 for the ones placed by PlaceAll).
constexpr uint16_t kPlain = 2001;       // no skill, use type 1: sent at once
constexpr uint16_t kInstant = 2002;     // skill "Quick" (no casting time)
constexpr uint16_t kCast = 2003;        // skill "Slow" (1500 ms)
constexpr uint16_t kWings = 2004;       // skill "UseSilverWings"
constexpr uint16_t kAsk = 2005;         // use type 4, use kind 1: a question, then 12/21
constexpr uint16_t kAskEquip = 2006;    // use type 4, use kind 0: a question, then 12/15
constexpr uint16_t kAskByte = 2007;     // use type 4, use kind 1, map-use 4: then 45/16
constexpr uint16_t kRoar = 2008;        // use type 4, view "Roar", level 30
constexpr uint16_t kWing13 = 2009;      // class 13, use type 0
constexpr uint16_t kVault = 2010;       // "MVaultBox", level 20
constexpr uint16_t kGuildName = 2011;   // use type 4, use kind 1, view "GuildName"
constexpr uint16_t kRepairKit = 2012;   // use type 4, use kind 1, map-use 2: the house's repair kit
constexpr uint16_t kGuildTendency = 2013;  // use type 4, use kind 1, view "GuildTendency"
constexpr uint16_t kOats = 2014;        // class 22: a mount's feed
constexpr uint16_t kHelmRed = 2015;     // "Helm(red)": worn, it makes "Helm(blue)" a replacement
constexpr uint16_t kRing = 2016;        // use type 0, view "ProposeRing"
constexpr uint16_t kSpurs = 2017;       // use type 23, ride value 125 at row byte 206
constexpr uint16_t kTreat = 2018;       // use type 22: refreshes the mount window
constexpr uint16_t kRideCall = 2019;    // skill "UseRide" (no casting time)

constexpr uint16_t kSkillQuick = 300;
constexpr uint16_t kSkillSlow = 301;
constexpr uint16_t kSkillWings = 302;
constexpr uint16_t kSkillRide = 303;

constexpr uint32_t kTextTradeOpen = 0x8BAAC2D9;
constexpr uint32_t kTextAskUse = 0xDCEED50E;
constexpr uint32_t kTextNotReady = 0x85F7D6D1;
constexpr uint32_t kTextRoarLevel = 0x7FFED6DE;
constexpr uint32_t kText2VaultLevel = 0x3B54509B;
constexpr uint32_t kText2TargetPending = 0x075F1A1C;
constexpr uint32_t kTextAskReplace = 0x093F290E;
constexpr uint32_t kTextAskPropose = 0x90CCBBDF;
constexpr uint32_t kTextTransformed = 0x226625A6;
constexpr uint32_t kText2RideRefused = 0x20548D7F;

struct ItemRow
{
    uint16_t usId;
    const char* pcName;
    uint32_t uiUseKind;
    uint32_t uiClass;
    uint32_t uiUseType;
    const char* pcSkill;
    uint32_t uiMapUse = 0;
    uint32_t uiLevel = 0;
    const char* pcView = nullptr;  // the internal name when null
    uint32_t uiRideValue = 0;      // row byte 206
};

const std::vector<ItemRow>& ItemRows()
{
    static const std::vector<ItemRow> s_kRows = {
        {kPlain, "Plain", 1, 0, 1, "-"},
        {kInstant, "Instant", 1, 0, 1, "Quick"},
        {kCast, "Cast", 1, 0, 1, "Slow"},
        {kWings, "Wings", 1, 0, 1, "UseSilverWings"},
        {kAsk, "Ask(3)", 1, 0, 4, "-"},
        {kAskEquip, "Helm(blue)", 0, 0, 4, "-"},
        {kAskByte, "Stamp", 1, 0, 4, "-", 4},
        {kRoar, "Horn", 1, 0, 4, "-", 0, 30, "Roar"},
        {kWing13, "Wing13", 1, 13, 0, "-"},
        {kVault, "MVaultBox", 1, 0, 1, "-", 0, 20},
        {kGuildName, "Charter", 1, 0, 4, "-", 0, 0, "GuildName"},
        {kRepairKit, "Kit", 1, 0, 4, "-", 2},
        {kGuildTendency, "Banner", 1, 0, 4, "-", 0, 0, "GuildTendency"},
        {kOats, "Oats", 1, 22, 1, "-"},
        {kHelmRed, "Helm(red)", 0, 0, 1, "-"},
        {kRing, "Ring", 1, 0, 0, "-", 0, 0, "ProposeRing"},
        {kSpurs, "Spurs", 1, 0, 23, "-", 0, 0, nullptr, 125},
        {kTreat, "Treat", 1, 0, 22, "-", 0, 0, nullptr, 125},
        {kRideCall, "Whistle", 1, 0, 1, "UseRide"},
    };
    return s_kRows;
}

std::vector<uint8_t> Body(std::initializer_list<uint8_t> kBytes) { return kBytes; }

struct Sent
{
    int iDepartment;
    int iCommand;
    std::vector<uint8_t> kBody;
    bool operator==(const Sent&) const = default;
};

class ItemUseControllerTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        FinishEventTree();
        ResetReportedSeams();
        GetGameSeams() = GameSeams();
        GetItemUseHooks() = ItemUseHooks();
        ItemTargetSelectionPending() = false;
        InventoryTargetMode() = 0;
        TradeState::Reset();
        ShortcutData::Reset();
        SkillCoolDownList::Get().Clear();
        WriteTables();
        Inventory::Reset();
        CharMgr::Get().Reset();
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        GetCharWorldHooks().kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
            rkPoint = NiPoint3(fX, fY, 0.0f);
            return true;
        };
        g_PKMAINCHAR->SetHandle(1);
        g_PKMAINCHAR->PlaceAt(NiPoint3(0.0f, 0.0f, 0.0f), Char::kNoDirection);
        PlayerCharData::Get().SetLevel(25);
        SkillHooks kSkill;
        kSkill.kGetFrameTime = [this] { return m_fNow; };
        kSkill.kStartCoolTimeForKey = [this](uint16_t usSkill, float, float, float) { m_kCoolDowns.push_back(usSkill); };
        SetSkillHooks(kSkill);
        ItemUseHooks& rkHooks = GetItemUseHooks();
        rkHooks.kSend = [this](const GameRequest& kRequest) {
            m_kSent.push_back({kRequest.ucDepartment, kRequest.usCommand, kRequest.kBody});
        };
        rkHooks.kShowText = [this](const std::string& kText) { m_kTexts.push_back(kText); };
    }
    void TearDown() override
    {
        FinishEventTree();
        UiWindowManager::Get().DestroyAllWindows();
        GetItemUseHooks() = ItemUseHooks();
        GetGameSeams() = GameSeams();
        SetSkillHooks(SkillHooks());
        SkillCoolDownList::Get().Clear();
        TradeState::Reset();
        ShortcutData::Reset();
        Inventory::Reset();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        ItemInfoTable::Release();
        ItemViewInfoTable::Release();
        ActiveSkillTable::Release();
        TextData::Release();
        TextData2::Release();
        ResetReportedSeams();
        FrontEndTest::TearDown();
    }
    void WriteTables()
    {
        DataTableWriter kInfo(ItemInfoTable::kLayoutId);
        DataTableWriter kView(ItemViewInfoTable::kLayoutId);
        for (const ItemRow& k : ItemRows())
        {
            TableRowBuilder kRow;
            kRow.PutU16(k.usId).PutText(k.pcName, 32).PutText(k.pcName, 64).PutU32(k.uiUseKind).PutU32(k.uiClass)
                .PutU32(10).PutZeros(119 - 110).PutU32(k.uiLevel).PutZeros(206 - 123).PutU32(k.uiRideValue)
                .PutZeros(307 - 210).PutU32(k.uiUseType)
                .PutText(k.pcSkill, 32).PutZeros(375 - 343).PutU32(k.uiMapUse).PutZeros(400 - 379);
            ASSERT_TRUE(kInfo.AddRow(kRow));
            ASSERT_TRUE(kView.AddRow(TableRowBuilder().PutU16(k.usId).PutText(k.pcView ? k.pcView : k.pcName, 32).PutZeros(1600)));
        }
        DataTableWriter kSkills(ActiveSkillTable::kLayoutId);
        const auto Skill = [&kSkills](uint16_t usId, const char* pcName, uint32_t uiCastMs) {
            ASSERT_TRUE(kSkills.AddRow(TableRowBuilder().PutU16(usId).PutText(pcName, 32).PutZeros(191 - 34)
                                           .PutU32(uiCastMs).PutU32(10000).PutZeros(510 - 199)));
        };
        Skill(kSkillQuick, "Quick", 0);
        Skill(kSkillSlow, "Slow", 1500);
        Skill(kSkillWings, "UseSilverWings", 0);
        Skill(kSkillRide, "UseRide", 0);
        const auto Texts = [](const std::vector<std::pair<uint32_t, std::string>>& kRows) {
            DataTableWriter kWriter(TextTableFile::kLayoutId);
            for (const auto& [uiKey, kText] : kRows)
                kWriter.AddRow(TableRowBuilder().PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(kText));
            return kWriter;
        };
        // The question row carries a stray conversion: it takes no argument and is shown as written.
        DataTableWriter kText = Texts({{kTextTradeOpen, "trading"},
                                       {kTextAskUse, "use %s? %n"},
                                       {kTextNotReady, "not ready"},
                                       {kTextRoarLevel, "too young to roar"},
                                       {kTextAskReplace, "replace %s?"},
                                       {kTextAskPropose, "propose to %s?"},
                                       {kTextTransformed, "not while transformed"}});
        DataTableWriter kText2 = Texts({{kText2VaultLevel, "level %d needed"},
                                        {kText2TargetPending, "choose the item first"},
                                        {kText2RideRefused, "cannot ride now"}});
        ASSERT_TRUE(kInfo.WriteFile(m_kFolder.Path("ItemInfo.qzt").c_str()));
        ASSERT_TRUE(kView.WriteFile(m_kFolder.Path("ItemViewInfo.qzt").c_str()));
        ASSERT_TRUE(kSkills.WriteFile(m_kFolder.Path("ActiveSkill.qzt").c_str()));
        ASSERT_TRUE(kText.WriteFile(m_kFolder.Path("TextData.qzt").c_str()));
        ASSERT_TRUE(kText2.WriteFile(m_kFolder.Path("TextData2.qzt").c_str()));
        ASSERT_TRUE(ItemInfoTable::Load(m_kFolder.Path("ItemInfo.qzt").c_str()));
        ASSERT_TRUE(ItemViewInfoTable::Load(m_kFolder.Path("ItemViewInfo.qzt").c_str()));
        ASSERT_TRUE(ActiveSkillTable::Load(m_kFolder.Path("ActiveSkill.qzt").c_str()));
        ASSERT_TRUE(TextData::Load(m_kFolder.Path("TextData.qzt").c_str()));
        ASSERT_TRUE(TextData2::Load(m_kFolder.Path("TextData2.qzt").c_str()));
    }
    // The item of the id in the bag slot.
    void Place(uint16_t usId, uint32_t uiSlot)
    {
        ItemRecord kRecord{};
        kRecord[0] = static_cast<uint8_t>(usId);
        kRecord[1] = static_cast<uint8_t>(usId >> 8);
        ItemObjectPtr spItem = CreateItemFromRecord(kRecord);
        ASSERT_NE(spItem, nullptr);
        ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, spItem.get(), uiSlot));
    }
    // Uses the slot and runs the update pass that starts the controller.
    ItemUseController* Use(uint32_t uiSlot)
    {
        EXPECT_TRUE(UseBagItem(&m_kGame, uiSlot));
        ItemUseController* pkController = ItemUseController::Peek();
        Step();
        return pkController;
    }
    void Step(float fSeconds = 0.1f)
    {
        m_fNow += fSeconds;
        UpdateEventTree(m_fNow);
    }
    // The guild boxes an accepted item opened, by what they ask for.
    static std::vector<std::string> HandOvers()
    {
        std::vector<std::string> kOpen;
        for (PgWin* pkWin : UiWindowManager::Get().GetOpenList())
        {
            if (dynamic_cast<GuildNameChangeWin*>(pkWin) != nullptr)
                kOpen.emplace_back("guild name");
            if (dynamic_cast<GuildCombatPropensityChangeWin*>(pkWin) != nullptr)
                kOpen.emplace_back("guild tendency");
        }
        return kOpen;
    }
    // The scenes of the guild-name and guild-tendency boxes in the program's folder.
    static void WriteGuildBoxScenes()
    {
        const std::string kProgram = os::ResolvePath(GetProgramDir());
        ASSERT_TRUE(WriteSampleGuildScenes(kProgram));
        ASSERT_TRUE(WriteSampleGuildWarScenes(kProgram));
    }
    bool Answer(int iCommand)
    {
        const uint8_t ucNone = 0;
        return OfferPacketToTree(12, iCommand, ByteReader(&ucNone, 0));
    }

    TableTestFolder m_kFolder;
    GameFrameWork m_kGame;
    float m_fNow = 10.0f;
    std::vector<Sent> m_kSent;
    std::vector<std::string> m_kTexts;
    std::vector<uint16_t> m_kCoolDowns;
};
}  // namespace item_use_tests

using item_use_tests::ItemUseControllerTest;
using item_use_tests::Sent;
namespace iu = item_use_tests;

TEST_F(ItemUseControllerTest, UsesWithoutQuestionsSendTheSlotOrRefuseWithTheirText)
{
    struct Case
    {
        const char* pcName;
        uint16_t usItem;   // 0: the slot stays empty
        bool bTrade;
        bool bCoolDown;    // the item's skill cools down
        std::vector<Sent> kSent;
        std::vector<std::string> kTexts;
        std::vector<std::string> kHandOvers;
        bool bFinished;
    };
    const std::vector<Case> kCases = {
        {"plain item", iu::kPlain, false, false, {{12, 21, {7}}}, {}, {}, false},
        {"empty slot", 0, false, false, {}, {}, {}, true},
        {"trade open", iu::kPlain, true, false, {}, {"trading"}, {}, true},
        {"skill cooling down", iu::kInstant, false, true, {}, {"not ready"}, {}, true},
        {"wings ignore the cool-down", iu::kWings, false, true, {{12, 21, {7}}}, {}, {}, false},
        {"roar below its level", iu::kRoar, false, false, {}, {"too young to roar"}, {}, true},
        // Event 51 goes to the owner (the state opens the wing-stone window); nothing is missing.
        {"class 13", iu::kWing13, false, false, {}, {}, {}, true},
        {"vault below its level", iu::kVault, false, false, {}, {"level 20 needed"}, {}, true},
    };
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(k.pcName);
        Inventory::Reset();
        TradeState::Get().SetOpen(k.bTrade);
        SkillCoolDownList::Get().Clear();
        if (k.bCoolDown)
        {
            StartSkillCooldown(iu::kSkillQuick, m_fNow, 0.0f, 0.0f);
            StartSkillCooldown(iu::kSkillWings, m_fNow, 0.0f, 0.0f);
        }
        PlayerCharData::Get().SetLevel(k.usItem == iu::kVault ? 19 : 25);
        if (k.usItem != 0)
            Place(k.usItem, 7);
        m_kSent.clear();
        m_kTexts.clear();
        ResetReportedSeams();
        ItemUseController* pkController = Use(7);
        EXPECT_EQ(m_kSent, k.kSent);
        EXPECT_EQ(m_kTexts, k.kTexts);
        EXPECT_EQ(HandOvers(), k.kHandOvers);
        EXPECT_TRUE(GetReportedSeams().empty()) << (GetReportedSeams().empty() ? "" : GetReportedSeams().front());
        // A finished controller leaves the tree at once; an unfinished one waits for the server.
        EXPECT_EQ(ItemUseController::Peek() == nullptr, k.bFinished);
        if (!k.bFinished)
            EXPECT_EQ(ItemUseController::Peek(), pkController);
        FinishEventTree();
    }
}

// While the spectral glow is on, only a ride item is refused, and only when the first abnormal state
// is state 75; while it is off, every item that casts a skill is refused to a transformed character.
TEST_F(ItemUseControllerTest, TheGlowRefusesRidingUnderState75AndOtherwiseATransformedCharacterUsesNoSkillItem)
{
    // Abnormal state row 31 is state 75, row 32 state 373 (it turns the spectral glow on); monster 40
    // is a metamorphosis (mob type 17 at offset 99).
    DataTableWriter kStates(AbStateTable::kLayoutId);
    ASSERT_TRUE(kStates.AddRow(TableRowBuilder().PutU16(31).PutText("Unsaddled", 32).PutU32(75).PutZeros(210)));
    ASSERT_TRUE(kStates.AddRow(TableRowBuilder().PutU16(32).PutText("Spectral", 32).PutU32(373).PutZeros(210)));
    ASSERT_TRUE(kStates.WriteFile(m_kFolder.Path(AbStateTable::kFileName).c_str()));
    ASSERT_TRUE(AbStateTable::Load(m_kFolder.Path(AbStateTable::kFileName).c_str()));
    DataTableWriter kMobs(MobInfoTable::kLayoutId);
    ASSERT_TRUE(kMobs.AddRow(TableRowBuilder().PutU16(40).PutZeros(97).PutU32(17).PutZeros(8)));
    ASSERT_TRUE(kMobs.WriteFile(m_kFolder.Path("MobInfo.qzt").c_str()));
    ASSERT_TRUE(MobInfoTable::Load(m_kFolder.Path("MobInfo.qzt").c_str()));
    struct Case
    {
        const char* pcName;
        bool bGlow;
        bool bState75;    // state 75 is the first abnormal state (before the glow's state)
        bool bTransformed;
        uint16_t usItem;
        const char* pcRefusal;  // null: the use is sent
        bool bState75Second = false;  // state 75 added after the glow's state
    } const akCases[] = {
        {"glow, state 75, ride", true, true, false, iu::kRideCall, "cannot ride now"},
        {"glow, state 75, transformed, ride", true, true, true, iu::kRideCall, "cannot ride now"},
        {"glow, state 75, another skill", true, true, false, iu::kInstant, nullptr},
        {"glow, no state 75, ride", true, false, false, iu::kRideCall, nullptr},
        {"glow first, state 75 second, ride", true, false, false, iu::kRideCall, nullptr, true},
        {"glow, transformed, a skill", true, false, true, iu::kInstant, nullptr},
        {"no glow, state 75, ride", false, true, false, iu::kRideCall, nullptr},
        {"no glow, transformed, a skill", false, false, true, iu::kInstant, "not while transformed"},
        {"no glow, transformed, ride", false, false, true, iu::kRideCall, "not while transformed"},
        {"no glow, transformed, no skill", false, false, true, iu::kPlain, nullptr},
    };
    MainChar* pkMain = g_PKMAINCHAR;
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        Inventory::Reset();
        pkMain->ClearAbStates(true);
        if (k.bState75)
            ASSERT_TRUE(pkMain->AddAbStateRecord(31, -1.0f, true));
        if (k.bGlow)
            ASSERT_TRUE(pkMain->AddAbStateRecord(32, -1.0f, true));
        if (k.bState75Second)
            ASSERT_TRUE(pkMain->AddAbStateRecord(31, -1.0f, true));
        ASSERT_EQ(pkMain->FirstAbStateIsOfKind(75), k.bState75);
        pkMain->SetMobRows(k.bTransformed ? 40 : 0xFFFF);
        ASSERT_EQ(pkMain->IsMetamorphosed(), k.bTransformed);
        ASSERT_EQ(pkMain->IsSpectralGlowOn(), k.bGlow);
        Place(k.usItem, 7);
        m_kSent.clear();
        m_kTexts.clear();
        Use(7);
        if (k.pcRefusal != nullptr)
        {
            EXPECT_TRUE(m_kSent.empty());
            EXPECT_EQ(m_kTexts, std::vector<std::string>{k.pcRefusal});
            EXPECT_EQ(ItemUseController::Peek(), nullptr) << "a refusal finishes the use";
        }
        else
        {
            EXPECT_EQ(m_kSent, (std::vector<Sent>{{12, 21, {7}}}));
            EXPECT_TRUE(m_kTexts.empty());
        }
        FinishEventTree();
    }
    pkMain->ClearAbStates(true);
    pkMain->SetMobRows(0xFFFF);
    AbStateTable::Release();
    MobInfoTable::Release();
}

TEST_F(ItemUseControllerTest, AVaultAtItsLevelClosesTheVaultWithAZeroByteThenUsesTheItem)
{
    PlayerCharData::Get().SetLevel(20);
    Place(iu::kVault, 3);
    Use(3);
    EXPECT_EQ(m_kSent, (std::vector<Sent>{{16, 37, {0}}, {12, 21, {3}}}));
}

TEST_F(ItemUseControllerTest, TheServersAnswersStartTheCoolDownOnceAndDoneFinishesTheUse)
{
    Place(iu::kInstant, 5);
    ItemUseController* pkController = Use(5);
    ASSERT_NE(pkController, nullptr);
    EXPECT_EQ(pkController->GetMode(), ItemUseController::kModeNoCastTime);
    EXPECT_FALSE(Answer(9));  // not an item-use answer
    EXPECT_TRUE(Answer(26));
    EXPECT_TRUE(Answer(26));
    EXPECT_EQ(m_kCoolDowns, std::vector<uint16_t>{iu::kSkillQuick});
    EXPECT_FALSE(IsSkillReady(iu::kSkillQuick));
    EXPECT_TRUE(Answer(22));
    Step();
    EXPECT_EQ(ItemUseController::Peek(), nullptr);
}

TEST_F(ItemUseControllerTest, AnAnswerToAUseWithoutSkillIsTakenWithoutACoolDown)
{
    Place(iu::kPlain, 5);
    ItemUseController* pkController = Use(5);
    ASSERT_NE(pkController, nullptr);
    EXPECT_EQ(pkController->GetMode(), ItemUseController::kModeOther);
    EXPECT_TRUE(Answer(26));
    EXPECT_TRUE(m_kCoolDowns.empty());
    EXPECT_FALSE(pkController->IsAnswered());
}

TEST_F(ItemUseControllerTest, ACastSends1225OnlyWhenItsTimeHasRunOut)
{
    Place(iu::kCast, 2);
    ItemUseController* pkController = Use(2);
    ASSERT_NE(pkController, nullptr);
    EXPECT_EQ(pkController->GetMode(), ItemUseController::kModeCasting);
    EXPECT_EQ(m_kSent, (std::vector<Sent>{{12, 21, {2}}}));
    Step(1.4f);
    EXPECT_EQ(m_kSent.size(), 1u);
    Step(0.15f);
    EXPECT_EQ(m_kSent, (std::vector<Sent>{{12, 21, {2}}, {12, 25, {}}}));
    EXPECT_EQ(ItemUseController::Peek(), nullptr);
}

TEST_F(ItemUseControllerTest, MovingWhileCastingCancelsOnceAndFinishes)
{
    Place(iu::kCast, 2);
    Use(2);
    g_PKMAINCHAR->MoveTo(NiPoint3(500.0f, 0.0f, 0.0f));
    ASSERT_TRUE(g_PKMAINCHAR->IsMoving());
    Step();
    Step();
    EXPECT_EQ(m_kSent, (std::vector<Sent>{{12, 21, {2}}, {12, 25, {}}}));
    EXPECT_EQ(ItemUseController::Peek(), nullptr);
}

TEST_F(ItemUseControllerTest, QuestionsAskWithTheItemsNameAndTheAnswerDecidesTheRequest)
{
    struct Case
    {
        const char* pcName;
        uint16_t usItem;
        uint32_t uiAnswer;  // 0 accepted, 1 declined
        const char* pcQuestion;
        std::vector<Sent> kSent;
        std::vector<std::string> kHandOvers;
        bool bWaits;        // the controller stays for the server's answer
    };
    const std::vector<Case> kCases = {
        {"accepted use", iu::kAsk, 0, "use Ask(3)? %n", {{12, 21, {4}}}, {}, true},
        {"declined use", iu::kAsk, 1, "use Ask(3)? %n", {}, {}, false},
        {"accepted equipment use, cut name", iu::kAskEquip, 0, "use Helm? %n", {{12, 15, {4}}}, {}, false},
        {"accepted map-use 4", iu::kAskByte, 0, "use Stamp? %n", {{45, 16, {4}}}, {}, false},
        {"accepted guild name", iu::kGuildName, 0, "use Charter? %n", {}, {"guild name"}, false},
        {"declined guild name", iu::kGuildName, 1, "use Charter? %n", {}, {}, false},
        {"accepted guild tendency", iu::kGuildTendency, 0, "use Banner? %n", {}, {"guild tendency"}, false},
    };
    WriteGuildBoxScenes();
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(k.pcName);
        Inventory::Reset();
        Place(k.usItem, 4);
        m_kSent.clear();
        ItemUseController* pkController = Use(4);
        ASSERT_NE(pkController, nullptr);
        EXPECT_EQ(pkController->GetMode(), ItemUseController::kModeConfirm);
        EXPECT_TRUE(m_kSent.empty());
        const std::vector<MessageWin*> kBoxes = OpenBoxes();
        ASSERT_EQ(kBoxes.size(), 1u);
        EXPECT_STREQ(kBoxes[0]->GetLine(0)->GetText(), k.pcQuestion);
        kBoxes[0]->TakeResult(k.uiAnswer);
        EXPECT_EQ(m_kSent, k.kSent);
        EXPECT_EQ(HandOvers(), k.kHandOvers);
        Step();
        EXPECT_EQ(ItemUseController::Peek() != nullptr, k.bWaits);
        FinishEventTree();
        UiWindowManager::Get().DestroyAllWindows();
    }
}

// A repair kit accepted in the house (a map of type 2) puts the house into its repair edit mode
// and keeps the kit's slot for the house's repair, sending nothing; elsewhere it is refused with
// its text and the house's mode and kit slot stay.
TEST_F(ItemUseControllerTest, AnItemTargetStepWhileOneIsPendingIsRefusedWithItsText)
{
    Place(iu::kRepairKit, 4);
    const ItemObject* pkKit = Inventory::Get().GetItem(kInvBag, 4);
    ASSERT_NE(pkKit, nullptr);
    ItemTargetSelectionPending() = true;
    StartItemTargetSelection(&m_kGame, pkKit, 4);
    EXPECT_EQ(m_kTexts, std::vector<std::string>{"choose the item first"});
    EXPECT_EQ(InventoryTargetMode(), 0) << "the inventory keeps its mode";
    // Without an item, or without the in-game state, nothing happens at all.
    m_kTexts.clear();
    StartItemTargetSelection(&m_kGame, nullptr, 4);
    StartItemTargetSelection(nullptr, pkKit, 4);
    EXPECT_TRUE(m_kTexts.empty());
}

TEST_F(ItemUseControllerTest, AnAcceptedRepairKitPutsTheHouseIntoRepairModeOnlyInAHouse)
{
    DataTableWriter kMaps(MapInfoTable::kLayoutId);
    kMaps.SetScrambled(true);
    for (const auto& [usId, pcName, ucType] : {std::tuple<uint16_t, const char*, uint8_t>{3, "MHSample", 2}, {1, "Town", 0}})
        ASSERT_TRUE(kMaps.AddRow(TableRowBuilder().PutU16(usId).PutText(pcName, 12).PutText(pcName, 32).PutU32(0)
                                     .PutU32(0).PutU8(ucType).PutText(pcName, 12)));
    ASSERT_TRUE(kMaps.WriteFile(m_kFolder.Path("MapInfo.qzt").c_str()));
    ASSERT_TRUE(MapInfoTable::Load(m_kFolder.Path("MapInfo.qzt").c_str()));
    constexpr uint8_t kNoKit = 0xEE;
    MiniHouseWorld& rkHouse = WorldMap::Get().GetMiniHouse();
    struct Case
    {
        const char* pcMap;
        int32_t iEditMode;
        uint8_t ucKitSlot;
        size_t uiTexts;
    };
    const Case kCases[] = {{"MHSample", MiniHouseWorld::EDIT_REPAIR, 4, 0}, {"Town", MiniHouseWorld::EDIT_NONE, kNoKit, 1}};
    for (const Case& k : kCases)
    {
        SCOPED_TRACE(k.pcMap);
        uint8_t aucName[12] = {};
        std::memcpy(aucName, k.pcMap, std::strlen(k.pcMap));
        PlayerCharData::Get().SetMapName(aucName);
        rkHouse.SetHouseEditMode(MiniHouseWorld::EDIT_NONE);
        Inventory::Reset();
        Place(iu::kRepairKit, 4);
        m_kSent.clear();
        m_kTexts.clear();
        GameMiniHouseState::Get().ucRepairKitSlot = kNoKit;
        ASSERT_NE(Use(4), nullptr);
        const std::vector<MessageWin*> kBoxes = OpenBoxes();
        ASSERT_EQ(kBoxes.size(), 1u);
        kBoxes[0]->TakeResult(0);
        EXPECT_EQ(rkHouse.GetHouseEditMode(), k.iEditMode);
        EXPECT_EQ(WorldMap::Get().miniHouseMode, k.iEditMode);
        EXPECT_EQ(GameMiniHouseState::Get().ucRepairKitSlot, k.ucKitSlot);
        EXPECT_EQ(m_kTexts.size(), k.uiTexts);
        EXPECT_TRUE(m_kSent.empty());
        FinishEventTree();
        UiWindowManager::Get().DestroyAllWindows();
    }
    rkHouse.SetHouseEditMode(MiniHouseWorld::EDIT_NONE);
    GameMiniHouseState::Get().Reset();
    MapInfoTable::Release();
}

// The guild-tendency box of an accepted item sends the chosen tendency with the item's bag slot
// once it is confirmed (the second choice is sent as 0).
TEST_F(ItemUseControllerTest, TheGuildTendencyBoxSendsTheChoiceWithTheItemsSlot)
{
    WriteGuildBoxScenes();
    Place(iu::kGuildTendency, 6);
    ASSERT_NE(Use(6), nullptr);
    const std::vector<MessageWin*> kBoxes = OpenBoxes();
    ASSERT_EQ(kBoxes.size(), 1u);
    kBoxes[0]->TakeResult(0);
    GuildCombatPropensityChangeWin* pkBox = nullptr;
    for (PgWin* pkWin : UiWindowManager::Get().GetOpenList())
        if (auto* pkTendency = dynamic_cast<GuildCombatPropensityChangeWin*>(pkWin))
            pkBox = pkTendency;
    ASSERT_NE(pkBox, nullptr);
    EXPECT_TRUE(m_kSent.empty());
    pkBox->OnEvent5(GuildCombatPropensityChangeWin::kCmdSecond, 0);
    pkBox->OnEvent5(GuildCombatPropensityChangeWin::kCmdConfirm, 0);
    EXPECT_EQ(m_kSent, (std::vector<Sent>{{29, 180, {6, 0}}}));
    EXPECT_TRUE(GetReportedSeams().empty());
}

TEST_F(ItemUseControllerTest, ASecondUseWhileOneIsUnderWayIsRefusedAndKeepsTheFirstSlot)
{
    Place(iu::kAsk, 4);
    Place(iu::kPlain, 6);
    ItemUseController* pkController = Use(4);
    ASSERT_NE(pkController, nullptr);
    EXPECT_FALSE(UseBagItem(&m_kGame, 6));
    EXPECT_FALSE(UseBagItem(&m_kGame, 96));
    EXPECT_EQ(pkController->GetSlot(), 4u);
    ASSERT_EQ(OpenBoxes().size(), 1u);
    OpenBoxes()[0]->TakeResult(0);
    EXPECT_EQ(m_kSent, (std::vector<Sent>{{12, 21, {4}}}));
}

TEST_F(ItemUseControllerTest, ABoxAnsweredAfterTheControllerIsGoneReachesNobody)
{
    Place(iu::kAsk, 4);
    Use(4);
    ASSERT_EQ(OpenBoxes().size(), 1u);
    MessageWin* pkBox = OpenBoxes()[0];
    FinishEventTree();
    EXPECT_EQ(ItemUseController::Peek(), nullptr);
    pkBox->TakeResult(0);
    EXPECT_TRUE(m_kSent.empty());
}

TEST_F(ItemUseControllerTest, QuickSlotItemsGoThroughTheController)
{
    Place(iu::kPlain, 9);
    Place(iu::kInstant, 11);
    // The bar's slot n holds shortcut entry n.
    ShortcutData& rkData = ShortcutData::Get();
    NiRefPtr<BagSlotShortcut> spSlot = new BagSlotShortcut();
    spSlot->m_uiBagSlot = 9;
    rkData.SetEntry(spSlot.get(), 4);
    NiRefPtr<ItemShortcut> spById = new ItemShortcut();
    spById->m_usItemId = iu::kInstant;
    rkData.SetEntry(spById.get(), 5);

    m_kGame.QuickSlots().UseShortCut(4, 1);
    Step();
    EXPECT_EQ(m_kSent, (std::vector<Sent>{{12, 21, {9}}}));
    // The server's done lets the next use through; the item by id is found in its bag slot.
    EXPECT_TRUE(Answer(22));
    Step();
    m_kGame.QuickSlots().UseShortCut(5, 1);
    Step();
    EXPECT_EQ(m_kSent, (std::vector<Sent>{{12, 21, {9}}, {12, 21, {11}}}));
}

// The mount window's feed dropped from the bag goes through the game's own command object: an
// item use of the bag slot (12/21), with nothing reported as not built.
TEST_F(ItemUseControllerTest, FeedDroppedOnTheMountWindowIsUsedFromItsBagSlot)
{
    InstallGameQuickSlotWindows();
    ASSERT_TRUE(WriteSampleMenuScenes(os::ResolvePath(GetProgramDir())));
    RidePetWin* pkWin = CreateRidePetWin(&m_kGame);
    ASSERT_NE(pkWin, nullptr);
    // A mount without a Riding row takes whatever feed item (the server decides).
    pkWin->SetMount(77);
    Place(iu::kOats, 5);
    DragSlotIcon kIcon;
    kIcon.m_iKind = 0;
    kIcon.m_auiValues[0] = 5;
    kIcon.m_auiValues[2] = reinterpret_cast<uintptr_t>(Inventory::Get().GetItem(kInvBag, 5));
    DragSlotRecord kRecord;
    kRecord.Start(&kIcon, nullptr);
    EXPECT_TRUE(pkWin->CanDrop(&kRecord, 0, 0));
    UiWindowManager::Get().SetDrag(nullptr);
    ItemUseController* pkController = ItemUseController::Peek();
    ASSERT_NE(pkController, nullptr);
    EXPECT_EQ(pkController->GetSlot(), 5u);
    Step();
    EXPECT_EQ(m_kSent, (std::vector<Sent>{{12, 21, {5}}}));
    EXPECT_TRUE(GetReportedSeams().empty()) << GetReportedSeams().front();
    GetShortCutServices() = ShortCutServices();
}

// An item's cast runs on the production bar (kind 1, "Game\ProductBar.nif"), not on the skill
// casting bar: with only the production bar's scene there, the cast still shows its bar.
TEST_F(ItemUseControllerTest, AnItemsCastRunsOnTheProductionBar)
{
    const std::string kProgram = os::ResolvePath(GetProgramDir());
    ASSERT_TRUE(statessets::CopySampleHudScenes(kProgram));
    std::error_code kError;
    ASSERT_TRUE(std::filesystem::remove(os::WithTrailingSeparator(kProgram) + "ResMenu/Game/CastingBar.nif", kError));
    Place(iu::kCast, 2);
    ItemUseController* pkController = Use(2);
    ASSERT_NE(pkController, nullptr);
    ASSERT_EQ(pkController->GetMode(), ItemUseController::kModeCasting);
    CastingBarWin* pkBar = ItemUseController::GetCastingBar();
    ASSERT_NE(pkBar, nullptr);
    EXPECT_TRUE(pkBar->IsVisible());
    EXPECT_GT(pkBar->GetDurationSeconds(), 1.4f);
}

// A use-kind-0 item whose name, cut at its "(", is the name of a worn item asks whether to replace
// it; otherwise it asks the plain question with the cut name.
TEST_F(ItemUseControllerTest, AnItemNamedLikeAWornOneAsksToReplaceIt)
{
    for (const bool bWorn : {false, true})
    {
        SCOPED_TRACE(bWorn ? "worn" : "not worn");
        Inventory::Reset();
        Place(iu::kAskEquip, 4);
        if (bWorn)
        {
            ItemRecord kRecord{};
            kRecord[0] = static_cast<uint8_t>(iu::kHelmRed);
            kRecord[1] = static_cast<uint8_t>(iu::kHelmRed >> 8);
            ItemObjectPtr spHelm = CreateItemFromRecord(kRecord);
            ASSERT_NE(spHelm, nullptr);
            ASSERT_TRUE(Inventory::Get().PlaceItem(kInvEquipment, spHelm.get(), 3));
        }
        ASSERT_NE(Use(4), nullptr);
        const std::vector<MessageWin*> kBoxes = OpenBoxes();
        ASSERT_EQ(kBoxes.size(), 1u);
        EXPECT_STREQ(kBoxes[0]->GetLine(0)->GetText(), bWorn ? "replace Helm?" : "use Helm? %n");
        FinishEventTree();
        UiWindowManager::Get().DestroyAllWindows();
    }
}

// A "ProposeRing" asks about the main character's target only when it is a player; an NPC target
// or none ends the use without a question and sends nothing.
TEST_F(ItemUseControllerTest, AProposeRingAsksOnlyAboutAPlayerTarget)
{
    struct Case
    {
        const char* pcName;
        int iTarget;  // 0 none, 1 a player, 2 an NPC
        size_t uBoxes;
    };
    for (const Case& k : {Case{"no target", 0, 0}, Case{"player", 1, 1}, Case{"npc", 2, 0}})
    {
        SCOPED_TRACE(k.pcName);
        Inventory::Reset();
        Place(iu::kRing, 6);
        Char* pkOther = nullptr;
        if (k.iTarget != 0)
        {
            pkOther = new Char();
            pkOther->SetName("Mira");
            pkOther->SetHandle(static_cast<uint16_t>(40 + k.iTarget));
            if (k.iTarget == 2)
                pkOther->SetKind(4);
            CharMgr::Get().Register(pkOther, false);
            ASSERT_TRUE(g_PKMAINCHAR->SelectTarget(pkOther));
        }
        m_kSent.clear();
        ItemUseController* pkController = Use(6);
        ASSERT_NE(pkController, nullptr);
        const std::vector<MessageWin*> kBoxes = OpenBoxes();
        ASSERT_EQ(kBoxes.size(), k.uBoxes);
        if (k.uBoxes == 1)
        {
            EXPECT_STREQ(kBoxes[0]->GetLine(0)->GetText(), "propose to Mira?");
            EXPECT_EQ(ItemUseController::Peek(), pkController) << "the box's answer comes back to it";
        }
        else
        {
            EXPECT_EQ(ItemUseController::Peek(), nullptr);
        }
        EXPECT_TRUE(m_kSent.empty());
        g_PKMAINCHAR->SelectTarget(nullptr);
        FinishEventTree();
        UiWindowManager::Get().DestroyAllWindows();
    }
}

// An item-use answer "used" (12/22 code 1792) reaches the mount window through the program's own
// installation: an item of use type 23 sets the window's speed to a tenth of its ride value (row
// byte 206, 125 gives 12, cut toward zero), one of use type 22 shows the fed face, any other use
// type leaves the window alone.
TEST_F(ItemUseControllerTest, AUsedRideItemSetsTheMountWindowsSpeedOrFedFace)
{
    ASSERT_TRUE(WriteSampleMenuScenes(os::ResolvePath(GetProgramDir())));
    SetFrameWorkCreator(kGameFrameWork, [] { return std::unique_ptr<PgFrameWork>(new GameFrameWork()); });
    RegisterFrameWorks();
    auto* pkGame = dynamic_cast<GameFrameWork*>(PgFrameWorkManager::Instance().FindFrameWork(GetFrameWorkId(kGameFrameWork)));
    ASSERT_NE(pkGame, nullptr);
    ResetReportedSeams();  // the states this test does not build
    const GameMessageWindowSeams kSaved = GetGameMessageWindowSeams();
    GetGameMessageWindowSeams() = GameMessageWindowSeams();
    InstallGameHudExtras();
    RidePetWin* pkWin = CreateRidePetWin(pkGame);
    ASSERT_NE(pkWin, nullptr);
    pkGame->GetWindows().m_pkRidePetWin = pkWin;
    pkWin->SetVelocity(3);
    const auto Used = [pkGame](uint16_t usItem) {
        const std::vector<uint8_t> kBody{0x00, 0x07, uint8_t(usItem & 0xFF), uint8_t(usItem >> 8)};
        ByteReader kReader(kBody.data(), kBody.size());
        EXPECT_EQ(pkGame->OnPacket(12, 22, kReader), 4);
    };
    Used(iu::kPlain);
    EXPECT_EQ(pkWin->GetVelocity(), 3);
    EXPECT_FALSE(pkWin->IsFedFaceShown());
    Used(iu::kTreat);
    EXPECT_EQ(pkWin->GetVelocity(), 3);
    EXPECT_TRUE(pkWin->IsFedFaceShown());
    Used(iu::kSpurs);
    EXPECT_EQ(pkWin->GetVelocity(), 12);
    EXPECT_TRUE(GetReportedSeams().empty()) << GetReportedSeams().front();

    pkGame->GetWindows().m_pkRidePetWin = nullptr;
    UiWindowManager::Get().DestroyWindow(pkWin);
    GetGameMessageWindowSeams() = kSaved;
    SetFrameWorkCreator(kGameFrameWork, {});
    ResetFrameWorkIds();
}
