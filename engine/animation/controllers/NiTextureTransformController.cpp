/*
 * Animates one component of a texture map's transform with a float interpolator. Update gets the
 * value, looks the map up through ResolveMap and stores the value in the component that the
 * operation selects; GetTargetFloatValue reads the same component back for poses. The map is held
 * as a flag and an index, never as a pointer, so SelectMap has to search the target property to
 * turn a map into that pair. The identifier string is built on demand from flag, index and
 * operation, so code that changes one of these must drop the cached string.
 */
#include "engine/animation/controllers/NiTextureTransformController.h"

#include "engine/core/property/NiTextureTransform.h"
#include "engine/core/property/NiTexturingMap.h"
#include "engine/core/property/NiTexturingProperty.h"
#include "engine/core/property/NiTexturingShaderMap.h"
#include "engine/core/stream/NiObjectStream.h"
#include "engine/core/system/DebugLineArray.h"

#include <cstdio>

NiTextureTransformController::NiTextureTransformController() = default;
NiTextureTransformController::~NiTextureTransformController() = default;

NiObject* NiTextureTransformController::CreateObject()
{
    return new NiTextureTransformController;
}

void NiTextureTransformController::SetOperation(uint32_t eOperation)
{
    m_eOperation = eOperation;
    // The operation is part of the identifier. Dropping the string also ends the life of a pointer
    // that GetControllerId returned earlier.
    m_spControllerId.reset();
}

void NiTextureTransformController::SetMapSelection(bool bShaderMap, uint32_t uiMapIndex)
{
    m_bShaderMap = bShaderMap;
    m_uiMapIndex = uiMapIndex;
    m_spControllerId.reset();
}

bool NiTextureTransformController::SelectMap(const NiTexturingMap* pkMap, NiTexturingProperty* pkProperty)
{
    if (pkMap == nullptr)
    {
        m_spControllerId.reset();
        return true;
    }
    // An existing target wins over pkProperty, and the search below runs on the target alone. A
    // property adopted here stays the target even if the map is then not found.
    if (pkProperty != nullptr && m_pTarget == nullptr)
        SetTarget(pkProperty);
    const NiTexturingProperty* pkTarget = static_cast<const NiTexturingProperty*>(
        CastIfKindOf(&NiTexturingProperty::ms_kTypeRecord, static_cast<const NiObjectNET*>(m_pTarget)));
    if (pkTarget == nullptr)
        return false;
    // The ordinary maps are searched first, so a map present in both lists is recorded as an
    // ordinary one.
    const auto& kMaps = pkTarget->GetMaps();
    for (uint32_t i = 0; i < kMaps.GetSize(); ++i)
    {
        if (kMaps.GetAt(i) == pkMap)
        {
            SetMapSelection(false, i);
            return true;
        }
    }
    for (uint32_t i = 0; i < pkTarget->GetShaderMapCount(); ++i)
    {
        if (pkTarget->GetShaderMap(i) == pkMap)
        {
            SetMapSelection(true, i);
            return true;
        }
    }
    return false;
}

NiTexturingMap* NiTextureTransformController::ResolveMap() const
{
    const NiTexturingProperty* pkTarget = static_cast<const NiTexturingProperty*>(
        CastIfKindOf(&NiTexturingProperty::ms_kTypeRecord, static_cast<const NiObjectNET*>(m_pTarget)));
    if (pkTarget == nullptr)
        return nullptr;
    if (m_bShaderMap)
        return pkTarget->GetShaderMap(m_uiMapIndex);
    // The index may come straight from a file or SetMapSelection, neither of which checks it
    // against the property, so the bound is tested at each lookup.
    return m_uiMapIndex < pkTarget->GetMaps().GetSize() ? pkTarget->GetMaps().GetAt(m_uiMapIndex) : nullptr;
}

void NiTextureTransformController::Update(float fTime)
{
    float fInterpTime = 0.0f;
    if (!m_spInterpolator || !UpdateTime(fTime, m_spInterpolator.get(), fInterpTime))
        return;
    float fValue = 0.0f;
    if (!m_spInterpolator->UpdateFloat(fInterpTime, m_pTarget, fValue))
        return;
    // Looked up only once there is a value, so an update without one does not give the map a
    // transform.
    NiTexturingMap* pkMap = ResolveMap();
    if (pkMap == nullptr)
        return;
    if (pkMap->GetTextureTransform() == nullptr)
        pkMap->SetTextureTransform(std::make_unique<NiTextureTransform>());
    NiTextureTransform* pkTransform = pkMap->GetTextureTransform();
    // StoreTranslation and StoreScale take both components, so the current pair is read first and
    // the other half written back. With a translation of (0.25, 0.5), TT_TRANSLATE_U and the value
    // 0.75 store (0.75, 0.5).
    const NiFloatPair kTranslate = pkTransform->GetTranslate();
    const NiFloatPair kScale = pkTransform->GetScale();
    switch (m_eOperation)
    {
    case TT_TRANSLATE_U: pkTransform->StoreTranslation(fValue, kTranslate.y); break;
    case TT_TRANSLATE_V: pkTransform->StoreTranslation(kTranslate.x, fValue); break;
    case TT_ROTATE: pkTransform->StoreRotation(fValue); break;
    case TT_SCALE_U: pkTransform->StoreScale(fValue, kScale.y); break;
    case TT_SCALE_V: pkTransform->StoreScale(kScale.x, fValue); break;
    // LoadBinary takes the operation unchecked; an unknown one changes no component.
    default: break;
    }
}

