// The fixed-function light manager on the recording device: eight lights per draw, ambient sums,
// reuse between draws, lighting off for replaced textures, emissive-only lighting, the light
// records built per kind of light, and recycled light indices.
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/scene/lights/NiAmbientLight.h"
#include "engine/core/scene/lights/NiDirectionalLight.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/scene/lights/NiPointLight.h"
#include "engine/core/scene/lights/NiSpotLight.h"
#include "engine/core/texture/NiPixelData.h"
#include "engine/core/texture/NiSourceTexture.h"
#include "engine/render/renderer/DX9RenderState.h"
#include "engine/render/renderer/NiDX9LightManager.h"
#include "engine/render/tests/RendererTestSupport.h"

#include <cmath>
#include <limits>

using namespace d3d9;

class LightManagerTest : public RendererTestBase
{
protected:
    void SetUp() override
    {
        RendererTestBase::SetUp();
        ASSERT_NE(CreateWindowed(), nullptr);
        // Borrowed from the renderer, so it must not be used after the base TearDown.
        m_pkManager = m_spRenderer->GetLightManager();
        ASSERT_NE(m_pkManager, nullptr);
        m_spLit = new NiVertexColorProperty();
        m_spEffects = new NiInheritedEffects();
    }
    // Effects and lights are let go while the renderer and its light manager still exist.
    void TearDown() override
    {
        m_spEffects = nullptr;
        m_kLights.clear();
        RendererTestBase::TearDown();
    }
    // The returned pointer is borrowed: m_kLights keeps the light alive until TearDown.
    NiDirectionalLight* AddDirectional()
    {
        NiRefPtr<NiDirectionalLight> spLight = new NiDirectionalLight();
        spLight->SetDiffuseColor(NiColorRGB(1, 1, 1));
        spLight->Update(0.0f);
        m_spEffects->Add(spLight.get());
        m_kLights.push_back(spLight.get());
        return spLight.get();
    }
    // Reads the renderer's own record of the state, so it gives the current value even when the
    // call log was cleared or the state did not change.
    DWORD Lighting() const { return m_spRenderer->GetRenderState()->GetRenderState(D3DRS_LIGHTING); }

    NiDX9LightManager* m_pkManager = nullptr;
    NiRefPtr<NiVertexColorProperty> m_spLit;
    NiRefPtr<NiInheritedEffects> m_spEffects;
    std::vector<NiRefPtr<NiDynamicEffect>> m_kLights;
};

TEST_F(LightManagerTest, TenDirectionalLightsEnableTheFirstEightAndAnAmbientLightDoesNotCount)
{
    NiRefPtr<NiAmbientLight> spAmbient = new NiAmbientLight();
    spAmbient->SetAmbientColor(NiColorRGB(0.5f, 0.25f, 1.0f));
    spAmbient->SetDimmer(0.5f);
    m_spEffects->Add(spAmbient.get());
    std::vector<NiDirectionalLight*> kDirectional;
    for (int i = 0; i < 10; ++i)
        kDirectional.push_back(AddDirectional());
    m_spMachine->ClearCalls();
    m_pkManager->UpdateLighting(m_spEffects.get(), nullptr, m_spLit.get());
    EXPECT_EQ(Lighting(), 1u);
    EXPECT_EQ(m_pkManager->GetEnabledCount(), 8u);
    EXPECT_EQ(m_spMachine->CountCalls("SetLight("), 8u);
    EXPECT_EQ(m_spMachine->CountCalls("LightEnable("), 8u);
    // The effect state keeps its lights in index order; the last two are left out.
    EXPECT_GE(m_pkManager->GetLightIndex(kDirectional[0]), 0);
    int iLeftOut = 0;
    // A negative index means the manager gave the light no device index: 10 lights less 8 places
    // leaves 2.
    for (NiDirectionalLight* pkLight : kDirectional)
        iLeftOut += m_pkManager->GetLightIndex(pkLight) < 0 ? 1 : 0;
    EXPECT_EQ(iLeftOut, 2);
    // Ambient = 0.5 x (0.5, 0.25, 1.0), opaque.
    EXPECT_EQ(m_spRenderer->GetRenderState()->GetRenderState(D3DRS_AMBIENT),
              DX9RenderState::PackOpaqueColor(NiColorRGB(0.25f, 0.125f, 0.5f)));

    // The same effect state again touches no device light.
    m_spMachine->ClearCalls();
    m_pkManager->UpdateLighting(m_spEffects.get(), nullptr, m_spLit.get());
    EXPECT_EQ(m_spMachine->CountCalls("SetLight("), 0u);
    EXPECT_EQ(m_spMachine->CountCalls("LightEnable("), 0u);
}

