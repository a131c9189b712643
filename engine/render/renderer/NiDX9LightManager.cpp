/*
 * Keeps the device's fixed-function lights in step with the engine lights of the current draw
 * while sending as few calls as it can. UpdateLighting picks the lighting state from the
 * properties and calls UpdateLights only when the effect state or the need for lights has changed.
 * UpdateLights marks the enabled lights as unused, walks the effect state to claim or create
 * records, then disables what nobody claimed. Records hold a device index and the last revision
 * sent, and they outlive the frame; m_kEnabled lists just those switched on. Every light in
 * m_kEnabled must have a record, since the code dereferences it without a test.
 */
#include "engine/render/renderer/NiDX9LightManager.h"

#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiVertexColorProperty.h"
#include "engine/core/scene/lights/NiDirectionalLight.h"
#include "engine/core/scene/lights/NiInheritedEffects.h"
#include "engine/core/scene/lights/NiLight.h"
#include "engine/core/scene/lights/NiPointLight.h"
#include "engine/core/scene/lights/NiSpotLight.h"
#include "engine/render/renderer/DX9RenderState.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace d3d9;

NiDX9LightManager::NiDX9LightManager(DX9RenderState* pkRenderState, IDirect3DDevice9* pkDevice)
    : m_pkRenderState(pkRenderState)
{
    m_kDevice.Assign(pkDevice);
}

NiDX9LightManager::~NiDX9LightManager()
{
    // The recorded lights are dereferenced here, so a light has to go through RemoveLight before
    // it is destroyed. Its renderer data is cleared only while it still points to this manager's
    // record.
    for (auto& [pkLight, pkRecord] : m_kRecords)
    {
        if (pkLight->GetRendererData() == pkRecord)
            pkLight->SetRendererData(nullptr);
        delete pkRecord;
    }
}

D3DLIGHT9 NiDX9LightManager::BuildLight(const NiLight& kLight)
{
    D3DLIGHT9 kOut;
    const auto ToVector = [](const NiPoint3& kPoint) { return D3DVECTOR{kPoint.x, kPoint.y, kPoint.z}; };
    switch (kLight.GetEffectType())
    {
    case NiDynamicEffect::DIR_LIGHT:
        kOut.Type = D3DLIGHT_DIRECTIONAL;
        kOut.Direction = ToVector(static_cast<const NiDirectionalLight&>(kLight).GetWorldDirection());
        break;
    case NiDynamicEffect::POINT_LIGHT:
    case NiDynamicEffect::SPOT_LIGHT:
    {
        const auto& kPoint = static_cast<const NiPointLight&>(kLight);
        kOut.Type = D3DLIGHT_POINT;
        kOut.Position = ToVector(kPoint.GetWorldLocation());
        kOut.Attenuation0 = kPoint.GetConstantAttenuation();
        kOut.Attenuation1 = kPoint.GetLinearAttenuation();
        kOut.Attenuation2 = kPoint.GetQuadraticAttenuation();
        // The square root of the largest float is the greatest range Direct3D 9 accepts, so the
        // attenuation factors alone decide how the light fades.
        kOut.Range = std::sqrt(std::numeric_limits<float>::max());
        if (kLight.GetEffectType() == NiDynamicEffect::SPOT_LIGHT)
        {
            const auto& kSpot = static_cast<const NiSpotLight&>(kLight);
            kOut.Type = D3DLIGHT_SPOT;
            kOut.Direction = ToVector(kSpot.GetWorldDirection());
            kOut.Theta = 0.0f;
            // Phi is the full cone in radians while the spot angle is in degrees from the axis: 45
            // gives pi * 45 / 90, or pi / 2, a cone 90 degrees wide. With Theta 0 there is no
            // fully lit inner cone.
            kOut.Phi = 3.14159265f * kSpot.GetSpotAngle() / 90.0f;
            kOut.Falloff = kSpot.GetSpotExponent();
        }
        break;
    }
    default:
        break;
    }
    const float fDimmer = kLight.GetDimmer();
    const auto Scaled = [fDimmer](const NiColorRGB& kColor) {
        return D3DCOLORVALUE{kColor.r * fDimmer, kColor.g * fDimmer, kColor.b * fDimmer, 1.0f};
    };
    // The dimmer is folded into the three colours because D3DLIGHT9 has no intensity of its own. A
    // dimmer of 0.5 turns red 0.8 into 0.4; alpha stays 1.
    kOut.Diffuse = Scaled(kLight.GetDiffuseColor());
    kOut.Specular = Scaled(kLight.GetSpecularColor());
    kOut.Ambient = Scaled(kLight.GetAmbientColor());
    return kOut;
}

