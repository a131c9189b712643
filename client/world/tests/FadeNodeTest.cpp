#include "client/world/scene/NiAlphaRefController.h"
#include "client/world/scene/NsFadeNode.h"
#include "client/world/scene/SceneControllerSet.h"
#include "engine/animation/controllers/NiAlphaController.h"
#include "engine/animation/controllers/NiVisController.h"
#include "engine/core/geometry/NiTriShape.h"
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/scene/culling/NiCamera.h"
#include "engine/core/scene/lights/NiPointLight.h"
#include "engine/core/scene/culling/NiSceneCuller.h"
#include "engine/core/system/DebugLineArray.h"
#include "engine/core/tests/support/GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace fadetest
{
NiRefPtr<NiTriShape> Triangle()
{
    NiRefPtr<NiTriShapeData> spData =
        GeomMakeShapeData({NiPoint3(-1, -1, 0), NiPoint3(0, 1, 0), NiPoint3(1, -1, 0)}, {0, 1, 2});
    return NiRefPtr<NiTriShape>(new NiTriShape(spData.get()));
}

NiRefPtr<NiAlphaController> KeyedController(float fBegin, float fEnd)
{
    NiRefPtr<NiAlphaController> spController(new NiAlphaController());
    spController->SetBeginKeyTime(fBegin);
    spController->SetEndKeyTime(fEnd);
    spController->SetActive(true);
    return spController;
}

TEST(SceneControllerSetTest, CollectsOwnPropertyAndEffectControllersInSceneOrder)
{
    SceneControllerSet kSet;
    kSet.Collect(nullptr);
    EXPECT_TRUE(kSet.GetControllers().empty());
    EXPECT_EQ(kSet.beginTime, 3.4028235e38f);
    EXPECT_EQ(kSet.endTime, 0.0f);
    kSet.Start(1.0f); // nothing to start

    // root -> child -> grandchild geometry with a material carrying a controller [0.5, 3.5];
    // root's own controller [0, 2]; a light in the root's effect list with one [-1, -0.5].
    NiRefPtr<NiNode> spRoot(new NiNode());
    NiRefPtr<NiNode> spChild(new NiNode());
    NiRefPtr<NiNode> spInner(new NiNode());
    NiRefPtr<NiTriShape> spShape = Triangle();
    NiRefPtr<NiMaterialProperty> spMaterial(new NiMaterialProperty());
    spShape->AttachProperty(spMaterial.get());
    spInner->AttachChild(spShape.get());
    spChild->AttachChild(spInner.get());
    spRoot->AttachChild(spChild.get());
    NiRefPtr<NiAlphaController> spOwn = KeyedController(0.0f, 2.0f);
    NiRefPtr<NiAlphaController> spDeep = KeyedController(0.5f, 3.5f);
    NiRefPtr<NiAlphaController> spLight = KeyedController(-1.0f, -0.5f);
    spRoot->PrependController(spOwn.get());
    spMaterial->PrependController(spDeep.get());
    NiRefPtr<NiPointLight> spPoint(new NiPointLight());
    spPoint->PrependController(spLight.get());
    spRoot->AttachEffect(spPoint.get());
    // Collecting touches only the relative-time and active bits: the others (here the cycle kind
    // of the root's controller) stay.
    spOwn->SetFlags(static_cast<uint16_t>(spOwn->GetFlags() | 0x0004));
    std::vector<uint16_t> kOtherBits;
    for (const NiTimeController* pkController :
         {static_cast<NiTimeController*>(spOwn.get()), static_cast<NiTimeController*>(spDeep.get()),
          static_cast<NiTimeController*>(spLight.get())})
        kOtherBits.push_back(static_cast<uint16_t>(pkController->GetFlags() & ~0x0009u));

    for (int iPass = 0; iPass < 2; ++iPass) // a second Collect gives the same list
    {
        kSet.Collect(spRoot.get());
        ASSERT_EQ(kSet.GetControllers().size(), 3u);
        EXPECT_EQ(kSet.GetControllers()[0], spOwn.get());
        EXPECT_EQ(kSet.GetControllers()[1], spDeep.get());
        EXPECT_EQ(kSet.GetControllers()[2], spLight.get());
        EXPECT_EQ(kSet.beginTime, -1.0f);
        EXPECT_EQ(kSet.endTime, 3.5f);
        for (NiTimeController* pkController : kSet.GetControllers())
        {
            EXPECT_FALSE(pkController->GetActive());
            EXPECT_EQ(pkController->GetFlags() & 1, 1);
        }
        for (size_t i = 0; i < kOtherBits.size(); ++i)
            EXPECT_EQ(kSet.GetControllers()[i]->GetFlags() & ~0x0009u, kOtherBits[i]) << i;
    }
    kSet.Start(7.0f);
    for (NiTimeController* pkController : kSet.GetControllers())
    {
        EXPECT_TRUE(pkController->GetActive());
        EXPECT_EQ(pkController->GetStartTime(), 7.0f);
    }
    // Only a negative end: the end time stays 0.
    kSet.Collect(spPoint.get());
    EXPECT_EQ(kSet.endTime, 0.0f);
}

// A fade node over one triangle that has its own material, alpha (test on, reference 128) and
// vertex-colour properties.
struct FadeScene
{
    FadeScene()
    {
        spShape = Triangle();
        spOwnMaterial = new NiMaterialProperty();
        spOwnAlpha = new NiAlphaProperty();
        spOwnAlpha->SetAlphaTesting(true);
        spOwnAlpha->SetTestRef(128);
        spOwnVertexColor = new NiVertexColorProperty();
        spShape->AttachProperty(spOwnMaterial.get());
        spShape->AttachProperty(spOwnAlpha.get());
        spShape->AttachProperty(spOwnVertexColor.get());
        spFade = new NsFadeNode(false);
        spFade->AttachChild(spShape.get());
        spFade->Update(0.0f);
    }
    bool HasOwnProperties() const
    {
        return spShape->GetProperty(NiProperty::MATERIAL) == spOwnMaterial.get() &&
               spShape->GetProperty(NiProperty::ALPHA) == spOwnAlpha.get() &&
               spShape->GetProperty(NiProperty::VERTEX_COLOR) == spOwnVertexColor.get();
    }
    NiRefPtr<NiTriShape> spShape;
    NiRefPtr<NiMaterialProperty> spOwnMaterial;
    NiRefPtr<NiAlphaProperty> spOwnAlpha;
    NiRefPtr<NiVertexColorProperty> spOwnVertexColor;
    NiRefPtr<NsFadeNode> spFade;
};

TEST(NsFadeNodeTest, FadeInRaisesAlphaAndReferenceThenRestoresTheProperties)
{
    FadeScene kScene;
    EXPECT_EQ(kScene.spFade->GetGeometryCount(), 1u);
    EXPECT_TRUE(kScene.HasOwnProperties());
    kScene.spFade->BeginFade(10.0f, false);
    EXPECT_EQ(kScene.spFade->GetFadeState(), NsFadeNode::FADING_IN);
    EXPECT_EQ(kScene.spShape->GetProperty(NiProperty::MATERIAL), kScene.spFade->GetFadeMaterial());
    EXPECT_EQ(kScene.spShape->GetProperty(NiProperty::ALPHA), kScene.spFade->GetFadeAlphaProperty());
    EXPECT_EQ(kScene.spShape->GetProperty(NiProperty::VERTEX_COLOR), kScene.spFade->GetFadeVertexColor());
    EXPECT_EQ(kScene.spFade->GetMaxAlphaRef(), 128.0f);

    // Controllers started at a time count from their first update at or after it.
    kScene.spFade->Update(10.0f);
    kScene.spFade->Update(11.0f); // half way
    EXPECT_NEAR(kScene.spFade->GetFadeAlpha(), 0.5f, 1e-4f);
    EXPECT_EQ(kScene.spFade->GetFadeAlphaProperty()->GetTestRef(), 64);
    EXPECT_FALSE(kScene.spFade->GetAppCulled());

    kScene.spFade->Update(12.5f); // past the end: seen over at the next update
    EXPECT_EQ(kScene.spFade->GetFadeState(), NsFadeNode::FADING_IN);
    kScene.spFade->Update(12.6f);
    EXPECT_EQ(kScene.spFade->GetFadeState(), NsFadeNode::NO_FADE);
    EXPECT_TRUE(kScene.HasOwnProperties());
    EXPECT_FALSE(kScene.spFade->GetAppCulled());
}

TEST(NsFadeNodeTest, FadeOutHidesOrHoldsItsFinalAlpha)
{
    FadeScene kScene;
    kScene.spFade->BeginFade(0.0f, true);
    kScene.spFade->Update(0.0f);
    kScene.spFade->Update(1.5f);
    EXPECT_NEAR(kScene.spFade->GetFadeAlpha(), 0.25f, 1e-4f);
    kScene.spFade->Update(2.5f);
    kScene.spFade->Update(2.6f);
    EXPECT_TRUE(kScene.spFade->GetAppCulled());
    EXPECT_TRUE(kScene.HasOwnProperties());

    FadeScene kHeld;
    kHeld.spFade->driveVisibility = false;
    kHeld.spFade->BeginFade(0.0f, true);
    kHeld.spFade->Update(0.0f);
    kHeld.spFade->Update(1.0f);
    kHeld.spFade->SetFadeStartAlpha(0.2f);
    for (float fTime : {3.0f, 30.0f})
    {
        kHeld.spFade->Update(fTime);
        EXPECT_EQ(kHeld.spFade->GetFadeState(), NsFadeNode::FADING_OUT);
        EXPECT_NEAR(kHeld.spFade->GetFadeAlpha(), 0.2f, 1e-4f);
        EXPECT_FALSE(kHeld.HasOwnProperties());
        EXPECT_FALSE(kHeld.spFade->GetAppCulled());
    }
    // Back in from the held alpha: it ends normally after two seconds.
    kHeld.spFade->driveVisibility = true;
    kHeld.spFade->SetFadeStartAlpha(kHeld.spFade->GetFadeAlpha());
    kHeld.spFade->BeginFade(40.0f, false);
    kHeld.spFade->Update(40.0f);
    kHeld.spFade->Update(41.0f);
    EXPECT_NEAR(kHeld.spFade->GetFadeAlpha(), 0.6f, 1e-4f);
    kHeld.spFade->Update(42.5f);
    kHeld.spFade->Update(42.6f);
    EXPECT_TRUE(kHeld.HasOwnProperties());
}

// The game camera's pattern when a player walks past an object and back behind it: a fade in
// (visibility driven) turned into a held fade out before it ended. The held fade does not end
// when the fade in's visibility run would have ended: the object stays at the held alpha with the
// fade properties on, not snapped back opaque between the camera and the player.
TEST(NsFadeNodeTest, HeldFadeOutStartedDuringAFadeInStaysHeld)
{
    FadeScene kScene;
    kScene.spFade->BeginFade(0.0f, false);
    kScene.spFade->Update(0.0f);
    kScene.spFade->Update(0.5f);
    kScene.spFade->driveVisibility = false;
    kScene.spFade->BeginFade(0.5f, true);
    kScene.spFade->SetFadeStartAlpha(0.2f);
    for (float fTime : {0.6f, 2.1f, 2.6f, 3.0f, 30.0f})
    {
        kScene.spFade->Update(fTime);
        EXPECT_EQ(kScene.spFade->GetFadeState(), NsFadeNode::FADING_OUT) << fTime;
        EXPECT_FALSE(kScene.HasOwnProperties()) << fTime;
        EXPECT_FALSE(kScene.spFade->GetAppCulled()) << fTime;
    }
    EXPECT_NEAR(kScene.spFade->GetFadeAlpha(), 0.2f, 1e-4f);
    // Back in with the visibility driven again: that fade ends normally after two seconds.
    kScene.spFade->driveVisibility = true;
    kScene.spFade->SetFadeStartAlpha(kScene.spFade->GetFadeAlpha());
    kScene.spFade->BeginFade(40.0f, false);
    kScene.spFade->Update(40.0f);
    kScene.spFade->Update(42.5f);
    kScene.spFade->Update(42.6f);
    EXPECT_EQ(kScene.spFade->GetFadeState(), NsFadeNode::NO_FADE);
    EXPECT_TRUE(kScene.HasOwnProperties());
    EXPECT_FALSE(kScene.spFade->GetAppCulled());
}

TEST(NsFadeNodeTest, BuiltFromALoadedNodeAndWithoutGeometry)
{
    NiRefPtr<NiNode> spSource(new NiNode());
    spSource->SetName("Tree");
    spSource->SetTranslate(1.0f, 2.0f, 3.0f);
    spSource->SetScale(-2.0f);
    spSource->SetFlags(uint16_t(spSource->GetFlags() | 0x0012));
    for (int i = 0; i < 3; ++i)
        spSource->AttachChild(NiRefPtr<NiNode>(new NiNode()).get());
    NiRefPtr<NsFadeNode> spFade(new NsFadeNode(spSource.get(), true));
    EXPECT_EQ(spFade->GetChildCount(), 3u);
    EXPECT_EQ(spSource->GetChildCount(), 0u);
    EXPECT_STREQ(spFade->GetName(), "Tree");
    EXPECT_EQ(spFade->GetScale(), 2.0f);
    EXPECT_EQ(spFade->GetTranslate().z, 3.0f);
    EXPECT_EQ(spFade->GetFlags() & 0x001E, 0x0012);
    EXPECT_TRUE(spFade->GetDistanceFade());

    // No geometry: a fade only changes visibility.
    spFade->Update(0.0f);
    EXPECT_EQ(spFade->GetGeometryCount(), 0u);
    spFade->BeginFade(0.0f, true);
    spFade->Update(0.0f);
    spFade->Update(2.5f);
    spFade->Update(2.6f);
    EXPECT_TRUE(spFade->GetAppCulled());
}
}

