// A character's server values (HP with sequence numbers), kind, view distances, level of detail,
// eye blink under a test clock and random source, movement on the ground, heading, and its body,
// house model and metamorphosis over the sample data set.
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/character/MainChar.h"
#include "client/characters/character/MainCharOwners.h"
#include "client/characters/manager/CharMgr.h"
#include "client/characters/model/CharTableRows.h"
#include "client/characters/tests/CharTestSupport.h"
#include "client/characters/tests/NamedShaderFactory.h"
#include "client/data/records/PlayerCharData.h"
#include "engine/animation/controllers/NiBoneLODController.h"
#include "engine/animation/sequences/NiControllerSequence.h"
#include "engine/animation/sequences/NiSequenceDirector.h"
#include "client/characters/character/NpcQuestMark.h"
#include "client/world/scene/NsFadeNode.h"
#include "engine/core/geometry/NiGeometry.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiWireframeProperty.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/scene/lights/NiPointLight.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace charupdate
{
using namespace sample_char;

// The rows pin down one rule: a number is taken when it is above the last one, or when the last
// one is above 60000 and the new one below 10000, which counts as the 16-bit counter having
// wrapped. Both limits are strict, so 60001 followed by 10000 is refused while 60001 followed by
// 9999 is taken. An equal number is refused as well.
TEST(CharServerValuesTest, HpMessagesApplyInSequenceOrderAcrossTheWrap)
{
    EngineStartupScope kEngine;
    struct Case
    {
        const char* pcName;
        uint16_t usFirst, usSecond;
        bool bSecondApplied;
    } akCases[] = {
        {"wrapped after 65000", 65000, 5, true},
        {"older after 30000", 30000, 5, false},
        {"equal", 700, 700, false},
        {"newer", 700, 701, true},
        {"60000 is not above 60000", 60000, 5, false},
        {"10000 is not below 10000", 60001, 10000, false},
        {"after 60001, 9999 wraps", 60001, 9999, true},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        // Each row needs a fresh character, because the last accepted number stays in the
        // character and would otherwise judge the next row's first message.
        Char kChar;
        kChar.SetMaxHp(1000);
        EXPECT_TRUE(kChar.ApplyServerHP(k.usFirst, 100)) << "the first message is always applied";
        EXPECT_EQ(kChar.ApplyServerHP(k.usSecond, 50), k.bSecondApplied);
        EXPECT_EQ(kChar.GetHp(), k.bSecondApplied ? 50 : 100);
        // The total HP messages follow the same rule with a sequence number of their own. In the
        // row "newer" the HP side already stands at 701, yet 700 is accepted here; one shared
        // number would refuse it.
        EXPECT_TRUE(kChar.ApplyServerTotHp(k.usFirst, 7));
        EXPECT_EQ(kChar.ApplyServerTotHp(k.usSecond, 8), k.bSecondApplied);
    }
    Char kChar;
    kChar.ApplyServerHP(500, 10);
    // Without the reset, 3 after 500 would be refused as older, since 500 is not above 60000 and
    // so no wrap is assumed.
    kChar.ResetServerSequences();
    EXPECT_TRUE(kChar.ApplyServerHP(3, 11)) << "after a reset any number is taken";
}

// An HP message of the main character is also the player's own HP, which the status window shows;
// an older message or another character's HP leaves it alone.
TEST(CharServerValuesTest, TheMainCharactersServerHpIsThePlayersOwn)
{
    EngineStartupScope kEngine;
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    g_PKMAINCHAR->SetMaxHp(500);
    PlayerCharData::Get().SetHP(300);
    EXPECT_TRUE(g_PKMAINCHAR->ApplyServerHP(10, 240));
    EXPECT_EQ(PlayerCharData::Get().GetHP(), 240);
    // 9 comes after 10 and is refused, so the 100 it carries must reach neither the character nor
    // the player's data.
    EXPECT_FALSE(g_PKMAINCHAR->ApplyServerHP(9, 100));
    EXPECT_EQ(PlayerCharData::Get().GetHP(), 240) << "an older message changes nothing";
    Char kOther;
    kOther.SetMaxHp(100);
    // 11 would be newer than the main character's 10, so what keeps this message out of the
    // player's data is which character received it, not its number.
    EXPECT_TRUE(kOther.ApplyServerHP(11, 50));
    EXPECT_EQ(PlayerCharData::Get().GetHP(), 240) << "another character's HP is not the player's";
    // The player's data and the manager are shared by the whole test process, so both are emptied
    // here; otherwise a later test would start with 240 HP and a main character in place.
    PlayerCharData::Get().Reset();
    CharMgr::Get().Reset();
}

// The previous HP moves only on a real change: 80, 60, 60 leaves it at 80, because the second 60
// changes nothing. Two values are exceptions, a repeated full HP and zero, and both pull the
// previous value along.
TEST(CharServerValuesTest, SetHpKeepsThePreviousValueOfTheLastChange)
{
    EngineStartupScope kEngine;
    Char kChar;
    kChar.SetMaxHp(100);
    kChar.SetHp(80);
    kChar.SetHp(60);
    kChar.SetHp(60);
    EXPECT_EQ(kChar.GetPrevHp(), 80) << "the same value twice keeps the first change's";
    // The first call is an ordinary change and makes the previous value 60. The second repeats the
    // maximum of 100, which raises the previous value to 100 as well.
    kChar.SetHp(100);
    kChar.SetHp(100);
    EXPECT_EQ(kChar.GetPrevHp(), 100) << "a repeated full HP sets both";
    // Dropping to zero also clears the previous value; treated as an ordinary change it would have
    // left 100 there.
    kChar.SetHp(0);
    EXPECT_EQ(kChar.GetHp(), 0);
    EXPECT_EQ(kChar.GetPrevHp(), 0);
}

// The main character's full HP is the player's own maximum: a repeated full HP sets both values
// even while the character's copy of the maximum still holds an older one.
TEST(CharServerValuesTest, TheMainCharactersFullHpIsMeasuredByThePlayersMaximum)
{
    EngineStartupScope kEngine;
    ASSERT_TRUE(CharMgr::Get().CreateMainChar());
    // The two maxima differ on purpose. Measured against the character's 600, the repeated 500
    // would be no full HP and the previous value would stay at 300; measured against the player's
    // 500 it becomes 500.
    PlayerCharData::Get().SetMaxHP(500);
    g_PKMAINCHAR->SetMaxHp(600);
    g_PKMAINCHAR->SetHp(300);
    g_PKMAINCHAR->SetHp(500);
    g_PKMAINCHAR->SetHp(500);
    EXPECT_EQ(g_PKMAINCHAR->GetPrevHp(), 500) << "500 is the player's full HP";
    PlayerCharData::Get().Reset();
    CharMgr::Get().Reset();
}

// The sample data with the manager emptied, a main character at the origin and the world hooks
// replaced by the test's clock, random numbers, camera and map name.
class CharUpdateTest : public ::testing::Test
{
protected:
    // The manager is emptied before the hooks are replaced, and the main character is created
    // after them, so its creation already runs on the test's clock and map name. The hooks capture
    // the fixture and read its members at each call, so a test steers them by assigning to a
    // member, with no need to install them again.
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
        CharWorldHooks& kHooks = GetCharWorldHooks();
        kHooks.kGetMilliseconds = [this] { return m_uiNowMs; };
        kHooks.kRandom = [this] { return m_iRandom; };
        // Returning true reports that a camera exists. Position and factor are copied out at the
        // call, so a changed m_kCamera counts from the next level of detail update.
        kHooks.kGetCamera = [this](NiPoint3& rkPosition, float& rfFactor) {
            rkPosition = m_kCamera;
            rfFactor = m_fLodFactor;
            return true;
        };
        // The pointer leads into m_kMap and holds until that string is next assigned; the name has
        // to be read afresh after a change.
        kHooks.kGetMapName = [this] { return m_kMap.c_str(); };
        // There is no world scene in these tests, so registering and unregistering a character's
        // node does nothing.
        kHooks.kRegisterCharSceneNode = [](NiNode*) {};
        kHooks.kUnregisterCharSceneNode = [](NiNode*) {};
        ASSERT_TRUE(CharMgr::Get().CreateMainChar());
        // Sight of 2000 is the distance beyond which NPCs are no longer stepped in the tests
        // below. It is separate from the view range of 1000 or 1500 that belongs to the watched
        // character.
        g_PKMAINCHAR->SetSightRange(2000);
    }
    void TearDown() override
    {
        // Characters go first, while the hooks they may call on removal are still installed. The
        // hooks must then be reset before the fixture is destroyed, because they hold a pointer to
        // it.
        CharMgr::Get().Reset();
        ResetCharWorldHooks();
    }

    // Builds the smallest record the player tests need. The act mode decides between body and
    // house: 1 gives the body, 4 and 5 give a house model. Every record carries the same name, so
    // players are told apart by handle.
    static PlayerSpawnRecord Player(uint16_t usHandle, uint8_t ucActMode = 1)
    {
        PlayerSpawnRecord k;
        k.usHandle = usHandle;
        std::strcpy(k.acName, "Someone");
        k.ucActMode = ucActMode;
        k.ucClass = 1;
        k.aucAppearance[0] = uint8_t(1 << 2 | 1 << 7);
        // This fills bytes 4 to 43. The house tests write into the same range afterwards, with the
        // flag at byte 12 and the first value at bytes 13 to 16, so they must change the record
        // after this call.
        std::memset(k.aucAppearance + 4, 0xFF, 40);
        return k;
    }
    // Spawns on the x axis facing +y. With the main character at the origin, fX is also the
    // distance between the two, which is how the range tables can be read.
    Char* SpawnMobAt(uint16_t usHandle, uint16_t usMob, float fX)
    {
        return CharMgr::Get().SpawnMob(usMob, usHandle, NiPoint3(fX, 0, 0), NiPoint3(0, 1, 0), false, false);
    }

    SampleCharacterScope m_kScope;
    uint32_t m_uiNowMs = 1000;
    int m_iRandom = 0;
    NiPoint3 m_kCamera;
    float m_fLodFactor = 1.0f;
    std::string m_kMap = "Town01";
};

