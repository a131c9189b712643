/*
 * Drives the ambient, diffuse and specular colours of a light from one point interpolator, with a
 * flag bit choosing which of them receive the colour and which go black. Update evaluates and then
 * writes, while GetTargetPoint3Value reads back the colour that the current mode drives. Loading
 * takes two steps: LoadBinary reads the flags, and ResolveLinks later completes the data of old
 * files.
 */
#include "engine/animation/controllers/NiLightColorController.h"

#include "engine/core/scene/lights/NiLight.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

NiLightColorController::NiLightColorController() = default;
NiLightColorController::~NiLightColorController() = default;

NiObject* NiLightColorController::CreateObject()
{
    return new NiLightColorController;
}

void NiLightColorController::SetAmbient(bool bAmbient)
{
    m_usLightFlags = bAmbient ? uint16_t(m_usLightFlags | kAmbientMask) : uint16_t(m_usLightFlags & ~kAmbientMask);
}

void NiLightColorController::Update(float fTime)
{
    NiColorRGB kColor;
    // Without a new value the light keeps its colours and revision.
    if (!EvaluateColor(fTime, kColor))
        return;
    NiLight* pkLight = static_cast<NiLight*>(CastIfKindOf(&NiLight::ms_kTypeRecord, m_pTarget));
    if (pkLight == nullptr)
        return;
    const NiColorRGB kBlack(0.0f, 0.0f, 0.0f);
    // In ambient mode (1, 0.5, 0) goes to ambient and black to the other two. All three are
    // written each time, so a change of mode leaves no stale colour behind.
    const bool bAmbient = GetAmbient();
    // Each colour setter raises the light's revision: three in all.
    pkLight->SetAmbientColor(bAmbient ? kColor : kBlack);
    pkLight->SetDiffuseColor(bAmbient ? kBlack : kColor);
    pkLight->SetSpecularColor(bAmbient ? kBlack : kColor);
}

const char* NiLightColorController::GetControllerId() const
{
    // The text follows the mode, so SetAmbient also changes what sequences match this controller
    // by.
    return GetAmbient() ? "Ambient" : "Diffuse";
}

bool NiLightColorController::AcceptsTarget(NiObjectNET* pkTarget) const
{
    return IsKindOf(&NiLight::ms_kTypeRecord, pkTarget);
}

void NiLightColorController::GetTargetPoint3Value(NiPoint3& rkValue) const
{
    const NiLight* pkLight =
        static_cast<const NiLight*>(CastIfKindOf(&NiLight::ms_kTypeRecord, static_cast<const NiObjectNET*>(m_pTarget)));
    // Without a light rkValue stays as the caller set it.
    if (pkLight == nullptr)
        return;
    const NiColorRGB& kColor = GetAmbient() ? pkLight->GetAmbientColor() : pkLight->GetDiffuseColor();
    rkValue = NiPoint3(kColor.r, kColor.g, kColor.b);
}

NiObject* NiLightColorController::NewCopy(NiCloningContext& kContext)
{
    NiLightColorController* pkCopy = new NiLightColorController;
    CopyInto(pkCopy, kContext);
    pkCopy->m_usLightFlags = m_usLightFlags;
    return pkCopy;
}

void NiLightColorController::LoadBinary(NiObjectStream& kStream)
{
    NiPoint3InterpController::LoadBinary(kStream);
    // The mask is six bits wide, like the range of bits 5 to 10 in older files.
    LoadColorFields(kStream, m_usLightFlags, 0x3F);
}

void NiLightColorController::ResolveLinks(NiObjectStream& kStream)
{
    NiPoint3InterpController::ResolveLinks(kStream);
    ResolveLegacyData(kStream);
}

void NiLightColorController::SaveBinary(NiObjectStream& kStream)
{
    NiPoint3InterpController::SaveBinary(kStream);
    kStream.WriteUInt16(m_usLightFlags);
}

bool NiLightColorController::IsEqual(const NiObject* pkOther) const
{
    // Only the mode bit counts: flags 1 and 3 compare equal. The cast relies on the base
    // comparison having run first.
    return NiPoint3InterpController::IsEqual(pkOther) &&
           static_cast<const NiLightColorController*>(pkOther)->GetAmbient() == GetAmbient();
}

void NiLightColorController::GetDebugLines(DebugLineArray& kLines) const
{
    NiPoint3InterpController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiLightColorController::ms_kTypeRecord.GetName()));
}