namespace fadetest
{
// A culler that only reports a camera, for handing it to a node as a culling pass would.
class CameraCuller final : public NiSceneCuller
{
public:
    explicit CameraCuller(NiCamera* pkCamera) : NiSceneCuller(nullptr) { m_pkCamera = pkCamera; }
};

NiRefPtr<NiCamera> CameraAt(float fX, float fRight, float fFar)
{
    NiRefPtr<NiCamera> spCamera(new NiCamera());
    NiViewFrustum kFrustum = spCamera->GetViewFrustum();
    kFrustum.m_fRight = fRight;
    kFrustum.m_fFar = fFar;
    spCamera->SetFrustum(kFrustum);
    spCamera->SetTranslate(fX, 0.0f, 0.0f);
    spCamera->Update(0.0f);
    return spCamera;
}

TEST(NsFadeNodeTest, FadeDistanceFromTheCameraFrustum)
{
    struct Case
    {
        float fScale, fFar, fDistance;
    } const akCases[] = {{100.0f, 10000.0f, 4000.0f}, {10.0f, 10000.0f, 2000.0f}, {100.0f, 1500.0f, 1500.0f}};
    for (const Case& kCase : akCases)
    {
        // The triangle's bound has radius 1 (centre (0, 0, 0)... scaled by the node).
        NiRefPtr<NsFadeNode> spFade(new NsFadeNode(true));
        NiRefPtr<NiTriShape> spShape(new NiTriShape(
            GeomMakeShapeData({NiPoint3(-1, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 0, 0)}, {0, 1, 2}).get()));
        spFade->AttachChild(spShape.get());
        spFade->SetScale(kCase.fScale);
        spFade->Update(0.0f);
        NiRefPtr<NiCamera> spCamera = CameraAt(50000.0f, 0.5f, kCase.fFar);
        CameraCuller kCuller(spCamera.get());
        spFade->OnVisible(&kCuller);
        spFade->Update(1.0f);
        EXPECT_NEAR(spFade->GetFadeDistance(), kCase.fDistance, 0.5f) << kCase.fScale << " " << kCase.fFar;
    }
}

TEST(NsFadeNodeTest, DistanceRuleFadesOutOnTheFirstCheckOutsideAndInOnCrossing)
{
    NiRefPtr<NsFadeNode> spFade(new NsFadeNode(true));
    spFade->AttachChild(Triangle().get());
    spFade->Update(0.0f);
    // Inside from the start: the first check does nothing.
    NiRefPtr<NiCamera> spNear = CameraAt(100.0f, 0.5f, 10000.0f);
    CameraCuller kNear(spNear.get());
    spFade->OnVisible(&kNear);
    spFade->Update(1.0f);
    EXPECT_EQ(spFade->GetFadeState(), NsFadeNode::NO_FADE);

    NiRefPtr<NsFadeNode> spFar(new NsFadeNode(true));
    spFar->AttachChild(Triangle().get());
    spFar->Update(0.0f);
    NiRefPtr<NiCamera> spCamera = CameraAt(9000.0f, 0.5f, 10000.0f);
    CameraCuller kCuller(spCamera.get());
    spFar->OnVisible(&kCuller);
    spFar->Update(1.0f);
    EXPECT_EQ(spFar->GetFadeState(), NsFadeNode::FADING_OUT); // outside 2000 on the first check
    spCamera->SetTranslate(100.0f, 0.0f, 0.0f);
    spCamera->Update(0.0f);
    spFar->Update(2.0f);
    EXPECT_EQ(spFar->GetFadeState(), NsFadeNode::FADING_IN);
    // At the node's own position (d^2 = 0) no fade out starts.
    spCamera->SetTranslate(0.0f, 0.0f, 0.0f);
    spCamera->Update(0.0f);
    spFar->Update(3.0f);
    EXPECT_EQ(spFar->GetFadeState(), NsFadeNode::FADING_IN);
}
}