// Two limits work together here. The character's view range decides whether it is in view and
// fades in; the main character's sight decides whether an NPC is stepped at all. At 1200 a monster
// is out of its 1000 while an NPC is inside its 1500, and at 2500 the NPC is past the sight of
// 2000.
TEST_F(CharUpdateTest, ViewRangesDecideWhoFadesInAndWhoIsSteppedAtAll)
{
    // Normal map: range 1000, NPCs 1500; the main character sees 2000.
    struct Case
    {
        const char* pcName;
        uint16_t usMob;
        float fX;
        // The last row keeps this true although 2500 is beyond the NPC's 1500: the figure is not
        // stepped, so the view test does not get to turn it off. Being hidden therefore has to be
        // read from both flags together.
        bool bInView;
        bool bFarCulled;
    } akCases[] = {
        {"monster near", kMonster, 300, true, false},
        {"monster at 1200", kMonster, 1200, false, false},
        {"NPC at 1200", kNpcMob, 1200, true, false},
        {"NPC beyond sight", kNpcMob, 2500, true, true},
    };
    uint16_t usHandle = 10;
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        Char* pkChar = SpawnMobAt(usHandle++, k.usMob, k.fX);
        ASSERT_NE(pkChar, nullptr);
        // This value is the map's base range and is 1000 for the NPC rows too. The NPC's wider
        // 1500 comes from GetViewRange, which the test of the kinds checks.
        EXPECT_FLOAT_EQ(pkChar->GetViewRangeValue(), 1000.0f);
        StepFrame(*pkChar, 1.0f);
        EXPECT_EQ(pkChar->IsInView(), k.bInView);
        EXPECT_EQ(pkChar->IsFarHidden(), !k.bInView || k.bFarCulled);
        EXPECT_EQ(pkChar->IsFading(), k.bInView && !k.bFarCulled) << "the first pass in view fades in";
        // The last time is written by the step itself, so a value other than 1.0 shows that the
        // frame was left out rather than merely drawn hidden.
        EXPECT_EQ(pkChar->GetLastTime() == 1.0f, !k.bFarCulled) << "an NPC beyond sight is not stepped";
        // The fade runs two seconds; then the root is shown for good (or stays culled).
        StepFrame(*pkChar, 3.5f);
        StepFrame(*pkChar, 3.6f);
        EXPECT_FALSE(pkChar->IsFading());
        EXPECT_EQ(pkChar->GetRoot()->GetAppCulled(), !k.bInView || k.bFarCulled);
    }
}

TEST_F(CharUpdateTest, AnNpcComingBackWithinFiveHundredIsShownAgain)
{
    // At 2500 the NPC is beyond the sight of 2000, so the first update culls its root. The second
    // update, after the move to 400, has to lift that flag again, since nothing else in the test
    // touches the node.
    Char* pkNpc = SpawnMobAt(20, kNpcMob, 2500);
    ASSERT_NE(pkNpc, nullptr);
    pkNpc->Update(1.0f);
    ASSERT_TRUE(pkNpc->GetRoot()->GetAppCulled());
    pkNpc->PlaceAt(NiPoint3(400, 0, 0), NiPoint3(0, 1, 0));
    pkNpc->Update(1.1f);
    EXPECT_FALSE(pkNpc->GetRoot()->GetAppCulled());
}

// Compares the hidden state of this frame with that of the frame before. If two places wrote the
// flag with different verdicts, the two readings would differ in some frame, so equality over four
// frames shows that it has settled.
TEST_F(CharUpdateTest, TheCulledFlagHasOneOwnerPerFrameAndStaysPut)
{
    // Normal map: range 1000, NPCs 1500; the main character sees 2000.
    struct Case
    {
        const char* pcName;
        uint16_t usMob;
        float fX;
        float fMoveToX;  // 0: stays
        bool bOnScreen;
        bool bCulled;
    } akCases[] = {
        {"in range, off screen", kMonster, 300, 0, false, true},
        {"in range, on screen", kMonster, 300, 0, true, false},
        {"walked out of range, on screen while it fades", kMonster, 300, 1200, true, true},
        {"NPC beyond sight, on screen", kNpcMob, 2500, 0, true, true},
    };
    uint16_t usHandle = 70;
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        Char* pkChar = SpawnMobAt(usHandle++, k.usMob, k.fX);
        ASSERT_NE(pkChar, nullptr);
        float fTime = 1.0f;
        // Past the two-second fade in.
        for (; fTime < 4.0f; fTime += 0.5f)
            StepFrame(*pkChar, fTime, k.bOnScreen);
        if (k.fMoveToX != 0.0f)
        {
            // The step after the move takes the change from shown to hidden. It stands outside the
            // checking loop because in that one frame the current and the previous state differ.
            pkChar->PlaceAt(NiPoint3(k.fMoveToX, 0, 0), NiPoint3(0, 1, 0));
            StepFrame(*pkChar, fTime, k.bOnScreen);
            fTime += 0.5f;
            ASSERT_TRUE(pkChar->IsFading()) << "still shown while it fades out";
        }
        for (int iFrame = 0; iFrame < 4; ++iFrame, fTime += 0.5f)
        {
            StepFrame(*pkChar, fTime, k.bOnScreen);
            // In the row that walks away the answer is already true while the fade out still runs:
            // the fade starts at 4.0 and the first check is at 4.5. The flag thus reports the
            // verdict on range and screen, not whether something is still being drawn.
            EXPECT_EQ(pkChar->IsFarHidden(), k.bCulled) << "frame " << iFrame;
            EXPECT_EQ(pkChar->WasFarHidden(), k.bCulled) << "no change between frames, frame " << iFrame;
        }
    }
}

TEST_F(CharUpdateTest, APreviewIsInRangeAndUnculledWithoutAWorld)
{
    // The preview is neither spawned through the manager nor given a place in the world, and it is
    // driven by Update alone. The checks hold from the very first frame, so it does not begin
    // hidden and fade in as a spawned monster does.
    PreviewChar kPreview;
    for (float fTime = 1.0f; fTime < 3.0f; fTime += 0.5f)
    {
        kPreview.Update(fTime);
        EXPECT_FALSE(kPreview.IsFarHidden());
        EXPECT_FALSE(kPreview.WasFarHidden());
        EXPECT_FALSE(kPreview.GetRoot()->GetAppCulled());
    }
}

TEST_F(CharUpdateTest, TheGuildTournamentMapSeesFarther)
{
    // The name is changed before the spawn so that the character meets the tournament map from its
    // beginning. The monster stands at 1200, which is out of range on Town01 with its 1000 but
    // well inside 4500.
    m_kMap = "GuildT04";
    Char* pkChar = SpawnMobAt(30, kMonster, 1200);
    ASSERT_NE(pkChar, nullptr);
    EXPECT_FLOAT_EQ(pkChar->GetViewRangeValue(), 4500.0f);
    pkChar->Update(1.0f);
    EXPECT_TRUE(pkChar->IsInView());
}

// The first update takes over the frame time as it is, and later ones add the elapsed time
// multiplied by the scale: 5.0, then 5.0 + (7.0 - 5.0) * 0.5 = 6.0.
TEST_F(CharUpdateTest, TheClockStartsAtTheFirstFrameAndRunsAtTheTimeScale)
{
    Char* pkChar = SpawnMobAt(40, kMonster, 0);
    ASSERT_NE(pkChar, nullptr);
    pkChar->Update(5.0f);
    EXPECT_FLOAT_EQ(pkChar->GetLocalTime(), 5.0f);
    pkChar->SetTimeScale(0.5f);
    pkChar->Update(7.0f);
    EXPECT_FLOAT_EQ(pkChar->GetLocalTime(), 6.0f);
}

