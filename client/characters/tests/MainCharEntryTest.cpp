// The player's own character entering the world from the account data, the 3 s repeat of a
// looping action's request, target selection refused on maps of modes 3 to 6, head turning
// toward the target, and death letting the in-game state close what it keeps open first.
#include "client/app/framework/PgEventNode.h"
#include "client/characters/action/ActionTable.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/combat/HitRecord.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/data/catalogue/ActionViewInfoTable.h"
#include "client/data/format/DataTableWriter.h"
#include "client/data/records/PlayerCharData.h"
#include "client/data/format/TableRowBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace maincharentry
{
using namespace sample_char;

// Writes the value low byte first and does no bounds check, so rkBytes must already reach uiAt +
// 4. PutU32(kRecord, 230, 400) stores 0x90, 0x01, 0, 0, since 400 is 0x190.
void PutU32(std::vector<uint8_t>& rkBytes, size_t uiAt, uint32_t uiValue)
{
    for (size_t i = 0; i < 4; ++i)
        rkBytes[uiAt + i] = uint8_t(uiValue >> (8 * i));
}

// Puts the own character into a world the test controls. The hooks read m_bNoGround and m_bBlocked
// when they are called, so a test can change ground and blocking between two calls, and action
// requests are collected in m_kRequests instead of being sent.
class MainCharEntryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        // Manager and hooks are shared by the whole process, so leftovers of an earlier test are
        // cleared before new hooks go in.
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        ResetCombatHooks();
        CharWorldHooks& kHooks = GetCharWorldHooks();
        // A constant in place of chance keeps the results repeatable.
        kHooks.kRandom = [] { return 0; };
        // The height of 7 appears nowhere in the account data, so a character standing at z = 7
        // must have asked for the ground. The point is filled in even when the result is false, so
        // callers have to look at the result.
        kHooks.kGetGroundPoint = [this](float fX, float fY, NiPoint3& rkPoint) {
            rkPoint = NiPoint3(fX, fY, 7.0f);
            return !m_bNoGround;
        };
        kHooks.kIsCellBlocked = [this](float, float) { return m_bBlocked; };
        GetMainCharHooks().kSendActionRequest = [this](uint8_t ucId) { m_kRequests.push_back(ucId); };
        ASSERT_TRUE(LoadPlayerActionTables());
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        // Borrowed from the manager: the fixture does not delete it, and TearDown resets the
        // manager.
        m_pkMain = g_PKMAINCHAR;
        g_iMapMode = 0;
    }
    void TearDown() override
    {
        g_iMapMode = 0;
        // Default hooks replace lambdas that hold this fixture or locals of a finished test body,
        // such as kTips and kActModes. It happens before the manager is reset, so nothing in that
        // reset can call them.
        GetMainCharHooks() = MainCharHooks();
        PlayerCharData::Get().Reset();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        ReleaseActionTables();
    }
    // The account data of a fighter called "Tarn" at 70 / 90 HP and 30 SP, and an entry record
    // with handle 0x1234 standing at (400, 520).
    std::vector<uint8_t> AccountData()
    {
        // The data has two sources: this fills the shared PlayerCharData, and the returned bytes
        // are the separate entry record. A test must therefore call it before InitFromCharData.
        PlayerCharData& kData = PlayerCharData::Get();
        CharBaseRecord kBase{};
        std::memcpy(&kBase[4], "Tarn", 4);
        // Pairs of byte offset and value: HP at 38, SP at 42 and three base values at 58, 62 and
        // 66. The zeroed record also supplies the terminator after the four letters of the name.
        const uint32_t auiAt[][2] = {{38, 70}, {42, 30}, {58, 11}, {62, 22}, {66, 33}};
        for (const auto& kField : auiAt)
            for (size_t i = 0; i < 4; ++i)
                kBase[kField[0] + i] = uint8_t(kField[1] >> (8 * i));
        kData.SetCharBase(kBase);
        kData.SetShape(ShapeRecord{uint8_t(1 | (1 << 2) | (1 << 7)), 0, 0, 0});
        kData.SetMaxHP(90);
        kData.SetMaxSP(40);
        std::vector<uint8_t> kRecord(kEntryRecordSize, 0);
        // The handle is the first two bytes, low byte first, so 0x34, 0x12 reads as 0x1234.
        kRecord[0] = 0x34;
        kRecord[1] = 0x12;
        PutU32(kRecord, 230, 400);
        PutU32(kRecord, 234, 520);
        return kRecord;
    }

    SampleCharacterScope m_kScope;
    MainChar* m_pkMain = nullptr;
    bool m_bNoGround = false;
    bool m_bBlocked = false;
    std::vector<uint8_t> m_kRequests;
};