TEST_F(LightManagerTest, AReplacedTexturedBaseMapTurnsLightingOffWhateverTheVertexColours)
{
    AddDirectional();
    NiRefPtr<NiPixelData> spPixels = new NiPixelData(2, 2, PixelFormatDesc::BGRA32, 1, 1);
    NiRefPtr<NiSourceTexture> spTexture = NiSourceTexture::CreateFromPixelData(spPixels.get());
    NiRefPtr<NiTexturingProperty> spTexturing = new NiTexturingProperty();
    spTexturing->SetBaseTexture(spTexture.get());
    spTexturing->SetApplyMode(NiTexturingProperty::APPLY_REPLACE);
    // In replace mode the base texture takes the place of the lit colour, so lighting would have
    // no visible effect on it.
    m_pkManager->UpdateLighting(m_spEffects.get(), spTexturing.get(), m_spLit.get());
    EXPECT_EQ(Lighting(), 0u);
    // Only the apply mode changes between the two updates; the texture and the light stay, so the
    // mode alone decides.
    spTexturing->SetApplyMode(NiTexturingProperty::APPLY_MODULATE);
    m_pkManager->UpdateLighting(m_spEffects.get(), spTexturing.get(), m_spLit.get());
    EXPECT_EQ(Lighting(), 1u);
    // Emissive-only lighting from vertex colours: unlit.
    m_spLit->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    m_spLit->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    m_pkManager->UpdateLighting(m_spEffects.get(), spTexturing.get(), m_spLit.get());
    EXPECT_EQ(Lighting(), 0u);
}

TEST_F(LightManagerTest, MaterialSourcesFollowTheVertexColourSource)
{
    m_spLit->SetSourceMode(NiVertexColorProperty::SOURCE_AMB_DIFF);
    m_pkManager->UpdateLighting(m_spEffects.get(), nullptr, m_spLit.get());
    const DX9RenderState* pkState = m_spRenderer->GetRenderState();
    // D3DMCS_COLOR1 takes the colour from the vertex diffuse colour, D3DMCS_MATERIAL from the
    // material.
    EXPECT_EQ(pkState->GetRenderState(D3DRS_DIFFUSEMATERIALSOURCE), DWORD{D3DMCS_COLOR1});
    EXPECT_EQ(pkState->GetRenderState(D3DRS_AMBIENTMATERIALSOURCE), DWORD{D3DMCS_COLOR1});
    EXPECT_EQ(pkState->GetRenderState(D3DRS_EMISSIVEMATERIALSOURCE), DWORD{D3DMCS_MATERIAL});
    m_spLit->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    m_pkManager->UpdateLighting(m_spEffects.get(), nullptr, m_spLit.get());
    EXPECT_EQ(pkState->GetRenderState(D3DRS_EMISSIVEMATERIALSOURCE), DWORD{D3DMCS_COLOR1});
    // Changing the source must also undo the previous choice, or the diffuse term would go on
    // reading vertex colours.
    EXPECT_EQ(pkState->GetRenderState(D3DRS_DIFFUSEMATERIALSOURCE), DWORD{D3DMCS_MATERIAL});
}

