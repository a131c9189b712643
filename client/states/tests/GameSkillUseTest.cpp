// Skill use of the main character over loopback: a skill on a target in reach sends the position
// and (9, 64), one out of reach walks into reach first, refused skills print their texts and send
// nothing; a ground skill waits for its point, casts in range with the point in whole units
// ((9, 65)) or walks into range and casts on arrival; the furniture activity sits down with
// (35, 98) or walks to its place.
#include "platform/os/ByteReader.h"
#include "client/app/framework/PgEventNode.h"
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/helpers/ResourcePaths.h"
#include "client/app/net/PgNetSession.h"
#include "client/characters/PartyInfo.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/combat/HitRecord.h"
#include "client/characters/character/MainCharOwners.h"
#include "client/characters/guild/GuildMap.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/overhead/OverheadText.h"
#include "client/characters/skills/ShortcutData.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextData2.h"
#include "client/data/text/TextTableFile.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/states/game/battle/GameBattle.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/game/frame/GameStateInstall.h"
#include "client/states/game/quests/GameQuests.h"
#include "client/states/game/trade/GameTrade.h"
#include "client/states/game/items/GameItems.h"
#include "client/states/game/items/GameGroundItems.h"
#include "client/world/map/GroundMarks.h"
#include "client/states/game/quickslots/GameQuickSlots.h"
#include "client/states/game/chat/GameChat.h"
#include "client/states/game/items/ItemUseController.h"
#include "client/states/game/action/GameActionSeams.h"
#include "client/states/game/minihouse/GameMiniHouseSeats.h"
#include "client/states/game/frame/GameCommandSeams.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/tests/minihouse/SampleChairTables.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/ui/window/UiWindowManager.h"
#include "client/ui/controls/MessageWin.h"
#include "client/world/map/WorldMap.h"
#include "client/world/map/WorldMarkerNode.h"
#include "client/world/zone/SampleMarkScenes.h"
#include "client/world/minihouse/MiniHouseSeats.h"
#include "client/world/minihouse/MiniHouseWorld.h"
#include "client/world/minihouse/SampleMiniHouse.h"
#include "engine/core/scene/nodes/NiNode.h"
#include "client/states/game/handlers/ZoneEffectMap.h"
#include "client/characters/quests/ScriptEvents.h"
#include "platform/os/OsServices.h"
#include "client/states/tests/GameSessionPeers.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace game_skill_use_tests
{
constexpr uint16_t kStrike = 100;      // a hostile target, range 100, 10 SP, 2 s cool-down
constexpr uint32_t kStrikeCooldownMs = 2000;
constexpr uint16_t kBlast = 101;       // the ground, range 200, an area of radius 45
constexpr uint32_t kBlastRadius = 45;
constexpr uint16_t kHeal = 102;        // the main character itself, 50 SP
constexpr uint16_t kNoView = 103;      // a hostile target, no view row
constexpr uint16_t kSoothe = 104;      // a non-hostile target
constexpr uint16_t kShortView = 105;   // a hostile target, a view row that ends after its colour
constexpr uint32_t kTextTooLittleSp = 0x2A664B39;
constexpr uint32_t kTextNoTarget = 0x8AA587D4;
constexpr uint32_t kTextRefused = 0xF042314C;
constexpr uint32_t kText2NoPlace = 0x5A935C05;
constexpr uint32_t kTextRefusalRefused = 0x304D8A79;
constexpr uint32_t kTextRefusalOn = 0xFFF32441;
constexpr uint32_t kTextRefusalOff = 0x4241667A;
constexpr uint32_t kTextRefusalWait = 0x533C1A49;

using SkillFrames = std::vector<std::vector<uint8_t>>;

std::vector<uint8_t> Opcode(int iDepartment, int iCommand)
{
    const uint16_t usOpcode = static_cast<uint16_t>(iDepartment << 10 | iCommand);
    return {static_cast<uint8_t>(usOpcode & 0xFF), static_cast<uint8_t>(usOpcode >> 8)};
}

// Appends one value little-endian, as the frames carry it.
template <class T>
void PutLittleEndian(std::vector<uint8_t>& rkFrame, T tValue)
{
    for (size_t i = 0; i < sizeof(tValue); ++i)
        rkFrame.push_back(static_cast<uint8_t>(static_cast<uint64_t>(tValue) >> (8 * i)));
}

template <class... T>
std::vector<uint8_t> SkillReq(int iDepartment, int iCommand, T... aValues)
{
    std::vector<uint8_t> kFrame = Opcode(iDepartment, iCommand);
    (PutLittleEndian(kFrame, aValues), ...);
    return kFrame;
}

class GameSkillUseTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        ResetReportedSeams();
        GetGameSeams() = GameSeams();
        WriteTables();
        CharMgr::Get().Reset();
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        GetCharWorldHooks().kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
            rkPoint = NiPoint3(fX, fY, 0.0f);
            return true;
        };
        g_PKMAINCHAR->SetHandle(1);
        g_PKMAINCHAR->SetActMode(1);
        g_PKMAINCHAR->PlaceAt(NiPoint3(0.0f, 0.0f, 0.0f), Char::kNoDirection);
        g_PKMAINCHAR->SetDestinationHere(NiPoint3(0.0f, 0.0f, 0.0f));
        PlayerCharData::Get().SetSP(30);
        m_kLogFolder = os::ResolvePath(GetProgramDir()) + "Log";
        std::filesystem::remove_all(m_kLogFolder);
        std::filesystem::create_directories(m_kLogFolder);
        ASSERT_TRUE(statessets::ConnectGameSessions(m_kZone, m_kWorld));
        ASSERT_TRUE(m_kGame.TakeSessions());
    }
    void TearDown() override
    {
        m_kGame.ReleaseSessions();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        PlayerCharData::Get().Reset();
        GetGameSeams() = GameSeams();
        GetGameCommandSeams() = GameCommandSeams();
        PartyInfo::Get().Reset();
        GameAction::RefusalFlag() = 0;
        ActiveSkillTable::Release();
        ActiveSkillViewTable::Release();
        ItemInfoTable::Release();
        TextData::Release();
        TextData2::Release();
        std::filesystem::remove_all(m_kLogFolder);
        ResetReportedSeams();
        FrontEndTest::TearDown();
    }
    void WriteTables()
    {
        DataTableWriter kSkills(ActiveSkillTable::kLayoutId);
        const auto Skill = [&kSkills](uint16_t usId, uint32_t uiCost, uint32_t uiRange, uint32_t uiKind,
                                      uint32_t uiCooldownMs = 0, uint32_t uiGroundRadius = 0) {
            TableRowBuilder kRow;
            kRow.PutU16(usId).PutText("Skill", 32).PutZeros(110 - 34).PutU32(6).PutZeros(160 - 114).PutU32(uiCost)
                .PutZeros(4).PutU32(uiRange).PutU32(uiKind).PutZeros(191 - 176).PutU32(0).PutU32(uiCooldownMs)
                .PutZeros(207 - 199).PutU32(uiGroundRadius).PutZeros(510 - 211);
            ASSERT_TRUE(kSkills.AddRow(kRow));
        };
        Skill(kStrike, 10, 100, 3, kStrikeCooldownMs);
        Skill(kBlast, 10, 200, 4, 0, kBlastRadius);
        Skill(kHeal, 50, 0, 1);
        Skill(kNoView, 10, 100, 3);
        Skill(kSoothe, 10, 100, 0);
        Skill(kShortView, 10, 100, 3);
        DataTableWriter kViews(ActiveSkillViewTable::kLayoutId);
        for (const uint16_t usId : {kStrike, kBlast, kHeal, kSoothe})
            ASSERT_TRUE(kViews.AddRow(TableRowBuilder().PutU16(usId).PutText("View", 32).PutZeros(330 - 34)));
        // Name, icon cell, sheet and colour only (87 bytes): no motion columns.
        ASSERT_TRUE(kViews.AddRow(TableRowBuilder().PutU16(kShortView).PutText("Short", 32).PutZeros(87 - 34)));
        const auto Texts = [](const std::vector<uint32_t>& kKeys) {
            DataTableWriter kWriter(TextTableFile::kLayoutId);
            for (const uint32_t uiKey : kKeys)
                kWriter.AddRow(TableRowBuilder().PutU32(uiKey).PutText("None", 32).PutText("None", 32).PutTerminatedText(
                    "text " + std::to_string(uiKey)));
            return kWriter;
        };
        DataTableWriter kText = Texts({kTextTooLittleSp, kTextNoTarget, kTextRefused, kTextRefusalRefused, kTextRefusalOn,
                                       kTextRefusalOff, kTextRefusalWait});
        DataTableWriter kText2 = Texts({kText2NoPlace});
        ASSERT_TRUE(kSkills.WriteFile(m_kFolder.Path("ActiveSkill.qzt").c_str()));
        ASSERT_TRUE(kViews.WriteFile(m_kFolder.Path("ActiveSkillView.qzt").c_str()));
        ASSERT_TRUE(kText.WriteFile(m_kFolder.Path("TextData.qzt").c_str()));
        ASSERT_TRUE(kText2.WriteFile(m_kFolder.Path("TextData2.qzt").c_str()));
        ASSERT_TRUE(ActiveSkillTable::Load(m_kFolder.Path("ActiveSkill.qzt").c_str()));
        ASSERT_TRUE(ActiveSkillViewTable::Load(m_kFolder.Path("ActiveSkillView.qzt").c_str()));
        ASSERT_TRUE(TextData::Load(m_kFolder.Path("TextData.qzt").c_str()));
        ASSERT_TRUE(TextData2::Load(m_kFolder.Path("TextData2.qzt").c_str()));
    }
    // A player character east of the main character (hostile while everyone is).
    Char* AddPlayer(uint16_t usHandle, float fX, uint8_t ucKind = 0)
    {
        Char* pkChar = new Char();
        pkChar->SetKind(ucKind);
        pkChar->SetHandle(usHandle);
        pkChar->SetHp(100);
        CharMgr::Get().Register(pkChar, false);
        pkChar->PlaceAt(NiPoint3(fX, 0.0f, 0.0f), Char::kNoDirection);
        return pkChar;
    }
    // Every frame the zone received since the last call, once they have settled.
    std::vector<std::vector<uint8_t>> Sent(size_t uiAtLeast)
    {
        m_kGame.GetZoneSession()->Flush();
        LoopbackPeer::WaitFor([&] { return DecodeClientFrames(m_kZone.Received(), 0x0101).size() >= m_uiSeen + uiAtLeast; },
                              3000);
        const auto kAll = DecodeClientFrames(m_kZone.Received(), 0x0101);
        std::vector<std::vector<uint8_t>> kNew(kAll.begin() + static_cast<std::ptrdiff_t>(std::min(m_uiSeen, kAll.size())),
                                               kAll.end());
        m_uiSeen = kAll.size();
        return kNew;
    }
    std::vector<std::vector<uint8_t>> SentToWorld(size_t uiAtLeast)
    {
        m_kGame.GetWorldSession()->Flush();
        LoopbackPeer::WaitFor([&] { return DecodeClientFrames(m_kWorld.Received(), 0x0202).size() >= uiAtLeast; }, 3000);
        return DecodeClientFrames(m_kWorld.Received(), 0x0202);
    }
    std::string ReadLog() const
    {
        const auto kBytes = os::ReadWholeFile(GameChat::GetChatLogPath(), 1 << 20);
        return kBytes ? std::string(kBytes->begin(), kBytes->end()) : std::string();
    }
    static std::string Line(uint32_t uiKey) { return "text " + std::to_string(uiKey) + "\r\n"; }

    TableTestFolder m_kFolder;
    std::string m_kLogFolder;
    LoopbackPeer m_kZone;
    LoopbackPeer m_kWorld;
    GameFrameWork m_kGame;
    size_t m_uiSeen = 0;
};
}  // namespace game_skill_use_tests
using game_skill_use_tests::SkillReq;
using game_skill_use_tests::GameSkillUseTest;
using game_skill_use_tests::SkillFrames;
namespace gs = game_skill_use_tests;

