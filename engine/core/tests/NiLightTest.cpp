/*
 * Checks the ambient, directional, point and spot lights: their defaults, the world direction and
 * location that Update derives from the scene transform, and the revision number that rises when
 * light data change. Further tests clone, compare, save, load and print lights, and count the
 * purge call that a destroyed light sends to the renderer. Where lights are made as raw pointers,
 * the node they are attached to owns them, so they are valid while the root lives.
 */
#include "NiSceneTestSupport.h"
#include "engine/core/tests/support/TestRenderer.h"

#include "engine/core/math/NiMath.h"

#include <gtest/gtest.h>

class NiLightTest : public ::testing::Test
{
protected:
    SceneLoaderScope m_kScope;
};

namespace
{
// A turn about z moves the x axis, along which the lights point by default, so the rotation shows
// up in their world direction.
NiMatrix3x3 LightRotation(float fAngle)
{
    NiMatrix3x3 kRotate;
    kRotate.FromZAngle(fAngle);
    return kRotate;
}
} // namespace

TEST_F(NiLightTest, LightsStartWithTheirDefaults)
{
    NiRefPtr<NiSpotLight> spSpot = new NiSpotLight;
    EXPECT_EQ(spSpot->GetDimmer(), 1.0f);
    EXPECT_EQ(spSpot->GetAmbientColor().r, 1.0f);
    EXPECT_EQ(spSpot->GetDiffuseColor().g, 1.0f);
    EXPECT_EQ(spSpot->GetSpecularColor().b, 1.0f);
    EXPECT_EQ(spSpot->GetConstantAttenuation(), 0.0f);
    EXPECT_EQ(spSpot->GetLinearAttenuation(), 1.0f);
    EXPECT_EQ(spSpot->GetQuadraticAttenuation(), 0.0f);
    // The direction is already +x before any Update has run.
    EXPECT_TRUE(spSpot->GetWorldDirection().Equals(NiPoint3(1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(spSpot->GetSpotAngle(), 0.0f);
    EXPECT_EQ(spSpot->GetSpotExponent(), 1.0f);
    EXPECT_EQ(spSpot->GetRendererData(), nullptr);
    EXPECT_EQ(spSpot->GetEffectType(), uint32_t(NiDynamicEffect::SPOT_LIGHT));

    NiRefPtr<NiDirectionalLight> spDirectional = new NiDirectionalLight;
    EXPECT_TRUE(spDirectional->GetWorldDirection().Equals(NiPoint3(1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(spDirectional->GetEffectType(), uint32_t(NiDynamicEffect::DIR_LIGHT));
    // The temporary smart pointer owns the light until the end of the statement, so it is not
    // leaked.
    EXPECT_EQ(NiRefPtr<NiPointLight>(new NiPointLight)->GetEffectType(), uint32_t(NiDynamicEffect::POINT_LIGHT));
}

TEST_F(NiLightTest, WorldDataFollowTheTransformAndRaiseTheRevision)
{
    NiRefPtr<NiNode> spRoot = new NiNode;
    spRoot->SetRotate(LightRotation(NI_HALF_PI));
    spRoot->SetTranslate(0.0f, 0.0f, 5.0f);
    NiAmbientLight* pkAmbient = new NiAmbientLight;
    NiDirectionalLight* pkDirectional = new NiDirectionalLight;
    NiPointLight* pkPoint = new NiPointLight;
    NiSpotLight* pkSpot = new NiSpotLight;
    for (NiAVObject* pkLight : std::initializer_list<NiAVObject*>{pkAmbient, pkDirectional, pkPoint, pkSpot})
        spRoot->AttachChild(pkLight);
    // Has to be set before Update, which derives the world location from it.
    pkPoint->SetTranslate(1.0f, 0.0f, 0.0f);

    spRoot->Update(0.0f);
    // After one Update the numbers mirror the world data each kind has: an ambient light has none
    // and stands at 1, a directional light has a direction and a point light a location, giving 2,
    // and a spot light has both, giving 3.
    EXPECT_EQ(pkAmbient->GetRevisionID(), 1u);
    EXPECT_EQ(pkDirectional->GetRevisionID(), 2u);
    EXPECT_EQ(pkPoint->GetRevisionID(), 2u);
    EXPECT_EQ(pkSpot->GetRevisionID(), 3u);

    // The first column of a rotation is where it takes the x axis. The lights have no rotation of
    // their own, so the root's column is the direction they must report.
    const NiPoint3 kAxis = spRoot->GetWorldRotate().GetColumn(0);
    EXPECT_TRUE(pkDirectional->GetWorldDirection().Equals(kAxis));
    EXPECT_TRUE(pkSpot->GetWorldDirection().Equals(kAxis));
    // The point light sits at (1, 0, 0) under the root, so its location is that point taken
    // through the root's quarter turn and its shift of 5 along z.
    EXPECT_TRUE(pkPoint->GetWorldLocation().Equals(spRoot->GetWorldTransform().TransformPoint(NiPoint3(1, 0, 0))));
}

// A colour change raises the revision, so that a renderer that cached the light sends it again.
TEST_F(NiLightTest, ColourChangesRaiseTheRevision)
{
    NiRefPtr<NiDirectionalLight> spLight = new NiDirectionalLight;
    // Read from the light instead of assumed, since what matters is that each setter adds exactly
    // one.
    const uint32_t uiStart = spLight->GetRevisionID();
    spLight->SetAmbientColor(NiColorRGB(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(spLight->GetRevisionID(), uiStart + 1);
    spLight->SetDiffuseColor(NiColorRGB(0.4f, 0.5f, 0.6f));
    EXPECT_EQ(spLight->GetRevisionID(), uiStart + 2);
    spLight->SetSpecularColor(NiColorRGB(0.7f, 0.8f, 0.9f));
    EXPECT_EQ(spLight->GetRevisionID(), uiStart + 3);
    EXPECT_EQ(spLight->GetDiffuseColor().g, 0.5f);
}

TEST_F(NiLightTest, ClonesCopyEveryLightField)
{
    NiRefPtr<NiSpotLight> spSpot = new NiSpotLight;
    // These values differ from the defaults, because a field left at its default would match in
    // the clone even if it had not been copied.
    spSpot->SetDimmer(0.5f);
    spSpot->SetAmbientColor(NiColorRGB(0.1f, 0.2f, 0.3f));
    spSpot->SetConstantAttenuation(2.0f);
    spSpot->SetSpotAngle(30.0f);
    spSpot->SetSpotExponent(4.0f);
    spSpot->SetRotate(LightRotation(0.5f));
    // Turns the world direction away from +x before cloning. The clone is not updated itself, so
    // it must have been given the direction along with the other fields.
    spSpot->Update(0.0f);
    // Any non-null address will do here. It stands for data that belongs to this one light, so the
    // clone must start with null instead of sharing it.
    spSpot->SetRendererData(&spSpot);

    NiRefPtr<NiObject> spCloneObject = spSpot->Clone();
    ASSERT_TRUE(IsExactKindOf(&NiSpotLight::ms_kTypeRecord, spCloneObject.get()));
    NiSpotLight* pkClone = static_cast<NiSpotLight*>(spCloneObject.get());
    EXPECT_TRUE(spSpot->IsEqual(pkClone));
    EXPECT_TRUE(pkClone->GetWorldDirection().Equals(spSpot->GetWorldDirection()));
    EXPECT_EQ(pkClone->GetSpotExponent(), 4.0f);
    EXPECT_EQ(pkClone->GetRendererData(), nullptr);

    NiRefPtr<NiDirectionalLight> spDirectional = new NiDirectionalLight;
    spDirectional->SetRotate(LightRotation(1.0f));
    spDirectional->Update(0.0f);
    NiRefPtr<NiObject> spDirectionalClone = spDirectional->Clone();
    EXPECT_TRUE(static_cast<NiDirectionalLight*>(spDirectionalClone.get())
                    ->GetWorldDirection()
                    .Equals(spDirectional->GetWorldDirection()));
}

TEST_F(NiLightTest, EqualityComparesTheLightFields)
{
    NiRefPtr<NiSpotLight> spA = new NiSpotLight;
    NiRefPtr<NiSpotLight> spB = new NiSpotLight;
    EXPECT_TRUE(spA->IsEqual(spB.get()));
    spB->SetSpecularColor(NiColorRGB(1.0f, 1.0f, 0.5f));
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    // Each change is put back before the next one, so that a failed comparison comes from a single
    // field.
    spB->SetSpecularColor(NiColorRGB(1.0f, 1.0f, 1.0f));
    spB->SetQuadraticAttenuation(0.5f);
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    spB->SetQuadraticAttenuation(0.0f);
    spB->SetSpotAngle(10.0f);
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    spB->SetSpotAngle(0.0f);
    spB->SetDimmer(0.0f);
    EXPECT_FALSE(spA->IsEqual(spB.get()));
    NiRefPtr<NiPointLight> spPoint = new NiPointLight;
    // spA still has its defaults here, so the difference lies in the class: a spot light is not
    // equal to a point light.
    EXPECT_FALSE(spPoint->IsEqual(spA.get()));
}

TEST_F(NiLightTest, EveryLightRoundTripsThroughAFile)
{
    NiRefPtr<NiNode> spRoot = new NiNode;
    NiAmbientLight* pkAmbient = new NiAmbientLight;
    pkAmbient->SetDimmer(0.75f);
    NiDirectionalLight* pkDirectional = new NiDirectionalLight;
    pkDirectional->SetDiffuseColor(NiColorRGB(0.5f, 0.25f, 0.125f));
    pkDirectional->SetSwitch(false);
    NiPointLight* pkPoint = new NiPointLight;
    pkPoint->SetLinearAttenuation(0.5f);
    NiSpotLight* pkSpot = new NiSpotLight;
    pkSpot->SetSpotAngle(45.0f);
    pkSpot->SetSpotExponent(2.0f);
    for (NiDynamicEffect* pkLight : std::initializer_list<NiDynamicEffect*>{pkAmbient, pkDirectional, pkPoint, pkSpot})
    {
        spRoot->AttachChild(pkLight);
        // The root is both the parent of the light and the node it affects, so loading has to
        // restore the four children and also the four entries of the effect list.
        pkLight->AttachAffectedNode(spRoot.get());
    }

    NiObjectStream kStream;
    NiRefPtr<NiObject> spLoaded = SceneLoad(kStream, SceneSave({spRoot.get()}));
    ASSERT_TRUE(spLoaded) << kStream.GetLastErrorText();
    EXPECT_TRUE(spRoot->IsEqual(spLoaded.get()));
    NiNode* pkLoaded = static_cast<NiNode*>(spLoaded.get());
    // The types are compared child by child, since the casts below depend on them. Children keep
    // the order in which they were attached: 1 is the directional light and 3 the spot light.
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(pkLoaded->GetAt(i)->GetTypeRecord(), spRoot->GetAt(i)->GetTypeRecord());
    EXPECT_FALSE(static_cast<NiDynamicEffect*>(pkLoaded->GetAt(1))->GetSwitch());
    EXPECT_EQ(static_cast<NiSpotLight*>(pkLoaded->GetAt(3))->GetSpotExponent(), 2.0f);
    EXPECT_EQ(pkLoaded->GetEffectList().GetCount(), 4u);
}

TEST_F(NiLightTest, DestroyingALightAsksTheRendererToDropItsData)
{
    NiRefPtr<TestRenderer> spRenderer = new TestRenderer;
    TestRenderer& kRenderer = *spRenderer;
    // Drops whatever was recorded while the renderer was being set up, so that the count below
    // starts from zero.
    kRenderer.ClearCalls();
    {
        // The inner block ends the light's life while the renderer still exists to receive the
        // call.
        NiRefPtr<NiSpotLight> spLight = new NiSpotLight;
    }
    EXPECT_EQ(kRenderer.CountCalls("PurgeEffect"), 1u);
}

TEST_F(NiLightTest, DebugLinesNameTheLightFields)
{
    NiRefPtr<NiSpotLight> spSpot = new NiSpotLight;
    spSpot->SetAmbientColor(NiColorRGB(0.5f, 0.25f, 1.0f));
    const std::vector<std::string> kLines = NetDebugLines(*spSpot);
    const char* apcOrder[] = {"--- NiLight ---", "m_fDimmer = 1", "m_kAmb = (0.500,0.250,1.000)",
                              "m_kDiff = (1.000,1.000,1.000)", "m_kSpec = (1.000,1.000,1.000)",
                              "--- NiPointLight ---", "m_fAtten0 = 0", "m_fAtten1 = 1", "m_fAtten2 = 0",
                              "--- NiSpotLight ---", "m_kWorldDir = (1,0,0)", "m_fSpotAngle = 0",
                              "m_fSpotExponent = 1"};
    int iLast = -1;
    for (const char* pcLine : apcOrder)
    {
        const int iAt = NetFindLine(kLines, pcLine);
        // Each line must stand after the one before it, which fixes the order of the classes as
        // well as the fields: the base light first, then the point light, then the spot light.
        EXPECT_GT(iAt, iLast) << pcLine;
        iLast = iAt;
    }
}
