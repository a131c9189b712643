// The VIEW, ACT and BAT handlers with the characters' side installed as at start-up, fed with
// message bodies built byte by byte over the sample bodies: a swing's hit waits in the
// attacker's queue and shows at the blow, a skill's hits join the caster's pending use or land
// at once, a kill message and a killing blow make the target die, and a mount message seats the
// rider on its mount.
#include "client/app/application/GameSubsystemHooks.h"
#include "client/app/net/NetworkManager.h"
#include "client/app/net/PgNetSession.h"
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/items/Inventory.h"
#include "client/characters/items/ItemObject.h"
#include "client/app/framework/PgEventNode.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/text/TextData.h"
#include "client/data/text/TextTableFile.h"
#include "client/protocol/GameRequests.h"
#include "client/states/game/items/ItemUseController.h"
#include "client/characters/combat/HitRecord.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharResourceCache.h"
#include "client/characters/model/CharTableRows.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/states/game/npc/GameNpc.h"
#include "client/data/catalogue/SkillTables.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/format/TableRowBuilder.h"
#include "client/data/tests/TableTestFiles.h"
#include "client/data/tests/TextTableTestFiles.h"
#include "client/states/game/action/GameAction.h"
#include "client/states/game/action/GameActionSeams.h"
#include "client/states/game/battle/GameBattle.h"
#include "client/data/records/PlayerCharData.h"
#include "client/states/game/dice/DiceGameMgr.h"
#include "client/states/game/dice/GameDice.h"
#include "client/states/game/frame/GameSeams.h"
#include "client/states/game/frame/GameFrameWork.h"
#include "client/states/tests/FrontEndTestSupport.h"
#include "client/states/tests/EffectSceneSupport.h"
#include "client/states/game/handlers/GameSkillEffects.h"
#include "client/states/game/handlers/GameViewSeams.h"
#include "client/world/effect/Effect.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "engine/core/object/NiTimeController.h"
#include "platform/os/ByteReader.h"
#include "client/states/tests/GameSessionPeers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace view_characters_test
{
using namespace sample_char;

constexpr uint16_t kMainHandle = 7;
constexpr uint16_t kAttacker = 100;
constexpr uint16_t kVictim = 200;

// Little-endian message bodies.
struct Body
{
    std::vector<uint8_t> kBytes;
    Body& U8(uint32_t uiValue)
    {
        kBytes.push_back(static_cast<uint8_t>(uiValue));
        return *this;
    }
    Body& U16(uint32_t uiValue) { return U8(uiValue & 0xFF).U8(uiValue >> 8 & 0xFF); }
    Body& U32(uint32_t uiValue) { return U16(uiValue & 0xFFFF).U16(uiValue >> 16); }
};

class ViewCharactersTest : public ::testing::Test
{
protected:
    // The main character takes the sample body (so that it can mount), stands in view at (0, 0, 5)
    // facing +y, in act mode 1.
    void GiveTheMainCharacterTheSampleBody()
    {
        const uint8_t aucShape[4] = {uint8_t(1 | (1 << 2) | 0x80), 0, 0, 0};
        g_PKMAINCHAR->GetModel().SetBaseAppearance(aucShape);
        NiRefPtr<NiSequenceDirector> spBody = CharResourceCache::Get().GetBodyAnimation(1, 1, 0);
        ASSERT_TRUE(spBody);
        g_PKMAINCHAR->SetBody(spBody.get());
        g_PKMAINCHAR->SetAlwaysInView(true);
        g_PKMAINCHAR->PlaceAt(NiPoint3(0, 0, 5), NiPoint3(0, 1, 0));
        g_PKMAINCHAR->SetActMode(1);
    }
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        ResetCombatHooks();
        ResetReportedSeams();
        GetCharWorldHooks().kRandom = [] { return 0; };
        GetCharWorldHooks().kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
            rkPoint = NiPoint3(fX, fY, 5.0f);
            return true;
        };
        CombatHooks& kHooks = GetCombatHooks();
        kHooks.kShowHit = [this](uint16_t usTarget, uint32_t uiFlags) { m_kShown.emplace_back(usTarget, uiFlags); };
        kHooks.kPlaySound = [](const char*, const NiPoint3&) {};
        kHooks.kCameraShake = [](uint32_t) {};
        ASSERT_TRUE(LoadPlayerActionTables());
        // The characters' side as the program installs it.
        GetGameViewSeams() = GameViewSeams();
        InstallGameViewCharacterSeams();
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        g_PKMAINCHAR->SetHandle(kMainHandle);
    }
    void TearDown() override
    {
        CharMgr::Get().Reset();
        GetGameViewSeams() = GameViewSeams();
        ReleaseActionTables();
        ResetCombatHooks();
        ResetCharWorldHooks();
        ResetReportedSeams();
    }
    int Send(int iDepartment, int iCommand, const std::vector<uint8_t>& kBody)
    {
        ByteReader kReader(kBody.data(), kBody.size());
        return m_kState.OnPacket(iDepartment, iCommand, kReader);
    }
    // A registered player with the sample body, standing, at 100 HP.
    Char* Player(uint16_t usHandle, const NiPoint3& kAt)
    {
        auto* pkChar = new Char();
        const uint8_t aucShape[4] = {uint8_t(1 | (1 << 2) | 0x80), 0, 0, 0};
        pkChar->GetModel().SetBaseAppearance(aucShape);
        pkChar->SetHandle(usHandle);
        NiRefPtr<NiSequenceDirector> spBody = CharResourceCache::Get().GetBodyAnimation(1, 1, 0);
        if (!spBody)
        {
            delete pkChar;
            return nullptr;
        }
        pkChar->SetBody(spBody.get());
        pkChar->SetAlwaysInView(true);
        pkChar->SetSpawned(true);
        pkChar->PlaceAt(kAt, NiPoint3(0, 1, 0));
        pkChar->SetMaxHp(100);
        pkChar->SetHp(100);
        pkChar->SetActMode(1);
        CharMgr::Get().Register(pkChar, false);
        StepFrame(*pkChar, m_fTime);
        pkChar->ReturnToIdle();
        return pkChar;
    }
    void Step(float fSeconds = 0.02f)
    {
        m_fTime += fSeconds;
        for (Char* pkChar : CharMgr::Get().GetChars())
            StepFrame(*pkChar, m_fTime);
    }
    // Steps until the attacker's queue is empty (at most four seconds).
    void RunOutAttacks(const Char& kAttacker)
    {
        for (int i = 0; i < 200 && kAttacker.HasAttacks(); ++i)
            Step();
    }
    // 9/71 then 9/72: a swing of half a second and its hit (flag bit 0: a plain hit).
    void Swing(uint16_t usDamage, int32_t iHp, uint16_t usSequence)
    {
        Send(9, 71, Body().U16(kAttacker).U16(kVictim).U8(0).U16(500).kBytes);
        Send(9, 72, Body().U16(kAttacker).U16(kVictim).U8(0).U16(usDamage).U32(static_cast<uint32_t>(iHp)).U16(usSequence).kBytes);
    }

    SampleCharacterScope m_kScope;
    GameFrameWork m_kState;
    float m_fTime = 1.0f;
    std::vector<std::pair<uint16_t, uint32_t>> m_kShown;
};