TEST_F(GameSkillUseTest, ASkillOnATargetInReachSendsThePositionThenTheRequest)
{
    MainChar* pkMain = g_PKMAINCHAR;
    pkMain->SetRelationFlags(2);
    Char* pkFoe = AddPlayer(9, 120.0f);
    pkMain->SelectTarget(pkFoe);
    m_kGame.Action().PressSkillKey(gs::kStrike);
    EXPECT_EQ(pkMain->GetActivity(), 4);
    EXPECT_EQ(pkMain->GetPendingSkill(), gs::kStrike);
    m_kGame.Action().UpdateAction(1.0f);
    // Walking becomes running, the position, then the skill with the target's handle.
    EXPECT_EQ(Sent(3), (SkillFrames{SkillReq(8, 8, uint8_t(2)), SkillReq(8, 18, int32_t(0), int32_t(0)),
                                                          SkillReq(9, 64, uint16_t(gs::kStrike), uint16_t(9))}));
    EXPECT_EQ(m_kGame.Action().GetActionMode(), 2);
    EXPECT_EQ(m_kGame.Action().GetSkillIndex(), gs::kStrike);
    EXPECT_EQ(m_kGame.Action().GetSkillTargetHandle(), 9);
    EXPECT_EQ(pkMain->GetActivity(), 0);
    EXPECT_EQ(pkMain->GetPendingSkill(), 0xFFFF);
    EXPECT_TRUE(pkMain->HasArrivalAction());
    EXPECT_EQ(pkMain->GetActMode(), 2);
    // No cast time: the skill has taken effect at once.
    EXPECT_TRUE(pkMain->IsActionFired());
    // While the request runs a skill key is not taken.
    m_kGame.Action().PressSkillKey(gs::kStrike);
    EXPECT_EQ(pkMain->GetActivity(), 0);
}

// A skill on oneself aims the character's action at itself, but the player's choice of target
// stays: the selection mark (as the program installs its receiver) keeps to the chosen character,
// and with none chosen shows nowhere, not under the own figure.
TEST_F(GameSkillUseTest, ASkillOnOneselfLeavesTheChosenTargetUnderTheSelectionMark)
{
    InstallGameGroundItems();
    const auto kMarkTarget = GetGroundMarkHooks().kPlayerTarget;
    ASSERT_TRUE(kMarkTarget);
    MainChar* pkMain = g_PKMAINCHAR;
    PlayerCharData::Get().SetSP(100);
    Char* pkFriend = AddPlayer(9, 120.0f);
    pkMain->SelectTarget(pkFriend);
    m_kGame.Action().PressSkillKey(gs::kHeal);
    m_kGame.Action().UpdateAction(1.0f);
    ASSERT_EQ(m_kGame.Action().GetSkillTargetHandle(), 1) << "the skill aims at the own character";
    EXPECT_EQ(pkMain->GetTarget(), pkFriend);
    SelectMarkTarget kMark;
    ASSERT_TRUE(kMarkTarget(kMark));
    EXPECT_FLOAT_EQ(kMark.kPosition.x, 120.0f) << "the mark stays under the chosen character";
    EXPECT_NE(kMark.eKind, SelectMarkTarget::KIND_PLAYER);
    pkMain->SelectTarget(nullptr);
    EXPECT_FALSE(kMarkTarget(kMark)) << "no choice, no mark (not one under the own figure)";
    GetGroundMarkHooks() = GroundMarkHooks();
}

