/*
 * Drives one of four colours of an NiMaterialProperty from a point interpolator, with x, y and z
 * as red, green and blue. The low three bits of m_usSelector pick the colour for writing, for
 * reading back the pose value and for the controller id, so these three must agree on the
 * numbering. The selector is part of the record, of copies and of equality.
 */
#include "engine/animation/NiMaterialColorController.h"

#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <algorithm>

NiMaterialColorController::NiMaterialColorController() = default;
NiMaterialColorController::~NiMaterialColorController() = default;

NiObject* NiMaterialColorController::CreateObject()
{
    return new NiMaterialColorController;
}

void NiMaterialColorController::Update(float fTime)
{
    float fInterpTime = 0.0f;
    if (!m_spInterpolator || !UpdateTime(fTime, m_spInterpolator.get(), fInterpTime))
        return;
    NiPoint3 kValue;
    if (!m_spInterpolator->UpdatePoint3(fInterpTime, m_pTarget, kValue))
        return;
    NiMaterialProperty* pkMaterial =
        static_cast<NiMaterialProperty*>(CastIfKindOf(&NiMaterialProperty::ms_kTypeRecord, m_pTarget));
    if (pkMaterial == nullptr)
        return;
    // Interpolated keys can leave the colour range, so each channel is clamped: (1.5, 0.5, -0.2)
    // is stored as (1, 0.5, 0).
    const NiColorRGB kColor(std::clamp(kValue.x, 0.0f, 1.0f), std::clamp(kValue.y, 0.0f, 1.0f),
                            std::clamp(kValue.z, 0.0f, 1.0f));
    // The material's setters count the revision.
    switch (m_usSelector & 7)
    {
    case AMB: pkMaterial->SetAmbientColor(kColor); break;
    case DIFF: pkMaterial->SetDiffuseColor(kColor); break;
    case SPEC: pkMaterial->SetSpecularColor(kColor); break;
    case SELF_ILLUM: pkMaterial->SetEmittance(kColor); break;
    default: break;
    }
}

const char* NiMaterialColorController::GetControllerId() const
{
    static const char* const s_apcIds[4] = {"AMB", "DIFF", "SPEC", "SELF_ILLUM"};
    const uint16_t usField = m_usSelector & 7;
    // The bound keeps fields 4 to 7 from reading past the table; they have no id.
    return usField < 4 ? s_apcIds[usField] : nullptr;
}

bool NiMaterialColorController::AcceptsTarget(NiObjectNET* pkTarget) const
{
    return IsKindOf(&NiMaterialProperty::ms_kTypeRecord, pkTarget);
}

void NiMaterialColorController::GetTargetPoint3Value(NiPoint3& rkValue) const
{
    const NiMaterialProperty* pkMaterial = static_cast<const NiMaterialProperty*>(
        CastIfKindOf(&NiMaterialProperty::ms_kTypeRecord, static_cast<const NiObjectNET*>(m_pTarget)));
    // Without a material the caller's value is left alone, whereas a field that names no colour
    // gives black.
    if (pkMaterial == nullptr)
        return;
    NiColorRGB kColor(0.0f, 0.0f, 0.0f);
    switch (m_usSelector & 7)
    {
    case AMB: kColor = pkMaterial->GetAmbientColor(); break;
    case DIFF: kColor = pkMaterial->GetDiffuseColor(); break;
    case SPEC: kColor = pkMaterial->GetSpecularColor(); break;
    case SELF_ILLUM: kColor = pkMaterial->GetEmittance(); break;
    default: break;
    }
    rkValue = NiPoint3(kColor.r, kColor.g, kColor.b);
}

NiObject* NiMaterialColorController::NewCopy(NiCloningContext& kContext)
{
    NiMaterialColorController* pkCopy = new NiMaterialColorController;
    CopyInto(pkCopy, kContext);
    // CopyInto belongs to a base class that has no selector, so it is carried over here.
    pkCopy->m_usSelector = m_usSelector;
    return pkCopy;
}

void NiMaterialColorController::LoadBinary(NiObjectStream& kStream)
{
    NiPoint3InterpController::LoadBinary(kStream);
    // Older files keep the selector in the controller flags from bit 5 up: flags of 0x4C give 0x4C
    // >> 5 = 2.
    if (kStream.GetFileVersion() >= NiObjectStream::PackVersion(10, 0, 1, 2))
        kStream.ReadUInt16(m_usSelector);
    else
        m_usSelector = uint16_t((kStream.GetLegacyControllerFlags() >> 5) & 0xFF);
    // The old data link follows the selector in the record, so it must be read last.
    LoadLegacyDataLink(kStream);
}

void NiMaterialColorController::ResolveLinks(NiObjectStream& kStream)
{
    NiPoint3InterpController::ResolveLinks(kStream);
    ResolveLegacyData(kStream);
}

void NiMaterialColorController::SaveBinary(NiObjectStream& kStream)
{
    NiPoint3InterpController::SaveBinary(kStream);
    kStream.WriteUInt16(m_usSelector);
}

bool NiMaterialColorController::IsEqual(const NiObject* pkOther) const
{
    if (!NiPoint3InterpController::IsEqual(pkOther))
        return false;
    // Compares what the controller drives, not the raw number: selectors 1 and 9 are equal. The
    // cast relies on the base comparison above.
    return (static_cast<const NiMaterialColorController*>(pkOther)->m_usSelector & 7) == (m_usSelector & 7);
}

void NiMaterialColorController::GetDebugLines(DebugLineArray& kLines) const
{
    NiPoint3InterpController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiMaterialColorController::ms_kTypeRecord.GetName()));
}