void NiDX9LightManager::SetMaterialSources(DWORD uiEmissive, DWORD uiAmbient, DWORD uiDiffuse)
{
    m_pkRenderState->SetRenderState(D3DRS_EMISSIVEMATERIALSOURCE, uiEmissive);
    m_pkRenderState->SetRenderState(D3DRS_AMBIENTMATERIALSOURCE, uiAmbient);
    m_pkRenderState->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, uiDiffuse);
}

void NiDX9LightManager::UpdateLighting(const NiInheritedEffects* pkEffects, const NiTexturingProperty* pkTexturing,
                                       const NiVertexColorProperty* pkVertexColor)
{
    // A replacing base texture overwrites the lit colour, so lighting would have no visible
    // effect. The early returns leave the enabled lights and the remembered effect state alone,
    // and a later lit draw can reuse them.
    if (pkTexturing && pkTexturing->GetApplyMode() == NiTexturingProperty::APPLY_REPLACE &&
        pkTexturing->GetBaseTexture())
    {
        m_pkRenderState->SetRenderState(D3DRS_LIGHTING, 0);
        return;
    }
    // Without a vertex-colour property (a draw without property state) the geometry is unlit.
    if (pkVertexColor == nullptr)
    {
        m_pkRenderState->SetRenderState(D3DRS_LIGHTING, 0);
        return;
    }
    const uint32_t uiSource = pkVertexColor->GetSourceMode();
    if (pkVertexColor->GetLightingMode() == NiVertexColorProperty::LIGHTING_E_A_D)
    {
        // The three material sources are sent only when the mode changes. Code that sets them
        // elsewhere must also update m_uiLastSourceMode, or this test skips a needed change.
        if (uiSource != m_uiLastSourceMode)
        {
            m_uiLastSourceMode = uiSource;
            if (uiSource == NiVertexColorProperty::SOURCE_EMISSIVE)
                SetMaterialSources(D3DMCS_COLOR1, D3DMCS_MATERIAL, D3DMCS_MATERIAL);
            else if (uiSource == NiVertexColorProperty::SOURCE_AMB_DIFF)
                SetMaterialSources(D3DMCS_MATERIAL, D3DMCS_COLOR1, D3DMCS_COLOR1);
            else
                SetMaterialSources(D3DMCS_MATERIAL, D3DMCS_MATERIAL, D3DMCS_MATERIAL);
        }
        m_bNeedLights = true;
    }
    else if (uiSource == NiVertexColorProperty::SOURCE_IGNORE || uiSource == NiVertexColorProperty::SOURCE_AMB_DIFF)
    {
        m_bNeedLights = false;
        // No lights and a black ambient leave just the emissive term. Only a vertex-colour
        // emissive source must therefore be undone; ambient and diffuse sources left on the vertex
        // colour are multiplied by zero light.
        if (m_uiLastSourceMode == NiVertexColorProperty::SOURCE_EMISSIVE)
        {
            SetMaterialSources(D3DMCS_MATERIAL, D3DMCS_MATERIAL, D3DMCS_MATERIAL);
            m_uiLastSourceMode = NiVertexColorProperty::SOURCE_IGNORE;
        }
    }
    else
    {
        // What remains is vertex colour as the emissive source without lights. With lighting off
        // the pipeline passes the vertex colour through, which gives that result directly.
        m_pkRenderState->SetRenderState(D3DRS_LIGHTING, 0);
        return;
    }
    m_pkRenderState->SetRenderState(D3DRS_LIGHTING, 1);
    // The comparison is by pointer, not by content. A light changed between two draws with the
    // same effect state is not looked at again until this pointer is cleared or another state
    // comes in between.
    if (pkEffects == m_pkLastEffects && m_bNeedLights == m_bLastNeedLights)
        return;
    UpdateLights(pkEffects);
    m_pkLastEffects = pkEffects;
    m_bLastNeedLights = m_bNeedLights;
}