// The selection mark's receiver as the program installs it: another player is an "anyone else"
// target, the own character its own kind, a party member is marked as one (by its name), a
// character the manager is about to remove shows no mark; the move mark's receiver hides the mark
// of a character standing still unless its move kind is 1.
TEST_F(GameSkillUseTest, TheInstalledSelectionMarkReceiverSortsTheTargetAndDropsOneBeingRemoved)
{
    InstallGameGroundItems();
    const GroundMarkHooks kHooks = GetGroundMarkHooks();
    ASSERT_TRUE(kHooks.kPlayerTarget);
    ASSERT_TRUE(kHooks.kPlayerStandsStill);
    MainChar* pkMain = g_PKMAINCHAR;
    // Standing, the move kind 1 (the walk to a clicked point) keeps the mark; any other hides it.
    const int32_t iMoveKind = pkMain->GetMoveKind();
    pkMain->SetMoveKind(1);
    EXPECT_FALSE(kHooks.kPlayerStandsStill());
    pkMain->SetMoveKind(0);
    EXPECT_TRUE(kHooks.kPlayerStandsStill());
    pkMain->SetMoveKind(iMoveKind);
    Char* pkOther = AddPlayer(9, 120.0f);
    pkOther->SetName("Brenna");
    pkMain->SelectTarget(pkOther);
    SelectMarkTarget kMark;
    ASSERT_TRUE(kHooks.kPlayerTarget(kMark));
    EXPECT_EQ(kMark.eKind, SelectMarkTarget::KIND_OTHER);
    EXPECT_FALSE(kMark.bInParty);
    EXPECT_EQ(kMark.uiBoxSize, 0u);
    ASSERT_NE(PartyInfo::Get().AddMember(MakePartyName("Brenna")), nullptr);
    ASSERT_TRUE(kHooks.kPlayerTarget(kMark));
    EXPECT_TRUE(kMark.bInParty);
    PartyInfo::Get().Reset();
    CharMgr::Get().RemoveAfterUpdate(9);
    EXPECT_FALSE(kHooks.kPlayerTarget(kMark));
    pkMain->SelectTarget(pkMain);
    ASSERT_TRUE(kHooks.kPlayerTarget(kMark));
    EXPECT_EQ(kMark.eKind, SelectMarkTarget::KIND_PLAYER);
    pkMain->SelectTarget(nullptr);
    GetGroundMarkHooks() = GroundMarkHooks();
}

// A view row that ends before the motion columns still names a usable skill: the request goes
// out (the character only lacks the skill's motion). No view row at all: see the refusals.
TEST_F(GameSkillUseTest, AViewRowWithoutMotionColumnsStillSendsTheRequest)
{
    MainChar* pkMain = g_PKMAINCHAR;
    pkMain->SetRelationFlags(2);
    Char* pkFoe = AddPlayer(9, 120.0f);
    pkMain->SelectTarget(pkFoe);
    m_kGame.Action().PressSkillKey(gs::kShortView);
    m_kGame.Action().UpdateAction(1.0f);
    const auto kSent = Sent(1);
    ASSERT_FALSE(kSent.empty());
    EXPECT_EQ(kSent.back(), SkillReq(9, 64, uint16_t(gs::kShortView), uint16_t(9)));
    EXPECT_EQ(m_kGame.Action().GetSkillIndex(), gs::kShortView);
    EXPECT_EQ(m_kGame.Action().GetSkillTargetHandle(), 9);
    EXPECT_EQ(pkMain->GetPendingSkill(), 0xFFFF);
}

TEST_F(GameSkillUseTest, ATargetOutOfReachIsWalkedToAndTheSkillWaits)
{
    MainChar* pkMain = g_PKMAINCHAR;
    pkMain->SetRelationFlags(2);
    Char* pkFoe = AddPlayer(9, 1000.0f);
    pkMain->SelectTarget(pkFoe);
    m_kGame.Action().PressSkillKey(gs::kStrike);
    m_kGame.Action().UpdateAction(1.0f);
    EXPECT_TRUE(Sent(0).empty());
    EXPECT_EQ(m_kGame.Action().GetActionMode(), 0);
    EXPECT_TRUE(pkMain->HasArrivalAction());
    // The walk ends one unit inside the skill's reach (range 100 + 50 for a player) and takes the
    // skill again on arrival.
    EXPECT_NEAR(pkMain->GetMoveTarget().x, 1000.0f - 149.0f, 1e-3f);
    EXPECT_EQ(pkMain->GetMoveKind(), 4);
    EXPECT_EQ(pkMain->GetPendingSkill(), gs::kStrike);
}

TEST_F(GameSkillUseTest, RefusedSkillsPrintTheirTextAndSendNothing)
{
    MainChar* pkMain = g_PKMAINCHAR;
    struct Case
    {
        const char* pcName;
        uint16_t usSkill;
        int iTarget;  // 0 none, 1 a neutral player
        uint32_t uiText;
    };
    const Case akCases[] = {
        {"too little SP", gs::kHeal, 0, gs::kTextTooLittleSp},
        {"no target", gs::kStrike, 0, gs::kTextNoTarget},
        {"a hostile skill on a neutral player", gs::kStrike, 1, gs::kTextRefused},
    };
    Char* pkPlayer = AddPlayer(9, 30.0f);
    for (const Case& rkCase : akCases)
    {
        SCOPED_TRACE(rkCase.pcName);
        std::filesystem::remove(os::ResolvePath(GameChat::GetChatLogPath()));
        pkMain->SelectTarget(rkCase.iTarget == 1 ? pkPlayer : nullptr);
        m_kGame.Action().PressSkillKey(rkCase.usSkill);
        m_kGame.Action().UpdateAction(1.0f);
        EXPECT_EQ(ReadLog(), GameSkillUseTest::Line(rkCase.uiText));
        EXPECT_EQ(pkMain->GetActivity(), 0);
        EXPECT_EQ(m_kGame.Action().GetActionMode(), 0);
    }
    EXPECT_TRUE(Sent(0).empty());
    // The same neutral player takes a skill for non-hostile targets; a skill without a view row
    // starts nothing and sends nothing.
    pkMain->SelectTarget(pkPlayer);
    m_kGame.Action().PressSkillKey(gs::kNoView);
    pkMain->SetRelationFlags(2);
    m_kGame.Action().UpdateAction(1.0f);
    EXPECT_TRUE(Sent(0).empty());
    pkMain->SetRelationFlags(0);
    m_kGame.Action().PressSkillKey(gs::kSoothe);
    m_kGame.Action().UpdateAction(1.0f);
    const auto kSent = Sent(3);
    ASSERT_FALSE(kSent.empty());
    EXPECT_EQ(kSent.back(), SkillReq(9, 64, uint16_t(gs::kSoothe), uint16_t(9)));
}

