/*
 * Checks the orbiting camera and the camera shake by driving them with hand-picked values and
 * explicit times, so no clock or scene is needed. For CameraFollow, SetTurn hands over a turn in
 * degrees and ComputePosition applies it and yields the position, so a new pitch or yaw shows only
 * after that call. CameraOscillator is started with its values or from a table row, then advanced
 * by Update with absolute time until it reports idle. The shake rows live in a shared table that
 * has to be loaded before a lookup and released afterwards.
 */
#include "client/world/motion/CameraFollow.h"
#include "client/world/motion/CameraOscillator.h"

#include "client/data/format/DataTableWriter.h"
#include "client/data/catalogue/CatalogueTables.h"
#include "client/data/format/TableRowBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstdio>
#include <string>
#include <unistd.h>

TEST(CameraFollowTest, PitchStaysOutOfTheForbiddenBand)
{
    struct Case
    {
        float fStart;
        float fDelta;
        float fExpected;
    };
    // A step that would land inside the band is refused whole, not clamped: 85 + 10 = 95 leaves
    // the pitch at 85. Angles wrap at 360, so 0 - 10 gives 350 and 350 + 20 gives 10. Both 89 and
    // 271 are still allowed.
    const Case akCases[] = {{85.0f, 10.0f, 85.0f}, {0.0f, -10.0f, 350.0f}, {80.0f, 9.0f, 89.0f},
                            {275.0f, -4.0f, 271.0f}, {350.0f, 20.0f, 10.0f}};
    for (const Case& kCase : akCases)
    {
        CameraFollow kCamera;
        NiPoint3 kPosition;
        kCamera.SetTurn(0.0f, kCase.fStart);
        // The first call applies the starting pitch, so that the second turn is added to it.
        kCamera.ComputePosition(kPosition);
        kCamera.SetTurn(0.0f, kCase.fDelta);
        kCamera.ComputePosition(kPosition);
        EXPECT_NEAR(kCamera.GetPitch(), kCase.fExpected, 1e-4f) << kCase.fStart << " + " << kCase.fDelta;
    }
}

TEST(CameraFollowTest, PositionOrbitsTheTarget)
{
    CameraFollow kCamera;
    NiPoint3 kPosition;
    kCamera.ComputePosition(kPosition);
    EXPECT_NEAR(kPosition.x, 0.0f, 1e-4f);
    // The default target is (0, 1, 0) and the default distance 100 along -y, hence 1 - 100 = -99.
    EXPECT_NEAR(kPosition.y, -99.0f, 1e-4f);
    EXPECT_NEAR(kPosition.z, 0.0f, 1e-4f);

    kCamera.SetTarget(NiPoint3(0.0f, 0.0f, 0.0f));
    kCamera.SetTurn(0.0f, 0.0f);
    kCamera.AddMouseMove(0, 0);
    kCamera.SetAxes(0, 0, 1, 1, 0, 0, 0, 1, 0);  // yaw about z
    kCamera.SetTurn(-90.0f / 0.9994f, 0.0f);       // close to a quarter turn in the camera's degrees
    kCamera.ComputePosition(kPosition);
    EXPECT_NEAR(kPosition.Length(), 100.0f, 1e-3f);
    EXPECT_NEAR(std::abs(kPosition.x), 100.0f, 0.1f);
    // The turn was negative, yet the yaw reads above 89, so it is not reported as a negative
    // angle.
    EXPECT_GT(kCamera.GetYaw(), 89.0f);
}