TEST_F(LightManagerTest, ALightSwitchedOffBetweenFramesIsDisabledAtTheNextUpdate)
{
    NiDirectionalLight* pkFirst = AddDirectional();
    NiDirectionalLight* pkSecond = AddDirectional();
    m_pkManager->UpdateLighting(m_spEffects.get(), nullptr, m_spLit.get());
    EXPECT_EQ(m_pkManager->GetEnabledCount(), 2u);
    // Starting a frame drops the enabled count to 0, so the next update goes through the lights
    // again and notices the switch, although the effect state object is the same.
    m_pkManager->StartFrame();
    EXPECT_EQ(m_pkManager->GetEnabledCount(), 0u);
    pkSecond->SetSwitch(false);
    m_spMachine->ClearCalls();
    m_pkManager->UpdateLighting(m_spEffects.get(), nullptr, m_spLit.get());
    EXPECT_EQ(m_pkManager->GetEnabledCount(), 1u);
    // The first light must be enabled again after StartFrame, exactly once and under the index it
    // already holds.
    EXPECT_EQ(m_spMachine->CountCalls("LightEnable(" + std::to_string(m_pkManager->GetLightIndex(pkFirst)) + ",1)"),
              1u);
    // The device keeps a light's values while it is disabled, so enabling it again is enough.
    EXPECT_EQ(m_spMachine->CountCalls("SetLight("), 0u) << "an unchanged light is not sent again";
}

TEST_F(LightManagerTest, LightIndicesAreRecycledForTheWholeRun)
{
    // More lights over the run than there are indices, each destroyed after its draw.
    for (uint32_t i = 0; i < NiDX9LightManager::kMaxIndices + 100; ++i)
    {
        NiRefPtr<NiInheritedEffects> spEffects = new NiInheritedEffects();
        NiRefPtr<NiDirectionalLight> spLight = new NiDirectionalLight();
        spEffects->Add(spLight.get());
        m_pkManager->UpdateLighting(spEffects.get(), nullptr, m_spLit.get());
        ASSERT_GE(m_pkManager->GetLightIndex(spLight.get()), 0) << "light " << i;
        // Both references must go, since the effect state holds the light as well as spLight.
        spEffects = nullptr;
        spLight = nullptr;
        // The index is free as soon as the light is gone, with no StartFrame or further update in
        // between.
        ASSERT_EQ(m_pkManager->GetUsedIndexCount(), 0u);
    }
}

TEST_F(LightManagerTest, WhenEveryIndexIsHeldAFurtherLightIsLeftOut)
{
    // Keeps the lights alive while each effect state ends with its round. An index stays taken as
    // long as its light lives, whatever happens to the effect state.
    std::vector<NiRefPtr<NiDirectionalLight>> kHeld;
    for (uint32_t i = 0; i < NiDX9LightManager::kMaxIndices; ++i)
    {
        NiRefPtr<NiInheritedEffects> spEffects = new NiInheritedEffects();
        kHeld.push_back(new NiDirectionalLight());
        spEffects->Add(kHeld.back().get());
        m_pkManager->UpdateLighting(spEffects.get(), nullptr, m_spLit.get());
    }
    EXPECT_EQ(m_pkManager->GetUsedIndexCount(), NiDX9LightManager::kMaxIndices);
    NiRefPtr<NiInheritedEffects> spEffects = new NiInheritedEffects();
    NiRefPtr<NiDirectionalLight> spExtra = new NiDirectionalLight();
    spEffects->Add(spExtra.get());
    m_pkManager->UpdateLighting(spEffects.get(), nullptr, m_spLit.get());
    // With no index free the light is skipped and nothing is enabled; the update does not take an
    // index away from another light.
    EXPECT_EQ(m_pkManager->GetLightIndex(spExtra.get()), -1);
    EXPECT_EQ(m_pkManager->GetEnabledCount(), 0u);
    // One light released frees an index for the next.
    kHeld.front() = nullptr;
    // Needed because a repeated update with the same effect state is otherwise reused, as the
    // first test shows, and the extra light would stay left out.
    m_pkManager->StartFrame();
    m_pkManager->UpdateLighting(spEffects.get(), nullptr, m_spLit.get());
    EXPECT_GE(m_pkManager->GetLightIndex(spExtra.get()), 0);
    kHeld.clear();
}