// Handle, x and y come from the entry record, name and values from PlayerCharData, and z from the
// ground hook. All the numbers differ, so a value taken from the wrong field would show.
TEST_F(MainCharEntryTest, TheOwnCharacterEntersFromTheAccountDataOnTheGround)
{
    const std::vector<uint8_t> kRecord = AccountData();
    ASSERT_TRUE(m_pkMain->InitFromCharData(kRecord));
    EXPECT_EQ(m_pkMain->GetHandle(), 0x1234);
    EXPECT_STREQ(m_pkMain->GetName(), "Tarn");
    EXPECT_EQ(m_pkMain->GetMaxHp(), 90);
    EXPECT_EQ(m_pkMain->GetHp(), 70);
    EXPECT_EQ(m_pkMain->GetSp(), 30);
    EXPECT_EQ(m_pkMain->GetMaxSp(), 40);
    EXPECT_EQ(m_pkMain->GetBaseValue(0), 11);
    EXPECT_EQ(m_pkMain->GetBaseValue(2), 33);
    EXPECT_EQ(m_pkMain->GetActMode(), 1);
    EXPECT_TRUE(m_pkMain->IsSpawned());
    EXPECT_NE(m_pkMain->GetBody(), nullptr) << "the fighter's body was assembled";
    const NiPoint3 kAt = m_pkMain->GetPosition();
    EXPECT_FLOAT_EQ(kAt.x, 400.0f);
    EXPECT_FLOAT_EQ(kAt.y, 520.0f);
    EXPECT_FLOAT_EQ(kAt.z, 7.0f);
    EXPECT_EQ(m_pkMain->GetTargetInfoHandle(), 0xFFFF);
}

// One condition is broken at a time and put right before the next, so a refusal has a single
// cause. The same data is accepted in the test above.
TEST_F(MainCharEntryTest, EntryIsRefusedWithoutGroundOnABlockedCellForAShortRecordOrTheNoCharacterHandle)
{
    std::vector<uint8_t> kRecord = AccountData();
    m_bNoGround = true;
    EXPECT_FALSE(m_pkMain->InitFromCharData(kRecord));
    m_bNoGround = false;
    m_bBlocked = true;
    EXPECT_FALSE(m_pkMain->InitFromCharData(kRecord));
    m_bBlocked = false;
    kRecord[0] = kRecord[1] = 0xFF;
    EXPECT_FALSE(m_pkMain->InitFromCharData(kRecord)) << "0xFFFF names no character";
    // The valid handle is restored so that only the length can cause the last refusal.
    kRecord[0] = 0x34;
    kRecord[1] = 0x12;
    // The y value occupies bytes 234 to 237, so a record of 237 bytes lacks just its last byte.
    kRecord.resize(237);
    EXPECT_FALSE(m_pkMain->InitFromCharData(kRecord)) << "the position lies beyond the record";
}