TEST_F(GameSkillUseTest, AGroundSkillCastsAtThePickedPointInWholeUnitsOrWalksIntoRange)
{
    MainChar* pkMain = g_PKMAINCHAR;
    NiPoint3 kGround(150.7f, -30.9f, 0.0f);
    bool bHit = true;
    GetGameSeams().kPickUnderCursor = [&](GameFrameWork*, GameHit& rkHit) {
        rkHit.iKind = bHit ? 2 : 0;
        rkHit.afPoint[0] = kGround.x;
        rkHit.afPoint[1] = kGround.y;
        return bHit;
    };
    m_kGame.Action().PressSkillKey(gs::kBlast);
    m_kGame.Action().UpdateAction(1.0f);
    // The skill waits for its point; nothing is sent yet.
    EXPECT_EQ(m_kGame.Action().GetActionMode(), 1);
    EXPECT_TRUE(Sent(0).empty());
    // Nothing under the cursor: nothing chosen.
    bHit = false;
    EXPECT_FALSE(m_kGame.Action().ChooseGroundPoint(true));
    bHit = true;
    // In range: the request carries the point truncated toward zero.
    EXPECT_TRUE(m_kGame.Action().ChooseGroundPoint(true));
    EXPECT_EQ(m_kGame.Action().GetGroundSkillX(), 150);
    EXPECT_EQ(m_kGame.Action().GetGroundSkillY(), -30);
    EXPECT_EQ(Sent(2), (SkillFrames{SkillReq(8, 8, uint8_t(2)),
                                                          SkillReq(9, 65, uint16_t(gs::kBlast), int32_t(150), int32_t(-30))}));
    EXPECT_EQ(m_kGame.Action().GetActionMode(), 2);
    EXPECT_EQ(m_kGame.Action().GetSkillTargetHandle(), 0xFFFF);
    EXPECT_NEAR(pkMain->GetServerPosition().x, 150.0f, 1e-3f);

    // Out of range: without a click nothing happens; a click walks to the range's edge with the
    // ground skill as the next activity, which casts at the stored point.
    m_kGame.Action().SetActionMode(0);
    pkMain->SetDestinationHere(NiPoint3(0.0f, 0.0f, 0.0f));
    kGround = NiPoint3(500.0f, 0.0f, 0.0f);
    m_kGame.Action().PressSkillKey(gs::kBlast);
    m_kGame.Action().UpdateAction(2.0f);
    ASSERT_EQ(m_kGame.Action().GetActionMode(), 1);
    EXPECT_FALSE(m_kGame.Action().ChooseGroundPoint(false));
    EXPECT_TRUE(m_kGame.Action().ChooseGroundPoint(true));
    EXPECT_NEAR(pkMain->GetMoveTarget().x, 300.0f, 1e-3f);
    EXPECT_EQ(pkMain->GetMoveKind(), 6);
    EXPECT_TRUE(Sent(0).empty());
    pkMain->SetPendingSkill(gs::kBlast);
    pkMain->SetActivity(6);
    m_kGame.Action().UpdateAction(3.0f);
    EXPECT_EQ(Sent(1), (SkillFrames{SkillReq(9, 65, uint16_t(gs::kBlast), int32_t(500), int32_t(0))}));
    EXPECT_EQ(m_kGame.Action().GetActionMode(), 2);
    EXPECT_EQ(pkMain->GetActivity(), 0);
}

// Talking to an NPC within reach sends (8, 10); the character is then stopped and its position
// sent, except for an NPC without a MobInfo row or of MobInfo type 15, which only ends the activity.
TEST_F(GameSkillUseTest, TalkingToAnNpcStopsTheCharacterUnlessItsRowIsMissingOrOfType15)
{
    DataTableWriter kMobs(MobInfoTable::kLayoutId);
    ASSERT_TRUE(kMobs.AddRow(TableRowBuilder().PutU16(20).PutZeros(97).PutU32(0).PutZeros(5)));
    ASSERT_TRUE(kMobs.AddRow(TableRowBuilder().PutU16(21).PutZeros(97).PutU32(15).PutZeros(5)));
    ASSERT_TRUE(kMobs.WriteFile(m_kFolder.Path("MobInfo.qzt").c_str()));
    ASSERT_TRUE(MobInfoTable::Load(m_kFolder.Path("MobInfo.qzt").c_str()));
    struct MobsLeft
    {
        ~MobsLeft() { MobInfoTable::Release(); }
    } kMobsLeft;
    struct Case
    {
        const char* pcName;
        uint16_t usMobId;  // 0xFFFF: no row
        bool bStops;
    };
    const Case akCases[] = {{"a MobInfo row of type 0", 20, true}, {"no MobInfo row", 0xFFFF, false}, {"type 15", 21, false}};
    MainChar* pkMain = g_PKMAINCHAR;
    uint16_t usHandle = 30;
    for (const Case& rkCase : akCases)
    {
        SCOPED_TRACE(rkCase.pcName);
        Char* pkNpc = AddPlayer(++usHandle, 60.0f, 4);
        if (rkCase.usMobId != 0xFFFF)
            pkNpc->SetMobRows(rkCase.usMobId);
        ASSERT_EQ(pkNpc->GetMobRow() != nullptr, rkCase.usMobId != 0xFFFF);
        ASSERT_TRUE(pkMain->SelectTarget(pkNpc));
        pkMain->SetActivity(2);
        m_kGame.Action().UpdateAction(1.0f);
        EXPECT_EQ(pkMain->GetActivity(), 0);
        SkillFrames kExpected{SkillReq(8, 10, usHandle)};
        if (rkCase.bStops)
            kExpected.push_back(SkillReq(8, 18, int32_t(0), int32_t(0)));
        EXPECT_EQ(Sent(kExpected.size()), kExpected);
        CharMgr::Get().Remove(pkNpc);
    }
}

// The skill-area mark of a ground skill shows as wide as the skill's area: its size is twice the
// ground radius of the skill's row.
TEST_F(GameSkillUseTest, AGroundSkillsAreaMarkIsAsWideAsItsArea)
{
    ASSERT_TRUE(WriteSampleMarkScenes(m_kFolder.Path("").c_str()));
    WorldMap& rkWorld = WorldMap::Get();
    struct WorldLeft
    {
        ~WorldLeft() { WorldMap::Get().Shutdown(); }
    } kWorldLeft;
    ASSERT_TRUE(rkWorld.Initialize(64.0f, 64.0f));
    ASSERT_TRUE(rkWorld.CreateGroundMarks((os::WithTrailingSeparator(os::ToGamePath(m_kFolder.Path(""))) + "ResSystem\\").c_str()));
    WorldMarkerNode* pkMarker = rkWorld.GetMarkerNode();
    ASSERT_NE(pkMarker, nullptr);
    rkWorld.SetMarkerSize(10.0f);
    ASSERT_FALSE(pkMarker->IsVisible());
    m_kGame.Action().PressSkillKey(gs::kBlast);
    m_kGame.Action().UpdateAction(1.0f);
    ASSERT_EQ(m_kGame.Action().GetActionMode(), 1);
    EXPECT_TRUE(pkMarker->IsVisible());
    EXPECT_FLOAT_EQ(pkMarker->GetSize(), 2.0f * static_cast<float>(gs::kBlastRadius));
}

