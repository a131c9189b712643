/*
 * Animates one colour of a material from a point interpolator. The low three bits of the selector
 * decide which colour Update writes, which one GetTargetPoint3Value reads and which id text
 * sequences find the controller by, so the three switches on it must agree. LoadBinary reads the
 * selector, and ResolveLinks afterwards completes the data of old files.
 */
#include "engine/animation/controllers/NiMaterialColorController.h"

#include "engine/core/property/NiMaterialProperty.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

NiMaterialColorController::NiMaterialColorController() = default;
NiMaterialColorController::~NiMaterialColorController() = default;

NiObject* NiMaterialColorController::CreateObject()
{
    return new NiMaterialColorController;
}

void NiMaterialColorController::Update(float fTime)
{
    NiColorRGB kColor;
    if (!EvaluateColor(fTime, kColor))
        return;
    NiMaterialProperty* pkMaterial =
        static_cast<NiMaterialProperty*>(CastIfKindOf(&NiMaterialProperty::ms_kTypeRecord, m_pTarget));
    if (pkMaterial == nullptr)
        return;
    // The material's setters count the revision.
    switch (m_usSelector & 7)
    {
    case AMBIENT: pkMaterial->SetAmbientColor(kColor); break;
    case DIFFUSE: pkMaterial->SetDiffuseColor(kColor); break;
    case SPECULAR: pkMaterial->SetSpecularColor(kColor); break;
    case SELF_ILLUM: pkMaterial->SetEmittance(kColor); break;
    // Selectors 4 to 7 end here with the colour evaluated but no setter called, so the material's
    // revision does not change.
    default: break;
    }
}

const char* NiMaterialColorController::GetControllerId() const
{
    // Indexed by the selector field, so the order must follow the Field enum.
    static const char* const s_apcIds[4] = {kAmbientId, kDiffuseId, kSpecularId, kSelfIllumId};
    // Higher bits are ignored: selector 10 gives 10 & 7 = 2, the specular id.
    const uint16_t usField = m_usSelector & 7;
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
    // With no material rkValue is untouched, unlike selectors 4 to 7, which set it to black.
    if (pkMaterial == nullptr)
        return;
    NiColorRGB kColor(0.0f, 0.0f, 0.0f);
    switch (m_usSelector & 7)
    {
    case AMBIENT: kColor = pkMaterial->GetAmbientColor(); break;
    case DIFFUSE: kColor = pkMaterial->GetDiffuseColor(); break;
    case SPECULAR: kColor = pkMaterial->GetSpecularColor(); break;
    case SELF_ILLUM: kColor = pkMaterial->GetEmittance(); break;
    default: break;
    }
    rkValue = NiPoint3(kColor.r, kColor.g, kColor.b);
}

NiObject* NiMaterialColorController::NewCopy(NiCloningContext& kContext)
{
    NiMaterialColorController* pkCopy = new NiMaterialColorController;
    CopyInto(pkCopy, kContext);
    pkCopy->m_usSelector = m_usSelector;
    return pkCopy;
}

void NiMaterialColorController::LoadBinary(NiObjectStream& kStream)
{
    NiPoint3InterpController::LoadBinary(kStream);
    // The mask is eight bits wide, like bits 5 to 12 of the old flags, so more than the three
    // deciding bits survive loading.
    LoadColorFields(kStream, m_usSelector, 0xFF);
}

void NiMaterialColorController::ResolveLinks(NiObjectStream& kStream)
{
    NiPoint3InterpController::ResolveLinks(kStream);
    ResolveLegacyData(kStream);
}

void NiMaterialColorController::SaveBinary(NiObjectStream& kStream)
{
    NiPoint3InterpController::SaveBinary(kStream);
    // The whole selector is written, including the bits that Update ignores.
    kStream.WriteUInt16(m_usSelector);
}

bool NiMaterialColorController::IsEqual(const NiObject* pkOther) const
{
    if (!NiPoint3InterpController::IsEqual(pkOther))
        return false;
    // Selectors 1 and 9 compare equal, since both name the diffuse colour.
    return (static_cast<const NiMaterialColorController*>(pkOther)->m_usSelector & 7) == (m_usSelector & 7);
}

void NiMaterialColorController::GetDebugLines(DebugLineArray& kLines) const
{
    NiPoint3InterpController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiMaterialColorController::ms_kTypeRecord.GetName()));
}