TEST_F(CharUpdateTest, TheLevelOfDetailFollowsTheCameraDistanceTimesItsFactor)
{
    Char* pkChar = CharMgr::Get().SpawnPlayerQueued(Player(50));
    ASSERT_NE(pkChar, nullptr);
    // A queued player has no body until its turn to be built comes. Building it at once lets the
    // test go on without running the manager's queue.
    ASSERT_TRUE(CharMgr::Get().BuildPendingNow(pkChar));
    ASSERT_NE(pkChar->GetBody(), nullptr);
    const struct
    {
        float fDistance, fFactor;
        int32_t iLod;
    } akCases[] = {{100, 1, 0}, {200, 1, 0}, {201, 1, 1}, {500, 1, 1}, {300, 2, 2}, {900, 0.5f, 1}};
    for (const auto& k : akCases)
    {
        m_kCamera = NiPoint3(0, k.fDistance, 0);
        m_fLodFactor = k.fFactor;
        pkChar->UpdateLodFromCamera();
        EXPECT_EQ(pkChar->GetLod(), k.iLod) << k.fDistance << " x " << k.fFactor;
    }
}

// Both upper limits belong to the nearer level: 200 is still level 0 and 500 still level 1. The
// preview is given the same distances and stays at level 0, the full detail, even at 500.5.
TEST_F(CharUpdateTest, TheRangesOfTheLevelsIncludeTheirEnds)
{
    PreviewChar kPreview;
    Char kChar;
    const struct
    {
        float fDistance;
        int32_t iLod;
    } akCases[] = {{0, 0}, {200, 0}, {200.5f, 1}, {500, 1}, {500.5f, 2}};
    for (const auto& k : akCases)
    {
        kChar.UpdateLod(k.fDistance);
        EXPECT_EQ(kChar.GetLod(), k.iLod) << k.fDistance;
        kPreview.UpdateLod(k.fDistance);
        EXPECT_EQ(kPreview.GetLod(), 0);
    }
}

TEST_F(CharUpdateTest, TheEyesBlinkByTheClockAndTheRandomDraw)
{
    Char* pkChar = SpawnMobAt(60, kMonster, 0);
    ASSERT_NE(pkChar, nullptr);
    // The model was finished at 1000 ms: eyes open, blink time set.
    m_iRandom = 3;  // wait 2000 + 500 * 3 = 3500 ms
    const struct
    {
        uint32_t uiNow;
        uint8_t ucState;
        uint8_t ucFrame;
    } akSteps[] = {
        {4500, 0, 0},   // exactly 3500 ms: not more
        {4501, 1, 17},  // closed
        {4621, 1, 17},  // 120 ms: still closed
        {4622, 0, 0},   // 121 ms: open again, blink time 4622
        {8122, 0, 0},
        {8123, 1, 17},
    };
    for (const auto& k : akSteps)
    {
        m_uiNowMs = k.uiNow;
        pkChar->UpdateBlink();
        EXPECT_EQ(pkChar->GetBlinkState(), k.ucState) << k.uiNow;
        EXPECT_EQ(pkChar->GetFaceFrame(), k.ucFrame) << k.uiNow;
    }
    // The draw is reduced modulo 5 before use, so the wait runs from 2000 to 4000 ms in steps of
    // 500. Unreduced, 9 would give 6500 ms.
    m_iRandom = 9;  // 9 % 5 = 4: 4000 ms
    // The eyes closed at 8123, so 8244 is 121 ms later and opens them. The new wait of 4000 ms
    // starts here, which makes 12244 still open and 12245 closed.
    m_uiNowMs = 8244;
    pkChar->UpdateBlink();
    m_uiNowMs = 8244 + 4000;
    pkChar->UpdateBlink();
    EXPECT_EQ(pkChar->GetBlinkState(), 0);
    m_uiNowMs = 8244 + 4001;
    pkChar->UpdateBlink();
    EXPECT_EQ(pkChar->GetBlinkState(), 1);
}

TEST_F(CharUpdateTest, AMovingCharacterWalksOrRunsOnTheGroundAndKeepsItsGaitOnASpeedChange)
{
    // The ground rises with x, so the height shows whether it was looked up at the new position:
    // at x = 30 it must be 3.0. A straight line to the target's height of 50 would give 2.5 there.
    GetCharWorldHooks().kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
        rkPoint = NiPoint3(fX, fY, fX * 0.1f);
        return fX < 1000.0f;
    };
    Char* pkChar = SpawnMobAt(70, kMonster, 0);  // walk 30, run 60
    ASSERT_NE(pkChar, nullptr);
    // This update starts the character's clock at 0, so the frame times that follow are also the
    // seconds walked on the leg.
    pkChar->Update(0.0f);
    pkChar->SetRunMode(0);
    pkChar->MoveTo(NiPoint3(600, 0, 50));
    pkChar->Update(1.0f);
    // 30 units after one second also shows that the target's height plays no part in the distance.
    // Measured in three dimensions the leg would be about 602 long and x would fall short of 30 by
    // about a tenth.
    EXPECT_NEAR(pkChar->GetPosition().x, 30.0f, 1e-3f) << "walking";
    EXPECT_NEAR(pkChar->GetPosition().z, 3.0f, 1e-3f) << "on the ground";
    pkChar->SetRunMode(1);
    // The position is worked out as speed times the time since the leg began: 60 * 2 = 120. Adding
    // one second of running to the 30 already walked would give 90, so a change of gait shows as a
    // jump.
    pkChar->Update(2.0f);
    // The gait's speed applies to the whole leg from its start (SetSpeedAndRestart is the
    // continuous change).
    EXPECT_NEAR(pkChar->GetPosition().x, 120.0f, 1e-3f) << "running";
    // The scale applies to the present gait, 60 * 2 = 120. Falling back to walking would give 60
    // here.
    pkChar->SetSpeedScale(2.0f);
    EXPECT_FLOAT_EQ(pkChar->GetMover().GetSpeed(), 120.0f) << "still running, twice as fast";
    // Facing the leg: +x.
    pkChar->Update(2.5f);
    // Column 1 of the rotation is the direction the figure faces, so an x of 1 means it has turned
    // from its spawn heading of +y to +x.
    EXPECT_NEAR(pkChar->GetRoot()->GetRotate().GetColumn(1).x, 1.0f, 1e-3f);
}

// The ground gives a walking figure its height; off the ground it holds where it stands, and a
// figure seated while it still walked keeps the seat's height.
TEST_F(CharUpdateTest, AFigureHoldsOffTheGroundAndASeatedOneKeepsTheSeatsHeight)
{
    GetCharWorldHooks().kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
        rkPoint = NiPoint3(fX, fY, 3.0f);
        // Ground ends before x = 100. The walk of 30 per second is at 90 after three seconds and
        // would be at 120 after four, so a single frame steps across the edge.
        return fX < 100.0f;
    };
    {
        SCOPED_TRACE("off the ground");
        Char* pkChar = SpawnMobAt(75, kMonster, 0);  // walk 30
        ASSERT_NE(pkChar, nullptr);
        pkChar->Update(0.0f);
        pkChar->SetRunMode(0);
        pkChar->MoveTo(NiPoint3(600, 0, 50));
        pkChar->Update(3.0f);
        EXPECT_NEAR(pkChar->GetPosition().x, 90.0f, 1e-3f) << "walking on the ground";
        EXPECT_NEAR(pkChar->GetPosition().z, 3.0f, 1e-3f);
        // The lookup at 120 fails, and the whole step is dropped: the figure keeps both x = 90 and
        // its last height instead of walking on at an old height.
        pkChar->Update(4.0f);
        EXPECT_NEAR(pkChar->GetPosition().x, 90.0f, 1e-3f) << "no ground at 120: it holds";
        EXPECT_NEAR(pkChar->GetPosition().z, 3.0f, 1e-3f);
    }
    {
        SCOPED_TRACE("seated");
        Char* pkChar = SpawnMobAt(76, kMonster, 0);
        ASSERT_NE(pkChar, nullptr);
        pkChar->Update(0.0f);
        pkChar->SetRunMode(0);
        pkChar->MoveTo(NiPoint3(60, 0, 0));
        pkChar->Update(1.0f);
        ASSERT_TRUE(pkChar->IsMoving());
        // The mode is entered while the leg is still running, which is the case of interest. If
        // the walk still set the height, the next update would pull the figure from the seat's 40
        // down to the floor's 3.
        pkChar->EnterMotionMode4();
        pkChar->PlaceAt(NiPoint3(40, 10, 40), NiPoint3(1, 1, 1));
        pkChar->Update(1.1f);
        EXPECT_NEAR(pkChar->GetRoot()->GetTranslate().z, 40.0f, 1e-3f) << "on the seat, not the floor";
        EXPECT_NEAR(pkChar->GetRoot()->GetTranslate().x, 40.0f, 1e-3f);
    }
}