// The furniture activity (7) on a real piece of the world's house: the sample chair, whose action
// position 1 stands 26 units to the right of its root, used by the main character with the chair's
// action 1.
TEST_F(GameSkillUseTest, FurnitureIsSatOnWithItsRequestOrWalkedToOrRefusedWithoutAPlace)
{
    using namespace sample_minihouse;
    constexpr uint16_t kChair = 0x1234;
    ASSERT_TRUE(WriteSampleMiniHouseModels(os::ResolvePath(GetProgramDir())));
    ASSERT_TRUE(LoadSampleChairTables([this](const char* pcName) { return m_kFolder.Path(pcName); }));
    MiniHouseWorld& rkHouse = WorldMap::Get().GetMiniHouse();
    NiRefPtr<NiNode> spScene = new NiNode();
    struct HouseLeft
    {
        ~HouseLeft()
        {
            WorldMap::Get().GetMiniHouse().ClearMiniHouseScene();
            WorldMap::Get().miniHouseMode = 0;
            GetMainFurnitureUse() = FurnitureUseRecord{};
            MiniHouseFurnitureTable::Release();
            MHEmotionTable::Release();
        }
    } kHouseLeft;
    ASSERT_EQ(rkHouse.InitMiniHouseState(spScene.get()), 1);
    rkHouse.EnterMiniHouse(true);
    ASSERT_EQ(rkHouse.AddFurniture(kChair, kChairItemId, NiPoint3(-25.0f, 1.0f, 0.0f), 0.0f, 1), 1);
    MainChar* pkMain = g_PKMAINCHAR;

    // Outside a house (the world's house mode 0) the activity waits.
    WorldMap::Get().miniHouseMode = 0;
    ASSERT_TRUE(UseHouseFurniture(kChair, 1, 1));
    ASSERT_EQ(pkMain->GetActivity(), 7);
    m_kGame.Action().UpdateAction(1.0f);
    EXPECT_EQ(pkMain->GetActivity(), 7);
    EXPECT_TRUE(Sent(0).empty());

    // Within 1.5 units: placed on the spot, seated, (35, 98) with the handle, position and action.
    WorldMap::Get().miniHouseMode = 1;
    m_kGame.Action().UpdateAction(2.0f);
    EXPECT_EQ(Sent(1), (SkillFrames{SkillReq(35, 98, kChair, uint8_t(1), uint8_t(1))}));
    EXPECT_EQ(pkMain->GetMotionMode(), 4);
    EXPECT_NEAR(pkMain->GetPosition().x, 1.0f, 1e-3f);
    EXPECT_NEAR(pkMain->GetPosition().y, 1.0f, 1e-3f);
    EXPECT_EQ(GetMainFurnitureUse().usHandle, kChair);
    EXPECT_EQ(GetMainFurnitureUse().ucActPos, 1);
    EXPECT_EQ(pkMain->GetActivity(), 0);
    // Seated, the chair used again farther away: the character stands up first and keeps the
    // activity, so the next frame walks to the place with the furniture as the next activity;
    // no sit is sent.
    ASSERT_EQ(rkHouse.MoveFurniture(kChair, NiPoint3(54.0f, 1.0f, 0.0f), 0.0f), 1);
    ASSERT_TRUE(UseHouseFurniture(kChair, 1, 1));
    m_kGame.Action().UpdateAction(3.0f);
    EXPECT_EQ(pkMain->GetMotionMode(), 0);
    EXPECT_EQ(pkMain->GetActivity(), 7);
    m_kGame.Action().UpdateAction(3.1f);
    EXPECT_NEAR(pkMain->GetMoveTarget().x, 80.0f, 1e-3f);
    EXPECT_EQ(pkMain->GetMoveKind(), 7);
    EXPECT_EQ(pkMain->GetActivity(), 0);
    for (const auto& rkFrame : Sent(0))
        EXPECT_NE(rkFrame.size() >= 2 ? std::vector<uint8_t>(rkFrame.begin(), rkFrame.begin() + 2) : rkFrame,
                  game_skill_use_tests::Opcode(35, 98));
    // Every place taken by others: the text, the use left as it was, nothing sent.
    FurnitureObject* pkChair = rkHouse.GetFurniture().Find(kChair);
    ASSERT_NE(pkChair, nullptr);
    pkChair->SetSeat(0, 300);
    pkChair->SetSeat(1, 301);
    ASSERT_TRUE(UseHouseFurniture(kChair, 1, 1));
    m_kGame.Action().UpdateAction(4.0f);
    EXPECT_EQ(ReadLog(), GameSkillUseTest::Line(gs::kText2NoPlace));
    EXPECT_EQ(GetMainFurnitureUse().ucActPos, 1);
    EXPECT_EQ(pkMain->GetActivity(), 0);
    EXPECT_TRUE(Sent(0).empty());
    EXPECT_TRUE(GetReportedSeams().empty());
}

TEST_F(GameSkillUseTest, SittingSendsThePositionThenTheSitAndASecondPressWithinTwoSecondsDoesNothing)
{
    uint32_t uiNow = 10000;
    m_kGame.Action().SetClock([&uiNow] { return uiNow; });
    MainChar* pkMain = g_PKMAINCHAR;
    m_kGame.Action().ToggleSit();
    EXPECT_EQ(Sent(2), (SkillFrames{SkillReq(8, 18, int32_t(0), int32_t(0)), SkillReq(8, 39)}));
    EXPECT_EQ(pkMain->GetActMode(), 4);
    // Pressed again at once and 2000 ms later: still within the repeat time.
    m_kGame.Action().ToggleSit();
    uiNow += 1999;
    m_kGame.Action().ToggleSit();
    EXPECT_TRUE(Sent(0).empty());
    // Later: seated, so the stand request.
    uiNow += 2000;
    m_kGame.Action().ToggleSit();
    EXPECT_EQ(Sent(1), (SkillFrames{SkillReq(8, 42)}));
    // While a skill request runs nothing is sent.
    uiNow += 5000;
    pkMain->SetActMode(1);
    m_kGame.Action().SetActionMode(2);
    m_kGame.Action().ToggleSit();
    EXPECT_TRUE(Sent(0).empty());
    EXPECT_EQ(pkMain->GetActMode(), 1);
}

TEST_F(GameSkillUseTest, RefusalIsRefusedInAPartyAndTogglesAtMostOncePerFiveSeconds)
{
    PartyName kMate{};
    std::memcpy(kMate.data(), "Mate", 4);
    PartyInfo::Get().AddMember(kMate);
    m_kGame.SetFrameTime(100.0f);
    m_kGame.Action().ToggleRefusal();
    EXPECT_EQ(GameAction::RefusalFlag(), 0);
    EXPECT_EQ(ReadLog(), GameSkillUseTest::Line(gs::kTextRefusalRefused));
    PartyInfo::Get().Reset();
    std::filesystem::remove(os::ResolvePath(GameChat::GetChatLogPath()));
    // What refusal forgets: the guild map and the characters' overhead texts.
    GetGuildMapSingleton()->Set(40, 7);
    ASSERT_TRUE(OverheadText::Get().Init());
    ASSERT_NE(OverheadText::Get().ShowSpeechBalloon(g_PKMAINCHAR->GetHandle(), "Hello"), nullptr);
    m_kGame.Action().ToggleRefusal();
    EXPECT_EQ(GameAction::RefusalFlag(), 1);
    EXPECT_EQ(Sent(1), (SkillFrames{SkillReq(2, 23)}));
    EXPECT_EQ(FindGuildOfHandle(40), 0) << "the guild map is emptied";
    EXPECT_TRUE(OverheadText::Get().GetBalloons().empty()) << "the overhead texts start afresh";
    OverheadText::Get().Shutdown();
    GetGuildMapSingleton()->Set(41, 7);
    // Too soon: the waiting text and nothing sent; five seconds later it goes off.
    m_kGame.SetFrameTime(104.9f);
    m_kGame.Action().ToggleRefusal();
    EXPECT_EQ(GameAction::RefusalFlag(), 1);
    EXPECT_TRUE(Sent(0).empty());
    m_kGame.SetFrameTime(105.0f);
    m_kGame.Action().ToggleRefusal();
    EXPECT_EQ(GameAction::RefusalFlag(), 0);
    EXPECT_EQ(Sent(1), (SkillFrames{SkillReq(2, 24)}));
    EXPECT_EQ(FindGuildOfHandle(41), 7) << "ending refusal keeps the guild map";
    ReleaseGuildMap();
    EXPECT_EQ(ReadLog(), GameSkillUseTest::Line(gs::kTextRefusalOn) + GameSkillUseTest::Line(gs::kTextRefusalWait) +
                             GameSkillUseTest::Line(gs::kTextRefusalOff));
}

// A map change (6/9) ends refusal and restarts its period: the key pressed soon after waits.
TEST_F(GameSkillUseTest, AMapChangeEndsRefusalAndRestartsItsPeriod)
{
    m_kGame.SetFrameTime(100.0f);
    m_kGame.Action().ToggleRefusal();
    ASSERT_EQ(GameAction::RefusalFlag(), 1);
    m_kGame.SetFrameTime(110.0f);
    const uint8_t aucLink[10] = {1, 0, 0x10, 0, 0, 0, 0x20, 0, 0, 0};
    ByteReader kLink(aucLink, sizeof(aucLink));
    m_kGame.OnPacket(6, 9, kLink);
    EXPECT_EQ(GameAction::RefusalFlag(), 0);
    std::filesystem::remove(os::ResolvePath(GameChat::GetChatLogPath()));
    m_kGame.SetFrameTime(112.0f);
    m_kGame.Action().ToggleRefusal();
    EXPECT_EQ(GameAction::RefusalFlag(), 0) << "within five seconds of the map change";
    EXPECT_EQ(ReadLog(), GameSkillUseTest::Line(gs::kTextRefusalWait));
    m_kGame.SetFrameTime(115.0f);
    m_kGame.Action().ToggleRefusal();
    EXPECT_EQ(GameAction::RefusalFlag(), 1);
    GameAction::RefusalFlag() = 0;
}