TEST_F(ViewCharactersTest, ASwingHitWaitsInTheAttackersQueueAndShowsAtTheBlow)
{
    Char* pkAttacker = Player(kAttacker, NiPoint3(0, 0, 5));
    Char* pkVictim = Player(kVictim, NiPoint3(0, 40, 5));
    ASSERT_TRUE(pkAttacker && pkVictim);
    Swing(30, 70, 1);
    // The swing plays and holds the hit for the victim; the server's HP is taken at once.
    ASSERT_EQ(pkAttacker->GetAttackCount(), 1u);
    const AttackEntry& kEntry = *pkAttacker->GetAttacks().front();
    ASSERT_EQ(kEntry.kHits.GetCount(), 1u);
    EXPECT_EQ(kEntry.kHits.First()->usTarget, kVictim);
    EXPECT_EQ(kEntry.kHits.First()->uiFlags & hit_flag::kDamageMask, 30u);
    EXPECT_EQ(pkVictim->GetHp(), 70);
    EXPECT_TRUE(m_kShown.empty()) << "nothing shows before the blow";
    RunOutAttacks(*pkAttacker);
    EXPECT_FALSE(pkAttacker->HasAttacks());
    ASSERT_EQ(m_kShown.size(), 1u);
    EXPECT_EQ(m_kShown[0].first, kVictim);
    EXPECT_EQ(m_kShown[0].second & hit_flag::kDamageMask, 30u);
    EXPECT_NE(pkVictim->GetActMode(), 3) << "a hit that leaves HP does not kill";
    // An older HP sequence number does not overwrite the newer value.
    Swing(10, 95, 0);
    EXPECT_EQ(pkVictim->GetHp(), 70);
}

// The swing start queues the attack the attacker's class line makes of the server's swing kind;
// the archers' line (classes 15 to 19) always swings its attack 1.
TEST_F(ViewCharactersTest, ASwingStartQueuesTheAttackKindOfTheAttackersClassLine)
{
    struct Case
    {
        uint8_t ucClass;
        uint8_t ucSwingKind;
        int32_t iKind;
    } akCases[] = {{1, 3, 0}, {15, 0, 1}, {17, 2, 1}, {22, 0, 0}};
    Char* pkVictim = Player(kVictim, NiPoint3(0, 40, 5));
    ASSERT_NE(pkVictim, nullptr);
    for (const Case& k : akCases)
    {
        Char* pkAttacker = Player(kAttacker, NiPoint3(0, 0, 5));
        ASSERT_NE(pkAttacker, nullptr);
        pkAttacker->GetModel().SetClassId(k.ucClass);
        Send(9, 71, Body().U16(kAttacker).U16(kVictim).U8(k.ucSwingKind).U16(500).kBytes);
        ASSERT_EQ(pkAttacker->GetAttackCount(), 1u) << int(k.ucClass);
        EXPECT_EQ(pkAttacker->GetAttacks().front()->iAttackIndex, k.iKind) << int(k.ucClass);
        ASSERT_TRUE(CharMgr::Get().RemoveByHandle(kAttacker));
    }
}

TEST_F(ViewCharactersTest, AKillingBlowMakesTheVictimDieAtTheBlowNotBefore)
{
    Char* pkAttacker = Player(kAttacker, NiPoint3(0, 0, 5));
    Char* pkVictim = Player(kVictim, NiPoint3(0, 40, 5));
    ASSERT_TRUE(pkAttacker && pkVictim);
    Swing(100, 0, 1);
    ASSERT_EQ(pkAttacker->GetAttackCount(), 1u);
    EXPECT_NE(pkVictim->GetActMode(), 3);
    RunOutAttacks(*pkAttacker);
    EXPECT_EQ(pkVictim->GetActMode(), 3);
    EXPECT_EQ(pkVictim->GetHp(), 0);
}

TEST_F(ViewCharactersTest, AHitResultOfZeroHpMakesTheCharacterDie)
{
    Char* pkVictim = Player(kVictim, NiPoint3(0, 40, 5));
    ASSERT_TRUE(pkVictim);
    // 9/60: handle, HP, flags, state, HP sequence, heal flag.
    Send(9, 60, Body().U16(kVictim).U32(40).U16(0).U16(0).U16(1).U8(0).kBytes);
    EXPECT_EQ(pkVictim->GetHp(), 40);
    EXPECT_NE(pkVictim->GetActMode(), 3);
    Send(9, 60, Body().U16(kVictim).U32(0).U16(0).U16(0).U16(2).U8(0).kBytes);
    EXPECT_EQ(pkVictim->GetActMode(), 3);
    EXPECT_EQ(pkVictim->GetHp(), 0);
}