namespace fadenodedebuglines
{
// The lines of each class: the base class's lines, then the class's own header last.
TEST(NsFadeNodeTest, DebugLinesEndWithTheClassHeaderAfterTheBaseLines)
{
    NiRefPtr<NsFadeNode> spFade(new NsFadeNode(false));
    spFade->SetName("Rock");
    NiRefPtr<NiNode> spPlain(new NiNode());
    spPlain->SetName("Rock");
    NiRefPtr<NiAlphaRefController> spRef(new NiAlphaRefController());
    const struct
    {
        const NiObject* pkObject;
        const char* pcBaseHeader;
        const char* pcOwnHeader;
    } akCases[] = {{spFade.get(), "--- NiNode ---", "--- NsFadeNode ---"},
                   {spRef.get(), "--- NiFloatInterpController ---", "--- NiAlphaRefController ---"}};
    for (const auto& kCase : akCases)
    {
        SCOPED_TRACE(kCase.pcOwnHeader);
        DebugLineArray kLines;
        kCase.pkObject->GetDebugLines(kLines);
        ASSERT_GE(kLines.GetSize(), 2u);
        EXPECT_STREQ(kLines.GetAt(kLines.GetSize() - 1), kCase.pcOwnHeader);
        bool bBase = false;
        for (uint32_t i = 0; i + 1 < kLines.GetSize(); ++i)
            bBase = bBase || std::strcmp(kLines.GetAt(i), kCase.pcBaseHeader) == 0;
        EXPECT_TRUE(bBase);
    }
    // Before its header the fade node describes itself as a plain node would (but for its address).
    DebugLineArray kFade;
    DebugLineArray kNode;
    spFade->GetDebugLines(kFade);
    spPlain->GetDebugLines(kNode);
    ASSERT_EQ(kFade.GetSize(), kNode.GetSize() + 1);
    for (uint32_t i = 0; i < kNode.GetSize(); ++i)
        if (std::strncmp(kNode.GetAt(i), "this = ", 7) != 0)
            EXPECT_STREQ(kFade.GetAt(i), kNode.GetAt(i)) << i;
}
}