// Refusal is not switched on inside a mini-house, nor while the question which store to open waits
// for its answer: the refusal text, the flag left clear and nothing sent.
TEST_F(GameSkillUseTest, RefusalIsRefusedInAMiniHouseAndWhileTheStoreQuestionIsOpen)
{
    m_kGame.SetFrameTime(100.0f);
    const struct
    {
        const char* pcWhat;
        bool bHouse;
        bool bStoreQuestion;
    } akCases[] = {
        {"inside a mini-house", true, false},
        {"the store question open", false, true},
    };
    for (const auto& k : akCases)
    {
        SCOPED_TRACE(k.pcWhat);
        std::filesystem::remove(os::ResolvePath(GameChat::GetChatLogPath()));
        WorldMap::Get().miniHouseMode = k.bHouse ? 1 : 0;
        if (k.bStoreQuestion)
        {
            m_kGame.Trade().AskOpenPrivateStore();
            ASSERT_TRUE(m_kGame.Trade().IsStoreQuestionOpen());
        }
        m_kGame.Action().ToggleRefusal();
        EXPECT_EQ(GameAction::RefusalFlag(), 0);
        EXPECT_EQ(ReadLog(), GameSkillUseTest::Line(gs::kTextRefusalRefused));
        WorldMap::Get().miniHouseMode = 0;
        m_kGame.Trade().OpenPrivateStoreWin(0);  // the question answered (no store window here)
    }
    EXPECT_FALSE(m_kGame.Trade().IsStoreQuestionOpen());
    // The store question targets the own character (9, 1); refusal is never asked for.
    for (const auto& rkFrame : Sent(0))
        EXPECT_NE(rkFrame, SkillReq(2, 23));
}

TEST_F(GameSkillUseTest, CyclingTakesTheNearbyCharactersInTurnAndClearsTheTargetWhenNoneIsInReach)
{
    // Without a world there is nobody near and no target: nothing is sent. (The world's own list
    // of the candidates it collected is walked in GameWorldStepsGLTest.)
    m_kGame.Action().CycleNearbyTarget();
    EXPECT_TRUE(Sent(0).empty());
    Char* pkNear = AddPlayer(21, 100.0f);
    Char* pkOther = AddPlayer(22, 300.0f);
    Char* pkFar = AddPlayer(23, 2000.0f);
    GameAction::ResetTargetCycle();
    const auto Select = [](uint16_t usHandle) { return SkillReq(9, 1, usHandle); };
    m_kGame.Action().CycleTargetAmong({pkNear, pkOther});
    m_kGame.Action().CycleTargetAmong({pkNear, pkOther});
    m_kGame.Action().CycleTargetAmong({pkNear, pkOther});
    EXPECT_EQ(Sent(3), (SkillFrames{Select(21), Select(22), Select(21)}));
    EXPECT_TRUE(g_PKMAINCHAR->IsTarget(pkNear));
    // The next one lies beyond 900 units: the first is taken again.
    m_kGame.Action().CycleTargetAmong({pkNear, pkFar});
    EXPECT_EQ(Sent(1), (SkillFrames{Select(21)}));
    // With the own character chosen as target the walk starts again at the first character.
    m_kGame.Action().SelectSelf();
    ASSERT_EQ(g_PKMAINCHAR->GetTarget(), g_PKMAINCHAR);
    Sent(1);
    m_kGame.Action().CycleTargetAmong({pkNear, pkOther});
    EXPECT_EQ(Sent(1), (SkillFrames{Select(21)}));
    // Only far characters: the target is cleared ((9, 8)).
    GameAction::ResetTargetCycle();
    m_kGame.Action().CycleTargetAmong({pkFar});
    EXPECT_EQ(Sent(1), (SkillFrames{SkillReq(9, 8)}));
    EXPECT_EQ(g_PKMAINCHAR->GetTarget(), nullptr);
    // Locked: nothing.
    m_kGame.Action().SetNearbyTargetLock(true);
    m_kGame.Action().CycleTargetAmong({pkNear});
    EXPECT_TRUE(Sent(0).empty());
}

TEST_F(GameSkillUseTest, AnswersAndModesReachTheStateThroughTheInstalledOperation)
{
    InstallGameStateReceivers();
    ASSERT_NE(std::string(m_kGame.GetOwnCharacterName()), "");
    // The friend question's answer frees its name record and tells the world manager.
    auto* pkName = new CharNameKey(CharNameKey::FromText("Ann"));
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kAnswerFriendRequest, reinterpret_cast<uintptr_t>(pkName), 1));
    auto* pkRemoved = new CharNameKey(CharNameKey::FromText("Bob"));
    EXPECT_TRUE(RunGameOperation(&m_kGame, GameOperation::kRemoveFriend, reinterpret_cast<uintptr_t>(pkRemoved)));
    const auto kWorld = SentToWorld(2);
    ASSERT_EQ(kWorld.size(), 2u);
    std::vector<uint8_t> kAnswer = SkillReq(21, 4);
    const auto Name16 = [](std::vector<uint8_t>& rkOut, const char* pcName) {
        char acField[16] = {};
        std::strncpy(acField, pcName, sizeof(acField));
        rkOut.insert(rkOut.end(), acField, acField + 16);
    };
    Name16(kAnswer, m_kGame.GetOwnCharacterName());
    Name16(kAnswer, "Ann");
    kAnswer.push_back(1);
    EXPECT_EQ(kWorld[0], kAnswer);
    std::vector<uint8_t> kRemoval = SkillReq(21, 5);
    Name16(kRemoval, m_kGame.GetOwnCharacterName());
    Name16(kRemoval, "Bob");
    EXPECT_EQ(kWorld[1], kRemoval);
    // Trade answers, the sit key and the movement keys.
    RunGameOperation(&m_kGame, GameOperation::kAnswerTradeRequest, 1);
    RunGameOperation(&m_kGame, GameOperation::kAnswerTradeRequest, 0);
    // The question's time-out refuses only a question still asked: none is, so nothing is sent.
    RunGameOperation(&m_kGame, GameOperation::kCancelTradeRequest);
    RunGameOperation(&m_kGame, GameOperation::kToggleSit);
    EXPECT_EQ(Sent(4), (SkillFrames{SkillReq(19, 6), SkillReq(19, 3), SkillReq(8, 18, int32_t(0), int32_t(0)),
                                    SkillReq(8, 39)}));
    RunGameOperation(&m_kGame, GameOperation::kPressMoveKey, 3);
    EXPECT_EQ(m_kGame.Action().GetPointerState().aucDirections[3], 1);
    EXPECT_EQ(m_kGame.Action().GetPointerState().ucPressed, 1);
    // The stance switches both ways; seated it stays.
    MainChar* pkMain = g_PKMAINCHAR;
    pkMain->SetMotionMode(0);
    const int32_t iStance = pkMain->GetBattleStance();
    RunGameOperation(&m_kGame, GameOperation::kToggleStance);
    EXPECT_NE(pkMain->GetBattleStance(), iStance);
    RunGameOperation(&m_kGame, GameOperation::kToggleStance);
    EXPECT_EQ(pkMain->GetBattleStance(), iStance);
    pkMain->EnterMotionMode4();
    RunGameOperation(&m_kGame, GameOperation::kToggleStance);
    EXPECT_EQ(pkMain->GetBattleStance(), iStance);
}