// The request count follows the whole 3 s spans since the mode was entered, not the number of
// frames. With the start at 1.0, the frame at 3.9 is 2.9 s in and sends nothing, while 4.05 is
// 3.05 s in and sends the first request.
TEST_F(MainCharEntryTest, ALoopingActionIsRequestedAgainEveryWholeThreeSeconds)
{
    const uint8_t aucShape[4] = {uint8_t(1 | (1 << 2) | (1 << 7)), 0, 0, 0};
    m_pkMain->GetModel().SetBaseAppearance(aucShape);
    ASSERT_TRUE(m_pkMain->AssembleModel(true, 0));
    float fTime = 1.0f;
    StepFrame(*m_pkMain, fTime);
    m_pkMain->SetMotionMode(2);
    ASSERT_EQ(m_pkMain->GetMotionMode(), 2);
    StepFrame(*m_pkMain, fTime);  // enters the mode: the timer starts
    const struct
    {
        float fAt;
        // The total so far, not the number per frame. The last frame is 9.1 s after the start,
        // which holds three spans, so it raises the total from one to three by itself.
        size_t uiRequests;
    } akSteps[] = {{3.9f, 0}, {4.05f, 1}, {6.9f, 1}, {10.1f, 3}};
    for (const auto& kStep : akSteps)
    {
        StepFrame(*m_pkMain, kStep.fAt);
        EXPECT_EQ(m_kRequests.size(), kStep.uiRequests) << "at " << kStep.fAt;
        // Should a long step have ended the mode, it is set again before the next frame so that
        // the loop goes on.
        if (m_pkMain->GetMotionMode() != 2)
            m_pkMain->SetMotionMode(2);
    }
    // Leaving the mode re-arms the start.
    m_pkMain->SetMotionMode(0);
    // A frame has to run in mode 0 for the character to notice that the looping mode was left.
    StepFrame(*m_pkMain, 10.2f);
    m_pkMain->SetMotionMode(2);
    StepFrame(*m_pkMain, 10.3f);
    // The new start is 10.3, so this frame is 2.9 s in and the total stays at three; 13.4 is 3.1 s
    // in and brings the fourth. Counted from the old start at 1.0, the fourth would already be due
    // here.
    StepFrame(*m_pkMain, 13.2f);
    EXPECT_EQ(m_kRequests.size(), 3u);
    StepFrame(*m_pkMain, 13.4f);
    EXPECT_EQ(m_kRequests.size(), 4u);
}

// A refused selection must return false and leave the earlier target in place, which is why
// pkFirst is selected before the mode changes.
TEST_F(MainCharEntryTest, MapsOfModesThreeToSixRefuseTargetSelection)
{
    auto* pkOther = new Char();
    pkOther->SetHandle(77);
    CharMgr::Get().Register(pkOther, false);
    auto* pkFirst = new Char();
    pkFirst->SetHandle(78);
    CharMgr::Get().Register(pkFirst, false);
    ASSERT_TRUE(m_pkMain->SelectTarget(pkFirst));
    std::vector<int32_t> kTips;
    GetMainCharHooks().kBeginnerTip = [&kTips](int32_t iTip) { kTips.push_back(iTip); };
    // Every other player hostile (relation bit 1): the selection raises the hostile-target tip.
    m_pkMain->SetRelationFlags(2);
    ASSERT_EQ(m_pkMain->GetRelationTo(pkOther), MainChar::RELATION_HOSTILE);
    for (int32_t iMode : {3, 4, 5, 6})
    {
        g_iMapMode = iMode;
        // The list grows with each tip, so it is emptied to compare just the tips of the next
        // selection.
        kTips.clear();
        EXPECT_FALSE(m_pkMain->SelectTarget(pkOther)) << "mode " << iMode;
        EXPECT_EQ(m_pkMain->GetTarget(), pkFirst);
        EXPECT_EQ(kTips, std::vector<int32_t>{7}) << "the hostile target's tip comes before the refusal";
        EXPECT_TRUE(m_pkMain->SelectTarget(nullptr)) << "clearing is never refused";
        // Clearing again with no target left succeeds too.
        ASSERT_TRUE(m_pkMain->SelectTarget(nullptr));
        // The mode goes back to 0 first, because selecting pkFirst in the refusing mode would fail
        // and leave the next round without a target to keep.
        g_iMapMode = 0;
        ASSERT_TRUE(m_pkMain->SelectTarget(pkFirst));
    }
    // The neighbours on both sides of the range, so a limit that is off by one is caught.
    for (int32_t iMode : {2, 7})
    {
        g_iMapMode = iMode;
        EXPECT_TRUE(m_pkMain->SelectTarget(pkOther)) << "mode " << iMode;
        EXPECT_EQ(m_pkMain->GetTarget(), pkOther);
    }
}