TEST_F(ViewCharactersTest, SkillHitsJoinTheCastersPendingUseOrLandAtOnce)
{
    Char* pkCaster = Player(kAttacker, NiPoint3(0, 0, 5));
    Char* pkVictim = Player(kVictim, NiPoint3(0, 40, 5));
    ASSERT_TRUE(pkCaster && pkVictim);
    // 9/79: caster, skill, target, use id 42.
    Send(9, 79, Body().U16(kAttacker).U16(11).U16(kVictim).U16(42).kBytes);
    ASSERT_NE(pkCaster->FindSkillGroup(42), nullptr);
    EXPECT_EQ(pkCaster->FindSkillGroup(42)->GetCount(), 0u);
    // 9/82: use id, caster, count, then records of target, flags, extra flags, damage, HP, HP sequence.
    auto HitDamage = [&](uint16_t usUseId, uint16_t usTarget, int32_t iDamage, int32_t iHp, uint16_t usSequence) {
        Send(9, 82, Body().U16(usUseId).U16(kAttacker).U8(1).U16(usTarget).U8(1).U8(0)
                        .U32(static_cast<uint32_t>(iDamage)).U32(static_cast<uint32_t>(iHp)).U16(usSequence).kBytes);
    };
    HitDamage(42, kVictim, 25, 75, 1);
    ASSERT_EQ(pkCaster->FindSkillGroup(42)->GetCount(), 1u);
    EXPECT_EQ(pkCaster->FindSkillGroup(42)->First()->usTarget, kVictim);
    EXPECT_EQ(pkVictim->GetHp(), 75);
    EXPECT_TRUE(m_kShown.empty()) << "the hit waits for the skill";
    // A use id nobody waits for lands at once (on the own character: its hits are shown).
    HitDamage(43, kMainHandle, 5, 70, 2);
    EXPECT_EQ(pkCaster->FindSkillGroup(42)->GetCount(), 1u);
    EXPECT_EQ(g_PKMAINCHAR->GetHp(), 70);
    ASSERT_EQ(m_kShown.size(), 1u);
    EXPECT_EQ(m_kShown[0].first, kMainHandle);
    EXPECT_EQ(m_kShown[0].second & hit_flag::kDamageMask, 5u);
}

TEST_F(ViewCharactersTest, AMountMessageSeatsTheRiderAndADismountMessageTakesItOff)
{
    Char* pkRider = Player(kAttacker, NiPoint3(0, 0, 5));
    ASSERT_TRUE(pkRider);
    Send(8, 64, Body().U16(kAttacker).U16(kPonyRiding).kBytes);
    ASSERT_TRUE(pkRider->IsRiding());
    EXPECT_EQ(pkRider->GetRidingId(), kPonyRiding);
    EXPECT_EQ(pkRider->GetActMode(), 6);
    // A short message is dropped; the rider stays seated.
    Send(8, 67, Body().U8(kAttacker).kBytes);
    EXPECT_TRUE(pkRider->IsRiding());
    Send(8, 67, Body().U16(kAttacker).kBytes);
    EXPECT_FALSE(pkRider->IsRiding());
    EXPECT_EQ(pkRider->GetActMode(), 1);
}

TEST_F(ViewCharactersTest, ATimedActionShowsAnotherPlayersMotionHeldAtItsTime)
{
    Char* pkDancer = Player(kAttacker, NiPoint3(0, 0, 5));
    ASSERT_TRUE(pkDancer);
    // One action row whose motion is the dancer's idle sequence (no linked row).
    const int32_t iMotion = pkDancer->GetBaseSequence();
    ASSERT_GT(iMotion, 0);
    TableTestFolder kFolder;
    DataTableWriter kActions(ActionViewInfoTable::kLayoutId);
    ASSERT_TRUE(kActions.AddRow(TableRowBuilder().PutU8(21).PutZeros(65 - 1).PutU16(0xFFFF).PutZeros(105 - 67)
                                    .PutU32(static_cast<uint32_t>(iMotion)).PutU32(0).PutZeros(571 - 113)));
    ASSERT_TRUE(kActions.WriteFile(kFolder.Path("ActionViewInfo.qzt").c_str()));
    ASSERT_TRUE(ActionViewInfoTable::Load(kFolder.Path("ActionViewInfo.qzt").c_str()));
    // (8, 35): +0 handle, +2 action id, +4 milliseconds into it.
    Send(8, 35, Body().U16(kAttacker).U8(21).U16(750).kBytes);
    EXPECT_EQ(pkDancer->GetMotionMode(), 2) << "held";
    EXPECT_FLOAT_EQ(pkDancer->GetTimeScale(), 0.0f);
    Step();
    EXPECT_EQ(pkDancer->GetMotionActionId(), 21);
    EXPECT_EQ(pkDancer->GetMotionMode(), 2) << "a held motion stays held";
    // An unknown action and a short message change nothing.
    Char* pkOther = Player(kVictim, NiPoint3(0, 40, 5));
    ASSERT_TRUE(pkOther);
    for (const std::vector<uint8_t>& kBody : {Body().U16(kVictim).U8(22).U16(750).kBytes,
                                              Body().U16(kVictim).U8(21).kBytes})
    {
        Send(8, 35, kBody);
        EXPECT_EQ(pkOther->GetMotionMode(), 0);
    }
    ActionViewInfoTable::Release();
}
// Gives the own character the sample body and loads, from the folder, an action view table whose
// view 21 plays the body's idle motion; the motion's sequence id (0 when something is missing).
int32_t OwnBodyWithActionView21(float fTime, const TableTestFolder& kFolder)
{
    MainChar* pkMain = g_PKMAINCHAR;
    const uint8_t aucShape[4] = {uint8_t(1 | (1 << 2) | 0x80), 0, 0, 0};
    pkMain->GetModel().SetBaseAppearance(aucShape);
    NiRefPtr<NiSequenceDirector> spBody = CharResourceCache::Get().GetBodyAnimation(1, 1, 0);
    if (!spBody)
        return 0;
    pkMain->SetBody(spBody.get());
    StepFrame(*pkMain, fTime);
    pkMain->ReturnToIdle();
    const int32_t iMotion = pkMain->GetBaseSequence();
    if (iMotion <= 0)
        return 0;
    DataTableWriter kActions(ActionViewInfoTable::kLayoutId);
    if (!kActions.AddRow(TableRowBuilder().PutU8(21).PutZeros(65 - 1).PutU16(0xFFFF).PutZeros(105 - 67)
                             .PutU32(static_cast<uint32_t>(iMotion)).PutU32(0).PutZeros(571 - 113)) ||
        !kActions.WriteFile(kFolder.Path("ActionViewInfo.qzt").c_str()) ||
        !ActionViewInfoTable::Load(kFolder.Path("ActionViewInfo.qzt").c_str()))
        return 0;
    return iMotion;
}

