// The engine's rendering properties as device states.
#include "engine/core/property/NiAlphaProperty.h"
#include "engine/core/property/NiDitherProperty.h"
#include "engine/core/property/NiFogProperty.h"
#include "engine/core/property/NiInheritedProperties.h"
#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/property/NiShadeProperty.h"
#include "engine/core/property/NiSpecularProperty.h"
#include "engine/core/property/NiStencilProperty.h"
#include "engine/core/math/NiTransform3D.h"
#include "engine/core/property/NiWireframeProperty.h"
#include "engine/core/property/NiZBufferProperty.h"
#include "engine/render/renderer/DX9MaterialRecord.h"
#include "engine/render/renderer/DX9RenderState.h"

using namespace d3d9;

namespace
{
// The blend mode number of NiAlphaProperty is the index, so the order of the entries matters: mode
// 6 gives D3DBLEND_SRCALPHA and mode 7 D3DBLEND_INVSRCALPHA.
constexpr D3DBLEND kaeRenderStateBlend[] = {
    D3DBLEND_ONE,       D3DBLEND_ZERO,         D3DBLEND_SRCCOLOR,  D3DBLEND_INVSRCCOLOR,
    D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTCOLOR, D3DBLEND_SRCALPHA,  D3DBLEND_INVSRCALPHA,
    D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA, D3DBLEND_SRCALPHASAT};
// Alpha-test and z-buffer test functions.
constexpr D3DCMPFUNC kaeRenderStateTest[] = {D3DCMP_ALWAYS,  D3DCMP_LESS,     D3DCMP_EQUAL,        D3DCMP_LESSEQUAL,
                                             D3DCMP_GREATER, D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_NEVER};
// The order differs from kaeRenderStateTest: here 0 is NEVER and 7 is ALWAYS, there 0 is ALWAYS
// and 7 is NEVER, so the two tables cannot stand in for each other.
constexpr D3DCMPFUNC kaeRenderStateStencilTest[] = {D3DCMP_NEVER,   D3DCMP_LESS,     D3DCMP_EQUAL,
                                                    D3DCMP_LESSEQUAL, D3DCMP_GREATER, D3DCMP_NOTEQUAL,
                                                    D3DCMP_GREATEREQUAL, D3DCMP_ALWAYS};
constexpr D3DSTENCILOP kaeRenderStateStencilAction[] = {D3DSTENCILOP_KEEP,    D3DSTENCILOP_ZERO,
                                                        D3DSTENCILOP_REPLACE, D3DSTENCILOP_INCRSAT,
                                                        D3DSTENCILOP_DECRSAT, D3DSTENCILOP_INVERT};
// Cull mode by stencil draw mode: without and with the left-right swap.
constexpr D3DCULL kaaeRenderStateCull[4][2] = {
    {D3DCULL_CW, D3DCULL_CCW}, {D3DCULL_CW, D3DCULL_CCW}, {D3DCULL_CCW, D3DCULL_CW}, {D3DCULL_NONE, D3DCULL_NONE}};
// Indexed by bones per vertex. The device derives the last weight as one minus the others, so 4
// bones need only D3DVBF_3WEIGHTS. One bone shares the entry of two, and 0 turns blending off.
constexpr D3DVERTEXBLENDFLAGS kaeRenderStateVertexBlend[] = {D3DVBF_DISABLE, D3DVBF_1WEIGHTS, D3DVBF_1WEIGHTS,
                                                             D3DVBF_2WEIGHTS, D3DVBF_3WEIGHTS};

// N is deduced from the array, so the bound follows a table that grows. For kaaeRenderStateCull, T
// is a whole row and N is 4, the number of draw modes.
template <class T, size_t N>
constexpr bool InTable(const T (&)[N], uint32_t uiIndex)
{
    return uiIndex < N;
}
} // namespace

// Sets no device state. On an unknown function it returns false and leaves ruiBlend as it was, so
// the result must be checked before the value is used.
bool DX9RenderState::ConvertBlendMode(uint32_t uiFunction, DWORD& ruiBlend)
{
    if (!InTable(kaeRenderStateBlend, uiFunction))
        return false;
    ruiBlend = kaeRenderStateBlend[uiFunction];
    return true;
}