// Angles are mapped to blend targets. The turn is (angle + 90) / 180, so straight ahead is 0.5 and
// 45 degrees left is 0.75; the height is half of the same fraction, so level is 0.25 and 20
// degrees up is 110 / 180 / 2, about 0.306.
TEST_F(MainCharEntryTest, TheHeadTurnsTowardATargetWithinSixtyFiveDegrees)
{
    const uint8_t aucShape[4] = {uint8_t(1 | (1 << 2) | (1 << 7)), 0, 0, 0};
    m_pkMain->GetModel().SetBaseAppearance(aucShape);
    ASSERT_TRUE(m_pkMain->AssembleModel(true, 0));
    ASSERT_TRUE(m_pkMain->IsAimBlendOn());
    // At the origin facing +y, so a target's x and y give the turn directly and its height above
    // 32 gives the pitch.
    m_pkMain->PlaceAt(NiPoint3(0, 0, 0), NiPoint3(0, 1, 0));
    m_pkMain->SetMaxHp(100);
    StepFrame(*m_pkMain, 1.0f);
    m_pkMain->ReturnToIdle();
    int32_t iGroup = -1;
    m_pkMain->GetSequenceId(false, &iGroup, nullptr);
    ASSERT_EQ(iGroup, 100000);
    auto* pkTarget = new Char();
    pkTarget->SetHandle(90);
    CharMgr::Get().Register(pkTarget, false);
    const float fPi = 3.14159265f;
    const struct
    {
        const char* pcName;
        NiPoint3 kAt;
        float fYaw, fPitch;
    } akCases[] = {
        // Ahead at the look-at height (32): straight.
        {"ahead", NiPoint3(0, 100, 32), 0.5f, 0.25f},
        // 45 degrees to the left (counter-clockwise from +y).
        {"45 left", NiPoint3(-100, 100, 32), (fPi / 4 + fPi / 2) / fPi, 0.25f},
        {"70 right: beyond the limit", NiPoint3(100 * std::sin(70 * fPi / 180), 100 * std::cos(70 * fPi / 180), 32),
         0.5f, 0.25f},
        // Ahead and 20 degrees up.
        {"20 up", NiPoint3(0, 100, 32 + 100 * std::tan(20 * fPi / 180)), 0.5f, (20 * fPi / 180 + fPi / 2) / fPi * 0.5f},
        {"30 up: straight pitch", NiPoint3(0, 100, 32 + 100 * std::tan(30 * fPi / 180)), 0.5f, 0.25f},
    };
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        pkTarget->PlaceAt(kCase.kAt, NiPoint3(0, 1, 0));
        ASSERT_TRUE(m_pkMain->SelectTarget(pkTarget));
        // Starts from straight ahead each time, so the result of the case before cannot carry
        // over.
        m_pkMain->SetAimTargets(0.5f, 0.25f);
        m_pkMain->UpdateAimBlend();
        // The targets are stepped once by 0.6 % of their gap to the weights after being set.
        EXPECT_NEAR(m_pkMain->GetAimTargetA(), kCase.fYaw, 0.01f);
        EXPECT_NEAR(m_pkMain->GetAimTargetC(), kCase.fPitch, 0.01f);
    }
    // Beyond the turn to the side the head looks straight ahead in height too, whatever it did.
    pkTarget->PlaceAt(NiPoint3(100 * std::sin(70 * fPi / 180), 100 * std::cos(70 * fPi / 180),
                               32 + 100 * std::tan(20 * fPi / 180)),
                      NiPoint3(0, 1, 0));
    ASSERT_TRUE(m_pkMain->SelectTarget(pkTarget));
    // The 20 degrees of height would be followed if the target were ahead. Starting at 0.45 proves
    // that the level value 0.25 is written and not merely left over.
    m_pkMain->SetAimTargets(0.5f, 0.45f);
    m_pkMain->UpdateAimBlend();
    EXPECT_NEAR(m_pkMain->GetAimTargetA(), 0.5f, 0.01f);
    EXPECT_NEAR(m_pkMain->GetAimTargetC(), 0.25f, 0.01f);
    // Without a target the head faces ahead.
    m_pkMain->SelectTarget(nullptr);
    // The turn starts off centre, so 0.5 can only come from the update.
    m_pkMain->SetAimTargets(0.8f, 0.25f);
    m_pkMain->UpdateAimBlend();
    EXPECT_NEAR(m_pkMain->GetAimTargetA(), 0.5f, 0.01f);
}