// The state timers count down only in the frames that step the figure: not while it is beyond
// the main character's sight.
TEST_F(CharUpdateTest, StateTimersCountOnlyWhileTheFigureIsStepped)
{
    Char* pkChar = SpawnMobAt(77, kMonster, 2500);
    ASSERT_NE(pkChar, nullptr);
    // The figure is beyond sight from the moment the state is added, so the two updates that
    // follow, two seconds apart, must leave the full ten seconds.
    ASSERT_TRUE(pkChar->AddAbState(kHasteState, 10.0f, true));
    pkChar->Update(1.0f);
    pkChar->Update(3.0f);
    EXPECT_FLOAT_EQ(pkChar->GetAbStates().front().fRemaining, 10.0f) << "beyond sight";
    pkChar->PlaceAt(NiPoint3(300, 0, 0), Char::kNoDirection);
    // The first frame back in view only starts the character's clock and costs the state nothing.
    // Just the two seconds from 4.0 to 6.0 are taken off, and the time spent out of sight is not
    // made up for.
    pkChar->Update(4.0f);
    pkChar->Update(6.0f);
    EXPECT_FLOAT_EQ(pkChar->GetAbStates().front().fRemaining, 8.0f) << "in view: two seconds";
}

// The shake moves the model holder along the camera's viewing axis: kind 1 with its z replaced by 1,
// any other kind with its y replaced by 0, normalised, times the oscillator's displacement.
TEST_F(CharUpdateTest, TheShakeMovesTheModelAlongTheCamerasAxisByItsKind)
{
    GetCharWorldHooks().kGetCameraAxis = [](NiPoint3& rkAxis) {
        rkAxis = NiPoint3(3.0f, 4.0f, 12.0f);
        return true;
    };
    struct Case
    {
        int32_t iKind;
        NiPoint3 kDirection;
    };
    const Case akCases[] = {{1, NiPoint3(3.0f, 4.0f, 1.0f)}, {0, NiPoint3(3.0f, 0.0f, 12.0f)}, {2, NiPoint3(3.0f, 0.0f, 12.0f)}};
    uint16_t usHandle = 90;
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.iKind);
        Char* pkChar = SpawnMobAt(usHandle++, kMonster, 300);
        ASSERT_NE(pkChar, nullptr);
        pkChar->Update(1.0f);
        pkChar->StartShakeWith(5.0f, 0.1f, 0.5f, k.iKind, 1.0f);
        pkChar->Update(1.01f);
        const float fOffset = pkChar->GetShake().GetOffset();
        // With a displacement of zero, every direction would give the same zero translation and
        // the comparison below would prove nothing.
        ASSERT_NE(fOffset, 0.0f);
        // Dividing by the length normalises the direction, so the holder moves by exactly the
        // oscillator's offset whatever the kind. For kind 0 the x part is 3 / 12.37, about 0.24 of
        // the offset.
        const NiPoint3 kExpected = k.kDirection.Scale(fOffset / k.kDirection.Length());
        const NiPoint3 kMoved = pkChar->GetModelHolder()->GetTranslate();
        EXPECT_NEAR(kMoved.x, kExpected.x, 1e-4f);
        EXPECT_NEAR(kMoved.y, kExpected.y, 1e-4f);
        EXPECT_NEAR(kMoved.z, kExpected.z, 1e-4f);
    }
}

// A direction of (0, 0, 1) has no part in the ground plane, so no heading can be derived from it.
// The earlier heading of +x has to survive; normalising a zero vector instead would spoil the
// matrix.
TEST_F(CharUpdateTest, AHeadingStraightUpLeavesTheRotationAsItWas)
{
    Char* pkChar = SpawnMobAt(80, kMonster, 0);
    ASSERT_NE(pkChar, nullptr);
    pkChar->PlaceAt(NiPoint3(0, 0, 0), NiPoint3(1, 0, 0));
    const NiMatrix3x3 kBefore = pkChar->GetRotation();
    pkChar->PlaceAt(NiPoint3(0, 0, 0), NiPoint3(0, 0, 1));
    const NiMatrix3x3 kAfter = pkChar->GetRotation();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(kAfter.GetColumn(i).x, kBefore.GetColumn(i).x);
        EXPECT_FLOAT_EQ(kAfter.GetColumn(i).y, kBefore.GetColumn(i).y);
    }
}

// Level, maximum HP and name of the monster come from the sample rows, since the test sets none of
// them. A player has level 1 here and is no mob, whatever act mode it has.
TEST_F(CharUpdateTest, KindsOfPlayersMonstersNpcsAndDoors)
{
    Char* pkMonster = SpawnMobAt(90, kMonster, 0);
    Char* pkNpc = SpawnMobAt(91, kNpcMob, 0);
    Char* pkPlayer = CharMgr::Get().SpawnFromMessage(Player(92));
    ASSERT_TRUE(pkMonster && pkNpc && pkPlayer);
    EXPECT_TRUE(pkMonster->IsMob());
    EXPECT_FALSE(pkMonster->IsNpc());
    EXPECT_EQ(pkMonster->GetMobLevel(), 3);
    EXPECT_EQ(pkMonster->GetMaxHp(), 120);
    EXPECT_STREQ(pkMonster->GetName(), "Mossling");
    EXPECT_TRUE(pkNpc->IsNpc());
    EXPECT_FLOAT_EQ(pkNpc->GetViewRange(), 1500.0f);
    EXPECT_FALSE(pkPlayer->IsMob());
    EXPECT_EQ(pkPlayer->GetMobLevel(), 1);
    EXPECT_EQ(pkPlayer->GetClassId(), 1);
    PlayerSpawnRecord kNpcPlayer = Player(93);
    // The kind in the record makes the difference: the same player record counts as an NPC with
    // kind 4. This is apart from NPCs spawned by mob id.
    kNpcPlayer.ucKind = 4;
    Char* pkKind4 = CharMgr::Get().SpawnFromMessage(kNpcPlayer);
    ASSERT_NE(pkKind4, nullptr);
    EXPECT_TRUE(pkKind4->IsNpc());
}

TEST_F(CharUpdateTest, AHouseModeShowsTheHouseModelInsteadOfTheBody)
{
    PlayerSpawnRecord kRecord = Player(100, 5);
    // In a house mode this byte carries the house kind, so the value set by Player, which
    // describes a body, has to be replaced.
    kRecord.aucAppearance[0] = 0;   // house kind 0: the fallback model
    kRecord.aucAppearance[12] = 1;  // house flag
    // The value is read as 32 bits with the lowest byte first, so these four bytes make 42. All
    // four must be written, because the record helper left 0xFF in them.
    const uint8_t aucValue[4] = {42, 0, 0, 0};
    std::memcpy(kRecord.aucAppearance + 13, aucValue, 4);  // the first house value (byte 42)
    Char* pkChar = CharMgr::Get().SpawnPlayerQueued(kRecord);
    ASSERT_NE(pkChar, nullptr);
    EXPECT_EQ(pkChar->GetHouseValue(0), 42u);
    EXPECT_TRUE(pkChar->GetHouseFlag());
    ASSERT_TRUE(CharMgr::Get().BuildPendingNow(pkChar));
    EXPECT_EQ(pkChar->GetBody(), nullptr) << "no body is loaded in a house mode";
    ASSERT_NE(pkChar->GetHouseModel(), nullptr);
    EXPECT_NE(pkChar->GetHouseModel()->FindObjectByName("MushroomGeom"), nullptr);
    EXPECT_FALSE(pkChar->GetHouseNode()->GetAppCulled());
    EXPECT_TRUE(pkChar->GetBodyNode()->GetAppCulled());
    // The unused node is both culled and taken out of the scene graph, so walks over the
    // character's tree do not reach it either. The way back checks the same for the house node.
    EXPECT_EQ(pkChar->GetBodyNode()->GetParent(), nullptr);
    // Back to act mode 1: the body replaces the house.
    PlayerSpawnRecord kBack = Player(100, 1);
    std::strcpy(kBack.acName, "Someone");
    // The handle decides which character a record belongs to. A second record for 100 updates the
    // existing character and returns the same pointer, and its model has to be built again
    // afterwards.
    ASSERT_EQ(CharMgr::Get().SpawnPlayerQueued(kBack), pkChar);
    ASSERT_TRUE(CharMgr::Get().BuildPendingNow(pkChar));
    EXPECT_NE(pkChar->GetBody(), nullptr);
    EXPECT_TRUE(pkChar->GetHouseNode()->GetAppCulled());
    EXPECT_EQ(pkChar->GetHouseNode()->GetParent(), nullptr);
    EXPECT_EQ(pkChar->GetBodyNode()->GetParent(), pkChar->GetModelHolder());
}

