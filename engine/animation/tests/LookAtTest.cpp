/*
 * Checks that a look-at rotation turns a chosen axis of one object towards another, first as a
 * bare matrix, then through the interpolator and last through the older controller. LookAtScene
 * supplies the same small scene to all three: a target at the origin and an "eye" to look at.
 * After the eye is moved, the root has to be updated before the next look-at is computed. The
 * interpolator and controller tests also load records, to check links and the unpacking of flags.
 */
#include "engine/animation/interpolators/NiFloatInterpolator.h"
#include "engine/animation/legacy/NiLookAtController.h"
#include "engine/animation/interpolators/NiLookAtInterpolator.h"
#include "engine/animation/interpolators/NiPoint3Interpolator.h"
#include "engine/animation/tests/AnimationTestSupport.h"
#include "engine/core/math/NiMath.h"
#include "engine/core/scene/nodes/NiDefaultAVObjectPalette.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <gtest/gtest.h>

namespace
{
// Compares with an absolute tolerance, since the expected zeros and ones come out of normalised
// vectors and quaternion conversions with small rounding errors.
void ExpectPoint(const NiPoint3& kPoint, float fX, float fY, float fZ)
{
    EXPECT_NEAR(kPoint.x, fX, 1e-5f);
    EXPECT_NEAR(kPoint.y, fY, 1e-5f);
    EXPECT_NEAR(kPoint.z, fZ, 1e-5f);
}

// A root holding a target at the origin and a look-at object at the position.
struct LookAtScene
{
    NiRefPtr<NiNode> spRoot = static_cast<NiNode*>(NiNode::CreateObject());
    NiRefPtr<NiNode> spTarget = static_cast<NiNode*>(NiNode::CreateObject());
    NiRefPtr<NiNode> spEye = static_cast<NiNode*>(NiNode::CreateObject());