TEST_F(MainCharEntryTest, AnActionViewWhoseRequiredActionIsMissingPlaysNothing)
{
    const uint8_t aucShape[4] = {uint8_t(1 | (1 << 2) | (1 << 7)), 0, 0, 0};
    m_pkMain->GetModel().SetBaseAppearance(aucShape);
    ASSERT_TRUE(m_pkMain->AssembleModel(true, 0));
    m_pkMain->PlaceAt(NiPoint3(0, 0, 0), NiPoint3(0, 1, 0));
    StepFrame(*m_pkMain, 1.0f);
    m_pkMain->ReturnToIdle();
    const int32_t iMotion = m_pkMain->GetBaseSequence();
    ASSERT_GT(iMotion, 0);
    // Action 21 plays the idle motion; action 22 plays it too but requires action 99, which the
    // table does not hold.
    DataTableWriter kActions(ActionViewInfoTable::kLayoutId);
    // The required action sits at byte 65 and the motion at byte 105 of a 571-byte row; the zero
    // runs are written as differences of offsets to keep those places visible. Action 21 carries
    // 0xFFFF, which means that nothing is required.
    for (const auto& [ucId, usRequired] : {std::pair<uint8_t, uint16_t>{21, 0xFFFF}, {22, 99}})
        ASSERT_TRUE(kActions.AddRow(TableRowBuilder().PutU8(ucId).PutZeros(65 - 1).PutU16(usRequired).PutZeros(105 - 67)
                                        .PutU32(static_cast<uint32_t>(iMotion)).PutU32(0).PutZeros(571 - 113)));
    const std::string kPath = m_kScope.Data() + "RequiredActionViewInfo.qzt";
    ASSERT_TRUE(kActions.WriteFile(kPath.c_str()));
    // The loaded table is released before the test's own rows take its place.
    ActionViewInfoTable::Release();
    ASSERT_TRUE(ActionViewInfoTable::Load(kPath.c_str()));
    // The refused action goes first while the mode is still 0. After action 21 the mode would be
    // 1, and a refusal could not be told from playing.
    m_pkMain->PlayActionView(22);
    EXPECT_EQ(m_pkMain->GetMotionMode(), 0) << "the required action is missing";
    m_pkMain->PlayActionView(21);
    EXPECT_EQ(m_pkMain->GetMotionMode(), 1) << "a view without a required action plays";
    ActionViewInfoTable::Release();
}

TEST_F(MainCharEntryTest, DeathLetsTheInGameStateCloseItsWindowsFirst)
{
    std::vector<int32_t> kActModes;
    // Stores the act mode at the moment of the call, so a single entry of 1 proves both that the
    // hook ran once and that it ran before the mode became 3.
    GetMainCharHooks().kBeforeDeath = [&] { kActModes.push_back(m_pkMain->GetActMode()); };
    m_pkMain->Die();
    EXPECT_EQ(kActModes, std::vector<int32_t>{1}) << "called once, while still alive";
    EXPECT_EQ(m_pkMain->GetActMode(), 3);
}
}  // namespace maincharentry