TEST(CameraFollowTest, APositivePitchRaisesTheCameraAboveTheTarget)
{
    // The game camera's set-up: yaw about z, pitch about x given negated, base direction y; 280
    // units away.
    const float afPitches[] = {35.0f, 10.0f, 89.0f, 300.0f};
    for (float fPitch : afPitches)
    {
        CameraFollow kCamera;
        kCamera.SetAxes(0, 0, 1, -1, 0, 0, 0, 1, 0);
        kCamera.SetDistanceLimits(40.0f, 600.0f);
        // The band is narrowed to 89 to 295 so that 300 stays legal. That pitch puts the camera
        // below the target, at about z = -243.
        kCamera.SetPitchBand(89.0f, 295.0f);
        kCamera.SetDistance(280.0f);
        kCamera.SetTarget(NiPoint3(100.0f, 200.0f, 10.0f));
        // The yaw of 200 turns about z, so it cannot change the height; the checks below use only
        // z and the horizontal length.
        kCamera.SetTurn(200.0f, fPitch);
        NiPoint3 kPosition;
        kCamera.ComputePosition(kPosition);
        const NiPoint3 kOffset = kPosition.Subtract(NiPoint3(100.0f, 200.0f, 10.0f));
        EXPECT_NEAR(kOffset.Length(), 280.0f, 0.01f) << fPitch;
        // The camera's degrees are a little short of the true ones (0.017444445 a degree).
        const float fRadians = fPitch * 0.017444445f;
        EXPECT_NEAR(kOffset.z, 280.0f * std::sin(fRadians), 0.05f) << fPitch;
        EXPECT_NEAR(std::hypot(kOffset.x, kOffset.y), 280.0f * std::fabs(std::cos(fRadians)), 0.05f) << fPitch;
    }
}

TEST(CameraFollowTest, ThePitchTurnsAboutTheNegatedPitchAxis)
{
    // The default axes: pitch axis x, base direction y, yaw axis y (a yaw of 0 leaves the offset).
    // The offset -100 y turned by 35 degrees about -x: y = -100 cos, z = -100 sin.
    const float fRadians = 35.0f * 0.017444445f;
    CameraFollow kCamera;
    kCamera.SetTurn(0.0f, 35.0f);
    NiPoint3 kPosition;
    kCamera.ComputePosition(kPosition);
    EXPECT_NEAR(kPosition.x, 0.0f, 1e-3f);
    // The 1 is the default target's y. With cos near 0.819 the expected y is about -80.9.
    EXPECT_NEAR(kPosition.y, 1.0f - 100.0f * std::cos(fRadians), 1e-3f);
    EXPECT_NEAR(kPosition.z, -100.0f * std::sin(fRadians), 1e-3f);
    // The pitch axis given negated turns the other way.
    kCamera.SetAxes(0, 1, 0, -1, 0, 0, 0, 1, 0);
    // No new SetTurn comes first, so the pitch stays 35: a turn is applied once, and only the sign
    // of z changes, from about -57.3 to 57.3.
    kCamera.ComputePosition(kPosition);
    EXPECT_NEAR(kPosition.z, 100.0f * std::sin(fRadians), 1e-3f);
}

TEST(CameraFollowTest, ZoomMovesTheTargetAndSmoothingClosesTheGap)
{
    CameraFollow kCamera;
    kCamera.SetDistance(1000.0f);
    // SetDistance set both the current and the target distance; Zoom moves only the target, one
    // unit nearer per positive step.
    kCamera.Zoom(1);
    EXPECT_FLOAT_EQ(kCamera.GetTargetDistance(), 999.0f);
    kCamera.SmoothDistance(5.0f);  // only notes the time
    EXPECT_FLOAT_EQ(kCamera.GetDistance(), 1000.0f);
    kCamera.SmoothDistance(5.1f);
    // After 0.1 seconds 0.8 of the 1 unit gap is closed.
    EXPECT_NEAR(kCamera.GetDistance(), 999.2f, 1e-3f);
    kCamera.Zoom(-100000);
    // Zooming out by 100000 stops at the default upper limit of 9000.
    EXPECT_FLOAT_EQ(kCamera.GetTargetDistance(), 9000.0f);
    kCamera.SetDistance(1.0f);
    EXPECT_FLOAT_EQ(kCamera.GetDistance(), 40.0f);
    kCamera.SetDistanceUnchecked(1.0f);
    EXPECT_FLOAT_EQ(kCamera.GetDistance(), 1.0f);
}