// The sample data name the house a character sits in: MiniHouse row 0 (the kind of a player who
// holds no house item), its item and that item's view, whose model is the mushroom house; the
// cache builds it from those rows rather than falling back for want of them.
TEST_F(CharUpdateTest, TheSampleHouseOfSittingIsNamedByMiniHouseRowZero)
{
    CharMiniHouse kHouse;
    // The rows are checked one by one because the finished model alone proves little: the fallback
    // is also a mushroom house and contains "MushroomGeom" as well.
    ASSERT_TRUE(CharMiniHouse::FindById(0, kHouse)) << "no MiniHouse row 0 in the sample data";
    EXPECT_STREQ(kHouse.acItemName, sample_char::kSitHouseItemName);
    CharItemView kView;
    ASSERT_TRUE(CharItemView::Find(sample_char::kSitHouseItem, kView));
    EXPECT_STREQ(kView.acModel, sample_char::kSitHouseModel);
    NiRefPtr<NiNode> spHouse = CharResourceCache::Get().GetMiniHouseModel(0);
    ASSERT_NE(spHouse, nullptr);
    EXPECT_NE(spHouse->FindObjectByName("MushroomGeom"), nullptr);
}

// The mini-house model glows with the spectral state like the body: switched on when the state
// comes (a guild mate of the own character), off when it leaves, and a house model built while the
// state is the first one glows at once.
TEST_F(CharUpdateTest, TheHouseModelGlowsWithTheSpectralState)
{
    // The factory stands in for the real shaders and offers these names. It is created before the
    // player is spawned and held until the test ends, so models built in between can find their
    // shaders by name.
    NiRefPtr<NamedShaderFactory> spFactory =
        new NamedShaderFactory({"FxSkinningBaseMapWithOutLine", "FxSkinningBaseMap", "FxSkinningDMWithOutLine",
                                "FxSkinningHairDetailMap", "FxSkinning_SpactralGlow", "FxNoSkinning_SpactralGlow"});
    // Gives the empty string when there is no house, no such geometry or no named shader. A
    // comparison for inequality is therefore also met by a missing shader, which is why the house
    // model and the shading flag are checked separately.
    const auto HouseShader = [](const Char& kChar) -> std::string {
        NiAVObject* pkObject = kChar.GetHouseModel() ? kChar.GetHouseModel()->FindObjectByName("MushroomGeom") : nullptr;
        auto* pkGeometry = dynamic_cast<NiGeometry*>(pkObject);
        if (pkGeometry == nullptr || pkGeometry->GetShader() == nullptr || pkGeometry->GetShader()->GetName() == nullptr)
            return "";
        return pkGeometry->GetShader()->GetName();
    };
    PlayerSpawnRecord kRecord = Player(101, 4);
    kRecord.aucAppearance[0] = 0;  // house kind 0: the fallback model
    Char* pkChar = CharMgr::Get().SpawnPlayerQueued(kRecord);
    ASSERT_NE(pkChar, nullptr);
    ASSERT_TRUE(CharMgr::Get().BuildPendingNow(pkChar));
    ASSERT_NE(pkChar->GetHouseModel(), nullptr);
    EXPECT_FALSE(pkChar->GetHouseShading().IsOn());
    EXPECT_NE(HouseShader(*pkChar), "FxNoSkinning_SpactralGlow");
    ASSERT_TRUE(pkChar->AddAbState(373, -1.0f, false));
    EXPECT_TRUE(pkChar->GetHouseShading().IsOn());
    // The house is not skinned, so it takes the glow shader for unskinned geometry rather than the
    // one the body's skinned parts use.
    EXPECT_EQ(HouseShader(*pkChar), "FxNoSkinning_SpactralGlow");
    pkChar->RemoveAbState(373);
    EXPECT_FALSE(pkChar->GetHouseShading().IsOn());
    EXPECT_NE(HouseShader(*pkChar), "FxNoSkinning_SpactralGlow");
    // A house model built while the state is on glows from the start.
    ASSERT_TRUE(pkChar->AddAbState(373, -1.0f, false));
    // Changing from act mode 4 to 5 under the same handle makes the character build a new house
    // model while the state is already on. No state change follows that could switch the glow on
    // later.
    PlayerSpawnRecord kStore = Player(101, 5);
    kStore.aucAppearance[0] = 0;
    ASSERT_EQ(CharMgr::Get().SpawnPlayerQueued(kStore), pkChar);
    ASSERT_TRUE(CharMgr::Get().BuildPendingNow(pkChar));
    // The shading must have been moved to the new model. If it still held the old root, it could
    // report that it is on while the visible house did not glow.
    EXPECT_EQ(pkChar->GetHouseShading().GetRoot(), pkChar->GetHouseModel());
    EXPECT_TRUE(pkChar->GetHouseShading().IsOn());
    EXPECT_EQ(HouseShader(*pkChar), "FxNoSkinning_SpactralGlow");
    pkChar->RemoveAbState(373);
}

// Follows the class through the swap. The character goes on answering 1 while its model holds 0,
// and on the return the class goes back to the model and the override is cleared to 0. Losing that
// step would leave the player without the class its own body is built from.
TEST_F(CharUpdateTest, MetamorphosisSwapsThePlayersBodyForTheMonstersAndBack)
{
    Char* pkChar = CharMgr::Get().SpawnPlayerQueued(Player(110));
    ASSERT_NE(pkChar, nullptr);
    ASSERT_TRUE(CharMgr::Get().BuildPendingNow(pkChar));
    EXPECT_FALSE(pkChar->IsMetamorphosed()) << "a player with mob id 0xFFFF and a class";
    const NiSequenceDirector* pkOwnBody = pkChar->GetBody();
    // An unknown id is refused before anything is changed, so the player keeps its body and its
    // state.
    EXPECT_FALSE(pkChar->Metamorphose(999)) << "no such monster";
    EXPECT_FALSE(pkChar->IsMetamorphosed());
    ASSERT_TRUE(pkChar->Metamorphose(kMonster));
    EXPECT_TRUE(pkChar->IsMetamorphosed());
    EXPECT_EQ(pkChar->GetClassId(), 1) << "the class is kept aside";
    EXPECT_EQ(pkChar->GetModel().GetClassId(), 0);
    EXPECT_NE(pkChar->GetBody(), pkOwnBody);
    EXPECT_NE(pkChar->GetBody()->GetSceneRoot()->FindObjectByName("MosslingGeom"), nullptr);
    EXPECT_FALSE(pkChar->Metamorphose(kMonster)) << "already metamorphosed";
    // Assembling the player's own parts is refused while the monster's body is in place; an
    // equipment change in that time must not replace the monster.
    EXPECT_FALSE(pkChar->AssembleModel(true, 0)) << "the monster's body stays";
    pkChar->EndMetamorphosis();
    EXPECT_FALSE(pkChar->IsMetamorphosed());
    EXPECT_EQ(pkChar->GetModel().GetClassId(), 1);
    EXPECT_EQ(pkChar->GetClassOverride(), 0);
    ASSERT_NE(pkChar->GetBody(), nullptr);
    EXPECT_EQ(pkChar->GetBody()->GetSceneRoot()->FindObjectByName("MosslingGeom"), nullptr);
    // A spawn record naming a monster metamorphoses the new player at once.
    PlayerSpawnRecord kRecord = Player(111);
    // No build is asked for after this spawn: the record alone puts the player into the
    // metamorphosed state.
    kRecord.usMetamorphMob = kMonster;
    Char* pkBird = CharMgr::Get().SpawnPlayerQueued(kRecord);
    ASSERT_NE(pkBird, nullptr);
    EXPECT_TRUE(pkBird->IsMetamorphosed());
}
}  // namespace charupdate

namespace charupdate
{
TEST_F(CharUpdateTest, TheAnimationStepSkipsASettledCharacterOnly)
{
    // A monster at 1200 is out of view range (1000) and idles at its target sequence: nothing can
    // change, so the frame's animation step leaves its body alone. Any one cause to animate wakes
    // it.
    struct Case
    {
        const char* pcName;
        float fX;
        int iCause;  // 0 none, 1 moving, 2 a non-idle base sequence, 4 fading
        bool bAnimated;
    } akCases[] = {
        {"settled out of range", 1200, 0, false},
        {"moving", 1200, 1, true},
        {"walking sequence", 1200, 2, true},
        {"fading out", 1200, 4, true},
        {"in view range (visibility passed)", 300, 0, true},
    };
    uint16_t usHandle = 200;
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        Char* pkChar = SpawnMobAt(usHandle++, kMonster, k.fX);
        ASSERT_NE(pkChar, nullptr);
        ASSERT_NE(pkChar->GetBody(), nullptr);
        StepFrame(*pkChar, 1.0f);
        StepFrame(*pkChar, 2.0f);
        // The clock moves on; only the animation step would carry the body along.
        pkChar->Update(3.0f);
        const float fBefore = pkChar->GetBody()->GetCurrentTime();
        // The cause is set after the update and directly before the animation step, so nothing
        // else in the frame can have reacted to it. One row sets one cause, which shows that each
        // is enough by itself.
        if (k.iCause == 1)
            pkChar->MoveTo(NiPoint3(k.fX + 100.0f, 0, 0));
        else if (k.iCause == 2)
            ASSERT_TRUE(pkChar->PlaySequence(kWalkSequence));
        else if (k.iCause == 4)
            pkChar->FadeOut();
        // The number is the frame's stamp. It is stored even when the body is skipped, because the
        // property refresh is a separate step from the animation.
        pkChar->UpdateAnimation(99);
        EXPECT_EQ(pkChar->GetBody()->GetCurrentTime() != fBefore, k.bAnimated)
            << "body time " << fBefore << " -> " << pkChar->GetBody()->GetCurrentTime();
        EXPECT_EQ(pkChar->GetPropertyStamp(), 99u) << "the properties are refreshed once per stamp either way";
    }
}