bool NiDX9LightManager::TakeIndex(uint32_t& ruiIndex)
{
    // The search starts after the index handed out last and wraps around, so a freed index is not
    // reused at once. With m_uiNextIndex at 4095 and that index taken, index 0 is tried next.
    for (uint32_t i = 0; i < kMaxIndices; ++i)
    {
        const uint32_t uiIndex = (m_uiNextIndex + i) % kMaxIndices;
        if (!m_kIndicesInUse.test(uiIndex))
        {
            m_kIndicesInUse.set(uiIndex);
            m_uiNextIndex = (uiIndex + 1) % kMaxIndices;
            ruiIndex = uiIndex;
            return true;
        }
    }
    return false;
}

void NiDX9LightManager::Disable(Record& kRecord)
{
    if (kRecord.bEnabled)
    {
        m_kDevice->LightEnable(kRecord.uiIndex, 0);
        kRecord.bEnabled = false;
    }
}

void NiDX9LightManager::UpdateLights(const NiInheritedEffects* pkEffects)
{
    // Marking first and disabling last keeps a light shared by two successive draws enabled, with
    // no device call for it.
    for (NiLight* pkLight : m_kEnabled)
        m_kRecords[pkLight]->bUnused = true;
    float afAmbient[3] = {0.0f, 0.0f, 0.0f};
    if (m_bNeedLights && pkEffects)
    {
        uint32_t uiCount = 0;
        for (NiDynamicEffect* pkEffect : pkEffects->GetLights())
        {
            if (uiCount >= kMaxLightsPerDraw)
                break;
            // Effect types up to SPOT_LIGHT are taken to be lights, which the cast below depends
            // on. Null entries in the list are allowed.
            if (pkEffect == nullptr || pkEffect->GetEffectType() > NiDynamicEffect::SPOT_LIGHT)
                continue;
            auto* pkLight = static_cast<NiLight*>(pkEffect);
            if (!pkLight->GetSwitch() || pkLight->GetDimmer() < 0.01f)
                continue;
            // Ambient lights use no device index and do not count towards the eight; their dimmed
            // colours are summed instead.
            if (pkLight->GetEffectType() == NiDynamicEffect::AMBIENT_LIGHT)
            {
                const NiColorRGB& kColor = pkLight->GetAmbientColor();
                afAmbient[0] += kColor.r * pkLight->GetDimmer();
                afAmbient[1] += kColor.g * pkLight->GetDimmer();
                afAmbient[2] += kColor.b * pkLight->GetDimmer();
                continue;
            }
            ++uiCount;
            // Looking up a new light inserts a null record, so the entry has to be erased again
            // when no index is free. Other methods dereference every record they find.
            Record*& rpkRecord = m_kRecords[pkLight];
            bool bSend = false;
            if (rpkRecord == nullptr)
            {
                uint32_t uiIndex = 0;
                if (!TakeIndex(uiIndex))
                {
                    m_kRecords.erase(pkLight);
                    continue;
                }
                rpkRecord = new Record();
                rpkRecord->uiIndex = uiIndex;
                // One less than the current revision guarantees a mismatch below, so a new light
                // is built and sent. Revision 0 wraps to 0xFFFFFFFF, which also differs.
                rpkRecord->uiRevision = pkLight->GetRevisionID() - 1;
                pkLight->SetRendererData(rpkRecord);
            }
            if (rpkRecord->uiRevision != pkLight->GetRevisionID())
            {
                rpkRecord->kLight = BuildLight(*pkLight);
                rpkRecord->uiRevision = pkLight->GetRevisionID();
                bSend = true;
            }
            if (bSend)
                m_kDevice->SetLight(rpkRecord->uiIndex, &rpkRecord->kLight);
            // The light is set before it is enabled, because Direct3D gives an index enabled
            // without a SetLight default properties. Testing bEnabled also keeps the list free of
            // duplicates.
            if (!rpkRecord->bEnabled)
            {
                m_kDevice->LightEnable(rpkRecord->uiIndex, 1);
                rpkRecord->bEnabled = true;
                m_kEnabled.push_back(pkLight);
            }
            rpkRecord->bUnused = false;
        }
    }
    std::erase_if(m_kEnabled, [this](NiLight* pkLight) {
        Record& kRecord = *m_kRecords[pkLight];
        if (!kRecord.bUnused)
            return false;
        Disable(kRecord);
        return true;
    });
    m_pkRenderState->SetRenderState(D3DRS_AMBIENT,
                                    DX9RenderState::PackOpaqueColor(NiColorRGB(afAmbient[0], afAmbient[1], afAmbient[2])));
}

