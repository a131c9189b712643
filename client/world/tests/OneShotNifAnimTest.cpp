/*
 * Checks that OneShotNifAnim hangs a scene under a parent on Play, returns true from Update while
 * the scene shows, and detaches it on the first Update past its end. Play and Update take times on
 * one clock, and the scene's length follows from its controllers' end keys. Each test builds its
 * own nodes, so no state passes between them.
 */
#include "client/world/effect/OneShotNifAnim.h"
#include "engine/animation/controllers/NiAlphaController.h"
#include "engine/core/scene/nodes/NiNode.h"

#include <gtest/gtest.h>

namespace oneshottest
{
// A negative fEnd gives a scene with no controller at all, a different case from a controller that
// ends at 0.
NiRefPtr<NiNode> SceneEndingAt(float fEnd)
{
    NiRefPtr<NiNode> spScene(new NiNode());
    if (fEnd >= 0.0f)
    {
        NiRefPtr<NiAlphaController> spController(new NiAlphaController());
        spController->SetBeginKeyTime(0.0f);
        spController->SetEndKeyTime(fEnd);
        spScene->PrependController(spController.get());
    }
    return spScene;
}
}

TEST(OneShotNifAnimTest, ShowsForTheScenesLengthThenDetaches)
{
    struct Case
    {
        float fEnd; // < 0: no controllers
        float fLastShowing;
        float fGone;
    };
    // Played at 10, the 1.5 scene still shows at 11.5, the end included, and is gone at 11.51.
    // With no controller or an end of 0, it shows only at the play time itself.
    const Case akCases[] = {{1.5f, 1.5f, 1.51f}, {-1.0f, 0.0f, 0.01f}, {0.0f, 0.0f, 0.01f}};
    for (const Case& kCase : akCases)
    {
        NiRefPtr<NiNode> spParent(new NiNode());
        NiRefPtr<NiNode> spScene = oneshottest::SceneEndingAt(kCase.fEnd);
        OneShotNifAnim kAnim(spScene.get());
        kAnim.Play(spParent.get(), 10.0f);
        EXPECT_EQ(spScene->GetParent(), spParent.get());
        EXPECT_TRUE(kAnim.Update(10.0f + kCase.fLastShowing)) << kCase.fEnd;
        EXPECT_EQ(spScene->GetParent(), spParent.get());
        EXPECT_FALSE(kAnim.Update(10.0f + kCase.fGone)) << kCase.fEnd;
        EXPECT_EQ(spScene->GetParent(), nullptr);
        EXPECT_FALSE(kAnim.playing);
        EXPECT_FALSE(kAnim.Update(20.0f));
    }
}

// Play starts the scene's controllers at the play time, measured from that moment (the parent's
// update then runs them); playing again starts them anew.
TEST(OneShotNifAnimTest, PlayStartsTheScenesControllersAtThePlayTime)
{
    NiRefPtr<NiNode> spParent(new NiNode());
    NiRefPtr<NiNode> spScene(new NiNode());
    NiRefPtr<NiNode> spChild(new NiNode());
    spScene->AttachChild(spChild.get());
    NiRefPtr<NiAlphaController> spController(new NiAlphaController());
    spController->SetBeginKeyTime(0.0f);
    spController->SetEndKeyTime(2.0f);
    // Switched off first, so the active check below proves that Play turned it on.
    spController->SetActive(false);
    // Sits on the child, so Play must search below the scene's root to find it.
    spChild->PrependController(spController.get());
    OneShotNifAnim kAnim(spScene.get());
    kAnim.Play(spParent.get(), 7.0f);
    EXPECT_TRUE(spController->GetActive());
    EXPECT_EQ(spController->GetAnimType(), NiTimeController::APP_INIT);
    EXPECT_FLOAT_EQ(spController->GetStartTime(), 7.0f);
    kAnim.Play(spParent.get(), 12.5f);
    EXPECT_FLOAT_EQ(spController->GetStartTime(), 12.5f);
    // 12.5 + 2 = 14.5 still shows; timed from the first Play, the scene would have ended at 9.
    EXPECT_TRUE(kAnim.Update(14.5f));
    EXPECT_FALSE(kAnim.Update(14.6f));
}

TEST(OneShotNifAnimTest, HoldUpdateBeforePlayAndRestart)
{
    NiRefPtr<NiNode> spParent(new NiNode());
    NiRefPtr<NiNode> spOther(new NiNode());
    NiRefPtr<NiNode> spScene = oneshottest::SceneEndingAt(1.0f);
    OneShotNifAnim kAnim(spScene.get());
    EXPECT_FALSE(kAnim.Update(1.0f)); // never played
    EXPECT_EQ(spScene->GetParent(), nullptr);

    kAnim.hold = true;
    kAnim.Play(spParent.get(), 0.0f);
    // The scene lasts 1, so at 2 and 100 only hold keeps it showing.
    for (float fTime : {0.5f, 2.0f, 100.0f})
        EXPECT_TRUE(kAnim.Update(fTime));
    EXPECT_EQ(spScene->GetParent(), spParent.get());

    // Playing again moves the scene and restarts the timing from the new time.
    kAnim.hold = false;
    kAnim.Play(spOther.get(), 200.0f);
    EXPECT_EQ(spScene->GetParent(), spOther.get());
    EXPECT_EQ(spParent->GetChildCount(), 0u);
    EXPECT_TRUE(kAnim.Update(201.0f));
    EXPECT_FALSE(kAnim.Update(201.01f));
    EXPECT_EQ(spOther->GetChildCount(), 0u);
}