// The first fade starts at 1.0, so it is over at 3.0 and the loop up to 3.5 passes its end.
// FadeOut sets the property stamp to 0, which makes the next step refresh the properties, as the
// fade changes them on the geometry.
TEST_F(CharUpdateTest, AFadeStartsAtTheCharactersTimeAndForcesAPropertyRefresh)
{
    Char* pkChar = SpawnMobAt(220, kMonster, 300);
    ASSERT_NE(pkChar, nullptr);
    StepFrame(*pkChar, 1.0f);
    ASSERT_TRUE(pkChar->IsFading()) << "faded in on its first pass in view";
    EXPECT_NE(pkChar->GetPropertyStamp(), 0u);
    StepFrame(*pkChar, 1.5f);
    EXPECT_FALSE(pkChar->GetRoot()->GetAppCulled()) << "shown once the fade has begun";
    EXPECT_TRUE(pkChar->IsFading());
    for (float fTime = 1.75f; fTime < 3.6f; fTime += 0.25f)
        StepFrame(*pkChar, fTime);
    EXPECT_FALSE(pkChar->IsFading()) << "two seconds after its start";
    pkChar->FadeOut();
    EXPECT_TRUE(pkChar->IsFading());
    EXPECT_EQ(pkChar->GetPropertyStamp(), 0u);
    // Leaving the view range fades out; at the end the root is culled.
    pkChar->PlaceAt(NiPoint3(1500, 0, 0), NiPoint3(0, 1, 0));
    for (float fTime = 4.0f; fTime < 8.0f; fTime += 0.5f)
        StepFrame(*pkChar, fTime);
    EXPECT_FALSE(pkChar->IsInView());
    EXPECT_FALSE(pkChar->IsFading());
    EXPECT_TRUE(pkChar->GetRoot()->GetAppCulled());
    // A new body is faded too: the fade's set-up runs again when a model is finished.
    pkChar->ResetFade();
    // The cast relies on the character's root being a fade node. Its set-up is done lazily:
    // ResetFade only drops it, and the root's next update collects the geometry again, which is
    // how parts of a new body come to be faded.
    const NsFadeNode* pkFade = static_cast<const NsFadeNode*>(pkChar->GetRoot());
    EXPECT_FALSE(pkFade->IsSetUp());
    pkChar->GetRoot()->Update(7.0f);
    EXPECT_TRUE(pkFade->IsSetUp());
    EXPECT_GT(pkFade->GetGeometryCount(), 0u) << "the monster's quad";
}

TEST_F(CharUpdateTest, AFadeInAskedEveryFrameEndsAndTheFadingCharacterCountsAsShown)
{
    // A character whose body never counts as in view is asked to fade in every frame; the fade
    // under way goes on (a restart each frame kept it hidden for good), and while it fades the
    // character is shown, so the frame's animation step and the world's groups keep it.
    Char* pkChar = SpawnMobAt(240, kMonster, 300);
    ASSERT_NE(pkChar, nullptr);
    StepFrame(*pkChar, 1.0f);
    ASSERT_TRUE(pkChar->IsFading());
    EXPECT_TRUE(pkChar->IsShown());
    for (float fTime = 1.25f; fTime < 3.6f; fTime += 0.25f)
    {
        // The fade must go on counting from 1.0 and end at 3.0. If each request restarted it, the
        // last one at 3.5 would still be running when the loop ends.
        pkChar->FadeIn();
        StepFrame(*pkChar, fTime);
        EXPECT_TRUE(pkChar->IsShown()) << "at " << fTime;
    }
    EXPECT_FALSE(pkChar->IsFading()) << "two seconds after the first request";
    EXPECT_FALSE(pkChar->GetRoot()->GetAppCulled());
}

TEST_F(CharUpdateTest, StraySequencesStopButTheBodysOwnLayersAndTheAimSequencesStay)
{
    Char* pkChar = CharMgr::Get().SpawnPlayerQueued(Player(230));
    ASSERT_NE(pkChar, nullptr);
    ASSERT_TRUE(CharMgr::Get().BuildPendingNow(pkChar));
    StepFrame(*pkChar, 1.0f);
    NiControllerSequence* pkStray = pkChar->GetSequence(301010);
    ASSERT_NE(pkStray, nullptr);
    // The sequence is started directly, past the body's director, so the body does not know of it
    // as one of its layers. That is what makes it a stray.
    ASSERT_TRUE(pkStray->Activate(0, true, 1.0f, 0.0f, nullptr, false));
    ASSERT_NE(pkStray->GetState(), NiControllerSequence::INACTIVE);
    NiControllerSequence* apkAim[4] = {};
    NiControllerSequence::AnimState aeAim[4] = {};
    for (uint32_t i = 0; i < 4; ++i)
    {
        apkAim[i] = pkChar->GetAimSequence(i);
        ASSERT_NE(apkAim[i], nullptr);
        // The states are noted before the step because the aim sequences need not be running; the
        // clean-up must leave them as they are, whichever state that is.
        aeAim[i] = apkAim[i]->GetState();
    }
    NiControllerSequence* pkBase = pkChar->GetBody()->GetCurrentSequence();
    ASSERT_NE(pkBase, nullptr);
    StepFrame(*pkChar, 1.1f);
    EXPECT_EQ(pkStray->GetState(), NiControllerSequence::INACTIVE) << "activated behind the body's back";
    EXPECT_NE(pkBase->GetState(), NiControllerSequence::INACTIVE) << "the body's current sequence";
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(apkAim[i]->GetState(), aeAim[i]) << "aim sequence " << i;
    // A one-shot the body itself put on top stays.
    ASSERT_TRUE(pkChar->PlayOneShotSequence(301010, 1));
    StepFrame(*pkChar, 1.2f);
    EXPECT_NE(pkChar->GetSequence(301010)->GetState(), NiControllerSequence::INACTIVE);
    // Monsters are left alone.
    Char* pkMonster = SpawnMobAt(231, kMonster, 300);
    ASSERT_NE(pkMonster, nullptr);
    NiControllerSequence* pkMonsterStray = pkMonster->GetSequence(401000);
    ASSERT_NE(pkMonsterStray, nullptr);
    ASSERT_TRUE(pkMonsterStray->Activate(0, true, 1.0f, 0.0f, nullptr, false));
    StepFrame(*pkMonster, 1.3f);
    EXPECT_NE(pkMonsterStray->GetState(), NiControllerSequence::INACTIVE);
}

TEST_F(CharUpdateTest, NpcsHangTheirQuestMarkAtTheirHeadHeightWhileTheMarksAreDirty)
{
    Char* pkNpc = SpawnMobAt(240, kNpcMob, 300);
    Char* pkMonster = SpawnMobAt(241, kMonster, 300);
    ASSERT_TRUE(pkNpc && pkMonster);
    // Finishing the NPC's model during the spawn raises this global flag, so it is cleared to get
    // a known start. The mark is taken off its parent for the same reason.
    QuestMarksDirty = 0;
    NiNode* pkMark = pkNpc->GetQuestMark().GetHolder();
    pkMark->SetTranslate(NiPoint3(0, 0, 0));
    if (pkMark->GetParent() != nullptr)
        pkMark->GetParent()->DetachChild(pkMark);
    pkNpc->UpdateQuestMark();
    // The height is set even while the marks are clean; the lookup and the attaching wait for the
    // flag. That way the mark follows a changed head height without a lookup in each frame.
    EXPECT_FLOAT_EQ(pkMark->GetTranslate().z, pkNpc->GetModel().GetHeadHeight());
    EXPECT_EQ(pkMark->GetParent(), nullptr) << "nothing looked up while the marks are clean";
    QuestMarksDirty = 1;
    pkNpc->UpdateQuestMark();
    pkMonster->UpdateQuestMark();
    EXPECT_EQ(pkMark->GetParent(), pkNpc->GetRoot());
    EXPECT_EQ(pkNpc->GetPropertyStamp(), 0u) << "the mark's properties come with the next step";
    EXPECT_EQ(pkMonster->GetQuestMark().GetHolder()->GetParent(), nullptr) << "monsters carry no mark";
    // Finishing an NPC's model marks every NPC's quest mark for a refresh.
    QuestMarksDirty = 0;
    ASSERT_TRUE(pkNpc->RebuildModel());
    EXPECT_EQ(QuestMarksDirty, 1);
    QuestMarksDirty = 0;
    ASSERT_TRUE(pkMonster->RebuildModel());
    EXPECT_EQ(QuestMarksDirty, 0);
}