const char* NiTextureTransformController::GetControllerId() const
{
    static const char* const s_apcPatterns[5] = {"%d-%d-TT_TRANSLATE_U", "%d-%d-TT_TRANSLATE_V", "%d-%d-TT_ROTATE",
                                                 "%d-%d-TT_SCALE_U", "%d-%d-TT_SCALE_V"};
    // Guards the index into the five patterns, since the operation can hold any 32-bit number.
    if (m_eOperation > TT_SCALE_V)
        return nullptr;
    // Built once and kept until a setter or a load drops it; the controller owns the string.
    // Ordinary map 2 with TT_ROTATE gives "0-2-TT_ROTATE". The longest result, with an
    // 11-character negative index, needs 29 bytes including the terminator, so 50 are enough.
    if (!m_spControllerId)
    {
        constexpr size_t kIdSize = 50;
        m_spControllerId.reset(new char[kIdSize]);
        std::snprintf(m_spControllerId.get(), kIdSize, s_apcPatterns[m_eOperation], m_bShaderMap ? 1 : 0,
                      int(m_uiMapIndex));
    }
    return m_spControllerId.get();
}

bool NiTextureTransformController::AcceptsTarget(NiObjectNET* pkTarget) const
{
    return IsKindOf(&NiTexturingProperty::ms_kTypeRecord, pkTarget);
}

void NiTextureTransformController::GetTargetFloatValue(float& rfValue) const
{
    const NiTexturingMap* pkMap = ResolveMap();
    if (pkMap == nullptr)
        return;
    const NiTextureTransform* pkTransform = pkMap->GetTextureTransform();
    if (pkTransform == nullptr)
    {
        // Reading does not create a transform as Update does; a map without one reports 0 for
        // whichever operation is set.
        rfValue = 0.0f;
        return;
    }
    switch (m_eOperation)
    {
    case TT_TRANSLATE_U: rfValue = pkTransform->GetTranslate().x; break;
    case TT_TRANSLATE_V: rfValue = pkTransform->GetTranslate().y; break;
    case TT_ROTATE: rfValue = pkTransform->GetRotate(); break;
    case TT_SCALE_U: rfValue = pkTransform->GetScale().x; break;
    case TT_SCALE_V: rfValue = pkTransform->GetScale().y; break;
    default: break;
    }
}

NiObject* NiTextureTransformController::NewCopy(NiCloningContext& kContext)
{
    // The cached identifier is not copied: it has a single owner, and the copy builds its own when
    // asked.
    NiTextureTransformController* pkCopy = new NiTextureTransformController;
    CopyInto(pkCopy, kContext);
    pkCopy->m_uiSpare = m_uiSpare;
    pkCopy->m_bShaderMap = m_bShaderMap;
    pkCopy->m_uiMapIndex = m_uiMapIndex;
    pkCopy->m_eOperation = m_eOperation;
    return pkCopy;
}

void NiTextureTransformController::LoadBinary(NiObjectStream& kStream)
{
    NiFloatInterpController::LoadBinary(kStream);
    // These three fields must keep the order and widths that SaveBinary writes.
    kStream.ReadBool(m_bShaderMap);
    kStream.ReadUInt32(m_uiMapIndex);
    kStream.ReadUInt32(m_eOperation);
    m_spControllerId.reset();
    // The old link follows the controller's own fields, so it can only be read after them.
    LoadLegacyDataLink(kStream);
}

void NiTextureTransformController::ResolveLinks(NiObjectStream& kStream)
{
    NiFloatInterpController::ResolveLinks(kStream);
    // Links are taken in the order they were read, so the base goes first. In an old file the base
    // has no interpolator link, and the interpolator arises only here.
    ResolveLegacyData(kStream);
}

void NiTextureTransformController::SaveBinary(NiObjectStream& kStream)
{
    // No old data link is written: key data wrapped at load time goes out through the base's
    // interpolator link.
    NiFloatInterpController::SaveBinary(kStream);
    kStream.WriteBool(m_bShaderMap);
    kStream.WriteUInt32(m_uiMapIndex);
    kStream.WriteUInt32(m_eOperation);
}

bool NiTextureTransformController::IsEqual(const NiObject* pkOther) const
{
    if (!NiFloatInterpController::IsEqual(pkOther))
        return false;
    const NiTextureTransformController* pkController = static_cast<const NiTextureTransformController*>(pkOther);
    // The identifier is left out of the comparison because it follows from these fields and may
    // not have been built yet.
    return pkController->m_uiSpare == m_uiSpare && pkController->m_bShaderMap == m_bShaderMap &&
           pkController->m_uiMapIndex == m_uiMapIndex && pkController->m_eOperation == m_eOperation;
}

void NiTextureTransformController::GetDebugLines(DebugLineArray& kLines) const
{
    NiFloatInterpController::GetDebugLines(kLines);
    kLines.Add(ViewerStringHeader(NiTextureTransformController::ms_kTypeRecord.GetName()));
}
