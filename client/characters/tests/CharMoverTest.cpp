// The character mover: legs on the ground plane, the shortest leg, the speed lock's absence and a
// speed change in the middle of a leg.
#include "client/characters/character/CharMover.h"

#include <gtest/gtest.h>

namespace charmover
{
// Each axis is checked separately within 0.0001, which absorbs float rounding, and a miss on one
// axis still lets the others report.
void ExpectPoint(const NiPoint3& kHave, float fX, float fY, float fZ)
{
    EXPECT_NEAR(kHave.x, fX, 1e-4f);
    EXPECT_NEAR(kHave.y, fY, 1e-4f);
    EXPECT_NEAR(kHave.z, fZ, 1e-4f);
}

TEST(CharMoverTest, ANewMoverStandsStillAtTheOriginAtSpeedTen)
{
    CharMover kMover;
    EXPECT_FALSE(kMover.IsMoving());
    EXPECT_FLOAT_EQ(kMover.GetSpeed(), 10.0f);
    EXPECT_FLOAT_EQ(kMover.GetRequestedSpeed(), 0.0f);
    EXPECT_FALSE(kMover.IsSpeedLocked());
    ExpectPoint(kMover.GetCurrent(), 0, 0, 0);
}

TEST(CharMoverTest, EveryWayOfStartingDropsTheHeight)
{
    // Lambdas without captures convert to plain function pointers, so one loop can run all the
    // ways of starting. A new mover stands at the origin, so every case walks the same ground leg,
    // (0, 0) to (30, 40), and differs only in its heights.
    struct Case
    {
        const char* pcName;
        void (*pfnStart)(CharMover&);
    } akCases[] = {
        {"MoveTo", [](CharMover& k) { k.MoveTo(NiPoint3(30, 40, 99)); }},
        {"MoveFromTo", [](CharMover& k) { k.MoveFromTo(NiPoint3(0, 0, -7), NiPoint3(30, 40, 99)); }},
        {"MoveToAt", [](CharMover& k) { k.MoveToAt(0.0f, NiPoint3(30, 40, 99)); }},
        {"Start", [](CharMover& k) { k.Start(0.0f, NiPoint3(0, 0, 5), NiPoint3(30, 40, 99)); }},
    };
    for (const Case& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcName);
        CharMover kMover;
        kMover.SetSpeed(10.0f);
        kCase.pfnStart(kMover);
        ASSERT_TRUE(kMover.IsMoving());
        // The ground length is 50, so the direction is 30/50 and 40/50. Had the height of 99
        // counted, the length would be about 110.9 and x about 0.27.
        ExpectPoint(kMover.GetDirection(), 0.6f, 0.8f, 0.0f);
        // Two seconds at speed 10 cover 20 units: 20 * 0.6 = 12 and 20 * 0.8 = 16.
        kMover.Update(2.0f);
        ExpectPoint(kMover.GetCurrent(), 12.0f, 16.0f, 0.0f);
        EXPECT_FLOAT_EQ(kMover.GetAppliedPositionPtr()->z, 0.0f);
        // Ten seconds would cover 100 units, twice the leg, so this also checks that the mover
        // stops on its target instead of overshooting.
        kMover.Update(10.0f);
        EXPECT_FALSE(kMover.IsMoving()) << "the 50-unit leg ends at 5 s";
        ExpectPoint(kMover.GetCurrent(), 30.0f, 40.0f, 0.0f);
    }
}

TEST(CharMoverTest, ALegOfAHundredthOrLessDoesNotStart)
{
    for (float fLength : {0.0f, 0.005f, 0.01f})
    {
        SCOPED_TRACE(fLength);
        CharMover kMover;
        kMover.Start(0.0f, NiPoint3(1, 1, 0), NiPoint3(1 + fLength, 1, 0));
        EXPECT_FALSE(kMover.IsMoving());
        ExpectPoint(kMover.GetDirection(), 0, 0, 0);
    }
    CharMover kMover;
    kMover.Start(0.0f, NiPoint3(1, 1, 0), NiPoint3(1.02f, 1, 0));
    EXPECT_TRUE(kMover.IsMoving());
    // A short leg given to a moving mover leaves the flag as it was; the next update ends the leg
    // at its target (without a direction it would never cover its distance).
    CharMover kRunning;
    kRunning.Start(0.0f, NiPoint3(0, 0, 0), NiPoint3(50, 0, 0));
    // One second at the default speed of 10 brings the mover to x = 10, where the short leg then
    // begins.
    kRunning.Update(1.0f);
    kRunning.Start(1.0f, NiPoint3(10, 0, 0), NiPoint3(10.005f, 0, 0));
    EXPECT_TRUE(kRunning.IsMoving()) << "the moving flag keeps its value";
    ExpectPoint(kRunning.GetDirection(), 0, 0, 0);
    EXPECT_FALSE(kRunning.Update(1.5f));
    ExpectPoint(kRunning.GetCurrent(), 10.005f, 0, 0);
}

TEST(CharMoverTest, TheRequestedSpeedBecomesTheSpeed)
{
    CharMover kMover;
    EXPECT_FALSE(kMover.SetSpeedAndReportLock(42.0f));
    EXPECT_FLOAT_EQ(kMover.GetSpeed(), 42.0f);
    EXPECT_FLOAT_EQ(kMover.GetRequestedSpeed(), 42.0f);
}

TEST(CharMoverTest, ASpeedChangeInTheMiddleOfALegKeepsThePositionContinuous)
{
    CharMover kMover;
    kMover.SetSpeed(10.0f);
    kMover.Start(0.0f, NiPoint3(0, 0, 0), NiPoint3(100, 0, 0));
    kMover.Update(3.0f);
    ExpectPoint(kMover.GetCurrent(), 30, 0, 0);
    // The new leg must begin at the current point and time. If the speed alone changed, 3 s at 20
    // would put the mover at 60 instead of 30.
    kMover.SetSpeedAndRestart(20.0f, 3.0f);
    ExpectPoint(kMover.GetCurrent(), 30, 0, 0);
    kMover.Update(4.0f);
    ExpectPoint(kMover.GetCurrent(), 50, 0, 0);
    // 2.5 s after the last update at speed 20 cover the last 50 units exactly, so reaching the
    // full distance already ends the leg.
    kMover.Update(6.5f);
    EXPECT_FALSE(kMover.IsMoving()) << "the remaining 70 units take 3.5 s";
    ExpectPoint(kMover.GetCurrent(), 100, 0, 0);
    // A mover at rest only takes the speed.
    kMover.SetSpeedAndRestart(5.0f, 7.0f);
    EXPECT_FALSE(kMover.IsMoving());
    EXPECT_FLOAT_EQ(kMover.GetSpeed(), 5.0f);
}
}  // namespace charmover