TEST_F(GameSkillUseTest, TheItemQuestionBoxOpensOnceForItemsThatAskAndItsAnswerIsSent)
{
    DataTableWriter kItems(ItemInfoTable::kLayoutId);
    for (const auto& [usId, ucAsk] : {std::pair<uint16_t, uint8_t>{500, 1}, std::pair<uint16_t, uint8_t>{501, 0}})
        ASSERT_TRUE(kItems.AddRow(TableRowBuilder().PutU16(usId).PutText("Item", 32).PutZeros(379 - 34).PutU8(ucAsk).PutZeros(20)));
    ASSERT_TRUE(kItems.WriteFile(m_kFolder.Path("ItemInfo.qzt").c_str()));
    ASSERT_TRUE(ItemInfoTable::Load(m_kFolder.Path("ItemInfo.qzt").c_str()));
    EXPECT_FALSE(m_kGame.Items().AskItemMessageBox(501));
    EXPECT_FALSE(m_kGame.Items().AskItemMessageBox(777));
    ASSERT_TRUE(m_kGame.Items().AskItemMessageBox(500));
    // One box at a time.
    EXPECT_FALSE(m_kGame.Items().AskItemMessageBox(500));
    // Its first button posts 241: the answer 1 goes out and another box may open.
    m_kGame.OnFrameWorkMessage(241, 0, 0);
    EXPECT_FALSE(m_kGame.Items().IsItemBoxOpen());
    EXPECT_EQ(Sent(1), (SkillFrames{SkillReq(4, 188, uint8_t(1))}));
    EXPECT_TRUE(m_kGame.Items().AskItemMessageBox(500));
    m_kGame.OnFrameWorkMessage(242, 0, 0);
    EXPECT_EQ(Sent(1), (SkillFrames{SkillReq(4, 188, uint8_t(0))}));
}

TEST_F(GameSkillUseTest, AMapChangeAnswersTheMsgBoxWindowsAndStopsTheZoneEffects)
{
    InstallGameMainCharSeams();
    DataTableWriter kItems(ItemInfoTable::kLayoutId);
    ASSERT_TRUE(kItems.AddRow(TableRowBuilder().PutU16(500).PutText("Item", 32).PutZeros(379 - 34).PutU8(1).PutZeros(20)));
    ASSERT_TRUE(kItems.WriteFile(m_kFolder.Path("ItemInfo.qzt").c_str()));
    ASSERT_TRUE(ItemInfoTable::Load(m_kFolder.Path("ItemInfo.qzt").c_str()));
    // The item question under a "MsgBox" name, and a box of another name beside it.
    ASSERT_TRUE(m_kGame.Items().AskItemMessageBox(500));
    PgWin* pkAsked = UiWindowManager::Get().GetFrontWindow();
    ASSERT_NE(pkAsked, nullptr);
    pkAsked->SetName("MsgBoxAskUseItemWin");
    MessageWin* pkOther = ShowMessageWinModeless(0, "%s", "kept");
    ASSERT_NE(pkOther, nullptr);
    pkOther->SetName("NoticeBox");
    ZoneEffectMap::Get().Place(3, 0x7001);
    ZoneEffectMap::Get().Place(4, 0x7002);
    // An item use under way on the old map.
    ItemUseController* pkUse = ItemUseController::Get();
    ASSERT_NE(pkUse, nullptr);
    ASSERT_NE(pkUse->GetState(), PgEventNode::kFinished);

    // A skill's hits still waiting to be shot on the old map.
    auto spGroup = std::make_unique<SkillHitGroup>();
    spGroup->usKey = 77;
    spGroup->kHits.Records().push_back(HitRecord{1, 5, g_PKMAINCHAR->GetHandle(), 0, kNoHpSequence});
    g_PKMAINCHAR->Push(std::move(spGroup));
    ASSERT_FALSE(g_PKMAINCHAR->HasNoSkillGroups());

    // A monster owner announced on the old map.
    GetGuildMapSingleton()->Set(7, 12);

    g_PKMAINCHAR->ResetForNewMap();
    EXPECT_EQ(FindGuildOfHandle(7), 0) << "the old map's monster owners are forgotten";
    EXPECT_TRUE(g_PKMAINCHAR->HasNoSkillGroups()) << "the old map's skill hits never fire";
    EXPECT_EQ(pkUse->GetState(), PgEventNode::kFinished) << "the map change ends the item use";
    EXPECT_FALSE(UiWindowManager::Get().IsOpen(pkAsked));
    EXPECT_TRUE(UiWindowManager::Get().IsOpen(pkOther)) << "only the \"MsgBox\" windows are answered";
    EXPECT_EQ(ZoneEffectMap::Get().GetCount(), 0u);
    // The question's owner hears the second answer: (4, 188) with 0 goes out.
    m_kGame.ProcessMessages();
    EXPECT_EQ(Sent(1), (SkillFrames{SkillReq(4, 188, uint8_t(0))}));
    EXPECT_FALSE(m_kGame.Items().IsItemBoxOpen());
    UiWindowManager::Get().CloseWindow(pkOther);
    GetMainCharHooks() = MainCharHooks();
}

TEST_F(GameSkillUseTest, QuestRequestsAndTheWeaponTitleEventGoOutByteExact)
{
    GetScriptEventHooks().kSendReport = [this](uint16_t usValue, uint8_t ucExtra) {
        m_kGame.Quests().SendDept17Cmd2(usValue, ucExtra, 1);
    };
    m_kGame.Quests().SendDept17Cmd7(0x1234);
    m_kGame.Quests().SendDept17Cmd11(0xBEEF);
    EXPECT_EQ(Sent(2), (SkillFrames{SkillReq(17, 7, uint16_t(0x1234)), SkillReq(17, 11, uint16_t(0xBEEF))}));
    // Nothing waits: nothing is reported.
    GetQuestScriptRunner().Reset();
    m_kGame.Quests().ReportWeaponTitleEvent();
    // The script armed the weapon-title event (kind 6): it is reported once.
    GetQuestScriptRunner().GetState().Apply(6, 0x0321, 9);
    m_kGame.Quests().ReportWeaponTitleEvent();
    m_kGame.Quests().ReportWeaponTitleEvent();
    EXPECT_EQ(Sent(1), (SkillFrames{SkillReq(17, 2, uint16_t(0x0321), uint8_t(9), uint32_t(1))}));
    // The stones report once both were used.
    GetQuestScriptRunner().GetState().Apply(3, 0x0044, 2);
    m_kGame.Action().UseHpStone();
    EXPECT_TRUE(Sent(0).empty());
    m_kGame.Action().UseSpStone();
    const auto kStones = Sent(1);
    ASSERT_FALSE(kStones.empty());
    EXPECT_EQ(kStones.back(), SkillReq(17, 2, uint16_t(0x0044), uint8_t(2), uint32_t(1)));
    GetQuestScriptRunner().Reset();
    GetScriptEventHooks() = ScriptEventHooks();
}

namespace
{
// The in-game state takes the main character's furniture-leave message; without a running
// state it sends nothing and does not fail.
// The mini-house seats as far as this test needs them: every use is released.
struct ReleasingSeats final : MiniHouseFurnitureOwner
{
    bool ReleaseFurnitureUse() override { return true; }
    void PlayFurnitureEmotion(uint16_t) override {}
};

TEST_F(GameSkillUseTest, TheFurnitureLeaveMessageIsInstalledWithTheMainCharactersSeams)
{
    MainCharGameOwner* pkSavedOwner = GetMainCharGameOwner();
    InstallGameMainCharSeams();
    ASSERT_NE(GetMainCharGameOwner(), nullptr);
    ReleasingSeats kSeats;
    MiniHouseFurnitureOwner* pkSavedSeats = SetMiniHouseFurnitureOwner(&kSeats);
    g_PKMAINCHAR->EnterMotionMode4();
    g_PKMAINCHAR->ClearMotionMode();
    EXPECT_EQ(g_PKMAINCHAR->GetMotionMode(), 0);
    EXPECT_TRUE(Sent(0).empty()) << "no registered in-game state here";
    SetMiniHouseFurnitureOwner(pkSavedSeats);
    SetMainCharGameOwner(pkSavedOwner);
}
}  // namespace