TEST_F(LightManagerTest, LightRecordsFollowTheKindOfLightAndItsDimmer)
{
    // Lights at (1, 2, 3) with the identity rotation: world direction is the x axis.
    NiRefPtr<NiDirectionalLight> spDirectional = new NiDirectionalLight();
    NiRefPtr<NiPointLight> spPoint = new NiPointLight();
    NiRefPtr<NiSpotLight> spSpot = new NiSpotLight();
    spPoint->SetConstantAttenuation(1.0f);
    spPoint->SetLinearAttenuation(0.5f);
    spPoint->SetQuadraticAttenuation(0.25f);
    spSpot->SetConstantAttenuation(0.5f);
    spSpot->SetLinearAttenuation(0.25f);
    spSpot->SetQuadraticAttenuation(0.125f);
    spSpot->SetSpotAngle(30.0f);
    spSpot->SetSpotExponent(2.0f);
    // All three get the same settings, so the differences in the table below come from the kind of
    // light alone.
    for (NiLight* pkLight : {static_cast<NiLight*>(spDirectional.get()), static_cast<NiLight*>(spPoint.get()),
                             static_cast<NiLight*>(spSpot.get())})
    {
        pkLight->SetTranslate(1.0f, 2.0f, 3.0f);
        pkLight->SetDiffuseColor(NiColorRGB(1.0f, 0.5f, 0.0f));
        pkLight->SetSpecularColor(NiColorRGB(0.2f, 0.4f, 0.6f));
        pkLight->SetAmbientColor(NiColorRGB(1.0f, 1.0f, 1.0f));
        pkLight->SetDimmer(0.5f);
        // Update comes after the setters because BuildLight reads the world position and
        // direction, which are worked out from the local transform here.
        pkLight->Update(0.0f);
    }
    // The largest range Direct3D 9 accepts: the biggest value whose square still fits in a float.
    const float fRange = std::sqrt(std::numeric_limits<float>::max());
    // Each row gives what one kind of light must yield. The directional light ignores its position
    // and has no attenuation or range, the point light has no direction, and only the spot light
    // has a cone. For its angle of 30 degrees, phi is pi x 30 / 90 = 1.047 radians, or 60 degrees.
    const struct
    {
        NiLight* pkLight;
        D3DLIGHTTYPE eType;
        float afPosition[3];
        float afDirection[3];
        float afAttenuation[3];
        float fRange;
        float fPhi;
        float fFalloff;
    } akCases[] = {
        {spDirectional.get(), D3DLIGHT_DIRECTIONAL, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 0.0f, 0.0f, 0.0f},
        {spPoint.get(), D3DLIGHT_POINT, {1, 2, 3}, {0, 0, 0}, {1.0f, 0.5f, 0.25f}, fRange, 0.0f, 0.0f},
        // Phi is twice the spot angle in radians; theta 0.
        {spSpot.get(), D3DLIGHT_SPOT, {1, 2, 3}, {1, 0, 0}, {0.5f, 0.25f, 0.125f}, fRange, 3.14159265f * 30.0f / 90.0f, 2.0f},
    };
    for (const auto& kCase : akCases)
    {
        // BuildLight is static and returns the record by value, so it can be checked without any
        // device call.
        const D3DLIGHT9 kOut = NiDX9LightManager::BuildLight(*kCase.pkLight);
        // Adds the light type to failure messages, as the checks below are the same for all three
        // rows.
        SCOPED_TRACE(static_cast<int>(kCase.eType));
        EXPECT_EQ(kOut.Type, kCase.eType);
        EXPECT_FLOAT_EQ(kOut.Position.x, kCase.afPosition[0]);
        EXPECT_FLOAT_EQ(kOut.Position.y, kCase.afPosition[1]);
        EXPECT_FLOAT_EQ(kOut.Position.z, kCase.afPosition[2]);
        EXPECT_FLOAT_EQ(kOut.Direction.x, kCase.afDirection[0]);
        EXPECT_FLOAT_EQ(kOut.Direction.y, kCase.afDirection[1]);
        EXPECT_FLOAT_EQ(kOut.Direction.z, kCase.afDirection[2]);
        EXPECT_FLOAT_EQ(kOut.Attenuation0, kCase.afAttenuation[0]);
        EXPECT_FLOAT_EQ(kOut.Attenuation1, kCase.afAttenuation[1]);
        EXPECT_FLOAT_EQ(kOut.Attenuation2, kCase.afAttenuation[2]);
        EXPECT_FLOAT_EQ(kOut.Range, kCase.fRange);
        EXPECT_FLOAT_EQ(kOut.Theta, 0.0f);
        EXPECT_FLOAT_EQ(kOut.Phi, kCase.fPhi);
        EXPECT_FLOAT_EQ(kOut.Falloff, kCase.fFalloff);
        // Colours times the dimmer, alphas 1.
        EXPECT_FLOAT_EQ(kOut.Diffuse.r, 0.5f);
        EXPECT_FLOAT_EQ(kOut.Diffuse.g, 0.25f);
        EXPECT_FLOAT_EQ(kOut.Diffuse.b, 0.0f);
        EXPECT_FLOAT_EQ(kOut.Diffuse.a, 1.0f);
        // 0.6 x 0.5 = 0.3, and likewise 1.0 x 0.5 = 0.5 for ambient. The dimmer does not touch the
        // alphas.
        EXPECT_FLOAT_EQ(kOut.Specular.b, 0.3f);
        EXPECT_FLOAT_EQ(kOut.Specular.a, 1.0f);
        EXPECT_FLOAT_EQ(kOut.Ambient.g, 0.5f);
        EXPECT_FLOAT_EQ(kOut.Ambient.a, 1.0f);
    }
}