// A null slot leaves the device states of its kind as an earlier call set them. The casts are
// unchecked, so each slot must hold the property type that its index stands for.
void DX9RenderState::UpdateRenderState(const NiInheritedProperties* pkState)
{
    if (pkState == nullptr)
        return;
    ApplyWireframe(static_cast<const NiWireframeProperty*>(pkState->GetAt(NiProperty::WIREFRAME)));
    ApplyShading(static_cast<const NiShadeProperty*>(pkState->GetAt(NiProperty::SHADE)));
    ApplyAlpha(static_cast<const NiAlphaProperty*>(pkState->GetAt(NiProperty::ALPHA)));
    ApplyZBuffer(static_cast<const NiZBufferProperty*>(pkState->GetAt(NiProperty::ZBUFFER)));
    ApplyDitherMode(static_cast<const NiDitherProperty*>(pkState->GetAt(NiProperty::DITHER)));
    ApplySpecular(static_cast<const NiSpecularProperty*>(pkState->GetAt(NiProperty::SPECULAR)));
    ApplyStencil(static_cast<const NiStencilProperty*>(pkState->GetAt(NiProperty::STENCIL)));
    ApplyMaterial(static_cast<NiMaterialProperty*>(pkState->GetAt(NiProperty::MATERIAL)));
    ApplyFog(static_cast<const NiFogProperty*>(pkState->GetAt(NiProperty::FOG)));
}

// Blending and testing are handled apart, so a property may use one, both or neither. When a part
// is off, only its enable state is cleared; its factors, function and reference stay on the
// device.
void DX9RenderState::ApplyAlpha(const NiAlphaProperty* pkProperty)
{
    if (pkProperty == nullptr)
        return;
    if (pkProperty->GetAlphaBlending())
    {
        SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        const uint32_t uiSource = pkProperty->GetSrcBlendMode();
        const uint32_t uiDest = pkProperty->GetDestBlendMode();
        if (InTable(kaeRenderStateBlend, uiSource))
            SetRenderState(D3DRS_SRCBLEND, kaeRenderStateBlend[uiSource]);
        if (InTable(kaeRenderStateBlend, uiDest))
            SetRenderState(D3DRS_DESTBLEND, kaeRenderStateBlend[uiDest]);
    }
    else
    {
        SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    }
    if (pkProperty->GetAlphaTesting())
    {
        SetRenderState(D3DRS_ALPHATESTENABLE, 1);
        // The mask keeps the index within the eight entries, so test mode 9 reads entry 1,
        // D3DCMP_LESS. ApplyZBuffer skips an out-of-range function instead.
        SetRenderState(D3DRS_ALPHAFUNC, kaeRenderStateTest[pkProperty->GetTestMode() & 7]);
        SetRenderState(D3DRS_ALPHAREF, pkProperty->GetTestRef());
    }
    else
    {
        SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    }
}

void DX9RenderState::ResetAlphaState() { ApplyAlpha(m_spDefaultAlpha.get()); }

void DX9RenderState::ApplyDitherMode(const NiDitherProperty* pkProperty)
{
    if (pkProperty)
        SetRenderState(D3DRS_DITHERENABLE, pkProperty->GetDithering() ? 1 : 0);
}

void DX9RenderState::ApplySpecular(const NiSpecularProperty* pkProperty)
{
    if (pkProperty)
        SetRenderState(D3DRS_SPECULARENABLE, pkProperty->GetSpecular() ? 1 : 0);
}

void DX9RenderState::ApplyShading(const NiShadeProperty* pkProperty)
{
    if (pkProperty)
        SetRenderState(D3DRS_SHADEMODE, pkProperty->GetSmooth() ? D3DSHADE_GOURAUD : D3DSHADE_FLAT);
}