TEST(CameraOscillatorTest, ShakeDecaysUntilIdle)
{
    CameraOscillator kShake;
    EXPECT_TRUE(kShake.IsIdle());
    kShake.StartWith(1.0f, 0.1f, 0.5f, 3, 10.0f);
    EXPECT_FALSE(kShake.IsIdle());
    float fTime = 10.0f;
    int iUpdates = 0;
    float fPrevious = 1.0f;
    // The cap on updates ends the test with a failure, not a hang, if the shake never dies out.
    while (!kShake.IsIdle() && iUpdates < 100000)
    {
        fTime += 0.01f;
        kShake.Update(fTime);
        if (!kShake.IsIdle())
        {
            // The output takes the amplitude before this update's decay.
            EXPECT_EQ(std::abs(kShake.GetOffset()), fPrevious);
            EXPECT_LE(kShake.GetAmplitude(), fPrevious);
            fPrevious = kShake.GetAmplitude();
        }
        ++iUpdates;
    }
    EXPECT_TRUE(kShake.IsIdle());
    EXPECT_EQ(kShake.GetOffset(), 0.0f);
    // At 0.01 per update, more than 100 updates means the shake lasts over one second.
    EXPECT_GT(iUpdates, 100);
    kShake.Reset();
    EXPECT_EQ(kShake.GetKind(), 0);
}

TEST(CameraOscillatorTest, FlipsFollowTheOldThenTheNewPeriod)
{
    CameraOscillator kShake;
    kShake.StartWith(1.0f, 0.4f, 0.1f, 0, 0.0f);
    EXPECT_FLOAT_EQ(kShake.GetNextFlip(), 0.025f);  // a quarter of the default 0.1
    kShake.Update(0.03f);                            // passes the first flip
    // The next flip counts from the update's time, 0.03, and not from the passed flip at 0.025.
    // Half of the new period 0.4 is added, giving 0.23; the update at 0.1 comes too early to move
    // it.
    EXPECT_NEAR(kShake.GetNextFlip(), 0.03f + 0.2f, 1e-6f);
    kShake.Update(0.1f);
    EXPECT_NEAR(kShake.GetNextFlip(), 0.23f, 1e-6f);
}

TEST(CameraOscillatorTest, ShakeRowsAndNames)
{
    // The process id keeps test runs going on at the same time from sharing one file.
    const std::string kPath = "/tmp/marova_camshake_" + std::to_string(::getpid()) + ".qzt";
    DataTableWriter kWriter(EffectViewInfoTable::kLayoutId);
    kWriter.AddRow(TableRowBuilder().PutU16(5).PutU32(150).PutU32(40).PutU32(50).PutU32(2));
    kWriter.AddRow(TableRowBuilder().PutU16(7).PutU32(100).PutU32(10).PutU32(50).PutU32(9));
    ASSERT_TRUE(kWriter.WriteFile(kPath.c_str()));
    ASSERT_TRUE(EffectViewInfoTable::Load(kPath.c_str()));
    // 0x10007 has 7 in its low 16 bits, so it finds the second row.
    const uint8_t* pucRow = FindCamShakeRow(0x10007);  // low 16 bits
    ASSERT_NE(pucRow, nullptr);
    EXPECT_EQ(FindCamShakeRow(6), nullptr);
    CameraOscillator kShake;
    kShake.Start(FindCamShakeRow(5), 1.0f);
    // The row holds hundredths: 150 becomes an amplitude of 1.5 and 40 a period of 0.4, while the
    // kind 2 is taken as it is.
    EXPECT_FLOAT_EQ(kShake.GetAmplitude(), 1.5f);
    EXPECT_FLOAT_EQ(kShake.GetPeriod(), 0.4f);
    EXPECT_EQ(kShake.GetKind(), 2);
    EffectViewInfoTable::Release();
    std::remove(kPath.c_str());
    EXPECT_EQ(FindCamShakeRow(5), nullptr);

    std::string kName = "unchanged";
    // A kind without a name leaves the string untouched, so callers must set their own default
    // first.
    GetCamOscName(kName, 9);
    EXPECT_EQ(kName, "unchanged");
    GetCamOscName(kName, 8);
    EXPECT_EQ(kName, "DmgOsc");
    GetCamOscName(kName, 0);
    EXPECT_EQ(kName, "FMyCamOsc");
}