    explicit LookAtScene(const NiPoint3& kAt)
    {
        // The names matter for the interpolator test, where a palette finds the eye again by
        // "eye".
        spTarget->SetName("target");
        spEye->SetName("eye");
        spEye->SetTranslate(kAt);
        spRoot->AttachChild(spTarget.get());
        spRoot->AttachChild(spEye.get());
        // Brings the positions set above into the world transforms, so it must follow the
        // SetTranslate and AttachChild calls.
        spRoot->Update(0.0f);
    }
};

TEST(LookAtTest, OrientationPointsTheAxisAtTheObject)
{
    AnimationLoaderScope kScope;
    struct Case
    {
        NiPoint3 kAt;
        uint16_t usAxis;
        bool bFlip;
        NiPoint3 kCol0, kCol1, kCol2;
    };
    // With the flip, the column of the chosen axis is the direction to the eye: for (0, 10, 0) and
    // axis 0, column 0 is (0, 1, 0). Without it that column is negated, and column 2 changes sign
    // too, so the matrix stays a right-handed rotation.
    const Case akCases[] = {
        {{0, 10, 0}, 0, true, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 10, 0}, 0, false, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
        {{0, 10, 0}, 2, true, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        // Straight above and straight below: (0, 1, 0) is the up reference.
        {{0, 0, 5}, 1, true, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{0, 0, -5}, 1, true, {-1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
        // Closer than about 0.03: identity.
        {{0.01f, 0.01f, 0}, 0, true, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& kCase : akCases)
    {
        LookAtScene kScene(kCase.kAt);
        // Bit 0 is the flip and the axis sits above it: axis 2 with flip gives 5, axis 0 without
        // flip gives 0.
        const uint16_t usFlags = uint16_t((kCase.usAxis << 1) | (kCase.bFlip ? 1 : 0));
        const NiMatrix3x3 kM =
            NiLookAtInterpolator::ComputeOrientation(kScene.spTarget.get(), nullptr, kScene.spEye.get(), usFlags);
        ExpectPoint(kM.GetColumn(0), kCase.kCol0.x, kCase.kCol0.y, kCase.kCol0.z);
        ExpectPoint(kM.GetColumn(1), kCase.kCol1.x, kCase.kCol1.y, kCase.kCol1.z);
        ExpectPoint(kM.GetColumn(2), kCase.kCol2.x, kCase.kCol2.y, kCase.kCol2.z);
    }
}

TEST(LookAtTest, InterpolatorChannelsBindingAndRecord)
{
    AnimationLoaderScope kScope;
    LookAtScene kScene(NiPoint3(0, 10, 0));
    NiRefPtr<NiLookAtInterpolator> spInterp = new NiLookAtInterpolator;
    NiQuatTransform kValue;
    // Without an object to look at, the update must fail and leave the value marked invalid.
    EXPECT_FALSE(spInterp->UpdateTransform(0.0f, kScene.spTarget.get(), kValue));
    EXPECT_TRUE(kValue.IsInvalid());

    spInterp = new NiLookAtInterpolator(kScene.spEye.get(), 0, true);
    // The eye can move while the time stands still, so a result cannot be reused just because the
    // time is the same.
    EXPECT_TRUE(spInterp->NeedsEveryUpdate());
    spInterp->AttachTranslationChannel(new NiPoint3Interpolator(NiPoint3(0, 0, 0)));
    spInterp->AttachScaleChannel(new NiFloatInterpolator(2.0f));
    // The angle is in radians; this is a quarter turn.
    spInterp->AttachRollChannel(new NiFloatInterpolator(1.5707964f));
    ASSERT_TRUE(spInterp->UpdateTransform(1.0f, kScene.spTarget.get(), kValue));
    EXPECT_FLOAT_EQ(kValue.m_fScale, 2.0f);
    NiMatrix3x3 kRotate;
    // Checked as a matrix because a quaternion and its negative describe the same rotation, so
    // comparing components could fail on a correct result.
    QuaternionToMatrix(kValue.m_kRotate, kRotate);
    // Looking along +y, then rolled a quarter turn about the local z axis: the first column
    // becomes the former second one.
    ExpectPoint(kRotate.GetColumn(0), 0, 0, 1);
    // The second column becomes the former first one, (0, 1, 0), negated.
    ExpectPoint(kRotate.GetColumn(1), 0, -1, 0);

    // A failing channel invalidates the value.
    spInterp->AttachScaleChannel(new NiFloatInterpolator);
    // A float interpolator made without a value or data cannot deliver one, and this single
    // failure makes the whole transform fail.
    EXPECT_FALSE(spInterp->UpdateTransform(2.0f, kScene.spTarget.get(), kValue));
    spInterp->AttachScaleChannel(nullptr);

    // Unbinding keeps the name; binding through a palette finds the object again.
    EXPECT_TRUE(spInterp->UnbindTargets());
    EXPECT_EQ(spInterp->GetLookAt(), nullptr);
    EXPECT_STREQ(spInterp->GetLookAtName(), "eye");
    NiRefPtr<NiDefaultAVObjectPalette> spPalette = new NiDefaultAVObjectPalette(kScene.spRoot.get());
    // A name that is not below the root must make the binding fail and leave the pointer null.
    NiRefPtr<NiLookAtInterpolator> spMissing = new NiLookAtInterpolator;
    spMissing->SetLookAtName("nobody");
    EXPECT_FALSE(spMissing->BindTargets(spPalette.get()));
    EXPECT_EQ(spMissing->GetLookAt(), nullptr);
    EXPECT_TRUE(spInterp->BindTargets(spPalette.get()));
    EXPECT_EQ(spInterp->GetLookAt(), kScene.spEye.get());

    // Record: saved with the scene so the look-at link resolves.
    const std::vector<unsigned char> kBytes = SceneFileSave({kScene.spRoot.get(), spInterp.get()});
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kBytes));
    // The root was saved first, so the interpolator is top object 1.
    auto* pkLoaded = static_cast<NiLookAtInterpolator*>(kStream.GetObjectAt(1));
    EXPECT_EQ(pkLoaded->GetFlags(), spInterp->GetFlags());
    ASSERT_NE(pkLoaded->GetRollChannel(), nullptr);
    ASSERT_NE(pkLoaded->GetLookAt(), nullptr);
    EXPECT_STREQ(pkLoaded->GetLookAt()->GetName(), "eye");
}

TEST(LookAtTest, ControllerTurnsItsTargetEveryUpdate)
{
    AnimationLoaderScope kScope;
    LookAtScene kScene(NiPoint3(0, 10, 0));
    NiRefPtr<NiLookAtController> spController = new NiLookAtController;
    spController->SetLookAtFlags(1); // x axis, flip
    spController->SetLookAt(kScene.spEye.get());
    spController->SetTarget(kScene.spTarget.get());
    spController->Update(1.0f);
    ExpectPoint(kScene.spTarget->GetRotate().GetColumn(0), 0, 1, 0);
    // The eye moves from the y axis to the x axis, so column 0 must change from (0, 1, 0) to (1,
    // 0, 0) although the controller gets the same time again.
    kScene.spEye->SetTranslate(10, 0, 0);
    kScene.spRoot->Update(0.0f, false);
    spController->Update(1.0f); // same time: still runs
    ExpectPoint(kScene.spTarget->GetRotate().GetColumn(0), 1, 0, 0);

    // Old record: flags from bits 5 to 12 of the controller flags (stored 0x0028 reads 0x0048:
    // look-at flags 2, the y axis).
    SceneFileBuilder kFile(NiObjectStream::PackVersion(10, 0, 1, 1));
    SceneFileBytes kBody = kFile.ObjectPart();
    kBody.U32(NiObjectStream::kNullLinkId).U16(0x0028).Floats({1, 0, 0, 1}).U32(NiObjectStream::kNullLinkId);
    // The last link is the object to look at, left null as only the flags are of interest.
    kBody.U32(NiObjectStream::kNullLinkId);
    kFile.Top(kFile.Add("NiLookAtController", kBody));
    NiObjectStream kStream;
    ASSERT_TRUE(SceneFileLoad(kStream, kFile.Build()));
    auto* pkOld = static_cast<NiLookAtController*>(kStream.GetObjectAt(0));
    // 0x0048 shifted right by 5 is 2: bit 0 is clear, so no flip, and the axis above it is 1. Bits
    // 0 to 4 of 0x0048 leave 0x0008, which remains as the controller flags.
    EXPECT_EQ(pkOld->GetLookAtFlags(), 2);
    EXPECT_EQ(pkOld->GetFlags(), 0x0008);
}
} // namespace