void DX9RenderState::ApplyWireframe(const NiWireframeProperty* pkProperty)
{
    if (pkProperty)
        SetRenderState(D3DRS_FILLMODE, pkProperty->GetWireframe() ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
}

void DX9RenderState::ApplyZBuffer(const NiZBufferProperty* pkProperty)
{
    if (pkProperty == nullptr)
        return;
    if (pkProperty->GetZBufferTest())
    {
        SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        const uint32_t uiTest = pkProperty->GetTestFunction();
        if (InTable(kaeRenderStateTest, uiTest))
            SetRenderState(D3DRS_ZFUNC, kaeRenderStateTest[uiTest]);
    }
    else
    {
        SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    }
    // Sent whether or not the test is on, so the write flag of an earlier property does not
    // linger.
    SetRenderState(D3DRS_ZWRITEENABLE, pkProperty->GetZBufferWrite() ? 1 : 0);
}

// A draw mode beyond the table falls back to row 0, so the result is a valid cull mode for any
// input. Mode 2 gives D3DCULL_CCW normally and D3DCULL_CW with m_bLeftRightSwap, as mirroring
// reverses the winding of triangles.
D3DCULL DX9RenderState::CullModeFor(uint32_t uiDrawMode) const
{
    const uint32_t uiMode = InTable(kaaeRenderStateCull, uiDrawMode) ? uiDrawMode : 0;
    return kaaeRenderStateCull[uiMode][m_bLeftRightSwap ? 1 : 0];
}

void DX9RenderState::ApplyStencil(const NiStencilProperty* pkProperty)
{
    if (pkProperty == nullptr)
        return;
    if (pkProperty->GetStencilOn())
    {
        SetRenderState(D3DRS_STENCILENABLE, 1);
        const uint32_t uiTest = pkProperty->GetStencilFunction();
        if (InTable(kaeRenderStateStencilTest, uiTest))
            SetRenderState(D3DRS_STENCILFUNC, kaeRenderStateStencilTest[uiTest]);
        SetRenderState(D3DRS_STENCILREF, pkProperty->GetStencilReference());
        SetRenderState(D3DRS_STENCILMASK, pkProperty->GetStencilMask());
        const uint32_t uiFail = pkProperty->GetStencilFailAction();
        const uint32_t uiZFail = pkProperty->GetStencilPassZFailAction();
        const uint32_t uiPass = pkProperty->GetStencilPassAction();
        if (InTable(kaeRenderStateStencilAction, uiFail))
            SetRenderState(D3DRS_STENCILFAIL, kaeRenderStateStencilAction[uiFail]);
        if (InTable(kaeRenderStateStencilAction, uiZFail))
            SetRenderState(D3DRS_STENCILZFAIL, kaeRenderStateStencilAction[uiZFail]);
        if (InTable(kaeRenderStateStencilAction, uiPass))
            SetRenderState(D3DRS_STENCILPASS, kaeRenderStateStencilAction[uiPass]);
    }
    else
    {
        SetRenderState(D3DRS_STENCILENABLE, 0);
    }
    // Culling depends on the draw mode alone, so it is set even when the stencil test is off.
    SetRenderState(D3DRS_CULLMODE, CullModeFor(pkProperty->GetDrawMode()));
}

// Returns false when the attached record already carries the property's revision, true after
// filling a new or outdated one; rpkRecord is set in both cases. The record hangs on the property
// as its renderer data, where later calls find it, so nothing but a DX9MaterialRecord may be
// stored there. A change that leaves the revision ID alone goes unnoticed.
bool DX9RenderState::RefreshMaterialRecord(NiMaterialProperty* pkProperty, DX9MaterialRecord*& rpkRecord)
{
    rpkRecord = static_cast<DX9MaterialRecord*>(pkProperty->GetRendererData());
    if (rpkRecord && rpkRecord->uiRevision == pkProperty->GetRevisionID())
        return false;
    if (rpkRecord == nullptr)
    {
        rpkRecord = new DX9MaterialRecord();
        pkProperty->SetRendererData(rpkRecord);
    }
    const float fAlpha = pkProperty->GetAlpha();
    const auto ToColor = [fAlpha](const NiColorRGB& kColor) { return D3DCOLORVALUE{kColor.r, kColor.g, kColor.b, fAlpha}; };
    rpkRecord->kMaterial.Diffuse = ToColor(pkProperty->GetDiffuseColor());
    rpkRecord->kMaterial.Ambient = ToColor(pkProperty->GetAmbientColor());
    rpkRecord->kMaterial.Specular = ToColor(pkProperty->GetSpecularColor());
    rpkRecord->kMaterial.Emissive = ToColor(pkProperty->GetEmittance());
    rpkRecord->kMaterial.Power = pkProperty->GetShineness();
    rpkRecord->uiRevision = pkProperty->GetRevisionID();
    return true;
}

void DX9RenderState::ApplyMaterial(NiMaterialProperty* pkProperty)
{
    if (pkProperty == nullptr)
        return;
    DX9MaterialRecord* pkRecord = nullptr;
    // The flag is only raised here, so a change noted earlier still forces the upload below.
    if (RefreshMaterialRecord(pkProperty, pkRecord))
        m_bMaterialChanged = true;
    m_kMaterialsWithRecords.insert(pkProperty);
    // Comparing pointers alone would miss a record refreshed at the same address, because the
    // device keeps its own copy of the values from the last SetMaterial. The flag covers that case
    // and is cleared once the upload is made.
    if (pkRecord != m_pkCurrentMaterial || m_bMaterialChanged)
    {
        m_kDevice->SetMaterial(&pkRecord->kMaterial);
        m_pkCurrentMaterial = pkRecord;
        m_bMaterialChanged = false;
    }
}

// The color is packed again only when a component differs, so m_uiFogColor must match m_kFogColor
// from their initial values on.
void DX9RenderState::SetFogColor(const NiColorRGB& kColor)
{
    if (kColor.r != m_kFogColor.r || kColor.g != m_kFogColor.g || kColor.b != m_kFogColor.b)
    {
        m_kFogColor = kColor;
        m_uiFogColor = PackOpaqueColor(kColor);
    }
    SetRenderState(D3DRS_FOGCOLOR, m_uiFogColor);
}

void DX9RenderState::ApplyFog(const NiFogProperty* pkProperty)
{
    if (pkProperty == nullptr)
        return;
    if (!pkProperty->GetFog())
    {
        SetRenderState(D3DRS_FOGENABLE, 0);
        return;
    }
    SetRenderState(D3DRS_FOGENABLE, 1);
    // With a depth range of 1000, a property depth of 0.5, the far plane at 1000 and
    // m_fMaxFogFactor 1, the range is 500: fog starts at 500, ends at 1500 and has density 0.002.
    const float fRange = m_fCameraDepthRange * pkProperty->GetDepth();
    // A zero range would make the density infinite; the device then gets the largest float.
    const float fDensity = fRange != 0.0f ? 1.0f / fRange : 3.402823466e38f;
    // Direct3D reads these states as the raw bits of a float held in a DWORD, so a plain integer
    // cast would send a different value.
    SetRenderState(D3DRS_FOGDENSITY, FloatToDword(fDensity));
    SetRenderState(D3DRS_FOGSTART, FloatToDword(m_fCameraFar - fRange));
    SetRenderState(D3DRS_FOGEND, FloatToDword(m_fCameraFar + fRange * m_fMaxFogFactor));
    const bool bTableFog = (m_uiFlags & FLAG_TABLE_FOG) != 0;
    switch (pkProperty->GetFogFunction())
    {
    case NiFogProperty::FOG_Z_LINEAR:
        SetRenderState(D3DRS_RANGEFOGENABLE, 0);
        if (bTableFog)
        {
            SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
            SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
        }
        break;
    // Direct3D 9 computes range-based fog only per vertex, so the table mode is turned off and the
    // vertex mode becomes linear.
    case NiFogProperty::FOG_RANGE_SQ:
        SetRenderState(D3DRS_RANGEFOGENABLE, 1);
        if (bTableFog)
        {
            SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
            SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
        }
        break;
    // Undoes the enable above: any other fog function leaves fog off, though its distances,
    // density and color are still sent.
    default:
        SetRenderState(D3DRS_FOGENABLE, 0);
        break;
    }
    SetFogColor(pkProperty->GetFogColor());
}

void DX9RenderState::SetVertexBlend(uint32_t uiBonesPerVertex)
{
    if (InTable(kaeRenderStateVertexBlend, uiBonesPerVertex))
        SetRenderState(D3DRS_VERTEXBLEND, kaeRenderStateVertexBlend[uiBonesPerVertex]);
}

// Scaling changes the length of normals and so upsets lighting. A scale from 0.99 to 1.01 counts
// as unit scale: 1.005 needs no work, 2.0 does. Either flag forces renormalizing at any scale. The
// transform itself is not sent to the device here.
void DX9RenderState::SetModelTransform(const NiTransform3D& kTransform)
{
    const bool bUnitScale = kTransform.m_fScale >= 0.99f && kTransform.m_fScale <= 1.01f;
    const bool bRenormalize = !bUnitScale || m_bShaderRenormalize || m_bSkinnedRenormalize;
    SetRenderState(D3DRS_NORMALIZENORMALS, bRenormalize ? 1 : 0);
}
