// Abnormal states over the sample state tables: list order (buffs first, debuffs and states of no
// known class last), refresh, tint, counters, removal of every kind of record, timers and the
// hold they put on movement.
#include "client/characters/character/Char.h"
#include "client/characters/character/CharWorldHooks.h"
#include "client/characters/tests/CharTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace abstate
{
using namespace sample_char;

class AbStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_kScope.Ready()) << m_kScope.Describe();
        ResetCharWorldHooks();
    }
    void TearDown() override { ResetCharWorldHooks(); }
    static std::vector<uint16_t> Order(const Char& kChar)
    {
        std::vector<uint16_t> kIds;
        for (const AbStateRecord& kRecord : kChar.GetAbStates())
            kIds.push_back(kRecord.usRowId);
        return kIds;
    }

    SampleCharacterScope m_kScope;
};

TEST_F(AbStateTest, BuffsGoFirstDebuffsAndStatesOfNoClassLast)
{
    Char kChar;
    EXPECT_TRUE(kChar.AddAbState(kStunState, 5.0f, true));
    EXPECT_TRUE(kChar.AddAbState(kHasteState, 5.0f, true));
    EXPECT_TRUE(kChar.AddAbState(kOddState, 5.0f, true));
    EXPECT_TRUE(kChar.AddAbState(kNoViewState, 5.0f, true));
    EXPECT_TRUE(kChar.AddAbState(335, 5.0f, true));
    EXPECT_FALSE(kChar.AddAbState(9999, 5.0f, true)) << "an index no row has";
    EXPECT_EQ(Order(kChar), (std::vector<uint16_t>{6, 1, 2, 4, 5}));
    EXPECT_TRUE(kChar.FirstAbStateIsOfKind(335));
    EXPECT_TRUE(kChar.HasAbStateOfKind(kNoViewState));
    EXPECT_TRUE(kChar.HasAbStateOfSubKind(67));
    EXPECT_FALSE(kChar.HasAbStateOfSubKind(99));
    // A refresh keeps the place and takes the new time.
    EXPECT_TRUE(kChar.AddAbState(kHasteState, 9.0f, true));
    EXPECT_EQ(kChar.GetAbStates().size(), 5u);
    EXPECT_FLOAT_EQ(kChar.GetAbStates().begin()->fRemaining, 5.0f);
    EXPECT_FLOAT_EQ(std::next(kChar.GetAbStates().begin())->fRemaining, 9.0f);
    // Every record is found again on removal, whatever its class.
    for (uint32_t uiIndex : {kOddState, kNoViewState, kStunState, kHasteState, 335u})
        kChar.RemoveAbState(uiIndex);
    EXPECT_TRUE(kChar.GetAbStates().empty());
}

TEST_F(AbStateTest, TheTintIsTheFirstTintedStateFromTheHead)
{
    Char kChar;
    kChar.AddAbState(kStunState, -1.0f, true);
    EXPECT_EQ(kChar.GetAbStateTint(), 0x0000C8u);
    kChar.AddAbState(kHasteState, -1.0f, true);
    EXPECT_EQ(kChar.GetAbStateTint(), 0x0000C8u) << "an untinted state leaves it";
    kChar.AddAbState(335, -1.0f, true);
    EXPECT_EQ(kChar.GetAbStateTint(), 0x00FF00u) << "the newest tinted state sets it";
    kChar.RemoveAbState(kHasteState);
    EXPECT_EQ(kChar.GetAbStateTint(), 0x00FF00u) << "recomputed from the head: the shield buff";
    kChar.RemoveAbState(335);
    EXPECT_EQ(kChar.GetAbStateTint(), 0x0000C8u);
    kChar.ClearAbStates(true);
    EXPECT_EQ(kChar.GetAbStateTint(), 0u);
}

TEST_F(AbStateTest, CountersRiseAndFallWithTheirStates)
{
    Char kChar;
    struct Case
    {
        uint32_t uiIndex;
        int32_t aiStops[3];
        int32_t i335;
        bool bVisible;
    } akCases[] = {
        {kStunState, {1, 1, 0}, 0, true},
        {kOddState, {0, 0, 1}, 0, true},
        {335, {0, 0, 0}, 1, true},
        {75, {0, 0, 0}, 0, false},
        {kHasteState, {0, 0, 0}, 0, true},
    };
    for (const Case& k : akCases)
    {
        SCOPED_TRACE(k.uiIndex);
        ASSERT_TRUE(kChar.AddAbState(k.uiIndex, 1.0f, false));
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(kChar.GetStopCount(i), k.aiStops[i]) << i;
        EXPECT_EQ(kChar.GetStateCount(335), k.i335);
        EXPECT_EQ(kChar.IsVisible(), k.bVisible);
        EXPECT_TRUE(kChar.AddAbState(k.uiIndex, 2.0f, false)) << "a refresh counts once";
        EXPECT_EQ(kChar.GetStopCount(0), k.aiStops[0]);
        kChar.RemoveAbState(k.uiIndex);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(kChar.GetStopCount(i), 0) << i;
        EXPECT_EQ(kChar.GetStateCount(335), 0);
        EXPECT_TRUE(kChar.IsVisible());
    }
}

TEST_F(AbStateTest, AStunHoldsWarpsAndStopsUntilItLeaves)
{
    Char kChar;
    GetCharWorldHooks().kGetGroundPoint = [](float fX, float fY, NiPoint3& rkPoint) {
        rkPoint = NiPoint3(fX, fY, 0.0f);
        return true;
    };
    kChar.AddAbState(kStunState, 2.0f, true);
    EXPECT_EQ(kChar.GetImmobileStateCount(), 1u);
    kChar.WarpTo(40, 40, 1);
    EXPECT_FLOAT_EQ(kChar.GetPosition().x, 0.0f);
    kChar.RemoveAbState(kStunState);
    kChar.WarpTo(40, 40, 1);
    EXPECT_FLOAT_EQ(kChar.GetPosition().x, 40.0f);
}

TEST_F(AbStateTest, TimersCountDownFromTheFirstCallAndNeverRemove)
{
    Char kChar;
    kChar.AddAbState(kStunState, 2.0f, true);
    kChar.AddAbState(kHasteState, -1.0f, true);
    kChar.AdvanceAbStateTimers(10.0f);
    kChar.AdvanceAbStateTimers(10.5f);
    kChar.AdvanceAbStateTimers(13.0f);
    ASSERT_EQ(kChar.GetAbStates().size(), 2u);
    EXPECT_FLOAT_EQ(kChar.GetAbStates().front().fRemaining, -1.0f) << "no timer";
    EXPECT_FLOAT_EQ(kChar.GetAbStates().back().fRemaining, -1.0f) << "2.0 - 3.0: run out but kept";
}
}  // namespace abstate