TEST_F(LightManagerTest, EmissiveOnlyLightingStaysOnWithoutLightsAndPutsTheMaterialSourcesBack)
{
    AddDirectional();
    m_spLit->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    m_pkManager->UpdateLighting(m_spEffects.get(), nullptr, m_spLit.get());
    // With the default lighting mode the light counts even though the vertex colours feed the
    // emissive term.
    EXPECT_EQ(m_pkManager->GetEnabledCount(), 1u);
    const DX9RenderState* pkState = m_spRenderer->GetRenderState();
    EXPECT_EQ(pkState->GetRenderState(D3DRS_EMISSIVEMATERIALSOURCE), DWORD{D3DMCS_COLOR1});

    // Emissive only from the ambient-diffuse source: lit, but with no device light, and the
    // emissive source back to the material.
    m_spLit->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    // The source decides here: emissive-only lighting from the emissive source turns lighting off,
    // as tested above, but with this source the emissive colour comes from the material and
    // lighting has to stay on to show it.
    m_spLit->SetSourceMode(NiVertexColorProperty::SOURCE_AMB_DIFF);
    m_pkManager->UpdateLighting(m_spEffects.get(), nullptr, m_spLit.get());
    EXPECT_EQ(Lighting(), 1u);
    // The effect state still holds its directional light, so the count of 0 comes from the
    // lighting mode and not from an empty light list.
    EXPECT_EQ(m_pkManager->GetEnabledCount(), 0u);
    EXPECT_EQ(pkState->GetRenderState(D3DRS_EMISSIVEMATERIALSOURCE), DWORD{D3DMCS_MATERIAL});
}
