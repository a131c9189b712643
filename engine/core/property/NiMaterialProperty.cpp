/*
 * Holds a material's lighting values and carries them through setting, cloning, streaming,
 * comparison and debug output. Construction draws an index from the shared counter, and
 * destruction reaches the current renderer, if there is one. The setters advance the revision,
 * whereas CopyInto and LoadBinary write the fields directly and leave it as it was.
 */
#include "engine/core/property/NiMaterialProperty.h"

#include "engine/core/system/DebugLineArray.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/renderer/NiRenderer.h"

#include <atomic>

namespace
{
// The last material index handed out; the first material gets 2.
std::atomic<uint32_t> g_uiMaterialIndexCounter{1};

// Exact float comparison without a tolerance: 0.5 and 0.50001 count as different, and a NaN
// component makes a colour unequal even to itself.
bool MaterialColorsEqual(const NiColorRGB& kA, const NiColorRGB& kB)
{
    return kA.r == kB.r && kA.g == kB.g && kA.b == kB.b;
}
} // namespace

// fetch_add returns the value before the addition, so the 1 is added again to get the new counter
// value: the first material reads 1 and takes 2. The read and the addition are one atomic step, so
// two threads cannot draw the same number from one counter value.
NiMaterialProperty::NiMaterialProperty() : m_uiIndex(g_uiMaterialIndexCounter.fetch_add(1) + 1)
{
}

NiMaterialProperty::~NiMaterialProperty()
{
    // The renderer's record of this material goes before the object does.
    if (NiRenderer* pkRenderer = NiRenderer::GetCurrent())
        pkRenderer->PurgeMaterial(this);
}

NiObject* NiMaterialProperty::CreateObject()
{
    return new NiMaterialProperty;
}

void NiMaterialProperty::SetAmbientColor(const NiColorRGB& kColor)
{
    m_kAmb = kColor;
    ++m_uiRevID;
}

void NiMaterialProperty::SetDiffuseColor(const NiColorRGB& kColor)
{
    m_kDiff = kColor;
    ++m_uiRevID;
}

void NiMaterialProperty::SetSpecularColor(const NiColorRGB& kColor)
{
    m_kSpec = kColor;
    ++m_uiRevID;
}

void NiMaterialProperty::SetEmittance(const NiColorRGB& kColor)
{
    m_kEmit = kColor;
    ++m_uiRevID;
}

void NiMaterialProperty::SetShineness(float fShine)
{
    m_fShine = fShine;
    ++m_uiRevID;
}

void NiMaterialProperty::SetAlpha(float fAlpha)
{
    m_fAlpha = fAlpha;
    ++m_uiRevID;
}

NiObject* NiMaterialProperty::NewCopy(NiCloningContext& kContext)
{
    // The constructor gives the clone a fresh index and revision 1, which CopyInto then leaves
    // untouched.
    NiMaterialProperty* pkCopy = new NiMaterialProperty;
    CopyInto(pkCopy, kContext);
    return pkCopy;
}

void NiMaterialProperty::CopyInto(NiMaterialProperty* pkCopy, NiCloningContext& kContext)
{
    NiObjectNET::CopyInto(pkCopy, kContext);
    pkCopy->m_kAmb = m_kAmb;
    pkCopy->m_kDiff = m_kDiff;
    pkCopy->m_kSpec = m_kSpec;
    pkCopy->m_kEmit = m_kEmit;
    pkCopy->m_fShine = m_fShine;
    pkCopy->m_fAlpha = m_fAlpha;
}

void NiMaterialProperty::LoadBinary(NiObjectStream& kStream)
{
    NiProperty::LoadBinary(kStream);
    // The fields have no tags or sizes around them, so this order must stay the same as in
    // SaveBinary.
    m_kAmb.LoadBinary(kStream);
    m_kDiff.LoadBinary(kStream);
    m_kSpec.LoadBinary(kStream);
    m_kEmit.LoadBinary(kStream);
    kStream.ReadFloat(m_fShine);
    kStream.ReadFloat(m_fAlpha);
}

void NiMaterialProperty::SaveBinary(NiObjectStream& kStream)
{
    NiProperty::SaveBinary(kStream);
    m_kAmb.SaveBinary(kStream);
    m_kDiff.SaveBinary(kStream);
    m_kSpec.SaveBinary(kStream);
    m_kEmit.SaveBinary(kStream);
    kStream.WriteFloat(m_fShine);
    kStream.WriteFloat(m_fAlpha);
}

bool NiMaterialProperty::IsEqual(const NiObject* pkOther) const
{
    // Must come first: the cast below is valid only for an object that the base comparison has
    // accepted as the same class.
    if (!NiProperty::IsEqual(pkOther))
        return false;
    const NiMaterialProperty* pkMaterial = static_cast<const NiMaterialProperty*>(pkOther);
    return MaterialColorsEqual(m_kAmb, pkMaterial->m_kAmb) && MaterialColorsEqual(m_kDiff, pkMaterial->m_kDiff) &&
           MaterialColorsEqual(m_kSpec, pkMaterial->m_kSpec) && MaterialColorsEqual(m_kEmit, pkMaterial->m_kEmit) &&
           m_fShine == pkMaterial->m_fShine && m_fAlpha == pkMaterial->m_fAlpha;
}

void NiMaterialProperty::GetDebugLines(DebugLineArray& kLines) const
{
    NiProperty::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiMaterialProperty::ms_kTypeRecord.GetName()));
    kLines.Add(m_kAmb.GetViewerString("m_amb"));
    kLines.Add(m_kDiff.GetViewerString("m_diff"));
    kLines.Add(m_kSpec.GetViewerString("m_spec"));
    kLines.Add(m_kEmit.GetViewerString("m_emit"));
    kLines.Add(ViewerStringFloat("m_fShine", m_fShine));
    kLines.Add(ViewerStringFloat("m_fAlpha", m_fAlpha));
}