// An NPC script's [EMOTION] number is an action view id: the own character plays that view's
// motion (a number that is no view plays nothing).
TEST_F(ViewCharactersTest, ADialogEmotionPlaysTheActionViewOfItsNumberOnTheOwnCharacter)
{
    MainChar* pkMain = g_PKMAINCHAR;
    TableTestFolder kFolder;
    ASSERT_GT(OwnBodyWithActionView21(m_fTime, kFolder), 0);
    m_kState.Npc().PlayDialogEmotion(22);
    EXPECT_EQ(pkMain->GetMotionMode(), 0) << "no view 22";
    m_kState.Npc().PlayDialogEmotion(21);
    EXPECT_EQ(pkMain->GetMotionMode(), 1);
    // The motion starts at the next frame.
    StepFrame(*pkMain, m_fTime + 0.1f);
    EXPECT_EQ(pkMain->GetMotionActionId(), 21);
    ActionViewInfoTable::Release();
}

TEST_F(ViewCharactersTest, TheCurrentMotionIsToldHeldWithItsTimeThenReleased)
{
    // The zone and world sessions on loopback peers, as the game takes them.
    ASSERT_TRUE(NetworkManager::Instance().Init());
    LoopbackPeer kZone;
    LoopbackPeer kWorld;
    ASSERT_TRUE(statessets::ConnectZoneSession(kZone));
    ASSERT_TRUE(statessets::ConnectWorldSession(kWorld, uint16_t(0x0101)));
    ASSERT_TRUE(m_kState.TakeSessions());
    // The own character with the sample body, playing the motion of action 21.
    MainChar* pkMain = g_PKMAINCHAR;
    TableTestFolder kFolder;
    ASSERT_GT(OwnBodyWithActionView21(m_fTime, kFolder), 0);
    pkMain->PlayActionView(21);
    ASSERT_EQ(pkMain->GetMotionMode(), 1);
    // The motion starts at the next frame and runs a quarter of a second.
    StepFrame(*pkMain, m_fTime + 0.1f);
    StepFrame(*pkMain, m_fTime + 0.35f);

    // First: the playing motion is held and told with its time; then the held one goes on.
    m_kState.Action().SendCurrentMotion();
    EXPECT_EQ(pkMain->GetMotionMode(), 2);
    const float fHeldMs = pkMain->GetMotionSequenceTime() * 1000.0f;
    EXPECT_NEAR(fHeldMs, 250.0f, 1.0f) << "a quarter of a second into the motion";
    m_kState.Action().SendCurrentMotion();
    EXPECT_EQ(pkMain->GetMotionMode(), 1);
    m_kState.GetZoneSession()->Flush();
    LoopbackPeer::WaitFor([&] { return DecodeClientFrames(kZone.Received(), 0x0101).size() >= 2; }, 3000);
    const auto kFrames = DecodeClientFrames(kZone.Received(), 0x0101);
    const uint16_t usHeldMs = static_cast<uint16_t>(fHeldMs);
    const std::vector<uint8_t> kHeld = {uint8_t(34), uint8_t(8 << 2), 21, uint8_t(usHeldMs & 0xFF), uint8_t(usHeldMs >> 8)};
    const std::vector<uint8_t> kGoOn = {uint8_t(32), uint8_t(8 << 2), 21};
    EXPECT_EQ(kFrames, (std::vector<std::vector<uint8_t>>{kHeld, kGoOn}));
    // Seated, nothing is told.
    pkMain->EnterMotionMode4();
    m_kState.Action().SendCurrentMotion();
    m_kState.GetZoneSession()->Flush();
    EXPECT_EQ(DecodeClientFrames(kZone.Received(), 0x0101).size(), 2u);
    m_kState.ReleaseSessions();
    ActionViewInfoTable::Release();
    NetworkManager::Instance().Reset();
}
}  // namespace view_characters_test