TEST_F(GameSkillUseTest, AQuickSlotsKeySendsItsSkillAndTheServersBlastStartsTheCoolDown)
{
    // The quick slots' use as the program installs it.
    InstallGameStateReceivers();
    InstallGameQuickSlotSettings();
    ClearLearnedSkills();
    MainChar* pkMain = g_PKMAINCHAR;
    pkMain->SetRelationFlags(2);
    Char* pkFoe = AddPlayer(9, 120.0f);
    pkMain->SelectTarget(pkFoe);
    // The skill a drop from the skill window leaves in the first slot of the main bar.
    NiRefPtr<SkillShortcut> spSkill = new SkillShortcut();
    spSkill->m_usSkillId = gs::kStrike;
    ShortcutData::Get().SetEntry(spSkill.get(), 0);
    // The first slot's key posts framework message 43.
    m_kGame.OnFrameWorkMessage(43, 0, 0);
    m_kGame.ProcessMessages();
    EXPECT_EQ(pkMain->GetPendingSkill(), gs::kStrike);
    m_kGame.Action().UpdateAction(1.0f);
    EXPECT_EQ(Sent(3), (SkillFrames{SkillReq(8, 8, uint8_t(2)), SkillReq(8, 18, int32_t(0), int32_t(0)),
                                    SkillReq(9, 64, uint16_t(gs::kStrike), uint16_t(9))}));
    EXPECT_EQ(SkillCoolDownList::Get().Find(gs::kStrike), nullptr) << "no cool-down before the server's answer";
    // The server's blast for the own character (9/87: hit id, handle) ends the skill and starts the
    // skill's cool-down.
    const uint8_t aucBlast[] = {0x01, 0x00, 0x01, 0x00};
    ByteReader kBlast(aucBlast, sizeof(aucBlast));
    m_kGame.Battle().On_NC_BAT_SKILLBASH_HIT_BLAST_CMD(kBlast);
    EXPECT_EQ(m_kGame.Action().GetActionMode(), 0);
    const SkillCoolDown* pkCoolDown = SkillCoolDownList::Get().Find(gs::kStrike);
    ASSERT_NE(pkCoolDown, nullptr);
    EXPECT_FLOAT_EQ(pkCoolDown->m_fDurationSeconds, gs::kStrikeCooldownMs / 1000.0f);
    // A blast for another character starts nothing.
    ClearLearnedSkills();
    const uint8_t aucOther[] = {0x01, 0x00, 0x09, 0x00};
    ByteReader kOther(aucOther, sizeof(aucOther));
    m_kGame.Battle().On_NC_BAT_SKILLBASH_HIT_BLAST_CMD(kOther);
    EXPECT_EQ(SkillCoolDownList::Get().Find(gs::kStrike), nullptr);
    ShortcutData::Reset();
}

// The auto-run command: refused while the main character cannot move (a skill request under way,
// dead, held in place); switched off it stops the running character, which tells the server
// where it stands (8, 18). The stop key stands a moving character the same way, and ends a
// social motion with (8, 36).
TEST_F(GameSkillUseTest, AutoRunIsRefusedWhileTheCharacterCannotMoveAndStopsItWhenSwitchedOff)
{
    InstallGameStateReceivers();
    MainChar* pkMain = g_PKMAINCHAR;
    // The stop key tells the event tree (root event 31: gathering stops); a refused stop does not.
    class RootEventLog final : public PgEventNode
    {
    public:
        explicit RootEventLog(std::vector<int>& rkKinds) : m_rkKinds(rkKinds) {}
        void OnEvent(int iKind, uintptr_t, PgEventSink*) override { m_rkKinds.push_back(iKind); }

    private:
        std::vector<int>& m_rkKinds;
    };
    std::vector<int> kRootEvents;
    struct Attached
    {
        PgEventNode* pkNode;
        ~Attached() { GetEventTreeRoot().RemoveChild(pkNode); }
    } kLog{new RootEventLog(kRootEvents)};
    const struct
    {
        const char* pcWhat;
        int32_t iActionMode;
        bool bKilled;
    } akRefused[] = {
        {"a skill request under way", 2, false},
        {"dead", 0, true},
    };
    for (const auto& k : akRefused)
    {
        SCOPED_TRACE(k.pcWhat);
        m_kGame.Action().SetActionMode(k.iActionMode);
        pkMain->SetKilled(k.bKilled);
        EXPECT_TRUE(m_kGame.Chat().RunChatCommand("autorun"));
        EXPECT_FALSE(m_kGame.Action().IsAutoRun());
        m_kGame.Action().StopAction();
        m_kGame.Action().SetActionMode(0);
        pkMain->SetKilled(false);
    }
    EXPECT_TRUE(Sent(0).empty());
    EXPECT_TRUE(kRootEvents.empty()) << "a refused stop tells nobody";
    // On while moving: it keeps running; off: it stops and its position goes out once.
    pkMain->MoveTo(NiPoint3(300.0f, 0.0f, 0.0f));
    ASSERT_TRUE(pkMain->IsMoving());
    EXPECT_TRUE(m_kGame.Chat().RunChatCommand("autorun"));
    EXPECT_TRUE(m_kGame.Action().IsAutoRun());
    EXPECT_TRUE(pkMain->IsMoving());
    EXPECT_TRUE(m_kGame.Chat().RunChatCommand("autorun"));
    EXPECT_FALSE(m_kGame.Action().IsAutoRun());
    EXPECT_FALSE(pkMain->IsMoving());
    EXPECT_EQ(Sent(1), (SkillFrames{SkillReq(8, 18, int32_t(0), int32_t(0))}));
    // The stop key: a moving character stands ((8, 18)); a social motion ends with (8, 36).
    pkMain->MoveTo(NiPoint3(300.0f, 0.0f, 0.0f));
    ASSERT_TRUE(pkMain->IsMoving());
    m_kGame.Action().StopAction();
    EXPECT_FALSE(pkMain->IsMoving());
    pkMain->SetMotionMode(1);
    m_kGame.Action().StopAction();
    EXPECT_EQ(pkMain->GetMotionMode(), 0);
    EXPECT_EQ(Sent(2), (SkillFrames{SkillReq(8, 18, int32_t(0), int32_t(0)), SkillReq(8, 36)}));
    EXPECT_EQ(kRootEvents, (std::vector<int>{31, 31}));
}

// The server's cool-down correction (18/33) names its time in milliseconds: the skill's cool-down
// then ends that many milliseconds from now, whether or not one was running; a skill without a
// table row takes none.
TEST_F(GameSkillUseTest, TheServersCoolDownCorrectionEndsTheCoolDownItsMillisecondsFromNow)
{
    SkillCoolDownList::Get().Clear();
    const auto Correct = [this](uint16_t usSkill, uint32_t uiMilliseconds) {
        std::vector<uint8_t> kBody = SkillReq(18, 33, usSkill, uiMilliseconds);
        ByteReader kReader(kBody.data() + 2, kBody.size() - 2);
        m_kGame.Quests().On_NC_SKILL_COOLDOWN_CMD(kReader);
    };
    Correct(gs::kStrike, 7500);
    EXPECT_FLOAT_EQ(GetCooldownRemaining(gs::kStrike), 7.5f);
    EXPECT_FALSE(IsSkillReady(gs::kStrike));
    Correct(gs::kStrike, 250);
    EXPECT_FLOAT_EQ(GetCooldownRemaining(gs::kStrike), 0.25f);
    EXPECT_TRUE(IsSkillReady(gs::kStrike)) << "within the last 0.3 s a skill counts as ready";
    Correct(999, 5000);
    EXPECT_EQ(SkillCoolDownList::Get().Find(999), nullptr);
    SkillCoolDownList::Get().Clear();
}