void NiDX9LightManager::StartFrame()
{
    // Records and indices stay, so an unchanged light needs only LightEnable in the new frame.
    for (NiLight* pkLight : m_kEnabled)
        Disable(*m_kRecords[pkLight]);
    m_kEnabled.clear();
    m_pkLastEffects = nullptr;
}

void NiDX9LightManager::RemoveLight(NiLight* pkLight)
{
    const auto kAt = m_kRecords.find(pkLight);
    if (kAt == m_kRecords.end())
        return;
    Record* pkRecord = kAt->second;
    // Disabling has to come before the index is given back, or a light that takes the index next
    // would share its enabled state. The entry in m_kEnabled goes too, as later walks expect a
    // record for it.
    Disable(*pkRecord);
    std::erase(m_kEnabled, pkLight);
    m_kIndicesInUse.reset(pkRecord->uiIndex);
    if (pkLight->GetRendererData() == pkRecord)
        pkLight->SetRendererData(nullptr);
    m_kRecords.erase(kAt);
    delete pkRecord;
    // The effect state may still name the light; the next update walks it again.
    m_pkLastEffects = nullptr;
}

void NiDX9LightManager::ReleaseAllLights()
{
    // RemoveLight erases the entry, which would invalidate a running iterator, so the first entry
    // is fetched anew each time.
    while (!m_kRecords.empty())
        RemoveLight(m_kRecords.begin()->first);
}

void NiDX9LightManager::ResetLightingState()
{
    m_pkRenderState->SetRenderState(D3DRS_AMBIENT, 0);
    m_pkRenderState->SetRenderState(D3DRS_LIGHTING, 0);
    SetMaterialSources(D3DMCS_MATERIAL, D3DMCS_MATERIAL, D3DMCS_MATERIAL);
    // SOURCE_IGNORE matches the material sources just set, so the cached mode and the device
    // agree.
    m_uiLastSourceMode = NiVertexColorProperty::SOURCE_IGNORE;
    m_bNeedLights = m_bLastNeedLights = false;
    m_pkLastEffects = nullptr;
}

int32_t NiDX9LightManager::GetLightIndex(const NiLight* pkLight) const
{
    // The cast only serves the map's key type; the light is not modified.
    const auto kAt = m_kRecords.find(const_cast<NiLight*>(pkLight));
    return kAt == m_kRecords.end() ? -1 : static_cast<int32_t>(kAt->second->uiIndex);
}