namespace view_characters_test
{
// (4, 175): a monster id turns the player into it through the bird transformation; 0xFFFF with
// a second value of 0xFFFF plays the return first (the own body two seconds later), any other
// second value gives the own body back at once. An unknown handle or a short body changes
// nothing.
TEST_F(ViewCharactersTest, TheMetamorphosisMessageTurnsAPlayerIntoTheMonsterAndBack)
{
    Char* pkChar = Player(kAttacker, NiPoint3(0, 0, 5));
    ASSERT_NE(pkChar, nullptr);
    EXPECT_EQ(Send(4, 175, Body().U16(kAttacker).U16(kMonster).kBytes), 4) << "short: nothing";
    EXPECT_FALSE(pkChar->IsMetamorphosed());
    Send(4, 175, Body().U16(999).U16(kMonster).U16(0).kBytes);
    EXPECT_FALSE(pkChar->IsMetamorphosed());
    EXPECT_EQ(Send(4, 175, Body().U16(kAttacker).U16(kMonster).U16(0).kBytes), 6);
    EXPECT_TRUE(pkChar->IsMetamorphosed());
    EXPECT_TRUE(pkChar->IsMetamorphOn());
    EXPECT_TRUE(pkChar->IsMetamorphosisBusy());
    for (int i = 0; i < 150 && pkChar->IsMetamorphosisBusy(); ++i)
        Step(0.02f);
    ASSERT_FALSE(pkChar->IsMetamorphosisBusy());
    Send(4, 175, Body().U16(kAttacker).U16(0xFFFF).U16(0xFFFF).kBytes);
    EXPECT_FALSE(pkChar->IsMetamorphOn());
    EXPECT_TRUE(pkChar->IsMetamorphosed()) << "the return plays first";
    int iFrames = 0;
    while (pkChar->IsMetamorphosed() && iFrames < 200)
    {
        Step(0.02f);
        ++iFrames;
    }
    EXPECT_FALSE(pkChar->IsMetamorphosed());
    EXPECT_GE(iFrames, 99) << "two seconds of frames";
    // Straight back without the return.
    Send(4, 175, Body().U16(kAttacker).U16(kMonster).U16(0).kBytes);
    ASSERT_TRUE(pkChar->IsMetamorphosed());
    Send(4, 175, Body().U16(kAttacker).U16(0xFFFF).U16(7).kBytes);
    EXPECT_FALSE(pkChar->IsMetamorphosed()) << "at once";
}

// (27, 15): the first NPC of the flagged-look list with the mob id plays the sequence; a short
// body plays nothing.
TEST_F(ViewCharactersTest, TheCharacterManagersEventPlaysTheNpcSequence)
{
    MobSpawnRecord kRecord;
    kRecord.usHandle = 600;
    kRecord.usMobId = kGuardMob;
    kRecord.ucExtraKind = 2;
    Char* pkGuard = CharMgr::Get().SpawnMobFromRecord(kRecord);
    ASSERT_NE(pkGuard, nullptr);
    ASSERT_TRUE(pkGuard->NpcLookHasFlag());
    const int32_t iBefore = pkGuard->GetBody()->GetTargetId();
    EXPECT_EQ(Send(27, 15, Body().U16(kGuardMob).U32(201000).kBytes), 6);
    EXPECT_EQ(pkGuard->GetBody()->GetTargetId(), iBefore) << "short: nothing";
    EXPECT_EQ(Send(27, 15, Body().U16(kGuardMob).U32(201000).U8(1).kBytes), 7);
    EXPECT_EQ(pkGuard->GetBody()->GetTargetId(), 201000);
    EXPECT_EQ(pkGuard->GetNpcActionState(), 2);
}

// The active skills of the effect tests: the Cleave (its view row is the sample's) and the Mend
// (no view row). Skill 1 has none: its number is the haste state's view row only.
bool LoadEffectTestSkills(const TableTestFolder& kFolder)
{
    DataTableWriter kActive(ActiveSkillTable::kLayoutId);
    kActive.AddRow(TableRowBuilder().PutU16(102).PutText("Cleave03", 32).PutZeros(300));
    kActive.AddRow(TableRowBuilder().PutU16(110).PutText("Mend01", 32).PutZeros(300));
    const std::string kPath = kFolder.Path("ActiveSkill.qzt");
    return kActive.WriteFile(kPath.c_str()) && ActiveSkillTable::Load(kPath.c_str());
}

// (9, 90) and (9, 91): the skill's view row puts the caster's effect at its chest and each
// target's at its head; the spectral state hides a skill effect on others but not on the own
// character; a skill without a view row shows nothing.
TEST_F(ViewCharactersTest, SkillEffectsHangAtTheViewRowsPointsOfCasterAndTargets)
{
    EffectScenes kScenes({"Eff_Burst"});
    ASSERT_TRUE(kScenes.Ready());
    TableTestFolder kFolder;
    ASSERT_TRUE(LoadEffectTestSkills(kFolder));
    constexpr uint16_t kCleave = 102;
    constexpr uint16_t kMend = 110;  // no view row
    constexpr uint16_t kHidden = 300;
    Char* pkCaster = Player(kAttacker, NiPoint3(0, 0, 0));
    Char* pkTarget = Player(kVictim, NiPoint3(40, 0, 0));
    Char* pkSpectral = Player(kHidden, NiPoint3(80, 0, 0));
    ASSERT_TRUE(pkCaster != nullptr && pkTarget != nullptr && pkSpectral != nullptr);
    NiNode* pkChest = pkCaster->GetModel().GetAttachPoint(CharModel::ATTACH_CHEST);
    NiNode* pkHead = pkTarget->GetModel().GetAttachPoint(CharModel::ATTACH_HAIR);
    ASSERT_TRUE(pkChest != nullptr && pkHead != nullptr) << "the sample body has both points";
    EffectManager& rkEffects = EffectManager::Get();

    // No targets: the caster's effect alone, at its chest.
    EXPECT_EQ(Send(9, 90, Body().U16(kCleave).U16(kAttacker).U8(0).kBytes), 5);
    ASSERT_EQ(rkEffects.GetCount(), 1u);
    const AttachEff* pkOnCaster = rkEffects.FindByOwnerHandle(kAttacker);
    ASSERT_NE(pkOnCaster, nullptr);
    EXPECT_EQ(EffectScenes::EffectOf(kAttacker), "Eff_Burst");
    EXPECT_EQ(pkOnCaster->GetAttachNode(), pkChest);
    EXPECT_FALSE(pkOnCaster->GetPrimaryNode()->GetAppCulled());

    // One target: the caster's effect again and the target's at its head.
    Send(9, 91, Body().U16(kCleave).U16(kAttacker).U16(kVictim).U32(50).U16(5).U32(1).kBytes);
    EXPECT_EQ(rkEffects.GetCount(), 3u);
    const AttachEff* pkOnTarget = rkEffects.FindByOwnerHandle(kVictim);
    ASSERT_NE(pkOnTarget, nullptr);
    EXPECT_EQ(pkOnTarget->GetAttachNode(), pkHead);
    EXPECT_EQ(pkTarget->GetHp(), 50);

    // A skill without a view row and an unknown caster attach nothing.
    Send(9, 90, Body().U16(kMend).U16(kAttacker).U8(0).kBytes);
    Send(9, 90, Body().U16(kCleave).U16(999).U8(0).kBytes);
    EXPECT_EQ(rkEffects.GetCount(), 3u);

    // The spectral state hides the effect on another character, not on the own one.
    ASSERT_TRUE(pkSpectral->AddAbState(373, 60.0f, true));
    ASSERT_TRUE(g_PKMAINCHAR->AddAbState(373, 60.0f, true));
    const size_t uiBefore = rkEffects.GetCount();
    Send(9, 90, Body().U16(kCleave).U16(kHidden).U8(0).kBytes);
    ASSERT_EQ(rkEffects.GetCount(), uiBefore + 1);
    const AttachEff* pkOnSpectral = rkEffects.FindByOwnerHandle(kHidden);
    ASSERT_NE(pkOnSpectral, nullptr);
    EXPECT_TRUE(pkOnSpectral->GetPrimaryNode()->GetAppCulled());
    Send(9, 90, Body().U16(kCleave).U16(kMainHandle).U8(0).kBytes);
    const AttachEff* pkOnSelf = rkEffects.FindByOwnerHandle(kMainHandle);
    ASSERT_NE(pkOnSelf, nullptr);
    EXPECT_FALSE(pkOnSelf->GetPrimaryNode()->GetAppCulled());
    ActiveSkillTable::Release();
}

// A number that is no active skill's shows no skill effect, though an abnormal state's view row
// has that number: a monster's blow shown with skill 1 (the haste state's row, whose burst hangs
// at the chest and at the head) leaves both characters bare; the Cleave still shows its own.
TEST_F(ViewCharactersTest, ANumberWithoutAnActiveSkillShowsNoAbnormalStatesEffect)
{
    EffectScenes kScenes({"Eff_Burst"});
    ASSERT_TRUE(kScenes.Ready());
    TableTestFolder kFolder;
    ASSERT_TRUE(LoadEffectTestSkills(kFolder));
    SkillEffectView kView;
    CharAbStateView kHaste;
    ASSERT_TRUE(CharAbStateView::Find(1, kHaste)) << "the colliding view row";
    ASSERT_STREQ(kHaste.acEffect, "Eff_Burst");
    EXPECT_FALSE(FindSkillEffectView(1, 0, kView)) << "skill 1: no active skill";
    EXPECT_FALSE(FindSkillEffectView(1, 1, kView));
    EXPECT_TRUE(FindSkillEffectView(102, 0, kView));
    EXPECT_STREQ(kView.acEffect, "Eff_Burst");

    Char* pkMonster = Player(kAttacker, NiPoint3(0, 0, 0));
    ASSERT_NE(pkMonster, nullptr);
    EffectManager& rkEffects = EffectManager::Get();
    const size_t uiBefore = rkEffects.GetCount();
    Send(9, 91, Body().U16(1).U16(kAttacker).U16(kMainHandle).U32(50).U16(5).U32(1).kBytes);
    Send(9, 90, Body().U16(1).U16(kAttacker).U8(0).kBytes);
    EXPECT_EQ(rkEffects.GetCount(), uiBefore);
    EXPECT_EQ(rkEffects.FindByOwnerHandle(kMainHandle), nullptr) << "no haste burst on the own character";
    EXPECT_EQ(rkEffects.FindByOwnerHandle(kAttacker), nullptr);
    Send(9, 91, Body().U16(102).U16(kAttacker).U16(kMainHandle).U32(50).U16(5).U32(1).kBytes);
    EXPECT_NE(rkEffects.FindByOwnerHandle(kMainHandle), nullptr) << "the Cleave's own effect";
    ActiveSkillTable::Release();
}
// A timed trial's countdown waits for the state's timing: the state-effect record (7/24: index,
// level, time left) starts it at the part already elapsed, stretched over the state's ten
// seconds (the sample sub-state at level 1). A record for another character leaves it waiting.
TEST_F(ViewCharactersTest, AStateEffectRecordStartsTheTimedTrialsCountdownAtThePartElapsed)
{
    EffectScenes kScenes({"Eff_Burst"});
    ASSERT_TRUE(kScenes.Ready());
    InstallGameViewCharacterSeams();  // the scenes' reset forgot the manager's hooks
    constexpr uint32_t kTimeAttack = 291;
    Char* pkRunner = Player(kVictim, NiPoint3(0, 0, 0));
    ASSERT_NE(pkRunner, nullptr);
    ASSERT_TRUE(pkRunner->AddAbState(kTimeAttack, 10.0f, false));
    Effect* pkCountdown = EffectManager::Get().Find(pkRunner->GetAbStates().begin()->uiMainEffect);
    ASSERT_NE(pkCountdown, nullptr);
    ASSERT_FALSE(pkCountdown->GetControllerSet().GetControllers().empty());
    EXPECT_FALSE(pkCountdown->abStateStarted);

    Send(7, 24, Body().U16(kAttacker).U32(kTimeAttack).U32(1).U32(4000).kBytes);
    EXPECT_FALSE(pkCountdown->abStateStarted) << "another character's record";
    Send(7, 24, Body().U16(kVictim).U32(kTimeAttack).U32(1).U32(4000).kBytes);
    EXPECT_TRUE(pkCountdown->abStateStarted);
    for (const NiTimeController* pkController : pkCountdown->GetControllerSet().GetControllers())
    {
        EXPECT_NEAR(pkController->GetFrequency(), 0.6667f, 1e-4f);
        EXPECT_NEAR(pkController->GetPhase(), 4.0002f, 1e-3f) << "six of ten seconds gone";
    }
    EXPECT_FLOAT_EQ(pkRunner->GetAbStates().begin()->fRemaining, 4.0f);
}

TEST_F(ViewCharactersTest, TheDiceTablesActionListPlaysTheActionOfEachCharacterUntilAnUnknownOne)
{
    InstallGameMainCharSeams();
    Char* pkDancer = Player(kAttacker, NiPoint3(0, 0, 5));
    Char* pkLater = Player(kVictim, NiPoint3(0, 40, 5));
    ASSERT_TRUE(pkDancer && pkLater);
    const int32_t iMotion = pkDancer->GetBaseSequence();
    ASSERT_GT(iMotion, 0);
    TableTestFolder kFolder;
    DataTableWriter kActions(ActionViewInfoTable::kLayoutId);
    ASSERT_TRUE(kActions.AddRow(TableRowBuilder().PutU8(21).PutZeros(65 - 1).PutU16(0xFFFF).PutZeros(105 - 67)
                                    .PutU32(static_cast<uint32_t>(iMotion)).PutU32(0).PutZeros(571 - 113)));
    ASSERT_TRUE(kActions.WriteFile(kFolder.Path("ActionViewInfo.qzt").c_str()));
    ASSERT_TRUE(ActionViewInfoTable::Load(kFolder.Path("ActionViewInfo.qzt").c_str()));
    GetGameSeams() = GameSeams();
    InstallGameDice();
    RunGameStep(&m_kState, GameStep::kListenerManagers, 0.0f);
    ASSERT_NE(GetDiceGameMgr(), nullptr);
    // 43/39: {count, entries of handle and motion key}; a key without a row plays nothing, a handle
    // of no character ends the list (the entry after it is not played).
    Send(43, 39, Body().U8(4).U16(kAttacker).U32(0x12345).U16(kAttacker).U32(static_cast<uint32_t>(iMotion))
                     .U16(0x7777).U32(static_cast<uint32_t>(iMotion)).U16(kVictim).U32(static_cast<uint32_t>(iMotion))
                     .kBytes);
    Step();
    EXPECT_EQ(pkDancer->GetMotionActionId(), 21);
    EXPECT_EQ(pkLater->GetMotionMode(), 0) << "after the unknown handle";
    const std::vector<std::string>& kReported = GetReportedSeams();
    EXPECT_EQ(std::find(kReported.begin(), kReported.end(), "Dice table character actions"), kReported.end());
    RunGameStep(&m_kState, GameStep::kReleaseListenerManagers, 0.0f);
    GetGameSeams() = GameSeams();
    ActionViewInfoTable::Release();
    GetMainCharHooks() = MainCharHooks();
}
}  // namespace view_characters_test