// The body changes to the monster at once, and the machine then stays busy for its timed actions.
// On the way back the order is reversed: the return plays for two seconds first, and the own body
// follows after it. While the machine is busy, a new request is refused.
TEST_F(CharUpdateTest, TheBirdTransformationRunsItsTimedActionsAndTheOwnBodyComesBackTwoSecondsAfterTheReturn)
{
    Char* pkChar = CharMgr::Get().SpawnPlayerQueued(Player(250));
    ASSERT_NE(pkChar, nullptr);
    ASSERT_TRUE(CharMgr::Get().BuildPendingNow(pkChar));
    StepFrame(*pkChar, 1.0f);
    EXPECT_FALSE(pkChar->StartUnMetamorphosis()) << "not metamorphosed";
    EXPECT_FALSE(pkChar->IsMetamorphosisBusy());
    EXPECT_FALSE(pkChar->StartMetamorphosis(999)) << "no such monster";
    EXPECT_FALSE(pkChar->IsMetamorphosisBusy());
    ASSERT_TRUE(pkChar->StartMetamorphosis(kMonster));
    EXPECT_TRUE(pkChar->IsMetamorphosed());
    EXPECT_TRUE(pkChar->IsMetamorphosisBusy()) << "\"bird_idle\" waits two seconds";
    EXPECT_FALSE(pkChar->StartUnMetamorphosis()) << "refused while the machine runs";
    float fTime = 1.0f;
    // The time is advanced before the step, so fTime afterwards is the time of the last frame
    // stepped. The limit of 5.0 ends the loop should the machine not finish. Starting at 1.0, the
    // wait is over at 3.0, and one frame of 0.25 is allowed on top.
    while (pkChar->IsMetamorphosisBusy() && fTime < 5.0f)
        StepFrame(*pkChar, fTime += 0.25f);
    EXPECT_GE(fTime, 3.0f);
    EXPECT_LE(fTime, 3.25f);
    EXPECT_TRUE(pkChar->IsMetamorphosed());
    ASSERT_TRUE(pkChar->StartUnMetamorphosis());
    const float fReturn = fTime;
    while (pkChar->IsMetamorphosed() && fTime < 10.0f)
        StepFrame(*pkChar, fTime += 0.25f);
    EXPECT_FALSE(pkChar->IsMetamorphosed());
    EXPECT_GE(fTime - fReturn, 2.0f) << "the return plays first";
    EXPECT_LE(fTime - fReturn, 2.5f);
    EXPECT_EQ(pkChar->GetModel().GetClassId(), 1);
    ASSERT_NE(pkChar->GetBody(), nullptr);
    EXPECT_EQ(pkChar->GetBody()->GetSceneRoot()->FindObjectByName("MosslingGeom"), nullptr);
    // The machine needs one more frame after the body is back before it counts as idle.
    StepFrame(*pkChar, fTime += 0.25f);
    EXPECT_FALSE(pkChar->IsMetamorphosisBusy());
}
}  // namespace charupdate

namespace charupdate
{
// The limit itself is outside: 999 is in range for the monster and 1000 is not. The range is that
// of the character asked, so the NPC reaches to just below 1500.
TEST_F(CharUpdateTest, APointIsInRangeWithinTheCharactersViewRangeOfTheMainCharacter)
{
    Char* pkMonster = SpawnMobAt(260, kMonster, 0);
    Char* pkNpc = SpawnMobAt(261, kNpcMob, 0);
    ASSERT_TRUE(pkMonster && pkNpc);
    struct Case
    {
        const Char* pkChar;
        float fX;
        bool bIn;
    } akCases[] = {{pkMonster, 999, true}, {pkMonster, 1000, false}, {pkNpc, 1499, true}, {pkNpc, 1500, false}};
    for (const Case& k : akCases)
        EXPECT_EQ(k.pkChar->IsPointInRange(NiPoint3(k.fX, 0, 0)), k.bIn) << k.fX;
}

// The in-game state and the mini-house seats as the own character reaches them, counting.
struct FurnitureOwners final : MainCharGameOwner, MiniHouseFurnitureOwner
{
    FurnitureOwners()
        : pkPreviousGame(SetMainCharGameOwner(this)), pkPreviousFurniture(SetMiniHouseFurnitureOwner(this))
    {
    }
    ~FurnitureOwners() override
    {
        SetMainCharGameOwner(pkPreviousGame);
        SetMiniHouseFurnitureOwner(pkPreviousFurniture);
    }
    void ResetForNewMap() override {}
    void SendFurnitureLeft() override { ++iSent; }
    void ShowMiniMapStateOverlay(bool) override {}
    void ShowGuildQuitPanel(bool) override {}
    // The answer is set by the test. A false result stands for furniture that was not released, in
    // which case the server must not be told.
    bool ReleaseFurnitureUse() override
    {
        ++iReleases;
        return bReleased;
    }
    void PlayFurnitureEmotion(uint16_t) override {}

    MainCharGameOwner* pkPreviousGame;
    MiniHouseFurnitureOwner* pkPreviousFurniture;
    int iReleases = 0, iSent = 0;
    bool bReleased = true;
};

// Three results are told apart: whether a release was asked for, whether the message was sent and
// which motion mode remains. A refused release still ends the mode but sends nothing,
// LeaveFurniture releases without sending, and activity 7 blocks the whole of ClearMotionMode and
// leaves mode 4.
TEST_F(CharUpdateTest, LeavingFurnitureReleasesItAndTellsTheServerOnlyWhenReleased)
{
    MainChar* pkMain = g_PKMAINCHAR;
    FurnitureOwners kOwners;
    int& iReleases = kOwners.iReleases;
    int& iSent = kOwners.iSent;
    bool& bReleased = kOwners.bReleased;
    struct Case
    {
        const char* pcName;
        bool bReleased;
        int32_t iActivity;
        bool bLeaveOnly;
        int iReleases, iSent, iModeAfter;
    } akCases[] = {
        {"released", true, 0, false, 1, 1, 0},
        {"not released", false, 0, false, 1, 0, 0},
        {"activity 7 keeps it", true, 7, false, 0, 0, 4},
        {"leave without a message", true, 0, true, 1, 0, 0},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        iReleases = iSent = 0;
        bReleased = k.bReleased;
        // The row with activity 7 leaves the character in mode 4 with that activity set. Clearing
        // it first gives the next row the same start as the others.
        pkMain->ClearActivity();
        pkMain->EnterMotionMode4();
        pkMain->SetActivity(k.iActivity);
        if (k.bLeaveOnly)
            pkMain->LeaveFurniture();
        else
            pkMain->ClearMotionMode();
        EXPECT_EQ(iReleases, k.iReleases);
        EXPECT_EQ(iSent, k.iSent);
        EXPECT_EQ(pkMain->GetMotionMode(), k.iModeAfter);
    }
    // With no activity set, the zero below can only come from the motion mode already being 0, not
    // from activity 7 holding the character back.
    pkMain->ClearActivity();
    iReleases = 0;
    pkMain->ClearMotionMode();
    EXPECT_EQ(iReleases, 0) << "off furniture nothing is released";
}

// The own character counts as metamorphosed only in a monster of kind 17: then it drops its target
// and may not act on others. In a monster of another kind the body is swapped all the same and the
// swap back still restores the own body (the body test, not the kind, guards both directions).
TEST_F(CharUpdateTest, TheMainCharacterIsMetamorphosedOnlyInAMonsterOfKind17AndGetsItsBodyBackEitherWay)
{
    MainChar* pkMain = g_PKMAINCHAR;
    const uint8_t aucShape[4] = {uint8_t(1 | (1 << 2) | (1 << 7)), 0, 0, 0};
    pkMain->GetModel().SetBaseAppearance(aucShape);
    // The main character needs a complete body of its own before the swaps, since the test checks
    // that this body comes back.
    ASSERT_TRUE(pkMain->AssembleModel(true, 0));
    Char* pkMonster = SpawnMobAt(270, kMonster, 100);
    ASSERT_NE(pkMonster, nullptr);
    struct Case
    {
        const char* pcName;
        uint16_t usMobId;
        bool bMetamorphosed;
    } akCases[] = {
        {"the Mossling (kind 0) is only a body", kMonster, false},
        {"the Dusk Moth (kind 17) is the own metamorphosis", kMorphMob, true},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.pcName);
        // The target is selected anew in each row, because the metamorphosis may drop it and the
        // row's check depends on there having been one.
        ASSERT_TRUE(pkMain->SelectTarget(pkMonster));
        ASSERT_TRUE(pkMain->Metamorphose(k.usMobId));
        EXPECT_TRUE(pkMain->HasMonsterBody());
        // Both monsters use a model with this geometry, so the body looks the same in both rows
        // and only the monster's kind can cause the different results.
        EXPECT_NE(pkMain->GetBody()->GetSceneRoot()->FindObjectByName("MosslingGeom"), nullptr);
        EXPECT_EQ(pkMain->IsMetamorphosed(), k.bMetamorphosed);
        EXPECT_EQ(pkMain->GetTarget() == nullptr, k.bMetamorphosed) << "only the metamorphosis drops the target";
        EXPECT_EQ(pkMain->CanInteractWith(pkMonster), !k.bMetamorphosed);
        // Refused in both rows, also where IsMetamorphosed is false. The guard asks whether there
        // is a monster body, so a second swap cannot lose the class kept aside for the return.
        EXPECT_FALSE(pkMain->Metamorphose(kMorphMob)) << "one monster body at a time";
        pkMain->EndMetamorphosis();
        EXPECT_FALSE(pkMain->HasMonsterBody());
        EXPECT_FALSE(pkMain->IsMetamorphosed());
        EXPECT_EQ(pkMain->GetModel().GetClassId(), 1) << "the class is back";
        ASSERT_NE(pkMain->GetBody(), nullptr);
        EXPECT_EQ(pkMain->GetBody()->GetSceneRoot()->FindObjectByName("MosslingGeom"), nullptr) << "the own body again";
        EXPECT_TRUE(pkMain->CanInteractWith(pkMonster));
    }
    // Another player in the same monster (kind 0) is metamorphosed by the common rule.
    Char* pkOther = CharMgr::Get().SpawnPlayerQueued(Player(112));
    ASSERT_NE(pkOther, nullptr);
    ASSERT_TRUE(CharMgr::Get().BuildPendingNow(pkOther));
    ASSERT_TRUE(pkOther->Metamorphose(kMonster));
    EXPECT_TRUE(pkOther->IsMetamorphosed());
}
}  // namespace charupdate