namespace maincharinteraction
{
using namespace sample_char;

// Monsters of the MobInfo kinds (byte 99) the interaction and rank rules tell apart.
class MainCharInteractionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        CharMgr::Get().Reset();
        DataTableWriter kMobs(MobInfoTable::kLayoutId);
        // The kind is written at byte 99: two bytes of id, 32 of name and 65 zeros come before it,
        // and five zeros fill the row up to 108 bytes.
        for (const auto& [usId, uiKind] : kKinds)
            ASSERT_TRUE(kMobs.AddRow(TableRowBuilder().PutU16(usId).PutText("Mob", 32).PutZeros(99 - 34).PutU32(uiKind)
                                         .PutZeros(108 - 103)));
        const std::string kPath = m_kScope.Data() + "KindsMobInfo.qzt";
        ASSERT_TRUE(kMobs.WriteFile(kPath.c_str()));
        MobInfoTable::Release();
        ASSERT_TRUE(MobInfoTable::Load(kPath.c_str()));
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    }
    void TearDown() override { CharMgr::Get().Reset(); }
    static constexpr std::pair<uint16_t, uint32_t> kKinds[] = {{50, 0}, {51, 8}, {52, 9}, {53, 10}, {54, 12},
                                                                 {55, 13}, {56, 18}, {57, 19}, {58, 11}};

    SampleCharacterScope m_kScope;
};

// Kinds 8, 9 and 10 give the icons 6, 5 and 4, and the other kinds listed give 0. Kinds 12, 13, 18
// and 19 refuse interaction, while 11, right beside them, allows it.
TEST_F(MainCharInteractionTest, KindsDecideInteractionAndTheRankIcon)
{
    MainChar& rkMain = *g_PKMAINCHAR;
    struct Case
    {
        uint16_t usMob;
        bool bInteracts;
        int32_t iIcon;
    } akCases[] = {{50, true, 0}, {51, true, 6}, {52, true, 5}, {53, true, 4}, {54, false, 0},
                   {55, false, 0}, {56, false, 0}, {57, false, 0}, {58, true, 0}};
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.usMob);
        // A fresh monster for each round that is not registered by the test, so handle 900 can be
        // used again.
        Char kMob;
        ASSERT_TRUE(kMob.InitFromMobId(k.usMob, 900));
        EXPECT_EQ(rkMain.CanInteractWith(&kMob), k.bInteracts);
        EXPECT_EQ(MainChar::GetMobRankIcon(&kMob), k.iIcon);
    }
    Char kPlayer;
    EXPECT_TRUE(rkMain.CanInteractWith(&kPlayer));
    EXPECT_EQ(MainChar::GetMobRankIcon(&kPlayer), 0) << "players have no rank";
    EXPECT_FALSE(rkMain.CanInteractWith(nullptr));
    // State 335 on the own character forbids every interaction and every act.
    EXPECT_TRUE(rkMain.CanAct());
    ASSERT_TRUE(rkMain.AddAbState(335, -1.0f, true));
    EXPECT_FALSE(rkMain.CanInteractWith(&kPlayer));
    EXPECT_FALSE(rkMain.CanAct());
    // Removed before the stun is added; it would otherwise keep forbidding interaction and hide
    // that the stun alone still allows it.
    rkMain.RemoveAbState(335);
    // A stun holds the second stop count: no act, interaction still allowed.
    ASSERT_TRUE(rkMain.AddAbState(kStunState, -1.0f, true));
    EXPECT_FALSE(rkMain.CanAct());
    EXPECT_TRUE(rkMain.CanInteractWith(&kPlayer));
}
}  // namespace maincharinteraction