namespace view_characters_test
{
// A riding main character that attacks a hostile player only selects it: it does not run at it.
// On foot the same attack sets the walk toward the target (activity 2).
TEST_F(ViewCharactersTest, ARidingMainCharacterOnlySelectsWhatItAttacks)
{
    // The main character gets the sample body so that it can mount.
    ASSERT_NO_FATAL_FAILURE(GiveTheMainCharacterTheSampleBody());
    g_PKMAINCHAR->SetRelationFlags(2);  // everyone is hostile
    Char* pkFoe = Player(kAttacker, NiPoint3(300, 0, 5));
    ASSERT_TRUE(pkFoe);
    for (const bool bRiding : {false, true})
    {
        SCOPED_TRACE(bRiding ? "riding" : "on foot");
        if (bRiding)
        {
            Send(8, 64, Body().U16(kMainHandle).U16(kPonyRiding).kBytes);
            ASSERT_TRUE(g_PKMAINCHAR->IsRiding());
        }
        g_PKMAINCHAR->ClearActivity();
        m_kState.Action().ClearTarget();
        m_kState.Action().AttackCharacter(pkFoe);
        m_kState.Action().AttackCharacter(pkFoe);
        EXPECT_TRUE(g_PKMAINCHAR->IsTarget(pkFoe) || !bRiding);
        EXPECT_EQ(g_PKMAINCHAR->GetActivity(), bRiding ? 0 : 2);
    }
}
// A mount's feed used while riding, by the mount's Riding row: a row that names no feed ("-")
// refuses every feed, a row naming another feed refuses this one (each with its text, nothing
// sent); the row's own feed goes to the server, as any feed does on foot.
TEST_F(ViewCharactersTest, FeedWhileRidingFollowsTheMountsRidingRow)
{
    // An item use an earlier test left in the event tree would hold the bag's use.
    FinishEventTree();
    ASSERT_NO_FATAL_FAILURE(GiveTheMainCharacterTheSampleBody());

    // A class-22 item without a skill ("Oats"), and the two refusal texts.
    constexpr uint16_t kOats = 2014;
    TableTestFolder kFolder;
    DataTableWriter kInfo(ItemInfoTable::kLayoutId);
    ASSERT_TRUE(kInfo.AddRow(TableRowBuilder().PutU16(kOats).PutText("Oats", 32).PutText("Oats", 64).PutU32(1).PutU32(22)
                                 .PutU32(10).PutZeros(119 - 110).PutU32(0).PutZeros(307 - 123).PutU32(1)
                                 .PutText("-", 32).PutZeros(375 - 343).PutU32(0).PutZeros(400 - 379)));
    ASSERT_TRUE(kInfo.WriteFile(kFolder.Path("ItemInfo.qzt").c_str()));
    ASSERT_TRUE(ItemInfoTable::Load(kFolder.Path("ItemInfo.qzt").c_str()));
    const std::pair<uint32_t, const char*> akTexts[] = {{0x71A9AB9A, "no feed"}, {0xBBEEADED, "wrong feed"}};
    ASSERT_TRUE(LoadTestTexts(kFolder.Path(""), akTexts));

    std::vector<std::pair<int, int>> kSent;
    std::vector<std::string> kTexts;
    GetItemUseHooks().kSend = [&kSent](const GameRequest& kRequest) {
        kSent.emplace_back(kRequest.ucDepartment, kRequest.usCommand);
    };
    GetItemUseHooks().kShowText = [&kTexts](const std::string& kShown) { kTexts.push_back(kShown); };
    Inventory::Reset();
    ItemRecord kRecord{};
    kRecord[0] = static_cast<uint8_t>(kOats);
    kRecord[1] = static_cast<uint8_t>(kOats >> 8);
    ItemObjectPtr spOats = CreateItemFromRecord(kRecord);
    ASSERT_NE(spOats, nullptr);
    ASSERT_TRUE(Inventory::Get().PlaceItem(kInvBag, spOats.get(), 3));

    struct Case
    {
        const char* pcName;
        const char* pcFeed;  // the pony's feed name; null: on foot
        const char* pcText;  // the refusal shown, or null when the use is sent
    };
    for (const Case& k : {Case{"on foot", nullptr, nullptr}, Case{"a mount that takes no feed", "-", "no feed"},
                          Case{"another feed", "Carrot", "wrong feed"}, Case{"its own feed", "Oats", nullptr}})
    {
        SCOPED_TRACE(k.pcName);
        if (k.pcFeed != nullptr)
        {
            // The sample pony's row with the case's feed (no-feed field 0), mounted anew.
            DataTableWriter kRiding(RidingTable::kLayoutId);
            ASSERT_TRUE(kRiding.AddRow(TableRowBuilder().PutU16(kPonyRiding).PutText("Pony", 32).PutText("Pony", 32)
                                           .PutText("Emotion_ActPetSit", 32).PutText("Pony", 32).PutU16(0)
                                           .PutText(k.pcFeed, 32).PutText("-", 32).PutZeros(198 - 196).PutU16(100)
                                           .PutZeros(282 - 200)));
            ASSERT_TRUE(kRiding.WriteFile(kFolder.Path("Riding.qzt").c_str()));
            ASSERT_TRUE(RidingTable::Load(kFolder.Path("Riding.qzt").c_str()));
            Send(8, 64, Body().U16(kMainHandle).U16(kPonyRiding).kBytes);
            ASSERT_TRUE(g_PKMAINCHAR->IsRiding());
        }
        kSent.clear();
        kTexts.clear();
        ASSERT_TRUE(UseBagItem(&m_kState, 3));
        UpdateEventTree(m_fTime);
        if (k.pcText != nullptr)
        {
            EXPECT_TRUE(kSent.empty());
            EXPECT_EQ(kTexts, (std::vector<std::string>{k.pcText}));
            EXPECT_EQ(ItemUseController::Peek(), nullptr) << "the refused use is finished";
        }
        else
        {
            EXPECT_EQ(kSent, (std::vector<std::pair<int, int>>{{12, 21}}));
            EXPECT_TRUE(kTexts.empty());
        }
        FinishEventTree();
    }
    GetItemUseHooks() = ItemUseHooks();
    Inventory::Reset();
    TextData::Release();
}


// The HP guard of hit records: the value given is lowered to the character's own HP (the main
// character's from the player record); an unknown character or one without HP leaves it alone.
TEST_F(ViewCharactersTest, TheHpGuardKeepsTheLowerHpAndRefusesUnknownOrDeadCharacters)
{
    Char* pkOther = Player(kAttacker, NiPoint3(0, 0, 5));
    Char* pkDead = Player(kVictim, NiPoint3(50, 0, 5));
    ASSERT_TRUE(pkOther && pkDead);
    pkOther->SetHp(60);
    pkDead->SetHp(0);
    PlayerCharData::Get().SetHP(80);
    const struct
    {
        uint16_t usHandle;
        int32_t iGiven;
        bool bKept;
        int32_t iAfter;
    } kCases[] = {{kAttacker, 150, true, 60}, {kAttacker, 40, true, 40},   {kMainHandle, 200, true, 80},
                  {kMainHandle, 10, true, 10}, {kVictim, 50, false, 50}, {999, 50, false, 50}};
    for (const auto& kCase : kCases)
    {
        int32_t iHp = kCase.iGiven;
        EXPECT_EQ(m_kState.Battle().KeepLowerHp(kCase.usHandle, &iHp), kCase.bKept) << kCase.usHandle;
        EXPECT_EQ(iHp, kCase.iAfter) << kCase.usHandle << " " << kCase.iGiven;
    }
    PlayerCharData::Get().SetHP(0);
    int32_t iHp = 30;
    EXPECT_FALSE(m_kState.Battle().KeepLowerHp(kMainHandle, &iHp));
    EXPECT_EQ(iHp, 30);
}

// The recent attackers: one entry per attacker while it lives, dropped once older than 30 s.
TEST_F(ViewCharactersTest, AnAttackerIsNotedOnceAndForgottenAfterThirtySeconds)
{
    ASSERT_NE(Player(kAttacker, NiPoint3(0, 0, 5)), nullptr);
    GameBattle& rkBattle = m_kState.Battle();
    m_kState.SetFrameTime(10.0f);
    rkBattle.NoteAttacker(kAttacker);
    m_kState.SetFrameTime(25.0f);
    rkBattle.NoteAttacker(kAttacker);
    rkBattle.NoteAttacker(kVictim);
    EXPECT_EQ(rkBattle.GetRecentAttackerCount(), 2u);
    rkBattle.DropOldAttackers(40.0f);
    EXPECT_EQ(rkBattle.GetRecentAttackerCount(), 2u);
    rkBattle.DropOldAttackers(40.5f);
    EXPECT_EQ(rkBattle.GetRecentAttackerCount(), 1u);
    m_kState.SetFrameTime(41.0f);
    rkBattle.NoteAttacker(kAttacker);
    EXPECT_EQ(rkBattle.GetRecentAttackerCount(), 2u);
    rkBattle.DropOldAttackers(55.5f);
    EXPECT_EQ(rkBattle.GetRecentAttackerCount(), 1u);
}
}  // namespace view_characters_test