namespace charupdate
{
namespace
{
// Every geometry below the object, depth first.
void CollectGeometry(NiAVObject* pkObject, std::vector<NiGeometry*>& rkOut)
{
    // A node's child array can have empty slots, and the loop below runs over the array's length
    // rather than the number of children, so null has to be accepted here.
    if (pkObject == nullptr)
        return;
    if (IsKindOf(&NiGeometry::ms_kTypeRecord, pkObject))
        rkOut.push_back(static_cast<NiGeometry*>(pkObject));
    if (IsKindOf(&NiNode::ms_kTypeRecord, pkObject))
    {
        NiNode* pkNode = static_cast<NiNode*>(pkObject);
        for (uint32_t i = 0; i < pkNode->GetArrayCount(); ++i)
            CollectGeometry(pkNode->GetAt(i), rkOut);
    }
}

// Each geometry's property slots and lights, in the order of the walk.
std::vector<std::vector<const void*>> GeometryStates(NiAVObject* pkRoot)
{
    std::vector<NiGeometry*> kGeometry;
    CollectGeometry(pkRoot, kGeometry);
    std::vector<std::vector<const void*>> kStates;
    for (const NiGeometry* pkGeometry : kGeometry)
    {
        // The layout of an entry matters to the comparison: kSlotCount property pointers, then the
        // effect state at index kSlotCount, then its lights. Pointers are compared by identity, so
        // an equal property in another object counts as a difference.
        std::vector<const void*>& rkEntry = kStates.emplace_back();
        for (uint32_t i = 0; i < NiInheritedProperties::kSlotCount; ++i)
            rkEntry.push_back(pkGeometry->GetPropertyState() ? pkGeometry->GetPropertyState()->GetAt(i) : nullptr);
        rkEntry.push_back(pkGeometry->GetEffectState());
        if (const NiInheritedEffects* pkEffects = pkGeometry->GetEffectState())
            rkEntry.insert(rkEntry.end(), pkEffects->GetLights().begin(), pkEffects->GetLights().end());
    }
    return kStates;
}

// The states after a full walk of the root: what every skipped or made walk must give. The
// effect state's address is left out (a full walk builds a new one).
std::vector<std::vector<const void*>> FullWalkGeometryStates(NiAVObject* pkRoot)
{
    // This refreshes the tree itself. The states left by the animation step must be collected
    // before this call, or both sides of the comparison would show the result of the full walk.
    pkRoot->UpdateProperties();
    pkRoot->UpdateEffects();
    return GeometryStates(pkRoot);
}

bool SameStatesApartFromEffectRecords(std::vector<std::vector<const void*>> kA,
                                      std::vector<std::vector<const void*>> kB)
{
    for (auto* pkStates : {&kA, &kB})
        for (std::vector<const void*>& rkEntry : *pkStates)
            rkEntry[NiInheritedProperties::kSlotCount] = rkEntry[NiInheritedProperties::kSlotCount] ? &kA : nullptr;
    return kA == kB;
}
}  // namespace

TEST_F(CharUpdateTest, TheBodysStatesFollowChangesAboveAndBelowTheRootBetweenAnimationSteps)
{
    Char* pkChar = SpawnMobAt(240, kMonster, 300);
    ASSERT_NE(pkChar, nullptr);
    NiNode* pkRoot = pkChar->GetRoot();
    NiRefPtr<NiNode> spGroup = new NiNode;
    // The group plays the part of the world's nodes above the character. Changes made to it do not
    // pass through the character, so its step has to notice them by itself.
    spGroup->AttachChild(pkRoot);
    // Faded in and settled: the later steps have nothing of their own to refresh.
    for (float fTime : {1.0f, 3.5f, 3.6f, 3.7f})
        StepFrame(*pkChar, fTime);
    ASSERT_FALSE(pkChar->IsFading());
    std::vector<NiGeometry*> kGeometry;
    CollectGeometry(pkRoot, kGeometry);
    ASSERT_FALSE(kGeometry.empty());

    float fTime = 3.8f;
    const auto Step = [&] {
        StepFrame(*pkChar, fTime);
        fTime += 0.1f;
        // Collected before the full walk in the next line. That walk also leaves the tree up to
        // date, so each call tests only what was changed since the call before it.
        const auto kStepped = GeometryStates(pkRoot);
        EXPECT_TRUE(SameStatesApartFromEffectRecords(kStepped, FullWalkGeometryStates(pkRoot)));
    };
    const auto EveryGeometryHas = [&](const NiProperty* pkProperty) {
        for (const NiGeometry* pkGeometry : kGeometry)
        {
            if (pkGeometry->GetPropertyState() == nullptr ||
                pkGeometry->GetPropertyState()->GetAt(NiProperty::WIREFRAME) != pkProperty)
                return false;
        }
        return true;
    };
    const auto EveryGeometryIsLitBy = [&](const NiDynamicEffect* pkLight) {
        for (const NiGeometry* pkGeometry : kGeometry)
        {
            const NiInheritedEffects* pkEffects = pkGeometry->GetEffectState();
            if (pkEffects == nullptr ||
                std::find(pkEffects->GetLights().begin(), pkEffects->GetLights().end(), pkLight) ==
                    pkEffects->GetLights().end())
                return false;
        }
        return true;
    };
    // A step with no change at all: even if the walk is skipped, the states must equal those of a
    // full walk.
    Step();

    // A property attached above the root after steps whose walk was skipped reaches the body.
    NiRefPtr<NiWireframeProperty> spWireframe = new NiWireframeProperty;
    spGroup->AttachProperty(spWireframe.get());
    Step();
    EXPECT_TRUE(EveryGeometryHas(spWireframe.get()));
    // Replaced by another of its type.
    spGroup->RemoveProperty(NiProperty::WIREFRAME);
    NiRefPtr<NiWireframeProperty> spOtherWireframe = new NiWireframeProperty;
    spGroup->AttachProperty(spOtherWireframe.get());
    Step();
    EXPECT_TRUE(EveryGeometryHas(spOtherWireframe.get()));

    // A light attached above, then detached.
    NiRefPtr<NiPointLight> spLight = new NiPointLight;
    spLight->AttachAffectedNode(spGroup.get());
    Step();
    EXPECT_TRUE(EveryGeometryIsLitBy(spLight.get()));
    spLight->DetachAffectedNode(spGroup.get());
    Step();
    // After the detaching, either no effect state or one without this light is correct, so both
    // are accepted.
    for (const NiGeometry* pkGeometry : kGeometry)
    {
        const NiInheritedEffects* pkEffects = pkGeometry->GetEffectState();
        EXPECT_TRUE(pkEffects == nullptr || std::find(pkEffects->GetLights().begin(), pkEffects->GetLights().end(),
                                                      spLight.get()) == pkEffects->GetLights().end());
    }

    // A part attached below the root gets its states at the next step.
    NiRefPtr<NiGeometry> spPart = static_cast<NiGeometry*>(kGeometry.front()->Clone());
    ASSERT_TRUE(spPart);
    ASSERT_EQ(spPart->GetPropertyState(), nullptr);
    pkRoot->AttachChild(spPart.get());
    Step();
    ASSERT_NE(spPart->GetPropertyState(), nullptr);
    EXPECT_EQ(spPart->GetPropertyState()->GetAt(NiProperty::WIREFRAME), spOtherWireframe.get());

    // The root moved out of the group: the group's property no longer reaches the body.
    spGroup->DetachChild(pkRoot);
    Step();
    EXPECT_NE(kGeometry.front()->GetPropertyState()->GetAt(NiProperty::WIREFRAME), spOtherWireframe.get());
}
}  // namespace charupdate
